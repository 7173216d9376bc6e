#!/usr/bin/env python3
"""The wizard builds on a profile the player's game wrote, without a command prompt: started with the
profile's path (a profile dropped on startgrid.exe), or from the notices page's link and its list of the
save folder's profiles. The programs of the Windows build run under Wine (tests/wine/harness.py).

    build_on_profile_e2e.py
"""
import contextlib
import os
import shutil
import subprocess
import time

import harness
import wizard as wz
from harness import check

PROBE = "dpiprobe.exe"
CHOOSER = "Build on a profile your game wrote"
LINK_CLASS = "StartgridLink"
NOTEPAD = "Untitled - Notepad"  # Wine's own Notepad: a window of another program


def probe(w, *args):
    code, out, _ = w.run(harness.find_exe(PROBE), *args, timeout=60)
    return code, out.replace("\r", "")


def controls(w, title):
    """(class, text, enabled, (x, y, width, height)) of each child window of the visible window titled
    `title`, and the items of its list box."""
    code, out = probe(w, "controls", title)
    check(code == 0, f"no window {title!r}: {out}")
    children, items = [], []
    for line in out.splitlines():
        if line.startswith("  item|"):
            items.append(line[len("  item|"):])
        elif line:
            cls, rest = line.split("|", 1)
            text, state, box = rest.rsplit("|", 2)
            children.append((cls, text, state == "enabled", tuple(int(v) for v in box.split(","))))
    return children, items


@contextlib.contextmanager
def program_folder(w, name="sgbuild"):
    """A folder of the prefix holding a copy of startgrid.exe, as a player unpacks the zip; removed after."""
    program = os.path.join(w.prefix, "drive_c", name)
    wz.remove_tree(program)
    os.makedirs(program)
    exe = os.path.join(program, "startgrid.exe")
    shutil.copy(harness.find_exe("startgrid.exe"), exe)
    try:
        yield program, exe
    finally:
        subprocess.run(["chattr", "-i", program], capture_output=True)
        wz.remove_tree(program)


def cli(w, *args):
    return w.run(harness.find_exe("startgrid-cli.exe"), *args)


def career(w, folder, name, car, *extra):
    """A profile as a new career leaves it: startgrid's own profile for `car` stands in for the game's."""
    code, _, err = cli(w, "create", "--save-folder", w.to_windows_path(folder), "--name", name, "--car", str(car),
                       "--money", "400", *extra)
    check(code == 0, err)
    return os.path.join(folder, name, name)


def files_of(folder):
    return {name: open(os.path.join(folder, name), "rb").read() for name in sorted(os.listdir(folder))}


def learned_by_the_command_line(w, profile, beside):
    """What data learn writes from `profile`: the folder startgrid-data must hold exactly that."""
    folder = os.path.join(beside, "by-cli")
    wz.remove_tree(folder)
    code, _, err = cli(w, "data", "learn", w.to_windows_path(profile), w.to_windows_path(folder))
    check(code == 0, err)
    learned = files_of(folder)
    wz.remove_tree(folder)
    return learned


def answer(w, key, expect, page=None, shot=None, timeout=60):
    """The one message box open (over `page`, when a page is open): its text must hold each of `expect`, and be
    shown whole (wizard.answer_box); answered with `key`, after a screenshot named `shot` when one is asked for."""
    box = wz.wait_box(w, "Startgrid", page=page, timeout=timeout)
    if shot:
        w.screenshot(shot)
    text = " ".join(wz.box_text(w))
    for words in expect:
        check(words in text, f"the box says: {text}")
    wz.answer_box(w, box, key)
    return text


def wait_active(w, title, timeout=15.0):
    """Waits until the visible window titled `title` is the active window as Wine has it (the foreground window, the
    one keys go to); fails the test at the deadline, saying which window is active instead."""
    end = time.monotonic() + timeout
    while True:
        code, out = probe(w, "foreground", title)
        if code == 0 and out.strip() == "foreground=yes":
            return
        if time.monotonic() > end:
            raise AssertionError(f"{title!r} is not the active window after {timeout} s: {out.strip()}")
        time.sleep(0.1)


def switch_to(w, wid, title):
    """Switches to the window as the player does with Alt+Tab: Windows makes it the active window (Wine, without a
    window manager, does so for no change of the X focus), and the X focus follows, for the keys."""
    code, out = probe(w, "activate", title)
    check(code == 0, f"{title!r} could not be made the active window: {out}")
    w.focus(wid)
    wait_active(w, title)


