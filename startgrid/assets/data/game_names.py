"""The game's names behind the car record (game_names.txt, their one source): reading the names table,
the game's string hash, and the car-record bytes the names give each car."""
import os
from dataclasses import dataclass

from car_rules import RUN_POSITIONS
from profile_layout import CAR_COUNT, CAR_RECORD_FIRST, CAR_RECORD_LAST

NAMES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "game_names.txt")
SLOT_SIZE = 4
CONFIDENCES = ("confirmed", "pattern", "guess")  # and "unknown": no name, nothing derived


def game_hash(name):
    """The game's string hash: h = 0xFFFFFFFF, then h = h * 33 + c for each byte c, modulo 2^32."""
    h = 0xFFFFFFFF
    for c in name.encode("ascii"):
        h = (h * 33 + c) & 0xFFFFFFFF
    return h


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
