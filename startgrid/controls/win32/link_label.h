// A link: one line of underlined text drawn over the page, a hand cursor, a tab stop with a dotted focus
// frame. A click (left button pressed and released on it), Enter or Space while it has the focus sends
// WM_COMMAND(MAKEWPARAM(id, BN_CLICKED), (LPARAM)link) to the parent. Enter is its own while it has the
// focus: it answers WM_GETDLGCODE for Enter with DLGC_WANTMESSAGE, so a page leaves the key to it.
#pragma once

#include <windows.h>

#include "controls/win32/label.h"

namespace startgrid {

inline constexpr const wchar_t* kLinkLabelClass = L"StartgridLink";

// `look` gives the text, font and colour (its place is not used); `place` is in device pixels.
// nullptr when the window cannot be created.
HWND CreateLinkLabel(HWND parent, int id, const RECT& place, const TextLabel& look, int32_t dpi);

}  // namespace startgrid
