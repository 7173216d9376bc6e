/*
 * Decides and words what happens when new profiles are built on a profile the player's game wrote.
 * It learns from a dropped file, lists the existing careers, judges what the data folder beside
 * the program holds now, asks the question, writes the learned data, and words the refusals and
 * notices. DataFolderAt yields the DataFolderNow that both BuildOnQuestion and WriteLearnedData
 * read, so the question and the write agree on what stands there. WriteLearnedData calls
 * DataFolderAt again when the write finds the folder's place taken. Every file access goes through
 * the FileSystem passed in, and its separator joins the paths.
 */
#include "cardata/build_on_profile.h"

#include <algorithm>

#include "core/paths.h"
#include "cardata/car_catalogue.h"
#include "cardata/car_table_text.h"
#include "cardata/data_folder.h"
#include "cardata/data_notice.h"
#include "cardata/game_names.h"
#include "cardata/profile_refusal.h"

namespace startgrid {
namespace {

// "the front bumper" for FRONT_BUMPER.
std::string PartWords(int32_t slot) {
  std::string words = "the ";
  // slot must index CarRecordSlots. Each underscore becomes a space and A-Z becomes lower case, so
  // FRONT_BUMPER gives "the front bumper".
  for (const char* c = CarRecordSlots()[static_cast<size_t>(slot)].slot; *c; ++c) {
    words += *c == '_' ? ' ' : static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
  }
  return words;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    // The first item has no separator, the last gets " and ", and the others get ", ". An empty
    // list gives an empty string.
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  }
  return text;
}

std::string CarWords(int32_t car) { return "car " + std::to_string(car) + ", " + CarName(car); }

}  // namespace

LearnResult LearnFromFile(std::string_view path, FileSystem& files, std::span<const UnlockPack> packs) {
  BroughtFile brought = ReadBroughtFile(path, files);
  // A file that cannot be read as a profile is refused as NotAProfile with the reading refusal's
  // text. A file that is read but teaches nothing gets the learning refusal's text, worded with
  // the file system's separator.
  if (!brought.bytes) {
    LearnResult result;
    result.refusal = LearnRefusal::NotAProfile;
    result.problem = RefusalText(brought.refusal);
    return result;
  }
  LearnResult result = LearnFromProfile(*brought.bytes, path, packs);
  if (!result.learned) result.problem = RefusalText(RefusalOfLearning(result, path, files.Separator()));
  return result;
}

std::vector<CareerProfile> CareerProfiles(const MOD_Main& state, FileSystem& files, std::span<const UnlockPack> packs) {
  std::vector<CareerProfile> careers;
  const char separator = files.Separator();
  // Profile names start at index 1. The loop stops at the count or at the end of the list,
  // whichever comes first, so a count larger than the list reads nothing past it.
  for (int32_t i = 1; i <= state.ExistingProfileCount && i < static_cast<int32_t>(state.ExistingProfiles.size()); ++i) {
    CareerProfile career;
    career.name = state.ExistingProfiles[static_cast<size_t>(i)];
    // Each profile's file is named after the profile and sits in a folder of the same name inside
    // the save folder: SaveFolder/name/name.
    career.path = JoinPath(JoinPath(state.SaveFolder, career.name, separator), career.name, separator);
    const BroughtFile brought = ReadBroughtFile(career.path, files);
    // A career gets either its car or a short reason, never both.
    if (!brought.bytes) {
      career.reason = RefusalInAFewWords(brought.refusal);
    } else if (const LearnResult learned = LearnFromProfile(*brought.bytes, career.path, packs); learned.learned) {
      career.car = learned.learned->car;
    } else {
      career.reason = RefusalInAFewWords(RefusalOfLearning(learned, career.path, separator));
    }
    careers.push_back(std::move(career));
  }
  // Careers with a car come first and those with only a reason come after, each group in the order
  // of the saved list.
  std::stable_partition(careers.begin(), careers.end(), [](const CareerProfile& c) { return c.car.has_value(); });
  return careers;
}

