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
// of a data folder. (A temporary folder of the save folder's writers holds a profile's file instead.)
bool IsDataLeftoverFolder(std::span<const FolderEntry> inside) {
  return std::all_of(inside.begin(), inside.end(), [](const FolderEntry& entry) {
    return entry.kind == EntryKind::File && (entry.name == kBaseProfileFileName || entry.name == kCarTableFileName);
  });
}

// Removes a folder of data: its two files, then the folder if nothing else is in it.
void RemoveDataFolder(OpenFolder& parent, std::string_view name) {
  parent.RemoveFile(name, kBaseProfileFileName);
  parent.RemoveFile(name, kCarTableFileName);
  parent.RemoveEmptyFolder(name);
}

// Clears what interrupted runs left in `parent` while making a new data folder there. A writer still at
// work holds its files, and keeps what it made.
void ClearDataLeftovers(OpenFolder& parent) {
  FileStatus status;
  const std::optional<std::vector<FolderEntry>> entries = parent.List("", status);
  if (!entries) return;
  for (const FolderEntry& entry : *entries) {
    if (entry.kind != EntryKind::Folder || !IsWriterTemporaryName(entry.name)) continue;
    const std::optional<std::vector<FolderEntry>> inside = parent.List(entry.name, status);
    if (!inside || !IsDataLeftoverFolder(*inside)) continue;
    if (std::any_of(inside->begin(), inside->end(),
                    [&](const FolderEntry& file) { return parent.InUse(entry.name, file.name); })) {
      continue;
    }
    RemoveDataFolder(parent, entry.name);
  }
}

void ClearDataLeftoversBeside(std::string_view folder, FileSystem& files) {
  FileStatus status;
  if (const std::unique_ptr<OpenFolder> parent = files.Open(SplitPath(folder, files.Separator()).first, status)) {
    ClearDataLeftovers(*parent);
  }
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
      if (status_.code != FileStatus::Code::Missing || done_ > 0) break;
    }
  }
  TemporaryDataFolder(const TemporaryDataFolder&) = delete;
  TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;
  ~TemporaryDataFolder() {
    Release();
    if (published_ || !made_) return;
    for (size_t i = 0; i < done_; ++i) parent_.RemoveFile(name_, written_[i].name);
    parent_.RemoveEmptyFolder(name_);
  }

  bool made() const { return made_; }
  // How the writing went: Done when both files are there.
  const FileStatus& status() const { return status_; }

  // Gives the folder the name `name`, never replacing anything there.
  FileStatus Publish(std::string_view name) {
    FileStatus status = parent_.RenameNoReplace(name_, name);
    if (status.code == FileStatus::Code::Unsupported) {
      // This file system cannot refuse to replace: nothing may be there right before the rename.
      status = parent_.KindOf("", name) ? FileStatus::Of(FileStatus::Code::Exists, "") : parent_.Rename(name_, name);
    }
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

  OpenFolder& parent_;
  std::array<File, 2> written_;
  std::array<std::unique_ptr<HeldFile>, 2> held_;
  std::string name_;
  FileStatus status_;
  size_t done_ = 0;
  bool made_ = false;
  bool published_ = false;
};

