// Building the player's data on a profile their own game wrote, without a command prompt: the wizard
// offers it for a profile dropped on startgrid.exe, or one chosen from the save folder's profiles on
// the notices page. It checks the profile as `startgrid-cli data learn` does, tells what it found in
// one box and asks once, then writes the folder startgrid-data beside startgrid.exe as data learn
// writes a folder, or replaces the one there whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/mod_main.h"
#include "cardata/data_folder.h"
#include "cardata/learn.h"
#include "store/file_system.h"

namespace startgrid {

// Reads the profile file at `path` and learns from it, as data learn does. A refusal's `problem` is the
// player's words of profile_refusal.h; a file that is not a profile's length is refused as NotAProfile.
LearnResult LearnFromFile(std::string_view path, FileSystem& files, std::span<const UnlockPack> packs);

// A profile of the save folder, and whether new profiles can be built on it.
struct CareerProfile {
  std::string name;            // its folder's name, as listed
  std::string path;            // its file
  std::optional<int32_t> car;  // a new career's car: new profiles can be built on it
  std::string reason;          // otherwise why not, in a few words
};

// The profiles the save folder holds (ExistingProfiles), the new careers first, each group in the
// listing's order.
std::vector<CareerProfile> CareerProfiles(const MOD_Main& state, FileSystem& files, std::span<const UnlockPack> packs);

// What is at the place of the folder of data now.
struct DataFolderNow {
  enum class Kind { None, Learned, Own, Unusable, InTheWay } kind = Kind::None;
  int32_t car = 0;      // the car its base profile holds, when it is usable
  std::string problem;  // Unusable: what is wrong with it; InTheWay: what is there instead
};
DataFolderNow DataFolderAt(std::string_view folder, FileSystem& files, std::span<const UnlockPack> packs);

// What a new profile built on the learned profile is, in a player's words: what it keeps of the game's
// profile, and for which cars what may differ from what the game gives. Paragraphs, each ending in a
// blank line; the box below and the command line's data learn say it alike.
std::string WhatNewProfilesGet(const LearnedData& learned);

// The box that asks before new profiles are built on the learned profile: the car the game wrote,
// what differs from what startgrid knew, what becomes of the folder of data there now, and the question.
std::string BuildOnQuestion(const LearnedData& learned, const DataFolderNow& now);

// Writes the learned data into `folder`: a new folder, or the replacement of the folder of data there,
// whole or not at all (WriteWholeDataFolder), as the question said with `now`. When the folder changed
// meanwhile (another run made one where there was none, or a link took its place), nothing is written
// and the problem says what happened.
DataFolderWritten WriteLearnedData(std::string_view folder, const LearnedData& learned, const DataFolderNow& now,
                                   FileSystem& files, std::span<const UnlockPack> packs);

// The boxes' texts when nothing is built: a refused profile (the reasons data learn gives), a folder
// that cannot be written beside the program (the advice fits `why`), and several files dropped at once;
// and what mending the leftovers of an interrupted run did. A refusal ends with the data startgrid goes
// on with: `goingOnWith`, the folder beside startgrid.exe, or the built-in data when null. Without it,
// the notices page is named as the place that tells it.
std::string RefusedProfileText(std::string_view problem, const DataFolder* goingOnWith);
std::string RefusedProfileText(std::string_view problem);
std::string CannotWriteDataText(std::string_view problem,
                                DataFolderWritten::Why why = DataFolderWritten::Why::System);
std::string RepairedText(const std::vector<std::string>& repaired);
// The box at the start when the folder beside startgrid.exe cannot be used as it was read: the program
// ends without writing anything, and the text says why and what to do.
std::string DataFolderAtStartText(const DataFolderResult& read);
std::string SeveralFilesText(size_t count, const DataFolder* goingOnWith);
std::string SeveralFilesText(size_t count);

}  // namespace startgrid
