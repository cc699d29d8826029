#!/bin/sh
# Prepares what a test build talks to instead of the maker's sites: a
# loopback port, a signing key and a throwaway certificate authority, kept in
# folder $1 (made once, then reused) and described in $1/settings.json for
# the tests, and the language-server test packs in $1/packs (the lua pack's
# server is the scripted fake). Prints the build options that point the
# build at them, the packs' digests among them.
set -eu
dir=$1
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/e2e/make_test_ca.sh" "$dir"
dir=$(cd "$dir" && pwd)
if [ ! -f "$dir/settings.json" ]; then
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  key=$(openssl rand -hex 34 | cut -c1-67)
  printf '{"base":"http://127.0.0.1:%s","port":%s,"signingKey":"%s","caFolder":"%s"}\n' \
    "$port" "$port" "$key" "$dir" > "$dir/settings.json.tmp"
  mv "$dir/settings.json.tmp" "$dir/settings.json"
fi
fixtures="$root/native/tests/lsp_fixtures"
python3 "$fixtures/make_packs.py" "$dir/packs" "$fixtures/fake_server.py"
python3 - "$dir/settings.json" "$dir/packs" <<'PY'
import hashlib, json, sys
settings = json.load(open(sys.argv[1]))
options = ["-DNEBRI_EDITOR_SITE=%s -DNEBRI_MAIN_SITE=%s -DNEBRI_CONTACT_SIGNING_KEY=%s -DNEBRI_EXTRA_ROOTS=%s/ca.pem"
           % (settings["base"], settings["base"], settings["signingKey"], settings["caFolder"])]
def digest(name):
    return hashlib.sha256(open("%s/%s" % (sys.argv[2], name), "rb").read()).hexdigest().upper()
for pack in ["lua", "java", "cpp", "go", "yaml", "rust", "python", "php", "web", "typescript"]:
    options.append("-DNEBRI_LSP_DIGEST_%s=%s" % (pack.upper(), digest("nebri-lsp-%s.zip" % pack)))
options.append("-DNEBRI_LSP_RUNTIME_DIGEST=%s" % digest("nebri-node-linux-x64.zip"))
print(" ".join(options))
PY
