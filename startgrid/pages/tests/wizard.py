"""Shared helpers of the wizard's Wine tests: driving the pages, and the profile the wizard should write,
computed from the program's own data files (base profile, car patch table, unlock packs)."""
import collections
import os
import re
import struct
import subprocess
import time

import harness

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
DATA = os.path.join(ROOT, "startgrid", "assets", "data")

PROFILE_LENGTH = 54966
MONEY_OFFSET = 41322  # position 41323
NAME_OFFSET = 53797   # position 53798
NAME_FIELD = 7
SAVE_FOLDER = "NFS Underground 2"

# The car list NFSUList1 at 27, 58 (545 x 100): its buttons and track on the right edge.
LIST_X, LIST_Y = 27, 58
NEXT_BUTTON = (LIST_X + 537, LIST_Y + 88)
PREVIOUS_BUTTON = (LIST_X + 537, LIST_Y + 12)
TRACK_AT = lambda y: (LIST_X + 537, LIST_Y + 24 + y)  # noqa: E731 - y inside the 52-pixel track
CHECK_CENTRES = {1: (22 + 52, 44 + 29), 2: (22 + 52, 130 + 29), 3: (20 + 52, 223 + 29), 4: (20 + 52, 312 + 29)}
CONTINUE = (349 + 116, 420 + 15)


