#!/usr/bin/env python3
"""Generates the profile data of startgrid: the base profile, the four unlock packs and the
starting-car patch table.

    python3 make_data.py [OUTPUT_DIR]
    python3 make_data.py --check        (exit status 1 when the files here differ from a fresh run)

Writes base_profile.bin (the 54968-byte "SG" resource), pack1.bin .. pack4.bin, car_patches.inc,
and car_rules.inc: the rules every car list keeps and the game's known bytes, from the tables below,
for the program's checks of a player's data (this script is their one source). The output is the same on every run (a fixed-seed generator, no clock, no
randomness from the system).

The byte values of the car lists are known only for three samples (car 3 in full, the first twelve
pairs of car 1, and positions 49876 to 49878 of every car). Every other value is a stand-in made
here; car_patches.inc is the one file to replace when the real values are at hand. The base
profile is derived from the table (it holds car 4's bytes in the car record), so regenerate it
from the replaced table with --base-from-table.
"""
import os
import struct
import sys

PROFILE_SIZE = 54966
RESOURCE_SIZE = 54968
FIRST_BLOCK = 22637
BLOCK_SIZE = 2034
BLOCK_COUNT = 5
FIRST_BLOCK_ID = 0x319A8CA1
MONEY_POSITION = 41323
BASE_MONEY = 825
NAME_POSITION = 53798
BASE_NAME = b"Racer"
BASE_CAR = 4
CAR_COUNT = 31

# The positions any car list can hold, as runs of consecutive 1-based file positions.
RUNS = [
    (22641, 22643), (22661, 22676), (22685, 22692), (22697, 22756), (22765, 22788),
    (22793, 22796), (22801, 22804), (22873, 22920), (23341, 23344),
    (44421, 44422), (44425, 44427), (44429, 44431), (44437, 44441), (49876, 49878),
    (50108, 50110), (50112, 50114), (50116, 50118), (50120, 50122), (50124, 50126), (50128, 50130),
]
CAR_RECORD_RUNS = RUNS[:9]

RUN_POSITIONS = [p for a, b in CAR_RECORD_RUNS for p in range(a, b + 1)]
ALL_POSITIONS = [p for a, b in RUNS for p in range(a, b + 1)]

# Per car: the positions of ALL_POSITIONS its list leaves out (car 3 also all of the car record).
OMITTED = {
    1: [44426, 44427, 44437, 44438, 50114],
    2: [44426, 44427, 44437, 44438, 50114],
    3: RUN_POSITIONS + [44421, 44422, 44425, 44426, 44427, 44437, 44438, 50110],
    4: [22917, 44421, 44422, 44425, 44426, 44427, 44437, 44438, 50114],
    5: [44426, 44427, 44437, 44438, 50114],
    6: [44422, 44426, 44427, 44431, 44437, 44438, 50114],
    7: [44426, 44427, 44437, 44438, 50114],
    8: [44421, 44422, 44425, 44426, 44427, 44437, 44438, 50114],
    9: [22917, 44426, 44427, 44437, 44438, 50114],
    10: [22919, 22920, 50114],
    11: [44426, 44427, 44437, 44438, 50114],
    12: [44426, 44427, 44437, 44438, 50114],
    13: [22917, 22918, 22919, 22920, 44426, 44427, 44437, 44438, 50114],
    14: [22917, 44421, 44426, 44427, 44437, 44438, 50110, 50114],
    15: [22919, 22920, 44426, 44427, 44431, 44437, 44438, 50114],
    16: [44426, 44427, 44437, 44438, 50114, 50116],
    17: [44426, 44427, 44437, 44438, 50110, 50114, 50125],
    18: [22706, 44426, 44427, 44437, 44438, 50110, 50114],
    19: [22918, 22919, 22920, 44426, 44427, 44431, 44437, 44438, 44440, 50114],
    20: [22918, 22919, 22920, 44425, 44426, 44427, 44437, 44438, 50114],
    21: [44427, 44431, 44437, 44438],
    22: [44427, 44431, 44437, 44438],
    23: [44427, 44431, 44437, 44438, 50114],
    24: [44426, 44427, 44431, 44437, 44438],
    25: [22918, 22919, 22920, 44425, 44426, 44427, 44431, 44437, 44438],
    26: [22917, 44421, 44422, 44425, 44426, 44427, 44431, 44437, 44438, 49876, 49877, 49878],
    27: [44425, 44426, 44427, 44431, 44437, 44438, 44441, 49876, 49877, 49878, 50114],
    28: [44426, 44427, 44437, 44438, 44441, 49876, 49877, 49878, 50114],
    29: [22642, 22917, 44426, 44427, 44431, 44437, 44438, 44441, 49876, 49877, 49878, 50114],
    30: [22675, 22775, 22779, 22783, 22787, 22795, 44421, 44422, 44425, 44426, 44427, 44437,
         44438, 44441, 49876, 49877, 49878, 50114, 50118, 50122],
    31: [44421, 44422, 44425, 44426, 44427, 44437, 44438, 44441, 49876, 49877, 49878, 50114,
         50118, 50122],
}