// Mends what an interrupted replacement of the data folder `name` left in `parent`: the former data,
// set aside, goes back to its place when no new folder took it, or goes when one did.
void RepairReplaced(OpenFolder& parent, std::string_view name) {
  const std::string replaced = ReplacedDataFolderName(name);
  if (parent.KindOf("", replaced) != EntryKind::Folder) return;
  if (parent.KindOf("", name))
    RemoveDataFolder(parent, replaced);
  else
    parent.RenameNoReplace(replaced, name);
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

// Makes the folder `folder` holding the base profile and the car table, whole or not at all: a new
// one, or with `replace` one that takes the place of the folder of data there, which goes only once the
// new one has its name.
std::optional<std::string> WriteDataFolderWhole(std::string_view folder, std::span<const uint8_t> baseProfile,
                                                std::string_view carTable, FileSystem& files, bool replace) {
  // The folder's parent, opened, and its name there.
  const auto [parent, name] = SplitPath(folder, files.Separator());
  const std::string path(folder);
  const bool windows = files.Separator() == '\\';
  if (name.empty() || name == "." || name == ".." || (windows && name.find(':') != std::string::npos)) {
    return "The folder " + path + " cannot be made: give the path of a new folder.";
  }
  FileStatus status;
  const std::unique_ptr<OpenFolder> opened = files.Open(parent, status);
  if (!opened && status.code == FileStatus::Code::NotAFolder) {
    return "The folder " + path + " cannot be made: " + parent + " is " + KindName(status.found) + ", not a folder.";
  }
  if (!opened) return "The folder " + path + " cannot be made: " + Sentence(status.reason);
  ClearDataLeftovers(*opened);
  if (replace) RepairReplaced(*opened, name);
  const std::optional<EntryKind> there = opened->KindOf("", name);
  if (there && !(replace && *there == EntryKind::Folder)) return InTheWay(path, there);

  TemporaryDataFolder written(*opened, files, baseProfile, carTable);
  if (!written.made()) return "The folder " + path + " cannot be made: " + Sentence(written.status().reason);
  status = written.status();
  // The folder there is set aside under a name of its own until the new one has taken its place.
  const std::string replaced = ReplacedDataFolderName(name);
  const bool setAside = status.ok() && there;
  if (setAside) status = opened->RenameNoReplace(name, replaced);
  if (status.ok()) status = written.Publish(name);
  if (setAside) {
    if (status.ok())
      RemoveDataFolder(*opened, replaced);
    else
      opened->RenameNoReplace(replaced, name);
  }
  if (status.ok()) {
    opened->Flush();
    return std::nullopt;
  }
  if (status.code == FileStatus::Code::Exists) return InTheWay(path, opened->KindOf("", name));
  return "The folder " + path + " cannot be written: " + Sentence(status.reason) + " Nothing was written.";
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadProfileFile(std::string_view path, FileSystem& files, std::string& problem,
                                                    bool* missing) {
  const auto [parent, name] = SplitPath(path, files.Separator());
  FileStatus status;
  const std::unique_ptr<OpenFolder> folder = files.Open(parent, status);
  if (!folder) {
    problem = std::string(path) +
              (status.code == FileStatus::Code::Missing ? " is missing." : " cannot be read: " + Sentence(status.reason));
    if (missing) *missing = status.code == FileStatus::Code::Missing;
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> bytes = ReadBounded(*folder, name, std::string(path), kProfileBound, problem);
  if (missing) *missing = !bytes && !folder->KindOf("", name);
  return bytes;
}

DataFolderResult ReadDataFolder(std::string_view folder, std::span<const UnlockPack> packs, FileSystem& files) {
  DataFolderResult result;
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
  return WriteDataFolderWhole(folder, baseProfile, carTable, files, /*replace=*/false);
}

std::optional<std::string> ReplaceDataFolder(std::string_view folder, std::span<const uint8_t> baseProfile,
                                             std::string_view carTable, FileSystem& files) {
  return WriteDataFolderWhole(folder, baseProfile, carTable, files, /*replace=*/true);
}

void RepairReplacedDataFolder(std::string_view folder, FileSystem& files) {
  const auto [parent, name] = SplitPath(folder, files.Separator());
  FileStatus status;
  if (const std::unique_ptr<OpenFolder> opened = files.Open(parent, status)) RepairReplaced(*opened, name);
}

std::string ReplacedDataFolderName(std::string_view name) {
  std::string replaced = "~";  // built in steps: GCC 12 warns wrongly about "~" + ... (its bug 105651)
  replaced += name;
  return replaced + ".old";
}

}  // namespace startgrid
