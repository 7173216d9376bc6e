#include "cli/cli.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "cli/tell_save_folder.h"
#include "core/paths.h"
#include "core/utf8.h"
#include "packs/unlock_packs.h"
#include "cardata/build_on_profile.h"
#include "cardata/car_catalogue.h"
#include "cardata/car_record_table.h"
#include "cardata/car_table_text.h"
#include "cardata/data_folder.h"
#include "cardata/game_names.h"
#include "cardata/learn.h"
#include "cardata/profile_refusal.h"
#include "core/profile_layout.h"
#include "profile/profile_reader.h"
#include "profile/profile_writer.h"
#include "cardata/data_notice.h"

namespace startgrid {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Options {
  std::string command;
  std::vector<std::string> operands;  // what follows the command that is no option
  std::vector<std::string> given;     // the options given, each once, in the order given
  std::optional<std::string> saveFolder, name, car, money, data;
  std::vector<int32_t> packs;
  bool json = false;
  bool parts = false;
  bool details = false;  // data learn: the byte-level report too
  bool replace = false;  // data learn: a folder that is there is replaced
};

// Message boxes become lines: CR LF line breaks turn into plain line feeds.
std::string AsLines(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c != '\r') result.push_back(c);
  }
  return result;
}

// A message box's text as it is said on a command line: without the box's title, which names a
// window and would only stand between the program's name and the message.
void Report(std::ostream& err, std::string_view message) { err << "startgrid-cli: " << AsLines(message) << "\n"; }

// One line: what is wrong, and where the usage is told.
int UsageError(std::ostream& err, std::string_view problem) {
  err << "startgrid-cli: " << problem << "; see 'startgrid-cli --help'\n";
  return kUsage;
}

// An option and the value given to it, as a message names them: the value in double quotes unless it is
// a plain word (letters, digits, "-", "_", "."), escaped and, beyond `limit` bytes, shortened as every
// quoted word is.
std::string OptionValue(std::string_view option, std::string_view value, size_t limit = kQuotedPieceLimit) {
  const bool plain = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
  const std::string shown = QuotedPiece(value, limit);
  return std::string(option) + " " + (plain ? shown : "\"" + shown + "\"");
}

// A refused --name, said as the command line says it: the option and its value, why, and what to do.
std::string NameRefusalText(std::string_view typed, const NameRefusal& refusal) {
  const std::string named = OptionValue("--name", typed) + ": ";
  switch (refusal.kind) {
    case NameRefusal::Kind::Empty: return named + "a profile needs a name of 1 to 7 letters.";
    case NameRefusal::Kind::Exists:
      return named + "a profile of that name exists already" +
             (refusal.detail == TrimSpaces(typed) ? "" : " (" + EscapeControls(refusal.detail) + ")") +
             ". Choose another name.";
    case NameRefusal::Kind::InTheWay:
      return named + "there is a file or folder already at " + EscapeControls(refusal.detail) +
             "; it was left as it is. Choose another name.";
    case NameRefusal::Kind::Unusable: return named + refusal.detail + " Choose another name.";
    case NameRefusal::Kind::None: break;
  }
  return named + "refused.";
}

std::optional<int32_t> ParseWhole(std::string_view text, int32_t low, int32_t high) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<int32_t> FindCar(std::string_view text) {
  if (const std::optional<int32_t> number = ParseWhole(text, 1, kCarCount)) return number;
  const std::string wanted = AsciiUpper(text);
  for (int32_t n = 1; n <= kCarCount; ++n) {
    if (AsciiUpper(CarName(n)) == wanted) return n;
  }
  return std::nullopt;
}

// The save folder as the wizard keeps it: without trailing separators (a root keeps its own). On
// Windows "/" separates too and becomes "\", so printed paths use one separator; elsewhere "\" is an
// ordinary letter of a name.
std::string WithoutTrailingSeparators(std::string folder, char separator) {
  const bool windows = separator == '\\';
  if (windows) std::replace(folder.begin(), folder.end(), '/', '\\');
  auto isSeparator = [&](char c) { return c == separator || (windows && c == '/'); };
  auto isDriveRoot = [&] { return windows && folder.size() == 3 && folder[1] == ':'; };
  while (folder.size() > 1 && isSeparator(folder.back()) && !isDriveRoot()) {
    folder.pop_back();
  }
  return folder;
}