# Known values of the game.
CAR3_VALUES = {
    44429: 240, 44430: 78, 44431: 146, 44439: 167, 44440: 125, 44441: 213, 49876: 15, 49877: 90,
    49878: 120, 50108: 161, 50109: 107, 50112: 246, 50113: 123, 50114: 67, 50116: 168, 50117: 229,
    50118: 131, 50120: 39, 50121: 7, 50122: 124, 50124: 167, 50125: 214, 50126: 16, 50128: 254,
    50129: 35, 50130: 233,
}
CAR1_FIRST_VALUES = {
    22641: 203, 22642: 147, 22643: 52, 22661: 10, 22662: 7, 22663: 16, 22664: 75, 22665: 164,
    22666: 101, 22667: 92, 22668: 39, 22669: 67,
}


def triple_49876(car):
    if car <= 2:
        return (0, 0, 0)
    if car <= 10:
        return (15, 90, 120)
    if car <= 21:
        return (183, 153, 114)
    if car <= 25:
        return (183, 212, 111)
    return None


# Within a car record some bytes repeat others: (copy, source).
EQUAL_POSITIONS = [(22704, 22688)] + [(p, p - 4) for p in list(range(22777, 22781)) + list(range(22785, 22789))]

# The unlock packs: block offsets written in each of the five blocks.
PACK_RANGES = {
    1: [(1126, 1145), (1154, 1161), (1438, 1537), (1570, 1617), (1690, 1717), (1722, 1729), (1734, 1741)],
    2: [(1418, 1425)],
    3: [(1234, 1345)],
    4: [(1162, 1177), (1182, 1185), (1190, 1201), (1210, 1217), (1538, 1569), (2014, 2021)],
}


