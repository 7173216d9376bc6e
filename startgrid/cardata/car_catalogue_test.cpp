/*
 * Checks every car's name, the empty name outside 1 to 31, and both notes over a range reaching
 * past both ends of the car numbers.
 */
#include <gtest/gtest.h>

#include "cardata/car_catalogue.h"

namespace startgrid {
namespace {

constexpr const char* kNonUs = "For non-US versions only (or this cars was manually added)";
constexpr const char* kUs = "For US versions only (or this cars was manually added)";
constexpr const char* kAll = "All versions";
constexpr const char* kNewbies = "Recommended for newbies (You can later buy another car)";
constexpr const char* kSuv = "SUV for specialists only (hard to win all races)";
constexpr const char* kPros = "For professionals only (to get more fun at the begin)";

TEST(CarCatalogue, NamesEveryCarExactlyAndNothingOutside) {
  const char* const names[] = {
      "Peugeout 106",      "Opel Corsa",      "Peugeout 206",   "Ford Focus",          "Toyota Corolla",
      "Nissan 240 SX",     "Mazda MX5",       "Honda Civic",    "Hummer H2",           "Lincoln Navigator",
      "Cadillac Escalade", "Hyundai Tiburon", "Nissan Sentra",  "Toyota Celica",       "Lexus IS300",
      "Toyota Supra",      "VW Golf GTI",     "Audi A3",        "Acura RSX",           "Mitsubishi Eclipse",
      "Audi TT",           "Mazda RX8",       "Nissan 350Z",    "Infinity G35",        "Mitsubishi 300GT",
      "Pontiac GTO",       "Ford Mustang GT", "Nissan Skyline", "Mitsubishi EVO VIII", "Mazda RX7",
      "Subaru Impreza WRX"};
  for (int32_t n = 1; n <= 31; ++n) EXPECT_EQ(CarName(n), names[n - 1]) << n;
  // Zero, one past the last car, a negative number and a large one all give an empty name.
  for (int32_t n : {0, 32, -1, 1000}) EXPECT_EQ(CarName(n), "") << n;
}

TEST(CarCatalogue, NotesFollowTheNumberRanges) {
  // Running from -2 to 34 covers the edges of every note range, such as 8 and 9 or 11 and 12, and
  // numbers outside the cars.
  for (int32_t n = -2; n <= 34; ++n) {
    const char* version = (n == 1 || n == 2) ? kNonUs : n == 8 ? kUs : kAll;
    const char* difficulty = (n >= 1 && n <= 8) ? kNewbies : (n >= 9 && n <= 11) ? kSuv : kPros;
    EXPECT_EQ(AvailabilityNote(n), version) << n;
    EXPECT_EQ(DifficultyNote(n), difficulty) << n;
  }
}

}  // namespace
}  // namespace startgrid
