#include "cardata/data_folder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/paths.h"
#include "cardata/car_table_text.h"
#include "core/profile_layout.h"
#include "store/temporary_names.h"

namespace startgrid {
namespace {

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

// The system's reason as the end of a sentence.
std::string Sentence(std::string reason) {
  if (reason.empty() || reason.back() != '.') reason += '.';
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
      problem = path + " is in use by another program: close the game first, then try again.";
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

// What interrupted writers of a new data folder leave: a temporary folder holding nothing but the files
// of a data folder. (A temporary folder of the save folder's writers holds a profile's file instead; one
// that holds a former folder of data waits for the repair that puts that folder back.)
bool IsDataLeftoverFolder(std::span<const FolderEntry> inside) {
  return std::all_of(inside.begin(), inside.end(), [](const FolderEntry& entry) {
    return entry.kind == EntryKind::File && (entry.name == kBaseProfileFileName || entry.name == kCarTableFileName);
  });
}

// What a replacement interrupted before the new folder had its name leaves: a temporary folder holding
// the former folder of data (kFormerDataEntry) and at most the new folder's files.
bool HoldsFormerData(std::span<const FolderEntry> inside) {
  bool former = false;
  for (const FolderEntry& entry : inside) {
    if (entry.kind == EntryKind::Folder && entry.name == kFormerDataEntry)
      former = true;
    else if (!IsDataLeftoverFolder(std::span(&entry, 1)))
      return false;
  }
  return former;
}

// Whether a writer still holds one of the files of `folder`: it is at work there.
bool AnyInUse(OpenFolder& parent, std::string_view folder, std::span<const FolderEntry> inside) {
  return std::any_of(inside.begin(), inside.end(), [&](const FolderEntry& file) {
    return file.kind == EntryKind::File && parent.InUse(folder, file.name);
  });
}

// Removes a folder of data: its two files, then the folder if nothing else is in it.
void RemoveDataFolder(OpenFolder& parent, std::string_view name) {
  parent.RemoveFile(name, kBaseProfileFileName);
  parent.RemoveFile(name, kCarTableFileName);
  parent.RemoveEmptyFolder(name);
}

// Gives the entry `from` the name `to`, never replacing anything there. Where the file system cannot
// refuse to replace, nothing may be there right before the rename.
FileStatus MoveNoReplace(OpenFolder& parent, std::string_view from, std::string_view to) {
  const FileStatus status = parent.RenameNoReplace(from, to);
  if (status.code != FileStatus::Code::Unsupported) return status;
  return parent.KindOf("", to) ? FileStatus::Of(FileStatus::Code::Exists, "") : parent.Rename(from, to);
}

// Takes the temporary folder `name` of a run that is gone for this run alone, before anything in it is
// touched: it gets a temporary name of this run's, so that a writer giving it its final name at this
// moment has either done so already or finds it gone, and never publishes it half emptied. (Windows
// keeps a folder from being renamed while its writer publishes it.) A folder that shows a writer at
// work once it is taken goes back to its name. `holds` tells what such a folder holds. The name it has
// now, or nullopt when it was not taken.
std::optional<std::string> Claim(OpenFolder& parent, FileSystem& files, const std::string& name,
                                 bool (*holds)(std::span<const FolderEntry>)) {
  const auto leftover = [&](const std::string& folder) {
    FileStatus status;
    const std::optional<std::vector<FolderEntry>> inside = parent.List(folder, status);
    return inside && holds(*inside) && !AnyInUse(parent, folder, *inside);
  };
  if (!leftover(name)) return std::nullopt;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::string claimed = WriterTemporaryName(files.UniqueNumber());
    const FileStatus taken = MoveNoReplace(parent, name, claimed);
    if (taken.code == FileStatus::Code::Exists) continue;  // that name was drawn before
    if (!taken.ok()) return std::nullopt;                  // gone, or being published
    if (leftover(claimed)) return claimed;
    MoveNoReplace(parent, claimed, name);  // its writer made a file in it meanwhile: it is theirs
    return std::nullopt;
  }
  return std::nullopt;
}

// Clears what interrupted runs left in `parent` while making a new data folder there. A writer still at
// work holds its files, and keeps what it made.
void ClearDataLeftovers(OpenFolder& parent, FileSystem& files) {
  FileStatus status;
  const std::optional<std::vector<FolderEntry>> entries = parent.List("", status);
  if (!entries) return;
  for (const FolderEntry& entry : *entries) {
    if (entry.kind != EntryKind::Folder || !IsWriterTemporaryName(entry.name)) continue;
    if (const std::optional<std::string> claimed = Claim(parent, files, entry.name, IsDataLeftoverFolder)) {
      RemoveDataFolder(parent, *claimed);
    }
  }
}

void ClearDataLeftoversBeside(std::string_view folder, FileSystem& files) {
  FileStatus status;
  if (const std::unique_ptr<OpenFolder> parent = files.Open(SplitPath(folder, files.Separator()).first, status)) {
    ClearDataLeftovers(*parent, files);
  }
}

// A former folder of data that startgrid no longer uses, kept whole beside it under a name that says
// what it is. The name it has now: `former` itself when no such name could be given.
std::string KeepFormer(OpenFolder& parent, std::string_view former, std::string_view name) {
  for (int n = 1; n <= kKeptNameAttempts; ++n) {
    const std::string kept = KeptDataFolderName(name, n);
    const FileStatus moved = MoveNoReplace(parent, former, kept);
    if (moved.ok()) return kept;
    if (moved.code != FileStatus::Code::Exists) break;
  }
  return std::string(former);
}

// The former folder of data `former`, once a new folder has the name `name`: it goes when it holds
// nothing but the two files startgrid wrote; otherwise what is left of it is kept (KeepFormer) and
// never comes back by itself. The name it is kept under, or empty when it is gone.
std::string SettleFormer(OpenFolder& parent, std::string_view former, std::string_view name) {
  FileStatus status;
  const std::optional<std::vector<FolderEntry>> inside = parent.List(former, status);
  if (!inside) return {};
  if (IsDataLeftoverFolder(*inside)) {
    RemoveDataFolder(parent, former);
    if (!parent.KindOf("", former)) return {};
  }
  return KeepFormer(parent, former, name);
}

// The two files of a new data folder, written, flushed and held in a temporary folder of this run,
// until Publish gives the folder its name; otherwise the object removes them again when it goes.
// Another run's clean-up leaves held files alone; it may take the temporary folder in the moment it
// is still empty, and then another one is made.
class TemporaryDataFolder {
 public:
  TemporaryDataFolder(OpenFolder& parent, FileSystem& files, std::span<const uint8_t> baseProfile,
                      std::string_view carTable)
      : parent_(parent),
        written_{{{kBaseProfileFileName, baseProfile},
                  {kCarTableFileName, std::span(reinterpret_cast<const uint8_t*>(carTable.data()), carTable.size())}}} {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      name_ = WriterTemporaryName(files.UniqueNumber());
      status_ = parent_.MakeFolder(name_);
      if (status_.code == FileStatus::Code::Exists) continue;
      if (!status_.ok()) break;
      made_ = true;
      for (done_ = 0; done_ < written_.size(); ++done_) {
        status_ = parent_.WriteNewFile(name_, written_[done_].name, written_[done_].bytes, &held_[done_]);
        if (!status_.ok()) break;
      }
      if (status_.code != FileStatus::Code::Missing) break;
      Discard();  // another run's clean-up took the folder: it is theirs now
    }
  }
  TemporaryDataFolder(const TemporaryDataFolder&) = delete;
  TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;
  ~TemporaryDataFolder() {
    if (!published_) Discard();
    Release();
  }

