#!/usr/bin/env python3
"""Generates the profile data of startgrid: the base profile, the four unlock packs and the
starting-car patch table.

    python3 make_data.py [OUTPUT_DIR]
    python3 make_data.py --check        (exit status 1 when the files here differ from a fresh run)
    python3 make_data.py --counts       (where the car table's bytes come from, counted)

Writes base_profile.bin (the 54968-byte "SG" resource), pack1.bin .. pack4.bin, car_patches.inc,
car_rules.inc (the rules every car list keeps and the game's known bytes, for the program's checks
of a player's data) and game_names.inc (the game's names behind the car record, for reading a
profile's car record back), all from the tables below and game_names.txt, their one source. The
output is the same on every run (a fixed-seed generator, no clock, no randomness from the system).

Where the car bytes come from, in this order:
- the game's own bytes where they are known: car 3's whole list, the first twelve pairs of car 1 and
  positions 49876 to 49878 of cars 1 to 25 (samples);
- the car record (positions 22641 to 23344) holds the game's string hash of the car type's name and
  of the name of each stock part: game_names.txt gives the names, with how sure each one is, and
  every byte they give is derived from them (also where a car's list leaves the position out: the
  lists were made against a profile with car 3, the base profile holds car 4);
- every other byte is a stand-in made here, the same as the previous release's.
The base profile is a stand-in too, but for car 4's derived car record; regenerate it from a replaced
car_patches.inc with --base-from-table.
"""
import os
import struct
import sys
from dataclasses import dataclass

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


def stand_in_table():
    """{car: {position: value}}: the known values and stand-ins for all the rest, as the previous
    release carried them (the derived bytes are laid over them; the stand-ins stay as they were)."""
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


# The game's names behind the car record (game_names.txt) and the bytes they give.
NAMES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "game_names.txt")
CAR_RECORD_FIRST, CAR_RECORD_LAST = 22641, 23344
SLOT_SIZE = 4
CONFIDENCES = ("confirmed", "pattern", "guess")  # and "unknown": no name, nothing derived


def game_hash(name):
    """The game's string hash: h = 0xFFFFFFFF, then h = h * 33 + c for each byte c, modulo 2^32."""
    h = 0xFFFFFFFF
    for c in name.encode("ascii"):
        h = (h * 33 + c) & 0xFFFFFFFF
    return h


def block_identifier(block):
    """Block k is the saved image of career car slot k-1; it begins with that slot's name's hash."""
    return game_hash(f"CAREER_SLOT_{block - 1}")


class NamesError(Exception):
    """A names table that cannot be used: its file, the line and why."""


@dataclass
class Slot:
    line: int
    position: int  # the first of its 4 bytes
    name: str
    pattern: str | None  # None: no name known
    confidence: str


@dataclass
class Names:
    path: str
    cars: dict  # car number: (internal name, line)
    slots: list
    car_names: dict  # (car, slot name): (name, confidence, line), where a slot's name differs per car

    def name_of(self, car, slot):
        """(the name the slot holds for the car, its confidence, the line that gives it) or None."""
        if (car, slot.name) in self.car_names:
            return self.car_names[(car, slot.name)]
        if slot.pattern is None:
            return None
        return slot.pattern.replace("{C}", self.cars[car][0]), slot.confidence, slot.line


