"""Runs the Windows programs of one build under Wine on a private X server, for end-to-end tests.

The architecture is WINE_ARCH: x86_64 (the default) runs the programs of WIN64_BUILD_DIR, i686 those of
WIN32_BUILD_DIR. The i686 programs run with the 32-bit Wine in the chroot WINE32_ROOT, inside the namespace
that tests/wine/wine32.sh run gives each test (the chroot sees the build folders at their own paths); the
x86_64 ones with the machine's own Wine, or with the chroot's where WINE32_ROOT is set (the benchmarks
compare both builds under one Wine so). One Wine prefix per architecture lives in the build folder
(created once, Mono and Gecko prompts and the crash dialog off); every test session starts its own Xvfb,
picks the display number Xvfb reports, and stops exactly the processes it started, also when the test
ends by a signal.
"""
import contextlib
import ctypes
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import time

ARCH = os.environ.get("WINE_ARCH", "x86_64")
SKIPPED = 77  # the exit status CTest counts as a skipped test

WINE_DIR = "/usr/lib/wine"
WINE64 = shutil.which("wine64") or os.path.join(WINE_DIR, "wine64")
WINESERVER = shutil.which("wineserver") or os.path.join(WINE_DIR, "wineserver")


def skip(reason):
    print(f"skipped: {reason}", flush=True)
    sys.exit(SKIPPED)


def _chroot_tools():
    """The chroot of the 32-bit Wine and its programs ({"wine": path, ...}), as its set-up wrote them down;
    None for the machine's own Wine."""
    root = os.environ.get("WINE32_ROOT")
    if not root and ARCH != "i686":
        return None
    if not root or not os.path.isdir(os.path.join(root, "proc", "self")):
        skip("the i686 programs run only through tests/wine/wine32.sh run, which mounts the 32-bit Wine")
    with open(os.path.join(root, ".startgrid-wine32")) as f:
        tools = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    tools["root"] = root
    return tools


CHROOT = _chroot_tools()


def wine_command(program, *args, loader="wine"):
    """The command that runs a Windows program (or one of Wine's, such as wineboot) with this
    architecture's Wine. In the chroot it runs in the current folder when the chroot sees it."""
    if CHROOT is None:
        return [WINESERVER if loader == "wineserver" else WINE64, *([program] if program else []), *args]
    if loader == "wine" and ARCH == "x86_64":
        loader = "wine64"
    cwd = os.getcwd()
    if not os.path.isdir(CHROOT["root"] + cwd):
        cwd = "/"
    return ["chroot", CHROOT["root"], "/usr/bin/env", "-C", cwd, "XDG_RUNTIME_DIR=/tmp", CHROOT[loader],
            *([program] if program else []), *args]


def _wine_version():
    """(major, minor) of the Wine the programs run under."""
    if CHROOT is not None:
        text = CHROOT["version"]  # "bookworm 8.0~repack-4"
    else:
        text = subprocess.run([WINE64, "--version"], capture_output=True, text=True, timeout=60).stdout
    found = re.search(r"(\d+)\.(\d+)", text)
    return (int(found.group(1)), int(found.group(2))) if found else (0, 0)


WINE_VERSION = _wine_version()
# What the programs take a link to a device for. Wine 10 cannot tell the final path of a device
# (GetFinalPathNameByHandle fails on it), so there the link is taken for the device it leads to; Wine 8
# tells the link. Either way the programs read nothing through it.
LINK_TO_DEVICE = "link" if WINE_VERSION < (10, 0) else "device"

_PR_SET_PDEATHSIG = 1


def _ends_with_the_test():
    """In a child before it runs: SIGTERM once the test's process is gone, however it ended (killed too)."""
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


# A test ended with SIGTERM (a timeout, say) leaves its sessions as it leaves them on an error: each stops
# what it started.
signal.signal(signal.SIGTERM, lambda signum, _frame: sys.exit(128 + signum))


def wineserver_command(*args):
    return wine_command(None, *args, loader="wineserver")


# The high-DPI tests run in a prefix of their own, whose screen DPI they change at will, on a screen
# large enough for the scaled windows.
HIDPI_PREFIX = "prefix-hidpi"
HIDPI_SCREEN = "2560x1600x24"


# Absolute paths throughout: Wine refuses a relative WINEPREFIX (wineboot exits 1), and the README gives the
# build folder relative to the checkout.
def build_dir():
    return os.path.abspath(os.environ["WIN32_BUILD_DIR" if ARCH == "i686" else "WIN64_BUILD_DIR"])