DataFolderNow DataFolderAt(std::string_view folder, FileSystem& files, std::span<const UnlockPack> packs) {
  DataFolderNow now;
  // A link is never replaced (nor followed by the writer): the box says so before it asks anything.
  FileStatus status;
  const auto [parent, name] = SplitPath(folder, files.Separator());
  // The entry is looked up by name in its parent, so a link standing at the folder's place is
  // reported as a link. A parent that will not open, an empty name or a missing entry skips this
  // check.
  if (const std::unique_ptr<OpenFolder> outer = files.Open(parent, status); outer && !name.empty()) {
    if (const std::optional<EntryKind> kind = outer->KindOf("", name); kind && *kind != EntryKind::Folder) {
      now.kind = DataFolderNow::Kind::InTheWay;
      now.problem = *kind == EntryKind::Link
                        ? std::string(folder) + " is a link to another folder (a file-system link), which startgrid "
                                                "never replaces: remove the link (what it leads to stays) or rename "
                                                "it, and build on the profile again."
                        : std::string(folder) + " is " + KindName(*kind) + ", not a folder: move it away first.";
      return now;
    }
  }
  const DataFolderResult read = ReadDataFolder(folder, packs, files);
  if (read.data) {
    // Readable data is Learned when it was learned from a profile, or Own otherwise. now.car is
    // the car of its base profile.
    now.kind = read.data->learned ? DataFolderNow::Kind::Learned : DataFolderNow::Kind::Own;
    now.car = BaseCar(read.data->baseProfile);
    return now;
  }
  if (read.replacing) {
    // Another run replaces it at this moment: nothing is asked until it has finished.
    now.kind = DataFolderNow::Kind::InTheWay;
    now.problem = read.problem;
  } else if (files.Open(folder, status)) {
    now.kind = DataFolderNow::Kind::Unusable;
    now.problem = read.problem;
  } else if (status.code == FileStatus::Code::NotAFolder) {
    now.kind = DataFolderNow::Kind::InTheWay;
    now.problem = std::string(folder) + " is " + KindName(status.found) + ", not a folder: move it away first.";
  } else if (status.code != FileStatus::Code::Missing) {
    now.kind = DataFolderNow::Kind::InTheWay;
    now.problem = read.problem;
  }
  return now;
}

std::string WhatNewProfilesGet(const LearnedData& learned) {
  std::string text = "Every new profile is this profile of your game, with the name, car and money you choose.\n\n";
  // The sentence that everything matches appears only when nothing differs, nothing is unchecked
  // and there are no own bytes.
  if (learned.differing.empty() && learned.unchecked.empty() && learned.ownBytes.empty()) {
    text += "Everything startgrid knew of this car is what your game wrote.\n\n";
  }
  if (!learned.profileSlots.empty()) {
    std::vector<std::string> parts;
    for (int32_t slot : learned.profileSlots) parts.push_back(PartWords(slot));
    text += "Your game wrote other parts than startgrid expected for " + Listed(parts) +
            ": every new profile, whatever its car, gets them as your game wrote them.\n\n";
  }
  // The cars whose names your car cannot check, part by part: they get your car's.
  std::vector<int32_t> slots;
  for (const SlotName* unchecked : learned.unchecked) {
    // Each slot is gathered once, in the order it first appears among the unchecked names, so each
    // slot gets a single paragraph listing all its cars.
    if (std::find(slots.begin(), slots.end(), unchecked->slot) == slots.end()) slots.push_back(unchecked->slot);
  }
  for (int32_t slot : slots) {
    std::vector<std::string> cars;
    for (const SlotName* unchecked : learned.unchecked) {
      if (unchecked->slot == slot) cars.push_back("the " + CarName(unchecked->car));
    }
    std::string choice = Listed(cars);
    // Two or more cars are alternatives, so only the last " and " becomes " or ": "the a, the b
    // and the c" becomes "the a, the b or the c".
    if (cars.size() > 1) choice.replace(choice.rfind(" and "), 5, " or ");
    // substr(4) drops the "the " that PartWords puts first, since the sentence already says "your
    // car's".
    text += "A new profile with " + choice + " gets your car's " + PartWords(slot).substr(4) +
            ", as your game wrote it: it may look other than the one the game gives " +
            (cars.size() == 1 ? "that car" : "those cars") + ".\n\n";
  }
  if (!learned.ownBytes.empty()) {
    text += "Some of your car's data differs from what startgrid knew of it: a new profile with your car gets your "
            "game's.\n\n";
  }
  return text;
}

std::string BuildOnQuestion(const LearnedData& learned, const DataFolderNow& now) {
  std::string text = "Your game wrote " + CarWords(learned.car) + ": new profiles will be built on it.\n\n" +
                     WhatNewProfilesGet(learned);
  const std::string folder = std::string("The folder ") + kPlayersDataFolderName + " beside startgrid.exe";
  // A player's own files in the folder there are never lost: said where the question says it goes.
  const std::string kept = " Files of yours in it besides its two data files are kept: the folder is then kept whole "
                           "beside the new one, as " + KeptDataFolderName(kPlayersDataFolderName, 1) + ".\n\n";
  // Only the three kinds whose folder will be replaced add the sentence about the player's own
  // files being kept. InTheWay adds nothing, because WriteLearnedData refuses that case.
  switch (now.kind) {
    case DataFolderNow::Kind::None:
      text +=
          "The data is written into the folder " + std::string(kPlayersDataFolderName) + " beside startgrid.exe.\n\n";
      break;
    case DataFolderNow::Kind::Learned:
      text += folder + " holds data learned from " + CarWords(now.car) + ": it will be replaced." + kept;
      break;
    case DataFolderNow::Kind::Own: text += folder + " holds data of your own: it will be replaced." + kept; break;
    case DataFolderNow::Kind::Unusable:
      text += folder + " holds data that cannot be used: it will be replaced." + kept;
      break;
    case DataFolderNow::Kind::InTheWay: break;
  }
  return text + "Build new profiles on this profile?";
}

