"""End-to-end test of nitrokit under Wine: the trainer against a fake game, keys pressed with xdotool.

The fake game (fakegame.exe) of the same build as the trainer owns memory at the game's addresses, each at
its own number (the i686 one, like the game, a 32-bit program at 0x400000 with its records on the heap);
the probe (nkprobe.exe) reads and writes it from outside and reports the trainer window's controls and the
clipboard.
"""
import os
import struct
import subprocess
import time

import harness
from harness import check

HOLD = 0.25    # a key held this long is seen by at least two 50 ms ticks, Wine latency included
SETTLE = 0.15  # after a release, before looking at the game

MONEY = 0x861E74
CAMERA = 0x447270
START_STATE = {80: 10.0, 84: 20.0, 88: 30.0, 96: 0.6, 100: 0.8, 104: 0.0, 112: -0.8, 116: 0.6, 120: 0.0,
               128: 0.0, 132: 0.0, 136: 1.0, 160: 1.5, 164: -2.0, 168: 3.25, 176: 0.1, 180: 0.2, 184: 0.3}
NOPS = "909090909090"
ENGINE_CODE_2 = "837D08000F848B"     # the fake game's code at 0x5A0F1A in the build with 0x83 there
ENGINE_ALT_CODE = "0F84200100008B"  # ... and at 0x5A119A

# What IsWow64Process says of the trainer and the fake game: 1 for 32-bit programs on 64-bit Windows.
WOW64 = "1" if harness.ARCH == "i686" else "0"

NOT_RUNNING = "Game not running: start it in the same Wine prefix, as the same user"
FOUND = "Game found"
UNKNOWN_BUILD = "Unknown game version: hotkeys off"


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


class Session:
    wine = None
    trainer = None
    game = None
    probe = None
    car = None      # the car record's address, C, in the running fake game
    nitrous = None  # the nitrous record's address, P


S = Session()


def probe(*args):
    # A probe that could not reach its window (a loaded Wine now and then answers a lookup late) is run
    # again, a few times, before its answer counts.
    for _ in range(4):
        code, out, _err = S.wine.run(S.probe, *map(str, args), timeout=60)
        if code == 0:
            break
        time.sleep(0.5)
    values = {}
    for line in out.splitlines():
        if "=" in line and not line.startswith("control="):
            key, value = line.split("=", 1)
            values[key] = value
    values["controls"] = [line[len("control="):].split("|") for line in out.splitlines()
                          if line.startswith("control=")]
    values["exit"] = code
    return values


def dump():
    d = probe("dump")
    check(d["exit"] == 0, f"probe dump failed: {d}")
    return d


def car(d, offset):
    return f32(float(d[f"car{offset}"]))  # printed with 9 digits: back to the exact float


def set_car(state):
    args = []
    for offset, value in state.items():
        args += [hex(S.car + offset), "f32", value]
    check(probe("set", *args)["set"] == "ok", "setting the car's fields failed")


def reset_car():
    set_car(START_STATE)


def press(*keys, hold=HOLD):
    for k in keys:
        S.wine.xdotool("keydown", k)
    time.sleep(hold)
    for k in reversed(keys):
        S.wine.xdotool("keyup", k)
    time.sleep(SETTLE)


def start_game(*args):
    S.game = S.wine.start(harness.find_exe("fakegame.exe"), *args)
    wid = S.wine.wait_window("Fake Game", timeout=60)
    S.wine.focus(wid)  # keys reach Wine only while one of its windows has the X focus
    d = dump()
    S.car, S.nitrous = int(d["car_record"], 16), int(d["nitrous_record"], 16)
    check(d["memory"] != "0000000000000000", f"the fake game's memory cannot be read whole: {d}")
    return wid


def close_game():
    probe("quit")
    S.wine.wait_window("Fake Game", timeout=30, gone=True)


def check_status(expected):
    """The trainer's status line, read with WM_GETTEXT as soon as a probe can run (a few poll ticks)."""
    deadline = time.monotonic() + 3.0
    s = probe("status")
    while s.get("status") != expected and time.monotonic() < deadline:
        time.sleep(0.1)
        s = probe("status")
    check(s["exit"] == 0 and s["status"] == expected, f"status line {s.get('status')!r}, expected {expected!r}")


def shot_window(title, name):
    """Saves a PNG of one window (its client area: there is no window manager) into the artifacts."""
    wid = S.wine.wait_window(title)
    path = os.path.join(harness.artifacts_dir(), name)
    subprocess.run(["import", "-display", S.wine.display, "-window", str(wid), path], env=S.wine.env(),
                   timeout=60, check=False)
    return path


GAME_FOUND_COLOUR = bytes((0, 128, 0))   # the status line's text while the hotkeys work
HOTKEYS_OFF_COLOUR = bytes((192, 0, 0))  # ... and while a game is found but the hotkeys are off


