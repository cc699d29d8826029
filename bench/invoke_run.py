"""What the benchmarks that time one nebri-invoke command share: the run
count and the path to nebri-invoke from the command line, a home folder of
their own, and one timed call with its CPU time and peak memory."""
import os
import subprocess
import sys
import tempfile
import time


def arguments():
    """The run count and the nebri-invoke path given on the command line."""
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    invoke = sys.argv[2] if len(sys.argv) > 2 else "build-test/native/nebri-invoke"
    if not os.path.exists(invoke):
        sys.exit(f"nebri-invoke not found at {invoke}; build it or pass its path")
    return runs, invoke


def temporary_home(prefix):
    """A new home folder and the environment that points the command at it."""
    home = tempfile.mkdtemp(prefix=prefix)
    env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"), "PATH": os.environ.get("PATH", "")}
    return home, env


def timed_call(invoke, env, answer_path, command, args_json):
    """One call, its answer written to answer_path: wall seconds, CPU seconds,
    peak MiB and the exit status."""
    started = time.monotonic()
    with open(answer_path, "wb") as answer:
        child = subprocess.Popen([invoke, command, args_json], stdout=answer, env=env)
        _, status, usage = os.wait4(child.pid, 0)
    return time.monotonic() - started, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024, status
