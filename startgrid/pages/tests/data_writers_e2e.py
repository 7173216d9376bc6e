#!/usr/bin/env python3
"""One writer of startgrid-data at a time, with the real programs: a wizard is held at a step of its
replacement of startgrid-data while a second wizard, or the Linux startgrid-cli, answers to write the folder
too; and the Linux startgrid-cli is held while a wizard does. The one that finds the other at work says so
and changes nothing; the held one then ends whole. The programs of the Windows build run under Wine
(tests/wine/harness.py); the Linux startgrid-cli is the native build's.

    data_writers_e2e.py NATIVE_STARTGRID_CLI

A run is held by strace, attached to the process that makes the system call of that step: strace delays
the call, and the test sees the run sitting in it (/proc/PID/task/*/syscall, with the path the call is
about) before the second run starts. Killing that strace lets the run go on at once.

Under Wine the server makes the folders, makes and opens the files and renames them, and the program's own
thread writes and flushes the bytes. A held server holds every program of its prefix, so the held wizard
runs in a prefix of its own, on an X server of its own. Held at a flush, in its own thread, it leaves its
server free, and the second wizard runs in the same prefix, where the one server keeps the two apart; held
in its server, the second runs in the usual prefix. Both prefixes reach the same folder, beside the one
startgrid.exe: each Wine server takes the writers' lock as a POSIX record lock, which the other server and
the Linux startgrid-cli see.
"""
import contextlib
import os
import select
import shutil
import signal
import subprocess
import sys
import time

import harness
import wizard as wz
from build_on_profile_e2e import LINK_CLASS, controls, files_of
from harness import check

NATIVE_CLI = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""
HELD_PREFIX = "prefix-held-writer"
# Long enough never to end by itself while a test looks on: the test lets the run go.
HOLD_MICROSECONDS = 600 * 1_000_000
# How long a second run may take to give up: it waits 5 s for the lock at each of up to five places (the
# start's mending, the question's mending and look at the folder, the writing, the loading).
GIVING_UP = 60.0

# The system calls by the numbers /proc/PID/syscall shows, for a 64-bit and a 32-bit x86 process, and the
# arguments that hold their paths: (folder descriptor or None, path) pairs, or a file descriptor alone.
SYSCALLS = {
    64: {"mkdir": 83, "mkdirat": 258, "rename": 82, "renameat": 264, "renameat2": 316, "fsync": 74, "fdatasync": 75},
    32: {"mkdir": 39, "mkdirat": 296, "rename": 38, "renameat": 302, "renameat2": 353, "fsync": 118,
         "fdatasync": 148},
}
PATH_ARGUMENTS = {
    "mkdir": [(None, 0)], "mkdirat": [(0, 1)], "rename": [(None, 0), (None, 1)], "renameat": [(0, 1), (2, 3)],
    "renameat2": [(0, 1), (2, 3)], "fsync": [0], "fdatasync": [0],
}
MAKE_FOLDER = ("mkdir", "mkdirat")
RENAME = ("rename", "renameat", "renameat2")
FLUSH = ("fsync", "fdatasync")
AT_FDCWD = -100


# --- a process held in a system call --------------------------------------------------------------------
def _bits(pid):
    with open(f"/proc/{pid}/exe", "rb") as f:
        return 64 if f.read(5)[4] == 2 else 32


def _string_at(pid, address):
    with open(f"/proc/{pid}/mem", "rb") as mem:
        mem.seek(address)
        return mem.read(4096).split(b"\0", 1)[0].decode(errors="replace")


def _descriptor(value):
    value &= 0xffffffff
    return value - (1 << 32) if value & 0x80000000 else value


def _folder_of(pid, descriptor):
    if descriptor == AT_FDCWD:
        return os.readlink(f"/proc/{pid}/cwd")
    return os.readlink(f"/proc/{pid}/fd/{descriptor}")