def stop_the_wizard(w, proc, timeout=30.0):
    """Ends the wizard and every program of the prefix, and waits until Wine's server has ended too (a program
    started while it still ends may fail, seen on a loaded machine) and no page is shown any more; fails the test
    at the deadline."""
    proc.kill()
    proc.wait(timeout=10)
    subprocess.run(harness.wineserver_command("-k"), env=w.env(), timeout=60, capture_output=True)
    subprocess.run(harness.wineserver_command("-w"), env=w.env(), timeout=60, capture_output=True)
    end = time.monotonic() + timeout
    while wz.pages(w):
        if time.monotonic() > end:
            raise AssertionError(f"pages still shown {timeout} s after the wizard ended: {wz.pages(w)}")
        time.sleep(0.1)


def name_page(w):
    """The name page the wizard goes on to; a message box in its place fails the test with what it says."""
    page = wz.wait_page(w)
    _, _, width, height = w.geometry(page)
    if (width, height) != (600, 460):  # a message box, also titled "Startgrid"
        raise AssertionError(f"a message box instead of the name page: {' '.join(wz.box_text(w))}")
    return page


LINK_TO_BUILD = "Build on a profile your game wrote\u2026"
LINK_TO_LEARN_AGAIN = "Build on another profile your game wrote\u2026"


def wait_link(w, text, timeout=15.0):
    """The place (x, y, width, height) of the notices page's one link, once it says `text`; fails the test at the
    deadline with the links there are."""
    end = time.monotonic() + timeout
    while True:
        links = [c for c in controls(w, "Startgrid")[0] if c[0] == LINK_CLASS]
        if [c[1] for c in links] == [text]:
            return links[0][3]
        check(time.monotonic() < end, f"the notices page's links after {timeout} s: {links}; expected {text!r}")
        time.sleep(0.1)


def data_line(w, page, link_top):
    """The pixels of the notices page's data line, from the top of the notices to its link, in a screenshot of the
    page once it has painted what it shows: what the page says the new profile is made from."""
    code, out = probe(w, "paints", "Startgrid")
    check(code == 0 and out.strip() == "answers=1 paints=1", f"the notices page does not paint: {out.strip()}")
    top = wz.at((0, 354))[1]
    return b"".join(wz.device_rows(w, page, w.screenshot("data_line"), 0, top, 600, link_top - top))


def leave(w, proc, page):
    """Esc and Yes: the wizard ends without writing a profile."""
    w.key(page, "Escape")
    wz.answer_box(w, wz.wait_box(w, "User abort"), "y")
    check(wz.wait_exit(proc, 10) is not None, "the program ends")


def test_a_profile_dropped_on_startgrid_exe_is_built_on():
    """Started with a new career's profile: the box names the car and asks, Yes is the default; Enter writes
    startgrid-data exactly as data learn does, the wizard goes on to the name page with that data and the
    notices page's link offers to build on another profile; a second profile replaces the folder, and the box
    says which car it held; a path with letters beyond ASCII is taken as it is."""
    with harness.Wine() as w, program_folder(w) as (program, exe):
        save = wz.fresh_save_folder(w)
        tiburon = career(w, save, "career", 12)
        proc = w.start(exe, w.to_windows_path(tiburon))
        answer(w, "Return", ["Your game wrote car 12, Hyundai Tiburon: new profiles will be built on it.",
                             "The data is written into the folder startgrid-data beside startgrid.exe.",
                             "Build new profiles on this profile?"], shot="29_box_of_a_dropped_profile")
        data = os.path.join(program, "startgrid-data")
        check(files_of(data) == learned_by_the_command_line(w, tiburon, program),
              "startgrid-data holds what data learn writes, byte for byte")
        page = name_page(w)
        w.type_text(page, "Drop1")
        w.key(page, "Return")
        page = wz.wait_page(w, old=page)
        w.screenshot("29a_frm02_after_a_drop")
        wait_link(w, LINK_TO_LEARN_AGAIN, timeout=0)
        w.key(page, "Return")
        page = wz.wait_page(w, old=page)
        w.key(page, "Right", "Right")  # car 3
        check(wz.write_and_finish(w, proc, page), "the program ends after the farewell message")
        code, _, err = cli(w, "create", "--save-folder", w.to_windows_path(program), "--name", "Drop1", "--car", "3",
                           "--money", "400", "--data", w.to_windows_path(data))
        check(code == 0, err)
        check(open(os.path.join(save, "Drop1", "Drop1"), "rb").read() ==
              open(os.path.join(program, "Drop1", "Drop1"), "rb").read(), "the profile is made from the learned data")

        # Another career, under a folder whose name holds letters beyond ASCII: the box says what is replaced.
        umlauts = os.path.join(w.prefix, "drive_c", "Spielst\u00e4nde \u00e9t\u00e9")
        wz.remove_tree(umlauts)
        os.makedirs(umlauts)
        golf = os.path.join(umlauts, "golf")
        shutil.copy(career(w, save, "golf", 17), golf)
        proc = w.start(exe, w.to_windows_path(golf))
        answer(w, "Return", ["Your game wrote car 17, VW Golf GTI",
                             "The folder startgrid-data beside startgrid.exe holds data learned from car 12, Hyundai "
                             "Tiburon: it will be replaced."])
        page = name_page(w)
        check(files_of(data) == learned_by_the_command_line(w, golf, program), "replaced whole")
        check(sorted(os.listdir(program)) == ["Drop1", "startgrid-data", "startgrid.exe", "~startgrid.lock"],
              os.listdir(program))
        leave(w, proc, page)
        wz.remove_tree(umlauts)


