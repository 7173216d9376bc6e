// The colours of the wizard's texts.
#pragma once

#include <windows.h>

namespace startgrid {

inline constexpr COLORREF kLightGrey = RGB(192, 192, 192);
inline constexpr COLORREF kLightYellow = RGB(255, 255, 192);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace startgrid
