#!/usr/bin/env python3
"""Times the start-up read of a session store whose one tab has a 100 MB
content file (an unsaved 50 MiB tab: its text and saved text differ), through
`saved_app_state` in nebri-invoke, which reads the manifest and the content
file and answers the tabs with their texts; and the read of a 100 MB content
file of blanks followed by `x`, which counts as damaged. Prints wall and CPU
time and the peak resident memory of the process. Figures only: nothing here
fails on speed.

    python3 bench/session_read.py [runs] [path to nebri-invoke]
"""
import json
import os
import shutil
import sys

from invoke_run import arguments, temporary_home, timed_call

runs, invoke = arguments()
home, env = temporary_home("nebri-bench-session-read-")
store = os.path.join(home, ".config", "com.nebri.desktop", "editor-session")
content_name = "a" * 64 + ".json"


def write_store(write_content):
    os.makedirs(os.path.join(store, "tabs"), exist_ok=True)
    entry = {"id": "tab-1", "path": None, "title": "Untitled", "contentFile": content_name,
             "lineEnding": "\n", "savedLineEnding": "\n", "encoding": "utf-8", "savedEncoding": "utf-8",
             "lightweightMode": True, "scrollTop": 0.0, "scrollLeft": 0.0, "selectionStart": 0,
             "selectionEnd": 0, "diskFingerprint": None}
    manifest = {"openPaths": [], "activePath": None, "tabs": [entry], "activeTabId": "tab-1"}
    with open(os.path.join(store, "manifest.json"), "w") as file:
        file.write(json.dumps(manifest, separators=(",", ":")) + "\n")
    with open(os.path.join(store, "tabs", content_name), "wb") as file:
        write_content(file)
    return os.path.getsize(os.path.join(store, "tabs", content_name))


def unsaved_tab(file):
    line = "the quick brown fox jumps over the lazy dog 0123456789\\n"
    block = (line * 1024).encode()
    count = (50 << 20) // len(block)
    file.write(b'{"text":"')
    for _ in range(count):
        file.write(block)
    file.write(b'","savedText":"')
    for _ in range(count):
        file.write(block.replace(b"fox", b"cat"))
    file.write(b'"}\n')


def blanks_then_x(file):
    block = b" " * (1 << 20)
    for _ in range(100):
        file.write(block)
    file.write(b"x")


def run_once():
    """Wall seconds, CPU seconds, peak MiB and the answer's size."""
    wall, cpu, peak, status = timed_call(invoke, env, os.path.join(home, "answer"), "saved_app_state", "{}")
    if status != 0:
        sys.exit(f"saved_app_state failed with status {status}")
    return wall, cpu, peak, os.path.getsize(os.path.join(home, "answer"))


def report(name, write_content):
    size = write_store(write_content)
    figures = sorted(run_once() for _ in range(runs))
    wall, cpu, peak, answer = figures[len(figures) // 2]
    print(f"{name} ({size / 1e6:.0f} MB content file): median {wall * 1000:.0f} ms wall,"
          f" {cpu * 1000:.0f} ms CPU, peak memory {peak:.0f} MiB, answer {answer / 1e6:.1f} MB"
          " (target: within 2000 ms wall)")


try:
    print(f"runs: {runs}")
    report("start-up read, one unsaved 50 MiB tab", unsaved_tab)
    report("start-up read, content file of blanks then x", blanks_then_x)
finally:
    shutil.rmtree(home, ignore_errors=True)
