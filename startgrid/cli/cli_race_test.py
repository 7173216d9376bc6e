#!/usr/bin/env python3
"""Runs of the native startgrid-cli at the same time in one save folder. strace holds one run between two
of its steps (a delay injected into a system call) while another runs, so every case is the same each
time; a stress round then starts many runs at once.

    cli_race_test.py PATH/TO/startgrid-cli
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

from folder_cases import run_cases
from expected_profile import PROFILE_SIZE, read

CLI = sys.argv[1]
STRACE = shutil.which("strace")
CC = shutil.which("cc")  # its preprocessor names the system calls' numbers
LEFTOVER = re.compile(r"^~startgrid-[0-9a-f]{16}\.tmp$")
LOCK = "~startgrid.lock"
BUSY = "Another run of startgrid is writing in the save folder"


def check(cond, message):
    if not cond:
        raise AssertionError(message)


def args_for(save, name, *extra, car="7", money="100"):
    return ["create", "--save-folder", save, "--name", name, "--car", car, "--money", money, *extra]


def start(*args, hold=None):
    """Starts the program; `hold` is strace's injection (SYSCALL:delay_enter=MICROSECONDS:when=N, or an
    error), which keeps the run at that step."""
    command = [CLI, *args]
    if hold:
        command = [STRACE, "-f", "-o", "/dev/null", *[a for h in hold for a in ("-e", f"inject={h}")], *command]
    return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def opening_of(args, path):
    """Which of the program's openat calls opens `path` (1 for the first): a run of it traced tells."""
    r = subprocess.run([STRACE, "-f", "-e", "trace=openat", "-o", "/dev/stdout", "-qq", CLI, *args], capture_output=True,
                       text=True, timeout=60)
    calls = [line for line in r.stdout.splitlines() if "openat(" in line]
    name = '"' + os.path.basename(path) + '"'
    return next(i + 1 for i, line in enumerate(calls) if name in line or f'"{path}"' in line)


def traced(process):
    """The pids of the program that strace (`process`) runs: strace's children."""
    try:
        with open(f"/proc/{process.pid}/task/{process.pid}/children") as f:
            return [int(pid) for pid in f.read().split()]
    except OSError:
        return []


def dead(pid):
    """Whether the process is gone, or dead and waiting to be reaped."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except OSError:
        return True


def dying(pid):
    """Whether the process is dead, is ending, or has a SIGKILL waiting for it: held by strace it cannot end before
    strace lets it go, and then it ends instead of going on."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        with open(f"/proc/{pid}/status") as f:
            pending = [int(line.split()[1], 16) for line in f if line.startswith(("SigPnd:", "ShdPnd:"))]
    except OSError:
        return True
    exiting = int(fields[6]) & 0x4  # PF_EXITING among the flags
    return fields[0] in ("Z", "X") or bool(exiting) or any(mask & (1 << (signal.SIGKILL - 1)) for mask in pending)


def kill(process):
    """Kills the program itself first (strace's end alone would let it go on), then strace once the kill has reached
    the program; returns once the program is dead."""
    program = traced(process)
    for pid in program:
        os.kill(pid, signal.SIGKILL)
    wait_until(lambda: all(dying(pid) for pid in program), "the kill reached the program")
    process.kill()
    process.communicate(timeout=30)
    wait_until(lambda: all(dead(pid) for pid in program), "the killed program is dead")


_numbers = {}


def syscall_number(name):
    """The number of the system call `name` on this machine, as its C library's headers give it."""
    if name not in _numbers:
        r = subprocess.run([CC, "-E", "-P", "-"], input=f"#include <sys/syscall.h>\nSYS_{name}\n", capture_output=True,
                           text=True, timeout=60)
        check(r.returncode == 0 and r.stdout.split() and r.stdout.split()[-1].isdigit(),
              f"no number for the system call {name}: {r.stdout} {r.stderr}")
        _numbers[name] = int(r.stdout.split()[-1])
    return _numbers[name]


def string_at(pid, address):
    """The C string at `address` in the memory of the process `pid`; None when it cannot be read."""
    text = b""
    try:
        with open(f"/proc/{pid}/mem", "rb") as mem:
            while len(text) < 4096:
                mem.seek(address + len(text))
                chunk = mem.read(4096 - (address + len(text)) % 4096)  # never past the page's end
                if b"\0" in chunk:
                    return (text + chunk.split(b"\0", 1)[0]).decode(errors="replace")
                text += chunk
    except OSError:
        return None
    return None


def names(index, path):
    """Whether the call's argument `index`, a path, is `path` or its last part (relative to an open folder)."""
    return lambda pid, args: string_at(pid, args[index]) in (path, os.path.basename(path))


