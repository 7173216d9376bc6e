#!/usr/bin/env python3
"""The three routes of the players' guide's "Profiles for your game", followed as the guide gives them: the
commands are taken from the guide that the release makes from README.md and run as they stand, in the
folders the guide names. A profile startgrid wrote stands in for the one the game writes when a career
starts, with one byte that no rule fixes marked, so that a profile made afterwards shows that it was built on
the learned profile.

    guide_routes_test.py PATH/TO/native/startgrid-cli

The Windows and the Wine route run the x86_64 build's programs (WIN64_BUILD_DIR) under Wine, as the Wine
tests do; the Proton route runs the native startgrid-cli in a prefix folder with drive_c/users/steamuser.
"""
import os
import shutil
import subprocess
import sys

import harness
from harness import Wine, check

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
sys.path.insert(0, os.path.join(ROOT, "startgrid", "pages", "tests"))
import release_package  # noqa: E402 - the guide as the release makes it
import wizard as wz  # noqa: E402 - driving the wizard's pages

NATIVE_CLI = os.path.abspath(sys.argv[1])
CAREER = "NAME"  # the guide's word for the career's name, taken as it stands
MARK_POSITION = 1000  # between the header and the blocks: a byte of the game's own that no rule fixes
MARK = 0xA5
WINDOWS_PROGRAMS = ("startgrid.exe", "startgrid-cli.exe", "nitrokit.exe")


def the_guide():
    """The release's version and the lines of its players' guide."""
    with open(os.path.join(ROOT, "VERSION"), encoding="ascii") as f:
        version = f.read().strip()
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        return version, release_package.players_guide(f.read(), version).splitlines()


def route(lines, system):
    """The commands the guide gives for a system in "Profiles for your game": the code block after the
    paragraph that begins with the system's name."""
    start = lines.index("Profiles for your game") + 2
    end = next(i for i in range(start, len(lines)) if lines[i] and set(lines[i]) == {"-"})
    paragraph = next(i for i in range(start, end) if lines[i].startswith(system + ". "))
    first = next(i for i in range(paragraph, end) if lines[i].startswith("    "))
    block = []
    for line in lines[first:end]:
        if not line.startswith("    "):
            break
        block.append(line[4:])
    check(block, f"no commands for {system}")
    return block


def check_the_guide_as_a_whole(lines):
    """One part for Proton, and every command of the guide that makes a profile with values of its own is
    followed by words that say to change them (a second run with the same name is refused)."""
    proton = [line for line in lines if line.startswith("Linux with Proton. ")]
    check(len(proton) == 1, f"the parts for Proton: {proton}")
    for i, line in enumerate(lines):
        if not (line.startswith("    ") and line[4:5] != " " and " create --" in line):
            continue
        after = next(j for j in range(i, len(lines)) if lines[j] and not lines[j].startswith("    "))
        paragraph = " ".join(lines[after:lines.index("", after)])
        check("change" in paragraph, f"{line.strip()} is not followed by what to change: {paragraph}")


def write_career(save_folder):
    """The career's profile NAME\\NAME as a new career leaves it (startgrid's own for car 12 stands in), its
    marked byte set; its bytes."""
    os.makedirs(save_folder, exist_ok=True)
    r = subprocess.run([NATIVE_CLI, "create", "--save-folder", save_folder, "--name", CAREER, "--car", "12",
                        "--money", "400"], capture_output=True, text=True, timeout=60)
    check(r.returncode == 0, f"the career's profile: {r.stderr}")
    path = os.path.join(save_folder, CAREER, CAREER)
    with open(path, "r+b") as f:
        f.seek(MARK_POSITION - 1)
        f.write(bytes([MARK]))
        f.seek(0)
        return f.read()


def fresh_folder(path, programs=()):
    """A new folder holding copies of the given programs (name: path)."""
    wz.remove_tree(path)
    os.makedirs(path)
    for name, source in programs:
        shutil.copy(source, os.path.join(path, name))
    return path


