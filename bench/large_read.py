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

from invoke_run import arguments, temporary_home, timed_call

runs, invoke = arguments()
home, env = temporary_home("nebri-bench-read-")


def read_once(path):
    """Seconds, peak MiB and the first bytes of the answer of one read."""
    seconds, _, peak, _ = timed_call(invoke, env, os.path.join(home, "answer"), "read_file_text", json.dumps({"path": path}))
    with open(os.path.join(home, "answer"), "rb") as answer:
        head = answer.read(40)
    return seconds, peak, head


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