class Generator:
    """xorshift64*: small, fixed, the same on every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF or 1

    def next64(self):
        x = self.state
        x ^= (x >> 12)
        x ^= (x << 25) & 0xFFFFFFFFFFFFFFFF
        x ^= (x >> 27)
        self.state = x
        return (x * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF

    def byte(self):
        return self.next64() >> 56


def car_positions(car):
    left_out = set(OMITTED[car])
    return [p for p in ALL_POSITIONS if p not in left_out]


def make_table():
    """{car: {position: value}} with the known values and stand-ins for the rest."""
    rng = Generator(0x5347_2004_0000_0031)
    table = {}
    known = {3: dict(CAR3_VALUES), 1: dict(CAR1_FIRST_VALUES)}
    for car in range(1, CAR_COUNT + 1):
        t = triple_49876(car)
        if t is not None:
            known.setdefault(car, {}).update(zip((49876, 49877, 49878), t))
    copies = dict(EQUAL_POSITIONS)
    # Car 4 first: the base profile carries its car record, the others must differ from it.
    order = [BASE_CAR] + [c for c in range(1, CAR_COUNT + 1) if c != BASE_CAR]
    for car in order:
        values = {}
        for position in car_positions(car):
            if position in known.get(car, {}):
                values[position] = known[car][position]
                continue
            if position in copies and copies[position] in values:
                values[position] = values[copies[position]]
                continue
            avoid = set()
            if car != BASE_CAR and position in table.get(BASE_CAR, {}) and position <= 23344:
                avoid.add(table[BASE_CAR][position])
            if car == BASE_CAR and position in CAR1_FIRST_VALUES:
                avoid.add(CAR1_FIRST_VALUES[position])
            value = rng.byte()
            while value in avoid:
                value = rng.byte()
            values[position] = value
        table[car] = values
    return table


def pack_positions(pack):
    return [FIRST_BLOCK + BLOCK_SIZE * (block - 1) + offset
            for block in range(1, BLOCK_COUNT + 1)
            for first, last in PACK_RANGES[pack]
            for offset in range(first, last + 1)]


def pack_resource(pack):
    positions = pack_positions(pack)
    data = struct.pack("<i", len(positions))
    for position in positions:
        data += struct.pack("<iB", position, 255)
    return data


def make_base_profile(table):
    rng = Generator(0x5347_0000_0000_0001)
    data = bytearray(PROFILE_SIZE)
    # Game data the system passes through: pseudo-random, about half of it zero.
    for i in range(36, PROFILE_SIZE):
        b = rng.byte()
        data[i] = rng.byte() if b < 128 else 0
    data[0:4] = b"20CM"
    data[4:8] = struct.pack("<I", PROFILE_SIZE)
    data[8:12] = struct.pack("<I", 8)
    data[12:16] = struct.pack("<I", PROFILE_SIZE - 36)
    data[16:32] = bytes(rng.byte() for _ in range(16))
    data[32:36] = struct.pack("<I", PROFILE_SIZE - 36)
    for block in range(1, BLOCK_COUNT + 1):
        offset = FIRST_BLOCK + BLOCK_SIZE * (block - 1) - 1
        data[offset:offset + 4] = struct.pack("<I", FIRST_BLOCK_ID + block - 1)
    for pack in PACK_RANGES:
        for position in pack_positions(pack):
            data[position - 1] = 0
    # Positions any car may write: the base's own byte differs from every car's byte there,
    # except inside the car record, where it is car 4's.
    car4 = table[BASE_CAR]
    for position in ALL_POSITIONS:
        if position <= 23344 and position in car4:
            data[position - 1] = car4[position]
            continue
        if position in (49876, 49877, 49878):
            data[position - 1] = 0
            continue
        used = {table[car][position] for car in table if position in table[car]}
        value = rng.byte()
        while value in used:
            value = rng.byte()
        data[position - 1] = value
    data[MONEY_POSITION - 1:MONEY_POSITION + 3] = struct.pack("<i", BASE_MONEY)
    data[NAME_POSITION - 1:NAME_POSITION + 6] = BASE_NAME + b"\0\0"
    return bytes(data) + b"\0\0"


def table_source(table):
    lines = [
        "// Starting-car patch table: {car, position, value}, grouped by car, ascending by position.",
        "// Generated by startgrid/assets/data/make_data.py; replace this one file to change the table.",
        "// STAND-INS: the real game's bytes are known only for car 3 (all 26 pairs), the first twelve",
        "// pairs of car 1 and positions 49876-49878 of every car; every other value here is a",
        "// generated stand-in that keeps the table's positions, counts and repeated bytes.",
    ]
    for car in range(1, CAR_COUNT + 1):
        pairs = sorted(table[car].items())
        lines.append(f"// car {car}: {len(pairs)} pairs")
        row = []
        for position, value in pairs:
            row.append(f"{{{car}, {position}, {value}}},")
            if len(row) == 6:
                lines.append(" ".join(row))
                row = []
        if row:
            lines.append(" ".join(row))
    return "\n".join(lines) + "\n"


def known_bytes():
    """[(car, position, value)] of the game's bytes that are known."""
    known = [(3, p, v) for p, v in sorted(CAR3_VALUES.items())]
    known += [(1, p, v) for p, v in sorted(CAR1_FIRST_VALUES.items())]
    for car in range(1, CAR_COUNT + 1):
        triple = triple_49876(car)
        if triple is not None:
            known += [(car, 49876 + i, v) for i, v in enumerate(triple)]
    return known


