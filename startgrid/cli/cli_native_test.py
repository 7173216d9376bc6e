#!/usr/bin/env python3
"""Runs the native startgrid-cli on real folders and checks the profile bytes, and what a failed or
interrupted create leaves behind.

    cli_native_test.py [EMULATOR] PATH/TO/startgrid-cli
"""
import contextlib
import hashlib
import json
import os
import re
import resource
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile

from folder_cases import run_cases, skip
from private_mounts import keep_mounts_private
from expected_profile import DATA, PROFILE_SIZE, car3_money5000_pack2, differing_positions, read

CLI = sys.argv[1:]  # the program, after the emulator that runs it when it is built for another machine
STRACE = shutil.which("strace")
VERSION_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "VERSION")
LEFTOVER = re.compile(r"^~startgrid-([0-9a-f]{16}|\d{1,3})\.tmp$")
LOCK = "~startgrid.lock"  # the writers' lock file: made once in a save folder, empty, and kept


def listing(folder):
    """The folder's entries, but for the writers' lock file."""
    return sorted(e for e in os.listdir(folder) if e != LOCK)


def run(*args, limit_file_size=None, stdout=subprocess.PIPE, env=None, cwd=None, program=None):
    def limit():
        if limit_file_size is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit_file_size, resource.RLIM_INFINITY))
    command = [*CLI[:-1], program] if program else CLI
    r = subprocess.run([*command, *args], stdout=stdout, stderr=subprocess.PIPE, text=True, timeout=60,
                       preexec_fn=limit, env=None if env is None else {**os.environ, **env}, cwd=cwd)
    return r.returncode, r.stdout or "", r.stderr


def create(save, name, *extra, car="1", money="5", **kwargs):
    return run("create", "--save-folder", save, "--name", name, "--car", car, "--money", money, *extra, **kwargs)


def check(cond, message):
    if not cond:
        raise AssertionError(message)


def pack_positions(pack):
    data = read(os.path.join(DATA, f"pack{pack}.bin"))
    count = struct.unpack_from("<i", data, 0)[0]
    return [struct.unpack_from("<i", data, 4 + 5 * i)[0] for i in range(count)]


