// What startgrid says of a file a player brings as their game's profile and that new profiles cannot be
// built on: one place for the words that the wizard's boxes, its list of the save folder's profiles and
// the command line share. The first sentence says what the file is and what to do, in a player's words;
// the figures (sizes, positions, values, the system's reason) come after it, for those who want them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cardata/learn.h"
#include "store/file_system.h"

namespace startgrid {

struct ProfileRefusal {
  enum class Kind {
    NothingGiven,       // an empty path
    Missing,            // nothing at the path
    CareerFolder,       // a career's folder, which holds the file of its name
    Folder,             // another folder
    Link,               // a file-system link, never followed
    NotAFile,           // a device, a FIFO or anything else but a file: `found`
    Empty,              // 0 bytes
    Text,               // a text file
    Program,            // a program (Windows or Linux)
    OtherSize,          // begins as a profile does, but is not a profile's length
    TooLarge,           // far longer than a profile
    NotAProfile,        // anything else that is not laid out as the game's profiles are
    InUse,              // another program (the game) holds it open
    Unreadable,         // the system refused to read it
    PartsUnlocked,      // a career that went on
    UnknownCar,         // its car is none of the 31
    NotAsTheGameWrote,  // changed after the game wrote it
    Fault,              // the data made of it would break a rule: a fault of startgrid
  };
  Kind kind = Kind::NotAProfile;
  std::string path;     // as the player gave it, or as the save folder's listing makes it
  std::string name;     // the file's name, the last part of its path
  std::string figures;  // what was found, in figures or the system's words; may be empty
  EntryKind found = EntryKind::Other;  // with NotAFile
};

// The first sentence: what the file is and what to do.
std::string RefusalFirstSentence(const ProfileRefusal& refusal);

// The first sentence, then the path (when it says more than the name) and the figures, each on a line
// of its own: a message box breaks a path that stands alone at its separators.
std::string RefusalText(const ProfileRefusal& refusal);

// A few words for a list of the save folder's profiles, where the folder's name stands beside them.
std::string RefusalInAFewWords(const ProfileRefusal& refusal);

// What a reader of a player's file says when it was given an empty path.
inline constexpr const char* kNoFileGiven = "No file was given: give the path of the profile your game wrote.";

// Far more than any profile: a longer file is refused unread.
inline constexpr size_t kLargestBroughtFile = 1024 * 1024;

// The bytes of the file at `path` (UTF-8), read as every file is (a regular file, never through a link,
// never waiting, within its bound), when it is a profile's length; otherwise why it is not a profile.
struct BroughtFile {
  std::optional<std::vector<uint8_t>> bytes;
  ProfileRefusal refusal;  // when there are no bytes
};
BroughtFile ReadBroughtFile(std::string_view path, FileSystem& files);

// Why learning refused the profile at `path`, of the right length, with learning's figures.
ProfileRefusal RefusalOfLearning(const LearnResult& result, std::string_view path, char separator);

}  // namespace startgrid