def check_learned_beside_the_wizard(program_folder, career):
    data = os.path.join(program_folder, "startgrid-data")
    check(os.path.isfile(os.path.join(program_folder, "startgrid.exe")) and os.path.isdir(data),
          f"startgrid-data is not beside startgrid.exe: {sorted(os.listdir(program_folder))}")
    with open(os.path.join(data, "base_profile.bin"), "rb") as f:
        check(f.read() == career, "the learned base profile is not the career's profile")


def check_built_on_the_career(profile, money):
    with open(profile, "rb") as f:
        made = f.read()
    check(made[MARK_POSITION - 1] == MARK, "the new profile is not built on the career's profile")
    check(int.from_bytes(made[wz.MONEY_OFFSET:wz.MONEY_OFFSET + 4], "little") == money, "the money")


def finish_with_the_wizard(w, proc, shot, program_folder, career, save):
    """The route's last command started the wizard: a profile Racer of car 1 with 400, the notices page saying,
    in three lines (what it is made from, the link to learn again from another profile, the save folder), that
    it is made from the game's profile. Then the route's commands have all ended well, startgrid-data is the career's profile, beside
    startgrid.exe, and the new profile is built on it."""
    w.procs.append(proc)
    page = wz.wait_page(w, timeout=90)
    w.type_text(page, "Racer")
    w.key(page, "Return")
    page = wz.wait_page(w, old=page)
    check(wz.text_rows(w, page, w.screenshot(shot), wz.LIGHT_YELLOW, 345, 418) == 3,
          "the notices page does not tell the learned data and the save folder")
    w.key(page, "Return")
    page = wz.wait_page(w, old=page)
    check(wz.write_and_finish(w, proc, page), "the wizard did not end after the farewell")
    said = proc.communicate(timeout=60)[0]
    check(proc.returncode == 0, f"the commands failed: {said}")
    check_learned_beside_the_wizard(program_folder, career)
    check_built_on_the_career(os.path.join(save, "Racer", "Racer"), 400)