def calls_now(pid, names):
    """[(tid, call, [paths])] of the threads of `pid` sitting in one of the system calls `names`, with the
    paths the call is about (made absolute, as the process sees them)."""
    numbers = {SYSCALLS[_bits(pid)][name]: name for name in names}
    found = []
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/syscall") as f:
                fields = f.read().split()
            if not fields or not fields[0].lstrip("-").isdigit() or int(fields[0]) not in numbers:
                continue
            name = numbers[int(fields[0])]
            args = [int(a, 16) for a in fields[1:7]]
            paths = []
            for place in PATH_ARGUMENTS[name]:
                if isinstance(place, int):
                    paths.append(_folder_of(pid, _descriptor(args[place])))
                    continue
                folder, path = place
                text = _string_at(pid, args[path])
                if not text.startswith("/"):
                    base = AT_FDCWD if folder is None else _descriptor(args[folder])
                    text = os.path.join(_folder_of(pid, base), text)
                paths.append(text)
            found.append((int(tid), name, paths))
        except (OSError, ValueError, IndexError):
            continue  # the thread ended or left the call meanwhile
    return found


class Hold:
    """The thread `pid` held by strace in the `when`-th of the system calls `names` it makes from now on: on
    entering the call, before it acts, or with `leaving`, once the call has acted. With `paths`, only the
    calls whose first path is one of them count (strace's -P looks at a rename's first path alone; each
    as the process spells it). Killing the strace lets the process go on."""

    def __init__(self, pid, names, when, leaving=False, paths=()):
        self.pid, self.names, self.leaving = pid, names, leaving
        calls = ",".join(names)
        delay = f"delay_{'exit' if leaving else 'enter'}={HOLD_MICROSECONDS}"
        self.strace = subprocess.Popen(
            ["strace", "-o", "/dev/null", "-p", str(pid), *[a for path in paths for a in ("-P", path)],
             "-e", f"trace={calls}", "-e", f"inject={calls}:{delay}:when={when}"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, preexec_fn=harness._ends_with_the_test)
        # strace says "Process N attached" once the process stops at its next system call for strace.
        said, end = "", time.monotonic() + 30
        while f"Process {pid} attached" not in said:
            left = end - time.monotonic()
            if left <= 0 or self.strace.poll() is not None:
                self.let_go()
                raise AssertionError(f"strace did not attach to {pid}: {said.strip()}")
            if select.select([self.strace.stderr], [], [], left)[0]:
                said += self.strace.stderr.readline()

    def wait_held(self, step, timeout=60.0):
        """Waits until the process sits in the call of `step` (its paths tell it); fails after `timeout` with
        what it sits in instead."""
        end = time.monotonic() + timeout
        seen = []
        while time.monotonic() < end:
            seen = calls_now(self.pid, self.names)
            if any(step.is_the_step(paths) for _, _, paths in seen):
                return
            check(self.strace.poll() is None, f"strace ended before the run was held {step.name}")
            time.sleep(0.05)
        raise AssertionError(f"the run was not held {step.name} within {timeout:.0f}s (it sits in: {seen})")

    def still_held(self, step):
        return any(step.is_the_step(paths) for _, _, paths in calls_now(self.pid, self.names))

    def let_go(self):
        if self.strace.poll() is None:
            self.strace.kill()
        self.strace.wait(timeout=30)


# --- the steps of a replacement, each a place to hold its writer at --------------------------------------
class Call:
    """Which system call holds a writer at a step: the `when`-th of `names` counted from the moment the hold
    is set, on entering it (before it acts) or `leaving` it (once it acted). A Wine program makes it in its
    own thread (`by_the_program`) or its server does; the server's are counted only when `about` the folder
    startgrid-data or the writer's temporary folder, where other calls of the server come between."""

    def __init__(self, names, when, leaving=False, by_the_program=False, about=None):
        self.names, self.when, self.leaving = names, when, leaving
        self.by_the_program, self.about = by_the_program, about


class Step:
    """A step of a replacement, the call that holds a Wine program and the Linux startgrid-cli there, and the
    test of the paths of the call that tells that a writer sits in it."""

    def __init__(self, name, is_the_step, wine, native, folder_missing=False):
        self.name, self.is_the_step, self.wine, self.native = name, is_the_step, wine, native
        self.folder_missing = folder_missing  # startgrid-data is not at its name while the writer is held


def _temporary(path):
    name = os.path.basename(path)
    return name.startswith("~startgrid-") and name.endswith(".tmp")


def _former(path):
    name = os.path.basename(path)
    return name.startswith("~startgrid-data.") and name.endswith(".former")


def _same(a, b):
    return os.path.realpath(a) == os.path.realpath(b)


def steps(folder):
    """The changing steps of a replacement of startgrid-data in `folder`, in their order. The Linux
    startgrid-cli flushes the temporary folder after each file too, so its second file's flush is its third.
    Between its two renames a writer does nothing a second run sees: it is held right after the first."""
    data = os.path.join(folder, "startgrid-data")

    def makes_the_temporary(p):
        return _temporary(p[0]) and _same(os.path.dirname(p[0]), folder)

    def flushes(name):
        return lambda p: _temporary(os.path.dirname(p[0])) and os.path.basename(p[0]) == name

    def sets_aside(p):
        return _same(p[0], data) and _former(p[1])

    def takes_the_name(p):
        return _temporary(p[0]) and _same(p[1], data)

    return [
        Step("before it makes its temporary folder", makes_the_temporary, Call(MAKE_FOLDER, 1), Call(MAKE_FOLDER, 1)),
        Step("while it writes base_profile.bin", flushes("base_profile.bin"),
             Call(FLUSH, 1, by_the_program=True), Call(FLUSH, 1)),
        Step("while it writes car_table.txt", flushes("car_table.txt"),
             Call(FLUSH, 2, by_the_program=True), Call(FLUSH, 3)),
        Step("before it sets the former folder aside", sets_aside,
             Call(RENAME, 1, about="startgrid-data"), Call(RENAME, 1)),
        Step("before its new folder takes the name", sets_aside,
             Call(RENAME, 1, leaving=True, about="startgrid-data"), Call(RENAME, 1, leaving=True),
             folder_missing=True),
        Step("before it settles the former folder", takes_the_name,
             Call(RENAME, 1, leaving=True, about="temporary"), Call(RENAME, 2, leaving=True)),
    ]


def chosen_steps(folder, *names):
    return [step for step in steps(folder) if step.name in names]


# --- the folder beside startgrid.exe --------------------------------------------------------------------
def native(*args):
    r = subprocess.run([NATIVE_CLI, *args], capture_output=True, text=True, timeout=120)
    return r.returncode, r.stdout, r.stderr


def tree(folder):
    """Every entry under `folder` with the bytes of each file: what a run that changes nothing leaves."""
    found = {}
    for top, dirs, files in os.walk(folder):
        for d in dirs:
            found[os.path.relpath(os.path.join(top, d), folder) + "/"] = None
        for f in files:
            with open(os.path.join(top, f), "rb") as opened:
                found[os.path.relpath(os.path.join(top, f), folder)] = opened.read()
    return found


class Place:
    """A folder holding startgrid.exe and startgrid-data learned from a career with car 5, with the player's
    notes.txt in it; careers with cars 12 and 7 to build on; and the files data learn makes from each."""

    def __init__(self, w):
        self.folder = os.path.join(w.prefix, "drive_c", "sgwriters")
        self.save = os.path.join(w.prefix, "drive_c", "sgcareers")
        for d in (self.folder, self.save):
            wz.remove_tree(d)
            os.makedirs(d)
        self.exe = os.path.join(self.folder, "startgrid.exe")
        shutil.copy(harness.find_exe("startgrid.exe"), self.exe)
        self.data = os.path.join(self.folder, "startgrid-data")
        self.profiles, self.learned = {}, {}
        scratch = os.path.join(self.save, "learned")
        for car in (5, 12, 7):
            name = f"car{car}"
            code, _, err = native("create", "--save-folder", self.save, "--name", name, "--car", str(car),
                                  "--money", "400")
            check(code == 0, err)
            self.profiles[car] = os.path.join(self.save, name, name)
            code, _, err = native("data", "learn", self.profiles[car], scratch)
            check(code == 0, err)
            self.learned[car] = files_of(scratch)
            wz.remove_tree(scratch)

    def fresh(self):
        """startgrid.exe beside startgrid-data learned from car 5, with notes.txt in it, and nothing else."""
        for name in os.listdir(self.folder):
            if name != "startgrid.exe":
                wz.remove_tree(os.path.join(self.folder, name))
        os.makedirs(self.data)
        for name, data in self.learned[5].items():
            with open(os.path.join(self.data, name), "wb") as f:
                f.write(data)
        with open(os.path.join(self.data, "notes.txt"), "w") as f:
            f.write("my notes\n")

    def remove(self):
        for d in (self.folder, self.save):
            wz.remove_tree(d)

    def check_replaced_whole_by(self, car, who):
        """startgrid-data holds `car`'s data whole, the former folder is kept whole beside it with the notes,
        and nothing of a writer's is left but the lock file."""
        names = sorted(os.listdir(self.folder))
        check(names == ["startgrid-data", "startgrid-data (replaced)", "startgrid.exe", "~startgrid.lock"],
              f"{who}: beside startgrid.exe: {names}")
        check(files_of(self.data) == self.learned[car], f"{who}: startgrid-data holds car {car}'s data whole")
        kept = dict(self.learned[5], **{"notes.txt": b"my notes\n"})
        check(files_of(self.data + " (replaced)") == kept, f"{who}: the former folder is kept whole with the notes")
        notes = [top for top, _, files in os.walk(self.folder) if "notes.txt" in files]
        check(len(notes) == 1, f"{who}: notes.txt is in {notes}")


# --- the wizards --------------------------------------------------------------------------------------
def _box_text(w):
    """What the message box open says, or None while none is open."""
    code, out, _ = w.run(harness.find_exe("dpiprobe.exe"), "text", "class=#32770", timeout=60)
    return " ".join(out.split("\n")) if code == 0 and out.strip() else None


def page_or_box(w, timeout=GIVING_UP):
    """('page', window) once the name page shows (600x460), or ('box', window, text) when a message box comes
    first (also titled "Startgrid")."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for wid in wz.pages(w):
            with contextlib.suppress(RuntimeError):
                if w.geometry(wid)[2:] == (600, 460):
                    time.sleep(0.3)  # let the page finish its first paint
                    return "page", wid
                text = _box_text(w)
                if text:
                    return "box", wid, text
        time.sleep(0.1)
    w.screenshot("data_writers_no_page_or_box")
    raise TimeoutError(f"neither a page nor a box within {timeout:.0f}s (visible windows: {w.visible_titles()})")


def box(w, timeout=GIVING_UP):
    """The window and text of the message box the wizard shows next, once it shows."""
    shown = page_or_box(w, timeout)
    if shown[0] != "box":
        raise AssertionError("the wizard went on to its name page instead of showing a box")
    return shown[1:]


def start(w, place, car):
    """A wizard started with the career of `car` dropped on startgrid.exe."""
    return w.start(place.exe, w.to_windows_path(place.profiles[car]))


def asks(w, proc, car):
    """The wizard `proc` once it asks whether to build on the career of `car`: the process and the box."""
    wid, text = box(w)
    check(f"Your game wrote car {car}," in text and "Build new profiles on this profile?" in text,
          f"the question: {text}")
    return proc, wid


def asks_too(w, proc, first_box, timeout=GIVING_UP):
    """The wizard `proc` once it asks too, beside the box `first_box` on the same screen: the process and its
    box (two boxes open, the probe cannot tell whose text it reads)."""
    end_at = time.monotonic() + timeout
    while time.monotonic() < end_at:
        for wid in wz.pages(w):
            with contextlib.suppress(RuntimeError):
                if wid != first_box and w.geometry(wid)[2:] != (600, 460):
                    time.sleep(0.3)
                    return proc, wid
        time.sleep(0.1)
    raise TimeoutError(f"no second box within {timeout:.0f}s (visible windows: {w.visible_titles()})")


def yes(w, wid):
    """Yes to a question box, once it is gone. It is raised and clicked first: two boxes of one prefix lie on
    each other, and Wine hands the keys to the one that came last until the other is clicked."""
    w.xdotool("windowraise", wid)
    w.click(wid, 8, 8)
    w.key(wid, "y")
    check(wz.box_gone(w, wid, timeout=GIVING_UP), f"the question box {wid} is still open after Yes")


def refuses(w, wid, answer=False):
    """The wizard answers Yes: its next box says that another startgrid is writing startgrid-data and that
    nothing was changed. The box is answered when the wizard is to go on."""
    yes(w, wid)
    wid, text = box(w)
    check("Another startgrid is writing" in text and "startgrid-data at this moment" in text and
          "Nothing was changed." in text, f"the wizard that found another at work says: {text}")
    if answer:
        wz.answer_box(w, wid)


def goes_on_with_learned_data(w):
    """After its refusal the wizard either ends with a box that says another startgrid is at work, or goes on
    with the learned data: never with the built-in stand-in data while startgrid-data is being replaced."""
    shown = page_or_box(w)
    if shown[0] == "box":
        check("Another startgrid is" in shown[2], f"the wizard that was refused says then: {shown[2]}")
        wz.answer_box(w, shown[1])
        return
    page = shown[1]
    w.type_text(page, "Next1")
    w.key(page, "Return")
    wz.wait_page(w, old=page)
    children, _ = controls(w, "Startgrid")
    check(not [c for c in children if c[0] == LINK_CLASS],
          "the wizard that was refused went on with the built-in stand-in data (its notices page offers to build "
          "on a profile) while startgrid-data was being replaced")


def ends_whole(w, place, car, who):
    """The held wizard, let go: it says that the former folder was kept with the player's files (it has
    written the folder and let the lock go then), and startgrid-data is replaced whole."""
    _, text = box(w)
    check("held files that startgrid did not write" in text and "startgrid-data (replaced)" in text,
          f"{who}: the held wizard says then: {text}")
    place.check_replaced_whole_by(car, who)


def end(proc):
    if proc.poll() is None:
        proc.kill()
    proc.wait(timeout=30)


def wine_server(w):
    servers = [pid for pid, program in harness.prefix_processes(w.prefix)
               if "wineserver" in os.path.basename(program)]
    check(len(servers) == 1, f"the Wine servers of {w.prefix}: {servers}")
    return servers[0]


def hold_the_server(w, names, when, leaving, paths):
    """A hold on the Wine server of `w`. A server whose last program ended a moment ago goes away while the
    next program starts one of its own: when the server found is gone before strace attaches, the one that
    serves now is held instead."""
    for attempt in range(3):
        server = wine_server(w)
        try:
            return Hold(server, names, when, leaving=leaving, paths=paths)
        except AssertionError:
            if attempt == 2 or os.path.exists(f"/proc/{server}"):
                raise
    raise AssertionError("unreachable")


def spellings(w, path):
    """A path of the folder beside startgrid.exe as it is, and as the Wine server of `w` spells it when it
    reaches it through a drive of the prefix."""
    windows = w.to_windows_path(path)
    return path, os.path.join(w.prefix, "dosdevices", windows[0].lower() + ":" + windows[2:].replace("\\", "/"))


class HeldWizard:
    """The wizard `proc` (in its own prefix) held at `step` of the replacement that its Yes starts: in its own
    thread, or in its prefix's server. A call about the temporary folder is told by its name, which the
    wizard draws when it writes: the wizard is held at its first flush until the server's hold is set."""

    def __init__(self, w, proc, place, step):
        self.w, self.proc, self.place, call = w, proc, place, step.wine
        self.lead = self.hold = None
        if call.by_the_program:
            self.hold = Hold(proc.pid, call.names, call.when, leaving=call.leaving)
        elif call.about == "temporary":
            self.lead = Hold(proc.pid, FLUSH, 1)
        else:
            paths = spellings(w, place.data) if call.about else ()
            self.hold = hold_the_server(w, call.names, call.when, call.leaving, paths)

    def wait_held(self, step):
        if self.lead:
            self.lead.wait_held(chosen_steps(self.place.folder, "while it writes base_profile.bin")[0])
            temporary = [n for n in os.listdir(self.place.folder) if _temporary(n)]
            check(len(temporary) == 1, f"the temporary folders: {temporary}")
            call = step.wine
            self.hold = hold_the_server(self.w, call.names, call.when, call.leaving,
                                        spellings(self.w, os.path.join(self.place.folder, temporary[0])))
            self.lead.let_go()
        self.hold.wait_held(step)

    def still_held(self, step):
        return self.hold.still_held(step)

    def let_go(self):
        for hold in (self.lead, self.hold):
            if hold:
                hold.let_go()


