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
import subprocess
import sys
import tempfile
import time

runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
invoke = sys.argv[2] if len(sys.argv) > 2 else "build-test/native/nebri-invoke"
if not os.path.exists(invoke):
    sys.exit(f"nebri-invoke not found at {invoke}; build it or pass its path")

home = tempfile.mkdtemp(prefix="nebri-bench-session-read-")
env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"), "PATH": os.environ.get("PATH", "")}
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
    started = time.monotonic()
    with open(os.path.join(home, "answer"), "wb") as answer:
        child = subprocess.Popen([invoke, "saved_app_state", "{}"], stdout=answer, env=env)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - started
    if status != 0:
        sys.exit(f"saved_app_state failed with status {status}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024, os.path.getsize(os.path.join(home, "answer"))


def report(name, write_content):
    size = write_store(write_content)
    figures = sorted(run_once() for _ in range(runs))
    wall, cpu, peak, answer = figures[len(figures) // 2]
    print(f"{name} ({size / 1e6:.0f} MB content file): median {wall * 1000:.0f} ms wall,"
          f" {cpu * 1000:.0f} ms CPU, peak memory {peak:.0f} MiB, answer {answer / 1e6:.1f} MB")


try:
    print(f"runs: {runs}")
    report("start-up read, one unsaved 50 MiB tab", unsaved_tab)
    report("start-up read, content file of blanks then x", blanks_then_x)
finally:
    shutil.rmtree(home, ignore_errors=True)
