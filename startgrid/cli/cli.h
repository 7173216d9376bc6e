// The command-line front end over the engine: create a profile, list cars and profiles, read a
// profile back, and export, check or learn a folder of profile data.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "profile/profile_names.h"
#include "store/profile_store.h"
#include "savefolder/save_folder.h"

namespace startgrid {

struct CliServices {
  SaveFolderSystem& folders;
  ProfileStore& store;
  const CodePage& codePage;
  std::span<const uint8_t> baseResource;                          // the "SG" resource
  std::function<std::span<const uint8_t>(int32_t)> packResource;  // pack k's resource bytes
  bool findSaveFolderByDefault = false;  // without --save-folder, use the folder FindSaveFolder finds
  std::string searchedWhere;             // where that search looks, for its message: "in X " or ""
  bool inWinePrefix = false;             // that search looks in a Wine prefix, which WINEPREFIX names
  // The player types commands into a POSIX shell (a Linux terminal: natively, and where Wine runs the
  // program), not the Windows command prompt: the paths printed for pasting are quoted for it.
  bool posixShell = false;
  // Where create looks for a folder startgrid-data without --data: beside the program, and the current
  // folder (so that the two are looked at once when they are one); empty when unknown.
  std::string programFolder = {};
  std::string currentFolder = {};
};

// Runs one command (args without the program name). Returns the exit status: 0 only when the
// command did what it was asked (for create: the profile was written and every pack applied).
int RunCli(const std::vector<std::string>& args, CliServices& services, std::ostream& out, std::ostream& err);

std::string CliUsage();

}  // namespace startgrid