class NativeLearn:
    """startgrid-cli data learn PROFILE startgrid-data --replace on Linux, for the career of `car`; held at
    `step` when one is given, from its first system call on."""

    def __init__(self, place, car, step=None):
        # The shell stops itself before it becomes startgrid-cli, so that strace is there from the start.
        self.proc = subprocess.Popen(["sh", "-c", 'kill -STOP $$ && exec "$@"', "sh", NATIVE_CLI, "data", "learn",
                                      place.profiles[car], place.data, "--replace"],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                     preexec_fn=harness._ends_with_the_test)
        end_at = time.monotonic() + 30
        while _state(self.proc.pid) != "T":
            check(time.monotonic() < end_at and self.proc.poll() is None, "the shell did not stop itself")
            time.sleep(0.01)
        self.hold = None
        if step:
            self.hold = Hold(self.proc.pid, step.native.names, step.native.when, leaving=step.native.leaving)
        os.kill(self.proc.pid, signal.SIGCONT)

    def finish(self, timeout=GIVING_UP):
        """(exit status, standard output, standard error) once it has ended."""
        out, err = self.proc.communicate(timeout=timeout)
        return self.proc.returncode, out, err


def _state(pid):
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()[0]


@contextlib.contextmanager
def sessions():
    """The usual prefix, and the held wizard's own prefix, each on its own X server and with a save folder;
    the folder beside startgrid.exe lies in the usual prefix."""
    with harness.Wine() as w, harness.Wine(prefix_name=HELD_PREFIX) as held:
        wz.fresh_save_folder(w)
        wz.fresh_save_folder(held)
        place = Place(w)
        yield w, held, place
        place.remove()  # left as it is after a failure, to be looked at


