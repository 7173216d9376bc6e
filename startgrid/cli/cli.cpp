#include "cli/cli.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "cli/tell_save_folder.h"
#include "core/utf8.h"
#include "packs/unlock_packs.h"
#include "profile/car_catalogue.h"
#include "profile/data_folder.h"
#include "profile/profile_layout.h"
#include "profile/profile_reader.h"
#include "profile/profile_writer.h"
#include "profile/stand_in_notice.h"

namespace startgrid {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Options {
  std::string command;
  std::vector<std::string> operands;  // what follows the command that is no option
  std::optional<std::string> saveFolder, name, car, money, data;
  std::vector<int32_t> packs;
  bool json = false;
};

// Message boxes become lines: CR LF line breaks turn into plain line feeds.
std::string AsLines(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c != '\r') result.push_back(c);
  }
  return result;
}

void Report(std::ostream& err, std::string_view title, std::string_view message) {
  err << "startgrid-cli: " << title << ": " << AsLines(message) << "\n";
}

int UsageError(std::ostream& err, std::string_view problem) {
  err << "startgrid-cli: " << problem << "\n\n" << CliUsage();
  return kUsage;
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
    if (target) {
      *target = value();
      if (!*target) return "missing value after " + flag;
      continue;
    }
    if (flag == "--pack") {
      const std::optional<std::string> text = value();
      const std::optional<int32_t> pack = text ? ParseWhole(*text, 1, kUnlockPackCount) : std::nullopt;
      if (!pack) return "--pack takes a pack number from 1 to 4";
      if (std::find(options.packs.begin(), options.packs.end(), *pack) == options.packs.end()) {
        options.packs.push_back(*pack);
      }
      continue;
    }
    if (flag == "--json") {
      options.json = true;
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
  bool json = false;        // --json
  bool operands = false;    // words that are no option
};

std::optional<std::string> OnlyOptions(const Options& options, const Takes& takes) {
  const bool given[] = {options.saveFolder.has_value(),
                        options.name || options.car || options.money || !options.packs.empty(),
                        options.data.has_value(), options.json};
  const bool allowed[] = {takes.saveFolder, takes.creation, takes.data, takes.json};
  const char* names[] = {"--save-folder", "--name, --car, --money and --pack", "--data", "--json"};
  for (size_t i = 0; i < 4; ++i) {
    if (given[i] && !allowed[i]) return options.command + " does not take " + names[i];
  }
  return std::nullopt;
}

// Sets SaveFolder from --save-folder or, where allowed, from the places the wizard searches.
bool ChooseSaveFolder(const Options& options, CliServices& services, MOD_Main& state, std::ostream& err) {
  if (options.saveFolder) {
    state.SaveFolder = WithoutTrailingSeparators(*options.saveFolder, services.store.Separator());
    std::string unread;
    if (state.SaveFolder.empty() || services.store.Files().Look(state.SaveFolder, unread) != Presence::Present) {
      Report(err, kProgramTitle, "The save folder '" + *options.saveFolder + "' does not exist.");
      return false;
    }
    return true;
  }
  if (!services.findSaveFolderByDefault) {
    Report(err, kProgramTitle, "--save-folder is required on this system.");
    return false;
  }
  return FindAndTellSaveFolder(state, services.folders, services.store.Files(), services.searchedWhere, err);
}

// The names taken in the save folder; a folder that cannot be listed is reported.
bool ListProfilesOf(MOD_Main& state, CliServices& services, std::ostream& err) {
  std::string reason;
  if (ListExistingProfiles(state, services.store.Files(), &reason)) return true;
  Report(err, kProgramTitle, "The save folder '" + state.SaveFolder + "' cannot be listed: " + reason);
  return false;
}

// The data to make profiles from: the program's own, or a player's folder when --data names one.
struct ChosenData {
  std::optional<DataFolder> folder;
  ProfileData view;
};

std::optional<ChosenData> ChooseData(const Options& options, CliServices& services, const MOD_Main& packs,
                                     std::ostream& err) {
  ChosenData chosen;
  chosen.view = BuiltInData(services.baseResource);
  if (!options.data) return chosen;
  DataFolderResult read = ReadDataFolder(*options.data, packs.UnlockPacks, services.store.Files());
  if (!read.data) {
    Report(err, kProgramTitle, read.problem + "\nNothing was written.");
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
  for (int32_t i = 1; i <= state.ExistingProfileCount; ++i)
    out << state.ExistingProfiles[static_cast<size_t>(i)] << "\n";
  return kOk;
}

int Create(const Options& options, CliServices& services, std::ostream& out, std::ostream& err) {
  if (!options.name) return UsageError(err, "create needs --name");
  if (!options.car) return UsageError(err, "create needs --car");
  if (!options.money) return UsageError(err, "create needs --money");
  const std::optional<int32_t> car = FindCar(*options.car);
  if (!car) {
    Report(err, kProgramTitle, "There is no car '" + QuotedPiece(*options.car) + "'; 'startgrid-cli cars' lists all 31.");
    return kFailed;
  }

  MOD_Main state;
  LoadPacks(state, services);
  const std::optional<ChosenData> data = ChooseData(options, services, state, err);
  if (!data) return kFailed;
  if (!ChooseSaveFolder(options, services, state, err)) return kFailed;
  // One writer at a time in a save folder: the name is checked, the profile written and its packs
  // applied in one turn, with no other run between them.
  if (const StoreResult held = services.store.Hold(state.SaveFolder); !held.ok) {
    Report(err, kProgramTitle, held.reason + "\nNothing was written.");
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
    Report(err, decision.title, decision.message);
    return kFailed;
  }
  state.ProfileName = decision.name;
  state.CarNumber = *car;

  const CreateResult created = CreateProfile(state, *options.money, services.store, services.codePage, data->view);
  if (created.status != CreateResult::Status::Written) {
    Report(err, created.title, created.message);
    return kFailed;
  }
  out << "Profile written: " << ProfileFilePath(state, services.store.Separator()) << "\n";
  out << "Car " << state.CarNumber << " (" << CarName(state.CarNumber) << "), money " << state.StartMoney << "\n";
  if (options.data)
    out << "Made from the data in " << *options.data << "\n";
  else
    err << "startgrid-cli: " << kStandInDataNotice << "\n";

  int status = kOk;
  for (int32_t pack : options.packs) {
    const ApplyResult applied = ApplyUnlockPack(state, pack, services.store);
    if (!applied.ok) {
      Report(err, applied.title, applied.message);
      status = kFailed;
      continue;
    }
    out << "Unlock pack " << pack << " (" << UnlockPackLabel(pack) << ") applied\n";
  }
  return status;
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

int Show(const Options& options, CliServices& services, std::ostream& out, std::ostream& err) {
  if (options.operands.size() != 1) return UsageError(err, "show takes the profile file to read");
  const std::string& file = options.operands.front();
  MOD_Main packs;
  LoadPacks(packs, services);
  const std::optional<ChosenData> data = ChooseData(options, services, packs, err);
  if (!data) return kFailed;
  std::string problem;
  const std::optional<std::vector<uint8_t>> bytes = ReadProfileFile(file, services.store.Files(), problem);
  if (!bytes) {
    Report(err, kProgramTitle, problem);
    return kFailed;
  }
  const std::optional<ProfileSummary> summary =
      ReadProfileSummary(*bytes, data->view, packs.UnlockPacks, services.codePage);
  if (!summary) {
    Report(err, kProgramTitle,
           file + " is " + std::to_string(bytes->size()) + " bytes long; a profile has " +
               std::to_string(kProfileSize) + " bytes.");
    return kFailed;
  }
  if (options.json) {
    out << "{\"name\": " << JsonString(summary->name) << ", \"money\": " << summary->money
        << ", \"car\": " << (summary->car ? std::to_string(*summary->car) : "null")
        << ", \"car_name\": " << (summary->car ? JsonString(CarName(*summary->car)) : "null") << ", \"packs\": {";
    for (int32_t k = 1; k <= kUnlockPackCount; ++k) {
      out << (k > 1 ? ", " : "") << "\"" << k << "\": \"" << PackStateText(summary->packs[static_cast<size_t>(k - 1)])
          << "\"";
    }
    out << "}}\n";
    return kOk;
  }
  out << "Name:   " << EscapeControls(summary->name) << "\n";  // a name can hold any byte
  out << "Money:  " << summary->money << "\n";
  out << "Car:    " << (summary->car ? std::to_string(*summary->car) + " (" + CarName(*summary->car) + ")" : "unknown")
      << "\n";
  for (int32_t k = 1; k <= kUnlockPackCount; ++k) {
    out << "Pack " << k << " (" << UnlockPackLabel(k)
        << "): " << PackStateText(summary->packs[static_cast<size_t>(k - 1)]) << "\n";
  }
  return kOk;
}

int Data(const Options& options, CliServices& services, std::ostream& out, std::ostream& err) {
  if (options.operands.size() != 2 || (options.operands[0] != "export" && options.operands[0] != "check")) {
    return UsageError(err, "data takes 'export FOLDER' or 'check FOLDER'");
  }
  const std::string& folder = options.operands[1];
  MOD_Main packs;
  LoadPacks(packs, services);
  if (options.operands[0] == "export") {
    if (const std::optional<std::string> problem =
            WriteDataFolder(folder, BuiltInData(services.baseResource), services.store.Files())) {
      Report(err, kProgramTitle, *problem);
      return kFailed;
    }
    out << "Written: " << DataFilePath(folder, kBaseProfileFileName) << "\n";
    out << "Written: " << DataFilePath(folder, kCarTableFileName) << "\n";
    return kOk;
  }
  const DataFolderResult read = ReadDataFolder(folder, packs.UnlockPacks, services.store.Files());
  if (!read.data) {
    Report(err, kProgramTitle, read.problem);
    return kFailed;
  }
  out << "The data in " << folder << " keeps every rule.\n";
  return kOk;
}

}  // namespace

std::string CliUsage() {
  return "Usage:\n"
         "  startgrid-cli create [--save-folder DIR] --name NAME --car N|NAME --money AMOUNT [--pack K]...\n"
         "                       [--data FOLDER]\n"
         "      Writes a new profile NAME\\NAME into the save folder, with starting car N (1 to 31, or its\n"
         "      name), AMOUNT money (0 to 1000000) and the unlock packs K (1 body parts, 2 performance,\n"
         "      3 graphics, 4 specialties). With --data, from the base profile and car table in FOLDER.\n"
         "  startgrid-cli cars\n"
         "      Lists the 31 starting cars.\n"
         "  startgrid-cli profiles [--save-folder DIR]\n"
         "      Lists the profile names already taken in the save folder.\n"
         "  startgrid-cli show FILE [--data FOLDER] [--json]\n"
         "      Tells what a profile holds: name, money, starting car and unlock packs.\n"
         "  startgrid-cli data export FOLDER\n"
         "      Writes the data startgrid carries into FOLDER: base_profile.bin and car_table.txt.\n"
         "  startgrid-cli data check FOLDER\n"
         "      Holds a data folder to every rule the data must keep; tells the first one broken.\n"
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
      {"data", {.operands = true}, Data},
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
