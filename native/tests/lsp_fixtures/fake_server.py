#!/usr/bin/env python3
"""A scripted language server for the tests. It appends every byte it reads
to received.bin and its process id to pid beside itself, and plays the
scenario named in scenario.txt there."""
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SCENARIO = open(os.path.join(HERE, "scenario.txt")).read().strip()
out = sys.stdout.buffer
inp = sys.stdin.buffer

with open(os.path.join(HERE, "pid"), "w") as f:
    f.write(str(os.getpid()))
with open(os.path.join(HERE, "argv.json"), "w") as f:
    json.dump({"argv": sys.argv, "path": os.environ.get("PATH")}, f)
received = open(os.path.join(HERE, "received.bin"), "ab", buffering=0)


def frame(body):
    data = json.dumps(body).encode()
    return b"Content-Length: " + str(len(data)).encode() + b"\r\n\r\n" + data


def send(body):
    out.write(frame(body))
    out.flush()


def read_message():
    length = None
    while True:
        line = inp.readline()
        if not line:
            return None
        received.write(line)
        if line in (b"\r\n", b"\n"):
            break
        name, _, value = line.decode().partition(":")
        if name.lower() == "content-length":
            length = int(value.strip())
    body = inp.read(length)
    received.write(body)
    return json.loads(body)


def read_until(method):
    while True:
        message = read_message()
        if message is None:
            sys.exit(0)
        if message.get("method") == method:
            return message


def publish(uri, diagnostics):
    send({"jsonrpc": "2.0", "method": "textDocument/publishDiagnostics",
          "params": {"uri": uri, "diagnostics": diagnostics}})


def finding(line, message, **extra):
    item = {"range": {"start": {"line": line, "character": 1}, "end": {"line": line, "character": 4}},
            "message": message}
    item.update(extra)
    return item


THREE = [finding(0, "first", severity=1, code=1002, source="fake"),
         finding(1, "second", severity=2, code="E2"),
         finding(2, "third")]
DROPPED = {"range": {"start": {"line": -1, "character": 0}, "end": {"line": 0, "character": 0}},
           "message": "dropped"}


def drain_forever():
    while read_message() is not None:
        pass
    time.sleep(600)


def main():
    if SCENARIO == "never_reading":
        send({"jsonrpc": "2.0", "id": 1, "result": {"capabilities": {}}})
        time.sleep(600)
        return
    if SCENARIO == "huge_length":
        out.write(b"Content-Length: 99999999999999\r\n\r\n{}")
        out.flush()
        drain_forever()
    if SCENARIO == "long_header":
        out.write(b"X-Padding: " + b"a" * 100000 + b"\r\n")
        out.flush()
        drain_forever()
    read_until("initialize")
    if SCENARIO == "silent":
        drain_forever()
    if SCENARIO == "exit_after_initialize":
        return
    if SCENARIO == "spaced_header":
        out.write(b"Content-Length : 12\r\n\r\n")
        out.write(frame({"jsonrpc": "2.0", "id": 1, "result": {}}))
        out.flush()
        drain_forever()
    if SCENARIO == "flood":
        while True:
            publish("file:///flood", [])
            time.sleep(0.001)
    if SCENARIO == "request_first":
        send({"jsonrpc": "2.0", "id": 1, "method": "window/workDoneProgress/create",
              "params": {"token": "t"}})
    elif SCENARIO == "error_reply":
        send({"jsonrpc": "2.0", "id": 1, "error": {"code": -32603, "message": "no"}})
    else:
        # Findings published before the reply are not the answer.
        publish("file:///early", [finding(9, "early")])
        send({"jsonrpc": "2.0", "id": 1, "result": {"capabilities": {}}})
    opened = read_until("textDocument/didOpen")
    uri = opened["params"]["textDocument"]["uri"]
    if SCENARIO == "exit_after_reply":
        return
    if SCENARIO == "no_publication":
        drain_forever()
    if SCENARIO == "child_holding_pipes":
        subprocess.Popen(["sleep", "600"])
        return
    if SCENARIO == "empty_then_findings":
        publish(uri, [])
        publish(uri, THREE)
    elif SCENARIO == "scripted":
        # The findings a test wrote into findings.json beside the script.
        publish(uri, json.load(open(os.path.join(HERE, "findings.json"))))
    elif SCENARIO == "other_document_first":
        publish("file:///other.h", [finding(5, "in the header")])
        publish(uri, THREE)
    else:
        send({"jsonrpc": "2.0", "method": "window/logMessage", "params": {"type": 3, "message": "hi"}})
        publish(uri, THREE + [DROPPED])
    drain_forever()


main()
