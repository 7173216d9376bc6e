"""Where the data generator writes inside a profile: its size, blocks, money and name, the car record,
and the base profile's own values. Positions are 1-based, as in startgrid/core/profile_layout.h."""

PROFILE_SIZE = 54966
RESOURCE_SIZE = 54968  # the "SG" resource: the profile plus two zero bytes
FIRST_BLOCK = 22637
BLOCK_SIZE = 2034
BLOCK_COUNT = 5
MONEY_POSITION = 41323
BASE_MONEY = 825
NAME_POSITION = 53798
BASE_NAME = b"Racer"
BASE_CAR = 4
CAR_COUNT = 31

# The car record at the start of block 1.
CAR_RECORD_FIRST, CAR_RECORD_LAST = 22641, 23344
