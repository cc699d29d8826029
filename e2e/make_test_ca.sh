#!/bin/sh
# Makes a throwaway certificate authority for tests in folder $1:
#   ca.pem            the authority (a root to trust in test builds)
#   server.pem/.key   a certificate of that authority for 127.0.0.1
#   self.pem/.key     a self-signed certificate for 127.0.0.1 (trusted by nobody)
# Does nothing when the folder already holds them.
set -eu
dir=$1
[ -f "$dir/self.pem" ] && exit 0
mkdir -p "$dir"
cd "$dir"
key="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
openssl req -x509 $key -keyout ca.key -out ca.pem -days 3650 -subj "/CN=Nebri Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req $key -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem \
  -days 3650 -extfile server.ext 2>/dev/null
openssl req -x509 $key -keyout self.key.tmp -out self.pem.tmp -days 3650 -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1" 2>/dev/null
mv self.key.tmp self.key
mv self.pem.tmp self.pem
