/*
 * PlayersData keeps the player's data in use in data_; when that is empty, the data the program
 * carries is used instead. Load reads the startgrid-data folder beside the program, and Reload
 * turns a failed read into a message for the player. BuildOnProfile learns from a profile file,
 * mends leftovers, asks the player once and writes the folder, showing a box at each step. Dropped
 * files and the profile chooser both lead into BuildOnProfile.
 */
#include "pages/win32/players_data.h"

#include "cardata/build_on_profile.h"
#include "cardata/data_notice.h"
#include "core/win32/resources.h"
#include "core/win32/text.h"
#include "pages/win32/form.h"
#include "pages/win32/profile_chooser.h"

namespace startgrid {

std::string PlayersData::Folder() const { return Narrow(ProgramFolder() + L"\\" + Widen(kPlayersDataFolderName)); }

std::vector<std::string> PlayersData::Repair() { return RepairDataFolders(Folder(), services_.files()); }

// A nullopt result means the folder is absent (the program's data is then used) or read and taken
// into use. Only a folder that is there but unusable comes back, and data_ is kept as it was.
std::optional<DataFolderResult> PlayersData::Load() {
  const MOD_Main packs = services_.UnlockPacks();  // the packs' positions must hold 0 in the player's base profile too
  DataFolderResult read = ReadDataFolder(Folder(), packs.UnlockPacks, services_.files());
  if (read.absent) {
    data_.reset();  // none: the program's data
    return std::nullopt;
  }
  if (!read.data) return read;  // the data in use stays as it was
  data_ = std::move(read.data);
  return std::nullopt;
}

// The folder read lands in the caller's `read`, so the returned pointer stays valid only as long
// as that optional does.
const DataFolder* PlayersData::GoingOnWith(std::optional<DataFolder>& read) const {
  if (data_) return &*data_;
  // A profile dropped on startgrid.exe is refused before the start loads the folder beside it.
  const MOD_Main packs = services_.UnlockPacks();
  read = ReadDataFolder(Folder(), packs.UnlockPacks, services_.files()).data;
  return read ? &*read : nullptr;
}

// The message says which data stays in use, judged by data_ after Load has kept or cleared it.
bool PlayersData::Reload(std::string& problem) {
  const std::optional<DataFolderResult> failed = Load();
  if (!failed) return true;
  problem = std::string("The folder ") + kPlayersDataFolderName + " was written, but it cannot be used:\n\n" +
            failed->problem + "\n\nNew profiles are built on " +
            (data_ ? "the data startgrid had." : "the built-in stand-in data.");
  return false;
}

// The file is checked before the folder is touched at all, so a refused profile changes nothing on
// disk. The refusal names the data startgrid goes on with.
bool PlayersData::BuildOnProfile(HWND owner, std::string_view path) {
  const MOD_Main packs = services_.UnlockPacks();
  const LearnResult result = LearnFromFile(path, services_.files(), packs.UnlockPacks);
  if (!result.learned) {
    std::optional<DataFolder> read;
    ShowText(owner, RefusedProfileText(result.problem, GoingOnWith(read)), "", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const std::string folder = Folder();
  // What an interrupted run left is mended first, so that the question tells the folder as it is.
  if (const std::vector<std::string> repaired = Repair(); !repaired.empty()) {
    ShowText(owner, RepairedText(repaired), "", MB_OK | MB_ICONINFORMATION);
  }
  // A folder that is in the way ends the run before the question, so the player is never asked
  // about a write that cannot happen.
  const DataFolderNow now = DataFolderAt(folder, services_.files(), packs.UnlockPacks);
  if (now.kind == DataFolderNow::Kind::InTheWay) {
    ShowText(owner, CannotWriteDataText(now.problem, DataFolderWritten::Why::InTheWay), "", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Yes is the default: the player brought this profile on purpose.
  if (ShowText(owner, BuildOnQuestion(*result.learned, now), "", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) != IDYES)
    return false;
  const DataFolderWritten written = WriteLearnedData(folder, *result.learned, now, services_.files(), packs.UnlockPacks);
  // Repairs made while writing are reported even when the write then fails.
  if (!written.repaired.empty()) ShowText(owner, RepairedText(written.repaired), "", MB_OK | MB_ICONINFORMATION);
  if (written.problem) {
    ShowText(owner, CannotWriteDataText(*written.problem, written.why), "", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!written.keptFormerText.empty()) ShowText(owner, written.keptFormerText, "", MB_OK | MB_ICONINFORMATION);
  return true;
}

void PlayersData::OfferDroppedProfile(HWND owner) {
  // dropped_ is emptied by the exchange, so the offer is made at most once. With no dropped file
  // nothing is shown; with more than one, none is built.
  const std::vector<std::string> dropped = std::exchange(dropped_, {});
  if (dropped.size() > 1) {
    std::optional<DataFolder> read;
    ShowText(owner, SeveralFilesText(dropped.size(), GoingOnWith(read)), "", MB_OK | MB_ICONEXCLAMATION);
  }
  if (dropped.size() == 1) BuildOnProfile(owner, dropped.front());
}

bool PlayersData::BuildOnChosenProfile(HWND owner, const MOD_Main& state, const LayoutScale& scale) {
  const MOD_Main packs = services_.UnlockPacks();
  const std::vector<CareerProfile> careers = CareerProfiles(state, services_.files(), packs.UnlockPacks);
  const std::optional<std::string> chosen = ChooseCareerProfile(owner, careers, state.SaveFolder, scale);
  // A cancelled chooser returns false without showing any further box.
  return chosen && BuildOnProfile(owner, *chosen);
}

std::string PlayersData::Notice(bool linkBeside) const {
  return data_ ? PlayersDataNotice(*data_, kPlayersDataFolderName, linkBeside) : StandInDataNotice(linkBeside);
}

// The carried data comes from the program's resource named SG.
ProfileData PlayersData::Data() const { return data_ ? data_->View() : BuiltInData(services_.ResourceBytes(L"SG")); }

}  // namespace startgrid