def wizard_steps(folder):
    """Every step for the x86_64 programs. The i686 ones keep to a few, so that the two runs stay within the
    time of the CI: one held in the program's own thread and two in its server, the folder's absence among
    them."""
    if harness.ARCH == "x86_64":
        return steps(folder)
    return chosen_steps(folder, "while it writes car_table.txt", "before it sets the former folder aside",
                        "before its new folder takes the name")


def timed(step):
    print(f"  held {step.name}: {time.monotonic() - timed.started:.1f} s", flush=True)
    timed.started = time.monotonic()


def test_a_wizard_held_at_each_step_beside_a_second_wizard():
    """A wizard that builds on car 12 is held at each changing step of its replacement of startgrid-data in
    turn, and a second wizard, built on car 7, answers Yes beside it: the second says that another startgrid
    is writing and nothing was changed, and nothing changed; while startgrid-data is not at its name, the
    second does not go on with the built-in stand-in data. Let go, the first ends whole: startgrid-data holds
    its data, the player's notes.txt is kept once, in startgrid-data (replaced), and of the writers' names
    only the lock file is left."""
    with sessions() as (w, held, place):
        timed.started = time.monotonic()
        for step in wizard_steps(place.folder):
            place.fresh()
            # A wizard held in its own thread leaves its prefix's server free: the second wizard then runs in that
            # prefix, as a player's two wizards do. One held in its server holds its whole prefix: the second
            # runs in the usual prefix. Either way the second asks before the first answers.
            same_prefix = step.wine.by_the_program
            beside = held if same_prefix else w
            first = start(held, place, 12)
            second = None if same_prefix else asks(w, start(w, place, 7), 7)
            first, question = asks(held, first, 12)
            if same_prefix:
                second = asks_too(held, start(held, place, 7), question)
            hold = HeldWizard(held, first, place, step)
            try:
                yes(held, question)
                hold.wait_held(step)
                before = tree(place.folder)
                refuses(beside, second[1], answer=step.folder_missing)
                check(tree(place.folder) == before, f"{step.name}: the second wizard changed the folder")
                check(hold.still_held(step), f"{step.name}: the first wizard went on meanwhile")
                if step.folder_missing:
                    goes_on_with_learned_data(beside)
                end(second[0])
            finally:
                hold.let_go()
            ends_whole(held, place, 12, step.name)
            end(first)
            timed(step)


