// Where the system writes inside a profile file. Positions are 1-based (offset = position - 1).
#pragma once

#include <cstdint>

namespace startgrid {

inline constexpr int32_t kProfileSize = 54966;       // every profile file
inline constexpr int32_t kBaseResourceSize = 54968;  // the "SG" resource: the profile plus two zero bytes

// Header (read by nobody here; written as part of the whole copy).
inline constexpr int32_t kHeaderMagicPosition = 1;    // "20CM"
inline constexpr int32_t kHeaderLengthPosition = 5;   // 54966
inline constexpr int32_t kHeaderEightPosition = 9;    // 8
inline constexpr int32_t kHeaderRestPosition = 13;    // 54930
inline constexpr int32_t kHeaderOpaquePosition = 17;  // 16 opaque bytes
inline constexpr int32_t kHeaderOpaqueSize = 16;
inline constexpr int32_t kHeaderRestAgainPosition = 33;  // 54930
inline constexpr int32_t kHeaderSize = 36;
inline constexpr uint32_t kHeaderRestValue = 54930;

// Five blocks of 2034 bytes, each opened by a 32-bit identifier one higher than the last: the game's hash of
// "CAREER_SLOT_0" to "CAREER_SLOT_4", which the data generator writes into the base profile
// (assets/data/data_files_test.cpp holds this constant to it).
inline constexpr int32_t kFirstBlockPosition = 22637;
inline constexpr int32_t kBlockSize = 2034;
inline constexpr int32_t kBlockCount = 5;
inline constexpr uint32_t kFirstBlockIdentifier = 0x319A8CA1;
constexpr int32_t BlockPosition(int32_t block) { return kFirstBlockPosition + kBlockSize * (block - 1); }

// The car record at the start of block 1 (block offsets 4 to 707).
inline constexpr int32_t kCarRecordFirstPosition = 22641;
inline constexpr int32_t kCarRecordLastPosition = 23344;

// Unlock packs write within block offsets 1126 to 2021 of every block.
inline constexpr int32_t kPackFirstBlockOffset = 1126;
inline constexpr int32_t kPackLastBlockOffset = 2021;

// Money: 32-bit signed, little-endian.
inline constexpr int32_t kMoneyPosition = 41323;
inline constexpr int32_t kMoneySize = 4;
inline constexpr int32_t kMinStartMoney = 0;
inline constexpr int32_t kMaxStartMoney = 1000000;
inline constexpr int32_t kBaseMoney = 825;

// Name: single-byte code page, zero-padded, no terminator beyond the field.
inline constexpr int32_t kNamePosition = 53798;
inline constexpr int32_t kNameFieldSize = 7;

// The car a base profile holds when its car type names no catalogue car (BaseCar): the data of earlier
// releases, whose base holds car 4 by its bytes.
inline constexpr int32_t kBaseProfileCar = 4;

// Every patch position of cars and packs lies in this range.
inline constexpr int32_t kFirstPatchPosition = 22641;
inline constexpr int32_t kLastPatchPosition = 50130;

}  // namespace startgrid
