#!/usr/bin/env python3
"""A scripted HTTP(S) server on 127.0.0.1 that stands in for the maker's
sites and for image hosts in tests.

    loopback_server.py --script ROUTES.json --log REQUESTS.jsonl
                       [--port N] [--tls CERT KEY] [--contact-key KEY]
                       [--lifetime SECONDS]

Prints "port N" once it listens. The routes file is read again for every
request, so a test may rewrite it between requests. It maps a path (without
the query) to what that path answers:

    {"routes": {"/api/update.php": {
        "status": 200,                       default 200
        "headers": [["Content-Type", "image/png"]],
        "body": "text" | "bodyBase64": "..." | "fill": {"byte": "a", "count": 10},
        "contentLength": 123 | false,        declared length; false: none,
                                             the body ends when the connection closes
        "chunked": true, "chunkSize": 65536, chunked transfer coding
        "hold": true,                        no answer while the route says so:
                                             the test rewrites it to let go
        "delay": 1.5,                        seconds before the answer
        "stall": true                        headers sent, then silence
    }}}

Every request is appended to the log as one JSON line: method, target,
path, request line, headers in order, body. With --contact-key, requests to
/editor/contact.php are checked (the six headers in order, timestamp within
300 s, a 64-digit nonce, HMAC-SHA256 signature); the result is logged under
"contact" and a failed check is answered 400.
"""

import argparse
import base64
import hashlib
import hmac
import json
import os
import re
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CONTACT_HEADERS = [
    "content-type", "accept", "user-agent",
    "x-nebri-timestamp", "x-nebri-nonce", "x-nebri-signature",
]


def route_body(route):
    if "bodyBase64" in route:
        return base64.b64decode(route["bodyBase64"])
    if "fill" in route:
        fill = route["fill"]
        return fill["byte"].encode("latin-1") * int(fill["count"])
    return route.get("body", "").encode("utf-8")


def check_contact(headers, body, key):
    names = [name.lower() for name, _ in headers if name.lower() in CONTACT_HEADERS]
    if names != CONTACT_HEADERS:
        return {"ok": False, "problem": "header order " + ",".join(names)}
    values = {name.lower(): value for name, value in headers}
    timestamp = values["x-nebri-timestamp"]
    if not re.fullmatch(r"[0-9]+", timestamp) or abs(int(timestamp) - time.time()) > 300:
        return {"ok": False, "problem": "timestamp"}
    nonce = values["x-nebri-nonce"]
    if not re.fullmatch(r"[0-9a-f]{64}", nonce):
        return {"ok": False, "problem": "nonce"}
    signed = timestamp.encode() + b"\n" + nonce.encode() + b"\n" + body
    expected = hmac.new(key.encode(), signed, hashlib.sha256).hexdigest()
    if not hmac.compare_digest(expected, values["x-nebri-signature"]):
        return {"ok": False, "problem": "signature"}
    return {"ok": True}


def make_handler(options, log_lock):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *args):
            pass

        def handle_any(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else b""
            path = self.path.split("?", 1)[0]
            entry = {
                "method": self.command,
                "target": self.path,
                "path": path,
                "requestLine": self.requestline,
                "headers": [[name, value] for name, value in self.headers.items()],
                "body": body.decode("utf-8", "replace"),
            }
            refused = False
            if options.contact_key is not None and path == "/editor/contact.php":
                entry["contact"] = check_contact(self.headers.items(), body, options.contact_key)
                refused = not entry["contact"]["ok"]
            with log_lock, open(options.log, "a", encoding="utf-8") as log:
                log.write(json.dumps(entry, ensure_ascii=False) + "\n")

            route = self.route(path)
            started = time.monotonic()
            while route is not None and route.get("hold") and time.monotonic() - started < options.lifetime:
                time.sleep(0.02)
                route = self.route(path)
            if refused:
                route = {"status": 400, "body": entry["contact"]["problem"]}
            elif route is None:
                route = {"status": 404, "body": "no route"}
            try:
                self.answer(route)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                # The client stopped reading, as clients with a size limit do.
                self.close_connection = True

        def route(self, path):
            with open(options.script, encoding="utf-8") as script:
                return json.load(script).get("routes", {}).get(path)

        def answer(self, route):
            time.sleep(float(route.get("delay", 0)))
            payload = route_body(route)
            self.send_response_only(int(route.get("status", 200)))
            for name, value in route.get("headers", []):
                self.send_header(name, value)
            chunked = bool(route.get("chunked"))
            declared = route.get("contentLength", len(payload))
            if chunked:
                self.send_header("Transfer-Encoding", "chunked")
            elif declared is False:
                self.send_header("Connection", "close")
                self.close_connection = True
            else:
                self.send_header("Content-Length", str(declared))
            self.end_headers()
            self.wfile.flush()
            if route.get("stall"):
                time.sleep(options.lifetime)
                return
            if chunked:
                size = int(route.get("chunkSize", 65536))
                for start in range(0, len(payload), size):
                    piece = payload[start:start + size]
                    self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                self.wfile.write(b"0\r\n\r\n")
            else:
                self.wfile.write(payload)
            self.wfile.flush()

        do_GET = handle_any
        do_POST = handle_any
        do_HEAD = handle_any

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--contact-key")
    parser.add_argument("--lifetime", type=float, default=120.0)
    options = parser.parse_args()

    server = ThreadingHTTPServer(("127.0.0.1", options.port), make_handler(options, threading.Lock()))
    server.daemon_threads = True
    if options.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(options.tls[0], options.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    # Never outlives its test, even when the test forgets to stop it.
    threading.Timer(options.lifetime, lambda: os._exit(0)).start()
    print("port %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