std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& options) {
  options.command = args.front();
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& flag = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    std::optional<std::string>* target = nullptr;
    if (flag == "--save-folder")
      target = &options.saveFolder;
    else if (flag == "--name")
      target = &options.name;
    else if (flag == "--car")
      target = &options.car;
    else if (flag == "--money")
      target = &options.money;
    else if (flag == "--data")
      target = &options.data;
    const bool known = target || flag == "--pack" || flag == "--json" || flag == "--parts" || flag == "--details" ||
                       flag == "--replace";
    if (known && std::find(options.given.begin(), options.given.end(), flag) == options.given.end()) {
      options.given.push_back(flag);
    }
    if (target) {
      *target = value();
      if (!*target) return flag + " needs a value";
      continue;
    }
    if (flag == "--pack") {
      const std::optional<std::string> text = value();
      if (!text) return "--pack needs a pack number from 1 to 4";
      const std::optional<int32_t> pack = ParseWhole(*text, 1, kUnlockPackCount);
      if (!pack) return OptionValue(flag, *text) + ": give a pack number from 1 to 4";
      if (std::find(options.packs.begin(), options.packs.end(), *pack) == options.packs.end()) {
        options.packs.push_back(*pack);
      }
      continue;
    }
    if (flag == "--json" || flag == "--parts" || flag == "--details" || flag == "--replace") {
      (flag == "--json"      ? options.json
       : flag == "--parts"   ? options.parts
       : flag == "--details" ? options.details
                             : options.replace) = true;
      continue;
    }
    if (flag.starts_with("--")) return "unknown argument '" + QuotedPiece(flag) + "'";
    options.operands.push_back(flag);
  }
  return std::nullopt;
}

// What a command takes besides its name; anything else is a usage error.
struct Takes {
  bool saveFolder = false;  // --save-folder
  bool creation = false;    // --name, --car, --money and --pack
  bool data = false;        // --data
  bool json = false;        // --json and --parts
  bool details = false;     // --details and --replace
  bool operands = false;    // words that are no option
};

// The first option given that the command does not take, by its name.
std::optional<std::string> OnlyOptions(const Options& options, const Takes& takes) {
  for (const std::string& flag : options.given) {
    const bool allowed = flag == "--save-folder"                 ? takes.saveFolder
                         : flag == "--data"                      ? takes.data
                         : flag == "--json" || flag == "--parts" ? takes.json
                         : flag == "--details" || flag == "--replace" ? takes.details
                                                                 : takes.creation;  // --name, --car, --money, --pack
    if (!allowed) return options.command + " does not take " + flag;
  }
  return std::nullopt;
}

// Sets SaveFolder from --save-folder or, where allowed, from the places the wizard searches.
bool ChooseSaveFolder(const Options& options, CliServices& services, MOD_Main& state, std::ostream& err) {
  if (options.saveFolder) {
    state.SaveFolder = WithoutTrailingSeparators(*options.saveFolder, services.store.Separator());
    std::string unread;
    if (state.SaveFolder.empty() || services.store.Files().Look(state.SaveFolder, unread) != Presence::Present) {
      Report(err, OptionValue("--save-folder", *options.saveFolder, options.saveFolder->size()) +
                      ": there is no such folder. Give the game's save folder, or leave --save-folder out to "
                      "search it.");
      return false;
    }
    return true;
  }
  if (!services.findSaveFolderByDefault) {
    Report(err, "--save-folder is required on this system.");
    return false;
  }
  return FindAndTellSaveFolder(state, services.folders, services.store.Files(), services.searchedWhere,
                               services.inWinePrefix, err);
}

// The names taken in the save folder; a folder that cannot be listed is reported.
bool ListProfilesOf(MOD_Main& state, CliServices& services, std::ostream& err) {
  std::string reason;
  if (ListExistingProfiles(state, services.store.Files(), &reason)) return true;
  Report(err, "The save folder '" + state.SaveFolder + "' cannot be listed: " + reason);
  return false;
}

