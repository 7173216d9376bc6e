// The car list `NFSUList`: a vertical strip of the car pictures with their names, the current item
// framed at the top, and a scroll indicator (previous/next buttons and a track) on the right edge.
// Its arithmetic lives in controls/list_model.h and works in layout units (pixels at 96 DPI): the
// control draws at its DPI and maps mouse positions back to layout units before the model sees them.
//
// Resources of the executable it uses: RCDATA pictures "CAR1".."CAR31", "LISTBUTTON", "ARROWUP",
// "ARROWDOWN", "TRACK", "GREEN", "MARKER"; cursor "HAND". A missing picture is simply not drawn.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "controls/win32/label.h"

namespace startgrid {

inline constexpr const wchar_t* kNFSUListClass = L"StartgridNFSUList";

// The Click(Index) event: SendMessage(parent, WM_NFSULIST_CLICK, (WPARAM)(int16_t)Index, (LPARAM)list).
// Sent synchronously after the list has updated itself; the handler may call NFSUList_SetValue.
// Read the index as (int16_t)LOWORD(wParam).
constexpr UINT WM_NFSULIST_CLICK = WM_APP + 1;

// Creates the list (initialised: 31 items, Value 1) at a place in device pixels, drawn for a DPI (and
// again after WM_SG_SETDPI). A tab stop that shows the focus; when focused, the arrow keys move one car,
// Page Up and Page Down five, Home and End to the first and last (each raising Click as the buttons and
// the track do). It does not take the focus when clicked.
// nullptr when the window cannot be created.
HWND CreateNFSUList(HWND parent, int id, const RECT& place, int32_t dpi);

// `Value`, read (0 for a window that is not a list).
int32_t NFSUList_GetValue(HWND list);
// `Value`, write: stores the number, runs RefreshList, raises no event.
void NFSUList_SetValue(HWND list, int32_t value);

// The host's labels on the list's surface (positions relative to the list, in layout units), drawn
// above the items and the indicator; they take no mouse input (a click on them does nothing). Replaces the previous
// set.
void NFSUList_SetOverlayLabels(HWND list, std::vector<TextLabel> labels);

}  // namespace startgrid
