// What startgrid's writers name the entries they make before a new file or folder takes its name, and
// what a clean-up of interrupted runs may take for theirs: one policy for the save folder's writer and
// the writer of a new data folder.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "store/file_system.h"

namespace startgrid {

// The writers' temporary entries are named "~startgrid-" + 16 hexadecimal digits drawn for the run +
// ".tmp": longer than eight characters, so a left-over one is never listed as a profile and never
// blocks a name, different for every run, and recognisable. Runs of version 1.2.0 used "~startgrid-N.tmp"
// (N = 0 to 999); their leftovers are recognised too.
std::string WriterTemporaryName(uint64_t number);
bool IsWriterTemporaryName(std::string_view name);

// Drawing a name that is taken is next to impossible; a few more draws settle it.
inline constexpr int kTemporaryNameAttempts = 8;

// What an interrupted writer of the save folder leaves, and all that its clean-up ever removes: a
// temporary file, or a temporary folder holding nothing but at most one regular file named like a
// profile (1 to 7 characters). `inside` is what the folder holds. (A new data folder's writer leaves
// its own kind: data_folder.h.)
bool IsLeftoverFolder(std::span<const FolderEntry> inside);

}  // namespace startgrid
