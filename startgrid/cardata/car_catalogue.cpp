/*
 * Gives each of the 31 starting cars its display name and two notes for the car page, chosen by
 * the car's number. Numbers outside 1 to 31 get an empty name and the notes of the widest range.
 */
#include "cardata/car_catalogue.h"

#include <array>

namespace startgrid {
namespace {

constexpr std::array<const char*, kCarCount> kCarNames = {
    "Peugeout 106",       "Opel Corsa",          "Peugeout 206",
    "Ford Focus",         "Toyota Corolla",      "Nissan 240 SX",
    "Mazda MX5",          "Honda Civic",         "Hummer H2",
    "Lincoln Navigator",  "Cadillac Escalade",   "Hyundai Tiburon",
    "Nissan Sentra",      "Toyota Celica",       "Lexus IS300",
    "Toyota Supra",       "VW Golf GTI",         "Audi A3",
    "Acura RSX",          "Mitsubishi Eclipse",  "Audi TT",
    "Mazda RX8",          "Nissan 350Z",         "Infinity G35",
    "Mitsubishi 300GT",   "Pontiac GTO",         "Ford Mustang GT",
    "Nissan Skyline",     "Mitsubishi EVO VIII", "Mazda RX7",
    "Subaru Impreza WRX",
};

}  // namespace

std::string CarName(int32_t number) {
  if (number < 1 || number > kCarCount) return {};
  // Car numbers count from 1, so car 4 is kCarNames[3], "Ford Focus".
  return kCarNames[static_cast<size_t>(number - 1)];
}

std::string AvailabilityNote(int32_t number) {
  // Cars 1 and 2 get the non-US note and car 8 the US note; every other number, out of range
  // included, is "All versions".
  if (number >= 1 && number <= 2) return "For non-US versions only (or this cars was manually added)";
  if (number == 8) return "For US versions only (or this cars was manually added)";
  return "All versions";
}

std::string DifficultyNote(int32_t number) {
  // Cars 1 to 8, then 9 to 11, have their own notes; any other number gets the professionals'
  // note.
  if (number >= 1 && number <= 8) return "Recommended for newbies (You can later buy another car)";
  if (number >= 9 && number <= 11) return "SUV for specialists only (hard to win all races)";
  return "For professionals only (to get more fun at the begin)";
}

}  // namespace startgrid
