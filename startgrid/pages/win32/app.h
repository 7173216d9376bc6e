// The program: the shared state, the wizard's windows (at most one of each), the hand-over from one
// window to the next, the message loop with the pages' key preview, and the program's resources.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/win32/gdi.h"

#include "core/mod_main.h"
#include "pages/core/wizard_windows.h"
#include "cardata/data_folder.h"
#include "profile/profile_names.h"
#include "pages/win32/form.h"
#include "savefolder/win32/win32_code_page.h"
#include "store/profile_store.h"
#include "store/win32/win32_file_system.h"

namespace startgrid {

// Control identifiers shared by the pages.
inline constexpr int kIdImage1 = 101;  // Continue
inline constexpr int kIdImage2 = 102;  // Quit
inline constexpr int kIdText1 = 201;
inline constexpr int kIdList = 301;
inline constexpr int kIdCheck1 = 401;  // Check1 .. Check4 = 401 .. 404

class App {
 public:
  // `dropped`: the files the program was started with (dropped on startgrid.exe), UTF-8.
  App(HINSTANCE instance, std::vector<std::string> dropped) : instance_(instance), dropped_(std::move(dropped)) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  HINSTANCE instance() const { return instance_; }
  MOD_Main& state() { return state_; }

  // Starts with the loader and runs until no window is left; the process exit code.
  int Run();

  // Shows a window: creates it and runs its load handler when it is not loaded yet.
  Form* Show(WindowId window);
  // Unloads a window (destroys it); its object is freed once the handler that unloaded it is done.
  void Unload(WindowId window);
  // Leaves `current`: show the next window, unload current, let pending events run.
  void HandOver(WindowId current);
  // The same to another window than the next one (back to the name page for another name).
  void HandOverTo(WindowId current, std::optional<WindowId> next);
  // One pass of the pending window events, with the pages' key preview.
  void DoEvents();

  // From a form's WM_NCDESTROY.
  void FormDestroyed(WindowId window);

  // The bytes of an RCDATA resource (empty when missing); valid for the life of the program.
  std::span<const uint8_t> ResourceBytes(const wchar_t* name) const;

  // The player's folder startgrid-data beside the program, read when it is there (after mending what
  // an interrupted replacement of it left); false, with the problem, when it is there but cannot be used.
  bool LoadPlayersData(std::string& problem);

  // Builds the player's data on the profile file at `path`, which their game wrote: checks it as
  // data learn does, tells what it found and asks once (boxes owned by `owner`), then writes
  // startgrid-data beside the program, or replaces the one there whole. true when it was written.
  bool BuildOnProfile(HWND owner, std::string_view path);
  // At start: a profile dropped on startgrid.exe is offered to be built on; several are refused.
  void OfferDroppedProfile(HWND owner);
  // The notices page's way: the save folder's profiles to choose one from, then as BuildOnProfile.
  bool BuildOnChosenProfile(HWND owner, const LayoutScale& scale);
  bool UsesPlayersData() const { return playersData_.has_value(); }
  // What the notices page says of that data; the stand-in line without the guide's way out where the page
  // shows a way out beside it.
  std::string DataNotice(bool wayOutBeside = false) const;
  // The data new profiles are made from: the player's, or the data the program carries.
  ProfileData Data() const;

  // The system's code page; the file calls, through which every page and the loader reach the save
  // folder and the player's data; and the writer of profiles into the save folder, over those calls.
  const CodePage& codePage() const { return codePage_; }
  FileSystem& files() { return files_; }
  ProfileStore& store() { return store_; }

  // Under Wine, the loader may find the save folder in another user folder of the prefix.
  void SetSaveFolderOfAnotherUser(bool another) { saveFolderOfAnotherUser_ = another; }
  bool SaveFolderOfAnotherUser() const { return saveFolderOfAnotherUser_; }

  // A picture of the resources at its size for a DPI, decoded once and kept for the run (nullptr when
  // missing). The loader decodes the name page's pictures while it waits for its timer, so the page
  // opens without delay.
  HBITMAP Picture(const wchar_t* name, const LayoutScale& scale);

 private:
  std::string PlayersDataFolder() const;
  MOD_Main UnlockPacks() const;  // the four packs, whose positions every base profile holds 0 at
  // Key preview: a page sees Enter, Esc and Tab before the focused control. true: handled here.
  bool PreviewKey(MSG& msg);
  // The file calls of the wizard: they wait for another run with WaitPainting.
  Win32FileCalls FileCalls();
  // Waits on the window thread (for another run's lock, or a move kept back for a moment) while the
  // windows go on painting and answering the system, so that none is taken for hung; clicks and keys
  // wait in the queue until the page's action is done.
  void WaitPainting(DWORD milliseconds);
  Form* PageOf(HWND hwnd) const;

  HINSTANCE instance_;
  std::vector<std::string> dropped_;
  std::map<std::pair<std::wstring, int32_t>, GdiObject<HBITMAP>> pictures_;  // by name and DPI
  MOD_Main state_;
  Win32CodePage codePage_;
  Win32FileSystem files_{FileCalls()};
  ProfileStore store_{files_, ProfileNameClashTest(codePage_)};
  std::optional<DataFolder> playersData_;
  bool saveFolderOfAnotherUser_ = false;
  WizardWindows windows_;
  std::array<std::unique_ptr<Form>, kWindowOrder.size()> forms_;
  std::vector<std::unique_ptr<Form>> unloaded_;  // freed by the message loop, never inside a handler
  bool quitting_ = false;
};

// Factories of the six windows (one .cpp each).
std::unique_ptr<Form> MakeFrmIntro(App& app);
std::unique_ptr<Form> MakeFrm01(App& app);
std::unique_ptr<Form> MakeFrm02(App& app);
std::unique_ptr<Form> MakeFrm03(App& app);
std::unique_ptr<Form> MakeFrm04(App& app);
std::unique_ptr<Form> MakeFrm05(App& app);

}  // namespace startgrid