def status_line_colours(name):
    """The colours drawn in the status line's place (8, 212, 269 x 29), from a screenshot of the window."""
    path = shot_window("Nitrokit", name)
    raw = subprocess.run(["convert", path, "-crop", "269x29+8+212", "+repage", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    return {raw[i:i + 3] for i in range(0, len(raw), 3)}


def label(controls, prefix):
    return [c for c in controls if c[0].lower() == "static" and c[1].startswith(prefix)]


# --- cases ------------------------------------------------------------------------------------------

def test_window_at_start_without_game():
    S.trainer = S.wine.start(harness.find_exe("nitrokit.exe"))
    S.wine.wait_window("Nitrokit", timeout=60)
    time.sleep(0.5)
    t = probe("trainer")
    check(t["client"] == "285,245", f"client area {t['client']}")
    check(t.get("trainer_wow64") == WOW64, f"the trainer is a {harness.ARCH} program: {t.get('trainer_wow64')}")
    style = int(t["style"], 16)
    check(not style & 0x00010000 and not style & 0x00040000, f"maximise box or sizing border: {style:#x}")
    check(style & 0x00020000, "minimise box expected")
    texts = [c[1] for c in t["controls"]]
    for text in ["Insert - Infinite N2O Refill", "Delete - Short N2O Refill", "End - Jump",
                 "Page Up - Move one unit forward (to get past red barriers)", "Page Down - Super Brakes",
                 "Y - 2X Boost", "U - Enable 'No Blown Engines'", "I - Instant 200mph", "O - Lots of money",
                 "L - Toggle Camera Lock", "Shift + # - Remember position in world",
                 "Control + # - Warp to position in world", "Works for Retail 1.0 and Patch 1.1 Only!"]:
        check(text in texts, f"label {text!r} missing: {texts}")
    for c in t["controls"]:  # every control lies inside the client area
        x, y, w, h = map(int, c[2].split(","))
        check(0 <= x and x + w <= 285 and 0 <= y and y + h <= 245, f"control outside the window: {c}")
    bars = [c for c in t["controls"] if c[0].lower() == "scrollbar"]
    check(len(bars) == 1, "one scroll bar")
    bar = bars[0]
    check(bar[2] == "104,123,89,9", f"HScroll1 place {bar[2]}")
    check("pos=105" in bar and "min=1" in bar and "max=200" in bar, f"HScroll1 settings {bar}")
    check("focus" in bar, f"HScroll1 has the focus: {t['controls']}")
    check(label(t["controls"], "Works for")[0][2] == "160,8,113,33", "Label14 place")
    # The status line: below Label11, across the window, two lines high.
    check(label(t["controls"], "Control + #")[0][2] == "8,192,185,17", "Label11 place")
    check(label(t["controls"], NOT_RUNNING) and label(t["controls"], NOT_RUNNING)[0][2] == "8,212,269,29",
          f"status line place: {t['controls']}")
    check_status(NOT_RUNNING)
    colours = status_line_colours("nitrokit_window.png")
    check(GAME_FOUND_COLOUR not in colours and HOTKEYS_OFF_COLOUR not in colours, "no game: the plain text colour")


def test_game_started_after_trainer():
    start_game()
    print(f"     the car record at {S.car:#x}, the nitrous record at {S.nitrous:#x}", flush=True)
    check(dump()["wow64"] == WOW64, f"the fake game is a {harness.ARCH} program")
    check_status(FOUND)
    check(GAME_FOUND_COLOUR in status_line_colours("nitrokit_game_found.png"), "the status line is not green")
    before = dump()
    check(before["money"] == "5000" and before["prot.money"] == "0x02", f"fresh game: {before}")
    press("o")
    d = dump()
    check(d["money"] == "99999999", f"O: money {d['money']}")
    check(d["prot.money"] in ("0x04", "0x08"), f"money page left read-write: {d['prot.money']}")


def test_nitrous_rows_fire_once_per_press():
    S.wine.xdotool("keydown", "Insert")
    time.sleep(HOLD)
    d = dump()
    check(d["nitrous1"] == "9999999" and d["nitrous2"] == "9999999", f"Insert: {d['nitrous1']}, {d['nitrous2']}")
    probe("set", hex(S.nitrous + 0x454), "i32", 0, hex(S.nitrous + 0x45C), "i32", 0)
    time.sleep(0.3)  # still held: no second refill
    d = dump()
    S.wine.xdotool("keyup", "Insert")
    check(d["nitrous1"] == "0" and d["nitrous2"] == "0", "Insert held refilled more than once")
    time.sleep(SETTLE)
    press("Delete")
    d = dump()
    check(d["nitrous1"] == "8000" and d["nitrous2"] == "8000", f"Delete: {d['nitrous1']}, {d['nitrous2']}")


def test_car_rows():
    reset_car()
    press("y", hold=0.4)  # held over several ticks: doubles once
    d = dump()
    check((car(d, 160), car(d, 164), car(d, 168)) == (3.0, -4.0, 6.5), f"Y: {car(d, 160)}, {car(d, 164)}, {car(d, 168)}")

    press("End")
    d = dump()
    check(car(d, 168) == 16.5 and car(d, 160) == 3.0, f"End: vz {car(d, 168)}")

    reset_car()
    press("Prior")
    d = dump()
    expected = (f32(10.0 + 4.0 * f32(0.6)), f32(20.0 + 4.0 * f32(0.8)), 30.0)
    check((car(d, 80), car(d, 84), car(d, 88)) == expected, f"Page Up: {car(d, 80)}, {car(d, 84)}, {car(d, 88)}")

    reset_car()
    press("i")
    d = dump()
    expected = (f32(105.0 * f32(0.6)), f32(105.0 * f32(0.8)), 0.0)
    check((car(d, 160), car(d, 164), car(d, 168)) == expected, f"I: {car(d, 160)}, {car(d, 164)}")

    press("Next")
    d = dump()
    check(all(car(d, o) == 0.0 for o in (160, 164, 168, 176, 180, 184)), "Page Down: velocities not zero")
    check(car(d, 80) != 0.0, "Page Down touched the position")
    clip = probe("clipboard")["clipboard"]
    check(clip == f"{S.car:X}", f"Page Down clipboard text {clip!r}, the car record is at {S.car:X}")


def test_code_patches():
    """U in the build whose engine code lies at 0x5A0F1A (any byte but 0x83 there): six NOPs there, and there
    again on the next press (its first byte is now 0x90); L writes the camera routine's opening, then RET 8."""
    for _ in range(2):
        press("u")
        d = dump()
        check(d["engine"] == NOPS + "8B" and d["engine_alt"] == ENGINE_ALT_CODE, f"U: {d['engine']} {d['engine_alt']}")
    check(d["prot.engine"] in ("0x40", "0x80"), f"engine code left executable and writable: {d['prot.engine']}")

    probe("set", hex(CAMERA), "hex", "C20800")
    press("l")
    d = dump()
    check(d["camera"] == "558BEC83E4F8", f"first L: {d['camera']}")
    check(d["prot.camera"] in ("0x40", "0x80"), f"camera code protection {d['prot.camera']}")
    press("l")
    check(dump()["camera"] == "C2080083E4F8", "second L")


def test_positions_in_all_ten_slots():
    """Shift with each digit 1 ... 9, 0 stores the car's eighteen fields in its own slot; Control with the
    digit writes them back. A slot never stored and a digit alone write nothing; Shift and Control together
    store."""
    def state(n):
        return {offset: f32(100.0 * n + offset / 4) for offset in START_STATE}

    def check_car(expected, what):
        d = dump()
        wrong = {o: car(d, o) for o, v in expected.items() if car(d, o) != f32(v)}
        check(not wrong, f"{what}: fields {wrong}")

    reset_car()
    press("4", "Control_L")  # slot 3 never stored: writes nothing
    press("1")  # no modifier: nothing
    check_car(START_STATE, "Control+4 with an empty slot, or 1 alone, wrote")
    digits = "1234567890"  # slots 0 to 9
    for n, digit in enumerate(digits, 1):
        set_car(state(n))
        press("Shift_L", digit)
    set_car(state(0))
    for n, digit in reversed(list(enumerate(digits, 1))):
        press("Control_L", digit)
        check_car(state(n), f"Control+{digit}")
    set_car(state(11))
    press("Shift_L", "Control_L", "2")  # stores: Shift is tested first
    reset_car()
    press("Control_L", "2")
    check_car(state(11), "Shift+Control+2 then Control+2")


def test_the_other_known_build():
    """The build with 0x83 at 0x5A0F1A: found, and U writes its six NOPs at 0x5A119A, leaving 0x5A0F1A."""
    close_game()
    start_game("--engine-code-2")
    check_status(FOUND)
    before = dump()
    check(before["engine"] == ENGINE_CODE_2, f"the other build's engine code: {before['engine']}")
    press("u")
    d = dump()
    check(d["engine_alt"] == NOPS + "8B" and d["engine"] == ENGINE_CODE_2, f"U: {d['engine']} {d['engine_alt']}")
    check(d["prot.engine_alt"] in ("0x40", "0x80"), f"engine code protection {d['prot.engine_alt']}")
    press("o")
    check(dump()["money"] == "99999999", "O in the other build")


def test_game_closed_and_started_again():
    old_pid = dump()["pid"]
    close_game()
    check_status(NOT_RUNNING)
    time.sleep(0.5)  # the trainer ticks on without a game
    start_game()
    check_status(FOUND)
    d = dump()
    check(d["pid"] != old_pid, "the game came back with the same id")
    check(d["money"] == "5000", "fresh game")
    press("o")
    check(dump()["money"] == "99999999", "O in the restarted game")


def test_unknown_game_version_turns_the_hotkeys_off():
    close_game()
    start_game("--camera-code", "8BFF55")
    check_status(UNKNOWN_BUILD)
    check(HOTKEYS_OFF_COLOUR in status_line_colours("nitrokit_unknown_build.png"), "the status line is not red")
    before = dump()
    check(before["camera"] == "8BFF5583E4F8", f"the other build's camera code: {before['camera']}")
    check(probe("setclipboard", "copied-by-the-player")["exit"] == 0, "putting a text on the clipboard")
    # Every row of the poll, the digits with Shift and with Control (slot 0 holds a stored car) included.
    for keys in (["Insert"], ["Delete"], ["y"], ["End"], ["Prior"], ["Next"], ["u"], ["i"], ["o"], ["l"],
                 ["Shift_L", "1"], ["Control_L", "1"]):
        press(*keys)
        key = "+".join(keys)
        d = dump()
        changed = {k: (before[k], d[k]) for k in before if d.get(k) != before[k]}
        check(not changed, f"{key} changed the game of an unknown build: {changed}")
        clip = probe("clipboard")["clipboard"]
        check(clip == "copied-by-the-player", f"{key} changed the clipboard: {clip!r}")
    # Started again as a known build: the hotkeys act at once.
    close_game()
    start_game()
    check_status(FOUND)
    press("o")
    check(dump()["money"] == "99999999", "O in the known build after the unknown one")


def test_slider_keys_and_label():
    wid = S.wine.wait_window("Nitrokit")
    # Without a window manager, xdotool's focus alone gives the window the X focus but does not activate
    # it again; a click on an empty spot does, and the slider takes the focus as the only control.
    S.wine.focus(wid)
    S.wine.click(wid, 250, 232)
    steps = [("Prior", 95, "I - Instant 179mph"), ("Next", 105, "I - Instant 198mph"),
             ("End", 200, "I - Instant 376mph")]
    for key, pos, text in steps:
        press(key, hold=0.1)
        t = probe("trainer")
        bar = [c for c in t["controls"] if c[0].lower() == "scrollbar"][0]
        check(f"pos={pos}" in bar, f"{key}: slider {bar}")
        check(label(t["controls"], "I - Instant") and label(t["controls"], "I - Instant")[0][1] == text,
              f"{key}: label {label(t['controls'], 'I - Instant')}")
    shot_window("Nitrokit", "nitrokit_window_200.png")
    # Dragging the thumb (now at the right end) updates the label before the button is released.
    S.wine.xdotool("mousemove", "--window", wid, 167, 127)  # the thumb, left of the right arrow
    S.wine.xdotool("mousedown", 1)
    for x in range(163, 124, -6):
        S.wine.xdotool("mousemove", "--window", wid, x, 127)
        time.sleep(0.05)
    time.sleep(0.2)
    t = probe("trainer")
    S.wine.xdotool("mouseup", 1)
    bar = [c for c in t["controls"] if c[0].lower() == "scrollbar"][0]
    pos = int([f for f in bar if f.startswith("pos=")][0][4:])
    check(pos < 200, f"dragging did not move the slider: {bar}")
    dragging = label(t["controls"], "I - Instant")[0][1]
    check(dragging != "I - Instant 376mph", f"label not updated while dragging: {dragging}")
    time.sleep(0.3)
    t = probe("trainer")
    bar = [c for c in t["controls"] if c[0].lower() == "scrollbar"][0]
    final = int([f for f in bar if f.startswith("pos=")][0][4:])
    check(label(t["controls"], "I - Instant")[0][1] == f"I - Instant {round(final * 1.88181818181818):03d}mph",
          f"label after the drag: {t['controls']}")
    S.wine.xdotool("key", "End")
    time.sleep(0.3)
    # I now gives 200 along the heading.
    S.wine.focus(S.wine.wait_window("Fake Game"))
    reset_car()
    press("i")
    d = dump()
    check(car(d, 160) == f32(200.0 * f32(0.6)), f"I after the slider: {car(d, 160)}")


def main():
    S.probe = harness.find_exe("nkprobe.exe")
    with harness.Wine() as wine:
        S.wine = wine
        try:
            harness.main([test_window_at_start_without_game, test_game_started_after_trainer,
                          test_nitrous_rows_fire_once_per_press, test_car_rows, test_code_patches,
                          test_positions_in_all_ten_slots, test_the_other_known_build,
                          test_game_closed_and_started_again,
                          test_unknown_game_version_turns_the_hotkeys_off, test_slider_keys_and_label])
        finally:
            S.wine.screenshot("nitrokit_end.png")


if __name__ == "__main__":
    main()
