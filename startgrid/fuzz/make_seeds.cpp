// Writes the seeds of the fuzz targets that are too large to commit, made from the program's own data:
// whole profiles (the base profile, and startgrid's profile of car 3, whose list leaves the car record out)
// for fuzz_profile_reader, and whole car tables (the built-in one, and one learned) for fuzz_car_table.
//   fuzz_make_seeds FOLDER   writes FOLDER/profile_reader/* and FOLDER/car_table/*
#include <filesystem>
#include <fstream>
#include <iostream>
#include <span>
#include <string>

#include "assets/data/embedded_data.h"
#include "packs/unlock_packs.h"
#include "cardata/car_table_text.h"
#include "cardata/learn.h"
#include "core/profile_layout.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"

namespace {

using namespace startgrid;

void Write(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

void Write(const std::filesystem::path& file, std::string_view text) {
  Write(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_make_seeds FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (const char* target : {"profile_reader", "car_table"}) std::filesystem::remove_all(folder / target);
  MOD_Main packs;
  for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(packs, k, UnlockPackResource(k));
  const Windows1252CodePage codePage;
  const ProfileData builtIn = BuiltInData(BaseProfileResource());

  Write(folder / "profile_reader" / "base_profile", builtIn.baseProfile.first(kProfileSize));
  Write(folder / "car_table" / "built_in", FormatCarTable(builtIn.carTable));
  MOD_Main state;
  state.CarNumber = 3;
  state.ProfileName = "Seed";
  state.StartMoney = 400;
  const std::vector<uint8_t> profile = *BuildProfile(state, codePage, builtIn);
  Write(folder / "profile_reader" / "car3", profile);
  // The learned table, where this version of the learning takes startgrid's profile.
  if (const LearnResult learned = LearnFromProfile(profile, "seed", packs.UnlockPacks); learned.learned) {
    Write(folder / "car_table" / "learned", LearnedCarTableText(*learned.learned));
  }
  return 0;
}