DataFolderWritten WriteLearnedData(std::string_view folder, const LearnedData& learned, const DataFolderNow& now,
                                   FileSystem& files, std::span<const UnlockPack> packs) {
  using Why = DataFolderWritten::Why;
  // A folder that is in the way is refused before anything is written, carrying the problem
  // DataFolderAt stated.
  if (now.kind == DataFolderNow::Kind::InTheWay) {
    DataFolderWritten refused;
    refused.problem = now.problem;
    refused.why = Why::InTheWay;
    return refused;
  }
  DataFolderWritten written =
      WriteWholeDataFolder(folder, learned.data.baseProfile, LearnedCarTableText(learned), files,
                           now.kind == DataFolderNow::Kind::None ? IfThere::Refuse : IfThere::Replace);
  if (written.why == Why::Exists) {
    written.problem = "While startgrid asked, another startgrid or another program made the folder " +
                      std::string(kPlayersDataFolderName) +
                      " beside startgrid.exe. It was left as it is and nothing was written: build on the profile "
                      "again to replace it.";
  } else if (written.why == Why::InTheWay) {
    // Something else took the folder's place while startgrid asked: said as the question would say it.
    if (const DataFolderNow changed = DataFolderAt(folder, files, packs); changed.kind == DataFolderNow::Kind::InTheWay) {
      written.problem = changed.problem;
    }
  }
  return written;
}

// The two overloads differ only in their closing line: one names the data startgrid goes on with
// through GoingOnWithText, the other uses a fixed sentence.
std::string RefusedProfileText(std::string_view problem, const DataFolder* goingOnWith) {
  return std::string(problem) + "\n\n" + GoingOnWithText(goingOnWith, kPlayersDataFolderName);
}

std::string RefusedProfileText(std::string_view problem) {
  return std::string(problem) + "\n\nNothing was written: startgrid goes on with the data it had, which its notices "
                                "page names.";
}

std::string CannotWriteDataText(std::string_view problem, DataFolderWritten::Why why) {
  std::string text = std::string("The folder ") + kPlayersDataFolderName + " cannot be written beside startgrid.exe:\n\n" +
                     std::string(problem);
  // Only a System refusal gets the hint about administrator rights.
  if (why != DataFolderWritten::Why::System) return text;  // the problem itself says what to do
  return text +
         "\n\nA folder such as Program Files lets programs write only with an administrator's rights. Move "
         "startgrid.exe to a folder of your own (Documents, say) and build on the profile there.";
}

std::string DataFolderAtStartText(const DataFolderResult& read) {
  // While another run replaces the folder, its problem is shown with a line to wait and start
  // again, instead of the advice to mend the folder.
  if (read.replacing) {
    return read.problem + "\n\nNothing was written: start startgrid again once the other one has finished.";
  }
  return std::string("The folder ") + kPlayersDataFolderName + " beside startgrid.exe holds profile data that cannot "
         "be used:\n\n" + read.problem +
         "\n\nNothing was written. Mend the data (startgrid-cli data check FOLDER tells the first problem), or move "
         "the folder away to use the data startgrid carries.";
}

std::string RepairedText(const std::vector<std::string>& repaired) {
  std::string text = "startgrid found what an interrupted run left beside startgrid.exe, and mended it:";
  for (const std::string& paragraph : repaired) text += "\n\n" + paragraph;
  return text;
}

// Like RefusedProfileText, the overload given a data folder names the data startgrid goes on with,
// and the other uses a fixed sentence.
std::string SeveralFilesText(size_t count, const DataFolder* goingOnWith) {
  return std::to_string(count) +
         " files were dropped on startgrid.exe: drop one profile at a time, the one your game wrote when you "
         "started a new career.\n\n" +
         GoingOnWithText(goingOnWith, kPlayersDataFolderName);
}

std::string SeveralFilesText(size_t count) {
  return std::to_string(count) +
         " files were dropped on startgrid.exe: drop one profile at a time, the one your game wrote when you "
         "started a new career. Nothing was written: startgrid goes on with the data it had, which its notices "
         "page names.";
}

}  // namespace startgrid