def on(index, path):
    """Whether the call's argument `index`, a descriptor, is open on `path`."""
    def takes(pid, args):
        try:
            return os.readlink(f"/proc/{pid}/fd/{args[index]}") == os.path.realpath(path)
        except OSError:
            return False
    return takes


def in_call(pids, calls, takes=lambda pid, args: True):
    """Whether a thread of one of the processes `pids` is in one of the system calls `calls` (waiting in it, or
    held there by strace) and `takes(pid, arguments)` says it is the call meant."""
    numbers = {str(syscall_number(call)) for call in calls}
    for pid in pids:
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for task in tasks:
            try:
                with open(f"/proc/{pid}/task/{task}/syscall") as f:
                    fields = f.read().split()
            except OSError:
                continue
            if fields and fields[0] in numbers and takes(pid, [int(a, 16) for a in fields[1:7]]):
                return True
    return False


def wait_held(process, call, takes, what, timeout=20.0):
    """Waits until the program strace runs (`process`) is held in the system call `call` that `takes` picks out;
    the test fails when the program ends first or is not held there by the deadline."""
    def held():
        check(process.poll() is None, f"the program ended before it was held: {what}")
        return in_call(traced(process), [call], takes)
    wait_until(held, f"the program is held: {what}", timeout)


def finish(process, timeout=60):
    out, err = process.communicate(timeout=timeout)
    return process.returncode, out, err


def run(*args):
    return finish(start(*args))


def wait_until(condition, what, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.02)
    raise AssertionError(f"timed out waiting until {what}")


def listing(folder):
    return sorted(e for e in os.listdir(folder) if e != LOCK)


def temporary_folder_holding(save, name):
    """True once a run's temporary folder holds its whole new profile file `name`."""
    for entry in os.listdir(save):
        path = os.path.join(save, entry, name)
        if LEFTOVER.match(entry) and os.path.isfile(path) and os.path.getsize(path) == PROFILE_SIZE:
            return True
    return False


def shown(save, name):
    """(name, money, car line, pack lines) of a written profile, read back by the program itself."""
    code, out, err = run("show", os.path.join(save, name, name))
    check(code == 0, f"show {name}: {err}")
    return out


def check_profile(save, name, money, packs_applied=()):
    got = shown(save, name)
    check(f"Name:   {name}\n" in got and f"Money:  {money}\n" in got, f"{name} holds another profile:\n{got}")
    for k in range(1, 5):
        state = "applied" if k in packs_applied else "not applied"
        line = next(line for line in got.splitlines() if line.startswith(f"Pack {k} "))
        check(line.endswith(f"): {state}"), f"{name}: pack {k} is not {state}:\n{got}")
    check(os.listdir(os.path.join(save, name)) == [name], f"{name} holds {os.listdir(os.path.join(save, name))}")


def test_a_second_run_waits_for_the_first(save):
    # The first run is held after writing its profile in its temporary folder, holding the lock.
    first = start(*args_for(save, "a1", "--pack", "1", money="111"), hold=["fsync:delay_enter=2000000:when=1"])
    wait_until(lambda: temporary_folder_holding(save, "a1"), "the first run has written its file")
    second = start(*args_for(save, "b2", "--pack", "2", money="222"))
    # The second run found the lock taken and waits between two tries of it while the first is still held.
    wait_until(lambda: in_call([second.pid], ["nanosleep", "clock_nanosleep"]) or second.poll() is not None,
               "the second run waits for the lock")
    check(second.poll() is None, "the second run did not wait for the first")
    check(first.poll() is None, "the first run ended before the second was seen waiting")
    code, out, err = finish(first)
    check(code == 0 and "Unlock pack 1 (BODY PARTS) applied" in out, f"first: {code} {err}")
    code, out, err = finish(second)
    check(code == 0 and "Unlock pack 2 (PERFORMANCE) applied" in out, f"second: {code} {err}")
    check(listing(save) == ["a1", "b2"], listing(save))
    check_profile(save, "a1", 111, {1})
    check_profile(save, "b2", 222, {2})


