/*
 * Turns a file a player brings into either a profile's bytes or a ProfileRefusal, and turns any
 * refusal into text. ReadBroughtFile opens the parent folder, then reads the named entry within
 * kLargestBroughtFile. It classifies a failure by the file-system status, and a file of the wrong
 * length by its first bytes. RefusalOfLearning maps a LearnResult's refusal onto the same kinds.
 * RefusalFirstSentence, RefusalText and RefusalInAFewWords phrase a refusal at three lengths,
 * switching on its kind and reading its path, name, figures and found fields.
 */
#include "cardata/profile_refusal.h"

#include <algorithm>
#include <span>

#include "core/paths.h"
#include "core/profile_layout.h"

namespace startgrid {
namespace {

using Kind = ProfileRefusal::Kind;

// Where a player finds the file they meant: said to anyone who brought something else. The career's name
// is said where the path tells it (a file in a folder of its own name, as the game keeps them), else in words.
std::string WhereProfilesAre(const ProfileRefusal& refusal) {
  // The folder is the path up to its last slash or backslash, and folderName is that folder's last
  // component. With no separator the folder is empty; npos + 1 wraps to 0, so folderName is then
  // the whole folder.
  const std::string_view path = refusal.path;
  const size_t cut = path.find_last_of("\\/");
  const std::string_view folder = cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
  const std::string_view folderName = folder.substr(folder.find_last_of("\\/") + 1);
  const std::string where = "the game keeps each career's profile in its save folder NFS Underground 2, as ";
  // The career's name is said only when it is non-empty and equals its enclosing folder's name:
  // for path a/Run/Run with name Run, folderName is Run.
  if (!refusal.name.empty() && folderName == refusal.name) {
    return where + "the file " + refusal.name + " inside the career's folder " + refusal.name + ".";
  }
  return where + "a file named after the career, inside a folder of the same name.";
}

// The way to a profile that can be learned from, for a profile of a career that cannot.
constexpr const char* kStartANewCareer =
    "start a new career in the game, quit the game, and use the profile it wrote for that career.";

// For a length of 1000 this gives "It is 1000 bytes long; a profile has 54966 bytes.", the figures
// line of a refusal.
std::string LengthFigures(uint64_t length) {
  return "It is " + std::to_string(length) + " bytes long; a profile has " + std::to_string(kProfileSize) + " bytes.";
}

// A size check comes first, so std::equal never reads past the end of a shorter span.
bool StartsWith(std::span<const uint8_t> bytes, std::string_view start) {
  return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

// Text in any code page: no byte below a blank but tabs and line ends.
bool IsText(std::span<const uint8_t> bytes) {
  // An empty span counts as text, which is why KindOfContent tests for empty first.
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b >= 0x20 || b == '\t' || b == '\n' || b == '\r'; });
}

// What a file of another length than a profile's is.
Kind KindOfContent(std::span<const uint8_t> bytes) {
  // Order decides the kind: empty first, then a profile's header, whose wrong length makes
  // OtherSize, then the two program signatures, then text.
  if (bytes.empty()) return Kind::Empty;
  if (StartsWith(bytes, "20CM")) return Kind::OtherSize;  // every profile begins so
  // The literal is split after \x7F, because a hex escape would otherwise take the following E as
  // one of its digits.
  if (StartsWith(bytes, "MZ") || StartsWith(bytes, "\x7F" "ELF")) return Kind::Program;
  if (IsText(bytes)) return Kind::Text;
  return Kind::NotAProfile;
}

// figures defaults to empty, and RefusalText adds a figures line only when it is not empty.
ProfileRefusal Refused(Kind kind, std::string_view path, std::string_view name, std::string figures = {}) {
  ProfileRefusal refusal;
  refusal.kind = kind;
  refusal.path = path;
  refusal.name = name;
  refusal.figures = std::move(figures);
  return refusal;
}

}  // namespace