def rows(items, per_row=8):
    items = list(items)
    return ["    " + " ".join(items[i:i + per_row]) for i in range(0, len(items), per_row)]


def rules_source():
    lines = [
        "// The rules every car list keeps, and the game's bytes that are known: the positions any list may",
        "// hold (runs of consecutive positions), the ones each car's list leaves out, the bytes of the car",
        "// record that repeat others, and the known bytes. Generated by startgrid/assets/data/make_data.py,",
        "// whose tables are their one source; included by profile/car_rules.h.",
        "",
        "inline constexpr PositionRun kCarRuns[] = {",
        *rows((f"{{{a}, {b}}}," for a, b in RUNS), per_row=6),
        "};",
        "",
        "inline constexpr CarPosition kLeftOutPositions[] = {",
        *rows(f"{{{car}, {p}}}," for car in range(1, CAR_COUNT + 1) for p in sorted(OMITTED[car])),
        "};",
        "",
        "inline constexpr RepeatedByte kRepeatedBytes[] = {",
        *rows(f"{{{copy}, {source}}}," for copy, source in EQUAL_POSITIONS),
        "};",
        "",
        "inline constexpr KnownByte kKnownBytes[] = {",
        *rows((f"{{{car}, {p}, {v}}}," for car, p, v in known_bytes()), per_row=6),
        "};",
    ]
    return "\n".join(lines) + "\n"


def read_table(path):
    """Reads car_patches.inc back (for --base-from-table)."""
    table = {}
    with open(path) as f:
        for line in f:
            if line.startswith("//"):
                continue
            for item in line.replace("},", "}").split("}"):
                item = item.strip().lstrip("{")
                if not item:
                    continue
                car, position, value = (int(x) for x in item.split(","))
                table.setdefault(car, {})[position] = value
    return table


def write(path, data):
    mode = "w" if isinstance(data, str) else "wb"
    with open(path, mode, newline="\n" if mode == "w" else None) as f:
        f.write(data)


OUTPUT_FILES = ["car_patches.inc", "car_rules.inc", "base_profile.bin", "pack1.bin", "pack2.bin", "pack3.bin",
                "pack4.bin"]


def check_committed():
    """Regenerates into a temporary folder and compares with the files beside this script."""
    import tempfile
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as fresh:
        main([fresh])
        differing = []
        for name in OUTPUT_FILES:
            with open(os.path.join(here, name), "rb") as a, open(os.path.join(fresh, name), "rb") as b:
                if a.read() != b.read():
                    differing.append(name)
    for name in differing:
        print(f"{name} differs from a fresh run of make_data.py")
    return 1 if differing else 0


def main(argv):
    if "--check" in argv:
        sys.exit(check_committed())
    args = [a for a in argv if not a.startswith("--")]
    out = args[0] if args else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    inc_path = os.path.join(out, "car_patches.inc")
    write(os.path.join(out, "car_rules.inc"), rules_source())
    if "--base-from-table" in argv:
        table = read_table(inc_path)
    else:
        table = make_table()
        write(inc_path, table_source(table))
    base = make_base_profile(table)
    assert len(base) == RESOURCE_SIZE
    write(os.path.join(out, "base_profile.bin"), base)
    for pack in PACK_RANGES:
        write(os.path.join(out, f"pack{pack}.bin"), pack_resource(pack))


if __name__ == "__main__":
    main(sys.argv[1:])