def test_car3_money5000_abc_pack2_is_byte_exact(save):
    code, out, err = create(save, "abc", "--pack", "2", car="3", money="5000")
    check(code == 0, f"exit {code}: {err}")
    check(err == "startgrid-cli: The new profile is made from built-in stand-in data and may not load in the game: "
          "see \"Profiles for your game\" in README.txt.\n", f"the built-in data is named on standard error: {err!r}")
    file = os.path.join(save, "abc", "abc")
    check(f"Profile written: {file}\n" in out, f"the path is printed as the system spells it: {out}")
    got = read(file)
    check(len(got) == PROFILE_SIZE, f"length {len(got)}")
    diffs = differing_positions(got, car3_money5000_pack2("abc"))
    check(not diffs, f"{len(diffs)} bytes differ, first at {diffs[:5]}")
    check(listing(save) == ["abc"] and os.listdir(os.path.join(save, "abc")) == ["abc"],
          "a temporary entry was left behind")
    check(os.path.getsize(os.path.join(save, LOCK)) == 0, "the lock file holds something")
    # Where both streams meet (a terminal, 2>&1), what standard error says stands before "Profile written".
    r = subprocess.run([*CLI, "create", "--save-folder", save, "--name", "both", "--car", "1", "--money", "5"],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
    lines = r.stdout.splitlines()
    check(r.returncode == 0 and lines[0].startswith("startgrid-cli: The new profile is made from") and
          lines[1].startswith("Profile written: "), f"{r.returncode} {lines}")


def test_all_packs_change_2100_bytes(save):
    check(create(save, "plain", car="12", money="400")[0] == 0, "plain")
    code, _, err = create(save, "full", *[a for k in "4213" for a in ("--pack", k)], car="12", money="400")
    check(code == 0, err)
    plain, full = read(os.path.join(save, "plain", "plain")), read(os.path.join(save, "full", "full"))
    changed = [i for i in range(PROFILE_SIZE) if plain[i] != full[i] and i not in range(53797, 53804)]
    check(len(changed) == 2100 and all(full[i] == 255 for i in changed), f"{len(changed)} bytes changed")


def test_taken_names_in_any_letter_case_and_things_in_the_way_are_kept(save):
    for name in ("Anna", "\u00c4bc", "\u0160\u00c5"):  # Anna, Äbc, ŠÅ
        os.makedirs(os.path.join(save, name))
    for typed, stored in (("ANNA", "Anna"), ("\u00e4BC", "\u00c4bc"), ("\u0161\u00e5", "\u0160\u00c5")):
        code, _, err = create(save, typed)
        check(code == 1 and f"--name {typed}: a profile of that name exists already ({stored})." in err,
              f"{typed}: {code} {err}")
    # A FILE, or a link to a folder that is not there, where the profile folder would go is not a
    # listed profile; it is reported and kept, and nothing is written through the link.
    with open(os.path.join(save, "bob"), "wb") as f:
        f.write(b"mine")
    outside = tempfile.mkdtemp(prefix="sg_outside_")
    try:
        os.symlink(os.path.join(outside, "new"), os.path.join(save, "lnk"))
        for name in ("bob", "lnk"):
            code, _, err = create(save, name)
            check(code == 1 and f"--name {name}: there is a file or folder already at {os.path.join(save, name)}; "
                  "it was left as it is. Choose another name." in err, f"{name}: {err}")
        check(read(os.path.join(save, "bob")) == b"mine", "file changed")
        check(os.listdir(outside) == [], "written through the link")
    finally:
        shutil.rmtree(outside)
    check(sorted(listing(save)) == sorted(["Anna", "\u00c4bc", "\u0160\u00c5", "bob", "lnk"]), listing(save))


def test_refusals_write_nothing(save):
    before = sorted(listing(save))
    zeros = "0" * 310
    cases = [(["--name", "x", "--money", money], ": give an amount from 0 to 1000000 in digits")
             for money in ("-1", "1" + zeros + "e-1", "1,000", "abc", "12abc")]
    cases += [(["--name", "a:b"], "--name \"a:b\": a profile name may not hold"),
              (["--name", ""], "--name \"\": a profile needs a name of 1 to 7 letters.")]
    cases += [(["--name", device], "reserves the name")
              for device in ("con", "COM\u00b9", "lpt\u00b3", "COM0", "LPT0", "CONIN$", "conout$", "Nul .txt")]
    for args, text in cases:
        code, out, err = run("create", "--save-folder", save, "--car", "1", "--money", "1", *args)
        check(code == 1 and text in err, f"{args}: {code} {err}")
    check(sorted(listing(save)) == before, "something was written")
    code, _, err = create(save, "tiny", money="0." + "0" * 400 + "1")
    check(code == 0 and read(os.path.join(save, "tiny", "tiny"))[41322:41326] == bytes(4), f"a tiny amount is 0: {err}")
    code, _, err = create(os.path.join(save, "missing"), "x")
    check(code == 1 and f"--save-folder \"{save}/missing\": there is no such folder." in err, err)


def test_the_save_folder_is_taken_literally(save):
    literal = os.path.join(save, "x\\y")
    os.makedirs(literal)
    code, out, err = create(literal + "/", "abc")
    check(code == 0, err)
    check(f"Profile written: {literal}/abc/abc\n" in out, out)
    check(os.path.isfile(os.path.join(literal, "abc", "abc")), "not in the folder named x\\y")
    check(not os.path.exists(os.path.join(save, "x")), "a backslash was taken for a separator")
    code, out, _ = run("profiles", "--save-folder", literal)
    check(code == 0 and out == "abc\n", out)


def test_failures_are_reported_and_leave_nothing(save):
    if os.geteuid() != 0:
        os.chmod(save, 0o500)
        try:
            code, _, err = create(save, "ro")
            check(code == 1 and "Permission denied" in err, err)
        finally:
            os.chmod(save, 0o700)
    # A file-size limit: reported like any other write failure, twice alike; nothing stays.
    for _ in range(2):
        code, out, err = create(save, "abc", limit_file_size=20 * 1024)
        check(code == 1 and "The profile could not be written" in err and "File too large" in err, f"{code} {err}")
        check(listing(save) == [], f"left behind: {listing(save)}")
    code, _, err = create(save, "abc", "--pack", "1", limit_file_size=PROFILE_SIZE + 100)
    check(code == 0, err)  # the profile itself fits; the pack is refused whole
    code, _, err = create(save, "abd", "--pack", "1", limit_file_size=PROFILE_SIZE - 1)
    check(code == 1 and "File too large" in err, err)
    check(sorted(listing(save)) == ["abc"], f"left behind: {listing(save)}")


def test_a_lock_file_of_another_user_is_named(save):
    """A run with more rights (sudo) left the lock file: a later run says what the file is and that removing it is
    safe while no startgrid runs, and writes nothing."""
    if os.geteuid() != 0:
        skip("not root: no lock file of another user can be made here")
    with reachable_by_nobody(save) as place:
        save, program = place
        os.chmod(save, 0o777)
        check(create(save, "root")[0] == 0, "the run with more rights")
        os.chmod(os.path.join(save, LOCK), 0o644)
        r = subprocess.run([*program, "create", "--save-folder", save, "--name", "mine", "--car", "1", "--money", "1"],
                           capture_output=True, text=True, timeout=60, preexec_fn=as_nobody)
        check(r.returncode == 1 and "~startgrid.lock belongs to another user" in r.stderr and
              "removing it is safe while no startgrid runs" in r.stderr, f"{r.returncode} {r.stderr}")
        check(listing(save) == ["root"], listing(save))


def test_a_full_disk_leaves_nothing(save):
    """A real full file system (tmpfs, where the machine lets us mount one)."""
    full = os.path.join(save, "full")
    os.makedirs(full)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=40k", "tmpfs", full], capture_output=True).returncode:
        skip("no tmpfs can be mounted here: mounting needs root (the file-size limit case covers the write failure)")
    try:
        for _ in range(2):
            code, _, err = create(full, "abc")
            check(code == 1 and "No space left on device" in err, f"{code} {err}")
            check(listing(full) == [], f"left behind: {listing(full)}")
    finally:
        subprocess.run(["umount", full], check=True)


def test_profiles_cars_and_unwritable_output(save):
    for name in ("b", "a", "NINECHARS", "DVD 1", "~startgrid-0.tmp"):
        os.makedirs(os.path.join(save, name))
    code, out, err = run("profiles", "--save-folder", save)
    check(code == 0 and out.splitlines() == ["a", "b"] and err == "", f"{out} {err}")
    code, out, err = run("profiles", "--save-folder", os.path.join(save, "DVD 1"))
    check(code == 0 and out == "" and err == f"startgrid-cli: No existing profiles in {save}/DVD 1\n", f"{code} {err}")
    code, out, _ = run("cars")
    check(code == 0 and " 4  Ford Focus" in out and out.count("\n") == 62, out)
    # A save folder that cannot be listed, and output that cannot be written, fail the command.
    not_a_folder = os.path.join(save, "file")
    open(not_a_folder, "w").close()
    code, out, err = run("profiles", "--save-folder", not_a_folder)
    check(code == 1 and "cannot be listed: It is a file, not a folder." in err and out == "", f"{code} {err}")
    with open("/dev/full", "w") as full:
        code, _, err = run("cars", stdout=full)
        check(code == 1 and "the output could not be written" in err, f"{code} {err}")
        code, _, err = create(save, "out", stdout=full)
        check(code == 1 and os.path.isfile(os.path.join(save, "out", "out")), f"{code} {err}")


PLACES = (("AppData", "Local"), ("AppData", "Roaming"), ("Lokale Einstellungen", "Anwendungsdaten"),
          ("Local Settings", "Application Data"))


def places_of(user_folder):
    return [os.path.join(user_folder, *p, "NFS Underground 2") for p in PLACES]


def test_the_save_folder_of_a_wine_prefix(save):
    """Without --save-folder: the places the wizard searches, inside WINEPREFIX's user folder."""
    prefix = os.path.join(save, "prefix")
    users = os.path.join(prefix, "drive_c", "users", "player")
    env = {"WINEPREFIX": prefix, "USER": "player"}
    os.makedirs(users)
    code, out, err = run("profiles", env=env)
    check(code == 1 and out == "" and all(f"\n  {p}\n" in err + "\n" for p in places_of(users)), err)
    places = places_of(users)
    for found in reversed(places):  # each place in turn, the earlier ones winning
        os.makedirs(found)
        code, out, err = run("create", "--name", f"p{places.index(found)}", "--car", "1", "--money", "1", env=env)
        check(code == 0 and f"save folder {found}\n" in err, f"{code} {err}")
        check(os.path.isfile(os.path.join(found, f"p{places.index(found)}", f"p{places.index(found)}")), out)
    code, out, err = run("profiles", env=env)
    check(code == 0 and out == "p0\n" and f"save folder {places[0]}" in err, f"{out} {err}")
    # Without WINEPREFIX: ~/.wine, named as missing.
    code, _, err = run("profiles", env={"WINEPREFIX": "", "HOME": save})
    check(code == 1 and f"The Wine prefix {os.path.join(save, '.wine')} does not exist" in err, err)


def as_nobody():
    """Runs the program as an unprivileged user when the tests run as root, whom no folder can refuse."""
    if os.geteuid() == 0:
        os.setgroups([])
        os.setgid(65534)
        os.setuid(65534)


@contextlib.contextmanager
def reachable_by_nobody(save):
    """A folder, and beside it a copy of the program, that the unprivileged user of as_nobody can reach: the
    checkout and the temporary folder may lie under a folder only their owner can enter (a mktemp -d folder,
    mode 700). Both lie in a new folder in the first place the user can reach (beside `save`, else a
    system-wide temporary folder), removed afterwards. Yields (folder, the command that runs the copy); it
    skips the case, saying why, where no such place exists."""
    bases = [b for b in (os.path.dirname(save), "/tmp", "/var/tmp", "/dev/shm") if os.path.isdir(b)]
    base = next((b for b in bases if subprocess.run(["test", "-x", b], preexec_fn=as_nobody).returncode == 0), None)
    if base is None:
        skip(f"an unprivileged user can enter none of {', '.join(bases)}")
    reachable = tempfile.mkdtemp(prefix="sg_cli_nobody_", dir=base)
    try:
        os.chmod(reachable, 0o755)
        folder = os.path.join(reachable, "folder")
        os.mkdir(folder, 0o755)
        program = os.path.join(reachable, "startgrid-cli")
        shutil.copy(CLI[-1], program)  # the program, after its emulator (which lies with the system's programs)
        yield folder, [*CLI[:-1], program]
    finally:
        shutil.rmtree(reachable, ignore_errors=True)


# The prefix layouts: (what, {user: [places with a save folder]}, unreadable user folder, expected user or message).
LOCAL, ROAMING, GERMAN, ENGLISH = ([p] for p in PLACES)
LAYOUTS = [
    ("login folder", {"player": ROAMING, "steamuser": LOCAL}, None, "player"),
    ("steamuser only", {"steamuser": ENGLISH}, None, "steamuser"),
    ("another user only", {"alice": GERMAN}, None, "alice"),
    ("several users", {"zoe": LOCAL, "alice": ROAMING, "steamuser": ENGLISH, "Public": LOCAL}, None, "steamuser"),
    ("several, no steamuser", {"zoe": LOCAL, "Alice": ENGLISH, "bob": LOCAL}, None, "Alice"),
    ("only Public", {"Public": LOCAL}, None, "was not found"),
    ("missing prefix", None, None, "does not exist: set WINEPREFIX to the game's prefix"),
    ("no drive_c/users", {}, None, "is no Wine prefix (it has no drive_c/users)"),
    ("no login name", {"alice": LOCAL}, None, "alice"),
]
# Run by an unprivileged user, whom the unreadable folder refuses (root reads every folder).
UNREADABLE_LAYOUT = ("unreadable", {"player": [], "steamuser": LOCAL}, "player", "cannot be read: Permission denied")


def test_prefix_layouts_login_first_then_steamuser_then_others(save):
    """The login's user folder first, then steamuser (a Proton prefix), then the others by name, never Public;
    a missing prefix is told, not passed over."""
    for i, layout in enumerate(LAYOUTS):
        check_prefix_layout(os.path.join(save, f"prefix{i}"), CLI, *layout)


def test_an_unreadable_user_folder_of_the_login_ends_the_search(save):
    """The login's user folder that cannot be read is told, and steamuser's is never taken instead."""
    with reachable_by_nobody(save) as (folder, program):  # the unprivileged run reaches the prefix there
        check_prefix_layout(os.path.join(folder, "prefix"), program, *UNREADABLE_LAYOUT)


def check_prefix_layout(prefix, program, what, layout, unreadable, expected):
    """One layout of the prefix `prefix` (made here), searched by the program run as given."""
    login = "" if what == "no login name" else "player"
    users = os.path.join(prefix, "drive_c", "users")
    if layout is not None:
        os.makedirs(prefix)
    if layout:
        os.makedirs(os.path.join(users, "player"))  # Wine makes the login's folder when it runs
    for user, places in (layout or {}).items():
        for place in places:
            os.makedirs(os.path.join(users, user, *place, "NFS Underground 2"))
    if unreadable:
        os.chmod(os.path.join(users, unreadable), 0)
    r = subprocess.run([*program, "profiles"], capture_output=True, text=True, timeout=60,
                       env={**os.environ, "WINEPREFIX": prefix, "USER": login, "LOGNAME": login},
                       preexec_fn=as_nobody if unreadable else None)
    if unreadable:
        os.chmod(os.path.join(users, unreadable), 0o755)
    if expected in ("player", "steamuser", "alice", "Alice"):
        folder = os.path.join(users, expected, *layout[expected][0], "NFS Underground 2")
        check(r.returncode == 0 and f"save folder {folder}" in r.stderr, f"{what}: {r.returncode} {r.stderr}")
        # Proton's steamuser is the player, whatever the login: only another login's folder is another user's.
        check((expected not in ("player", "steamuser")) == ("another user's" in r.stderr), f"{what}: {r.stderr}")
        check(login or "/player/" not in r.stderr, f"{what}: a login's folder was looked at: {r.stderr}")
    else:
        check(r.returncode == 1 and expected in r.stderr and r.stdout == "", f"{what}: {r.returncode} {r.stderr}")
    if unreadable:  # the search stops at the login's folder: steamuser's is never taken instead
        check(f"{places_of(os.path.join(users, unreadable))[0]} cannot be read" in r.stderr, f"{what}: {r.stderr}")


def test_the_players_data_and_reading_profiles_back(save):
    data = os.path.join(save, "data")
    code, out, err = run("data", "export", data)
    check(code == 0 and sorted(os.listdir(data)) == ["base_profile.bin", "car_table.txt"], f"{code} {err}")
    check(read(os.path.join(data, "base_profile.bin")) == read(os.path.join(DATA, "base_profile.bin"))[:PROFILE_SIZE],
          "the exported base profile")
    code, out, err = run("data", "check", data)
    check(code == 0 and "keeps every rule" in out, f"{code} {out} {err}")
    code, _, err = run("data", "export", data)
    check(code == 1 and "exists already" in err, err)

    # The player edits a byte of car 9 that no rule fixes: profiles for car 9 carry it.
    table = open(os.path.join(data, "car_table.txt")).read()
    block = table.index("\ncar 9 ")
    line_start = table.index("\n22700 ", block) + 1
    line_end = table.index("\n", line_start)
    value = int(table[line_start:line_end].split()[1])
    edited = table[:line_start] + f"22700 {(value + 1) % 256}  # mine" + table[line_end:]
    with open(os.path.join(data, "car_table.txt"), "w") as f:
        f.write(edited)
    code, out, err = create(save, "own", "--data", data, car="9", money="777")
    check(code == 0 and f"Made from the data in {data}" in out and "stand-in" not in err, f"{code} {err}")
    check(read(os.path.join(save, "own", "own"))[22700 - 1] == (value + 1) % 256, "the player's byte")

    # Reading profiles back, as text and as JSON, with the data they were made with or not.
    create(save, "std", "--pack", "2", "--pack", "4", car="3", money="5000")
    code, out, err = run("show", os.path.join(save, "std", "std"))
    check(code == 0 and out == "Name:   std\nMoney:  5000\nCar:    3 (Peugeout 206)\n"
          "Pack 1 (BODY PARTS): not applied\nPack 2 (PERFORMANCE): applied\n"
          "Pack 3 (GRAPHICS): not applied\nPack 4 (SPECIALTIES): applied\n", out + err)
    code, out, _ = run("show", os.path.join(save, "own", "own"), "--json")
    shown = json.loads(out)
    check(code == 0 and {k: shown[k] for k in ("name", "money", "car", "car_name", "car_type", "packs")} ==
          {"name": "own", "money": 777, "car": 9, "car_name": "Hummer H2", "car_type": "0x6126DD4D",  # hash("HUMMER")
           "packs": {"1": "not applied", "2": "not applied", "3": "not applied", "4": "not applied"}}, out)
    # Every slot of the car record, with the name whose hash it holds: the player's edited byte of the
    # TOP slot (22697 to 22700) makes that one unknown.
    parts = {part["slot"]: part for part in shown["parts"]}
    check(len(parts) == 42 and parts["FRONT_BUMPER"] == {"slot": "FRONT_BUMPER", "position": 22669,
                                                         "hash": "0xDD09D2A6", "name": "HUMMER_KIT00_FRONT_BUMPER"},
          shown["parts"][:3])
    check(parts["TOP"]["name"] is None and parts["BASE_PAINT"]["name"] is None, parts["TOP"])
    code, out, _ = run("show", os.path.join(save, "own", "own"), "--parts")
    check(code == 0 and "\nParts:\n  CAR_TYPE                  HUMMER\n" in out and
          f"\n  TOP                       unknown {parts['TOP']['hash']}\n" in out, out)

    # Bad input: told clearly, nothing written.
    broken = os.path.join(save, "broken")
    shutil.copytree(data, broken)
    with open(os.path.join(broken, "car_table.txt"), "w") as f:
        f.write(edited.replace("\ncar 9 ", "\ncar 8 ", 1))
    short = os.path.join(save, "short")
    open(os.path.join(save, "half"), "wb").write(b"x" * 1000)
    before = sorted(listing(save))
    for args, told in [
        (["data", "check", broken], "car_table.txt, line"),
        (["data", "check", os.path.join(save, "none")], "does not exist"),
        (["create", "--save-folder", save, "--name", "bad", "--car", "1", "--money", "1", "--data", broken],
         "car 8 is given a second time"),
        (["show", os.path.join(save, "half")], "half is a text file, not a profile of the game: the game keeps"),
        (["show", os.path.join(save, "half")], "\nIt is 1000 bytes long; a profile has 54966 bytes."),
        (["show", os.path.join(save, "gone")], "There is no file gone there: check its name and folder;"),
        (["show", os.path.join(save, "std", "std"), "--data", short], "does not exist"),
        (["data", "export"], "data takes 'export FOLDER', 'check FOLDER' or 'learn PROFILE FOLDER'"),
        (["data", "learn", os.path.join(save, "std", "std")], "data takes 'export FOLDER', 'check FOLDER' or 'learn"),
        (["show", "--json"], "show takes the profile file to read"),
        (["profiles", "--json"], "profiles does not take --json"),
    ]:
        code, out, err = run(*args)
        check(code in (1, 2) and told in err and out == "", f"{args}: {code} {err}")
    check(sorted(listing(save)) == before, f"written: {listing(save)}")


def test_inputs_are_read_within_bounds(save):
    """Files of any size or kind, names with control bytes, line ends of any editor, long paths."""
    code, _, err = create(save, "std", car="3")
    check(code == 0, err)
    huge = os.path.join(save, "huge")
    with open(huge, "wb") as f:
        f.truncate(4 * 1024 ** 3)  # sparse: 4 GB that take no room
    for path, told in ((huge, "huge is far larger than a profile of the game, so it is not one:"),
                       (huge, "\nIt is 4294967296 bytes long; a profile has 54966 bytes."),
                       ("/dev/zero", "zero is a device, not a file: use the profile your game wrote;")):
        code, out, err = run("show", path)
        check(code == 1 and told in err and out == "", f"{path}: {code} {err}")
    # Within an address space far smaller than the file, the file is still only refused. (An emulator
    # running a 32-bit build needs the whole 32-bit space for itself: the native build checks this.)
    if len(CLI) == 1:
        r = subprocess.run(["bash", "-c", 'ulimit -v 200000 && exec "$@"', "bash", *CLI, "show", huge],
                           capture_output=True, text=True, timeout=60)
        check(r.returncode == 1 and "is far larger than a profile" in r.stderr, f"{r.returncode} {r.stderr}")

    # A name holding an escape sequence is shown escaped: it cannot clear the terminal.
    profile = bytearray(read(os.path.join(save, "std", "std")))
    profile[53797:53804] = b"\x1b[2J\x07\x00\x00"
    odd = os.path.join(save, "odd")
    with open(odd, "wb") as f:
        f.write(profile)
    code, out, err = run("show", odd)
    check(code == 0 and "Name:   \\x1B[2J\\x07\n" in out and "\x1b" not in out, repr(out))
    # A word the program cannot take is quoted short and escaped.
    code, out, err = create(save, "abc", car="\x1b[2J" + "x" * 5000)
    check(code == 1 and "--car \"\\x1B[2J" + "x" * 20 + "...\": there is no such car" in err and "\x1b" not in err,
          repr(err))

    # A car table saved by an editor: a byte-order mark and CR alone (or CR LF).
    data = os.path.join(save, "data")
    check(run("data", "export", data)[0] == 0, "export")
    table = open(os.path.join(data, "car_table.txt"), newline="").read()
    for mark, end in (("\ufeff", "\r"), ("\ufeff", "\r\n"), ("", "\r")):
        with open(os.path.join(data, "car_table.txt"), "w", encoding="utf-8", newline="") as f:
            f.write(mark + table.replace("\n", end))
        code, out, err = run("data", "check", data)
        check(code == 0, f"{mark!r} {end!r}: {err}")

    # A save folder whose path is near the system's limit lists its profiles and guards their names.
    deep = save
    while len(deep) < 4000:
        deep = os.path.join(deep, "d" * min(200, 4000 - len(deep)))
    os.makedirs(os.path.join(deep, "ABC"))
    code, out, err = run("profiles", "--save-folder", deep)
    check(code == 0 and out == "ABC\n", f"{code} {out!r} {err}")
    code, _, err = create(deep, "abc")
    check(code == 1 and "--name abc: a profile of that name exists already (ABC)." in err, err)
    check(sorted(os.listdir(deep)) == ["ABC", LOCK], os.listdir(deep))


def test_show_never_opens_what_is_no_file(save):
    """show looks at what is at the path before it opens anything there: a FIFO or a device is named for what it
    is and never opened (a device can start to work when it is opened: a watchdog arms, a tape rewinds)."""
    check(STRACE, "strace is missing: the setup installs it (scripts/setup-deps.sh)")
    fifo = os.path.join(save, "fifo")
    os.mkfifo(fifo)
    trace = os.path.join(save, "trace")
    for path, told in ((fifo, "fifo is a FIFO, not a file: use the profile your game wrote;"),
                       ("/dev/null", "null is a device, not a file: use the profile your game wrote;")):
        r = subprocess.run([STRACE, "-f", "-qq", "-o", trace, "-e", "trace=open,openat,openat2,creat", *CLI, "show",
                            path], capture_output=True, text=True, timeout=60)
        check(r.returncode == 1 and told in r.stderr and r.stdout == "", f"{path}: {r.returncode} {r.stderr}")
        opens = open(trace).read().splitlines()
        folder, name = os.path.split(path)
        # The folder holding it is opened, so the trace saw the program's opens.
        check(any(f'"{folder}"' in line for line in opens), f"{path}: its folder was not opened:\n" + "\n".join(opens))
        opened = [line for line in opens if f'"{name}"' in line or f'"{path}"' in line]
        check(not opened, f"{path} was opened: {opened}")


# The calls at which a create is killed, each in turn: every step of its writing.
STEPS = ("mkdirat", "openat", "fcntl", "write", "fsync", "renameat", "renameat2", "unlinkat", "fchmodat")


def steps_of(args):
    """(call, how many times it came so far) for each of STEPS the program makes with `args`, in order: a run of
    it, traced, tells."""
    r = subprocess.run([STRACE, "-f", "-qq", "-o", "/dev/stdout", "-e", "trace=" + ",".join(STEPS), *CLI, *args],
                       capture_output=True, text=True, timeout=120)
    seen, steps = {}, []
    for line in r.stdout.splitlines():
        call = re.match(r"\d+\s+(\w+)\(", line)
        if call and call.group(1) in STEPS:
            seen[call.group(1)] = seen.get(call.group(1), 0) + 1
            steps.append((call.group(1), seen[call.group(1)]))
    return steps


def test_a_create_with_packs_is_written_once(save):
    """A create with all four packs makes the same writing steps as one without: its profile is written,
    flushed and put in place once, with the packs in it."""
    check(STRACE, "strace is missing: the setup installs it (scripts/setup-deps.sh)")
    counted = {}
    for label, packs in (("without packs", []), ("with four packs", ["--pack", "1", "--pack", "2", "--pack", "3",
                                                                      "--pack", "4"])):
        folder = os.path.join(save, label.replace(" ", "_"))
        os.makedirs(folder)
        steps = steps_of(["create", "--save-folder", folder, "--name", "w", "--car", "7", "--money", "5", *packs])
        counted[label] = {call: sum(1 for c, _ in steps if c == call) for call in STEPS}
        check(os.listdir(os.path.join(folder, "w")) == ["w"], f"{label}: {os.listdir(folder)}")
    check(counted["with four packs"] == counted["without packs"], f"{counted}")
    check(counted["without packs"]["fsync"] >= 1, f"nothing was flushed: {counted}")


def test_a_killed_create_never_blocks_a_name(save):
    """Creates with two packs, each killed at another step of its writing (strace kills it as the step begins,
    whatever the machine's speed): a profile folder, when there is one, holds the whole profile with every pack
    asked for; leftovers never count as profiles, and the next create clears them and takes the name."""
    check(STRACE, "strace is missing: the setup installs it (scripts/setup-deps.sh)")
    packs = {1: pack_positions(1), 3: pack_positions(3)}
    args = ["create", "--name", "k", "--car", "1", "--money", "5", "--pack", "1", "--pack", "3"]
    traced = os.path.join(save, "traced")
    os.makedirs(traced)
    steps = steps_of([*args, "--save-folder", traced])
    check(len(steps) > 20, f"steps: {steps}")
    leftovers_seen = 0
    for i, (call, when) in enumerate(steps):
        folder = os.path.join(save, str(i))
        os.makedirs(folder)
        subprocess.run([STRACE, "-f", "-qq", "-o", "/dev/null", "-e", f"inject={call}:signal=SIGKILL:when={when}", *CLI,
                        *args, "--save-folder", folder], capture_output=True, timeout=120)
        entries = listing(folder)
        leftovers = [e for e in entries if LEFTOVER.match(e)]
        leftovers_seen += bool(leftovers)
        check(set(entries) - set(leftovers) <= {"k"}, f"killed at {call} {when}: {entries}")
        if "k" in entries:
            check(os.listdir(os.path.join(folder, "k")) == ["k"], f"{call} {when}: {os.listdir(os.path.join(folder, 'k'))}")
            data = read(os.path.join(folder, "k", "k"))
            check(len(data) == PROFILE_SIZE, f"{call} {when}: a profile of {len(data)} bytes")
            for k, positions in packs.items():
                written = sum(data[p - 1] == 255 for p in positions)
                check(written == len(positions), f"{call} {when}: pack {k}: {written} of {len(positions)} bytes")
        code, out, _ = run("profiles", "--save-folder", folder)
        check(code == 0 and out.split() == [e for e in entries if e == "k"], f"{call} {when}: {out}")
        name = "k2" if "k" in entries else "k"
        code, _, err = create(folder, name)
        check(code == 0, f"{call} {when}: the next create: {err}")
        check(not [e for e in listing(folder) if LEFTOVER.match(e)], f"{call} {when}: not cleared: {listing(folder)}")
    print(f"     ({len(steps)} steps, leftovers after {leftovers_seen} of the killed runs)")


def test_learning_from_a_profile_the_game_wrote(save):
    """A profile as a new career leaves it (startgrid's own for car 12 stands in for the game's) becomes the
    data profiles are made from; data check and create take it, and say what it is."""
    check(create(save, "game", car="12", money="400")[0] == 0, "the career's profile")
    game = os.path.join(save, "game", "game")
    learned = os.path.join(save, "learned")
    code, out, err = run("data", "learn", game, learned)
    # What the wizard's box says, in a player's words: no positions, no hashes.
    check(code == 0 and out == "Your game wrote car 12, Hyundai Tiburon: new profiles made with --data "
          f"{learned} are built on it.\n\n"
          "Every new profile is this profile of your game, with the name, car and money you choose.\n\n"
          "A new profile with the Lincoln Navigator or the Lexus IS300 gets your car's base paint, as your game wrote "
          "it: it may look other than the one the game gives those cars.\n\n"
          f"Written: {learned}/base_profile.bin\nWritten: {learned}/car_table.txt\n", f"{code} {out} {err}")
    check(sorted(os.listdir(learned)) == ["base_profile.bin", "car_table.txt"], os.listdir(learned))
    check(read(os.path.join(learned, "base_profile.bin")) == read(game), "the base profile is the game's, byte for byte")
    check(not [e for e in os.listdir(save) if e.startswith("~startgrid-")], f"a temporary folder stayed: {os.listdir(save)}")
    code, out, _ = run("data", "check", learned)
    check(code == 0 and out == f"The data in {learned} keeps every rule. Its base profile holds car 12 "
          "(Hyundai Tiburon), as a game wrote it.\n", out)
    code, out, err = create(save, "four", "--data", learned, car="4", money="9")
    check(code == 0 and "made from your own game's profile (car 12 Hyundai Tiburon)" in err, err)
    code, out, _ = run("show", os.path.join(save, "four", "four"), "--json")
    check(json.loads(out)["car"] == 4, out)

    # The player's game disagrees with the names in one slot: it is named, with both hashes.
    odd = bytearray(read(game))
    odd[22668:22672] = struct.pack("<I", 0xDEADBEEF)
    with open(os.path.join(save, "odd"), "wb") as f:
        f.write(odd)
    code, out, err = run("data", "learn", os.path.join(save, "odd"), os.path.join(save, "learned-odd"))
    check(code == 0 and "Your game wrote other parts than startgrid expected for the front bumper: every new "
          "profile, whatever its car, gets them as your game wrote them.\n" in out and "0x" not in out and
          "hash(" not in out, out + err)
    # The figures for those who ask for them.
    code, out, err = run("data", "learn", os.path.join(save, "odd"), os.path.join(save, "learned-details"), "--details")
    check(code == 0 and "matches the game's names at 160 of 164 derived positions.\n  FRONT_BUMPER: the profile "
          "holds 0xDEADBEEF, hash(\"TIBURON_KIT00_FRONT_BUMPER\") is 0x" in out, out + err)
    code, _, err = run("data", "check", learned, "--details")
    check(code == 2 and "data check does not take --details" in err, err)


def test_learn_refuses_what_is_no_new_career_and_leaves_nothing(save):
    check(create(save, "game", car="12", money="400")[0] == 0, "the career's profile")
    check(create(save, "later", "--pack", "1", car="5", money="400")[0] == 0, "a profile with parts unlocked")
    game = read(os.path.join(save, "game", "game"))
    files = os.path.join(save, "files")
    os.makedirs(files)

    def made(name, data):
        path = os.path.join(files, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    fifo = os.path.join(files, "fifo")
    os.mkfifo(fifo)
    huge = made("huge", b"")
    os.truncate(huge, 4 * 1024 ** 3)
    unknown = bytearray(game)
    unknown[22660:22664] = b"\x01\x02\x03\x04"
    link = os.path.join(files, "link")
    os.symlink(os.path.join(save, "game", "game"), link)
    where = ("the game keeps each career's profile in its save folder NFS Underground 2, as a file named after the "
             "career, inside a folder of the same name.")
    new_career = "start a new career in the game, quit the game, and use the profile it wrote for that career."
    # Each file, the first sentence exactly, and the figures that follow it.
    for profile, first, figures in [
        (os.path.join(save, "game"), "game is a career's folder, not its profile: use the file game inside it.", ""),
        (made("notes.txt", b"my career\r\n" * 1671), f"notes.txt is a text file, not a profile of the game: {where}",
         "It is 18381 bytes long; a profile has 54966 bytes."),
        (made("game.exe", b"MZ" + bytes(18379)), f"game.exe is a program, not a profile of the game: {where}",
         "It is 18381 bytes long; a profile has 54966 bytes."),
        (made("empty", b""), f"empty is an empty file, not a profile of the game: {where}", ""),
        (huge, f"huge is far larger than a profile of the game, so it is not one: {where}",
         "It is 4294967296 bytes long; a profile has 54966 bytes."),
        ("/dev/null", f"null is a device, not a file: use the profile your game wrote; {where}", ""),
        (fifo, f"fifo is a FIFO, not a file: use the profile your game wrote; {where}", ""),
        (link, "link is a file-system link (a symbolic link or a junction), which startgrid never follows: use the "
               "profile itself.", ""),
        (made("short", game[:-1]), "short begins like a profile of the game, but it is not as long as one: use the "
         f"profile your game wrote, as it wrote it; {where}", "It is 54965 bytes long; a profile has 54966 bytes."),
        (made("other-game", b"RIFF" + game[4:]), f"other-game is not a profile of the game: {where}",
         "The profile does not begin with \"20CM\""),
        (os.path.join(save, "later", "later"), "later is the profile of a career that went on (parts are unlocked in "
         f"it), not of a new career: {new_career}", "which unlock pack 1 writes; every such position holds 0."),
        (made("unknown", unknown), f"unknown holds a car that is none of the game's 31 starting cars: {new_career}",
         "At positions 22661 to 22664 (CAR_TYPE) the profile holds 0x04030201, which names none"),
        (os.path.join(files, "gone"), f"There is no file gone there: check its name and folder; {where}", ""),
    ]:
        before = sorted(os.listdir(files))
        code, out, err = run("data", "learn", profile, os.path.join(files, "learned"))
        # It ends with the data a create here goes on with: none was learned, so the built-in data.
        check(code == 1 and err.startswith(f"startgrid-cli: {first}\n") and figures in err and
              err.endswith("\nNothing was written. A create here without --data goes on with its built-in stand-in "
                           "data, whose profiles may not load in the game.\n") and out == "", f"{profile}: {code} {err}")
        check(sorted(os.listdir(files)) == before, f"{profile}: written {os.listdir(files)}")

    good = os.path.join(save, "game", "game")
    exists = os.path.join(files, "exists")
    os.makedirs(exists)
    for folder, told in [(exists, f"{exists} exists already: give --replace as well to replace it whole (files of yours "
                                  "in it are kept, in a folder beside it), or name a new folder. It was left as it is."),
                         (os.path.join(files, "no", "such"), "cannot be made: No such file or directory."),
                         (os.path.join(good, "data"), f"cannot be made: {good} is a file, not a folder."),
                         (fifo, f"{fifo} is a FIFO: choose another name for the new folder."),
                         ("/dev/null", "/dev/null is a device: choose another name for the new folder.")]:
        code, _, err = run("data", "learn", good, folder)
        check(code == 1 and told in err, f"{folder}: {code} {err}")
    check(os.listdir(exists) == [], "the folder that was there is left alone")

    # data check and export take a folder, and say what is there instead.
    for command, path, told in [("check", good, f"{good} is a file, not a folder: a folder of data holds "
                                                "base_profile.bin and car_table.txt."),
                                ("check", "/dev/null", "/dev/null is a device, not a folder"),
                                ("check", os.path.join(files, "gone"), "The data folder " + os.path.join(files, "gone") +
                                 " does not exist."),
                                ("export", good, f"{good} is a file, not a folder. Nothing was written."),
                                ("export", os.path.join(good, "x"), f"{good} is a file, not a folder.")]:
        code, _, err = run("data", command, path)
        check(code == 1 and told in err, f"{command} {path}: {code} {err}")

    # The disk fills while the folder is written (a file-size limit): nothing of it stays.
    before = sorted(os.listdir(files))
    code, _, err = run("data", "learn", good, os.path.join(files, "full"), limit_file_size=60000)
    check(code == 1 and "cannot be written: File too large. Nothing was written." in err, f"{code} {err}")
    check(sorted(os.listdir(files)) == before, f"left behind: {sorted(os.listdir(files))}")


def test_create_takes_a_learned_folder_at_hand_and_says_so(save):
    """Without --data, create takes a folder startgrid-data in the current folder, or else beside the program, as
    the wizard takes the one beside it; it names the folder as --data would, and never passes one over in silence."""
    check(create(save, "game", car="12", money="400")[0] == 0, "the career's profile")
    career = bytearray(read(os.path.join(save, "game", "game")))
    career[999] = 0xA5  # a byte no rule fixes: a profile made from the learned data holds it
    with open(os.path.join(save, "career"), "wb") as f:
        f.write(career)
    here, programs, elsewhere = (os.path.join(save, d) for d in ("here", "programs", "elsewhere"))
    for folder in (here, programs, elsewhere):
        os.makedirs(folder)
        check(run("data", "learn", os.path.join(save, "career"), os.path.join(folder, "startgrid-data"))[0] == 0,
              f"learn into {folder}")
    shutil.rmtree(os.path.join(elsewhere, "startgrid-data"))
    program = os.path.join(programs, "startgrid-cli")
    shutil.copy(CLI[-1], program)
    beside = os.path.join(programs, "startgrid-data")
    learned = "made from your own game's profile (car 12 Hyundai Tiburon), learned into the folder "
    for name, cwd, runs, said, folder in [
        ("cwd", here, None, "No --data given: the folder startgrid-data in the current folder is used, as with "
         "--data startgrid-data.", "startgrid-data"),
        ("beside", elsewhere, program, "No --data given: the folder startgrid-data beside startgrid-cli is used, as "
         f"with --data {beside}.", beside),
        ("both", here, program, "No --data given: the folder startgrid-data in the current folder is used, as with "
         f"--data startgrid-data. The one beside startgrid-cli is not: give --data {beside} to use it.",
         "startgrid-data"),
    ]:
        code, out, err = run("create", "--save-folder", save, "--name", name, "--car", "3", "--money", "1", cwd=cwd,
                             program=runs)
        check(code == 0 and err.startswith(f"startgrid-cli: {said}\n") and learned + folder + "." in err and
              "stand-in" not in err and f"Made from the data in {folder}\n" in out, f"{name}: {code} {out} {err}")
        check(read(os.path.join(save, name, name))[999] == 0xA5, f"{name}: not made from the learned folder")

    # A folder at hand that cannot be used is refused, as the wizard refuses it: nothing is written.
    os.remove(os.path.join(here, "startgrid-data", "car_table.txt"))
    before = listing(save)
    code, out, err = run("create", "--save-folder", save, "--name", "broken", "--car", "3", "--money", "1", cwd=here)
    check(code == 1 and "car_table.txt is missing." in err and err.endswith("Nothing was written.\n") and out == "",
          f"{code} {out} {err}")
    check(listing(save) == before, f"written: {listing(save)}")


def test_learning_again_with_replace_and_printed_paths_paste_back(save):
    """data learn --replace does what the wizard's Yes does and says where a folder of the player's went; without
    it a folder there is refused naming --replace. The --data paths it and create print paste into a shell as they
    stand, whatever the folder's name holds."""
    for name, car in (("game", "12"), ("other", "7")):
        check(create(save, name, car=car, money="400")[0] == 0, f"the career {name}")
    programs = os.path.join(save, "My Games", "it's here")
    os.makedirs(programs)
    data = os.path.join(programs, "startgrid-data")
    code, out, err = run("data", "learn", os.path.join(save, "game", "game"), data)
    check(code == 0, err)
    with open(os.path.join(data, "notes.txt"), "w") as f:
        f.write("mine")
    code, out, err = run("data", "learn", os.path.join(save, "other", "other"), data)
    check(code == 1 and "exists already: give --replace as well" in err and out == "", f"{code} {err}")
    code, out, err = run("data", "learn", os.path.join(save, "other", "other"), data, "--replace")
    check(code == 0 and out.startswith("Your game wrote car 7,") and
          out.endswith(f"kept as it was, under the name:\n\n{data} (replaced)\n"), f"{code} {out} {err}")
    with open(os.path.join(data + " (replaced)", "notes.txt")) as f:
        check(f.read() == "mine", "the note")
    check(listing(programs) == ["startgrid-data", "startgrid-data (replaced)"], listing(programs))

    program = os.path.join(programs, "startgrid-cli")
    shutil.copy(CLI[-1], program)
    elsewhere = os.path.join(save, "elsewhere")
    os.makedirs(elsewhere)
    code, out, err = run("create", "--save-folder", save, "--name", "p1", "--car", "3", "--money", "1", cwd=elsewhere,
                         program=program)
    printed = re.search(r"as with --data (.*)\.$", err, re.M)
    check(code == 0 and printed, f"{code} {out} {err}")
    code, out, err = run("data", "learn", os.path.join(save, "other", "other"), os.path.join(save, "x y"))
    learned = re.search(r"made with --data (.*) are built on it", out)
    check(code == 0 and learned, f"{code} {out} {err}")
    for pasted, meant in ((printed.group(1), data), (learned.group(1), os.path.join(save, "x y"))):
        line = " ".join(shlex.quote(a) for a in [*CLI[:-1], program]) + f" data check {pasted}"
        r = subprocess.run(["sh", "-c", line], cwd=elsewhere, capture_output=True, text=True, timeout=60)
        check(r.returncode == 0 and r.stdout.startswith(f"The data in {meant} keeps every rule."),
              f"pasted {pasted}: {r.returncode} {r.stdout} {r.stderr}")


LEARN_STEPS = ("mkdirat", "openat", "fcntl", "write", "fsync", "renameat", "renameat2", "unlinkat")


def test_an_empty_path_is_refused_as_no_path_given(save):
    before = sorted(listing(save))
    for args, told in [(["show", ""], "No file was given: give the path of the profile your game wrote."),
                       (["data", "learn", "", os.path.join(save, "d")], "No file was given"),
                       (["data", "check", ""], "No folder was given: give the path of a folder of data."),
                       (["create", "--save-folder", save, "--name", "x", "--car", "1", "--money", "1", "--data", ""],
                        "No folder was given")]:
        code, out, err = run(*args)
        check(code == 1 and out == "" and told in err and " is missing" not in err and " is a link" not in err,
              f"{args}: {code} {out} {err}")
    check(create(save, "game", car="12", money="400")[0] == 0, "the career's profile")
    code, _, err = run("data", "learn", os.path.join(save, "game", "game"), "")
    check(code == 1 and "No folder was given: give the path of a new folder." in err, err)
    check(sorted(listing(save)) == sorted(before + ["game"]), "something was written")


def test_a_killed_learn_leaves_nothing_that_stays(save):
    """A learn killed at each step of its writing in turn (strace kills it as the step begins): the new folder is
    whole or absent, and the next learn or export beside it clears the temporary folder the killed run left."""
    check(STRACE, "strace is missing: the setup installs it (scripts/setup-deps.sh)")
    check(create(save, "game", car="12", money="400")[0] == 0, "the career's profile")
    game = os.path.join(save, "game", "game")
    traced = os.path.join(save, "traced")
    os.makedirs(traced)
    steps = [s for s in steps_of(["data", "learn", game, os.path.join(traced, "data")]) if s[0] in LEARN_STEPS]
    check(len(steps) > 10, f"steps: {steps}")
    leftovers_seen = 0
    for i, (call, when) in enumerate(steps):
        beside = os.path.join(save, str(i))
        os.makedirs(beside)
        data = os.path.join(beside, "data")
        subprocess.run([STRACE, "-f", "-qq", "-o", "/dev/null", "-e", f"inject={call}:signal=SIGKILL:when={when}", *CLI,
                        "data", "learn", game, data], capture_output=True, timeout=120)
        entries = sorted(e for e in os.listdir(beside) if e != LOCK)
        leftovers = [e for e in entries if LEFTOVER.match(e)]
        leftovers_seen += bool(leftovers)
        check(set(entries) - set(leftovers) <= {"data"}, f"killed at {call} {when}: {entries}")
        if "data" in entries:
            code, out, err = run("data", "check", data)
            check(code == 0, f"killed at {call} {when}: the folder is not whole: {err}")
        # The next run beside it, a learn or (every other time) an export, clears what the killed one left.
        again = ("data", "learn", game, os.path.join(beside, "again")) if i % 2 else ("data", "export",
                                                                                     os.path.join(beside, "again"))
        code, _, err = run(*again)
        check(code == 0, f"killed at {call} {when}: the next run: {err}")
        check(sorted(e for e in os.listdir(beside) if e != LOCK) == sorted({"again"} | ({"data"} & set(entries))),
              f"killed at {call} {when}: not cleared: {os.listdir(beside)}")
    check(leftovers_seen > 0, "no killed run left a temporary folder: the steps were not reached")
    print(f"     ({len(steps)} steps, leftovers after {leftovers_seen} of the killed runs)")


def test_data_exported_by_release_1_2_0_gives_its_profiles(save):
    """testdata/data-1.2.0 is what `data export` of release 1.2.0 wrote, and profiles.sha256 the hashes of
    the profiles 1.2.0 made for each car (name cN, money 400, pack 2) from its own data: the same data
    folder still loads, checks and gives those profiles byte for byte."""
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "testdata", "data-1.2.0")
    code, out, err = run("data", "check", data)
    check(code == 0, f"{code} {err}")
    with open(os.path.join(data, "profiles.sha256")) as f:
        expected = dict(reversed(line.split()) for line in f)
    names = {int(line[:2]): line[4:] for line in run("cars")[1].splitlines() if line[:2].strip().isdigit()}
    for car in range(1, 32):
        code, _, err = create(save, f"c{car}", "--pack", "2", "--data", data, car=str(car), money="400")
        check(code == 0, f"car {car}: {err}")
        digest = hashlib.sha256(read(os.path.join(save, f"c{car}", f"c{car}"))).hexdigest()
        check(digest == expected[str(car)], f"car {car}: the profile differs from 1.2.0's")
        # Read back without that data, as a player would: 1.2.0's car types name no car (but car 1's), and
        # the car bytes after the car record, which this release keeps, name it, as show says.
        code, out, err = run("show", os.path.join(save, f"c{car}", f"c{car}"))
        line = next((l for l in out.splitlines() if l.startswith("Car:")), "")
        named = f"Car:    {car} ({names[car]}), named by its car bytes after the car record: its car type 0x"
        check(code == 0 and (line.startswith(named) and line.endswith(" names no car") or
                             line == f"Car:    {car} ({names[car]})" and car == 1), f"car {car}: {line} {err}")


def usage_lines(lines, indent):
    """The usage lines of a text, one a command: a line that begins with `indent` and "startgrid-cli", with the
    lines that continue it (indented further, beginning with an option), blanks made single."""
    usage = []
    for line in lines:
        if line.startswith(indent + "startgrid-cli "):
            usage.append(line.split())
        elif usage and line.startswith(indent + " ") and line.strip()[:1] in ("[", "-"):
            usage[-1] += line.split()
    return [" ".join(words) for words in usage]


def test_help_and_the_guide_name_the_values_alike(save):
    """The usage --help prints and the README's, which the players' guide holds: the same commands, options and
    names of values (AMOUNT, FOLDER ...)."""
    code, out, _ = run("--help")
    readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
    with open(readme, encoding="utf-8") as f:
        guide = usage_lines(f.read().splitlines(), "    ")
    helped = usage_lines(out.splitlines(), "  ")
    check(code == 0 and len(helped) == 9 and helped == guide, f"--help: {helped}\nREADME: {guide}")


def test_version_is_the_release_version(save):
    with open(VERSION_FILE, encoding="ascii") as f:
        version = f.read().strip()
    code, out, err = run("--version")
    check(code == 0 and out == f"startgrid-cli {version}\n" and err == "", f"{code} {out!r} {err!r}")
    code, out, err = run("--help")
    check(code == 0 and "startgrid-cli --version" in out, out)


def main():
    keep_mounts_private()  # the full disk's tmpfs
    run_cases(globals(), "sg_cli_")


if __name__ == "__main__":
    main()
