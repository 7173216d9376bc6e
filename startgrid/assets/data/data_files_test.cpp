// Checks the generated data files against the profile layout.
#include <gtest/gtest.h>

#include <set>

#include "assets/data/embedded_data.h"
#include "core/byte_io.h"
#include "core/profile_layout.h"

namespace startgrid {
namespace {

// The byte readers take 1-based positions, which is why the span is indexed at p - 1 when it is
// read directly.
TEST(BaseProfile, HasTheLayoutOfAProfile) {
  const std::span<const uint8_t> base = BaseProfileResource();
  ASSERT_EQ(base.size(), 54968u);
  EXPECT_EQ(base[54966], 0);
  EXPECT_EQ(base[54967], 0);
  EXPECT_EQ(std::string(base.begin(), base.begin() + 4), "20CM");
  // The value at position 5 equals the length before the two trailing zero bytes, 54968 - 2.
  EXPECT_EQ(ReadUInt32LE(base, 5), 54966u);
  EXPECT_EQ(ReadUInt32LE(base, 9), 8u);
  EXPECT_EQ(ReadUInt32LE(base, 13), 54930u);
  EXPECT_EQ(ReadUInt32LE(base, 33), 54930u);
  for (int32_t block = 1; block <= 5; ++block) {
    EXPECT_EQ(ReadUInt32LE(base, BlockPosition(block)), kFirstBlockIdentifier + static_cast<uint32_t>(block - 1));
  }
  // The fifth block's last byte, counted from 1, is at 32806.
  EXPECT_EQ(BlockPosition(5) + kBlockSize - 1, 32806);
  EXPECT_EQ(ReadInt32LE(base, kMoneyPosition), 825);
  // The five name bytes must be ASCII letters, and the two bytes after them must be zero.
  for (int32_t p = kNamePosition; p < kNamePosition + 5; ++p) {
    const char c = static_cast<char>(base[static_cast<size_t>(p) - 1]);
    EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << p;
  }
  EXPECT_EQ(base[kNamePosition + 5 - 1], 0);
  EXPECT_EQ(base[kNamePosition + 6 - 1], 0);
  for (int32_t p : {49876, 49877, 49878}) EXPECT_EQ(base[static_cast<size_t>(p) - 1], 0) << p;
}

// Each pack is a 4-byte record count followed by 5-byte records: a 4-byte position, then the byte
// 255.
TEST(UnlockPackFiles, HaveTheRecordFormatAndHitOnlyZeroBytesOfTheBase) {
  const std::span<const uint8_t> base = BaseProfileResource();
  const int32_t counts[] = {1100, 40, 560, 400};
  std::set<int32_t> positions;
  for (int32_t k = 1; k <= 4; ++k) {
    const std::span<const uint8_t> pack = UnlockPackResource(k);
    const int32_t n = counts[k - 1];
    // Pack 1, with 1100 records, must be 4 + 5500 = 5504 bytes.
    ASSERT_EQ(pack.size(), static_cast<size_t>(4 + 5 * n));
    EXPECT_EQ(ReadInt32LE(pack, 1), n);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t position = *ReadInt32LE(pack, 5 + 5 * i);
      EXPECT_EQ(pack[static_cast<size_t>(4 + 5 * i + 4)], 255);
      // Every position a record names must hold zero in the base profile.
      EXPECT_EQ(base[static_cast<size_t>(position) - 1], 0) << position;
      positions.insert(position);
    }
  }
  // 1100 + 40 + 560 + 400 = 2100. A set of that size means no two records, in one pack or across
  // packs, share a position.
  EXPECT_EQ(positions.size(), 2100u);
  EXPECT_TRUE(UnlockPackResource(0).empty());
  EXPECT_TRUE(UnlockPackResource(5).empty());
}

}  // namespace
}  // namespace startgrid
