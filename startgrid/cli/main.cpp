// startgrid-cli: the profile writer without windows.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/data/embedded_data.h"
#include "cli/cli.h"
#include "release_version.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "savefolder/win32/text.h"
#include "savefolder/win32/win32_code_page.h"
#include "savefolder/win32/win32_profile_store.h"
#include "savefolder/win32/win32_save_folder_system.h"
#else
#include "profile/posix_profile_store.h"
#include "profile/windows1252.h"
#include "savefolder/posix_save_folder_system.h"
#endif

namespace {

#ifdef _WIN32
// The arguments as UTF-8, read from the wide command line.
std::vector<std::string> Arguments() {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return args;
  for (int i = 1; i < count; ++i) args.push_back(startgrid::Narrow(wide[i]));
  LocalFree(wide);
  return args;
}

// A console gets the text as UTF-16; a pipe or file gets UTF-8 bytes.
void Emit(DWORD which, const std::string& utf8) {
  if (utf8.empty()) return;
  const HANDLE handle = GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = startgrid::Widen(utf8);
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  }
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::ostringstream out, err;
#ifdef _WIN32
  (void)argc;
  (void)argv;
  const std::vector<std::string> args = Arguments();
  startgrid::Win32SaveFolderSystem folders(nullptr);
  startgrid::Win32ProfileStore store;
  const startgrid::Win32CodePage codePage;
  const bool findByDefault = true;
#else
  const std::vector<std::string> args(argv + 1, argv + argc);
  startgrid::PosixSaveFolderSystem folders;
  startgrid::PosixProfileStore store;
  const startgrid::Windows1252CodePage codePage;
  const bool findByDefault = false;
#endif
  startgrid::CliServices services{folders,
                                  store,
                                  codePage,
                                  startgrid::BaseProfileResource(),
                                  [](int32_t pack) { return startgrid::UnlockPackResource(pack); },
                                  findByDefault};
  int status = 0;
  if (args.size() == 1 && args.front() == "--version") {
    out << "startgrid-cli " << RELEASE_VERSION << "\n";
  } else {
    status = startgrid::RunCli(args, services, out, err);
  }
#ifdef _WIN32
  std::string text = out.str();
  std::string errors = err.str();
  // Console conventions: CR LF line ends.
  auto crlf = [](const std::string& s) {
    std::string r;
    for (char c : s) {
      if (c == '\n') r.push_back('\r');
      r.push_back(c);
    }
    return r;
  };
  Emit(STD_OUTPUT_HANDLE, crlf(text));
  Emit(STD_ERROR_HANDLE, crlf(errors));
#else
  std::cout << out.str() << std::flush;
  std::cerr << err.str() << std::flush;
#endif
  return status;
}
