// Drawing: an off-screen buffer, and the pictures and cursor of the program's resources.
#pragma once

#include <windows.h>

#include <utility>

#include "controls/layout_scale.h"
#include "core/win32/handles.h"

namespace startgrid {

// An off-screen buffer compatible with a target DC: draw into dc(), then CopyTo the target.
// When the buffer cannot be made, dc() is the target itself and CopyTo does nothing, so drawing
// still happens (with flicker).
class MemoryDC {
 public:
  MemoryDC(HDC target, int width, int height);
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  ~MemoryDC();

  HDC dc() const { return bitmap_ ? dc_.get() : target_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void CopyTo(HDC target, int x = 0, int y = 0) const;

 private:
  HDC target_;
  CompatibleDC dc_;
  GdiObject<HBITMAP> bitmap_;
  HGDIOBJ oldBitmap_ = nullptr;
  int width_;
  int height_;
};

// GDI+ for the lifetime of the object. LoadPicture also keeps a session of its own for the rest of
// the process, so a host needs one only if it uses GDI+ itself before the first picture is loaded.
class GdiplusSession {
 public:
  GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  ~GdiplusSession();
  bool ok() const { return token_ != 0; }

 private:
  ULONG_PTR token_ = 0;
};

// Decodes the PNG or JPEG stored as RCDATA under rcdataName into a top-down 32-bit DIB section with
// premultiplied alpha (opaque for JPEG), ready for DrawPicture / AlphaBlend. nullptr when the resource
// is missing or cannot be decoded. The caller owns the bitmap (wrap it in GdiObject<HBITMAP>).
HBITMAP LoadPicture(HINSTANCE instance, const wchar_t* rcdataName);

// The same picture at its size for a DPI (its design size scaled): the smallest drawn size at or above
// that ("NAME", "NAME_150", "NAME_200"), scaled down with GDI+'s best filter where it is larger; above
// 2x the 2x picture scaled up. At 96 DPI exactly LoadPicture(instance, rcdataName).
HBITMAP LoadPicture(HINSTANCE instance, const wchar_t* rcdataName, const LayoutScale& scale);

// A copy of a picture from LoadPicture in the greyed look of a disabled control (nullptr on failure).
HBITMAP MakeDisabledPicture(HBITMAP picture);

// Size of a bitmap in pixels ({0, 0} for nullptr).
SIZE PictureSize(HBITMAP picture);

// Draws a picture from LoadPicture stretched to x, y, width x height, blending by its alpha.
// Does nothing for nullptr.
void DrawPicture(HDC dc, HBITMAP picture, int x, int y, int width, int height);
// The same at the picture's own size.
void DrawPicture(HDC dc, HBITMAP picture, int x, int y);

// The "HAND" cursor resource (a shared cursor: not to be destroyed); the system hand when missing.
HCURSOR HandCursor(HINSTANCE instance);
// The hand cursor for a DPI, 32 x 32 at 96 DPI, from its drawn sizes "HAND", "HAND_150", "HAND_200"
// by the rule of the pictures. Kept for the run: not to be destroyed.
inline constexpr int32_t kHandCursorSize = 32;
HCURSOR HandCursor(HINSTANCE instance, const LayoutScale& scale);

}  // namespace startgrid