def test_what_cannot_be_built_on_is_told_and_the_wizard_goes_on():
    """Refused profiles get data learn's reasons in a box, several files one box, and No writes nothing; each
    time the wizard goes on with the data it had."""
    with harness.Wine() as w, program_folder(w) as (program, exe):
        save = wz.fresh_save_folder(w)
        good = career(w, save, "career", 12)
        later = career(w, save, "later", 5, "--pack", "1")
        other = os.path.join(program, "other.sav")
        with open(other, "wb") as f:
            f.write(b"RIFF" + open(good, "rb").read()[4:])
        for args, key, expect in (
                ([w.to_windows_path(later)], "Return",
                 ["later is the profile of a career that went on (parts are unlocked in it), not of a new career: "
                  "start a new career in the game", "which unlock pack 1 writes",
                  "Nothing was written: startgrid goes on with"]),
                ([w.to_windows_path(other)], "Return", ["other.sav is not a profile of the game: the game keeps",
                                                        "does not begin with \"20CM\""]),
                ([w.to_windows_path(os.path.join(save, "career"))], "Return",
                 ["career is a career's folder, not its profile: use the file career inside it."]),
                ([w.to_windows_path(os.path.join(save, "gone"))], "Return", ["There is no file gone there"]),
                (["NUL"], "Return", ["NUL is a device, not a file: use the profile your game wrote"]),
                ([w.to_windows_path(good), w.to_windows_path(later)], "Return",
                 ["2 files were dropped on startgrid.exe: drop one profile at a time"]),
                ([w.to_windows_path(good)], "n", ["Your game wrote car 12"])):
            proc = w.start(exe, *args)
            answer(w, key, expect, shot="29b_refused" if args[0] == w.to_windows_path(later) else None)
            name_page(w)  # the wizard goes on
            check(proc.poll() is None, f"{args}: the wizard ended")
            check(sorted(os.listdir(program)) == ["other.sav", "startgrid.exe"], f"{args}: {os.listdir(program)}")
            stop_the_wizard(w, proc)


def test_a_folder_that_cannot_be_written_beside_startgrid_exe_is_told():
    """A folder that cannot be written beside startgrid.exe (made immutable, as root ignores read-only marks) is
    told with where to move startgrid.exe, and the wizard goes on."""
    with harness.Wine() as w, program_folder(w) as (program, exe):
        save = wz.fresh_save_folder(w)
        good = career(w, save, "career", 12)
        if subprocess.run(["chattr", "+i", program], capture_output=True).returncode != 0:
            harness.skip_case("this file system has no immutable mark (chattr +i), so no folder here refuses root")
        proc = w.start(exe, w.to_windows_path(good))
        answer(w, "Return", ["Build new profiles on this profile?"])
        answer(w, "Return", ["The folder startgrid-data cannot be written beside startgrid.exe",
                             "Move startgrid.exe to a folder of your own"], shot="29c_read_only_folder")
        page = name_page(w)
        subprocess.run(["chattr", "-i", program], check=True)
        check(sorted(os.listdir(program)) == ["startgrid.exe"], f"left behind: {os.listdir(program)}")
        leave(w, proc, page)


