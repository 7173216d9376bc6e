#include "profile/memory_profile_store.h"

namespace startgrid {
namespace {

std::string ParentOf(std::string_view path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

}  // namespace

bool MemoryProfileStore::Exists(std::string_view path) {
  const std::string key(path);
  return files.contains(key) || folders.contains(key);
}

StoreResult MemoryProfileStore::CreateFolder(std::string_view path) {
  const std::string key(path);
  if (failCreateFolder) return StoreResult::Failure(failureReason);
  if (folders.contains(key)) return StoreResult::Success();
  if (files.contains(key)) return StoreResult::Failure("Cannot create a file when that file already exists.");
  if (!folders.contains(ParentOf(key))) return StoreResult::Failure("The system cannot find the path specified.");
  folders.insert(key);
  return StoreResult::Success();
}

StoreResult MemoryProfileStore::WriteNewFile(std::string_view path, std::span<const uint8_t> bytes) {
  ++writeCalls;
  const std::string key(path);
  if (Exists(key)) return StoreResult::Exists("Cannot create a file when that file already exists.");
  if (failWrite) return StoreResult::Failure(failureReason);
  if (!folders.contains(ParentOf(key))) return StoreResult::Failure("The system cannot find the path specified.");
  std::vector<uint8_t> stored(bytes.begin(), bytes.end());
  if (truncateWritesTo >= 0 && static_cast<size_t>(truncateWritesTo) < stored.size()) {
    stored.resize(static_cast<size_t>(truncateWritesTo));
  }
  files[key] = std::move(stored);
  return StoreResult::Success();
}

StoreResult MemoryProfileStore::PatchFile(std::string_view path, std::span<const PatchRecord> patches) {
  ++patchCalls;
  const auto file = files.find(std::string(path));
  if (file == files.end()) return StoreResult::Failure("The system cannot find the file specified.");
  if (failPatch) return StoreResult::Failure(failureReason);
  std::vector<uint8_t>& bytes = file->second;
  for (const PatchRecord& patch : patches) {
    if (patch.Position < 1 || static_cast<size_t>(patch.Position) > bytes.size()) {
      return StoreResult::Failure("Position " + std::to_string(patch.Position) + " lies outside the file.");
    }
  }
  for (const PatchRecord& patch : patches) bytes[static_cast<size_t>(patch.Position) - 1] = patch.Value;
  return StoreResult::Success();
}

std::optional<int64_t> MemoryProfileStore::FileSize(std::string_view path) {
  const auto file = files.find(std::string(path));
  if (file == files.end()) return std::nullopt;
  return static_cast<int64_t>(file->second.size());
}

}  // namespace startgrid