def test_a_run_that_keeps_the_folder_too_long_is_reported_and_its_end_frees_it(save):
    first = start(*args_for(save, "a1"), hold=["fsync:delay_enter=60000000:when=1"])
    try:
        wait_until(lambda: temporary_folder_holding(save, "a1"), "the first run has written its file")
        started = time.monotonic()
        code, out, err = run(*args_for(save, "b2"))
        waited = time.monotonic() - started
        check(code == 1 and out == "" and BUSY in err and "Nothing was written." in err, f"{code} {out} {err}")
        check(waited >= 4.5, f"gave up after {waited:.1f} s")
        check("b2" not in listing(save), "the second run wrote")
    finally:
        kill(first)  # however a run ends, the system lets go of its lock
    code, _, err = run(*args_for(save, "c3"))
    check(code == 0, f"after the kill: {err}")
    check(listing(save) == ["c3"], f"the killed run's leftovers were not cleared: {listing(save)}")
    print(f"     (the second run waited {waited:.1f} s)")


def test_names_differing_in_letter_case_at_once_give_one_profile(save):
    first = start(*args_for(save, "abc", money="1"), hold=["fsync:delay_enter=1500000:when=1"])
    wait_until(lambda: temporary_folder_holding(save, "abc"), "the first run has written its file")
    second = start(*args_for(save, "ABC", money="2"))
    check(finish(first)[0] == 0, "first")
    code, _, err = finish(second)
    check(code == 1 and "--name ABC: a profile of that name exists already (abc)." in err, f"{code} {err}")
    check(listing(save) == ["abc"], listing(save))
    check_profile(save, "abc", 1)


def test_a_pack_lands_in_its_own_profile(save):
    # The first run is held with its profile, packs and all, written in its temporary folder, right before the
    # folder takes the profile's name.
    first = start(*args_for(save, "a1", "--pack", "1", "--pack", "3", money="111"),
                  hold=["renameat2:delay_enter=1500000:when=1"])
    wait_until(lambda: temporary_folder_holding(save, "a1"), "the first run has written its profile")
    second = start(*args_for(save, "b2", money="222"))
    code, out, err = finish(first)
    check(code == 0 and "Unlock pack 3 (GRAPHICS) applied" in out, f"first: {code} {err}")
    check(finish(second)[0] == 0, "second")
    check_profile(save, "a1", 111, {1, 3})
    check_profile(save, "b2", 222)
    check(listing(save) == ["a1", "b2"], listing(save))


def test_a_writer_at_work_keeps_its_entries_when_the_lock_file_is_taken_away(save):
    """The lock file is removed while a run holds it, so that a second run gets a lock of its own at once: the
    second run's clean-up leaves alone what the first still writes (its temporary folder with the new profile,
    held as the file and then as the folder is flushed), and both runs end whole."""
    for step, written in (("fsync:delay_enter=3000000:when=1", lambda: temporary_folder_holding(save, "a1")),
                          ("fsync:delay_enter=3000000:when=2", lambda: temporary_folder_holding(save, "a1"))):
        first = start(*args_for(save, "a1", "--pack", "1", money="111"), hold=[step])
        wait_until(written, "the first run is held")
        os.remove(os.path.join(save, LOCK))
        code, _, err = run(*args_for(save, "b2", money="222"))
        check(code == 0, f"{step}: the second run: {err}")
        check(first.poll() is None, f"{step}: the first run was not held meanwhile")
        code, out, err = finish(first)
        check(code == 0 and "Unlock pack 1 (BODY PARTS) applied" in out, f"{step}: the first run: {code} {err}")
        check(listing(save) == ["a1", "b2"], f"{step}: {listing(save)}")
        check_profile(save, "a1", 111, {1})
        check_profile(save, "b2", 222)
        for name in ("a1", "b2"):
            shutil.rmtree(os.path.join(save, name))


def test_nothing_lands_in_a_profile_put_in_place_of_its_own(save):
    """The run is held right after its profile has its name (at the save folder's flush); meanwhile its profile is
    removed and another one takes the place. Its pack went into its own profile before that had its name: the
    run writes nothing more, and the other profile stays as it was."""
    other = os.path.join(save, "other")
    os.makedirs(other)
    check(run(*args_for(other, "a1", money="222"))[0] == 0, "the other profile")
    held = start(*args_for(save, "a1", "--pack", "1", money="111"), hold=["fsync:delay_enter=2000000:when=3"])
    wait_until(lambda: os.path.isfile(os.path.join(save, "a1", "a1")), "the run published its profile")
    shutil.rmtree(os.path.join(save, "a1"))
    os.rename(os.path.join(other, "a1"), os.path.join(save, "a1"))
    code, out, err = finish(held)
    check(code == 0 and "Unlock pack 1 (BODY PARTS) applied" in out, f"{code} {out} {err}")
    check_profile(save, "a1", 222)
    check(listing(save) == ["a1", "other"], listing(save))


