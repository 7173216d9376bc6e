#!/usr/bin/env python3
"""Runs the native startgrid-cli on real folders and checks the profile bytes.

    cli_native_test.py [EMULATOR] PATH/TO/startgrid-cli
"""
import os
import shutil
import subprocess
import sys
import tempfile

from expected_profile import car3_money5000_pack2, differing_positions, read

CLI = sys.argv[1:]  # the program, after the emulator that runs it when it is built for another machine
VERSION_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "VERSION")


def run(*args):
    r = subprocess.run([*CLI, *args], capture_output=True, text=True, timeout=60)
    return r.returncode, r.stdout, r.stderr


def check(cond, message):
    if not cond:
        raise AssertionError(message)


def test_car3_money5000_abc_pack2_is_byte_exact(save):
    code, out, err = run("create", "--save-folder", save, "--name", "abc", "--car", "3", "--money", "5000",
                         "--pack", "2")
    check(code == 0, f"exit {code}: {err}")
    got = read(os.path.join(save, "abc", "abc"))
    check(len(got) == 54966, f"length {len(got)}")
    diffs = differing_positions(got, car3_money5000_pack2("abc"))
    check(not diffs, f"{len(diffs)} bytes differ, first at {diffs[:5]}")
    check(os.listdir(os.path.join(save, "abc")) == ["abc"], "a temporary file was left behind")


def test_all_packs_change_2100_bytes(save):
    check(run("create", "--save-folder", save, "--name", "plain", "--car", "12", "--money", "400")[0] == 0, "plain")
    code, _, err = run("create", "--save-folder", save, "--name", "full", "--car", "12", "--money", "400",
                       *[a for k in "4213" for a in ("--pack", k)])
    check(code == 0, err)
    plain, full = read(os.path.join(save, "plain", "plain")), read(os.path.join(save, "full", "full"))
    changed = [i for i in range(54966) if plain[i] != full[i] and i not in range(53797, 53804)]
    check(len(changed) == 2100 and all(full[i] == 255 for i in changed), f"{len(changed)} bytes changed")


def test_existing_name_is_refused_and_nothing_is_overwritten(save):
    os.makedirs(os.path.join(save, "Anna"))
    code, out, err = run("create", "--save-folder", save, "--name", "ANNA", "--car", "1", "--money", "1")
    check(code == 1 and "The profile 'Anna' allredy exists!" in err, f"{code} {err}")
    # A FILE where the profile folder would go is not a listed profile; it is reported and kept.
    with open(os.path.join(save, "bob"), "wb") as f:
        f.write(b"mine")
    code, out, err = run("create", "--save-folder", save, "--name", "bob", "--car", "1", "--money", "1")
    check(code == 1 and "The profile folder could not be created" in err and "File exists" in err, err)
    check(read(os.path.join(save, "bob")) == b"mine", "file changed")


def test_refusals_write_nothing(save):
    before = sorted(os.listdir(save))
    for args, text in [
        (["--name", "x", "--car", "1", "--money", "-1"], "Please type a valid value between 0 and 1000000!"),
        (["--name", "con", "--car", "1", "--money", "1"], "reserves the name"),
        (["--name", "a:b", "--car", "1", "--money", "1"], "may not hold"),
        (["--name", "", "--car", "1", "--money", "1"], "You must enter a name (min 1 char) to continue!"),
    ]:
        code, out, err = run("create", "--save-folder", save, *args)
        check(code == 1 and text in err, f"{args}: {code} {err}")
    check(sorted(os.listdir(save)) == before, "something was written")
    code, _, err = run("create", "--save-folder", os.path.join(save, "missing"), "--name", "x", "--car", "1",
                       "--money", "1")
    check(code == 1 and "does not exist" in err, err)
    code, _, err = run("create", "--name", "x", "--car", "1", "--money", "1")
    check(code == 1 and "--save-folder is required" in err, err)


def test_unwritable_folder_is_reported(save):
    if os.geteuid() == 0:
        return  # root writes anywhere; the memory store covers this case
    os.chmod(save, 0o500)
    try:
        code, _, err = run("create", "--save-folder", save, "--name", "ro", "--car", "1", "--money", "1")
        check(code == 1 and "Permission denied" in err, err)
    finally:
        os.chmod(save, 0o700)


def test_profiles_and_cars(save):
    for name in ("b", "a", "NINECHARS", "DVD 1"):
        os.makedirs(os.path.join(save, name))
    code, out, _ = run("profiles", "--save-folder", save)
    check(code == 0 and out.splitlines() == ["a", "b"], out)
    code, out, _ = run("cars")
    check(code == 0 and " 4  Ford Focus" in out and out.count("\n") == 62, out)


def test_version_is_the_release_version(save):
    with open(VERSION_FILE, encoding="ascii") as f:
        version = f.read().strip()
    code, out, err = run("--version")
    check(code == 0 and out == f"startgrid-cli {version}\n" and err == "", f"{code} {out!r} {err!r}")
    code, out, err = run("--help")
    check(code == 0 and "startgrid-cli --version" in out, out)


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