// Each kind has its own opening sentence; the return after the switch covers a kind value outside
// the enumerators.
std::string RefusalFirstSentence(const ProfileRefusal& refusal) {
  const std::string& name = refusal.name;
  switch (refusal.kind) {
    case Kind::NothingGiven: return kNoFileGiven;
    // Kinds that say something else was brought end with WhereProfilesAre; kinds about a career
    // that went on, or a changed profile, end with kStartANewCareer instead.
    case Kind::Missing: return "There is no file " + name + " there: check its name and folder; " + WhereProfilesAre(refusal);
    case Kind::CareerFolder:
      return name + " is a career's folder, not its profile: use the file " + name + " inside it.";
    case Kind::Folder: return name + " is a folder, not a profile: " + WhereProfilesAre(refusal);
    case Kind::Link:
      return name + " is a file-system link (a symbolic link or a junction), which startgrid never follows: use "
                    "the profile itself.";
    case Kind::NotAFile:
      // refusal.found names the entry's kind; ReadBroughtFile sets it in its Link and NotAFile
      // branch.
      return name + " is " + KindName(refusal.found) + ", not a file: use the profile your game wrote; " +
             WhereProfilesAre(refusal);
    case Kind::Empty: return name + " is an empty file, not a profile of the game: " + WhereProfilesAre(refusal);
    case Kind::Text: return name + " is a text file, not a profile of the game: " + WhereProfilesAre(refusal);
    case Kind::Program: return name + " is a program, not a profile of the game: " + WhereProfilesAre(refusal);
    case Kind::OtherSize:
      return name + " begins like a profile of the game, but it is not as long as one: use the profile your game "
                    "wrote, as it wrote it; " + WhereProfilesAre(refusal);
    case Kind::TooLarge:
      return name + " is far larger than a profile of the game, so it is not one: " + WhereProfilesAre(refusal);
    case Kind::NotAProfile: return name + " is not a profile of the game: " + WhereProfilesAre(refusal);
    case Kind::InUse:
      return name + " is in use by another program, the game perhaps: close the game first, then try again.";
    case Kind::Unreadable: return name + " cannot be read: check that it is yours to read, then try again.";
    case Kind::PartsUnlocked:
      return name + " is the profile of a career that went on (parts are unlocked in it), not of a new career: " +
             kStartANewCareer;
    case Kind::UnknownCar:
      return name + " holds a car that is none of the game's 31 starting cars: " + kStartANewCareer;
    case Kind::NotAsTheGameWrote:
      return name + " was changed after the game wrote it: " + kStartANewCareer;
    case Kind::Fault:
      return "startgrid could not learn from " + name +
             ", a fault of startgrid: please tell its makers, with the file; meanwhile " + kStartANewCareer;
  }
  return name + " is not a profile of the game.";
}

// The sentence comes first, then the path if it adds to the name, then the figures, each on its
// own line after one blank line. With name Run, path a/Run/Run and no figures, the result is
// "<sentence>\n\na/Run/Run".
std::string RefusalText(const ProfileRefusal& refusal) {
  std::string text = RefusalFirstSentence(refusal);
  // A NothingGiven refusal has an empty path, and a root refusal has its name equal to its path,
  // so neither gets a path line.
  const bool pathSaysMore = !refusal.path.empty() && refusal.path != refusal.name;
  if (pathSaysMore || !refusal.figures.empty()) text += "\n";
  if (pathSaysMore) text += "\n" + refusal.path;
  if (!refusal.figures.empty()) text += "\n" + refusal.figures;
  return text;
}

// The short form; the kinds that differ only in what wrong file was brought collapse into the one
// phrase after the switch.
std::string RefusalInAFewWords(const ProfileRefusal& refusal) {
  switch (refusal.kind) {
    case Kind::NothingGiven:
    case Kind::Missing: return "no profile file in it";
    case Kind::CareerFolder:
    case Kind::Folder: return "a folder where its profile should be";
    case Kind::Link: return "a file-system link, never followed";
    case Kind::NotAFile: return std::string(KindName(refusal.found)) + ", not a file";
    case Kind::Empty: return "an empty file, not a profile";
    case Kind::InUse: return "in use by another program: close the game first";
    case Kind::Unreadable: return "cannot be read: " + refusal.figures;
    case Kind::PartsUnlocked: return "parts unlocked: not a new career";
    case Kind::UnknownCar: return "its car is none of the 31";
    case Kind::NotAsTheGameWrote: return "changed after the game wrote it";
    case Kind::Fault: return "cannot be learned from";
    case Kind::Text:
    case Kind::Program:
    case Kind::OtherSize:
    case Kind::TooLarge:
    case Kind::NotAProfile: break;
  }
  return "not a profile of the game";
}