// The data to make profiles from: the program's own, or a player's folder: the one --data names, else a
// folder startgrid-data in the current folder or beside the program, as the wizard takes the one beside it.
struct ChosenData {
  std::optional<DataFolder> folder;
  std::string folderName;  // as --data names it, or as it was found
  ProfileData view;
};

// Mends what an interrupted run left beside the folder of data `folder` and tells what it did.
void RepairAndTell(std::string_view folder, CliServices& services, std::ostream& err) {
  for (const std::string& repaired : RepairDataFolders(folder, services.store.Files())) Report(err, repaired);
}

// Where create looks for a folder startgrid-data without --data: the current folder, then beside the
// program (when that is another folder).
std::vector<std::string> DataFolderPlaces(const CliServices& services) {
  std::vector<std::string> places{kPlayersDataFolderName};
  if (!services.programFolder.empty() && services.programFolder != services.currentFolder) {
    places.push_back(JoinPath(services.programFolder, kPlayersDataFolderName, services.store.Separator()));
  }
  return places;
}

// The folders startgrid-data that lie where create looks without --data, each with where it lies in a
// player's words; what an interrupted run left beside each is mended and told first.
std::vector<std::pair<std::string, std::string>> DataFoldersAtHand(CliServices& services, std::ostream& err) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const std::string& place : DataFolderPlaces(services)) {
    RepairAndTell(place, services, err);
    if (!DataFolderAbsent(place, services.store.Files())) {
      found.emplace_back(place, place == kPlayersDataFolderName ? "in the current folder" : "beside startgrid-cli");
    }
  }
  return found;
}

// What a create in this folder without --data would make its profiles from, in a sentence that ends a
// refusal of data learn, as the wizard's refusals say which data it goes on with.
std::string NextCreateData(const MOD_Main& packs, CliServices& services) {
  for (const std::string& place : DataFolderPlaces(services)) {
    if (DataFolderAbsent(place, services.store.Files())) continue;
    const DataFolderResult read = ReadDataFolder(place, packs.UnlockPacks, services.store.Files());
    if (read.data) return "A create here without --data goes on with " + DataInWords(&*read.data, place) + ".";
    return "A create here without --data refuses the folder " + place + ", which cannot be used: 'startgrid-cli data " +
           "check " + ShellWord(place, services.posixShell) + "' tells why.";
  }
  return "A create here without --data goes on with " + DataInWords(nullptr, kPlayersDataFolderName) + ".";
}

std::optional<ChosenData> ChooseData(const Options& options, CliServices& services, const MOD_Main& packs,
                                     std::ostream& err, bool lookAround = false) {
  ChosenData chosen;
  chosen.view = BuiltInData(services.baseResource);
  if (options.data) {
    chosen.folderName = *options.data;
    RepairAndTell(chosen.folderName, services, err);
  } else if (lookAround) {
    const auto found = DataFoldersAtHand(services, err);
    if (found.empty()) return chosen;
    chosen.folderName = found.front().first;
    // Never passed over in silence: the folder taken is named as --data would name it, and any other too.
    std::string told = "No --data given: the folder " + std::string(kPlayersDataFolderName) + " " +
                       found.front().second + " is used, as with --data " + ShellWord(chosen.folderName, services.posixShell) + ".";
    if (found.size() > 1) {
      told += " The one " + found.back().second + " is not: give --data " + ShellWord(found.back().first, services.posixShell) +
              " to use it.";
    }
    Report(err, told);
  } else {
    return chosen;
  }
  DataFolderResult read = ReadDataFolder(chosen.folderName, packs.UnlockPacks, services.store.Files());
  if (!read.data) {
    Report(err, read.problem + "\nNothing was written.");
    return std::nullopt;
  }
  chosen.folder = std::move(read.data);
  chosen.view = chosen.folder->View();
  return chosen;
}

void LoadPacks(MOD_Main& state, CliServices& services) {
  for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(state, k, services.packResource(k));
}

