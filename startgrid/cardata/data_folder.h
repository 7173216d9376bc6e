// A folder of profile data that a player brings: the game's real base profile and car table, used
// instead of the data the program carries.
//
//   FOLDER/base_profile.bin   the base profile: exactly the 54966 bytes of a profile
//   FOLDER/car_table.txt      the starting-car table as text (car_table_text.h)
//
// One writer at a time: every run that writes, replaces, mends or clears a folder of data or what its
// writers leave beside it holds the writers' lock (kLockFileName) of the folder that holds it, for the
// whole of its work. A reader needs no lock: it reads both files through one opened folder.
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
  bool absent = false;             // nothing is at the folder's place
  bool replacing = false;          // another run kept replacing it for longer than a reader waits
};

// Reads the folder (UTF-8 path) through `files` and holds it to every rule of CheckProfileData. Its two
// files are read as every file is (regular files only, never through a link, never waiting for a
// writer, never beyond their bounds), and both from one folder: when another run puts a new folder in
// its place meanwhile, the new one is read again whole; while another run replaces it, the reader
// waits for it (as long as a writer waits for the lock) and reads the new one.
DataFolderResult ReadDataFolder(std::string_view folder, std::span<const UnlockPack> packs, FileSystem& files);

// What became of a folder of data that was to be written, and what was mended before.
struct DataFolderWritten {
  std::optional<std::string> problem;  // nullopt when the folder was written
  enum class Why {
    None,
    Exists,      // a folder is at the name, and it was not to be replaced
    InTheWay,    // something else is at the name, which is never touched, or no usable name was given
    AnotherRun,  // another startgrid was writing beside it and kept at it for longer than a writer waits
    InUse,       // Windows keeps the folder there in place while another program shows it or a file in it
    System,      // the system refused (no rights, a full disk, ...)
  } why = Why::None;
  // Where the former folder of data was kept (a full path), when it held more than the two files
  // startgrid writes or could not be removed; empty otherwise. `keptFormerText` says it to the player.
  std::string keptFormer;
  std::string keptFormerText;
  // What mending the leftovers of interrupted runs did to the player's folders, before anything was
  // written: a paragraph each (RepairDataFolders).
  std::vector<std::string> repaired;
};

// Whether a folder that is at the name is replaced or refused (Exists).
enum class IfThere { Refuse, Replace };

// Makes the folder `folder` (UTF-8 path) holding the base profile and the car table text, whole or not
// at all, as the only writer beside it: both files are written and flushed in a temporary folder beside
// it, which then takes the folder's name. With IfThere::Replace a folder of data at that name is
// replaced: it is set aside right before the new one takes the name, and once the new one has it,
// goes when it holds nothing but the two files startgrid writes; otherwise it is kept whole beside it
// (KeptDataFolderName). Anything else than a folder at the name (a link, a file) is never touched.
DataFolderWritten WriteWholeDataFolder(std::string_view folder, std::span<const uint8_t> baseProfile,
                                       std::string_view carTable, FileSystem& files, IfThere ifThere);

// Writes `data` into the folder, made when missing: the base profile's first 54966 bytes and the car
// table as text, each as a new file. Never replaces a file: when either file exists already, nothing
// is written.
DataFolderWritten WriteDataFolder(std::string_view folder, const ProfileData& data, FileSystem& files);

// Whether nothing is at the folder's place, once a replacement of it under way has finished: a folder that
// another run keeps replacing for longer than a reader waits is not absent (ReadDataFolder says so).
bool DataFolderAbsent(std::string_view folder, FileSystem& files);

// Mends what interrupted writers left beside the folder of data `folder` (UTF-8 path), when they left
// anything and no other run is writing there (which mends before it writes, and is not waited for): a former folder set aside before a new one took its
// name goes back to it; one set aside after is settled as after a replacement and never comes back.
// What it did to the player's folders, a paragraph each; nothing when it did nothing the player sees.
std::vector<std::string> RepairDataFolders(std::string_view folder, FileSystem& files);

// Where a former folder of data `name` that held files of the player's is kept: "startgrid-data
// (replaced)", then "startgrid-data (replaced 2)" and so on while a name is taken.
std::string KeptDataFolderName(std::string_view name, int n);
inline constexpr int kKeptNameAttempts = 99;
// Where version 1.4.0 set a former folder aside during a replacement: "~startgrid-data.old". Such a
// folder is never put back; it goes or is kept as a former folder.
std::string ReplacedDataFolderName(std::string_view name);
// Where a replacement sets the former folder `name` aside until the new one has its name:
// "~startgrid-data.H.former", H the 16 digits of the temporary folder the new one is written in.
std::string FormerDataFolderName(std::string_view name, std::string_view temporaryFolder);

// A car table is far smaller; a larger file is refused unread.
inline constexpr uintmax_t kLargestCarTableFile = 1024 * 1024;

}  // namespace startgrid
