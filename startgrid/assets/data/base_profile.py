"""The base profile (the "SG" resource): a stand-in laid out as the game's profile is, whose car record
is the base car's, either as the game's names give it or as a car table holds it."""
import struct

from car_rules import ALL_POSITIONS
from game_names import game_hash
from profile_layout import (BASE_CAR, BASE_MONEY, BASE_NAME, BLOCK_COUNT, BLOCK_SIZE, CAR_RECORD_LAST, FIRST_BLOCK,
                            MONEY_POSITION, NAME_POSITION, PROFILE_SIZE)
from stand_ins import Generator
from unlock_packs import PACK_RANGES, pack_positions


def block_identifier(block):
    """Block k is the saved image of career car slot k-1; it begins with that slot's name's hash."""
    return game_hash(f"CAREER_SLOT_{block - 1}")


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
        if position <= CAR_RECORD_LAST and position in car4:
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


def stand_in_base_profile(stand_ins, derived):
    """The previous release's stand-in base profile, with car 4's car record as the names give it."""
    base = bytearray(make_base_profile(stand_ins))
    for position, d in derived[BASE_CAR].items():
        base[position - 1] = d.value
    return bytes(base)
