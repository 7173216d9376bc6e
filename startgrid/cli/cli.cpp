#include "cli/cli.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/utf8.h"
#include "packs/unlock_packs.h"
#include "profile/car_catalogue.h"
#include "profile/profile_writer.h"

namespace startgrid {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Options {
  std::string command;
  std::optional<std::string> saveFolder, name, car, money;
  std::vector<int32_t> packs;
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

// The save folder as the wizard keeps it: without trailing separators (a drive root keeps its own).
std::string WithoutTrailingSeparators(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') &&
         !(folder.size() == 3 && folder[1] == ':')) {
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
    return "unknown argument '" + flag + "'";
  }
  return std::nullopt;
}

// Sets SaveFolder from --save-folder or, where allowed, from the usual places.
bool ChooseSaveFolder(const Options& options, CliServices& services, MOD_Main& state, std::ostream& err) {
  if (options.saveFolder) {
    state.SaveFolder = WithoutTrailingSeparators(*options.saveFolder);
    if (state.SaveFolder.empty() || !services.folders.PathExists(state.SaveFolder)) {
      Report(err, kProgramTitle, "The save folder '" + *options.saveFolder + "' does not exist.");
      return false;
    }
    return true;
  }
  if (!services.findSaveFolderByDefault) {
    Report(err, kProgramTitle, "--save-folder is required on this system.");
    return false;
  }
  if (!FindSaveFolder(state, services.folders)) {
    Report(err, kNoSaveFolderTitle, kNoSaveFolderMessage);
    return false;
  }
  return true;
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
  ListExistingProfiles(state, services.folders);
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
    Report(err, kProgramTitle, "There is no car '" + *options.car + "'; 'startgrid-cli cars' lists all 31.");
    return kFailed;
  }

  MOD_Main state;
  if (!ChooseSaveFolder(options, services, state, err)) return kFailed;
  ListExistingProfiles(state, services.folders);
  for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(state, k, services.packResource(k));

  const NameDecision decision = CheckProfileName(state, *options.name, services.codePage);
  if (!decision.accepted) {
    Report(err, decision.title, decision.message);
    return kFailed;
  }
  state.ProfileName = decision.name;
  state.CarNumber = *car;

  const CreateResult created =
      CreateProfile(state, *options.money, services.store, services.codePage, services.baseResource);
  if (created.status != CreateResult::Status::Written) {
    Report(err, created.title, created.message);
    return kFailed;
  }
  out << "Profile written: " << ProfileFilePath(state) << "\n";
  out << "Car " << state.CarNumber << " (" << CarName(state.CarNumber) << "), money " << state.StartMoney << "\n";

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

}  // namespace

std::string CliUsage() {
  return "Usage:\n"
         "  startgrid-cli create [--save-folder DIR] --name NAME --car N|NAME --money AMOUNT [--pack K]...\n"
         "      Writes a new profile NAME\\NAME into the save folder, with starting car N (1 to 31, or its\n"
         "      name), AMOUNT money (0 to 1000000) and the unlock packs K (1 body parts, 2 performance,\n"
         "      3 graphics, 4 specialties).\n"
         "  startgrid-cli cars\n"
         "      Lists the 31 starting cars.\n"
         "  startgrid-cli profiles [--save-folder DIR]\n"
         "      Lists the profile names already taken in the save folder.\n"
         "  startgrid-cli --help\n"
         "  startgrid-cli --version\n"
         "\n"
         "On Windows the save folder defaults to the game's folder \"NFS Underground 2\" under the\n"
         "user's application data; elsewhere --save-folder is required. The folder must exist.\n"
         "Exit status 0 only when the command succeeded (create: the profile was written).\n";
}

int RunCli(const std::vector<std::string>& args, CliServices& services, std::ostream& out, std::ostream& err) {
  if (args.empty()) return UsageError(err, "no command given");
  if (args.front() == "--help" || args.front() == "-h" || args.front() == "help" || args.front() == "/?") {
    out << CliUsage();
    return kOk;
  }
  Options options;
  if (const std::optional<std::string> problem = ParseOptions(args, options)) return UsageError(err, *problem);
  if (options.command == "create") return Create(options, services, out, err);
  if (options.command == "cars") {
    if (args.size() > 1) return UsageError(err, "cars takes no arguments");
    return ListCars(out);
  }
  if (options.command == "profiles") {
    if (options.name || options.car || options.money || !options.packs.empty()) {
      return UsageError(err, "profiles takes only --save-folder");
    }
    return ListProfiles(options, services, out, err);
  }
  return UsageError(err, "unknown command '" + options.command + "'");
}

}  // namespace startgrid
