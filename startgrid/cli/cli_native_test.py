#!/usr/bin/env python3
"""Runs the native startgrid-cli on real folders and checks the profile bytes, and what a failed or
interrupted create leaves behind.

    cli_native_test.py PATH/TO/startgrid-cli
"""
import os
import random
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from expected_profile import DATA, PROFILE_SIZE, car3_money5000_pack2, differing_positions, read

CLI = sys.argv[1]
LEFTOVER = re.compile(r"^~startgrid-\d{1,3}\.tmp$")


def run(*args, limit_file_size=None, stdout=subprocess.PIPE):
    def limit():
        if limit_file_size is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit_file_size, resource.RLIM_INFINITY))
    r = subprocess.run([CLI, *args], stdout=stdout, stderr=subprocess.PIPE, text=True, timeout=60,
                       preexec_fn=limit)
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
    file = os.path.join(save, "abc", "abc")
    check(f"Profile written: {file}\n" in out, f"the path is printed as the system spells it: {out}")
    got = read(file)
    check(len(got) == PROFILE_SIZE, f"length {len(got)}")
    diffs = differing_positions(got, car3_money5000_pack2("abc"))
    check(not diffs, f"{len(diffs)} bytes differ, first at {diffs[:5]}")
    check(os.listdir(save) == ["abc"] and os.listdir(os.path.join(save, "abc")) == ["abc"],
          "a temporary entry was left behind")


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
        check(code == 1 and f"The profile '{stored}' allredy exists!" in err, f"{typed}: {code} {err}")
    # A FILE, or a link to a folder that is not there, where the profile folder would go is not a
    # listed profile; it is reported and kept, and nothing is written through the link.
    with open(os.path.join(save, "bob"), "wb") as f:
        f.write(b"mine")
    outside = tempfile.mkdtemp(prefix="sg_outside_")
    try:
        os.symlink(os.path.join(outside, "new"), os.path.join(save, "lnk"))
        for name in ("bob", "lnk"):
            code, _, err = create(save, name)
            check(code == 1 and "There is a file or folder already at" in err and
                  os.path.join(save, name) in err, f"{name}: {err}")
        check(read(os.path.join(save, "bob")) == b"mine", "file changed")
        check(os.listdir(outside) == [], "written through the link")
    finally:
        shutil.rmtree(outside)
    check(sorted(os.listdir(save)) == sorted(["Anna", "\u00c4bc", "\u0160\u00c5", "bob", "lnk"]), os.listdir(save))


def test_refusals_write_nothing(save):
    before = sorted(os.listdir(save))
    zeros = "0" * 310
    cases = [(["--name", "x", "--money", "-1"], "Please type a valid value between 0 and 1000000!"),
             (["--name", "x", "--money", "1" + zeros + "e-1"], "Please type a valid value between 0 and 1000000!"),
             (["--name", "a:b"], "may not hold"),
             (["--name", ""], "You must enter a name (min 1 char) to continue!")]
    cases += [(["--name", device], "reserves the name")
              for device in ("con", "COM\u00b9", "lpt\u00b3", "COM0", "LPT0", "CONIN$", "conout$", "Nul .txt")]
    for args, text in cases:
        code, out, err = run("create", "--save-folder", save, "--car", "1", "--money", "1", *args)
        check(code == 1 and text in err, f"{args}: {code} {err}")
    check(sorted(os.listdir(save)) == before, "something was written")
    code, _, err = create(save, "tiny", money="0." + "0" * 400 + "1")
    check(code == 0 and read(os.path.join(save, "tiny", "tiny"))[41322:41326] == bytes(4), f"a tiny amount is 0: {err}")
    code, _, err = create(os.path.join(save, "missing"), "x")
    check(code == 1 and "does not exist" in err, err)
    code, _, err = run("create", "--name", "x", "--car", "1", "--money", "1")
    check(code == 1 and "--save-folder is required" in err, err)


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
        check(os.listdir(save) == [], f"left behind: {os.listdir(save)}")
    code, _, err = create(save, "abc", "--pack", "1", limit_file_size=PROFILE_SIZE + 100)
    check(code == 0, err)  # the profile itself fits; the pack is refused whole
    code, _, err = create(save, "abd", "--pack", "1", limit_file_size=PROFILE_SIZE - 1)
    check(code == 1 and "File too large" in err, err)
    check(sorted(os.listdir(save)) == ["abc"], f"left behind: {os.listdir(save)}")


