// Two runs at once over the real POSIX file calls: the first, a process of its own, is held before each
// of its steps while the second runs beside it, lets the second in while it waits, or is killed there
// (SIGKILL: its lock goes with it) before the second runs. Every end state holds the folder whole with
// the data of a run that said it wrote it (or the former data), the player's note exactly once and never
// under a name of startgrid's, and every word said is true.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "assets/data/embedded_data.h"
#include "cardata/car_table_text.h"
#include "cardata/data_folder.h"
#include "cardata/learn.h"
#include "packs/unlock_packs.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"
#include "store/posix_file_system.h"

namespace startgrid {
namespace {

namespace fs = std::filesystem;

// The real file calls, with a hook before each call that changes anything and one at each pause.
class SteppedFolder : public OpenFolder {
 public:
  SteppedFolder(std::unique_ptr<OpenFolder> real, const std::function<void(const std::string&)>& before)
      : real_(std::move(real)), before_(before) {}
  FileStatus TryLock() override { return real_->TryLock(); }
  FileIdentity Identity() const override { return real_->Identity(); }
  std::optional<std::vector<FolderEntry>> List(std::string_view f, FileStatus& s) override { return real_->List(f, s); }
  std::optional<EntryKind> KindOf(std::string_view f, std::string_view n) override { return real_->KindOf(f, n); }
  FileStatus MakeFolder(std::string_view n) override { return Step("make " + std::string(n)), real_->MakeFolder(n); }
  FileStatus WriteNewFile(std::string_view f, std::string_view n, std::span<const uint8_t> b,
                          std::unique_ptr<HeldFile>* h) override {
    Step("write " + std::string(f) + "/" + std::string(n));
    return real_->WriteNewFile(f, n, b, h);
  }
  std::optional<std::vector<uint8_t>> ReadFile(std::string_view f, std::string_view n, size_t limit, FileStatus& s,
                                               FileIdentity* id) override {
    return real_->ReadFile(f, n, limit, s, id);
  }
  bool HeldByWriter(std::string_view f, std::string_view n) override { return real_->HeldByWriter(f, n); }
  FileStatus RemoveFile(std::string_view f, std::string_view n) override {
    Step("remove " + std::string(f) + "/" + std::string(n));
    return real_->RemoveFile(f, n);
  }
  FileStatus RemoveEmptyFolder(std::string_view n) override {
    Step("remove " + std::string(n));
    return real_->RemoveEmptyFolder(n);
  }
  FileStatus Rename(std::string_view a, std::string_view b) override {
    Step("rename " + std::string(a) + " -> " + std::string(b));
    return real_->Rename(a, b);
  }
  FileStatus ReplaceFile(std::string_view from, std::string_view f, std::string_view n, const FileIdentity& e) override {
    Step("replace " + std::string(n));
    return real_->ReplaceFile(from, f, n, e);
  }

 private:
  void Step(const std::string& change) {
    if (before_) before_(change);
  }
  std::unique_ptr<OpenFolder> real_;
  const std::function<void(const std::string&)>& before_;
};

class SteppedFileSystem : public FileSystem {
 public:
  std::function<void(const std::string&)> beforeChange;
  std::function<void()> onPause;  // instead of waiting

  char Separator() const override { return '/'; }
  std::unique_ptr<OpenFolder> Open(std::string_view folder, FileStatus& status) override {
    std::unique_ptr<OpenFolder> opened = real_.Open(folder, status);
    if (!opened) return nullptr;
    return std::make_unique<SteppedFolder>(std::move(opened), beforeChange);
  }
  Presence Look(std::string_view path, std::string& reason) override { return real_.Look(path, reason); }
  void Pause(int milliseconds) override {
    if (onPause) onPause();
    else real_.Pause(milliseconds);
  }
  uint64_t UniqueNumber() override { return real_.UniqueNumber(); }
  std::string HowToClearReadOnly(std::string_view path) const override { return real_.HowToClearReadOnly(path); }