def read_names(path=NAMES_FILE):
    cars, slots, car_names = {}, [], {}
    owner = {}  # position: line of the slot that covers it
    slot_lines = {}

    def fail(line, why):
        raise NamesError(f"{path}, line {line}: {why}")

    def name_word(line, word):
        if not word.isascii() or not word.isprintable():
            fail(line, f"the name {word!r} is not plain ASCII.")
        return word

    def confidence_word(line, word, allowed):
        if word not in allowed:
            fail(line, f"{word!r} is no confidence; one of {', '.join(allowed)}.")
        return word

    with open(path, encoding="utf-8") as f:
        text = f.read().splitlines()
    for number, raw in enumerate(text, 1):
        words = raw.split("#", 1)[0].split()
        if not words:
            continue
        kind, rest = words[0], words[1:]
        if kind == "car" and len(rest) == 2:
            if not rest[0].isdigit() or not 1 <= int(rest[0]) <= CAR_COUNT:
                fail(number, f"{rest[0]!r} is no car number (1 to {CAR_COUNT}).")
            car = int(rest[0])
            if car in cars:
                fail(number, f"car {car} is named a second time (first on line {cars[car][1]}).")
            cars[car] = (name_word(number, rest[1]), number)
        elif kind == "slot" and len(rest) == 4:
            if not rest[0].isdigit():
                fail(number, f"{rest[0]!r} is no position.")
            first = int(rest[0])
            if first < CAR_RECORD_FIRST or first + SLOT_SIZE - 1 > CAR_RECORD_LAST:
                fail(number, f"positions {first} to {first + SLOT_SIZE - 1} lie outside the car record "
                             f"({CAR_RECORD_FIRST} to {CAR_RECORD_LAST}).")
            for position in range(first, first + SLOT_SIZE):
                if position not in RUN_POSITIONS:
                    fail(number, f"position {position} is one that no car list holds.")
                if position in owner:
                    fail(number, f"position {position} would get two values: it is in the slot of "
                                 f"line {owner[position]} too.")
                owner[position] = number
            if rest[1] in slot_lines:
                fail(number, f"the slot {rest[1]} is given a second time (first on line {slot_lines[rest[1]]}).")
            slot_lines[rest[1]] = number
            pattern = None if rest[2] == "-" else name_word(number, rest[2])
            confidence = confidence_word(number, rest[3], ("unknown",) if pattern is None else CONFIDENCES)
            slots.append(Slot(number, first, rest[1], pattern, confidence))
        elif kind == "name" and len(rest) == 4:
            if not rest[0].isdigit() or not 1 <= int(rest[0]) <= CAR_COUNT:
                fail(number, f"{rest[0]!r} is no car number (1 to {CAR_COUNT}).")
            car, slot = int(rest[0]), rest[1]
            if slot not in slot_lines:
                fail(number, f"no slot {slot} is given above.")
            if (car, slot) in car_names:
                fail(number, f"car {car}'s {slot} would get two values (also on line {car_names[(car, slot)][2]}).")
            car_names[(car, slot)] = (name_word(number, rest[2]), confidence_word(number, rest[3], CONFIDENCES),
                                      number)
        else:
            fail(number, "a line is \"car NUMBER NAME\", \"slot POSITION SLOT NAME CONFIDENCE\" or "
                         "\"name CAR SLOT NAME CONFIDENCE\".")
    for car in range(1, CAR_COUNT + 1):
        if car not in cars:
            raise NamesError(f"{path}: car {car} has no name.")
    names = Names(path, cars, slots, car_names)
    for (car, slot), (_, _, line) in car_names.items():
        if next(s for s in slots if s.name == slot).pattern is not None:
            fail(line, f"the slot {slot} has one name for every car already.")
    return names


@dataclass(frozen=True)
class Derived:
    value: int
    slot: str
    name: str  # the name whose hash the slot holds
    confidence: str
    line: int  # of the names table, that gives it


def derive(names):
    """{car: {position: Derived}}: every car-record byte the names give."""
    derived = {}
    for car in range(1, CAR_COUNT + 1):
        values = {}
        for slot in names.slots:
            given = names.name_of(car, slot)
            if given is None:
                continue
            name, confidence, line = given
            h = game_hash(name)
            for i in range(SLOT_SIZE):
                values[slot.position + i] = Derived((h >> (8 * i)) & 0xFF, slot.name, name, confidence, line)
        derived[car] = values
    return derived