def test_a_held_data_learn_beside_a_wizard():
    """The Linux startgrid-cli's data learn --replace is held at a step while a wizard answers Yes: the wizard
    says that another startgrid is writing and changes nothing; one started while startgrid-data is not at its
    name says that another startgrid is replacing it, asks nothing and never goes on with the stand-in data.
    Let go, data learn ends whole and says where it kept the former folder."""
    with sessions() as (w, _, place):
        timed.started = time.monotonic()
        for step in chosen_steps(place.folder, "before it sets the former folder aside",
                                 "before its new folder takes the name"):
            place.fresh()
            # While the folder is away, the wizard starts then: it looks at the folder while it is away too.
            second = None if step.folder_missing else asks(w, start(w, place, 7), 7)
            learn = NativeLearn(place, 12, step)
            try:
                learn.hold.wait_held(step)
                before = tree(place.folder)
                if step.folder_missing:
                    # Started while the folder is away, it asks nothing: it says that another startgrid is replacing
                    # the folder, before any question.
                    second = (start(w, place, 7),)
                    wid, text = box(w)
                    check("Another startgrid is replacing" in text and "startgrid-data at this moment" in text and
                          "Build new profiles" not in text, f"{step.name}: the wizard started meanwhile says: {text}")
                    wz.answer_box(w, wid)
                else:
                    refuses(w, second[1])
                check(tree(place.folder) == before, f"{step.name}: the wizard changed the folder")
                check(learn.hold.still_held(step), f"{step.name}: data learn went on meanwhile")
                if step.folder_missing:
                    goes_on_with_learned_data(w)
                end(second[0])
            finally:
                learn.hold.let_go()
            code, out, err = learn.finish()
            check(code == 0 and "Written: " + os.path.join(place.data, "car_table.txt") in out and
                  place.data + " (replaced)" in out, f"{step.name}: data learn let go: {code} {out} {err}")
            place.check_replaced_whole_by(12, step.name)
            timed(step)


