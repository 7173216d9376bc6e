#include "profile/data_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "profile/car_table_text.h"
#include "profile/profile_layout.h"

namespace startgrid {
namespace {

namespace fs = std::filesystem;

fs::path PathOf(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Spelled(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The whole file, or the problem naming it.
std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path, std::string& problem) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) {
    problem = Spelled(path) + " is missing.";
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    problem = Spelled(path) + " is not a file.";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    problem = Spelled(path) + " cannot be read.";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    problem = Spelled(path) + " cannot be read.";
    return std::nullopt;
  }
  return bytes;
}

bool WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view path, std::string& problem) {
  return ReadFile(PathOf(path), problem);
}

std::string DataFilePath(std::string_view folder, std::string_view file) {
  return Spelled(PathOf(folder) / PathOf(file));
}

DataFolderResult ReadDataFolder(std::string_view folder, std::span<const UnlockPack> packs) {
  DataFolderResult result;
  const fs::path root = PathOf(folder);
  std::error_code error;
  if (!fs::is_directory(root, error)) {
    result.problem = "The data folder " + std::string(folder) + " does not exist.";
    return result;
  }
  const fs::path basePath = root / kBaseProfileFileName;
  const fs::path tablePath = root / kCarTableFileName;
  DataFolder data;
  std::optional<std::vector<uint8_t>> base = ReadFile(basePath, result.problem);
  if (!base) return result;
  if (base->size() != static_cast<size_t>(kProfileSize)) {
    result.problem = Spelled(basePath) + " is " + std::to_string(base->size()) + " bytes long; a profile has " +
                     std::to_string(kProfileSize) + " bytes.";
    return result;
  }
  data.baseProfile = std::move(*base);
  const std::optional<std::vector<uint8_t>> text = ReadFile(tablePath, result.problem);
  if (!text) return result;
  CarTableText table = ParseCarTable(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
  if (!table.problem.empty()) {
    result.problem = Spelled(tablePath) + ", " + table.problem;
    return result;
  }
  data.carTable = std::move(table.table);
  if (std::optional<std::string> broken = CheckProfileData(data.View(), packs)) {
    result.problem = "The data in " + std::string(folder) + " breaks a rule: " + *broken;
    return result;
  }
  result.data = std::move(data);
  return result;
}

std::optional<std::string> WriteDataFolder(std::string_view folder, const ProfileData& data) {
  if (data.baseProfile.size() < static_cast<size_t>(kProfileSize)) return "The base profile is too short.";
  const fs::path root = PathOf(folder);
  std::error_code error;
  fs::create_directories(root, error);
  if (!fs::is_directory(root, error)) return "The folder " + std::string(folder) + " cannot be made.";
  const fs::path basePath = root / kBaseProfileFileName;
  const fs::path tablePath = root / kCarTableFileName;
  for (const fs::path& path : {basePath, tablePath}) {
    if (fs::exists(fs::symlink_status(path, error))) {
      return Spelled(path) + " exists already; it was left as it is and nothing was written.";
    }
  }
  const std::string_view base(reinterpret_cast<const char*>(data.baseProfile.data()), kProfileSize);
  if (!WriteFile(basePath, base)) {
    fs::remove(basePath, error);
    return Spelled(basePath) + " cannot be written.";
  }
  if (!WriteFile(tablePath, FormatCarTable(data.carTable))) {
    fs::remove(basePath, error);
    fs::remove(tablePath, error);
    return Spelled(tablePath) + " cannot be written.";
  }
  return std::nullopt;
}

}  // namespace startgrid