def test_a_fifo_put_in_place_of_a_file_being_opened_holds_no_reader(save):
    """A FIFO swapped in for the file right before the reader opens it (the open held by strace): the reader
    neither waits for a writer nor reads it, and says what is there."""
    data = os.path.join(save, "data")
    check(run("data", "export", data)[0] == 0, "export")
    check(run(*args_for(save, "p1"))[0] == 0, "a profile")
    profile = os.path.join(save, "p1", "p1")
    # A profile is told to a player by its name first, its path on a line of its own; a data folder's file by
    # its path.
    base = os.path.join(data, "base_profile.bin")
    table = os.path.join(data, "car_table.txt")
    for what, args, swapped, told in (
            ("show", ["show", profile], profile,
             ["p1 is a FIFO, not a file: use the profile your game wrote; ", f"\n{profile}\n"]),
            ("data check", ["data", "check", data], table, [f"{table} is a FIFO, not a file."]),
            ("create --data", [*args_for(save, "p2"), "--data", data], base, [f"{base} is a FIFO, not a file."])):
        kept = read(swapped)
        reader = start(*args, hold=[f"openat:delay_enter=1500000:when={opening_of(args, swapped)}"])
        wait_held(reader, "openat", names(1, swapped), f"{what}: at the open of {swapped}")
        os.remove(swapped)
        os.mkfifo(swapped)
        try:
            code, out, err = finish(reader, timeout=20)
        except subprocess.TimeoutExpired:
            kill(reader)
            raise AssertionError(f"{what}: the reader waits on the FIFO")
        finally:
            os.remove(swapped)
            with open(swapped, "wb") as f:
                f.write(kept)
        check(code == 1 and all(words in err for words in told) and out == "", f"{what}: {code} {out} {err}")
    shutil.rmtree(os.path.join(save, "p2"))  # the traced run wrote it; the held one wrote nothing
    check(listing(save) == ["data", "p1"], listing(save))


def test_without_a_rename_that_never_replaces_a_killed_run_blocks_no_name(save):
    # The file system refuses RENAME_NOREPLACE (EINVAL, as NFS does); the run is killed right before it
    # publishes. Nothing named a1 is left, and the next run takes the name.
    held = start(*args_for(save, "a1"), hold=["renameat2:error=EINVAL", "renameat:delay_enter=30000000:when=1"])
    try:
        wait_until(lambda: temporary_folder_holding(save, "a1"), "the run has written its file")
        wait_held(held, "renameat", names(3, "a1"), "at the rename that publishes a1")
    finally:
        kill(held)
    check("a1" not in listing(save), f"a name is blocked: {listing(save)}")
    code, _, err = finish(start(*args_for(save, "a1"), hold=["renameat2:error=EINVAL"]))
    check(code == 0, f"through the plain rename: {err}")
    check(listing(save) == ["a1"], listing(save))
    check_profile(save, "a1", 100)


def test_a_profile_the_game_writes_while_it_is_learned_from_is_refused(save):
    """The game may be writing the profile while `data learn` reads it: held right at its first read, the
    file grows (or is cut) meanwhile, and the read, bounded, refuses it for its length."""
    check(run(*args_for(save, "game", car="12"))[0] == 0, "the career's profile")
    profile = os.path.join(save, "game", "game")
    original = read(profile)
    for change, told in ((lambda f: f.write(b"more of the game's save"),
                          "\nIt is 54989 bytes long; a profile has 54966 bytes.\n"),
                         (lambda f: f.truncate(1000), "\nIt is 1000 bytes long; a profile has 54966 bytes.\n")):
        with open(profile, "wb") as f:
            f.write(original)
        learned = os.path.join(save, "learned")
        learning = start("data", "learn", profile, learned, hold=["read:delay_enter=1500000:when=1"])
        wait_held(learning, "read", on(0, profile), f"at the first read of {profile}")
        with open(profile, "r+b") as f:
            f.seek(0, os.SEEK_END)
            change(f)
        code, out, err = finish(learning)
        check(code == 1 and told in err and "Nothing was written." in err, f"{code} {out} {err}")
        check(not os.path.exists(learned), "nothing was written")


