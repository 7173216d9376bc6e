// startgrid-cli: the profile writer without windows.
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "assets/data/embedded_data.h"
#include "cli/cli.h"
#include "release_version.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "core/win32/resources.h"
#include "core/win32/text.h"
#include "savefolder/win32/win32_code_page.h"
#include "store/win32/win32_file_system.h"
#include "savefolder/win32/win32_save_folder_system.h"
#else
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "store/posix_file_system.h"
#include "profile/windows1252.h"
#include "savefolder/wine_prefix_save_folder_system.h"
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

// Writes all of `text` to standard output or standard error; false when it could not be written.
// A console gets the text as UTF-16; a pipe or file gets UTF-8 bytes. Lines end in CR LF.
bool Print(bool errors, const std::string& text) {
  if (text.empty()) return true;
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  const HANDLE handle = GetStdHandle(errors ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = startgrid::Widen(crlf);
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
           written == wide.size();
  }
  size_t done = 0;
  while (done < crlf.size()) {
    DWORD written = 0;
    if (!WriteFile(handle, crlf.data() + done, static_cast<DWORD>(crlf.size() - done), &written, nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}
#else
// Writes all of `text` to standard output or standard error; false when it could not be written.
bool Print(bool errors, const std::string& text) {
  const int fd = errors ? STDERR_FILENO : STDOUT_FILENO;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// An environment variable; "" when unset. The program is linked statically and so reads no password
// database: the login's name and home folder come from the environment a shell sets.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The Wine prefix whose save folder is the default: WINEPREFIX, or ~/.wine.
std::string WinePrefix() {
  const std::string prefix = Environment("WINEPREFIX");
  return prefix.empty() ? Environment("HOME") + "/.wine" : prefix;
}

// Wine names the user's folder in drive_c/users after the login name: USER, or LOGNAME. Without either the
// search starts with the prefix's other users.
std::string LoginName() {
  const std::string user = Environment("USER");
  return user.empty() ? Environment("LOGNAME") : user;
}
#endif

// The folder that holds this program and the current folder, the one given as the other when both are the
// same folder spelled apart (Windows compares names in any letter case); empty when the system cannot tell.
std::pair<std::string, std::string> ProgramAndCurrentFolder() {
#ifdef _WIN32
  std::wstring program = startgrid::ProgramFolder();
  std::wstring current(GetCurrentDirectoryW(0, nullptr), L'\0');
  current.resize(GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
  while (current.size() > 3 && (current.back() == L'\\' || current.back() == L'/')) current.pop_back();
  if (_wcsicmp(program.c_str(), current.c_str()) == 0) program = current;
  return {startgrid::Narrow(program), startgrid::Narrow(current)};
#else
  std::string program(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
  program.resize(length > 0 ? static_cast<size_t>(length) : 0);
  const size_t slash = program.find_last_of('/');
  program = slash == std::string::npos ? std::string() : program.substr(0, slash == 0 ? 1 : slash);
  std::string current(4096, '\0');
  current.resize(::getcwd(current.data(), current.size()) ? std::char_traits<char>::length(current.data()) : 0);
  return {program, current};
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::ostringstream out, err;
#ifdef _WIN32
  (void)argc;
  (void)argv;
  const std::vector<std::string> args = Arguments();
  startgrid::Win32SaveFolderSystem folders(nullptr);
  startgrid::Win32FileSystem files;
  const startgrid::Win32CodePage codePage;
  const std::string searchedWhere;
  const bool inWinePrefix = startgrid::RunningUnderWine();
#else
  // A file-size limit makes a write fail with its reason instead of ending the program unannounced,
  // and a closed pipe makes printing fail instead of ending it.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string prefix = WinePrefix();
  startgrid::WinePrefixSaveFolderSystem folders(prefix, LoginName());
  startgrid::PosixFileSystem files;
  const startgrid::Windows1252CodePage codePage;
  const std::string searchedWhere = "in the Wine prefix " + prefix + " (set WINEPREFIX for another) ";
  const bool inWinePrefix = true;
#endif
  startgrid::ProfileStore store(files, startgrid::ProfileNameClashTest(codePage));
  startgrid::CliServices services{folders,
                                  store,
                                  codePage,
                                  startgrid::BaseProfileResource(),
                                  [](int32_t pack) { return startgrid::UnlockPackResource(pack); },
                                  /*findSaveFolderByDefault=*/true,
                                  searchedWhere,
                                  inWinePrefix};
  std::tie(services.programFolder, services.currentFolder) = ProgramAndCurrentFolder();
  services.posixShell = inWinePrefix;  // natively, or under Wine: a Linux terminal
  int status = 0;
  if (args.size() == 1 && args.front() == "--version") {
    out << "startgrid-cli " << RELEASE_VERSION << "\n";
  } else {
    status = startgrid::RunCli(args, services, out, err);
  }

  // Standard error first: where both streams meet (a terminal, 2>&1), what is said there stands before
  // the output, such as "Profile written", instead of after it. Output that cannot be written is a
  // failure of the command too.
  const bool reported = Print(true, err.str());
  const bool printed = Print(false, out.str());
  if (!printed) {
    if (reported) Print(true, "startgrid-cli: the output could not be written.\n");
    if (status == 0) status = 1;
  }
  return status;
}
