#!/usr/bin/env python3
"""Loopback pack server for the tests: serves routes from a JSON file on
127.0.0.1 at a free port (or the port given third), prints the port, logs
each request as a JSON line and stops when its standard input ends (its test
is over or gone).

Routes map a path to one of:
  {"file": PATH}                 the file's bytes
  {"status": N}                  that status with a short body
  {"status": N, "gate": F}       the same once F exists
  {"redirect": URL}              302 to URL
  {"declare": N}                 200 declaring N bytes, then a few bytes
  {"trickle": PATH, "gate": F}   the file's bytes, held back until F exists
  {"stall": true}                200 with headers, then nothing
Any other path answers 404."""
import http.server
import json
import os
import sys
import threading
import time


def wait_for(gate):
    while gate is not None and not os.path.exists(gate):
        time.sleep(0.05)


def main():
    routes_path, log_path = sys.argv[1], sys.argv[2]
    port = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    log_lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            with log_lock, open(log_path, "a") as log:
                log.write(json.dumps({"path": self.path,
                                      "userAgent": self.headers.get("User-Agent")}) + "\n")
            routes = json.load(open(routes_path))
            route = routes.get(self.path, {"status": 404})
            try:
                self.answer(route)
            except (BrokenPipeError, ConnectionResetError):
                pass

        def answer(self, route):
            if "file" in route:
                self.send_bytes(200, open(route["file"], "rb").read())
            elif "status" in route:
                wait_for(route.get("gate"))
                self.send_bytes(route["status"], b"no such pack\n")
            elif "redirect" in route:
                self.send_response(302)
                self.send_header("Location", route["redirect"])
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif "declare" in route:
                self.send_response(200)
                self.send_header("Content-Length", str(route["declare"]))
                self.end_headers()
                self.wfile.write(b"PK")
                self.wfile.flush()
                self.close_connection = True
            elif "trickle" in route:
                data = open(route["trickle"], "rb").read()
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data[:1])
                self.wfile.flush()
                wait_for(route["gate"])
                self.wfile.write(data[1:])
            elif "stall" in route:
                self.send_response(200)
                self.send_header("Content-Length", "100")
                self.end_headers()
                self.wfile.flush()
                while True:
                    time.sleep(1)

        def send_bytes(self, status, data):
            self.send_response(status)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
