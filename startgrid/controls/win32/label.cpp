#include "controls/win32/label.h"

namespace startgrid {
namespace {

UINT DrawFlags(const TextLabel& label) {
  UINT flags = DT_NOPREFIX;
  switch (label.align) {
    case TextLabel::Centre: flags |= DT_CENTER; break;
    case TextLabel::Right: flags |= DT_RIGHT; break;
    case TextLabel::Left: flags |= DT_LEFT; break;
  }
  if (label.wrap && label.width > 0)
    flags |= DT_WORDBREAK;
  else
    flags |= DT_SINGLELINE;
  return flags;
}

// The label's box in device pixels (its edges scaled), then sized to the text measured in the font
// of that DPI.
RECT Measure(HDC dc, const TextLabel& label, const LayoutScale& scale) {
  const LayoutBox box = scale.Box({label.x, label.y, label.width, label.height});
  RECT r{box.x, box.y, box.x + box.width, box.y + box.height};
  if (label.width > 0 && label.height > 0) return r;
  RECT calc{0, 0, label.width > 0 ? box.width : 0, 0};
  const UINT flags = (DrawFlags(label) & ~static_cast<UINT>(DT_CENTER | DT_RIGHT)) | DT_CALCRECT;
  if (!label.text.empty()) {
    DrawTextW(dc, label.text.c_str(), static_cast<int>(label.text.size()), &calc, flags);
  } else {
    TEXTMETRICW tm{};  // an empty label keeps the height of one line
    if (GetTextMetricsW(dc, &tm)) calc.bottom = tm.tmHeight;
  }
  const int textWidth = calc.right - calc.left;
  if (label.height <= 0) r.bottom = r.top + (calc.bottom - calc.top);
  if (label.width <= 0) {
    r.right = r.left + textWidth;
  } else if (label.height <= 0 && !label.wrap) {
    // Sized to its text like the others, placed inside x .. x + width by its alignment: a
    // right-aligned label keeps its right edge and grows to the left.
    if (label.align == TextLabel::Right)
      r.left = r.right - textWidth;
    else if (label.align == TextLabel::Centre)
      r.left = box.x + (box.width - textWidth) / 2;
    r.right = r.left + textWidth;
  }
  return r;
}

GdiObject<HFONT> FontOfSize(const TextLabel& label, double points, const LayoutScale& scale) {
  return GdiObject<HFONT>(CreateFontW(scale.FontHeight(points), 0, 0, 0, label.bold ? FW_BOLD : FW_NORMAL,
                                      label.italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                      label.face ? label.face : L"Arial"));
}

// The label's size, or for a label with a maxHeight the largest size in quarter points, down to two thirds
// of its own, at which its text keeps within that height at this DPI.
double FittedPoints(HDC dc, const TextLabel& label, const LayoutScale& scale) {
  if (label.maxHeight <= 0 || !label.wrap || label.width <= 0 || label.height > 0) return label.points;
  const int room = scale.Edge(label.y + label.maxHeight) - scale.Edge(label.y);
  double points = label.points;
  for (; points > label.points * 2 / 3; points -= 0.25) {
    GdiObject<HFONT> font = FontOfSize(label, points, scale);
    SelectObjectGuard select(dc, font.get());
    const RECT r = Measure(dc, label, scale);
    if (r.bottom - r.top <= room) break;
  }
  return points;
}

GdiObject<HFONT> FittedFont(HDC dc, const TextLabel& label, const LayoutScale& scale) {
  return FontOfSize(label, FittedPoints(dc, label, scale), scale);
}

}  // namespace

GdiObject<HFONT> CreateLabelFont(const TextLabel& label, const LayoutScale& scale) {
  return FontOfSize(label, label.points, scale);
}

RECT MeasureTextLabel(HDC dc, const TextLabel& label, const LayoutScale& scale) {
  GdiObject<HFONT> font = FittedFont(dc, label, scale);
  SelectObjectGuard select(dc, font.get());
  return Measure(dc, label, scale);
}

void DrawTextLabel(HDC dc, const TextLabel& label, const LayoutScale& scale) {
  if (label.text.empty()) return;
  GdiObject<HFONT> font = FittedFont(dc, label, scale);
  SelectObjectGuard select(dc, font.get());
  RECT r = Measure(dc, label, scale);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, label.colour);
  // DT_NOCLIP: the slant of a last italic letter reaches past the measured width.
  DrawTextW(dc, label.text.c_str(), static_cast<int>(label.text.size()), &r, DrawFlags(label) | DT_NOCLIP);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

}  // namespace startgrid