  bool made() const { return made_; }
  const std::string& name() const { return name_; }
  // How the writing went: Done when both files are there.
  const FileStatus& status() const { return status_; }

  // Gives the folder the name `name`, never replacing anything there.
  FileStatus Publish(std::string_view name) {
    const FileStatus status = MoveNoReplace(parent_, name_, name);
    published_ = status.ok();
    Release();
    return status;
  }

 private:
  struct File {
    const char* name;
    std::span<const uint8_t> bytes;
  };
  void Release() {
    for (std::unique_ptr<HeldFile>& file : held_) file.reset();  // Windows removes no folder while a file in it is open
  }
  void Discard() {
    Release();
    if (!made_) return;
    for (size_t i = 0; i < done_ && i < written_.size(); ++i) parent_.RemoveFile(name_, written_[i].name);
    parent_.RemoveEmptyFolder(name_);
    made_ = false;
    done_ = 0;
  }

  OpenFolder& parent_;
  std::array<File, 2> written_;
  std::array<std::unique_ptr<HeldFile>, 2> held_;
  std::string name_;
  FileStatus status_;
  size_t done_ = 0;
  bool made_ = false;
  bool published_ = false;
};

// Whether the folder `name` holds the two files as they were written: nothing another run did took
// anything from it.
bool HoldsWritten(OpenFolder& parent, std::string_view name, std::span<const uint8_t> baseProfile,
                  std::string_view carTable) {
  const auto same = [&](const char* file, std::span<const uint8_t> bytes) {
    FileStatus status;
    const std::optional<std::vector<uint8_t>> read = parent.ReadFile(name, file, bytes.size(), status);
    return read && std::equal(read->begin(), read->end(), bytes.begin(), bytes.end());
  };
  return same(kBaseProfileFileName, baseProfile) &&
         same(kCarTableFileName, std::span(reinterpret_cast<const uint8_t*>(carTable.data()), carTable.size()));
}

// Mends what an interrupted replacement of the data folder `name` left in `parent`. The name the
// former folder is kept under, when it is kept.
std::string RepairReplaced(OpenFolder& parent, FileSystem& files, std::string_view name) {
  const char separator = files.Separator();
  std::string kept;
  if (const std::optional<EntryKind> there = parent.KindOf("", name); there == EntryKind::Folder) {
    // Interrupted after the new folder had its name: the former one, inside it, is settled.
    const std::string former = JoinPath(name, kFormerDataEntry, separator);
    if (parent.KindOf("", former) == EntryKind::Folder) kept = SettleFormer(parent, former, name);
  } else if (!there) {
    // Interrupted before: the former folder waits in the temporary folder of a run that is gone.
    FileStatus status;
    for (const FolderEntry& entry : parent.List("", status).value_or(std::vector<FolderEntry>{})) {
      if (entry.kind != EntryKind::Folder || !IsWriterTemporaryName(entry.name)) continue;
      if (const std::optional<std::string> claimed = Claim(parent, files, entry.name, HoldsFormerData)) {
        MoveNoReplace(parent, JoinPath(*claimed, kFormerDataEntry, separator), name);
        RemoveDataFolder(parent, *claimed);  // the new files that never had the name
        break;
      }
    }
  }
  // What version 1.4.0 set aside is never put back: the player may have removed the folder since.
  const std::string old = ReplacedDataFolderName(name);
  if (parent.KindOf("", old) == EntryKind::Folder) {
    kept = parent.KindOf("", name) ? SettleFormer(parent, old, name) : KeepFormer(parent, old, name);
  }
  return kept;
}

// Why a new folder cannot take the name `path`: something is there already, and it is never touched.
std::string InTheWay(const std::string& path, std::optional<EntryKind> kind) {
  if (!kind || *kind == EntryKind::Folder) {
    return path +
           " exists already: choose another name for the new folder, or remove the one there. It was left "
           "as it is and nothing was written.";
  }
  return path + " is " + KindName(*kind) + ": choose another name for the new folder. It was left as it is and " +
         "nothing was written.";
}

DataFolderWritten Refused(DataFolderWritten::Why why, std::string problem) {
  DataFolderWritten result;
  result.why = why;
  result.problem = std::move(problem);
  return result;
}

// Makes the folder `folder` holding the base profile and the car table, whole or not at all: a new
// one, or with `replace` one that takes the place of the folder of data there. The former folder moves
// into the new one right before the new one takes the name, so that one rename swaps them: an
// interruption before it leaves the former folder to be put back, one after it the new folder in place.
DataFolderWritten WriteDataFolderWhole(std::string_view folder, std::span<const uint8_t> baseProfile,
                                       std::string_view carTable, FileSystem& files, bool replace) {
  using Why = DataFolderWritten::Why;
  const char separator = files.Separator();
  const auto [parent, name] = SplitPath(folder, separator);
  const std::string path(folder);
  if (folder.empty()) return Refused(Why::InTheWay, "No folder was given: give the path of a new folder.");
  if (name.empty() || name == "." || name == ".." || (separator == '\\' && name.find(':') != std::string::npos)) {
    return Refused(Why::InTheWay, "The folder " + path + " cannot be made: give the path of a new folder.");
  }
  FileStatus status;
  const std::unique_ptr<OpenFolder> opened = files.Open(parent, status);
  if (!opened && status.code == FileStatus::Code::NotAFolder) {
    return Refused(Why::InTheWay, "The folder " + path + " cannot be made: " + parent + " is " +
                                      KindName(status.found) + ", not a folder.");
  }
  if (!opened) return Refused(Why::System, "The folder " + path + " cannot be made: " + Sentence(status.reason));
  ClearDataLeftovers(*opened, files);
  if (replace) RepairReplaced(*opened, files, name);
  const std::optional<EntryKind> there = opened->KindOf("", name);
  if (there && !(replace && *there == EntryKind::Folder)) return Refused(Why::InTheWay, InTheWay(path, there));

  TemporaryDataFolder written(*opened, files, baseProfile, carTable);
  if (!written.made()) {
    return Refused(Why::System, "The folder " + path + " cannot be made: " + Sentence(written.status().reason));
  }
  status = written.status();
  const std::string former = JoinPath(written.name(), kFormerDataEntry, separator);
  bool movedIn = false;
  if (status.ok() && there) {
    status = MoveNoReplace(*opened, name, former);
    movedIn = status.ok();
  }
  if (status.ok()) status = written.Publish(name);
  if (!status.ok()) {
    if (movedIn) MoveNoReplace(*opened, former, name);  // back to its place
    if (status.code == FileStatus::Code::Missing || (replace && status.code == FileStatus::Code::Exists)) {
      return Refused(Why::AnotherRun, AnotherRunText(path));
    }
    if (status.code == FileStatus::Code::Exists) return Refused(Why::InTheWay, InTheWay(path, opened->KindOf("", name)));
    return Refused(Why::System,
                   "The folder " + path + " cannot be written: " + Sentence(status.reason) + " Nothing was written.");
  }
  // The new folder is checked whole before the former one goes: if another run took anything from it,
  // the former folder goes back to its place.
  if (!HoldsWritten(*opened, name, baseProfile, carTable)) {
    const std::string broken = WriterTemporaryName(files.UniqueNumber());
    if (MoveNoReplace(*opened, name, broken).ok()) {
      if (movedIn) MoveNoReplace(*opened, JoinPath(broken, kFormerDataEntry, separator), name);
      RemoveDataFolder(*opened, broken);
    }
    opened->Flush();
    return Refused(Why::AnotherRun, AnotherRunText(path));
  }
  DataFolderWritten result;
  if (movedIn) {
    const std::string kept = SettleFormer(*opened, JoinPath(name, kFormerDataEntry, separator), name);
    if (!kept.empty()) result.keptFormer = JoinPath(parent, kept, separator);
  }
  opened->Flush();
  return result;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadProfileFile(std::string_view path, FileSystem& files, std::string& problem) {
  if (path.empty()) {
    problem = kNoFileGiven;
    return std::nullopt;
  }
  const auto [parent, name] = SplitPath(path, files.Separator());
  FileStatus status;
  const std::unique_ptr<OpenFolder> folder = files.Open(parent, status);
  if (!folder) {
    problem = std::string(path) +
              (status.code == FileStatus::Code::Missing ? " is missing." : " cannot be read: " + Sentence(status.reason));
    return std::nullopt;
  }
  return ReadBounded(*folder, name, std::string(path), kProfileBound, problem);
}

DataFolderResult ReadDataFolder(std::string_view folder, std::span<const UnlockPack> packs, FileSystem& files) {
  DataFolderResult result;
  if (folder.empty()) {
    result.problem = "No folder was given: give the path of a folder of data.";
    return result;
  }
  FileStatus status;
  const std::unique_ptr<OpenFolder> opened = files.Open(folder, status);
  if (!opened) {
    if (status.code == FileStatus::Code::NotAFolder) {
      result.problem = std::string(folder) + " is " + KindName(status.found) +
                       ", not a folder: a folder of data holds " + kBaseProfileFileName + " and " + kCarTableFileName +
                       ".";
    } else {
      result.problem = "The data folder " + std::string(folder) +
                       (status.code == FileStatus::Code::Missing ? " does not exist."
                                                                 : " cannot be read: " + Sentence(status.reason));
    }
    return result;
  }
  const std::string tablePath = JoinPath(folder, kCarTableFileName, files.Separator());
  DataFolder data;
  std::optional<std::vector<uint8_t>> base =
      ReadBounded(*opened, kBaseProfileFileName, JoinPath(folder, kBaseProfileFileName, files.Separator()),
                  kProfileBound, result.problem);
  if (!base) return result;
  data.baseProfile = std::move(*base);
  const std::optional<std::vector<uint8_t>> text =
      ReadBounded(*opened, kCarTableFileName, tablePath, kCarTableBound, result.problem);
  if (!text) return result;
  CarTableText table = ParseCarTable(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
  if (!table.read) {
    result.problem = tablePath + ", " + table.problem;
    return result;
  }
  data.carTable = std::move(table.table);
  data.learned = table.learned;
  if (std::optional<std::string> broken = CheckProfileData(data.View(), packs)) {
    result.problem = "The data in " + std::string(folder) + " breaks a rule: " + *broken;
    return result;
  }
  result.data = std::move(data);
  return result;
}

std::optional<std::string> WriteDataFolder(std::string_view folder, const ProfileData& data, FileSystem& files) {
  if (data.baseProfile.size() < static_cast<size_t>(kProfileSize)) return "The base profile is too short.";
  ClearDataLeftoversBeside(folder, files);
  FileStatus status;
  std::string where;
  const std::unique_ptr<OpenFolder> opened = OpenMadeFolder(folder, files, status, where);
  if (!opened && status.code == FileStatus::Code::NotAFolder) {
    return where + " is " + KindName(status.found) + ", not a folder. Nothing was written.";
  }
  if (!opened) return "The folder " + where + " cannot be made: " + Sentence(status.reason);
  const std::string table = FormatCarTable(data.carTable);
  const struct {
    const char* name;
    std::span<const uint8_t> bytes;
  } written[] = {
      {kBaseProfileFileName, data.baseProfile.first(static_cast<size_t>(kProfileSize))},
      {kCarTableFileName, std::span(reinterpret_cast<const uint8_t*>(table.data()), table.size())},
  };
  // Each file is made new, never opened if it is there (even if it appeared a moment ago); when the
  // second cannot be written, the first goes again.
  for (size_t i = 0; i < std::size(written); ++i) {
    status = opened->WriteNewFile("", written[i].name, written[i].bytes);
    if (status.ok()) continue;
    if (i > 0) opened->RemoveFile("", written[0].name);
    const std::string path = JoinPath(folder, written[i].name, files.Separator());
    if (status.code == FileStatus::Code::Exists) {
      return path + " exists already; it was left as it is and nothing was written.";
    }
    return path + " cannot be written: " + Sentence(status.reason) + " Nothing was written.";
  }
  return std::nullopt;
}

std::optional<std::string> WriteNewDataFolder(std::string_view folder, std::span<const uint8_t> baseProfile,
                                              std::string_view carTable, FileSystem& files) {
  return WriteDataFolderWhole(folder, baseProfile, carTable, files, /*replace=*/false).problem;
}

DataFolderWritten ReplaceDataFolder(std::string_view folder, std::span<const uint8_t> baseProfile,
                                    std::string_view carTable, FileSystem& files) {
  return WriteDataFolderWhole(folder, baseProfile, carTable, files, /*replace=*/true);
}

DataFolderWritten WriteOrReplaceDataFolder(std::string_view folder, std::span<const uint8_t> baseProfile,
                                           std::string_view carTable, FileSystem& files, bool replace) {
  return WriteDataFolderWhole(folder, baseProfile, carTable, files, replace);
}

std::string RepairReplacedDataFolder(std::string_view folder, FileSystem& files) {
  const auto [parent, name] = SplitPath(folder, files.Separator());
  FileStatus status;
  const std::unique_ptr<OpenFolder> opened = files.Open(parent, status);
  if (!opened || name.empty()) return {};
  const std::string kept = RepairReplaced(*opened, files, name);
  return kept.empty() ? kept : JoinPath(parent, kept, files.Separator());
}

std::string KeptDataFolderName(std::string_view name, int n) {
  std::string kept(name);
  return kept + (n <= 1 ? " (replaced)" : " (replaced " + std::to_string(n) + ")");
}

std::string AnotherRunText(std::string_view folder) {
  return "Another startgrid is writing beside " + std::string(folder) +
         " at this moment, and its work took what this one was writing: try again. Nothing was changed.";
}

std::string ReplacedDataFolderName(std::string_view name) {
  std::string replaced = "~";  // built in steps: GCC 12 warns wrongly about "~" + ... (its bug 105651)
  replaced += name;
  return replaced + ".old";
}

}  // namespace startgrid
