#include "store/file_system.h"

#include <array>

#include "core/utf8.h"

namespace startgrid {

std::string LockFileProblem(std::string_view what) {
  return std::string(kLockFileName) + " " + std::string(what) +
         ". It is the empty file by which runs of startgrid take turns in this folder; removing it is safe "
         "while no startgrid runs.";
}

FileStatus TakeLock(OpenFolder& folder, FileSystem& files) {
  for (int waited = 0;; waited += kLockRetryMilliseconds) {
    const FileStatus status = folder.TryLock();
    if (status.code != FileStatus::Code::Busy || waited >= kLockWaitMilliseconds) return status;
    files.Pause(kLockRetryMilliseconds);
  }
}

std::string Sentence(std::string reason) {
  if (reason.empty() || reason.back() != '.') reason += '.';
  return reason;
}

FileStatus NotTheLockFile(EntryKind kind) {
  FileStatus status = FileStatus::NotAFileBut(kind);
  status.reason = LockFileProblem(std::string("is ") + KindName(kind) + ", not the file startgrid makes there");
  return status;
}

std::string ChmodCommand(std::string_view unixPath) {
  std::string quoted = "'";
  for (char c : unixPath) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return "chmod u+w " + quoted + "'";
}

// Windows keeps these names for devices in every folder: CON, PRN, AUX, NUL, CONIN$, CONOUT$, and
// COM and LPT with a digit 0 to 9 or a superscript one, two or three. Letter case does not matter,
// and neither does an extension ("con.txt" is CON) or blanks before it ("NUL .a").
bool IsReservedDeviceName(std::string_view name) {
  std::string base = AsciiUpper(name.substr(0, name.find('.')));
  while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.pop_back();
  static constexpr std::array<std::string_view, 6> kNames = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view reserved : kNames) {
    if (base == reserved) return true;
  }
  if (!base.starts_with("COM") && !base.starts_with("LPT")) return false;
  const std::string_view number = std::string_view(base).substr(3);
  static constexpr std::array<std::string_view, 3> kSuperscripts = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
  if (number.size() == 1 && number[0] >= '0' && number[0] <= '9') return true;
  for (std::string_view superscript : kSuperscripts) {
    if (number == superscript) return true;
  }
  return false;
}

}  // namespace startgrid
