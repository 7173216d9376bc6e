// A folder of profile data that a player brings: the game's real base profile and car table, used
// instead of the data the program carries.
//
//   FOLDER/base_profile.bin   the base profile: exactly the 54966 bytes of a profile
//   FOLDER/car_table.txt      the starting-car table as text (car_table_text.h)
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/mod_main.h"
#include "cardata/profile_data.h"
#include "store/file_system.h"

namespace startgrid {

inline constexpr const char* kPlayersDataFolderName = "startgrid-data";  // beside startgrid.exe
inline constexpr const char* kBaseProfileFileName = "base_profile.bin";
inline constexpr const char* kCarTableFileName = "car_table.txt";

// Profile data read from a folder; it owns its bytes.
struct DataFolder {
  std::vector<uint8_t> baseProfile;
  std::vector<CarPatchEntry> carTable;
  bool learned = false;  // learned from a profile the game wrote (its car table says so)

  ProfileData View() const { return {baseProfile, carTable}; }
};

struct DataFolderResult {
  std::optional<DataFolder> data;  // set only when the folder is sound
  std::string problem;             // otherwise what is wrong first: which file, where and why
};

// Reads the folder (UTF-8 path) through `files` and holds it to every rule of CheckProfileData. Its two
// files are read as every file is: regular files only, never through a link, never waiting for a
// writer, never beyond their bounds.
DataFolderResult ReadDataFolder(std::string_view folder, std::span<const UnlockPack> packs, FileSystem& files);

// Writes `data` into the folder, made when missing: the base profile's first 54966 bytes and the car
// table as text, each as a new file. Never replaces a file: when either file exists already, nothing
// is written. Returns the problem, or nullopt when both files were written.
std::optional<std::string> WriteDataFolder(std::string_view folder, const ProfileData& data, FileSystem& files);

// Makes the new folder `folder` (UTF-8 path) holding the base profile and the car table text, whole or
// not at all: both files are written and flushed in a temporary folder beside it, which then takes the
// folder's name without ever replacing anything. A folder or anything else already at that name is
// never touched. Returns the problem, or nullopt when the folder was made.
std::optional<std::string> WriteNewDataFolder(std::string_view folder, std::span<const uint8_t> baseProfile,
                                              std::string_view carTable, FileSystem& files);

// What became of a folder of data that was to be written.
struct DataFolderWritten {
  std::optional<std::string> problem;  // nullopt when the folder was written
  enum class Why {
    None,
    InTheWay,    // something is at the name that is never touched, or no usable name was given
    AnotherRun,  // another startgrid writing beside it at the same moment took part of the work
    System,      // the system refused (no rights, a full disk, ...)
  } why = Why::None;
  // Where the former folder of data was kept (a full path), when it held more than the two files
  // startgrid writes or one of them could not be removed; empty otherwise.
  std::string keptFormer;
};

// The same as WriteNewDataFolder, but where a folder of data is at that name it is replaced, whole or
// not at all: the former folder moves into the new one right before the new one takes its name, so
// that one rename swaps the two. The new folder is read back before the former one goes; the former
// one goes only when it holds nothing but the two files startgrid writes, and is otherwise kept whole
// beside it (KeptDataFolderName). Anything else than a folder at the name (a link, a file) is never
// touched.
DataFolderWritten ReplaceDataFolder(std::string_view folder, std::span<const uint8_t> baseProfile,
                                    std::string_view carTable, FileSystem& files);
// WriteNewDataFolder, or with `replace` ReplaceDataFolder, telling what became of the folder.
DataFolderWritten WriteOrReplaceDataFolder(std::string_view folder, std::span<const uint8_t> baseProfile,
                                           std::string_view carTable, FileSystem& files, bool replace);
// Mends what an interrupted replacement of `folder` left: a former folder that no new one replaced
// goes back to its place; once a new folder has the name, the former one is settled as after a
// replacement and never comes back. Returns where a former folder was kept, or empty.
std::string RepairReplacedDataFolder(std::string_view folder, FileSystem& files);
// Inside a writer's temporary folder: the former folder of data, moved in right before the swap.
inline constexpr const char* kFormerDataEntry = "~former";
// Where a former folder of data `name` that held files of the player's is kept: "startgrid-data
// (replaced)", then "startgrid-data (replaced 2)" and so on while a name is taken.
std::string KeptDataFolderName(std::string_view name, int n);
inline constexpr int kKeptNameAttempts = 99;
// Where version 1.4.0 set a former folder aside during a replacement: "~startgrid-data.old". Such a
// folder is never put back; it goes or is kept as a former folder.
std::string ReplacedDataFolderName(std::string_view name);
// The refusal when another run's work beside `folder` took part of this run's.
std::string AnotherRunText(std::string_view folder);

// What a reader of a player's file says when it was given an empty path.
inline constexpr const char* kNoFileGiven = "No file was given: give the path of the profile your game wrote.";

// A profile file (UTF-8 path), exactly 54966 bytes, read through `files`; nullopt with the problem,
// naming the file and what is there, when it cannot be read or is another length. Never more than one
// byte beyond a profile's length is read.
std::optional<std::vector<uint8_t>> ReadProfileFile(std::string_view path, FileSystem& files, std::string& problem);

// A car table is far smaller; a larger file is refused unread.
inline constexpr uintmax_t kLargestCarTableFile = 1024 * 1024;

}  // namespace startgrid