def check_derivation(names, derived):
    """Holds the derived bytes to the facts: the game's known bytes, the bytes every car record repeats,
    and the lists' gaps, which leave out exactly the car-record positions where a car's byte equals
    car 3's. Raises NamesError naming the line of the names table that breaks one."""
    def fail(d, why):
        raise NamesError(f"{names.path}, line {d.line}: {why}")

    for car, position, value in known_bytes():
        d = derived[car].get(position)
        if d is not None and d.value != value:
            fail(d, f"hash(\"{d.name}\") gives {d.value} at {position} for car {car}; the game's byte there "
                    f"is {value}.")
    for car in range(1, CAR_COUNT + 1):
        values = derived[car]
        for copy, source in EQUAL_POSITIONS:
            if copy in values and source in values and values[copy].value != values[source].value:
                fail(values[copy], f"car {car}'s byte at {copy} must repeat the one at {source}, but "
                                   f"hash(\"{values[copy].name}\") gives {values[copy].value} there and "
                                   f"hash(\"{values[source].name}\") {values[source].value}.")
        if car == 3:
            continue
        reference = derived[3]
        for position, d in values.items():
            if position not in reference:
                continue
            same = d.value == reference[position].value
            left_out = position in OMITTED[car]
            if same != left_out:
                fail(d, f"car {car}'s list {'leaves out' if left_out else 'holds'} {position}, so its byte there "
                        f"{'equals' if left_out else 'differs from'} car 3's, but hash(\"{d.name}\") gives "
                        f"{d.value} and hash(\"{reference[position].name}\") {reference[position].value}.")


def make_table(stand_ins, derived):
    """The stand-in table with every derived byte laid over it, also at the car-record positions a
    car's list leaves out; a sample equals the derived byte wherever both are given (checked)."""
    table = {car: dict(values) for car, values in stand_ins.items()}
    for car, values in derived.items():
        for position, d in values.items():
            table[car][position] = d.value
    return table


def origin(car, position, derived, known):
    """Where the byte comes from: "sample", the derived byte's confidence, or "stand-in"."""
    if (car, position) in known:
        return "sample"
    if position in derived[car]:
        return derived[car][position].confidence
    return "stand-in"


def count_origins(table, derived):
    """({origin: pairs} over the pairs of the cars' own lists, the pairs beyond them)."""
    known = {(car, position) for car, position, _ in known_bytes()}
    counts = {kind: 0 for kind in ("sample", *CONFIDENCES, "stand-in")}
    beyond_lists = 0
    for car, values in table.items():
        listed = set(car_positions(car))
        for position in values:
            if position in listed:
                counts[origin(car, position, derived, known)] += 1
            else:
                beyond_lists += 1
    return counts, beyond_lists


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
        data[offset:offset + 4] = struct.pack("<I", block_identifier(block))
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


