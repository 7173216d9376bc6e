#include "controls/win32/gdi.h"

// objidl.h (IStream, PROPID) must come before gdiplus.h.
#include <objidl.h>
//
#include <gdiplus.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace startgrid {

// ---------------------------------------------------------------------------------------------
// MemoryDC

MemoryDC::MemoryDC(HDC target, int width, int height)
    : target_(target), width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {
  dc_ = CreateCompatibleDC(target);
  if (!dc_) return;
  bitmap_.reset(CreateCompatibleBitmap(target, width_, height_));
  if (!bitmap_) {
    DeleteDC(dc_);
    dc_ = nullptr;
    return;
  }
  oldBitmap_ = SelectObject(dc_, bitmap_.get());
}

MemoryDC::~MemoryDC() {
  if (dc_) {
    SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
  }
}

void MemoryDC::CopyTo(HDC target, int x, int y) const {
  if (dc_) BitBlt(target, x, y, width_, height_, dc_, 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------------------------
// GDI+

GdiplusSession::GdiplusSession() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) token_ = token;
}

GdiplusSession::~GdiplusSession() {
  if (token_) Gdiplus::GdiplusShutdown(token_);
}

namespace {

// GDI+ stays started from the first picture to the end of the process.
bool EnsureGdiplus() {
  static GdiplusSession session;
  return session.ok();
}

struct StreamRelease {
  void operator()(IStream* s) const { s->Release(); }
};

// A 32-bit top-down DIB section of width x height; bits receives its pixels.
HBITMAP CreateDib32(int width, int height, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

HBITMAP LoadPicture(HINSTANCE instance, const wchar_t* rcdataName) {
  if (!rcdataName || !EnsureGdiplus()) return nullptr;
  HRSRC info = FindResourceW(instance, rcdataName, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!info) return nullptr;
  HGLOBAL loaded = LoadResource(instance, info);
  const DWORD size = SizeofResource(instance, info);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data || size == 0) return nullptr;

  // GDI+ reads the picture from a stream over a private copy of the resource bytes.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!copy) return nullptr;
  if (void* p = GlobalLock(copy)) {
    std::memcpy(p, data, size);
    GlobalUnlock(copy);
  } else {
    GlobalFree(copy);
    return nullptr;
  }
  IStream* rawStream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(copy, TRUE /* the stream frees the copy */, &rawStream))) {
    GlobalFree(copy);
    return nullptr;
  }
  std::unique_ptr<IStream, StreamRelease> stream(rawStream);

  HBITMAP result = nullptr;
  {
    Gdiplus::Bitmap source(stream.get());
    if (source.GetLastStatus() != Gdiplus::Ok) return nullptr;
    const int width = static_cast<int>(source.GetWidth());
    const int height = static_cast<int>(source.GetHeight());
    if (width <= 0 || height <= 0) return nullptr;
    void* bits = nullptr;
    GdiObject<HBITMAP> dib(CreateDib32(width, height, &bits));
    if (!dib || !bits) return nullptr;
    // Let GDI+ convert straight into the DIB's pixels: premultiplied BGRA, top-down rows.
    Gdiplus::BitmapData target{};
    target.Width = static_cast<UINT>(width);
    target.Height = static_cast<UINT>(height);
    target.Stride = width * 4;
    target.PixelFormat = PixelFormat32bppPARGB;
    target.Scan0 = bits;
    Gdiplus::Rect rect(0, 0, width, height);
    if (source.LockBits(&rect, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, PixelFormat32bppPARGB,
                        &target) != Gdiplus::Ok) {
      return nullptr;
    }
    source.UnlockBits(&target);
    GdiFlush();
    result = dib.release();
  }
  return result;
}

SIZE PictureSize(HBITMAP picture) {
  BITMAP bm{};
  if (!picture || GetObjectW(picture, sizeof bm, &bm) == 0) return {0, 0};
  return {bm.bmWidth, bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight};
}

HBITMAP MakeDisabledPicture(HBITMAP picture) {
  DIBSECTION section{};
  if (!picture || GetObjectW(picture, sizeof section, &section) != sizeof section || section.dsBm.bmBitsPixel != 32 ||
      !section.dsBm.bmBits) {
    return nullptr;
  }
  const int width = section.dsBm.bmWidth;
  const int height = section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight : section.dsBm.bmHeight;
  void* bits = nullptr;
  HBITMAP copy = CreateDib32(width, height, &bits);
  if (!copy || !bits) return copy;
  GdiFlush();
  const auto* src = static_cast<const uint8_t*>(section.dsBm.bmBits);
  auto* dst = static_cast<uint8_t*>(bits);
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* s = src + i * 4;
    const unsigned a = s[3];
    // Grey at reduced contrast: luminance pulled half way to a light grey (premultiplied).
    const unsigned lum = (s[2] * 77u + s[1] * 150u + s[0] * 29u) >> 8;
    const unsigned grey = (lum + (160u * a) / 255u) / 2u;
    dst[i * 4 + 0] = static_cast<uint8_t>(grey);
    dst[i * 4 + 1] = static_cast<uint8_t>(grey);
    dst[i * 4 + 2] = static_cast<uint8_t>(grey);
    dst[i * 4 + 3] = static_cast<uint8_t>(a);
  }
  return copy;
}

void DrawPicture(HDC dc, HBITMAP picture, int x, int y, int width, int height) {
  if (!picture || width <= 0 || height <= 0) return;
  const SIZE size = PictureSize(picture);
  if (size.cx <= 0 || size.cy <= 0) return;
  HDC source = CreateCompatibleDC(dc);
  if (!source) return;
  {
    SelectObjectGuard select(source, picture);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    if (!AlphaBlend(dc, x, y, width, height, source, 0, 0, size.cx, size.cy, blend)) {
      SetStretchBltMode(dc, COLORONCOLOR);
      StretchBlt(dc, x, y, width, height, source, 0, 0, size.cx, size.cy, SRCCOPY);
    }
  }
  DeleteDC(source);
}

void DrawPicture(HDC dc, HBITMAP picture, int x, int y) {
  const SIZE size = PictureSize(picture);
  DrawPicture(dc, picture, x, y, size.cx, size.cy);
}

HCURSOR HandCursor(HINSTANCE instance) {
  if (HCURSOR hand = LoadCursorW(instance, L"HAND")) return hand;
  return LoadCursorW(nullptr, MAKEINTRESOURCEW(32649) /* IDC_HAND */);
}

}  // namespace startgrid
