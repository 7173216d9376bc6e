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


# Cases that pass, fail or are skipped, run by harness.main as a test script would.
CASES = r"""
import sys, harness
def passes(): pass
def fails(): harness.check(False, "a failing case")
def skipped(): harness.skip_case("this machine cannot make the condition")
harness.main([globals()[name] for name in sys.argv[1:]])
"""


def test_a_skipped_case_is_told_and_never_counted_as_passed():
    """A case that cannot run is told as skipped with its reason; the test is skipped (77) only when nothing else
    ran, and a failure beside a skip is a failure."""
    for cases, status, closing in ((["passes", "skipped"], 0, "1 passed, 0 failed, 1 skipped"),
                                   (["skipped"], harness.SKIPPED, "0 passed, 0 failed, 1 skipped"),
                                   (["fails", "skipped"], 1, "0 passed, 1 failed, 1 skipped")):
        r = subprocess.run([sys.executable, "-c", CASES, *cases], capture_output=True, text=True, timeout=60)
        check(r.returncode == status, f"{cases}: exit {r.returncode}: {r.stdout}")
        check(r.stdout.splitlines()[-1] == closing, f"{cases}: {r.stdout}")
        check("skip skipped: this machine cannot make the condition" in r.stdout, r.stdout)


if __name__ == "__main__":
    harness.main([test_a_skipped_case_is_told_and_never_counted_as_passed, test_a_test_that_ends,
                  test_a_test_that_fails, test_a_test_ended_with_sigterm, test_a_test_killed_with_sigkill])