def work_dir():
    d = os.path.abspath(os.environ.get("WINE_WORK_DIR") or os.path.join(build_dir(), "wine"))
    os.makedirs(d, exist_ok=True)
    return d


def artifacts_dir():
    d = os.path.join(work_dir(), "artifacts")
    os.makedirs(d, exist_ok=True)
    return d


def prefix_processes(prefix):
    """[(pid, program)] of the processes running with WINEPREFIX=prefix: Wine's server and programs."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                program = f.read().split(b"\0")[0].decode(errors="replace")
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read()
        except OSError:
            continue
        if b"\0WINEPREFIX=" + prefix.encode() + b"\0" in b"\0" + environ:
            found.append((int(entry), program))
    return found


def find_exe(name):
    for top, _dirs, files in os.walk(build_dir()):
        if name in files:
            return os.path.join(top, name)
    raise FileNotFoundError(f"{name} not found under {build_dir()}")


class Wine:
    """An X server plus a Wine prefix; use as a context manager."""

    def __init__(self, prefix_name="prefix", screen="1024x768x24", dpi=None):
        self.prefix = os.path.join(work_dir(), prefix_name)
        self.screen = screen
        self.dpi = dpi
        self.xvfb = None
        self.display = None
        self.procs = []

    # --- environment -------------------------------------------------------------------------
    def env(self, **extra):
        e = dict(os.environ)
        e.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                 DISPLAY=self.display or "", WINEARCH="win64")
        e.update(extra)
        return e

    def user_dir(self):
        user = os.environ.get("USER") or ("root" if os.getuid() == 0 else os.getlogin())
        return os.path.join(self.prefix, "drive_c", "users", user)

    def local_appdata(self):
        return os.path.join(self.user_dir(), "AppData", "Local")

    def to_windows_path(self, unix_path):
        drive_c = os.path.join(self.prefix, "drive_c")
        rel = os.path.relpath(unix_path, drive_c)
        if rel.startswith(".."):
            return "Z:" + unix_path.replace("/", "\\")
        return "C:\\" + rel.replace("/", "\\")

    def _ensure_prefix(self):
        lock_path = self.prefix + ".lock"
        with open(lock_path, "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            stamp = os.path.join(self.prefix, ".initialised")
            if os.path.exists(stamp):
                return
            os.makedirs(self.prefix, exist_ok=True)
            subprocess.run(wine_command("wineboot", "--init", loader="wine64"), env=self.env(), check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
            subprocess.run(wineserver_command("-w"), env=self.env(), timeout=300)
            # No crash dialog: a crashing program just ends.
            subprocess.run(wine_command("reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog",
                                        "/t", "REG_DWORD", "/d", "0", "/f", loader="wine64"), env=self.env(),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
            subprocess.run(wineserver_command("-w"), env=self.env(), timeout=300)
            open(stamp, "w").close()

    def __enter__(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", self.screen,
                                      "-ardelay", "600000", "-nolisten", "tcp"],
                                     pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     preexec_fn=_ends_with_the_test)
        os.close(w)
        try:
            with os.fdopen(r) as f:
                number = f.readline().strip()
            if not number:
                raise RuntimeError("Xvfb did not start")
            self.display = ":" + number
            self._ensure_prefix()
            if self.dpi:
                self.set_dpi(self.dpi)
        except BaseException:
            self.__exit__(None, None, None)  # a session that could not start stops what it started
            raise
        return self

    def set_dpi(self, dpi):
        """Sets the prefix's screen DPI (LogPixels), which Wine reads when a program starts. Stops every
        program of the prefix first."""
        subprocess.run(wineserver_command("-k"), env=self.env(), timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The killed server goes first: a reg started while it is still ending may fail (seen on a loaded
        # machine). A reg that fails anyway is run again once the server it started has ended.
        subprocess.run(wineserver_command("-w"), env=self.env(), timeout=300)
        for _ in range(3):
            reg = subprocess.run(wine_command("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                                              "REG_DWORD", "/d", str(dpi), "/f", loader="wine64"), env=self.env(), timeout=120,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            subprocess.run(wineserver_command("-w"), env=self.env(), timeout=300)
            if reg.returncode == 0:
                break
        else:
            raise RuntimeError(f"the screen DPI {dpi} could not be set: {reg.stderr.strip()}")
        self.dpi = dpi

    def __exit__(self, *exc):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
        subprocess.run(wineserver_command("-k"), env=self.env(), timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for p in self.procs:
            with contextlib.suppress(Exception):
                p.wait(timeout=10)
        with contextlib.suppress(Exception):  # the server ends once its programs have
            subprocess.run(wineserver_command("-w"), env=self.env(), timeout=60)
        if self.xvfb:
            self.xvfb.terminate()
            with contextlib.suppress(Exception):
                self.xvfb.wait(timeout=10)
        return False

    def left_running(self):
        """What the session started and still runs once it has ended: its Xvfb, or processes of its prefix."""
        left = [f"{pid} {program}" for pid, program in prefix_processes(self.prefix)]
        if self.xvfb and self.xvfb.poll() is None:
            left.append(f"{self.xvfb.pid} Xvfb")
        return left

    # --- programs ----------------------------------------------------------------------------
    def start(self, exe, *args, env=None, stdout=subprocess.DEVNULL):
        p = subprocess.Popen(wine_command(exe, *args), env=self.env(**(env or {})),
                             stdout=stdout, stderr=subprocess.DEVNULL, preexec_fn=_ends_with_the_test)
        self.procs.append(p)
        return p

    def run(self, exe, *args, env=None, timeout=120, input_text=None):
        """Runs a console program to its end; returns (exit code, stdout, stderr) with CR LF folded."""
        r = subprocess.run(wine_command(exe, *args), env=self.env(**(env or {})), capture_output=True,
                           text=True, timeout=timeout, input=input_text)
        return r.returncode, r.stdout.replace("\r\n", "\n"), r.stderr.replace("\r\n", "\n")

    # --- X11 ---------------------------------------------------------------------------------
    def xdotool(self, *args, check=True):
        r = subprocess.run(["xdotool", *map(str, args)], env=self.env(), capture_output=True, text=True,
                           timeout=30)
        if check and r.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(map(str, args))}: {r.stderr.strip()}")
        return r.stdout.strip()

    def windows(self, name):
        """X windows whose title is exactly name (visible only)."""
        out = self.xdotool("search", "--onlyvisible", "--name", f"^{name}$", check=False)
        return [int(w) for w in out.split()] if out else []

    def visible_titles(self):
        """The titles of all visible X windows: what a test that waited in vain reports."""
        out = self.xdotool("search", "--onlyvisible", "--name", ".", check=False)
        titles = []
        for wid in out.split() if out else []:
            r = subprocess.run(["xdotool", "getwindowname", wid], env=self.env(), capture_output=True, text=True,
                               timeout=30)
            titles.append(r.stdout.strip())
        return titles

    def wait_window(self, name, timeout=60.0, gone=False):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = self.windows(name)
            if gone and not found:
                return None
            if found and not gone:
                return found[-1]
            time.sleep(0.1)
        raise TimeoutError(f"window {name!r} {'still there' if gone else 'not found'} after {timeout}s")

    def geometry(self, wid):
        out = self.xdotool("getwindowgeometry", "--shell", wid)
        g = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def focus(self, wid):
        self.xdotool("windowfocus", "--sync", wid, check=False)
        time.sleep(0.15)

    def click(self, wid, x, y, button=1):
        self.xdotool("mousemove", "--window", wid, x, y)
        time.sleep(0.05)
        self.xdotool("click", button)
        time.sleep(0.8)  # clicks closer than the double-click time merge

    def key(self, wid, *keys):
        self.focus(wid)
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)
            time.sleep(0.1)

    def type_text(self, wid, text):
        self.focus(wid)
        self.xdotool("type", "--delay", "60", text)
        time.sleep(0.2)

    def screenshot(self, name):
        path = os.path.join(artifacts_dir(), name if name.endswith(".png") else name + ".png")
        subprocess.run(["import", "-display", self.display, "-window", "root", path],
                       env=self.env(), timeout=60, check=False)
        return path


class SkippedCase(Exception):
    """One case that cannot run on this machine: counted as skipped, with its reason, never as passed."""


def skip_case(reason):
    raise SkippedCase(reason)


def check(cond, message):
    if not cond:
        raise AssertionError(message)


def main(test_functions):
    """Runs each function as a case; prints one line per case and a closing count."""
    passed = failed = skipped = 0
    for fn in test_functions:
        started = time.monotonic()
        try:
            fn()
        except SkippedCase as e:
            skipped += 1
            print(f"skip {fn.__name__}: {e}", flush=True)
        except Exception as e:  # noqa: BLE001 - a test case reports any failure
            failed += 1
            print(f"FAIL {fn.__name__}: {type(e).__name__}: {e}", flush=True)
        else:
            passed += 1
            print(f"ok   {fn.__name__} ({time.monotonic() - started:.1f} s)", flush=True)
    print(f"{passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else ""))
    if failed:
        sys.exit(1)
    if skipped and not passed:
        sys.exit(SKIPPED)  # nothing ran: the test as a whole is skipped, its reasons told above
    sys.exit(0)
