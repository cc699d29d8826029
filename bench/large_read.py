#!/usr/bin/env python3
"""Times read_file_text through nebri-invoke on a 2 GiB sparse file (refused
as binary from its first bytes) and on a 100 MiB text file, with the peak
resident memory of the nebri-invoke process. Figures only: nothing here
fails on speed.

    python3 bench/large_read.py [runs] [path to nebri-invoke]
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

home = tempfile.mkdtemp(prefix="nebri-bench-read-")
env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"), "PATH": os.environ.get("PATH", "")}


def read_once(path):
    """Seconds, peak MiB and the first bytes of the answer of one read."""
    started = time.monotonic()
    with open(os.path.join(home, "answer"), "wb") as answer:
        child = subprocess.Popen([invoke, "read_file_text", json.dumps({"path": path})], stdout=answer, env=env)
        _, _, usage = os.wait4(child.pid, 0)
    seconds = time.monotonic() - started
    with open(os.path.join(home, "answer"), "rb") as answer:
        head = answer.read(40)
    return seconds, usage.ru_maxrss / 1024, head


def report(name, path):
    figures = [read_once(path) for _ in range(runs)]
    figures.sort()
    seconds, peak, head = figures[len(figures) // 2]
    print(f"read_file_text {name}: median {seconds * 1000:.0f} ms, peak memory {peak:.0f} MiB"
          f" (answer starts {head[:32]!r})")


try:
    sparse = os.path.join(home, "sparse-2gib.bin")
    with open(sparse, "wb") as file:
        file.truncate(2 << 30)
    text = os.path.join(home, "text-100mib.txt")
    line = b"the quick brown fox jumps over the lazy dog 0123456789\n"
    with open(text, "wb") as file:
        block = line * (1 << 14)
        for _ in range((100 << 20) // len(block)):
            file.write(block)
    print(f"runs: {runs}")
    report("2 GiB sparse file", sparse)
    report("100 MiB text file", text)
finally:
    shutil.rmtree(home, ignore_errors=True)