def test_one_writer_of_data_at_a_time(save):
    """Writers of a folder of data take turns: a second replacement waits for a first held at a step of its own and
    then replaces the folder in turn; one held for longer than a writer waits is told, and the second changes
    nothing; once the first is killed there, the next run that uses the folder puts the former one back and says
    so. The player's note is kept once, never under a name of startgrid's."""
    for name, car in (("game", "12"), ("other", "7")):
        check(run(*args_for(save, name, car=car))[0] == 0, f"the career {name}")
    game, other = (os.path.join(save, n, n) for n in ("game", "other"))
    beside = os.path.join(save, "beside")
    os.makedirs(beside)
    data = os.path.join(beside, "startgrid-data")
    check(run("data", "learn", game, data)[0] == 0, "the first learn")
    with open(os.path.join(data, "notes.txt"), "w") as f:
        f.write("mine")

    def car_in(folder):
        code, out, err = run("data", "check", folder)
        check(code == 0, f"{folder} is not whole: {err}")
        return int(re.search(r"holds car (\d+)", out).group(1))

    # Held a moment right before it sets the folder there aside: the second waits, then replaces in its turn.
    first = start("data", "learn", other, data, "--replace", hold=["renameat2:delay_enter=2000000:when=1"])
    wait_held(first, "renameat2", names(1, data), "the first replacement sets the folder aside")
    second = start("data", "learn", game, data, "--replace")
    wait_until(lambda: in_call([second.pid], ["nanosleep", "clock_nanosleep"]) or second.poll() is not None,
               "the second replacement waits for the lock")
    check(second.poll() is None and first.poll() is None, "the second did not wait while the first was held")
    code, out, err = finish(first)
    check(code == 0 and "kept as it was, under the name:" in out, f"first: {code} {out} {err}")
    code, out, err = finish(second)
    check(code == 0, f"second: {code} {err}")
    check(car_in(data) == 12, "the second replacement's data")
    check(listing(beside) == ["startgrid-data", "startgrid-data (replaced)"], listing(beside))
    check(os.listdir(os.path.join(beside, "startgrid-data (replaced)")).count("notes.txt") == 1, "the note")

    # Held for longer than a writer waits, right before its new folder takes the name: told, nothing changed.
    before = {e: sorted(os.listdir(os.path.join(beside, e))) for e in listing(beside)}
    first = start("data", "learn", other, data, "--replace", hold=["renameat2:delay_enter=60000000:when=2"])
    try:
        wait_held(first, "renameat2", names(3, data), "the first replacement gives its folder the name")
        started = time.monotonic()
        code, out, err = run("data", "learn", game, data, "--replace")
        waited = time.monotonic() - started
        check(code == 1 and out == "" and f"Another startgrid is writing {data} at this moment: try again when it "
              "has finished. Nothing was changed.\n" in err, f"{code} {out} {err}")
        check(waited >= 4.5, f"gave up after {waited:.1f} s")
    finally:
        kill(first)
    code, out, err = run("data", "check", data)
    check(code == 0 and f"A replacement of {data} was interrupted before the new folder took its place: the folder "
          "was put back as it was." in err, f"{code} {out} {err}")
    check({e: sorted(os.listdir(os.path.join(beside, e))) for e in listing(beside)} == before, listing(beside))
    check(car_in(data) == 12, "the former data put back")


def test_many_runs_at_once(save):
    """Rounds of five runs started together: five names that differ only in letter case give exactly one
    profile; five different names give five; each profile whole, with its own packs, and nothing left over."""
    for round_number in range(10):
        folder = os.path.join(save, f"r{round_number}")
        os.makedirs(folder)
        same = ["abc", "ABC", "Abc", "aBc", "abC"]
        runs = [start(*args_for(folder, n, "--pack", str(i % 4 + 1), money=str(i))) for i, n in enumerate(same)]
        results = [finish(r) for r in runs]
        winners = [i for i, (code, _, _) in enumerate(results) if code == 0]
        check(len(winners) == 1, f"round {round_number}: {len(winners)} runs wrote: {[r[2] for r in results]}")
        for i, (code, _, err) in enumerate(results):
            check(i in winners or "a profile of that name exists already" in err, f"round {round_number}, {same[i]}: {err}")
        winner = winners[0]
        check(listing(folder) == [same[winner]], listing(folder))
        check_profile(folder, same[winner], winner, {winner % 4 + 1})

        names = [f"n{k}" for k in range(5)]
        runs = [start(*args_for(folder, n, "--pack", "2", "--pack", "4", money=str(k))) for k, n in enumerate(names)]
        for k, r in enumerate(runs):
            code, _, err = finish(r)
            check(code == 0, f"round {round_number}, {names[k]}: {err}")
            check_profile(folder, names[k], k, {2, 4})
        check(listing(folder) == sorted([same[winner], *names]), listing(folder))


def main():
    if not STRACE or not CC:
        print(f"FAIL {'strace' if not STRACE else 'a C compiler (cc)'} is missing: the setup installs it "
              "(scripts/setup-deps.sh)")
        sys.exit(1)
    run_cases(globals(), "sg_race_")


if __name__ == "__main__":
    main()
