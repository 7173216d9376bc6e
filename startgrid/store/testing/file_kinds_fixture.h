// One small fixture read through each system's file calls: a profile, a folder, links to a file, a
// folder and a device, a FIFO and a read-only profile. Every system lists the same entries and gives the same
// outcomes: the POSIX tests make the fixture themselves, the Win32 test under Wine prints the plan for
// its driver to make it on the Linux side and then checks it with these same lines.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_system.h"

namespace startgrid::fixture {

enum class Made { File, Folder, LinkToFile, LinkToFolder, LinkToDevice, Fifo, ReadOnlyFile };

struct Part {
  const char* path;  // below the fixture folder, "/"-separated
  Made made;
};
// Links lead to "outside/file" and "outside/folder" beside the fixture folder, and to /dev/zero.
inline constexpr Part kParts[] = {
    {"abc", Made::Folder},         {"abc/abc", Made::File},          {"empty", Made::Folder},
    {"link", Made::LinkToFile},    {"dlink", Made::LinkToFolder},    {"zlink", Made::LinkToDevice},
    {"fifo", Made::Fifo},          {"ro", Made::Folder},             {"ro/ro", Made::ReadOnlyFile},
};

inline const char* MadeName(Made made) {
  switch (made) {
    case Made::File: return "file";
    case Made::Folder: return "folder";
    case Made::LinkToFile: return "link-to-file";
    case Made::LinkToFolder: return "link-to-folder";
    case Made::LinkToDevice: return "link-to-device";
    case Made::Fifo: return "fifo";
    case Made::ReadOnlyFile: return "read-only-file";
  }
  return "";
}

struct Outcome {
  const char* folder;
  const char* name;
  EntryKind listed;                   // what List and KindOf tell
  FileStatus::Code read;              // what ReadFile answers
  FileStatus::Code replaced;          // what ReplaceFile answers for the identity ReadFile gave (or none)
};
inline constexpr Outcome kOutcomes[] = {
    {"", "abc", EntryKind::Folder, FileStatus::Code::NotAFile, FileStatus::Code::NotAFile},
    {"abc", "abc", EntryKind::File, FileStatus::Code::Done, FileStatus::Code::Done},
    {"", "empty", EntryKind::Folder, FileStatus::Code::NotAFile, FileStatus::Code::NotAFile},
    {"", "link", EntryKind::Link, FileStatus::Code::NotAFile, FileStatus::Code::NotAFile},
    {"", "dlink", EntryKind::Link, FileStatus::Code::NotAFile, FileStatus::Code::NotAFile},
    {"", "zlink", EntryKind::Link, FileStatus::Code::NotAFile, FileStatus::Code::NotAFile},
    {"", "fifo", EntryKind::Pipe, FileStatus::Code::NotAFile, FileStatus::Code::NotAFile},
    {"", "ro", EntryKind::Folder, FileStatus::Code::NotAFile, FileStatus::Code::NotAFile},
    {"ro", "ro", EntryKind::File, FileStatus::Code::Done, FileStatus::Code::ReadOnly},
};

// The fixture at `folder` read through `files`: one line for each outcome that is not as above, none
// when all are. The fixture is left as it was. `linkToDevice` is what a link to a device is taken for: a
// link, or a device where the system cannot tell a device's final path (Wine 10 cannot).
inline std::vector<std::string> Check(FileSystem& files, const std::string& folder,
                                      EntryKind linkToDevice = EntryKind::Link) {
  const auto listedAs = [&](const Outcome& o) { return std::string_view(o.name) == "zlink" ? linkToDevice : o.listed; };
  std::vector<std::string> wrong;
  FileStatus status;
  const std::unique_ptr<OpenFolder> opened = files.Open(folder, status);
  if (!opened) return {"cannot open " + folder + ": " + status.reason};
  std::map<std::string, EntryKind> expected, listed;
  for (const Outcome& o : kOutcomes) {
    if (*o.folder == '\0') expected[o.name] = listedAs(o);
  }
  if (const auto entries = opened->List("", status)) {
    for (const FolderEntry& entry : *entries) listed[entry.name] = entry.kind;
  }
  if (listed != expected) {
    std::string seen = "the listing differs:";
    for (const auto& [name, kind] : listed) seen += std::string(" ") + name + " (" + KindName(kind) + ")";
    wrong.push_back(seen + " " + status.reason);
  }
  const std::vector<uint8_t> copy = {1, 2, 3};
  for (const Outcome& o : kOutcomes) {
    const std::string at = std::string(o.folder) + "/" + o.name;
    if (opened->KindOf(o.folder, o.name) != listedAs(o)) wrong.push_back(at + ": KindOf");
    FileIdentity identity;
    opened->ReadFile(o.folder, o.name, 1000, status, &identity);
    if (status.code != o.read) wrong.push_back(at + ": ReadFile answers " + status.reason);
    if (status.code == FileStatus::Code::NotAFile && status.found != listedAs(o)) {
      wrong.push_back(at + ": ReadFile finds " + KindName(status.found));
    }
    std::unique_ptr<HeldFile> held;
    if (!opened->WriteNewFile("", "~copy.tmp", copy, &held).ok() || !opened->HeldByWriter("", "~copy.tmp")) {
      wrong.push_back(at + ": a held copy");
    }
    // Done would replace the profile: its copy goes back into place afterwards.
    std::optional<std::vector<uint8_t>> kept;
    if (o.replaced == FileStatus::Code::Done) kept = opened->ReadFile(o.folder, o.name, 1000, status);
    const FileStatus replaced = opened->ReplaceFile("~copy.tmp", o.folder, o.name, identity);
    if (replaced.code != o.replaced) wrong.push_back(at + ": ReplaceFile answers " + replaced.reason);
    held.reset();
    if (replaced.ok() && kept) {
      opened->WriteNewFile("", "~copy.tmp", *kept);
      opened->ReadFile(o.folder, o.name, 1000, status, &identity);
      opened->ReplaceFile("~copy.tmp", o.folder, o.name, identity);
    } else {
      opened->RemoveFile("", "~copy.tmp");
    }
    if (opened->HeldByWriter("", "~copy.tmp")) wrong.push_back(at + ": the copy is still held");
  }
  return wrong;
}

}  // namespace startgrid::fixture
