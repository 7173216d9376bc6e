// The profile data carried inside the program: the base profile ("SG") and the four unlock packs.
#pragma once

#include <cstdint>
#include <span>

namespace startgrid {

// The 54968-byte "SG" resource: the base profile and two trailing zero bytes.
std::span<const uint8_t> BaseProfileResource();

// Unlock pack k (1..4) in its resource format; empty outside 1..4.
std::span<const uint8_t> UnlockPackResource(int32_t pack);

}  // namespace startgrid