def at(point, dpi=96):
    """The device pixel in the middle of the layout pixel (x, y) of a window laid out at dpi (the pages'
    positions are given at 96 DPI)."""
    x, y = point
    return ((2 * x + 1) * dpi // 192, (2 * y + 1) * dpi // 192)


def read(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


def car_patch(car):
    """[(position, value)] of a car from the car patch table, in table order."""
    text = open(os.path.join(DATA, "car_patches.inc")).read()
    return [(int(p), int(v)) for c, p, v in re.findall(r"\{(\d+),\s*(\d+),\s*(\d+)\}", text) if int(c) == car]


def learned_profile(base, car, money, name, untrusted=()):
    """The bytes the wizard writes from data learned from the profile `base`: that profile with the car's
    known bytes of the game and its car record as the game's names give it, but at the `untrusted`
    positions (a slot where that profile disagreed with the names), then money and name."""
    import sys
    sys.path.insert(0, DATA)
    import car_rules
    import game_names
    data = bytearray(base)
    for position, derived in game_names.derive(game_names.read_names())[car].items():
        if position not in untrusted:
            data[position - 1] = derived.value
    for known_car, position, value in car_rules.known_bytes():
        if known_car == car:
            data[position - 1] = value
    data[MONEY_OFFSET:MONEY_OFFSET + 4] = struct.pack("<i", money)
    data[NAME_OFFSET:NAME_OFFSET + NAME_FIELD] = name.encode("cp1252").ljust(NAME_FIELD, b"\0")
    return bytes(data)


def pack_records(pack):
    data = read(f"pack{pack}.bin")
    count = struct.unpack_from("<i", data, 0)[0]
    return [struct.unpack_from("<iB", data, 4 + 5 * i) for i in range(max(count, 0))]


def expected_profile(car, money, name, packs=()):
    """The bytes the wizard writes: base profile, car patch (none for car 4), money, name, packs."""
    data = bytearray(read("base_profile.bin")[:PROFILE_LENGTH])
    if car != 4:
        for position, value in car_patch(car):
            data[position - 1] = value
    data[MONEY_OFFSET:MONEY_OFFSET + 4] = struct.pack("<i", money)
    data[NAME_OFFSET:NAME_OFFSET + NAME_FIELD] = bytes(NAME_FIELD)
    encoded = name.encode("cp1252")
    data[NAME_OFFSET:NAME_OFFSET + len(encoded)] = encoded
    for pack in packs:
        for position, value in pack_records(pack):
            data[position - 1] = value
    return bytes(data)


def save_folder(w):
    return os.path.join(w.local_appdata(), SAVE_FOLDER)


def remove_tree(path):
    if os.path.islink(path) or os.path.isfile(path):
        os.remove(path)
    elif os.path.isdir(path):
        for top, dirs, files in os.walk(path, topdown=False):
            for f in files:
                os.remove(os.path.join(top, f))
            for d in dirs:
                p = os.path.join(top, d)
                os.remove(p) if os.path.islink(p) else os.rmdir(p)
        os.rmdir(path)


def fresh_save_folder(w, profiles=()):
    folder = save_folder(w)
    remove_tree(folder)
    os.makedirs(folder)
    for p in profiles:
        os.makedirs(os.path.join(folder, p))
    return folder


def start_wizard(w):
    return w.start(harness.find_exe("startgrid.exe"))


def wait_loader(w, timeout=60.0):
    """The loader's X window (it has no title), once it shows."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = w.xdotool("search", "--onlyvisible", "--class", "startgrid", check=False).split()
        if found:
            return int(found[0])
        time.sleep(0.1)
    raise TimeoutError(f"the loader did not show within {timeout}s")


def start_and_name(w, name, enters=0, exe=None):
    """Starts the wizard (the build's, or `exe`), types `name` on the name page and goes on with Enter through
    `enters` more pages; the process and the page it stands on then."""
    proc = w.start(exe) if exe else start_wizard(w)
    page = wait_page(w)
    w.type_text(page, name)
    w.key(page, "Return")
    for _ in range(enters):
        page = wait_page(w, old=page)
        w.key(page, "Return")
    return proc, wait_page(w, old=page)


def write_and_finish(w, proc, page):
    """From the car page with its car chosen: Enter on it and on the money page (400 as proposed), then Enter on
    the extras page and OK on the farewell; whether the program ended then."""
    for _ in range(2):
        w.key(page, "Return")
        page = wait_page(w, old=page)
    w.key(page, "Return")
    answer_box(w, wait_box(w, "Good luck"))
    return wait_exit(proc, 10) is not None


def pages(w):
    return w.windows("Startgrid")


def wait_page(w, old=None, timeout=60.0):
    """The "Startgrid" page window that is not `old` (the page after a hand-over), once `old` is gone."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = [wid for wid in pages(w) if wid != old]
        if found and (old is None or old not in pages(w)):
            time.sleep(0.3)  # let the page finish its first paint
            return found[-1]
        time.sleep(0.05)
    w.screenshot("timeout_waiting_for_a_page")
    raise TimeoutError(f"no new Startgrid page after {timeout}s (pages now: {pages(w)}; "
                       f"visible windows: {w.visible_titles()})")


def wait_box(w, title, page=None, timeout=30.0):
    """A message box by its title; for the title "Startgrid", the one that is not the page window."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = [wid for wid in w.windows(title) if wid != page]
        if found:
            time.sleep(0.3)
            return found[-1]
        time.sleep(0.05)
    w.screenshot("timeout_waiting_for_a_box")
    raise TimeoutError(f"no message box {title!r} after {timeout}s (visible windows: {w.visible_titles()})")


def answer_box(w, box, key="Return"):
    """Answers a message box with a key (Return for OK, "y" / "n" for Yes / No) and waits until it is gone; the
    box must show its whole text first (check_box_text_whole)."""
    check_box_text_whole(w, box)
    w.key(box, key)
    harness.check(box_gone(w, box), f"message box {box} still open after {key}")
    time.sleep(0.3)


BOX_TEXT_ROOM = 2  # columns the wizard leaves free right of a box's text at 96 DPI, more at higher DPI


def box_text_control(w):
    """(x, y, width, height) of the text control of the one message box open, in the box's client area."""
    code, out, _err = w.run(harness.find_exe("dpiprobe.exe"), "controls", "class=#32770", timeout=60)
    harness.check(code == 0, f"no message box to look at: {code} {out!r}")
    for line in out.replace("\r", "").splitlines():
        cls, rest = line.split("|", 1)
        text, _state, place = rest.rsplit("|", 2)
        if cls.lower() == "static" and text:
            return tuple(int(v) for v in place.split(","))
    raise AssertionError(f"the message box has no text control: {out!r}")


def check_box_text_whole(w, box, timeout=15.0):
    """What the open message box `box` draws of its text, in screenshots of its window: once its text control
    shows its text (ink, within the deadline), no ink stands in the control's last columns, the room the wizard
    leaves there at the screen's DPI. A line drawn wider than the control has ink up to its edge, where the
    control cuts it."""
    dpi = w.dpi or 96
    room = -(-BOX_TEXT_ROOM * dpi // 96)
    left, top, width, height = box_text_control(w)
    shot = os.path.join(harness.artifacts_dir(), "box_text.png")
    end = time.monotonic() + timeout
    while True:
        subprocess.run(["import", "-display", w.display, "-window", str(box), shot], env=w.env(), timeout=60,
                       check=True, capture_output=True)
        raw = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "+repage", "-depth", "8",
                              "rgb:-"], capture_output=True, check=True).stdout
        pixels = [raw[i:i + 3] for i in range(0, len(raw), 3)]
        if len(pixels) == width * height:
            background = collections.Counter(pixels).most_common(1)[0][0]
            inked = [x for x in range(width) if any(pixels[y * width + x] != background for y in range(height))]
            if inked:
                break
        harness.check(time.monotonic() < end, f"the box's text control shows no text after {timeout} s")
        time.sleep(0.1)
    harness.check(inked[-1] < width - room,
                  f"the box's text is cut at {dpi} DPI: ink in column {inked[-1]} of its control, {width} wide, "
                  f"{room} columns at its right edge should stay free ({' '.join(box_text(w))[:120]}...; "
                  f"screenshot {shot})")


def box_text(w, title="class=#32770"):
    """The lines an open message box says, read from its window (by default the one message box open)."""
    code, out, _err = w.run(harness.find_exe("dpiprobe.exe"), "text", title, timeout=60)
    harness.check(code == 0 and out.strip(), f"no message box {title!r} to read: {code} {out!r}")
    return out.splitlines()


PATH_LINE_WIDTH = 40  # the longest line of a path in a message box


def paths_in(lines):
    """The lines of a message box with each path that was broken at its separators joined again (its
    continued lines are indented by four blanks); checks that each line of a path fits the path line width."""
    joined = []
    for line in lines:
        continues = bool(joined) and joined[-1][1:3] == ":\\" and joined[-1].endswith("\\") and \
            line.startswith("    ")
        if continues or line[1:3] == ":\\":
            harness.check(len(line) <= PATH_LINE_WIDTH, f"a path line of {len(line)} characters: {line}")
        if continues:
            joined[-1] += line[4:]
        else:
            joined.append(line)
    return joined


def box_gone(w, box, timeout=15.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if str(box) not in w.xdotool("search", "--onlyvisible", "--name", ".*", check=False).split():
            return True
        time.sleep(0.05)
    return False


def device_rows(w, page, shot, left, top, width, height):
    """The pixels of a device box of the page's client area in the screenshot: one bytes of RGB triples a row."""
    x, y, _, _ = w.geometry(page)
    raw = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{x + left}+{y + top}", "+repage", "-depth", "8",
                          "rgb:-"], capture_output=True, check=True).stdout
    return [raw[r * width * 3:(r + 1) * width * 3] for r in range(len(raw) // (width * 3))]


def text_rows(w, page, shot, colour, top, bottom, dpi=96):
    """The lines of text in a colour between the layout rows top and bottom of the page, in the screenshot:
    bands of rows holding pixels of that colour. A gap of one layout row (under the body of the letters) does
    not end a band, two do: Wine 8 leaves three between lines, Wine 10 two."""
    _, _, width, _ = w.geometry(page)
    top, bottom = at((0, top), dpi)[1], at((0, bottom), dpi)[1]
    rows = [any(row[i:i + 3] == bytes(colour) for i in range(0, len(row), 3))
            for row in device_rows(w, page, shot, 0, top, width, bottom - top)]
    gap = 2 * dpi // 96
    return sum(1 for r in range(len(rows)) if rows[r] and not any(rows[max(r - gap, 0):r]))


LIGHT_YELLOW = (255, 255, 192)


def clear_text(w, page, length=12):
    w.key(page, "End", *["BackSpace"] * length)


def wait_exit(process, timeout=30.0):
    try:
        return process.wait(timeout=timeout)
    except Exception:  # noqa: BLE001 - still running
        return None
