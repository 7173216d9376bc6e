// The create action of the money page: check the money, then write the new profile.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/mod_main.h"
#include "cardata/profile_data.h"
#include "profile/profile_names.h"
#include "store/profile_store.h"

namespace startgrid {

struct CreateResult {
  enum class Status { Written, MoneyRefused, AlreadyExists, WriteFailed } status = Status::WriteFailed;
  std::string message, title;  // message box text when not Written
  NameRefusal refusal;         // AlreadyExists: what took the name
};

// The bytes of the new profile: the base profile with the car patch, the money and the name. nullopt
// when the base profile is too short or the name cannot be encoded into 7 bytes. Calls
// LoadCarPatch(CarNumber) with the data's car table for every car but the base profile's own car
// (BaseCar, the car its car type names), which the base holds already.
std::optional<std::vector<uint8_t>> BuildProfile(MOD_Main& state, const CodePage& codePage, const ProfileData& data);

// Writes the new profile, folder and file, from SaveFolder, ProfileName, CarNumber and StartMoney:
// whole or not at all. Nothing that exists is overwritten; a failure is reported, never passed off as
// written, and leaves the save folder as it was. The unlock packs `packs` (numbers 1 to 4, of
// UnlockPacks) are applied to the bytes before the profile is written: it appears with every one of them.
CreateResult WriteProfile(MOD_Main& state, ProfileStore& store, const CodePage& codePage, const ProfileData& data,
                          std::span<const int32_t> packs = {});

struct TakenName {
  std::string message, title;
  NameRefusal refusal;  // Exists, or InTheWay
};
// Why a new profile cannot take its name: `taken` (nullopt: not known) is at the profile's place, or
// at a name that differs only in letter case. A profile folder gets the name page's message with its
// name as stored; anything else (a file, a link, an unlisted folder) the place where it is.
TakenName TakenNameMessage(const MOD_Main& state, const std::optional<FolderEntry>& taken, char separator);

// The name page's check (CheckProfileName), then the save folder as it is now: a name that anything
// at SaveFolder\NAME takes, listed as a profile or not, is refused as the writer would refuse it.
NameDecision CheckNewProfileName(const MOD_Main& state, std::string_view typed, const CodePage& codePage,
                                 ProfileStore& store);

// Reads and checks the money text, stores StartMoney, then WriteProfile.
CreateResult CreateProfile(MOD_Main& state, std::string_view moneyText, ProfileStore& store, const CodePage& codePage,
                           const ProfileData& data, std::span<const int32_t> packs = {});

}  // namespace startgrid