 private:
  PosixFileSystem real_;
};

// Every file below a folder and its bytes, by path.
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = fs::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      tree[path + "/"] = "";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      tree[path] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  tree.erase("~startgrid.lock");  // the lock file is made once and kept
  return tree;
}

class TwoRunsTest : public ::testing::Test {
 public:  // to the second runs below

  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN);  // a first run that is gone fails the write, not the test
    for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(packs, k, UnlockPackResource(k));
    char pattern[] = "/tmp/sg_tworuns_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    for (int32_t car : {4, 12, 30}) {
      MOD_Main state;
      state.CarNumber = car;
      state.ProfileName = "Kai";
      state.StartMoney = 400;
      const std::vector<uint8_t> profile = *BuildProfile(state, codePage, BuiltInData(BaseProfileResource()));
      const LearnedData learned = *LearnFromProfile(profile, "game", packs.UnlockPacks).learned;
      data[car] = {learned.data.baseProfile, LearnedCarTableText(learned)};
    }
  }
  void TearDown() override { fs::remove_all(root); }

  struct Data {
    std::vector<uint8_t> base;
    std::string table;
  };
  DataFolderWritten Write(FileSystem& files, int32_t car, IfThere ifThere) {
    return WriteWholeDataFolder(Folder(), data[car].base, data[car].table, files, ifThere);
  }
  std::string Folder() const { return root + "/games/startgrid-data"; }
  // The car whose data the folder holds whole; 0 when it holds none whole.
  int32_t CarIn(const std::string& folder) {
    PosixFileSystem files;
    const DataFolderResult read = ReadDataFolder(folder, packs.UnlockPacks, files);
    if (!read.data) return 0;
    for (const auto& [car, d] : data) {
      if (read.data->baseProfile == d.base && read.data->carTable == ParseCarTable(d.table).table) return car;
    }
    return -1;
  }
  // The end state every run leaves: the folder whole, the note once and never under a name of startgrid's.
  void ExpectSound(bool note, const std::string& where) {
    size_t notes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root + "/games")) {
      const std::string name = entry.path().filename().string();
      if (name == "notes.txt") ++notes;
      if (entry.path().parent_path() == root + "/games") {
        EXPECT_TRUE(!name.starts_with("~") || name == kLockFileName) << where << ": " << name << " was left";
      }
    }
    EXPECT_EQ(notes, note ? 1u : 0u) << where;
  }

  MOD_Main packs;
  Windows1252CodePage codePage;
  std::string root;
  std::map<int32_t, Data> data;
};

// What the second run does, and what it says.
struct Second {
  const char* what;
  // Runs it; `firstDone`: the first run has ended (the second waited for it, or it was killed).
  std::function<void(TwoRunsTest&, SteppedFileSystem&, bool firstDone, const std::string& where)> run;
};