// Every early return leaves bytes empty with refusal set; bytes is filled only for a file of
// exactly kProfileSize bytes.
BroughtFile ReadBroughtFile(std::string_view path, FileSystem& files) {
  BroughtFile brought;
  if (path.empty()) {  // not the current folder, nor a file without a name
    brought.refusal = Refused(Kind::NothingGiven, path, "");
    return brought;
  }
  // SplitPath gives the parent and the last component by the file system's separator; the parent
  // is opened first, so its failure is told apart from the file's.
  const auto [parent, name] = SplitPath(path, files.Separator());
  FileStatus status;
  const std::unique_ptr<OpenFolder> folder = files.Open(parent, status);
  if (!folder) {
    // A parent that is absent, or is not a folder, is told as a missing file; any other failure is
    // Unreadable, with the system's reason as figures.
    const bool missing = status.code == FileStatus::Code::Missing || status.code == FileStatus::Code::NotAFolder;
    brought.refusal = Refused(missing ? Kind::Missing : Kind::Unreadable, path, name,
                              missing ? "" : Sentence(status.reason));
    return brought;
  }
  if (name.empty()) {  // a root: a folder
    brought.refusal = Refused(Kind::Folder, path, path);
    return brought;
  }
  // Reads name within the opened folder, bounded by kLargestBroughtFile; on failure the switch
  // takes status.code, status.found and status.size.
  std::optional<std::vector<uint8_t>> bytes = folder->ReadFile("", name, kLargestBroughtFile, status);
  if (!bytes) {
    switch (status.code) {
      case FileStatus::Code::Missing: brought.refusal = Refused(Kind::Missing, path, name); break;
      case FileStatus::Code::NotAFile:
        if (status.found == EntryKind::Folder) {
          // A folder that holds a file of its own name is taken for a career's folder, so the
          // player is pointed at the file inside.
          const bool career = folder->KindOf(name, name) == EntryKind::File;
          brought.refusal = Refused(career ? Kind::CareerFolder : Kind::Folder, path, name);
        } else {
          brought.refusal = Refused(status.found == EntryKind::Link ? Kind::Link : Kind::NotAFile, path, name);
          // found is kept so the text can name what was there, such as Device for /dev/zero in the
          // tests.
          brought.refusal.found = status.found;
        }
        break;
      // status.size becomes the figures, so the message shows how large the refused file was.
      case FileStatus::Code::TooLong: brought.refusal = Refused(Kind::TooLarge, path, name, LengthFigures(status.size)); break;
      case FileStatus::Code::InUse:
      // InUse and Busy are told alike, as in use by another program.
      case FileStatus::Code::Busy: brought.refusal = Refused(Kind::InUse, path, name, Sentence(status.reason)); break;
      default: brought.refusal = Refused(Kind::Unreadable, path, name, Sentence(status.reason)); break;
    }
    return brought;
  }
  // A file read whole but of another length is classified by its content; an empty one gets no
  // figures, since its sentence already says it is empty.
  if (bytes->size() != static_cast<size_t>(kProfileSize)) {
    brought.refusal = Refused(KindOfContent(*bytes), path, name, bytes->empty() ? "" : LengthFigures(bytes->size()));
    return brought;
  }
  brought.bytes = std::move(bytes);
  return brought;
}

// The learner's problem text becomes the figures; NotAProfile and None both fall through to a
// NotAProfile refusal.
ProfileRefusal RefusalOfLearning(const LearnResult& result, std::string_view path, char separator) {
  const std::string name = SplitPath(path, separator).second;
  switch (result.refusal) {
    case LearnRefusal::PartsUnlocked: return Refused(Kind::PartsUnlocked, path, name, result.problem);
    case LearnRefusal::UnknownCar: return Refused(Kind::UnknownCar, path, name, result.problem);
    case LearnRefusal::NotAsTheGameWrote: return Refused(Kind::NotAsTheGameWrote, path, name, result.problem);
    case LearnRefusal::Fault: return Refused(Kind::Fault, path, name, result.problem);
    case LearnRefusal::NotAProfile:
    case LearnRefusal::None: break;
  }
  return Refused(Kind::NotAProfile, path, name, result.problem);
}

}  // namespace startgrid
