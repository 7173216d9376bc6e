"""The profile the command-line tests expect: car 3 with 5000 money and unlock pack 2, built from the
committed base profile, the game's known bytes of car 3 and the car record its names give (not from
the car table the program uses)."""
import os
import sys

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "data")
PROFILE_SIZE = 54966
sys.path.insert(0, DATA)
import game_names  # noqa: E402  the names and their derivation

CAR3 = {44429: 240, 44430: 78, 44431: 146, 44439: 167, 44440: 125, 44441: 213, 49876: 15, 49877: 90,
        49878: 120, 50108: 161, 50109: 107, 50112: 246, 50113: 123, 50114: 67, 50116: 168, 50117: 229,
        50118: 131, 50120: 39, 50121: 7, 50122: 124, 50124: 167, 50125: 214, 50126: 16, 50128: 254,
        50129: 35, 50130: 233}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def base():
    return bytearray(read(os.path.join(DATA, "base_profile.bin"))[:PROFILE_SIZE])


def car3_money5000_pack2(name):
    expected = base()
    names = game_names.read_names()
    for position, derived in game_names.derive(names)[3].items():
        expected[position - 1] = derived.value
    for position, value in CAR3.items():
        expected[position - 1] = value
    expected[41322:41326] = b"\x88\x13\x00\x00"
    expected[53797:53804] = name.encode("ascii").ljust(7, b"\0")
    for block in range(5):
        for position in range(24055 + 2034 * block, 24063 + 2034 * block):
            expected[position - 1] = 255
    return expected


def differing_positions(got, expected):
    """1-based positions where the two profiles differ (a length mismatch counts as a difference)."""
    diffs = [i + 1 for i in range(min(len(got), len(expected))) if got[i] != expected[i]]
    if len(got) != len(expected):
        diffs.append(min(len(got), len(expected)) + 1)
    return diffs