TEST_F(TwoRunsTest, ASecondRunBesideAFirstHeldAtEachStepOrKilledThere) {
  using Why = DataFolderWritten::Why;
  const Second seconds[] = {
      {"a replacement (the wizard's Yes, data learn --replace)",
       [](TwoRunsTest& t, SteppedFileSystem& f, bool firstDone, const std::string& where) {
         const DataFolderWritten written = t.Write(f, 30, IfThere::Replace);
         if (!firstDone) {
           EXPECT_EQ(written.why, Why::AnotherRun) << where << ": " << written.problem.value_or("");
           EXPECT_TRUE(written.problem && written.problem->ends_with("Nothing was changed.")) << where;
           return;
         }
         EXPECT_EQ(written.problem, std::nullopt) << where;
         EXPECT_EQ(t.CarIn(t.Folder()), 30) << where;
       }},
      {"a learn into a new folder (data learn)",
       [](TwoRunsTest& t, SteppedFileSystem& f, bool firstDone, const std::string& where) {
         const bool there = fs::exists(t.Folder());
         const DataFolderWritten written = t.Write(f, 30, IfThere::Refuse);
         if (!firstDone) {
           EXPECT_EQ(written.why, Why::AnotherRun) << where;
         } else if (fs::exists(t.Folder()) && t.CarIn(t.Folder()) != 30) {
           EXPECT_EQ(written.why, Why::Exists) << where;
         } else {
           EXPECT_FALSE(there) << where;
           EXPECT_EQ(written.problem, std::nullopt) << where;
         }
       }},
      {"a wizard's start, which mends and reads",
       [](TwoRunsTest& t, SteppedFileSystem& f, bool, const std::string& where) {
         RepairDataFolders(t.Folder(), f);
         const DataFolderResult read = ReadDataFolder(t.Folder(), t.packs.UnlockPacks, f);
         if (read.data) {
           const int32_t car = t.CarIn(t.Folder());
           EXPECT_TRUE(read.data->baseProfile == t.data[4].base || read.data->baseProfile == t.data[12].base) << where;
           EXPECT_TRUE(car == 4 || car == 12) << where;
         } else if (!read.absent) {
           EXPECT_EQ(read.problem, "Another startgrid is replacing " + t.Folder() +
                                       " at this moment: try again when it has finished.")
               << where;
         }
       }},
  };
  struct First {
    const char* what;
    bool replacing, note;
  };
  for (const First first : {First{"a replacement", true, false}, First{"a replacement with a note", true, true},
                            First{"a learn", false, false}}) {
    for (const Second& second : seconds) {
      for (const char* mode : {"held", "waited for", "killed"}) {
        for (int step = 1;; ++step) {
          fs::remove_all(root + "/games");
          fs::create_directories(root + "/games");
          if (first.replacing) {
            PosixFileSystem plain;
            ASSERT_EQ(Write(plain, 4, IfThere::Refuse).problem, std::nullopt);
            if (first.note) std::ofstream(Folder() + "/notes.txt") << "mine";
          }
          int atStep[2], go[2];
          ASSERT_EQ(::pipe(atStep), 0);
          ASSERT_EQ(::pipe(go), 0);
          const pid_t child = ::fork();
          ASSERT_GE(child, 0);
          if (child == 0) {
            ::close(atStep[0]);
            ::close(go[1]);
            SteppedFileSystem files;
            int seen = 0;
            files.beforeChange = [&](const std::string&) {
              if (++seen != step) return;
              char byte = 1;
              if (::write(atStep[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(3);
            };
            const DataFolderWritten written = Write(files, 12, first.replacing ? IfThere::Replace : IfThere::Refuse);
            ::_exit(written.problem ? 1 : 0);
          }
          ::close(atStep[1]);
          ::close(go[0]);
          char byte = 0;
          const bool reached = ::read(atStep[0], &byte, 1) == 1;
          const std::string where = std::string(second.what) + " beside " + first.what + " " + mode + " before its step " +
                                    std::to_string(step);
          int status = 0;
          const auto letGo = [&] {
            byte = 1;
            if (::write(go[1], &byte, 1) != 1) ADD_FAILURE() << where << ": the first run is gone";
            ::close(go[1]);
            ::waitpid(child, &status, 0);
          };
          if (!reached) {  // the first run has fewer steps: done with this pair
            ::close(go[1]);
            ::waitpid(child, &status, 0);
            ::close(atStep[0]);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << where;
            EXPECT_GE(step, first.replacing ? 6 : 4) << where;
            break;
          }
          SteppedFileSystem files;
          bool firstDone = false;
          if (std::string_view(mode) == "held") {
            files.onPause = [] {};  // gives up at once: the first run keeps the lock
            const std::map<std::string, std::string> before = Tree(root);
            second.run(*this, files, false, where);
            EXPECT_EQ(Tree(root), before) << where << ": the second run changed something";
            letGo();
          } else if (std::string_view(mode) == "waited for") {
            files.onPause = [&] {
              if (!firstDone) letGo();
              firstDone = true;
            };
            second.run(*this, files, true, where);
            if (!firstDone) letGo();  // it had nothing to wait for
          } else {
            ::kill(child, SIGKILL);
            ::close(go[1]);
            ::waitpid(child, &status, 0);
            firstDone = true;
            second.run(*this, files, true, where);
          }
          ::close(atStep[0]);
          const bool killed = std::string_view(mode) == "killed";
          if (!killed) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << where << ": the first run failed";
          }
          // Once every run has ended and the next start has mended what was left.
          PosixFileSystem plain;
          RepairDataFolders(Folder(), plain);
          const int32_t car = CarIn(Folder());
          EXPECT_TRUE(car == 12 || car == 30 || (car == 4 && killed) || (car == 0 && killed && !first.replacing))
              << where << ": the folder holds car " << car;
          if (car != 0) ExpectSound(first.note, where);
        }
      }
    }
  }
}

}  // namespace
}  // namespace startgrid
