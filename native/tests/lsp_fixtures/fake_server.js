// The node twin of fake_server.py for pack servers: answers initialize and
// publishes one finding for the opened document, logging what it reads.
const fs = require("fs");
const path = require("path");
fs.writeFileSync(path.join(__dirname, "pid"), String(process.pid));
fs.writeFileSync(path.join(__dirname, "argv.json"), JSON.stringify({ argv: process.argv, path: process.env.PATH }));
let buffer = Buffer.alloc(0);
function send(body) {
  const data = Buffer.from(JSON.stringify(body));
  process.stdout.write(Buffer.concat([Buffer.from(`Content-Length: ${data.length}\r\n\r\n`), data]));
}
process.stdin.on("data", (chunk) => {
  fs.appendFileSync(path.join(__dirname, "received.bin"), chunk);
  buffer = Buffer.concat([buffer, chunk]);
  for (;;) {
    const end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const length = Number(/Content-Length: (\d+)/i.exec(buffer.subarray(0, end).toString())[1]);
    if (buffer.length < end + 4 + length) return;
    const message = JSON.parse(buffer.subarray(end + 4, end + 4 + length).toString());
    buffer = buffer.subarray(end + 4 + length);
    if (message.method === "initialize") send({ jsonrpc: "2.0", id: 1, result: { capabilities: {} } });
    if (message.method === "textDocument/didOpen") {
      send({
        jsonrpc: "2.0",
        method: "textDocument/publishDiagnostics",
        params: {
          uri: message.params.textDocument.uri,
          diagnostics: [{ range: { start: { line: 0, character: 0 }, end: { line: 0, character: 2 } },
                          message: `node: ${process.argv.slice(2).join(" ")}`, severity: 2 }],
        },
      });
    }
  }
});