int ListCars(std::ostream& out) {
  for (int32_t n = 1; n <= kCarCount; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d", n);
    out << number << "  " << CarName(n) << "\n      " << AvailabilityNote(n) << "; " << DifficultyNote(n) << "\n";
  }
  return kOk;
}

int ListProfiles(const Options& options, CliServices& services, std::ostream& out, std::ostream& err) {
  MOD_Main state;
  if (!ChooseSaveFolder(options, services, state, err)) return kFailed;
  if (!ListProfilesOf(state, services, err)) return kFailed;
  // Standard output holds only names, so that it can be read by other programs; an empty list is told
  // on standard error, where a player looks.
  if (state.ExistingProfileCount == 0) Report(err, "No existing profiles in " + state.SaveFolder);
  for (int32_t i = 1; i <= state.ExistingProfileCount; ++i)
    out << state.ExistingProfiles[static_cast<size_t>(i)] << "\n";
  return kOk;
}

int Create(const Options& options, CliServices& services, std::ostream& out, std::ostream& err) {
  if (!options.name) return UsageError(err, "create needs --name NAME");
  if (!options.car) return UsageError(err, "create needs --car N|NAME");
  if (!options.money) return UsageError(err, "create needs --money AMOUNT");
  const std::optional<int32_t> car = FindCar(*options.car);
  if (!car) {
    Report(err, OptionValue("--car", *options.car) +
                    ": there is no such car. Give its number 1 to 31 or its name; 'startgrid-cli cars' lists them.");
    return kFailed;
  }

  MOD_Main state;
  LoadPacks(state, services);
  const std::optional<ChosenData> data = ChooseData(options, services, state, err, /*lookAround=*/true);
  if (!data) return kFailed;
  if (!ChooseSaveFolder(options, services, state, err)) return kFailed;
  // One writer at a time in a save folder: the name is checked and the profile written, its packs in
  // it, in one turn, with no other run between them.
  if (const StoreResult held = services.store.Hold(state.SaveFolder); !held.ok) {
    Report(err, held.reason + "\nNothing was written.");
    return kFailed;
  }
  struct ReleaseAtEnd {
    ProfileStore& store;
    ~ReleaseAtEnd() { store.Release(); }
  } releaseAtEnd{services.store};
  // Without the names taken, the name cannot be checked: nothing is written.
  if (!ListProfilesOf(state, services, err)) return kFailed;

  const NameDecision decision = CheckNewProfileName(state, *options.name, services.codePage, services.store);
  if (!decision.accepted) {
    Report(err, NameRefusalText(*options.name, decision.refusal));
    return kFailed;
  }
  state.ProfileName = decision.name;
  state.CarNumber = *car;

  // The packs are applied to the profile in memory: it is written once, whole, with every one of them.
  const CreateResult created =
      CreateProfile(state, *options.money, services.store, services.codePage, data->view, options.packs);
  switch (created.status) {
    case CreateResult::Status::Written: break;
    case CreateResult::Status::MoneyRefused:
      Report(err, OptionValue("--money", *options.money) +
                      ": give an amount from 0 to 1000000 in digits, such as 1000 (blanks between them are fine).");
      return kFailed;
    case CreateResult::Status::AlreadyExists:
      Report(err, NameRefusalText(*options.name, created.refusal));
      return kFailed;
    case CreateResult::Status::WriteFailed: Report(err, created.message); return kFailed;
  }
  // What goes to standard error is said first, so that it stands before "Profile written" where both
  // streams meet (a terminal, 2>&1).
  Report(err, data->folder ? PlayersDataNotice(*data->folder, data->folderName) : StandInDataNotice());
  out << "Profile written: " << ProfileFilePath(state, services.store.Separator()) << "\n";
  out << "Car " << state.CarNumber << " (" << CarName(state.CarNumber) << "), money " << state.StartMoney << "\n";
  if (data->folder) out << "Made from the data in " << data->folderName << "\n";

  for (int32_t pack : options.packs) out << "Unlock pack " << pack << " (" << UnlockPackLabel(pack) << ") applied\n";
  return kOk;
}

