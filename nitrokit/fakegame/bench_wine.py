"""Benchmarks of nitrokit under Wine (not run by ctest). Prints its figures:

1. CPU time of the trainer over 30 s idle (goal: at most 0.6 % of one core), with the game running and
   without it, from /proc/<pid>/stat of the Wine process that runs nitrokit.exe.
2. Key-down to memory-changed latency over 20 Insert presses (goal: median <= 60 ms, max <= 110 ms),
   timed inside the fake game from the key event to the moment its nitrous counter changes.

Run from anywhere:  WIN64_BUILD_DIR=<x86_64 build> python3 bench_wine.py [--idle-seconds N]
(--idle-seconds 0 measures the latency only.) The i686 build, and both builds under one Wine:
tests/wine/bench_i686.sh. Everything it starts (Xvfb, the Wine server and programs) has ended when it ends.
"""
import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "wine"))
import harness  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK  # utime + stime


def wineserver_pid(wine):
    return next((pid for pid, program in harness.prefix_processes(wine.prefix)
                 if os.path.basename(program).startswith("wineserver")), None)


def measure_idle(wine, trainer, seconds, what):
    time.sleep(2.0)  # past start-up
    server = wineserver_pid(wine)
    t0, c0 = time.monotonic(), cpu_seconds(trainer.pid)
    s0 = cpu_seconds(server) if server else 0.0
    time.sleep(seconds)
    t1, c1 = time.monotonic(), cpu_seconds(trainer.pid)
    s1 = cpu_seconds(server) if server else 0.0
    share = 100.0 * (c1 - c0) / (t1 - t0)
    print(f"idle CPU, {what}: nitrokit.exe {c1 - c0:.2f} s over {t1 - t0:.1f} s = {share:.2f} % of a core "
          f"(goal <= 0.6 %){'' if share <= 0.6 else '  ** over goal **'}; "
          f"wineserver meanwhile {s1 - s0:.2f} s", flush=True)


def main():
    idle = 30.0
    if "--idle-seconds" in sys.argv:
        idle = float(sys.argv[sys.argv.index("--idle-seconds") + 1])
    latency_file = os.path.join(harness.work_dir(), "latency.txt")
    if os.path.exists(latency_file):
        os.remove(latency_file)
    with harness.Wine() as wine:
        trainer = wine.start(harness.find_exe("nitrokit.exe"))
        wine.wait_window("Nitrokit", timeout=60)
        with open(f"/proc/{trainer.pid}/cmdline", "rb") as f:
            assert b"nitrokit.exe" in f.read(), "the started process is not nitrokit.exe"

        if idle > 0:
            measure_idle(wine, trainer, idle, "no game")

        wine.start(harness.find_exe("fakegame.exe"), "--latency", wine.to_windows_path(latency_file))
        game = wine.wait_window("Fake Game", timeout=60)
        wine.focus(game)
        if idle > 0:
            measure_idle(wine, trainer, idle, "game running")

        presses = 20
        for _ in range(presses):
            wine.xdotool("keydown", "Insert")
            time.sleep(0.2)
            wine.xdotool("keyup", "Insert")
            time.sleep(0.15 + random.random() * 0.05)  # a random phase against the 50 ms poll
        time.sleep(0.3)
    left = wine.left_running()
    print(f"left running: {', '.join(left)}" if left else "everything it started has ended", flush=True)
    rows = []
    if os.path.exists(latency_file):
        with open(latency_file) as f:
            rows = [tuple(int(x) for x in line.split()) for line in f if line.strip()]
    if len(rows) < presses:
        print(f"latency: only {len(rows)} of {presses} presses reached the game's memory")
    if rows:
        from_event = [r[0] for r in rows]
        from_message = [r[1] for r in rows]
        print(f"latency key event -> memory changed, {len(rows)} presses: median {statistics.median(from_event):.0f} ms, "
              f"max {max(from_event)} ms, min {min(from_event)} ms (goal median <= 60, max <= 110)")
        print(f"latency key message handled by the game -> memory changed: median "
              f"{statistics.median(from_message):.0f} ms, max {max(from_message)} ms")
        print("all (ms):", " ".join(str(x) for x in from_event))


if __name__ == "__main__":
    main()
