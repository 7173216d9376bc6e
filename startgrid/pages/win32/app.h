// The program: the shared state, the wizard's windows (at most one of each), the hand-over from one
// window to the next, and the message loop with the pages' key preview. What the windows use besides, it
// composes once and hands out: the services (services.h) and the data profiles are made from
// (players_data.h).
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/mod_main.h"
#include "pages/core/wizard_windows.h"
#include "pages/win32/form.h"
#include "pages/win32/players_data.h"
#include "pages/win32/services.h"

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
  App(HINSTANCE instance, std::vector<std::string> dropped)
      : services_(instance, [this](DWORD milliseconds) { WaitPainting(milliseconds); }),
        playersData_(services_, std::move(dropped)) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  HINSTANCE instance() const { return services_.instance(); }
  MOD_Main& state() { return state_; }
  Services& services() { return services_; }
  PlayersData& playersData() { return playersData_; }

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

  // Under Wine, the loader may find the save folder in another user folder of the prefix.
  void SetSaveFolderOfAnotherUser(bool another) { saveFolderOfAnotherUser_ = another; }
  bool SaveFolderOfAnotherUser() const { return saveFolderOfAnotherUser_; }

 private:
  // Key preview: a page sees Enter, Esc and Tab before the focused control. true: handled here.
  bool PreviewKey(MSG& msg);
  // Waits on the window thread (for another run's lock, or a move kept back for a moment) while the
  // windows go on painting and answering the system, so that none is taken for hung; clicks and keys
  // wait in the queue until the page's action is done.
  void WaitPainting(DWORD milliseconds);
  Form* PageOf(HWND hwnd) const;

  MOD_Main state_;
  Services services_;
  PlayersData playersData_;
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
