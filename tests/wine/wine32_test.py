#!/usr/bin/env python3
"""The 32-bit Wine runner (wine32.sh) on its own, downloading nothing: a test's mounts never reach the machine
and vanish with the test, also when it is killed with SIGKILL; what a set-up killed half-way or failed left is
removed by the next set-up, but never while anything is mounted in it; without network or room, the set-up
and the tests say "skipped" and why.

Each case has a runner folder of its own (WINE32_HOME) in a temporary folder, a made-up Debian mirror on this
machine, and a made-up chroot where a ready runner is needed.
"""
import http.server
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine32.sh")
SKIPPED = 77


class Mirror:
    """A Debian mirror that says every file is there (what the set-up asks first) but, asked for one, never
    answers ("hang") or says it is missing ("missing")."""

    def __init__(self, behaviour):
        self.asked = threading.Event()
        self.release = threading.Event()
        mirror = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_HEAD(self):
                self.send_response(200)
                self.send_header("Content-Length", "0")
                self.end_headers()

            def do_GET(self):
                mirror.asked.set()
                if behaviour == "hang":
                    mirror.release.wait(120)
                self.send_error(404)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/debian"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.release.set()
        self.server.shutdown()
        self.server.server_close()


def unreachable_mirror():
    """A mirror address where nothing listens."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return f"http://127.0.0.1:{s.getsockname()[1]}/debian"


def mounts_below(folder):
    """(pid, mount point) of every mount at or below folder, in any process's namespace."""
    found = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/mountinfo") as f:
                for line in f:
                    point = line.split()[4]
                    if point == folder or point.startswith(folder + "/"):
                        found.add((int(pid), point))
        except OSError:
            pass
    return found


def command_lines():
    """{pid: command line, its arguments ended by NUL} of every process."""
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                found[int(pid)] = f.read().decode(errors="replace")
        except OSError:
            pass
    return found


def processes_with(text):
    """Pids of the processes whose command line holds text."""
    return [pid for pid, line in command_lines().items() if text in line]


