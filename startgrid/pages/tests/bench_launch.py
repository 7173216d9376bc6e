"""Prints how long startgrid.exe takes from launch to the name page under Wine, and the size of each
executable. The loader's fixed pauses add up to 5625 ms; the goal is at most 150 ms on top of them,
measured from the moment the loader window shows to the moment the "Startgrid" page window shows.

Usage: WIN64_BUILD_DIR=<x86_64 build> [WIN32_BUILD_DIR=<i686 build>] python3 bench_launch.py [runs]
The i686 build, and both builds under one Wine: tests/wine/bench_i686.sh.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "wine"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import wizard as wz  # noqa: E402

FIXED_WAIT_MS = 5625
PROGRAMS = ("startgrid.exe", "nitrokit.exe", "startgrid-cli.exe")


def visible(w, *search):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", *search], env=w.env(), capture_output=True, text=True)
    return r.stdout.split()


def one_launch(w):
    t0 = time.monotonic()
    proc = wz.start_wizard(w)
    loader_at = page_at = None
    while time.monotonic() - t0 < 60:
        now = time.monotonic()
        if loader_at is None and visible(w, "--class", "startgrid"):
            loader_at = now
        if visible(w, "--name", "^Startgrid$"):
            page_at = now
            break
        time.sleep(0.005)
    if page_at is None:
        raise RuntimeError("the name page did not show")
    page = wz.wait_page(w)
    w.key(page, "Escape")
    wz.answer_box(w, wz.wait_box(w, "User abort"), "y")
    wz.wait_exit(proc, 15)
    return (loader_at - t0) * 1000 if loader_at else None, (page_at - loader_at) * 1000 if loader_at else None, \
        (page_at - t0) * 1000


def stripped_size(path, var):
    """Size after strip, as the release ships it (the build itself keeps its symbols)."""
    machine = "i686" if var == "WIN32_BUILD_DIR" else "x86_64"
    out = os.path.join(tempfile.gettempdir(), f"bench-stripped-{os.getpid()}.exe")
    try:
        subprocess.run([f"{machine}-w64-mingw32-strip", "-o", out, path], check=True, capture_output=True)
        return os.path.getsize(out)
    except (OSError, subprocess.CalledProcessError):
        return "?"
    finally:
        if os.path.exists(out):
            os.remove(out)


def sizes():
    for var in ("WIN64_BUILD_DIR", "WIN32_BUILD_DIR"):
        d = os.environ.get(var)
        if not d or not os.path.isdir(d):
            continue
        for name in PROGRAMS:
            for top, _dirs, files in os.walk(d):
                if name in files:
                    path = os.path.join(top, name)
                    print(f"{os.path.basename(os.path.normpath(d)):>14}  {name:<18} {os.path.getsize(path):>9} bytes"
                          f", stripped {stripped_size(path, var):>9} bytes")
                    break
            else:
                print(f"{os.path.basename(os.path.normpath(d)):>14}  {name:<18}   (not built)")


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    with harness.Wine() as w:
        wz.fresh_save_folder(w)
        results = [one_launch(w) for _ in range(runs)]
    left = w.left_running()
    print(f"left running: {', '.join(left)}" if left else "everything it started has ended")
    print(f"launch to name page under Wine ({harness.ARCH} build), {runs} runs "
          f"(fixed pauses {FIXED_WAIT_MS} ms, goal <= {FIXED_WAIT_MS + 150} ms)")
    for i, (to_loader, loader_to_page, total) in enumerate(results, 1):
        lp = f"{loader_to_page:7.0f} ms" if loader_to_page is not None else "      ?"
        tl = f"{to_loader:6.0f} ms" if to_loader is not None else "     ?"
        print(f"  run {i}: process start to loader {tl}, loader shown to name page {lp} "
              f"(over the fixed pauses: {loader_to_page - FIXED_WAIT_MS:+.0f} ms), total {total:7.0f} ms")
    best = min(r[1] for r in results if r[1] is not None)
    print(f"best loader-to-page: {best:.0f} ms = fixed {FIXED_WAIT_MS} ms {best - FIXED_WAIT_MS:+.0f} ms")
    print("executable sizes:")
    sizes()


if __name__ == "__main__":
    main()
