// The colours of the wizard, each named once: its texts, its controls' faces and its pictures' frames.
#pragma once

#include <windows.h>

namespace startgrid {

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kLightGrey = RGB(192, 192, 192);
inline constexpr COLORREF kDarkGrey = RGB(64, 64, 64);  // the check boxes' faces, the car list's surface
inline constexpr COLORREF kLightYellow = RGB(255, 255, 192);
inline constexpr COLORREF kPromptYellow = RGB(255, 255, 128);  // the name page's "Enter Name:"
inline constexpr COLORREF kLightBlue = RGB(192, 192, 255);     // the loader's progress frame, the help line
inline constexpr COLORREF kOliveYellow = RGB(192, 192, 0);     // the loader's progress fill
inline constexpr COLORREF kOrange = RGB(255, 128, 0);          // the car list's selection frame

}  // namespace startgrid
