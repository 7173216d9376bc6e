#include "profile/data_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "profile/car_table_text.h"
#include "profile/profile_layout.h"
#include "store/profile_store.h"

namespace startgrid {
namespace {

namespace fs = std::filesystem;

fs::path PathOf(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Spelled(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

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

// A regular file of the length `bound` allows, or the problem naming it. Nothing else is opened (a FIFO
// or a device is refused before it is), and no more than one byte beyond the bound is ever read.
std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path, const Bound& bound, std::string& problem) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error && error != std::errc::no_such_file_or_directory) {
    // A folder on the way that may not be searched, say: not the same as a missing file.
    problem = Spelled(path) + " cannot be read: " + error.message() + ".";
    return std::nullopt;
  }
  if (!fs::exists(status)) {
    problem = Spelled(path) + " is missing.";
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    problem = Spelled(path) + " is not a file.";
    return std::nullopt;
  }
  auto wrongLength = [&](uintmax_t size) {
    problem = Spelled(path) + " is " + std::to_string(size) + " bytes long; " + bound.Told();
    return std::nullopt;
  };
  if (const uintmax_t size = fs::file_size(path, error); !error && size > bound.bytes) return wrongLength(size);
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    problem = Spelled(path) + " cannot be read.";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(bound.bytes) + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) {
    problem = Spelled(path) + " cannot be read.";
    return std::nullopt;
  }
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (bytes.size() > bound.bytes) return wrongLength(fs::file_size(path, error));  // it grew meanwhile
  if (bound.exact && bytes.size() != bound.bytes) return wrongLength(bytes.size());
  return bytes;
}

// The system's reason for a failure as a sentence of a message.
std::string Sentence(std::string reason) {
  if (!reason.empty() && reason.back() != '.') reason += '.';
  return reason;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadProfileFile(std::string_view path, std::string& problem) {
  return ReadFile(PathOf(path), kProfileBound, problem);
}

std::string DataFilePath(std::string_view folder, std::string_view file) {
  return Spelled(PathOf(folder) / PathOf(file));
}

DataFolderResult ReadDataFolder(std::string_view folder, std::span<const UnlockPack> packs) {
  DataFolderResult result;
  const fs::path root = PathOf(folder);
  std::error_code error;
  const bool isFolder = fs::is_directory(root, error);
  if (error && error != std::errc::no_such_file_or_directory) {
    result.problem = "The data folder " + std::string(folder) + " cannot be read: " + error.message() + ".";
    return result;
  }
  if (!isFolder) {
    result.problem = "The data folder " + std::string(folder) + " does not exist.";
    return result;
  }
  const fs::path basePath = root / kBaseProfileFileName;
  const fs::path tablePath = root / kCarTableFileName;
  DataFolder data;
  std::optional<std::vector<uint8_t>> base = ReadProfileFile(Spelled(basePath), result.problem);
  if (!base) return result;
  data.baseProfile = std::move(*base);
  const std::optional<std::vector<uint8_t>> text = ReadFile(tablePath, kCarTableBound, result.problem);
  if (!text) return result;
  CarTableText table = ParseCarTable(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
  if (!table.read) {
    result.problem = Spelled(tablePath) + ", " + table.problem;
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

std::optional<std::string> WriteDataFolder(std::string_view folder, const ProfileData& data, SaveFolderFiles& files) {
  if (data.baseProfile.size() < static_cast<size_t>(kProfileSize)) return "The base profile is too short.";
  const fs::path root = PathOf(folder);
  std::error_code error;
  fs::create_directories(root, error);
  FileStatus status;
  const std::unique_ptr<OpenFolder> opened = files.Open(folder, status);
  if (!opened) return "The folder " + std::string(folder) + " cannot be made: " + Sentence(status.reason);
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
    const std::string path = DataFilePath(folder, written[i].name);
    if (status.code == FileStatus::Code::Exists) {
      return path + " exists already; it was left as it is and nothing was written.";
    }
    return path + " cannot be written: " + Sentence(status.reason) + " Nothing was written.";
  }
  return std::nullopt;
}

std::optional<std::string> WriteNewDataFolder(std::string_view folder, std::span<const uint8_t> baseProfile,
                                              std::string_view carTable, SaveFolderFiles& files) {
  // The folder's parent, opened, and its name there. On Windows "/" separates too.
  const char separator = files.Separator();
  auto isSeparator = [&](char c) { return c == separator || (separator == '\\' && c == '/'); };
  std::string path(folder);
  while (path.size() > 1 && isSeparator(path.back())) path.pop_back();
  size_t cut = path.size();
  while (cut > 0 && !isSeparator(path[cut - 1])) --cut;
  const std::string name = path.substr(cut);
  // The parent keeps its separator only when it is a root ("/", "C:\\").
  const bool root = cut == 1 || (separator == '\\' && cut == 3 && path[1] == ':');
  const std::string parent = cut == 0 ? std::string(".") : path.substr(0, root ? cut : cut - 1);
  if (name.empty() || name == "." || name == ".." || (separator == '\\' && name.find(':') != std::string::npos)) {
    return "The folder " + path + " cannot be made: give the path of a new folder.";
  }
  FileStatus status;
  const std::unique_ptr<OpenFolder> opened = files.Open(parent, status);
  if (!opened) return "The folder " + path + " cannot be made: " + Sentence(status.reason);
  if (opened->KindOf("", name)) return path + " exists already; it was left as it is and nothing was written.";

  const std::string temporary = WriterTemporaryName(files.UniqueNumber());
  status = opened->MakeFolder(temporary);
  if (!status.ok()) return "The folder " + path + " cannot be made: " + Sentence(status.reason);
  const struct {
    const char* name;
    std::span<const uint8_t> bytes;
  } written[] = {
      {kBaseProfileFileName, baseProfile},
      {kCarTableFileName, std::span(reinterpret_cast<const uint8_t*>(carTable.data()), carTable.size())},
  };
  size_t done = 0;
  for (; done < std::size(written) && status.ok(); ++done) {
    status = opened->WriteNewFile(temporary, written[done].name, written[done].bytes);
  }
  if (status.ok()) {
    status = opened->RenameNoReplace(temporary, name);
    if (status.code == FileStatus::Code::Unsupported) {
      // This file system cannot refuse to replace: nothing may be there right before the rename.
      status =
          opened->KindOf("", name) ? FileStatus::Of(FileStatus::Code::Exists, "") : opened->Rename(temporary, name);
    }
  }
  if (status.ok()) {
    opened->Flush();
    return std::nullopt;
  }
  for (size_t i = 0; i < done; ++i) opened->RemoveFile(temporary, written[i].name);
  opened->RemoveEmptyFolder(temporary);
  if (status.code == FileStatus::Code::Exists) {
    return path + " exists already; it was left as it is and nothing was written.";
  }
  return "The folder " + path + " cannot be written: " + Sentence(status.reason) + " Nothing was written.";
}

}  // namespace startgrid
