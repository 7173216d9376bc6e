// The wizard's services, composed once for the run: the system's code page, the file system through which
// every page and the loader reach the save folder and the player's data (its waits spent painting), the
// writer of profiles into the save folder over it, and the program's resources and pictures.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>

#include "controls/layout_scale.h"
#include "controls/win32/gdi.h"
#include "core/mod_main.h"
#include "profile/profile_names.h"
#include "savefolder/win32/win32_code_page.h"
#include "store/profile_store.h"
#include "store/win32/win32_file_system.h"

namespace startgrid {

class Services {
 public:
  // `wait` spends a wait of the file system (for another run's lock, or a move kept back for a moment).
  Services(HINSTANCE instance, std::function<void(DWORD)> wait);
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  HINSTANCE instance() const { return instance_; }
  const CodePage& codePage() const { return codePage_; }
  FileSystem& files() { return files_; }
  ProfileStore& store() { return store_; }

  // The bytes of an RCDATA resource (empty when missing); valid for the life of the program.
  std::span<const uint8_t> ResourceBytes(const wchar_t* name) const;
  // The four unlock packs of the resources, whose positions every base profile holds 0 at.
  MOD_Main UnlockPacks() const;

  // A picture of the resources at its size for a DPI, decoded once and kept for the run (nullptr when
  // missing). The loader decodes the name page's pictures while it waits for its timer, so the page
  // opens without delay.
  HBITMAP Picture(const wchar_t* name, const LayoutScale& scale);

 private:
  static Win32FileCalls FileCalls(std::function<void(DWORD)> wait);

  HINSTANCE instance_;
  Win32CodePage codePage_;
  Win32FileSystem files_;
  ProfileStore store_{files_, ProfileNameClashTest(codePage_)};
  std::map<std::pair<std::wstring, int32_t>, GdiObject<HBITMAP>> pictures_;  // by name and DPI
};

}  // namespace startgrid
