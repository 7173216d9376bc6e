// Bounds-checked little-endian access to a byte buffer at 1-based file positions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace startgrid {

// Writes into a fixed buffer; a write that would leave the buffer writes nothing and returns false.
class ByteWriter {
 public:
  explicit ByteWriter(std::span<uint8_t> bytes) : bytes_(bytes) {}

  bool PutByte(int32_t position, uint8_t value);
  bool PutInt32LE(int32_t position, int32_t value);
  bool PutUInt32LE(int32_t position, uint32_t value);
  bool PutBytes(int32_t position, std::span<const uint8_t> values);
  bool Fill(int32_t position, int32_t count, uint8_t value);

 private:
  bool Fits(int32_t position, size_t count) const;
  std::span<uint8_t> bytes_;
};

// Reads a 32-bit little-endian value; nullopt when the four bytes are not all inside the buffer.
std::optional<int32_t> ReadInt32LE(std::span<const uint8_t> bytes, int32_t position);
std::optional<uint32_t> ReadUInt32LE(std::span<const uint8_t> bytes, int32_t position);

}  // namespace startgrid
