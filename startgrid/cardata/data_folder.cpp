#include "cardata/data_folder.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "core/paths.h"
#include "cardata/car_table_text.h"
#include "core/profile_layout.h"
#include "store/temporary_names.h"

namespace startgrid {
namespace {

using Why = DataFolderWritten::Why;

// How long a file that is read whole must be (exactly, or at most), and how a message says so.
struct Bound {
  uintmax_t bytes;
  const char* what;  // "a profile has N bytes.", or "a car table has at most N bytes."
  bool exact;

  std::string Told() const {
    return std::string(what) + (exact ? " has " : " has at most ") + std::to_string(bytes) + " bytes.";
  }
};
constexpr Bound kProfileBound{static_cast<uintmax_t>(kProfileSize), "a profile", true};
constexpr Bound kCarTableBound{kLargestCarTableFile, "a car table", false};

// The system's reason as a clause inside a sentence: without its full stop.
std::string Clause(std::string reason) {
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

// A regular file of the length `bound` allows, or the problem naming it (`path`) and what is there.
std::optional<std::vector<uint8_t>> ReadBounded(OpenFolder& folder, std::string_view name, const std::string& path,
                                                const Bound& bound, std::string& problem) {
  FileStatus status;
  std::optional<std::vector<uint8_t>> bytes = folder.ReadFile("", name, static_cast<size_t>(bound.bytes), status);
  if (bytes) {
    if (!bound.exact || bytes->size() == bound.bytes) return bytes;
    problem = path + " is " + std::to_string(bytes->size()) + " bytes long; " + bound.Told();
    return std::nullopt;
  }
  switch (status.code) {
    case FileStatus::Code::Missing: problem = path + " is missing."; break;
    case FileStatus::Code::InUse:
      // The game never opens these files: whatever holds one is a program the player opened it with.
      problem = path + " is open in another program that keeps others from reading it: close that program (an "
                       "editor, say), then try again.";
      break;
    case FileStatus::Code::NotAFile: problem = path + " is " + KindName(status.found) + ", not a file."; break;
    case FileStatus::Code::TooLong:
      // Only so much was read: how long the file is, a device or a file still growing cannot tell.
      problem = path + " is longer than " + std::to_string(bound.bytes) + " bytes; " + bound.Told();
      break;
    default: problem = path + " cannot be read: " + Sentence(status.reason); break;
  }
  return std::nullopt;
}

// The folder, opened; made first when missing, with the folders on its way that are missing too.
// `where` is the path that could not be opened or made.
std::unique_ptr<OpenFolder> OpenMadeFolder(std::string_view folder, FileSystem& files, FileStatus& status,
                                           std::string& where) {
  where = folder;
  std::unique_ptr<OpenFolder> opened = files.Open(folder, status);
  if (opened || status.code != FileStatus::Code::Missing) return opened;
  const auto [parent, name] = SplitPath(folder, files.Separator());
  if (parent == folder || name.empty()) return nullptr;  // a root or a drive that is not there
  const std::unique_ptr<OpenFolder> outer = OpenMadeFolder(parent, files, status, where);
  if (!outer) return nullptr;
  where = folder;
  status = outer->MakeFolder(name);
  if (!status.ok() && status.code != FileStatus::Code::Exists) return nullptr;
  return files.Open(folder, status);
}

// ---------------------------------------------------------------------------------------------------
// What the writers of folders of data make beside them, named so that each state a killed run leaves
// tells what it was doing (H: the 16 digits drawn for the run):
//
//   ~startgrid-H.tmp          the new folder while it is written
//   ~NAME.H.former            the former folder NAME, set aside right before the new one takes the name
//
// Publishing NAME, under the lock, each step durable before the next; what a run killed right after a
// step leaves, and the mending's one action for it (Repair below):
//
//   1. ~startgrid-H.tmp made, both files written and flushed
//        left: ~startgrid-H.tmp alone                -> removed: nothing was changed
//   2. replacing: NAME renamed ~NAME.H.former
//        left: ~NAME.H.former and ~startgrid-H.tmp   -> put back as NAME, ~startgrid-H.tmp removed
//   3. ~startgrid-H.tmp renamed NAME: the replacement is done, and never undone
//        left: ~NAME.H.former alone                  -> settled
//   4. ~NAME.H.former settled: removed when it holds nothing but the two files startgrid writes, else
//      kept whole as "NAME (replaced)"
//        left: part of ~NAME.H.former alone          -> settled
//
// Version 1.4.0 set a former folder aside as ~NAME.old: it is settled beside NAME, or kept when NAME is
// not there (the player may have removed it since), and never put back.
// ---------------------------------------------------------------------------------------------------

constexpr std::string_view kFormerSuffix = ".former";
constexpr size_t kDrawnDigits = 16;

bool IsDataFile(const FolderEntry& entry) {
  return entry.kind == EntryKind::File && (entry.name == kBaseProfileFileName || entry.name == kCarTableFileName);
}

// What a writer of a folder of data leaves in its temporary folder: nothing but the two files.
bool HoldsOnlyDataFiles(std::span<const FolderEntry> inside) { return std::all_of(inside.begin(), inside.end(), IsDataFile); }

// The 16 digits of a writer's temporary folder "~startgrid-H.tmp".
std::string_view DrawnDigits(std::string_view temporary) {
  constexpr std::string_view prefix = "~startgrid-";
  return temporary.substr(prefix.size(), kDrawnDigits);
}

// A former folder's name, split: the folder of data it was, and the digits of its run; nullopt for
// any other name.
struct FormerName {
  std::string name;
  std::string digits;
};
std::optional<FormerName> ReadFormerName(std::string_view entry) {
  if (!entry.starts_with('~') || !entry.ends_with(kFormerSuffix)) return std::nullopt;
  std::string_view rest = entry.substr(1, entry.size() - 1 - kFormerSuffix.size());
  if (rest.size() < kDrawnDigits + 2 || rest[rest.size() - kDrawnDigits - 1] != '.') return std::nullopt;
  const std::string_view digits = rest.substr(rest.size() - kDrawnDigits);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
    return std::nullopt;
  return FormerName{std::string(rest.substr(0, rest.size() - kDrawnDigits - 1)), std::string(digits)};
}

// Removes a folder of data that nobody uses: its two files, then the folder. Anything else in it stays.
FileStatus RemoveDataFolder(OpenFolder& parent, std::string_view name, std::span<const FolderEntry> inside) {
  for (const FolderEntry& entry : inside) {
    if (!IsDataFile(entry)) continue;
    if (FileStatus removed = parent.RemoveFile(name, entry.name); !removed.ok()) return removed;
  }
  return parent.RemoveEmptyFolder(name);
}

// What became of a former folder of data.
struct Settled {
  std::string keptAs;  // the name it is kept under; empty when it is gone
  std::string text;    // what the player is told: empty when it is gone
};

std::string KeptText(std::string_view name, const std::string& path, std::string_view because) {
  return "The former " + std::string(name) + " " + std::string(because) + ", so it was kept as it was, under the name:\n\n" +
         path;
}

// Keeps the former folder `former` of the folder of data `name` whole beside it, under a name that says
// what it is: nothing of the player's is ever left under a name of startgrid's.
Settled Keep(OpenFolder& parent, const std::string& parentPath, char separator, const std::string& former,
             std::string_view name, std::string_view because) {
  FileStatus moved;
  for (int n = 1; n <= kKeptNameAttempts; ++n) {
    const std::string kept = KeptDataFolderName(name, n);
    moved = parent.Rename(former, kept);
    if (moved.ok()) return {kept, KeptText(name, JoinPath(parentPath, kept, separator), because)};
    if (moved.code != FileStatus::Code::Exists) break;
  }
  return {former, "The former " + std::string(name) + " could not be given a name of its own (" +
                      Clause(moved.reason) + "), so it is still at:\n\n" + JoinPath(parentPath, former, separator)};
}

// The former folder `former` of the folder of data `name`, once a new folder has the name (or the
// player removed it since): it goes when it holds nothing but the two files startgrid writes;
// otherwise it is kept whole.
Settled Settle(OpenFolder& parent, const std::string& parentPath, char separator, const std::string& former,
               std::string_view name) {
  FileStatus status;
  const std::optional<std::vector<FolderEntry>> inside = parent.List(former, status);
  if (!inside) return {};  // it cannot be looked into (its removal may be pending): left as it is
  if (!HoldsOnlyDataFiles(*inside)) {
    return Keep(parent, parentPath, separator, former, name, "held files that startgrid did not write");
  }
  const FileStatus removed = RemoveDataFolder(parent, former, *inside);
  if (removed.ok()) return {};
  return Keep(parent, parentPath, separator, former, name, "could not be removed (" + Clause(removed.reason) + ")");
}

// Mends what killed writers left in `parent`, the folder that holds the folder of data `name`, with its
// lock held: no writer is at work there. What it did to the player's folders, a paragraph each.
std::vector<std::string> Repair(OpenFolder& parent, const std::string& parentPath, char separator,
                                std::string_view name) {
  std::vector<std::string> told;
  FileStatus status;
  const std::optional<std::vector<FolderEntry>> entries = parent.List("", status);
  if (!entries) return told;
  const auto there = [&](const std::string& entry) {
    return std::any_of(entries->begin(), entries->end(), [&](const FolderEntry& e) { return e.name == entry; });
  };
  // Former folders first: whether the new folder of their run is still there tells what to do.
  std::vector<std::string> waiting;  // new folders whose former folder could not be put back yet
  for (const FolderEntry& entry : *entries) {
    const std::optional<FormerName> former = ReadFormerName(entry.name);
    if (!former || entry.kind != EntryKind::Folder) continue;
    const std::string temporary = "~startgrid-" + former->digits + ".tmp";
    const std::string formerPath = JoinPath(parentPath, former->name, separator);
    if (there(temporary) && !parent.KindOf("", former->name)) {
      // Set aside before the new folder had its name: the replacement did not happen.
      if (const FileStatus back = parent.Rename(entry.name, former->name); back.ok()) {
        told.push_back("A replacement of " + formerPath +
                       " was interrupted before the new folder took its place: the folder was put back as it was.");
      } else {
        waiting.push_back(temporary);
        told.push_back("A replacement of " + formerPath + " was interrupted, and the folder cannot be put back yet (" +
                       Clause(back.reason) + "): close the windows and programs that show it; the next start puts "
                       "it back. It waits at:\n\n" + JoinPath(parentPath, entry.name, separator));
      }
      continue;
    }
    if (const Settled settled = Settle(parent, parentPath, separator, entry.name, former->name); !settled.text.empty()) {
      told.push_back(settled.text);
    }
  }
  // Then the new folders that never had their name; what the save folder's writers leave is theirs.
  for (const FolderEntry& entry : *entries) {
    if (entry.kind != EntryKind::Folder || !IsWriterTemporaryName(entry.name)) continue;
    if (std::find(waiting.begin(), waiting.end(), entry.name) != waiting.end()) continue;
    const std::optional<std::vector<FolderEntry>> inside = parent.List(entry.name, status);
    if (!inside || !HoldsOnlyDataFiles(*inside)) continue;
    // A writer that still holds a file is at work (the lock file may have been taken away under it).
    if (std::any_of(inside->begin(), inside->end(),
                    [&](const FolderEntry& file) { return parent.HeldByWriter(entry.name, file.name); })) {
      continue;
    }
    RemoveDataFolder(parent, entry.name, *inside);
  }
  // What version 1.4.0 set aside.
  const std::string old = ReplacedDataFolderName(name);
  if (parent.KindOf("", old) == EntryKind::Folder) {
    const Settled settled =
        parent.KindOf("", name)
            ? Settle(parent, parentPath, separator, old, name)
            : Keep(parent, parentPath, separator, old, name, "that startgrid 1.4.0 set aside while replacing it was never put back");
    if (!settled.text.empty()) told.push_back(settled.text);
  }
  return told;
}

// Whether mending might find anything: what is there is looked at without the lock.
bool LeftoversBeside(OpenFolder& parent, std::string_view name) {
  FileStatus status;
  const std::optional<std::vector<FolderEntry>> entries = parent.List("", status);
  if (!entries) return false;
  const std::string old = ReplacedDataFolderName(name);
  return std::any_of(entries->begin(), entries->end(), [&](const FolderEntry& entry) {
    return entry.kind == EntryKind::Folder &&
           (IsWriterTemporaryName(entry.name) || ReadFormerName(entry.name) || entry.name == old);
  });
}

// Whether a replacement of `folder` was under way beside it: its former folder is set aside. Then the
// writer is waited for (its lock taken and let go again): Finished once it has, Busy while it keeps
// at it for longer than a writer waits.
enum class Replacement { None, Finished, Busy };
Replacement WaitForReplacement(std::string_view folder, FileSystem& files) {
  const std::pair<std::string, std::string> split = SplitPath(folder, files.Separator());
  const std::string &parentPath = split.first, &name = split.second;  // named: a lambda below takes `name`
  FileStatus status;
  const std::unique_ptr<OpenFolder> parent = files.Open(parentPath, status);
  if (!parent || name.empty()) return Replacement::None;
  const std::optional<std::vector<FolderEntry>> entries = parent->List("", status);
  if (!entries || std::none_of(entries->begin(), entries->end(), [&](const FolderEntry& entry) {
        const std::optional<FormerName> former = ReadFormerName(entry.name);
        return former && former->name == name;
      })) {
    return Replacement::None;
  }
  return TakeLock(*parent, files).ok() ? Replacement::Finished : Replacement::Busy;
}

std::string ReplacingText(std::string_view folder) {
  return "Another startgrid is replacing " + std::string(folder) + " at this moment: try again when it has finished.";
}

DataFolderWritten Refused(Why why, std::string problem, std::vector<std::string> repaired = {}) {
  DataFolderWritten result;
  result.why = why;
  result.problem = std::move(problem);
  result.repaired = std::move(repaired);
  return result;
}

std::string AnotherRunText(const std::string& path) {
  return "Another startgrid is writing " + path +
         " at this moment: try again when it has finished. Nothing was changed.";
}

// Why a new folder cannot take the name `path`: something is there already, and it is never touched.
std::string InTheWayText(const std::string& path, std::optional<EntryKind> kind) {
  if (!kind || *kind == EntryKind::Folder) {
    return path +
           " exists already: choose another name for the new folder, or remove the one there. It was left "
           "as it is and nothing was written.";
  }
  return path + " is " + KindName(*kind) + ": choose another name for the new folder. It was left as it is and " +
         "nothing was written.";
}

// Windows renames no folder while a window shows what is inside it or a program has a file in it open.
std::string InUseText(const std::string& path, std::string_view name, const FileStatus& status) {
  return "Windows keeps " + path + " where it is while a window or a program has something in it open (" +
         Clause(status.reason) + "): close the windows and programs that show " + std::string(name) +
         " (an Explorer window, an editor), then try again. Nothing was changed.";
}

// The folder that holds the folder of data `folder`, opened and locked for this run alone.
struct Beside {
  std::unique_ptr<OpenFolder> opened;
  std::string parent;
  std::string name;
};

// Whether `name` can be a new folder's name.
bool IsEntryName(std::string_view name, char separator) {
  return !name.empty() && name != "." && name != ".." && !(separator == '\\' && name.find(':') != std::string::npos);
}

// Takes the lock of the folder that holds `path`; the refusal when another run keeps it.
std::optional<DataFolderWritten> LockBeside(OpenFolder& parent, const std::string& path, FileSystem& files) {
  const FileStatus status = TakeLock(parent, files);
  if (status.code == FileStatus::Code::Busy) return Refused(Why::AnotherRun, AnotherRunText(path));
  if (!status.ok()) return Refused(Why::System, "The folder " + path + " cannot be written: " + Sentence(status.reason));
  return std::nullopt;
}

// Opens and locks the folder that holds the new folder `folder`; the refusal when it cannot.
std::optional<DataFolderWritten> OpenBeside(std::string_view folder, FileSystem& files, Beside& beside) {
  const std::string path(folder);
  std::tie(beside.parent, beside.name) = SplitPath(folder, files.Separator());
  if (folder.empty()) return Refused(Why::InTheWay, "No folder was given: give the path of a new folder.");
  if (!IsEntryName(beside.name, files.Separator())) {
    return Refused(Why::InTheWay, "The folder " + path + " cannot be made: give the path of a new folder.");
  }
  FileStatus status;
  beside.opened = files.Open(beside.parent, status);
  if (!beside.opened && status.code == FileStatus::Code::NotAFolder) {
    return Refused(Why::InTheWay, "The folder " + path + " cannot be made: " + beside.parent + " is " +
                                      KindName(status.found) + ", not a folder.");
  }
  if (!beside.opened) return Refused(Why::System, "The folder " + path + " cannot be made: " + Sentence(status.reason));
  // What is never touched is refused before the lock is taken: no lock file is made where nothing is
  // written. (It is looked at again under the lock.)
  if (const std::optional<EntryKind> there = beside.opened->KindOf("", beside.name); there && there != EntryKind::Folder) {
    return Refused(Why::InTheWay, InTheWayText(path, there));
  }
  return LockBeside(*beside.opened, path, files);
}

// The files of a folder of data, as they are written.
struct DataFile {
  const char* name;
  std::span<const uint8_t> bytes;
};

// Writes each file new into the folder `name` of `parent`. The problem naming the file (`folder` the
// folder's path as the player gave it) and nothing of this call left, or nullopt.
std::optional<std::pair<FileStatus, std::string>> WriteFiles(OpenFolder& parent, std::string_view name,
                                                             std::span<const DataFile> written) {
  for (size_t i = 0; i < written.size(); ++i) {
    const FileStatus status = parent.WriteNewFile(name, written[i].name, written[i].bytes);
    if (status.ok()) continue;
    for (size_t j = 0; j < i; ++j) parent.RemoveFile(name, written[j].name);
    return std::make_pair(status, std::string(written[i].name));
  }
  return std::nullopt;
}

// The steps of publishing the folder of data, under the lock (see the table above).
DataFolderWritten Publish(const Beside& beside, const std::string& path, std::span<const uint8_t> baseProfile,
                          std::string_view carTable, FileSystem& files, IfThere ifThere) {
  const char separator = files.Separator();
  OpenFolder& parent = *beside.opened;
  const std::string& name = beside.name;
  DataFolderWritten result;
  const std::optional<EntryKind> there = parent.KindOf("", name);
  if (there == EntryKind::Folder && ifThere == IfThere::Refuse) {
    return Refused(Why::Exists, InTheWayText(path, there));
  }
  if (there && there != EntryKind::Folder) return Refused(Why::InTheWay, InTheWayText(path, there));

  // 1. The new folder, whole, under a name of this run's.
  std::string temporary;
  FileStatus status;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = WriterTemporaryName(files.UniqueNumber());
    status = parent.MakeFolder(temporary);
    if (status.code != FileStatus::Code::Exists) break;
  }
  if (!status.ok()) {
    return Refused(Why::System, "The folder " + path + " cannot be made: " + Sentence(status.reason));
  }
  const DataFile written[] = {
      {kBaseProfileFileName, baseProfile},
      {kCarTableFileName, std::span(reinterpret_cast<const uint8_t*>(carTable.data()), carTable.size())},
  };
  const auto discard = [&] {
    for (const DataFile& file : written) parent.RemoveFile(temporary, file.name);
    parent.RemoveEmptyFolder(temporary);
  };
  if (const auto failed = WriteFiles(parent, temporary, written)) {
    parent.RemoveEmptyFolder(temporary);
    return Refused(Why::System,
                   "The folder " + path + " cannot be written: " + Sentence(failed->first.reason) + " Nothing was written.");
  }
  // 2. The former folder aside.
  const std::string former = FormerDataFolderName(name, temporary);
  if (there) {
    status = parent.Rename(name, former);
    if (!status.ok()) {
      discard();
      if (status.code == FileStatus::Code::InUse || status.code == FileStatus::Code::Denied) {
        // This run could write beside it: what keeps the folder in place is what is open inside it.
        return Refused(Why::InUse, InUseText(path, name, status));
      }
      return Refused(Why::System,
                     "The folder " + path + " cannot be replaced: " + Sentence(status.reason) + " Nothing was changed.");
    }
  }
  // 3. The new folder takes the name: from here on the replacement is done.
  status = parent.Rename(temporary, name);
  if (!status.ok()) {
    const bool putBack = !there || parent.Rename(former, name).ok();
    discard();
    if (!putBack) {
      // Left aside, the former folder is put back by the next start.
      return Refused(Why::System, "The folder " + path + " cannot be written: " + Sentence(status.reason) +
                                      " The former folder waits at " + JoinPath(beside.parent, former, separator) +
                                      " and is put back at the next start.");
    }
    if (status.code == FileStatus::Code::Exists) {
      return Refused(Why::InTheWay, InTheWayText(path, parent.KindOf("", name)));
    }
    return Refused(Why::System, "The folder " + path + " cannot be written: " + Sentence(status.reason) +
                                    (there ? " Nothing was changed." : " Nothing was written."));
  }
  // 4. The former folder settled.
  if (there) {
    const Settled settled = Settle(parent, beside.parent, separator, former, name);
    if (!settled.keptAs.empty()) {
      result.keptFormer = JoinPath(beside.parent, settled.keptAs, separator);
      result.keptFormerText = settled.text;
    }
  }
  return result;
}

}  // namespace

DataFolderResult ReadDataFolder(std::string_view folder, std::span<const UnlockPack> packs, FileSystem& files) {
  DataFolderResult result;
  if (folder.empty()) {
    result.problem = "No folder was given: give the path of a folder of data.";
    return result;
  }
  const char separator = files.Separator();
  const std::string tablePath = JoinPath(folder, kCarTableFileName, separator);
  const std::string basePath = JoinPath(folder, kBaseProfileFileName, separator);
  constexpr int kAttempts = 3;
  for (int attempt = 1;; ++attempt) {
    result = {};
    FileStatus status;
    const std::unique_ptr<OpenFolder> opened = files.Open(folder, status);
    if (!opened && status.code == FileStatus::Code::Missing && attempt < kAttempts) {
      // Between the two renames of a replacement nothing is at the name for a moment.
      const Replacement replacement = WaitForReplacement(folder, files);
      if (replacement == Replacement::Finished) continue;
      if (replacement == Replacement::Busy) {
        result.problem = ReplacingText(folder);
        result.replacing = true;
        return result;
      }
    }
    if (!opened) {
      result.absent = status.code == FileStatus::Code::Missing;
      if (status.code == FileStatus::Code::NotAFolder) {
        result.problem = std::string(folder) + " is " + KindName(status.found) +
                         ", not a folder: a folder of data holds " + kBaseProfileFileName + " and " +
                         kCarTableFileName + ".";
      } else {
        result.problem = "The data folder " + std::string(folder) +
                         (status.code == FileStatus::Code::Missing ? " does not exist."
                                                                   : " cannot be read: " + Sentence(status.reason));
      }
      return result;
    }
    std::optional<std::vector<uint8_t>> base =
        ReadBounded(*opened, kBaseProfileFileName, basePath, kProfileBound, result.problem);
    std::optional<std::vector<uint8_t>> text;
    if (base) text = ReadBounded(*opened, kCarTableFileName, tablePath, kCarTableBound, result.problem);
    // Both files come from the folder that was opened: where the system reads by path (Windows), another
    // run may have put a new folder in its place meanwhile, and then the new one is read again.
    const std::unique_ptr<OpenFolder> now = files.Open(folder, status);
    if (!now || now->Identity() != opened->Identity()) {
      if (attempt < kAttempts) {
        files.Pause(kLockRetryMilliseconds);
        continue;
      }
      result.problem = "Another startgrid replaced " + std::string(folder) + " while it was read: try again.";
      result.replacing = true;
      return result;
    }
    if (!text) return result;
    CarTableText table = ParseCarTable(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    if (!table.read) {
      result.problem = tablePath + ", " + table.problem;
      return result;
    }
    DataFolder data;
    data.baseProfile = std::move(*base);
    data.carTable = std::move(table.table);
    data.learned = table.learned;
    if (std::optional<std::string> broken = CheckProfileData(data.View(), packs)) {
      result.problem = "The data in " + std::string(folder) + " breaks a rule: " + *broken;
      return result;
    }
    result.data = std::move(data);
    return result;
  }
}

DataFolderWritten WriteWholeDataFolder(std::string_view folder, std::span<const uint8_t> baseProfile,
                                       std::string_view carTable, FileSystem& files, IfThere ifThere) {
  Beside beside;
  if (std::optional<DataFolderWritten> refused = OpenBeside(folder, files, beside)) return *refused;
  std::vector<std::string> repaired = Repair(*beside.opened, beside.parent, files.Separator(), beside.name);
  DataFolderWritten result = Publish(beside, std::string(folder), baseProfile, carTable, files, ifThere);
  result.repaired = std::move(repaired);
  return result;
}

DataFolderWritten WriteDataFolder(std::string_view folder, const ProfileData& data, FileSystem& files) {
  if (data.baseProfile.size() < static_cast<size_t>(kProfileSize)) return Refused(Why::System, "The base profile is too short.");
  const char separator = files.Separator();
  const std::string path(folder);
  // The folder is made when missing, with the folders on its way; a folder given as "." or a root is
  // written into as it is.
  auto [parentPath, name] = SplitPath(folder, separator);
  const bool entry = IsEntryName(name, separator);
  FileStatus status;
  std::string where;
  const std::unique_ptr<OpenFolder> opened = OpenMadeFolder(entry ? parentPath : path, files, status, where);
  if (!opened && status.code == FileStatus::Code::NotAFolder) {
    return Refused(Why::InTheWay, where + " is " + KindName(status.found) + ", not a folder. Nothing was written.");
  }
  if (!opened) return Refused(Why::System, "The folder " + where + " cannot be made: " + Sentence(status.reason));
  DataFolderWritten result;
  if (entry) {
    if (std::optional<DataFolderWritten> refused = LockBeside(*opened, path, files)) return *refused;
    result.repaired = Repair(*opened, parentPath, separator, name);
    status = opened->MakeFolder(name);
    if (!status.ok() && status.code != FileStatus::Code::Exists) {
      return Refused(Why::System, "The folder " + path + " cannot be made: " + Sentence(status.reason), result.repaired);
    }
    if (const std::optional<EntryKind> kind = opened->KindOf("", name); kind != EntryKind::Folder) {
      return Refused(Why::InTheWay,
                     path + " is " + KindName(kind.value_or(EntryKind::Other)) + ", not a folder. Nothing was written.",
                     result.repaired);
    }
  } else {
    name.clear();  // the opened folder itself
  }
  const std::string table = FormatCarTable(data.carTable);
  const DataFile written[] = {
      {kBaseProfileFileName, data.baseProfile.first(static_cast<size_t>(kProfileSize))},
      {kCarTableFileName, std::span(reinterpret_cast<const uint8_t*>(table.data()), table.size())},
  };
  // Each file is made new, never opened if it is there (even if it appeared a moment ago); when the
  // second cannot be written, the first goes again.
  if (const auto failed = WriteFiles(*opened, name, written)) {
    const std::string file = JoinPath(folder, failed->second, separator);
    if (failed->first.code == FileStatus::Code::Exists) {
      return Refused(Why::Exists, file + " exists already; it was left as it is and nothing was written.",
                     result.repaired);
    }
    return Refused(Why::System, file + " cannot be written: " + Sentence(failed->first.reason) + " Nothing was written.",
                   result.repaired);
  }
  return result;
}

bool DataFolderAbsent(std::string_view folder, FileSystem& files) {
  std::string reason;
  if (files.Look(folder, reason) != Presence::Absent) return false;
  switch (WaitForReplacement(folder, files)) {
    case Replacement::None: return true;
    case Replacement::Busy: return false;  // it is there, being replaced
    case Replacement::Finished: break;
  }
  return files.Look(folder, reason) == Presence::Absent;
}

std::vector<std::string> RepairDataFolders(std::string_view folder, FileSystem& files) {
  const auto [parent, name] = SplitPath(folder, files.Separator());
  FileStatus status;
  const std::unique_ptr<OpenFolder> opened = files.Open(parent, status);
  if (!opened || !IsEntryName(name, files.Separator()) || !LeftoversBeside(*opened, name)) return {};
  // A run at work beside it mends before it writes: it is not waited for.
  if (!opened->TryLock().ok()) return {};
  return Repair(*opened, parent, files.Separator(), name);
}

std::string KeptDataFolderName(std::string_view name, int n) {
  std::string kept(name);
  return kept + (n <= 1 ? " (replaced)" : " (replaced " + std::to_string(n) + ")");
}

std::string ReplacedDataFolderName(std::string_view name) {
  std::string replaced = "~";  // built in steps: GCC 12 warns wrongly about "~" + ... (its bug 105651)
  replaced += name;
  return replaced + ".old";
}

std::string FormerDataFolderName(std::string_view name, std::string_view temporaryFolder) {
  std::string former = "~";
  former += name;
  former += '.';
  former += DrawnDigits(temporaryFolder);
  return former + std::string(kFormerSuffix);
}

}  // namespace startgrid
