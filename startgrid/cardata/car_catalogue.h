// The 31 starting cars: display names and the two notes the car page shows.
#pragma once

#include <cstdint>
#include <string>

namespace startgrid {

inline constexpr int32_t kCarCount = 31;

std::string CarName(int32_t number);           // "" outside 1..31
std::string AvailabilityNote(int32_t number);  // version note; "All versions" outside 1..31
std::string DifficultyNote(int32_t number);    // difficulty note; the professionals' note outside 1..31

}  // namespace startgrid