// Text as a JSON string: quotes and backslashes escaped, control characters as \u00XX.
std::string JsonString(std::string_view text) {
  std::string result = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      result += '\\';
      result += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      result += escaped;
    } else {
      result += c;
    }
  }
  return result + "\"";
}

// The car a profile holds: by its car type, as the game names cars, or else by the table's car bytes,
// saying so.
std::string CarText(const ProfileSummary& summary) {
  const std::string unknownType = "its car type " + Hex32(summary.carType) + " names no car";
  if (!summary.car) return "unknown car type " + Hex32(summary.carType);
  const std::string car = std::to_string(*summary.car) + " (" + CarName(*summary.car) + ")";
  switch (summary.carNamedBy) {
    case CarNamedBy::CarType: break;
    case CarNamedBy::CarBytes: return car + ", named by its car bytes in the data: " + unknownType;
    case CarNamedBy::BytesAfterRecord: return car + ", named by its car bytes after the car record: " + unknownType;
  }
  return car;
}

const char* CarNamedByText(CarNamedBy namedBy) {
  switch (namedBy) {
    case CarNamedBy::CarBytes: return "car bytes";
    case CarNamedBy::BytesAfterRecord: return "car bytes after the car record";
    case CarNamedBy::CarType: break;
  }
  return "car type";
}

int Show(const Options& options, CliServices& services, std::ostream& out, std::ostream& err) {
  if (options.operands.size() != 1) return UsageError(err, "show takes the profile file to read");
  const std::string& file = options.operands.front();
  MOD_Main packs;
  LoadPacks(packs, services);
  const std::optional<ChosenData> data = ChooseData(options, services, packs, err);
  if (!data) return kFailed;
  const BroughtFile brought = ReadBroughtFile(file, services.store.Files());
  if (!brought.bytes) {
    Report(err, RefusalText(brought.refusal));
    return kFailed;
  }
  const std::optional<std::vector<uint8_t>>& bytes = brought.bytes;
  const std::optional<ProfileSummary> summary =
      ReadProfileSummary(*bytes, data->view, packs.UnlockPacks, services.codePage);
  if (!summary) {
    Report(err, file + " is " + std::to_string(bytes->size()) + " bytes long; a profile has " +
               std::to_string(kProfileSize) + " bytes.");
    return kFailed;
  }
  const std::vector<SlotReading> parts = ReadCarRecord(*bytes);
  if (options.json) {
    out << "{\"name\": " << JsonString(summary->name) << ", \"money\": " << summary->money
        << ", \"car\": " << (summary->car ? std::to_string(*summary->car) : "null")
        << ", \"car_name\": " << (summary->car ? JsonString(CarName(*summary->car)) : "null")
        << ", \"car_named_by\": " << (summary->car ? JsonString(CarNamedByText(summary->carNamedBy)) : "null")
        << ", \"car_type\": \"" << Hex32(summary->carType) << "\", \"packs\": {";
    for (int32_t k = 1; k <= kUnlockPackCount; ++k) {
      out << (k > 1 ? ", " : "") << "\"" << k << "\": \"" << PackStateText(summary->packs[static_cast<size_t>(k - 1)])
          << "\"";
    }
    out << "}, \"parts\": [";
    for (size_t i = 0; i < parts.size(); ++i) {
      const SlotReading& part = parts[i];
      out << (i ? ", " : "") << "{\"slot\": \"" << part.slot->slot << "\", \"position\": " << part.slot->firstPosition
          << ", \"hash\": \"" << Hex32(part.held)
          << "\", \"name\": " << (part.knownName ? JsonString(part.knownName->name) : "null") << "}";
    }
    out << "]}\n";
    return kOk;
  }
  out << "Name:   " << EscapeControls(summary->name) << "\n";  // a name can hold any byte
  out << "Money:  " << summary->money << "\n";
  out << "Car:    " << CarText(*summary) << "\n";
  for (int32_t k = 1; k <= kUnlockPackCount; ++k) {
    out << "Pack " << k << " (" << UnlockPackLabel(k)
        << "): " << PackStateText(summary->packs[static_cast<size_t>(k - 1)]) << "\n";
  }
  if (options.parts) {
    out << "Parts:\n";
    for (const SlotReading& part : parts) {
      std::string slot = part.slot->slot;
      slot.resize(std::max<size_t>(slot.size() + 2, 26), ' ');
      out << "  " << slot << (part.knownName ? part.knownName->name : "unknown " + Hex32(part.held)) << "\n";
    }
  }
  return kOk;
}

