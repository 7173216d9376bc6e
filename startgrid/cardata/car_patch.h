// The starting-car patch table: per car, ascending (position, byte) pairs that turn the base
// profile's car into that car.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "cardata/car_catalogue.h"
#include "core/mod_main.h"

namespace startgrid {

struct CarPatchEntry {
  int32_t Car;
  int32_t Position;
  uint8_t Value;

  bool operator==(const CarPatchEntry&) const = default;
};

// The table the program carries, grouped by car (1..31) and ascending by position within a car.
std::span<const CarPatchEntry> CarPatchTable();

// One car's pairs in `table` (empty outside 1..31); the built-in table without one.
std::span<const CarPatchEntry> CarPatchOf(std::span<const CarPatchEntry> table, int32_t car);
std::span<const CarPatchEntry> CarPatchOf(int32_t car);

// Every car's pairs in `table` by car number (0 stays empty), each what CarPatchOf gives, found in one pass.
using CarLists = std::array<std::span<const CarPatchEntry>, kCarCount + 1>;
CarLists CarListsOf(std::span<const CarPatchEntry> table);

// For 1..31 replaces PatchPositions and PatchValues by that car's list in `table` (the built-in
// table without one); any other number changes nothing.
void LoadCarPatch(MOD_Main& state, int32_t car, std::span<const CarPatchEntry> table);
void LoadCarPatch(MOD_Main& state, int32_t car);

}  // namespace startgrid