def table_source(table, counts=None):
    lines = [
        "// Starting-car patch table: {car, position, value}, grouped by car, ascending by position.",
        "// Generated by startgrid/assets/data/make_data.py; replace this one file to change the table.",
    ]
    if counts is not None:
        (kinds, beyond) = counts
        lines += [
            f"// Of the {sum(kinds.values())} pairs of the cars' lists, {kinds['sample']} are the game's known bytes, "
            f"{sum(kinds[c] for c in CONFIDENCES)} are derived",
            f"// from the game's names ({kinds['confirmed']} confirmed, {kinds['pattern']} pattern, {kinds['guess']} "
            f"guess) and {kinds['stand-in']} are STAND-INS that keep",
            f"// the table's positions, counts and repeated bytes; {beyond} more pairs give cars their derived bytes",
            "// at car-record positions their lists leave out. `startgrid-cli data export` tells each byte's origin.",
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


def cpp_confidence(confidence):
    return "NameConfidence::" + confidence.capitalize()


def names_source(names, counts):
    kinds, beyond = counts
    slot_index = {slot.name: i for i, slot in enumerate(names.slots)}
    slot_names = []
    for car in range(1, CAR_COUNT + 1):
        for slot in names.slots:
            given = names.name_of(car, slot)
            if given is not None:
                name, confidence, _ = given
                slot_names.append(f'{{{car}, {slot_index[slot.name]}, "{name}", 0x{game_hash(name):08X}u, '
                                  f'{cpp_confidence(confidence)}}},')
    lines = [
        "// The game's names behind the car record: its slots, each catalogue car's internal name, and the",
        "// name (with its hash) that each slot holds for each car where the names give one; and where the",
        "// built-in car table's bytes come from, counted. Generated by startgrid/assets/data/make_data.py",
        "// from game_names.txt, their one source; included by profile/game_names.h.",
        "",
        "inline constexpr CarRecordSlot kCarRecordSlots[] = {",
        *(f'    {{"{slot.name}", {slot.position}, {cpp_confidence(slot.confidence)}}},' for slot in names.slots),
        "};",
        "",
        "// By car number; index 0 names no car.",
        "inline constexpr const char* kInternalCarNames[] = {",
        *rows(['"",'] + [f'"{names.cars[car][0]}",' for car in range(1, CAR_COUNT + 1)], per_row=8),
        "};",
        "",
        "inline constexpr SlotName kSlotNames[] = {",
        *("    " + item for item in slot_names),
        "};",
        "",
        "inline constexpr CarByteCounts kBuiltInCarBytes{",
        f"    .listed = {sum(kinds.values())},",
        f"    .samples = {kinds['sample']},",
        f"    .confirmed = {kinds['confirmed']},",
        f"    .pattern = {kinds['pattern']},",
        f"    .guess = {kinds['guess']},",
        f"    .standIns = {kinds['stand-in']},",
        f"    .beyondLists = {beyond},",
        "};",
    ]
    return "\n".join(lines) + "\n"


def counts_text(counts):
    kinds, beyond = counts
    derived = sum(kinds[c] for c in CONFIDENCES)
    return (f"the cars' lists: {sum(kinds.values())} pairs\n"
            f"  samples (the game's own bytes): {kinds['sample']}\n"
            f"  derived from the game's names:  {derived} ({kinds['confirmed']} confirmed, {kinds['pattern']} "
            f"pattern, {kinds['guess']} guess)\n"
            f"  stand-ins:                      {kinds['stand-in']}\n"
            f"beyond the lists, derived at car-record positions a list leaves out: {beyond} pairs\n")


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


OUTPUT_FILES = ["car_patches.inc", "car_rules.inc", "game_names.inc", "base_profile.bin", "pack1.bin", "pack2.bin", "pack3.bin",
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


def generate():
    """Everything the files are made from: (names, derived bytes, stand-ins, table, counts)."""
    names = read_names()
    derived = derive(names)
    check_derivation(names, derived)
    stand_ins = stand_in_table()
    table = make_table(stand_ins, derived)
    return names, derived, stand_ins, table, count_origins(table, derived)


def main(argv):
    if "--check" in argv:
        sys.exit(check_committed())
    try:
        names, derived, stand_ins, table, counts = generate()
    except NamesError as error:
        print(f"make_data.py: {error}", file=sys.stderr)
        sys.exit(1)
    if "--counts" in argv:
        sys.stdout.write(counts_text(counts))
        return
    args = [a for a in argv if not a.startswith("--")]
    out = args[0] if args else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    inc_path = os.path.join(out, "car_patches.inc")
    write(os.path.join(out, "car_rules.inc"), rules_source())
    write(os.path.join(out, "game_names.inc"), names_source(names, counts))
    if "--base-from-table" in argv:
        base = make_base_profile(read_table(inc_path))
    else:
        write(inc_path, table_source(table, counts))
        # The previous release's stand-in base profile, with car 4's car record as the names give it.
        base = bytearray(make_base_profile(stand_ins))
        for position, d in derived[BASE_CAR].items():
            base[position - 1] = d.value
        base = bytes(base)
    assert len(base) == RESOURCE_SIZE
    write(os.path.join(out, "base_profile.bin"), base)
    for pack in PACK_RANGES:
        write(os.path.join(out, f"pack{pack}.bin"), pack_resource(pack))


if __name__ == "__main__":
    main(sys.argv[1:])
