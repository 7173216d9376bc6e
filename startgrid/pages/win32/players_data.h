// The data new profiles are made from: the player's folder startgrid-data beside startgrid.exe when it is
// there, else the data the program carries; and building that folder on a profile the player's game wrote,
// dropped on startgrid.exe or chosen from the save folder's profiles, without a command prompt.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cardata/data_folder.h"
#include "controls/layout_scale.h"
#include "core/mod_main.h"
#include "pages/win32/services.h"

namespace startgrid {

class PlayersData {
 public:
  // `dropped`: the files the program was started with (dropped on startgrid.exe), UTF-8.
  PlayersData(Services& services, std::vector<std::string> dropped)
      : services_(services), dropped_(std::move(dropped)) {}

  // Mends what an interrupted run left beside the program's folder startgrid-data, unless another run is
  // at work there; what it did to the player's folders, a paragraph each.
  std::vector<std::string> Repair();
  // The player's folder startgrid-data beside the program, read when it is there; what was read, when it is
  // there but cannot be used (or another run keeps replacing it): the data in use then stays as it was.
  std::optional<DataFolderResult> Load();
  // The same after startgrid-data was written: when the new folder cannot be used after all, the data
  // there was before stays in use, and the problem says so.
  bool Reload(std::string& problem);
  bool Used() const { return data_.has_value(); }
  // Whether the player's data in use was learned from a profile their game wrote.
  bool Learned() const { return data_ && data_->learned; }
  // What the notices page says of the data; where the page shows its link to build on a profile beside the
  // line, the stand-in line without the guide's way out and learned data by its car alone.
  std::string Notice(bool linkBeside = false) const;
  // The data new profiles are made from: the player's, or the data the program carries.
  ProfileData Data() const;

  // Builds the player's data on the profile file at `path`, which their game wrote: checks it as data
  // learn does, tells what it found and asks once (boxes owned by `owner`), then writes startgrid-data
  // beside the program, or replaces the one there whole. true when it was written.
  bool BuildOnProfile(HWND owner, std::string_view path);
  // At start: a profile dropped on startgrid.exe is offered to be built on; several are refused.
  void OfferDroppedProfile(HWND owner);
  // The notices page's way: the save folder's profiles (of `state`) to choose one from, then as
  // BuildOnProfile.
  bool BuildOnChosenProfile(HWND owner, const MOD_Main& state, const LayoutScale& scale);

 private:
  std::string Folder() const;
  // The data startgrid goes on with when nothing is built: the data in use, or else the folder beside the
  // program, read into `read`; nullptr for the built-in data.
  const DataFolder* GoingOnWith(std::optional<DataFolder>& read) const;

  Services& services_;
  std::vector<std::string> dropped_;
  std::optional<DataFolder> data_;
};

}  // namespace startgrid
