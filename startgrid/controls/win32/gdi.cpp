#include "controls/win32/gdi.h"

#include "core/win32/resources.h"

// objidl.h (IStream, PROPID) must come before gdiplus.h.
#include <objidl.h>
//
#include <gdiplus.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <algorithm>
#include <memory>
#include <string>

namespace startgrid {

// ---------------------------------------------------------------------------------------------
// MemoryDC

MemoryDC::MemoryDC(HDC target, int width, int height)
    : target_(target), dc_(target), width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {
  if (dc_) bitmap_.reset(CreateCompatibleBitmap(target, width_, height_));
  if (bitmap_) oldBitmap_ = SelectObject(dc_.get(), bitmap_.get());
}

// The bitmap is put back out of the DC before either goes (the bitmap first, then the DC).
MemoryDC::~MemoryDC() {
  if (oldBitmap_) SelectObject(dc_.get(), oldBitmap_);
}

void MemoryDC::CopyTo(HDC target, int x, int y) const {
  if (bitmap_) BitBlt(target, x, y, width_, height_, dc_.get(), 0, 0, SRCCOPY);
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

namespace {

// A GDI+ bitmap over a private copy of an RCDATA resource's bytes (GDI+ reads the stream lazily, so
// the stream lives as long as the bitmap).
class ResourceImage {
 public:
  ResourceImage(HINSTANCE instance, const wchar_t* rcdataName) {
    if (!rcdataName || !EnsureGdiplus()) return;
    const std::span<const uint8_t> bytes = ResourceBytes(instance, rcdataName);
    if (bytes.empty()) return;
    const void* data = bytes.data();
    const size_t size = bytes.size();
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy) return;
    if (void* p = GlobalLock(copy)) {
      std::memcpy(p, data, size);
      GlobalUnlock(copy);
    } else {
      GlobalFree(copy);
      return;
    }
    IStream* rawStream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(copy, TRUE /* the stream frees the copy */, &rawStream))) {
      GlobalFree(copy);
      return;
    }
    stream_.reset(rawStream);
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(stream_.get());
    if (bitmap->GetLastStatus() == Gdiplus::Ok && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0) {
      bitmap_ = std::move(bitmap);
    }
  }

  Gdiplus::Bitmap* get() const { return bitmap_.get(); }
  int width() const { return bitmap_ ? static_cast<int>(bitmap_->GetWidth()) : 0; }
  int height() const { return bitmap_ ? static_cast<int>(bitmap_->GetHeight()) : 0; }

 private:
  std::unique_ptr<IStream, StreamRelease> stream_;
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;  // declared last: released before the stream
};

// The pixels of a GDI+ bitmap as a DIB section: premultiplied BGRA, top-down rows.
HBITMAP ToDib(Gdiplus::Bitmap& source) {
  const int width = static_cast<int>(source.GetWidth());
  const int height = static_cast<int>(source.GetHeight());
  if (width <= 0 || height <= 0) return nullptr;
  void* bits = nullptr;
  GdiObject<HBITMAP> dib(CreateDib32(width, height, &bits));
  if (!dib || !bits) return nullptr;
  // Let GDI+ convert straight into the DIB's pixels.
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
  return dib.release();
}

// The bitmap resampled to width x height with GDI+'s best filter (edges mirrored, so the border
// pixels are not blended with nothing).
HBITMAP ToDibResampled(Gdiplus::Bitmap& source, int width, int height) {
  Gdiplus::Bitmap target(width, height, PixelFormat32bppPARGB);
  if (target.GetLastStatus() != Gdiplus::Ok) return nullptr;
  {
    Gdiplus::Graphics graphics(&target);
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    Gdiplus::ImageAttributes attributes;
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    if (graphics.DrawImage(&source, Gdiplus::Rect(0, 0, width, height), 0, 0, static_cast<INT>(source.GetWidth()),
                           static_cast<INT>(source.GetHeight()), Gdiplus::UnitPixel, &attributes) != Gdiplus::Ok) {
      return nullptr;
    }
  }
  return ToDib(target);
}

// The resource name of a picture's drawn size: "CAR1" (1x), "CAR1_150", "CAR1_200".
std::wstring DrawnPictureName(const wchar_t* name, int32_t percent) {
  std::wstring result(name);
  if (percent != 100) result += L"_" + std::to_wstring(percent);
  return result;
}

}  // namespace

HBITMAP LoadPicture(HINSTANCE instance, const wchar_t* rcdataName) {
  ResourceImage image(instance, rcdataName);
  return image.get() ? ToDib(*image.get()) : nullptr;
}

HBITMAP LoadPicture(HINSTANCE instance, const wchar_t* rcdataName, const LayoutScale& scale) {
  if (scale.IsDesign() || !rcdataName || IS_INTRESOURCE(rcdataName)) return LoadPicture(instance, rcdataName);
  // The 1x picture gives the design size; GDI+ reads only its header here.
  SIZE design{};
  {
    ResourceImage base(instance, rcdataName);
    if (!base.get()) return nullptr;
    design = {base.width(), base.height()};
  }
  const int needWidth = scale.Size(design.cx), needHeight = scale.Size(design.cy);
  const int32_t percent = std::max(PictureScaleFor(design.cx, needWidth), PictureScaleFor(design.cy, needHeight));
  // A drawn size missing from the resources: the next smaller one, scaled up.
  std::unique_ptr<ResourceImage> source;
  for (const int32_t tried : {200, 150, 100}) {
    if (tried > percent || source) continue;
    auto image = std::make_unique<ResourceImage>(instance, DrawnPictureName(rcdataName, tried).c_str());
    if (image->get()) source = std::move(image);
  }
  if (!source) return nullptr;
  if (source->width() == needWidth && source->height() == needHeight) return ToDib(*source->get());
  return ToDibResampled(*source->get(), needWidth, needHeight);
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
  const CompatibleDC source(dc);
  if (!source) return;
  SelectObjectGuard select(source.get(), picture);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  if (!AlphaBlend(dc, x, y, width, height, source.get(), 0, 0, size.cx, size.cy, blend)) {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, width, height, source.get(), 0, 0, size.cx, size.cy, SRCCOPY);
  }
}

void DrawPicture(HDC dc, HBITMAP picture, int x, int y) {
  const SIZE size = PictureSize(picture);
  DrawPicture(dc, picture, x, y, size.cx, size.cy);
}

HCURSOR HandCursor(HINSTANCE instance) {
  if (HCURSOR hand = LoadCursorW(instance, L"HAND")) return hand;
  return LoadCursorW(nullptr, IDC_HAND);
}

HCURSOR HandCursor(HINSTANCE instance, const LayoutScale& scale) {
  if (scale.IsDesign()) return HandCursor(instance);
  // Loaded once per DPI and kept for the run, like the shared cursor at 96 DPI.
  static std::map<int32_t, HCURSOR> cursors;
  HCURSOR& cursor = cursors[scale.Dpi()];
  if (!cursor) {
    const int size = scale.Size(kHandCursorSize);
    const int32_t percent = PictureScaleFor(kHandCursorSize, size);
    for (const int32_t tried : {200, 150, 100}) {
      if (tried > percent || cursor) continue;
      cursor = static_cast<HCURSOR>(
          LoadImageW(instance, DrawnPictureName(L"HAND", tried).c_str(), IMAGE_CURSOR, size, size, LR_DEFAULTCOLOR));
    }
    if (!cursor) return HandCursor(instance);
  }
  return cursor;
}

}  // namespace startgrid
