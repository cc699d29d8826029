import { readFileSync, readdirSync, statSync, existsSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import ts from "typescript";
const dir = resolve(process.argv[2]);
function res(from,s){if(!s.startsWith("."))return null;const b=resolve(dirname(from),s);for(const c of [b,b+".ts",join(b,"index.ts")])if(c.endsWith(".ts")&&existsSync(c)&&statSync(c).isFile())return c;return null;}
function walk(d){const f=[];for(const n of readdirSync(d)){const p=join(d,n);if(statSync(p).isDirectory())f.push(...walk(p));else if(n.endsWith(".ts")&&!n.endsWith(".test.ts"))f.push(p);}return f;}
for(const f of walk(dir)){const sf=ts.createSourceFile(f,readFileSync(f,"utf8"),ts.ScriptTarget.Latest,true);
 for(const st of sf.statements){ if(!ts.isImportDeclaration(st)) continue; const c=st.importClause; if(c?.isTypeOnly) continue; const t=res(f,st.moduleSpecifier.text); if(!t||!t.startsWith(dir+"/")) continue;
  const names=c?.namedBindings&&ts.isNamedImports(c.namedBindings)?c.namedBindings.elements.filter(e=>!e.isTypeOnly).map(e=>e.name.text):["*"]; if(!names.length) continue;
  console.log(relative(dir,f),"->",relative(dir,t),names.join(","));}}
