// The room a message box gives its text, held to what is drawn. Wine's message box sizes its text control
// to the text as GDI measures it (DT_CALCRECT), with the advances of the smoothed glyphs; without font
// smoothing (a new prefix) Wine draws the monochrome glyphs, whose hinted advances can be wider (a "w" of the
// box's font takes 10 pixels instead of 8 at 96 DPI). A line then comes out some pixels wider than its
// measure, and the control cuts its last letter. The Win32 layer measures the text's ink as drawn, and these
// rules say how far the box grows for it; where drawing and measure agree (Windows) the text has its room
// already and nothing moves.
#pragma once

#include <cstdint>
#include <functional>

namespace startgrid {

// Columns of the text control left free right of the text's ink, at 96 DPI: no glyph ends at the edge.
inline constexpr int32_t kBoxTextMargin = 2;

// The width a box's text control needs so that its text, laid out at that width, leaves `margin` columns
// free right of its ink. `inkRight(width)`: the first column right of the ink of the text laid out (broken
// into lines) at `width`, as the control draws it. A wider control may take a word up onto a line, so the
// ink is measured again at each width tried; at most a few times, then the last width is kept.
int32_t FittingTextWidth(int32_t width, int32_t margin, const std::function<int32_t(int32_t width)>& inkRight);

// How far the row of buttons [left, right) of a client area `clientWidth` wide moves when the box grows by
// `growth`: a row whose gap to the right edge is less than half its gap to the left (Windows' box) keeps
// its distance to the right edge, a row as near the left edge stays, and a row about the middle (Wine's
// box) stays in the middle.
int32_t ButtonRowShift(int32_t left, int32_t right, int32_t clientWidth, int32_t growth);

}  // namespace startgrid
