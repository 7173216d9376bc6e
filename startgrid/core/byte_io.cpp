/*
 * Implements the bounds-checked little-endian writes of ByteWriter and the matching free readers,
 * all at 1-based positions. Every write first asks Fits whether its whole range lies inside the
 * span, so a refused write leaves the buffer untouched. Values are stored and read least
 * significant byte first.
 */
#include "core/byte_io.h"

namespace startgrid {

// Position 1 is offset 0. Comparing count with the room left, rather than adding offset and count,
// cannot overflow. Example: size 8, position 6, count 4 gives offset 5 and only 3 bytes left, so
// it is refused.
bool ByteWriter::Fits(int32_t position, size_t count) const {
  if (position < 1) return false;
  const size_t offset = static_cast<size_t>(position) - 1;
  return offset <= bytes_.size() && count <= bytes_.size() - offset;
}

bool ByteWriter::PutByte(int32_t position, uint8_t value) {
  if (!Fits(position, 1)) return false;
  bytes_[static_cast<size_t>(position) - 1] = value;
  return true;
}

bool ByteWriter::PutUInt32LE(int32_t position, uint32_t value) {
  if (!Fits(position, 4)) return false;
  const size_t offset = static_cast<size_t>(position) - 1;
  // Byte i takes bits 8i to 8i+7, so 400 (0x190) is written as 0x90, 0x01, 0x00, 0x00.
  for (size_t i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  return true;
}

bool ByteWriter::PutInt32LE(int32_t position, int32_t value) {
  // The bit pattern is kept, so -1 is written as four 0xFF bytes.
  return PutUInt32LE(position, static_cast<uint32_t>(value));
}

bool ByteWriter::PutBytes(int32_t position, std::span<const uint8_t> values) {
  if (!Fits(position, values.size())) return false;
  const size_t offset = static_cast<size_t>(position) - 1;
  for (size_t i = 0; i < values.size(); ++i) bytes_[offset + i] = values[i];
  return true;
}

bool ByteWriter::Fill(int32_t position, int32_t count, uint8_t value) {
  // A negative count is refused before the cast to size_t, which would turn it into a huge count.
  if (count < 0 || !Fits(position, static_cast<size_t>(count))) return false;
  const size_t offset = static_cast<size_t>(position) - 1;
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) bytes_[offset + i] = value;
  return true;
}

std::optional<uint32_t> ReadUInt32LE(std::span<const uint8_t> bytes, int32_t position) {
  if (position < 1) return std::nullopt;
  const size_t offset = static_cast<size_t>(position) - 1;
  // This is the same test as Fits with a count of 4. Testing offset first keeps the subtraction
  // from wrapping.
  if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

std::optional<int32_t> ReadInt32LE(std::span<const uint8_t> bytes, int32_t position) {
  const std::optional<uint32_t> value = ReadUInt32LE(bytes, position);
  if (!value) return std::nullopt;
  return static_cast<int32_t>(*value);
}

}  // namespace startgrid