// Learns the data new profiles are made from out of a profile the player's game wrote, into a new folder,
// or with `replace` in place of the folder there, as the wizard's Yes does.
int Learn(const std::string& file, const std::string& folder, const Options& options, CliServices& services,
          std::ostream& out, std::ostream& err) {
  MOD_Main packs;
  LoadPacks(packs, services);
  const LearnResult result = LearnFromFile(file, services.store.Files(), packs.UnlockPacks);
  if (!result.learned) {
    Report(err, result.problem + "\nNothing was written. " + NextCreateData(packs, services));
    return kFailed;
  }
  const DataFolderWritten written =
      WriteWholeDataFolder(folder, result.learned->data.baseProfile, LearnedCarTableText(*result.learned),
                           services.store.Files(), options.replace ? IfThere::Replace : IfThere::Refuse);
  for (const std::string& repaired : written.repaired) Report(err, repaired);
  if (written.problem) {
    const std::string problem =
        written.why == DataFolderWritten::Why::Exists
            ? folder + " exists already: give --replace as well to replace it whole (files of yours in it are kept, "
                       "in a folder beside it), or name a new folder. It was left as it is."
            : *written.problem;
    Report(err, problem + "\n" + NextCreateData(packs, services));
    return kFailed;
  }
  // What the wizard's box says, then, for those who ask, where each byte came from.
  out << "Your game wrote car " << result.learned->car << ", " << CarName(result.learned->car)
      << ": new profiles made with --data " << ShellWord(folder, services.posixShell) << " are built on it.\n\n"
      << WhatNewProfilesGet(*result.learned);
  if (options.details) out << LearnReport(*result.learned) << "\n";
  out << "Written: " << JoinPath(folder, kBaseProfileFileName, services.store.Separator()) << "\n";
  out << "Written: " << JoinPath(folder, kCarTableFileName, services.store.Separator()) << "\n";
  if (!written.keptFormerText.empty()) out << "\n" << written.keptFormerText << "\n";
  return kOk;
}

int Data(const Options& options, CliServices& services, std::ostream& out, std::ostream& err) {
  const std::vector<std::string>& words = options.operands;
  const bool learn = !words.empty() && words[0] == "learn" && words.size() == 3;
  if (!learn && (words.size() != 2 || (words[0] != "export" && words[0] != "check"))) {
    return UsageError(err, "data takes 'export FOLDER', 'check FOLDER' or 'learn PROFILE FOLDER'");
  }
  if (learn) return Learn(words[1], words[2], options, services, out, err);
  if (options.details) return UsageError(err, "data " + words[0] + " does not take --details");
  if (options.replace) return UsageError(err, "data " + words[0] + " does not take --replace");
  const std::string& folder = words[1];
  MOD_Main packs;
  LoadPacks(packs, services);
  if (words[0] == "export") {
    const DataFolderWritten written = WriteDataFolder(folder, BuiltInData(services.baseResource), services.store.Files());
    for (const std::string& repaired : written.repaired) Report(err, repaired);
    if (written.problem) {
      Report(err, *written.problem);
      return kFailed;
    }
    out << "Written: " << JoinPath(folder, kBaseProfileFileName, services.store.Separator()) << "\n";
    out << "Written: " << JoinPath(folder, kCarTableFileName, services.store.Separator()) << "\n";
    return kOk;
  }
  RepairAndTell(folder, services, err);
  const DataFolderResult read = ReadDataFolder(folder, packs.UnlockPacks, services.store.Files());
  if (!read.data) {
    Report(err, read.problem);
    return kFailed;
  }
  const int32_t car = BaseCar(read.data->baseProfile);
  out << "The data in " << folder << " keeps every rule. Its base profile holds car " << car << " (" << CarName(car)
      << ")" << (read.data->learned ? ", as a game wrote it" : "") << ".\n";
  return kOk;
}

}  // namespace

