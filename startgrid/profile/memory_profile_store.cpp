/*
 * Keeps profiles in a map keyed by the path saveFolder\name\name, with folders in a set; each call
 * counts itself, and each operation publishes only at its end.
 */
#include "profile/memory_profile_store.h"

#include "core/paths.h"

namespace startgrid {

StoreResult MemoryProfileStore::CreateProfile(std::string_view saveFolder, std::string_view name,
                                              std::span<const uint8_t> bytes) {
  ++createCalls;
  if (!folders.contains(std::string(saveFolder)))
    return StoreResult::Failure("The system cannot find the path specified.");
  const std::string folder = JoinPath(saveFolder, name, '\\');
  // A file or folder already at the profile folder's path counts as existing. This is checked
  // before failWrite, so an existing profile yields Exists even when a failure is injected.
  if (folders.contains(folder) || files.contains(folder)) {
    return StoreResult::Exists("Cannot create a file when that file already exists.");
  }
  if (failWrite) return StoreResult::Failure(failureReason);
  folders.insert(folder);
  files[JoinPath(folder, name, '\\')].assign(bytes.begin(), bytes.end());
  return StoreResult::Success();
}

StoreResult MemoryProfileStore::PatchProfile(std::string_view saveFolder, std::string_view name,
                                             std::span<const PatchRecord> patches) {
  ++patchCalls;
  const auto file = files.find(JoinPath(JoinPath(saveFolder, name, '\\'), name, '\\'));
  if (file == files.end()) return StoreResult::Failure("The system cannot find the file specified.");
  // The patches go to a copy, so a refused patch or an injected failPatch leaves the stored file
  // as it was.
  std::vector<uint8_t> patched = file->second;
  if (const std::optional<std::string> refused = PatchBytes(patched, patches)) return StoreResult::Failure(*refused);
  if (failPatch) return StoreResult::Failure(failureReason);
  file->second = std::move(patched);
  return StoreResult::Success();
}

}  // namespace startgrid