def chooser_on_the_notices_page(w, exe, name, by_mouse, dpi=96):
    """The notices page of a wizard started without data, and its link opened by mouse or by Tab and Enter;
    the process, the page and the chooser's window."""
    proc, page = wz.start_and_name(w, name, exe=exe)
    children, _ = controls(w, "Startgrid")
    check([c for c in children if c[0] == LINK_CLASS and c[1] == LINK_TO_BUILD], f"the link: {children}")
    if by_mouse:
        x, y, width, height = next(c for c in children if c[0] == LINK_CLASS)[3]
        w.click(page, x + width // 4, y + height // 2)
    else:
        w.key(page, "Tab", "Return")
    return proc, page, w.wait_window(CHOOSER)


def test_the_notices_page_builds_on_a_profile_chosen_from_the_save_folder():
    """The link opens the save folder's profiles, the new careers first and the others greyed with the
    reason; by keyboard (Tab, Enter, arrows, Esc) and by mouse (a click, a double click); the chosen one is
    built on and the page then says so, its link offering to build on another profile. That link leads to the
    same list and question, which says that the learned data is replaced and the player's files kept; Yes
    replaces startgrid-data, the page tells the new car, and the profile is made from the data learned last."""
    with harness.Wine() as w, program_folder(w) as (program, exe):
        save = wz.fresh_save_folder(w)
        career(w, save, "later", 5, "--pack", "1")
        career(w, save, "career", 12)
        os.makedirs(os.path.join(save, "empty"))

        proc, page, chooser = chooser_on_the_notices_page(w, exe, "Key1", by_mouse=False)
        w.screenshot("29d_chooser")
        children, items = controls(w, CHOOSER)
        check(items == ["career  \u2014  car 12, Hyundai Tiburon", "empty  \u2014  no profile file in it",
                        "later  \u2014  parts unlocked: not a new career"], f"the list: {items}")
        build = next(c for c in children if c[1] == "Build on it")
        check(build[2], "a new career is chosen from the start")
        w.key(chooser, "Down")  # a greyed one: it cannot be built on
        children, _ = controls(w, CHOOSER)
        check(not next(c for c in children if c[1] == "Build on it")[2], "a greyed profile cannot be built on")
        w.key(chooser, "Return")
        check(w.windows(CHOOSER), "Enter on a greyed profile builds nothing")
        w.key(chooser, "Escape")
        w.wait_window(CHOOSER, gone=True)
        check(not os.path.exists(os.path.join(program, "startgrid-data")), "Esc builds nothing")
        leave(w, proc, page)

        golf = career(w, save, "golf", 17)  # to learn again from, later: the wizard lists what it found at its start
        proc, page, chooser = chooser_on_the_notices_page(w, exe, "Mouse1", by_mouse=True)
        children, _ = controls(w, CHOOSER)
        x, y, width, _ = next(c for c in children if c[0].lower() == "listbox")[3]
        w.xdotool("mousemove", "--window", chooser, x + width // 3, y + 10)
        w.xdotool("click", "--repeat", "2", "--delay", "80", "1")  # a double click on the first profile
        answer(w, "y", ["Your game wrote car 12, Hyundai Tiburon"], page=page)
        w.wait_window(CHOOSER, gone=True)
        x, y, width, height = wait_link(w, LINK_TO_LEARN_AGAIN)  # the page is laid out anew once the data is written
        w.screenshot("29e_frm02_learned_from_the_list")
        data = os.path.join(program, "startgrid-data")
        check(sorted(os.listdir(data)) == ["base_profile.bin", "car_table.txt"], "startgrid-data is written")

        # Learning again from another career, from the same page.
        tiburon_line = data_line(w, page, y)
        w.click(page, x + width // 4, y + height // 2)
        chooser = w.wait_window(CHOOSER)
        _, items = controls(w, CHOOSER)
        check(items[:2] == ["career  \u2014  car 12, Hyundai Tiburon", "golf  \u2014  car 17, VW Golf GTI"],
              f"the list: {items}")
        w.key(chooser, "Down", "Return")
        answer(w, "y", ["Your game wrote car 17, VW Golf GTI",
                        "The folder startgrid-data beside startgrid.exe holds data learned from car 12, Hyundai "
                        "Tiburon: it will be replaced.", "Files of yours in it besides its two data files are kept"],
               page=page)
        w.wait_window(CHOOSER, gone=True)
        end = time.monotonic() + 15
        while data_line(w, page, y) == tiburon_line:
            check(time.monotonic() < end, "the page still tells the car learned before, 15 s after the list closed")
            time.sleep(0.2)
        w.screenshot("29l_frm02_learned_again")
        wait_link(w, LINK_TO_LEARN_AGAIN, timeout=0)
        check(files_of(data) == learned_by_the_command_line(w, golf, program), "replaced whole")
        page = car_page_after_enter(w, page)
        w.key(page, "Right", "Right")  # car 3
        check(wz.write_and_finish(w, proc, page), "the program ends after the farewell message")
        code, _, err = cli(w, "create", "--save-folder", w.to_windows_path(program), "--name", "Mouse1", "--car", "3",
                           "--money", "400", "--data", w.to_windows_path(data))
        check(code == 0, err)
        check(open(os.path.join(save, "Mouse1", "Mouse1"), "rb").read() ==
              open(os.path.join(program, "Mouse1", "Mouse1"), "rb").read(),
              "the profile is made from the data learned last")


def car_page_after_enter(w, page):
    """Enter on the notices page (the X focus given back first, as Windows gives it to the owner of a modal
    window that closed; the page, which the program makes the active window then, must be so): the car page must
    follow, not the list again."""
    w.focus(page)
    wait_active(w, "Startgrid")
    w.key(page, "Return")
    check(not w.windows(CHOOSER), "Enter opened the list again")
    return wz.wait_page(w, old=page)


def test_the_keyboard_goes_on_after_the_list_and_leaves_the_link():
    """After the list closes (Esc, Cancel, No in the box), Enter goes on to the car page; Tab and Shift+Tab move
    between the link and the page; Enter on the link after Tab opens the list."""
    with harness.Wine() as w, program_folder(w) as (program, exe):
        save = wz.fresh_save_folder(w)
        career(w, save, "career", 12)
        for how in ("Esc", "Cancel", "No"):
            proc, page, chooser = chooser_on_the_notices_page(w, exe, f"K{how[:3]}", by_mouse=True)
            if how == "Esc":
                w.key(chooser, "Escape")
            elif how == "Cancel":
                children, _ = controls(w, CHOOSER)
                x, y, width, height = next(c for c in children if c[1] == "Cancel")[3]
                w.click(chooser, x + width // 2, y + height // 2)
            else:
                w.key(chooser, "Return")
                answer(w, "n", ["Build new profiles on this profile?"], page=page)
            w.wait_window(CHOOSER, gone=True)
            leave(w, proc, car_page_after_enter(w, page))
            check(not os.path.exists(os.path.join(program, "startgrid-data")), f"{how}: something was built")

        proc, page = wz.start_and_name(w, "KTab", exe=exe)
        w.key(page, "Tab", "Tab")  # to the link and back to the page
        page = car_page_after_enter(w, page)
        leave(w, proc, page)
        proc, page = wz.start_and_name(w, "KBack", exe=exe)
        w.key(page, "shift+Tab", "Return")  # the link, from the page's other side
        chooser = w.wait_window(CHOOSER)
        w.key(chooser, "Escape")
        w.wait_window(CHOOSER, gone=True)
        leave(w, proc, car_page_after_enter(w, page))


def test_the_list_keeps_its_keys_its_layout_and_its_words():
    """The list of profiles: after the focus went to another window and came back, the arrows move in the list
    again; moved to a monitor of 192 DPI it lays itself out anew at twice its size; with an empty save folder
    its words, the save folder's path included, take the list's room and are shown whole."""
    with harness.Wine() as w, program_folder(w) as (program, exe):
        save = wz.fresh_save_folder(w)
        career(w, save, "later", 5, "--pack", "1")
        career(w, save, "career", 12)
        proc, page, chooser = chooser_on_the_notices_page(w, exe, "Alt1", by_mouse=True)
        wait_active(w, CHOOSER)
        # Away to another program's window, as Alt+Tab does (the page, disabled under the list, cannot take the
        # activation), and back.
        notes = w.start("notepad")
        other = w.wait_window(NOTEPAD)
        switch_to(w, other, NOTEPAD)
        switch_to(w, chooser, CHOOSER)
        w.key(chooser, "Down")  # onto the greyed profile: nothing can be built then
        children, _ = controls(w, CHOOSER)
        check(not next(c for c in children if c[1] == "Build on it")[2], "the arrow did not reach the list")
        code, out = probe(w, "dpichange", CHOOSER, "192")
        check(code == 0, f"the move to 192 DPI: {out}")
        code, out = probe(w, "size", CHOOSER)
        check(code == 0 and out.strip() == "client=760,472", f"the list's window at 192 DPI: {out}")
        children, _ = controls(w, CHOOSER)
        listbox = next(c for c in children if c[0].lower() == "listbox")[3]
        check(listbox[2] == 712 and listbox[3] == 276, f"the list at 192 DPI: {listbox}")
        w.screenshot("29j_chooser_moved_to_192dpi")
        w.key(chooser, "Escape")
        w.wait_window(CHOOSER, gone=True)
        leave(w, proc, car_page_after_enter(w, page))
        notes.kill()
        notes.wait(timeout=10)

        wz.fresh_save_folder(w)
        proc, page, chooser = chooser_on_the_notices_page(w, exe, "Empty1", by_mouse=True)
        children, _ = controls(w, CHOOSER)
        prompt = next(c for c in children if c[0].lower() == "static")
        check("The save folder holds no profile" in prompt[1] and prompt[3][3] > 150,
              f"the words when no profile is there: {prompt}")
        w.screenshot("29i_chooser_with_no_profile")
        w.key(chooser, "Escape")
        w.wait_window(CHOOSER, gone=True)
        leave(w, proc, car_page_after_enter(w, page))


def test_the_box_and_the_list_at_192_dpi():
    """At 192 DPI the list's window is twice its size and the boxes and list are drawn at that size; at 144 and
    192 DPI the boxes show their whole text."""
    with harness.Wine(prefix_name=harness.HIDPI_PREFIX, screen=harness.HIDPI_SCREEN, dpi=192) as w, \
            program_folder(w) as (program, exe):
        save = wz.fresh_save_folder(w)
        career(w, save, "career", 12)
        proc, page, chooser = chooser_on_the_notices_page(w, exe, "Dpi1", by_mouse=False, dpi=192)
        code, out = probe(w, "size", CHOOSER)
        check(code == 0 and out.strip() == "client=760,472", f"the list's window at 192 DPI: {out}")
        w.screenshot("29f_chooser_192dpi")
        w.key(chooser, "Return")
        box = wz.wait_box(w, "Startgrid", page=page)
        w.screenshot("29g_box_192dpi")
        wz.answer_box(w, box, "n")
        leave(w, proc, page)
        # A refusal at that size: its first sentence says what the file is, the path and figures after it.
        later = career(w, save, "later", 5, "--pack", "1")
        proc = w.start(exe, w.to_windows_path(later))
        answer(w, "Return", ["later is the profile of a career that went on"], shot="29h_refused_192dpi")
        leave(w, proc, wz.wait_page(w))
        # The boxes of a folder in the way and of a folder dropped, at 144 and 192 DPI: each shows its whole text.
        with open(os.path.join(program, "startgrid-data"), "w") as f:
            f.write("in the way")
        for dpi in (144, 192):
            w.set_dpi(dpi)
            for dropped in (os.path.join(save, "career", "career"), os.path.join(save, "career")):
                proc = w.start(exe, w.to_windows_path(dropped))
                answer(w, "Return", [], shot=f"29k_box_{dpi}dpi_{os.path.basename(dropped)}")
                stop_the_wizard(w, proc)


if __name__ == "__main__":
    harness.main([test_a_profile_dropped_on_startgrid_exe_is_built_on,
                  test_a_folder_that_cannot_be_written_beside_startgrid_exe_is_told,
                  test_what_cannot_be_built_on_is_told_and_the_wizard_goes_on,
                  test_the_notices_page_builds_on_a_profile_chosen_from_the_save_folder,
                  test_the_keyboard_goes_on_after_the_list_and_leaves_the_link,
                  test_the_list_keeps_its_keys_its_layout_and_its_words,
                  test_the_box_and_the_list_at_192_dpi])
