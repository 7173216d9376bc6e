// Prints how long `data check` and `data learn` of one profile take in the program, its start not counted:
// each command as the command line runs it on real files in a temporary folder, and the work alone
// (checking the data read, learning from the bytes read). Not run by the tests: a figure, not a verdict.
//
//   sg_data_bench [RUNS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "assets/data/embedded_data.h"
#include "cardata/car_table_text.h"
#include "cardata/data_folder.h"
#include "cardata/profile_refusal.h"
#include "cardata/learn.h"
#include "cardata/profile_data.h"
#include "cli/cli.h"
#include "packs/unlock_packs.h"
#include "profile/windows1252.h"
#include "savefolder/wine_prefix_save_folder_system.h"
#include "store/posix_file_system.h"

using namespace startgrid;

namespace {

// The minimum and the median of `runs` timings of `step`, in microseconds.
void Time(const char* what, int runs, const std::function<void(int)>& step) {
  std::vector<double> us;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    step(i);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(us.begin(), us.end());
  std::printf("%-58s min %8.1f us   median %8.1f us   (%d runs)\n", what, us.front(), us[us.size() / 2], runs);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 51;
  char pattern[] = "/tmp/sg_data_bench_XXXXXX";
  if (!mkdtemp(pattern)) return 2;
  const std::filesystem::path work = pattern;

  WinePrefixSaveFolderSystem folders((work / "prefix").string(), "bench");
  PosixFileSystem files;
  const Windows1252CodePage codePage;
  ProfileStore store(files, ProfileNameClashTest(codePage));
  CliServices services{folders, store, codePage, BaseProfileResource(),
                       [](int32_t pack) { return UnlockPackResource(pack); }};
  auto run = [&](std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = RunCli(args, services, out, err);
    if (status != 0) {
      std::fprintf(stderr, "%s\n", err.str().c_str());
      std::exit(1);
    }
  };
  const std::string saves = (work / "saves").string(), profile = saves + "/game/game";
  std::filesystem::create_directories(saves);
  run({"create", "--save-folder", saves, "--name", "game", "--car", "12", "--money", "400"});
  run({"data", "learn", profile, (work / "learned").string()});

  Time("data check FOLDER (learned), whole command", runs, [&](int) {
    run({"data", "check", (work / "learned").string()});
  });
  Time("data learn PROFILE FOLDER, whole command (writes, flushes)", runs, [&](int i) {
    run({"data", "learn", profile, (work / ("l" + std::to_string(i))).string()});
  });

  MOD_Main packs;
  for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(packs, k, UnlockPackResource(k));
  const std::vector<uint8_t> bytes = *ReadBroughtFile(profile, files).bytes;
  const DataFolderResult folder = ReadDataFolder((work / "learned").string(), packs.UnlockPacks, files);
  Time("  the check of the data read", runs,
       [&](int) { (void)CheckProfileData(folder.data->View(), packs.UnlockPacks); });
  Time("  learning from the bytes read", runs, [&](int) { (void)LearnFromProfile(bytes, profile, packs.UnlockPacks); });
  const LearnResult learned = LearnFromProfile(bytes, profile, packs.UnlockPacks);
  Time("  the learned car table's text made", runs, [&](int) { (void)LearnedCarTableText(*learned.learned); });
  const std::string text = LearnedCarTableText(*learned.learned);
  Time("  that text read back", runs, [&](int) { (void)ParseCarTable(text); });
  std::filesystem::remove_all(work);
}