def run_windows_route(w, block, version):
    """In a command prompt in the folder that holds startgrid.exe: the guide's lines as a batch file."""
    folder = fresh_folder(os.path.join(w.prefix, "drive_c", "sgroutes", f"startgrid-nitrokit-{version}-i686"),
                          [(name, harness.find_exe(name)) for name in WINDOWS_PROGRAMS])
    save = wz.fresh_save_folder(w)
    career = write_career(save)
    with open(os.path.join(folder, "route.bat"), "w", newline="\r\n") as f:
        f.write("\n".join(block) + "\n")
    here = os.getcwd()
    os.chdir(folder)  # the command prompt starts in the folder, with the Wine of the programs' build
    try:
        command = harness.wine_command("cmd", "/c", "route.bat")
    finally:
        os.chdir(here)
    proc = subprocess.Popen(command, cwd=folder, env=w.env(),
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    finish_with_the_wizard(w, proc, "routes_windows_frm02", folder, career, save)


def run_wine_route(w, block, version):
    """In a terminal: the guide's lines in a shell whose home holds the unpacked zip and the game's prefix
    (~/.wine-nfsu2, here this test's prefix), with `wine` the Wine the tests run."""
    home = fresh_folder(os.path.join(harness.work_dir(), "routes-wine-home"))
    folder = fresh_folder(os.path.join(home, f"startgrid-nitrokit-{version}-i686"),
                          [(name, harness.find_exe(name)) for name in WINDOWS_PROGRAMS])
    os.symlink(w.prefix, os.path.join(home, ".wine-nfsu2"))
    os.makedirs(os.path.join(home, "bin"))
    with open(os.path.join(home, "bin", "wine"), "w") as f:
        if harness.CHROOT:  # the 32-bit Wine of the i686 programs, in the folder the shell stands in
            f.write(f'#!/bin/sh\nexec chroot "{harness.CHROOT["root"]}" /usr/bin/env -C "$PWD" XDG_RUNTIME_DIR=/tmp '
                    f'"{harness.CHROOT["wine"]}" "$@"\n')
        else:
            f.write(f'#!/bin/sh\nexec "{harness.WINE64}" "$@"\n')
    os.chmod(os.path.join(home, "bin", "wine"), 0o755)
    save = wz.fresh_save_folder(w)
    career = write_career(save)
    env = w.env(HOME=home, PATH=os.path.join(home, "bin") + os.pathsep + os.environ["PATH"],
                USER=os.path.basename(w.user_dir()))
    del env["WINEPREFIX"]  # the guide's commands set it
    proc = subprocess.Popen(["bash", "-e", "-c", "\n".join(block)], cwd=home, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    finish_with_the_wizard(w, proc, "routes_wine_frm02", folder, career, save)
    wz.remove_tree(home)


def run_proton_route(block, version, home):
    """In a terminal on a Linux without Wine: the guide's lines in a shell whose home holds both archives
    unpacked and Steam's prefix of the game, whose only user is steamuser; the login is another name."""
    prefix = os.path.join(home, ".steam", "steam", "steamapps", "compatdata", "APPID", "pfx")
    save = os.path.join(prefix, "drive_c", "users", "steamuser", "AppData", "Local", "NFS Underground 2")
    os.makedirs(os.path.join(prefix, "drive_c", "users", "Public"))
    career = write_career(save)
    fresh_folder(os.path.join(home, f"startgrid-nitrokit-{version}-linux-x86_64"), [("startgrid-cli", NATIVE_CLI)])
    folder = fresh_folder(os.path.join(home, f"startgrid-nitrokit-{version}-i686"),
                          [(name, os.devnull) for name in WINDOWS_PROGRAMS])  # not run on this route
    env = {"PATH": os.environ["PATH"], "HOME": home, "USER": "deck", "LOGNAME": "deck"}
    r = subprocess.run(["bash", "-e", "-c", "\n".join(block)], cwd=home, env=env, capture_output=True, text=True,
                       timeout=120)
    check(r.returncode == 0, f"the commands failed: {r.stdout}{r.stderr}")
    # Proton's user is the player's own: the save folder is told as it is, with no note of another user.
    check(f"startgrid-cli: save folder {save}\n" in r.stderr and "another user" not in r.stderr, r.stderr)
    check("stand-in" not in r.stderr, f"a stand-in profile after learning: {r.stderr}")
    check_learned_beside_the_wizard(folder, career)
    profile = os.path.join(save, "Racer", "Racer")
    check_built_on_the_career(profile, 400)
    shown = subprocess.run([NATIVE_CLI, "show", profile], capture_output=True, text=True, timeout=60).stdout
    check("Car:    12 (Hyundai Tiburon)\n" in shown, shown)


def main():
    version, lines = the_guide()
    check_the_guide_as_a_whole(lines)
    routes = {system: route(lines, system) for system in ("Windows", "Linux with Wine", "Linux with Proton")}
    for system, block in routes.items():
        print(f"     {system}: " + " / ".join(block), flush=True)

    def windows_route_in_a_command_prompt():
        with Wine() as w:
            run_windows_route(w, routes["Windows"], version)

    def wine_route_in_a_terminal():
        with Wine() as w:
            run_wine_route(w, routes["Linux with Wine"], version)

    def proton_route_with_the_linux_startgrid_cli():
        home = fresh_folder(os.path.join(harness.work_dir(), "routes-proton-home"))
        try:
            run_proton_route(routes["Linux with Proton"], version, home)
        finally:
            wz.remove_tree(home)

    harness.main([windows_route_in_a_command_prompt, wine_route_in_a_terminal,
                  proton_route_with_the_linux_startgrid_cli])


if __name__ == "__main__":
    main()
