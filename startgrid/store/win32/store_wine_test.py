#!/usr/bin/env python3
"""The writer's Win32 file calls under Wine (win32_store_test.exe: real files, and failure codes Wine never
gives), and the lock shared by a startgrid under Wine and the native startgrid-cli in one save folder.

    store_wine_test.py PATH/TO/native/startgrid-cli
"""
import os
import shutil
import signal
import subprocess
import sys
import time

import harness
from harness import Wine, check

NATIVE_CLI = sys.argv[1]
BUSY = "Another run of startgrid is writing in the save folder"


def cases(wine):
    test_exe = harness.find_exe("win32_store_test.exe")
    cli_exe = harness.find_exe("startgrid-cli.exe")
    scratch = os.path.join(wine.prefix, "drive_c", "sg store test")

    def fresh(name):
        folder = os.path.join(scratch, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        return folder

    def create_args(folder, name, windows=True):
        where = wine.to_windows_path(folder) if windows else folder
        return ["create", "--save-folder", where, "--name", name, "--car", "7", "--money", "1"]

    def the_win32_calls_and_their_failures():
        code, out, err = wine.run(test_exe, wine.to_windows_path(fresh("cases")), timeout=300)
        print(out, end="")
        check(code == 0, f"exit {code}: {err}")

    def every_kind_of_entry_is_seen_as_natively():
        """The fixture of file_kinds_fixture.h, made here as its plan says, read through the Win32 calls: the
        same entries and outcomes as the native test's (links to a file or a folder, a FIFO, a read-only file)."""
        folder = fresh("fixture")
        outside = fresh("outside")
        open(os.path.join(outside, "file"), "w").write("keep")
        os.makedirs(os.path.join(outside, "folder"))
        code, plan, err = wine.run(test_exe, "--fixture-plan")
        check(code == 0 and plan, err)
        for line in plan.splitlines():
            made, path = line.split(" ", 1)
            path = os.path.join(folder, path)
            if made == "folder":
                os.makedirs(path)
            elif made in ("file", "read-only-file"):
                open(path, "w").write("profile")
                if made == "read-only-file":
                    os.chmod(path, 0o444)
            elif made == "fifo":
                os.mkfifo(path)
            else:
                os.symlink({"link-to-file": os.path.join(outside, "file"), "link-to-folder": os.path.join(outside, "folder"),
                            "link-to-device": "/dev/zero"}[made], path)
        seen_as_device = ["--link-to-device-is-a-device"] if harness.LINK_TO_DEVICE == "device" else []
        code, out, err = wine.run(test_exe, "--fixture", wine.to_windows_path(folder), *seen_as_device, timeout=60)
        check(code == 0, f"{out} {err}")
        check(open(os.path.join(outside, "file")).read() == "keep" and not os.listdir(os.path.join(outside, "folder")),
              "written through a link")

    def a_linked_lock_file_is_never_followed():
        """startgrid-cli.exe with ~startgrid.lock a link to a file, or to nowhere: refused with the message that
        says what the file is; the link's target is neither written nor made."""
        for target in ("target", "nowhere"):
            folder = fresh("linked lock " + target)
            outside = fresh("lock target")
            if target == "target":
                open(os.path.join(outside, target), "w").write("keep")
            os.symlink(os.path.join(outside, target), os.path.join(folder, "~startgrid.lock"))
            code, out, err = wine.run(cli_exe, *create_args(folder, "ln"))
            check(code == 1 and "~startgrid.lock is a link, not the file startgrid makes there" in err and
                  "removing it is safe while no startgrid runs" in err, f"{target}: {code} {err}")
            check(os.listdir(outside) == ([target] if target == "target" else []), f"{target}: {os.listdir(outside)}")
            check(not os.path.exists(os.path.join(folder, "ln")), f"{target}: written")

    def a_native_run_keeps_a_wine_run_out():
        folder = fresh("native holds")
        held = subprocess.Popen(["strace", "-f", "-o", "/dev/null", "-e", "inject=fsync:delay_enter=60000000:when=1",
                                 NATIVE_CLI, *create_args(folder, "lx", windows=False)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 20
            while not any(e.startswith("~startgrid-") and os.path.isdir(os.path.join(folder, e))
                          for e in os.listdir(folder)):
                check(time.monotonic() < deadline, "the native run did not start writing")
                time.sleep(0.05)
            code, out, err = wine.run(cli_exe, *create_args(folder, "wn"))
            check(code == 1 and BUSY in err, f"{code} {out} {err}")
        finally:
            with open(f"/proc/{held.pid}/task/{held.pid}/children") as f:
                for pid in f.read().split():
                    os.kill(int(pid), signal.SIGKILL)
            time.sleep(0.2)
            held.kill()
            held.wait()
        code, _, err = wine.run(cli_exe, *create_args(folder, "wn"))
        check(code == 0 and os.path.isfile(os.path.join(folder, "wn", "wn")), f"after the native run: {err}")

    def a_wine_run_keeps_a_native_run_out():
        folder = fresh("wine holds")
        holder = subprocess.Popen(harness.wine_command(test_exe, "--hold", wine.to_windows_path(folder), "8000"),
                                  env=wine.env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            check(holder.stdout.readline().strip() == "held", "the Wine run did not take the lock")
            r = subprocess.run([NATIVE_CLI, *create_args(folder, "lx", windows=False)], capture_output=True, text=True,
                               timeout=60)
            check(r.returncode == 1 and BUSY in r.stderr, f"{r.returncode} {r.stderr}")
        finally:
            holder.wait(timeout=60)
        r = subprocess.run([NATIVE_CLI, *create_args(folder, "lx", windows=False)], capture_output=True, text=True,
                           timeout=60)
        check(r.returncode == 0, r.stderr)

    def many_runs_at_once():
        """Rounds of five startgrid-cli.exe runs started together, with packs: names that differ only in
        letter case give one profile, different names five, each whole with its own packs."""
        same = ["abc", "ABC", "Abc", "aBc", "abC"]
        for round_number in range(4):
            folder = fresh(f"round {round_number}")
            runs = [subprocess.Popen(harness.wine_command(cli_exe, *create_args(folder, name), "--pack", str(i % 4 + 1)),
                                     env=wine.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                    for i, name in enumerate(same)]
            results = [(r.wait(timeout=120), r.stderr.read()) for r in runs]
            winners = [i for i, (code, _) in enumerate(results) if code == 0]
            check(len(winners) == 1, f"round {round_number}: {len(winners)} runs wrote: {results}")
            check(all(i in winners or "a profile of that name exists already" in err for i, (_, err) in enumerate(results)),
                  str(results))
            names = [f"n{k}" for k in range(5)]
            runs = [subprocess.Popen(harness.wine_command(cli_exe, *create_args(folder, name), "--pack", "2", "--pack", "4"),
                                     env=wine.env(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
                    for name in names]
            for name, r in zip(names, runs):
                check(r.wait(timeout=120) == 0, f"round {round_number}, {name}: {r.stderr.read()}")
            entries = sorted(set(os.listdir(folder)) - {"~startgrid.lock"})
            check(entries == sorted([same[winners[0]], *names]), f"round {round_number}: {entries}")
            for name in [same[winners[0]], *names]:
                data = open(os.path.join(folder, name, name), "rb").read()
                check(len(data) == 54966 and data[53797:53797 + len(name)] == name.encode(), f"{name} is not its own")
                check(os.listdir(os.path.join(folder, name)) == [name], f"{name} holds more")

    return [the_win32_calls_and_their_failures, every_kind_of_entry_is_seen_as_natively,
            a_linked_lock_file_is_never_followed, a_native_run_keeps_a_wine_run_out, a_wine_run_keeps_a_native_run_out,
            many_runs_at_once]


if __name__ == "__main__":
    with Wine() as w:
        harness.main(cases(w))