def wait_until(condition, seconds, what):
    end = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > end:
            raise AssertionError(f"after {seconds} s: {what}")
        time.sleep(0.05)


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("unshare"), "the runner needs root and unshare")
class RunnerTest(unittest.TestCase):
    def setUp(self):
        self.home = os.path.realpath(tempfile.mkdtemp(prefix="wine32-test-"))
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)
        self.env = dict(os.environ, WINE32_HOME=self.home, WINE32_MODE="bookworm", WINE32_BIND="",
                        WINE32_MIRROR=unreachable_mirror())
        status = self.runner("status").stdout
        values = dict(line.split("=", 1) for line in status.splitlines() if "=" in line)
        self.root, self.recipe = values["root"], values["recipe"]
        self.partial = self.root + ".partial"

    def runner(self, *args, **env):
        return subprocess.run(["bash", RUNNER, *args], env=dict(self.env, **env), capture_output=True, text=True,
                              timeout=300)

    def start(self, *args, **env):
        return subprocess.Popen(["bash", RUNNER, *args], env=dict(self.env, **env), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def make_ready_runner(self):
        """A chroot as far as wine32.sh run looks at it: its system folders, wine and the stamp."""
        for folder in ("proc", "sys", "dev", "usr/bin"):
            os.makedirs(os.path.join(self.root, folder))
        wine = os.path.join(self.root, "usr", "bin", "wine")
        open(wine, "w").close()
        os.chmod(wine, 0o755)
        with open(os.path.join(self.root, ".startgrid-wine32"), "w") as f:
            f.write(f"recipe={self.recipe}\nversion=made up\n")

    def assert_nothing_left(self):
        wait_until(lambda: not mounts_below(self.home), 10, f"mounted: {mounts_below(self.home)}")
        wait_until(lambda: not processes_with(self.home), 10, f"still running: {processes_with(self.home)}")

    def test_a_killed_run_leaves_no_mount_and_no_process(self):
        self.make_ready_runner()
        shown = os.path.join(self.home, "shown")
        os.makedirs(shown)
        with open(os.path.join(shown, "keep"), "w") as f:
            f.write("keep")
        run = self.start("run", "sleep", "86399.5", WINE32_BIND=shown)
        def test_process():
            return [pid for pid, line in command_lines().items() if line == "sleep\0" "86399.5\0"]

        wait_until(test_process, 20, "the test did not start")
        test = test_process()[0]
        # Mounted where the test runs, and nowhere else.
        seen = {point for pid, point in mounts_below(self.root) if pid == test}
        self.assertTrue({self.root + "/proc", self.root + "/dev", self.root + shown} <= seen, seen)
        self.assertEqual({point for pid, point in mounts_below(self.root) if pid == os.getpid()}, set())
        run.send_signal(signal.SIGKILL)
        run.wait()
        wait_until(lambda: not os.path.exists(f"/proc/{test}"), 10, "the test's process outlived the run")
        self.assert_nothing_left()
        self.assertEqual(open(os.path.join(shown, "keep")).read(), "keep")
        self.assertEqual(os.listdir(self.root + shown), [])  # the chroot's own folder, empty

    def test_without_a_runner_a_test_is_skipped_and_says_why(self):
        result = self.runner("run", "true")
        self.assertEqual(result.returncode, SKIPPED, result.stdout)
        self.assertIn("skipped: the 32-bit Wine is not set up", result.stdout)

    @unittest.skipUnless(shutil.which("debootstrap"), "no debootstrap")
    def test_a_set_up_killed_half_way_is_removed_by_the_next(self):
        mirror = Mirror("hang")
        self.addCleanup(mirror.close)
        setup = self.start("setup", WINE32_MIRROR=mirror.url)
        self.assertTrue(mirror.asked.wait(60), "debootstrap never asked the mirror")
        self.assertTrue(os.path.isdir(self.partial))
        setup.send_signal(signal.SIGKILL)
        setup.wait()
        self.assert_nothing_left()  # debootstrap and its download ended with the set-up
        self.assertTrue(os.path.isdir(self.partial))
        # Next time without network: what was left goes, and the tests are told why they are skipped.
        result = self.runner("setup")
        self.assertEqual(result.returncode, SKIPPED, result.stdout + result.stderr)
        self.assertIn("removing what an earlier set-up left", result.stdout)
        self.assertIn("cannot be reached", result.stdout)
        self.assertFalse(os.path.exists(self.partial))
        result = self.runner("run", "true")
        self.assertEqual(result.returncode, SKIPPED)
        self.assertIn("skipped: the first set-up downloads Debian bookworm's Wine from", result.stdout)
        self.assert_nothing_left()

    @unittest.skipUnless(shutil.which("debootstrap"), "no debootstrap")
    def test_a_set_up_that_fails_half_way_removes_what_it_made(self):
        mirror = Mirror("missing")
        self.addCleanup(mirror.close)
        result = self.runner("setup", WINE32_MIRROR=mirror.url)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("failed: debootstrap could not make Debian bookworm", result.stderr)
        self.assertFalse(os.path.exists(self.partial))
        self.assert_nothing_left()

    def test_nothing_is_removed_while_something_is_mounted_in_it(self):
        inside = os.path.join(self.partial, "inside")
        outside = os.path.join(self.home, "outside")
        os.makedirs(inside)
        os.makedirs(outside)
        with open(os.path.join(outside, "keep"), "w") as f:
            f.write("keep")
        holder = subprocess.Popen(["unshare", "--mount", "--propagation", "private", "sh", "-c",
                                   'mount --bind "$0" "$1" && echo mounted && exec sleep 86399.25', outside, inside],
                                  stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(holder.stdout.readline().strip(), "mounted")
            result = self.runner("setup")
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            self.assertIn(f"not removing {self.partial} while something is mounted in it", result.stderr)
            self.assertEqual(open(os.path.join(outside, "keep")).read(), "keep")
            self.assertTrue(os.path.isdir(inside))
        finally:
            holder.kill()
            holder.wait()
            holder.stdout.close()
        result = self.runner("setup")
        self.assertEqual(result.returncode, SKIPPED, result.stdout + result.stderr)
        self.assertFalse(os.path.exists(self.partial))
        self.assertEqual(open(os.path.join(outside, "keep")).read(), "keep")

    def test_without_room_the_set_up_is_skipped_and_says_why(self):
        small = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c",
                                'mount -t tmpfs -o size=64m tmpfs "$0" && exec bash "$1" setup', self.home, RUNNER],
                               env=self.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(small.returncode, SKIPPED, small.stdout + small.stderr)
        self.assertRegex(small.stdout, r"skipped: .* has \d+ MB free; the runner needs about \d+ MB")


if __name__ == "__main__":
    # CTest counts exit status 77 as skipped: only when no case ran at all, each reason told; a failure is a
    # failure whatever else was skipped. No case at all is a fault of this script or of its command line (a
    # name that matches none), never of the machine: it fails.
    result = unittest.main(exit=False, verbosity=2).result
    if not result.wasSuccessful():
        sys.exit(1)
    if not result.testsRun:
        print("FAIL no test ran: none was found, or the names given match none", flush=True)
        sys.exit(1)
    if result.testsRun and len(result.skipped) == result.testsRun:
        for reason in sorted({reason for _, reason in result.skipped}):
            print(f"skipped: {reason}", flush=True)
        sys.exit(SKIPPED)
    sys.exit(0)