def test_data_learn_beside_a_held_wizard():
    """A wizard is held at a step of its replacement while the Linux startgrid-cli's data learn --replace
    starts: data learn says on standard error that another startgrid is writing the folder and nothing was
    changed, exits with 1, and nothing changed; let go, the wizard ends whole."""
    with sessions() as (_, held, place):
        timed.started = time.monotonic()
        for step in chosen_steps(place.folder, "while it writes base_profile.bin",
                                 "before its new folder takes the name"):
            place.fresh()
            first, question = asks(held, start(held, place, 12), 12)
            hold = HeldWizard(held, first, place, step)
            try:
                yes(held, question)
                hold.wait_held(step)
                before = tree(place.folder)
                code, out, err = NativeLearn(place, 7).finish()
                told = f"Another startgrid is writing {place.data} at this moment: try again when it has finished. " \
                       "Nothing was changed."
                check(code == 1 and told in err and not out, f"{step.name}: data learn: {code} {out} {err}")
                check(tree(place.folder) == before, f"{step.name}: data learn changed the folder")
                check(hold.still_held(step), f"{step.name}: the wizard went on meanwhile")
            finally:
                hold.let_go()
            ends_whole(held, place, 12, step.name)
            end(first)
            timed(step)


if __name__ == "__main__":
    if not NATIVE_CLI or not os.access(NATIVE_CLI, os.X_OK):
        harness.skip(f"give the native startgrid-cli as the first argument (got {NATIVE_CLI!r})")
    if not shutil.which("strace"):
        harness.skip("strace is not installed: no run can be held at a step")
    harness.main([test_a_wizard_held_at_each_step_beside_a_second_wizard,
                  test_a_held_data_learn_beside_a_wizard,
                  test_data_learn_beside_a_held_wizard])
