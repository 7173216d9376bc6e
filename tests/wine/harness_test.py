#!/usr/bin/env python3
"""The harness stops what a session started however the test ends: at its end, on an error, with SIGTERM (a
timeout) and killed with SIGKILL, its Xvfb and every process of its Wine prefix (the server, the program the
test started, Wine's own) are gone a few seconds later."""
import os
import signal
import subprocess
import sys
import time

import harness
from harness import check

# A test that starts the trainer, says its Xvfb's pid, then ends as told: "end", "raise", or waits for a signal.
TEST = r"""
import sys, time, harness
with harness.Wine() as w:
    w.start(harness.find_exe("nitrokit.exe"))
    w.wait_window("Nitrokit", timeout=60)
    print(w.xvfb.pid, flush=True)
    if sys.argv[1] == "raise":
        raise RuntimeError("a failing test")
    if sys.argv[1] == "wait":
        time.sleep(600)
"""


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def session_ends(how):
    prefix = os.path.join(harness.work_dir(), "prefix")
    test = subprocess.Popen([sys.executable, "-c", TEST, "wait" if how.startswith("SIG") else how],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    xvfb = int(test.stdout.readline())
    if how.startswith("SIG"):
        check(alive(xvfb) and harness.prefix_processes(prefix), "the session is not running")
        test.send_signal(getattr(signal, how))
    test.wait(timeout=120)
    test.stdout.close()
    end = time.monotonic() + 30
    while (alive(xvfb) or harness.prefix_processes(prefix)) and time.monotonic() < end:
        time.sleep(0.2)
    left = harness.prefix_processes(prefix) + ([(xvfb, "Xvfb")] if alive(xvfb) else [])
    check(not left, f"left running after the test ended ({how}): {left}")


def test_a_test_that_ends():
    session_ends("end")


def test_a_test_that_fails():
    session_ends("raise")


def test_a_test_ended_with_sigterm():
    session_ends("SIGTERM")


def test_a_test_killed_with_sigkill():
    session_ends("SIGKILL")


if __name__ == "__main__":
    harness.main([test_a_test_that_ends, test_a_test_that_fails, test_a_test_ended_with_sigterm,
                  test_a_test_killed_with_sigkill])