std::string CliUsage() {
  return "Usage:\n"
         "  startgrid-cli create [--save-folder DIR] --name NAME --car N|NAME --money AMOUNT [--pack K]...\n"
         "                       [--data FOLDER]\n"
         "      Writes a new profile NAME\\NAME into the save folder, with starting car N (1 to 31, or its\n"
         "      name), AMOUNT money (0 to 1000000) and the unlock packs K (1 body parts, 2 performance,\n"
         "      3 graphics, 4 specialties). With --data, from the base profile and car table in FOLDER;\n"
         "      without it, from a folder startgrid-data in the current folder or beside startgrid-cli.\n"
         "  startgrid-cli cars\n"
         "      Lists the 31 starting cars.\n"
         "  startgrid-cli profiles [--save-folder DIR]\n"
         "      Lists the profile names already taken in the save folder.\n"
         "  startgrid-cli show FILE [--data FOLDER] [--parts] [--json]\n"
         "      Tells what a profile holds: name, money, starting car and unlock packs; with --parts\n"
         "      (and always with --json) the name of each part its car record holds.\n"
         "  startgrid-cli data export FOLDER\n"
         "      Writes the data startgrid carries into FOLDER: base_profile.bin and car_table.txt.\n"
         "  startgrid-cli data check FOLDER\n"
         "      Holds a data folder to every rule the data must keep; tells the first one broken.\n"
         "  startgrid-cli data learn PROFILE FOLDER [--details] [--replace]\n"
         "      Makes the new data folder FOLDER from PROFILE, a profile your game wrote when you started a\n"
         "      new career, and tells what new profiles made from it get; with --details, byte by byte.\n"
         "      With --replace, a folder FOLDER that is there is replaced whole (one that holds files of\n"
         "      yours besides the two data files is kept beside it as 'FOLDER (replaced)').\n"
         "  startgrid-cli --help\n"
         "  startgrid-cli --version\n"
         "\n"
         "Without --save-folder the save folder is searched where the wizard searches it: on Windows\n"
         "under the user's application data, elsewhere in the Wine prefix WINEPREFIX (or ~/.wine).\n"
         "Exit status 0 only when the command succeeded (create: the profile and every pack written).\n";
}

int RunCli(const std::vector<std::string>& args, CliServices& services, std::ostream& out, std::ostream& err) {
  if (args.empty()) return UsageError(err, "no command given");
  if (args.front() == "--help" || args.front() == "-h" || args.front() == "help" || args.front() == "/?") {
    out << CliUsage();
    return kOk;
  }
  Options options;
  if (const std::optional<std::string> problem = ParseOptions(args, options)) return UsageError(err, *problem);
  struct Command {
    const char* name;
    Takes takes;
    int (*run)(const Options&, CliServices&, std::ostream&, std::ostream&);
  };
  static constexpr Command kCommands[] = {
      {"create", {.saveFolder = true, .creation = true, .data = true}, Create},
      {"cars", {}, [](const Options&, CliServices&, std::ostream& o, std::ostream&) { return ListCars(o); }},
      {"profiles", {.saveFolder = true}, ListProfiles},
      {"show", {.data = true, .json = true, .operands = true}, Show},
      {"data", {.details = true, .operands = true}, Data},
  };
  for (const Command& command : kCommands) {
    if (options.command != command.name) continue;
    if (const std::optional<std::string> problem = OnlyOptions(options, command.takes)) {
      return UsageError(err, *problem);
    }
    if (!command.takes.operands && !options.operands.empty()) {
      return UsageError(err, "unknown argument '" + QuotedPiece(options.operands.front()) + "'");
    }
    return command.run(options, services, out, err);
  }
  return UsageError(err, "unknown command '" + QuotedPiece(options.command) + "'");
}

}  // namespace startgrid
