"""The four unlock packs: the block offsets each writes in every one of the five blocks, and the
resource it is carried as (a record count, then per record a 32-bit position and the byte 255)."""
import struct

from profile_layout import BLOCK_COUNT, BLOCK_SIZE, FIRST_BLOCK

# The unlock packs: block offsets written in each of the five blocks.
PACK_RANGES = {
    1: [(1126, 1145), (1154, 1161), (1438, 1537), (1570, 1617), (1690, 1717), (1722, 1729), (1734, 1741)],
    2: [(1418, 1425)],
    3: [(1234, 1345)],
    4: [(1162, 1177), (1182, 1185), (1190, 1201), (1210, 1217), (1538, 1569), (2014, 2021)],
}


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