def test_a_full_disk_leaves_nothing(save):
    """A real full file system (tmpfs, where the machine lets us mount one)."""
    full = os.path.join(save, "full")
    os.makedirs(full)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=40k", "tmpfs", full], capture_output=True).returncode:
        print("     (no tmpfs: mounting needs root; the file-size limit case covers the write failure)")
        return
    try:
        for _ in range(2):
            code, _, err = create(full, "abc")
            check(code == 1 and "No space left on device" in err, f"{code} {err}")
            check(os.listdir(full) == [], f"left behind: {os.listdir(full)}")
    finally:
        subprocess.run(["umount", full], check=True)


def test_profiles_cars_and_unwritable_output(save):
    for name in ("b", "a", "NINECHARS", "DVD 1", "~startgrid-0.tmp"):
        os.makedirs(os.path.join(save, name))
    code, out, _ = run("profiles", "--save-folder", save)
    check(code == 0 and out.splitlines() == ["a", "b"], out)
    code, out, _ = run("cars")
    check(code == 0 and " 4  Ford Focus" in out and out.count("\n") == 62, out)
    # A save folder that cannot be listed, and output that cannot be written, fail the command.
    not_a_folder = os.path.join(save, "file")
    open(not_a_folder, "w").close()
    code, out, err = run("profiles", "--save-folder", not_a_folder)
    check(code == 1 and "cannot be listed: Not a directory" in err and out == "", f"{code} {err}")
    with open("/dev/full", "w") as full:
        code, _, err = run("cars", stdout=full)
        check(code == 1 and "the output could not be written" in err, f"{code} {err}")
        code, _, err = create(save, "out", stdout=full)
        check(code == 1 and os.path.isfile(os.path.join(save, "out", "out")), f"{code} {err}")


def test_a_killed_create_never_blocks_a_name(save):
    """Creates with two packs, killed at random moments: a profile folder, when there is one, holds a
    complete profile with each pack whole or absent; leftovers never count as profiles, and the next
    create clears them."""
    packs = {1: pack_positions(1), 3: pack_positions(3)}
    started = time.monotonic()
    check(create(save, "timing", "--pack", "1", "--pack", "3")[0] == 0, "an uninterrupted run")
    duration = time.monotonic() - started
    shutil.rmtree(os.path.join(save, "timing"))
    rng = random.Random(7)
    killed = leftovers_seen = 0
    for i in range(150):
        name = f"k{i}"
        p = subprocess.Popen([CLI, "create", "--save-folder", save, "--name", name, "--car", "1", "--money", "5",
                              "--pack", "1", "--pack", "3"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0, duration * 1.2))
        p.send_signal(signal.SIGKILL)
        killed += p.wait() == -signal.SIGKILL
        entries = os.listdir(save)
        leftovers = [e for e in entries if LEFTOVER.match(e)]
        leftovers_seen += bool(leftovers)
        check(set(entries) - set(leftovers) <= {f"k{j}" for j in range(i + 1)}, f"run {i}: {entries}")
        if name in entries:
            check(os.listdir(os.path.join(save, name)) == [name], f"run {i}: {os.listdir(os.path.join(save, name))}")
            data = read(os.path.join(save, name, name))
            check(len(data) == PROFILE_SIZE, f"run {i}: a profile of {len(data)} bytes")
            for k, positions in packs.items():
                written = sum(data[p - 1] == 255 for p in positions)
                check(written in (0, len(positions)), f"run {i}: pack {k} half applied ({written} bytes)")
        code, out, _ = run("profiles", "--save-folder", save)
        check(code == 0 and set(out.split()) == {e for e in entries if e.startswith("k")}, f"run {i}: {out}")
    code, _, err = create(save, "last")
    check(code == 0, err)
    check(not [e for e in os.listdir(save) if LEFTOVER.match(e)], f"leftovers not cleared: {os.listdir(save)}")
    print(f"     ({killed} of 150 runs killed, leftovers seen after {leftovers_seen}; a run takes {duration * 1000:.0f} ms)")


def main():
    passed = failed = 0
    for name, fn in list(globals().items()):
        if not name.startswith("test_"):
            continue
        save = tempfile.mkdtemp(prefix="sg_cli_")
        try:
            fn(save)
        except Exception as e:  # noqa: BLE001 - a case reports any failure
            failed += 1
            print(f"FAIL {name}: {e}")
        else:
            passed += 1
            print(f"ok   {name}")
        finally:
            shutil.rmtree(save, ignore_errors=True)
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
