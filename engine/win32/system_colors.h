// The desktop's colours on Windows: whether the high-contrast mode is on (SPI_GETHIGHCONTRAST)
// and, when it is, the system colours of the parts the interface draws (GetSysColor). Read at
// the start and again at each WM_SETTINGCHANGE and WM_SYSCOLORCHANGE, as native programs do.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "engine_api.h"

namespace win32 {

// 0x00BBGGRR to the interface's opaque 0xFFRRGGBB.
std::uint32_t argbFromColorRef(COLORREF color);

// The colours for a high-contrast mode that is `on`, with `sysColor` giving GetSysColor's value
// of each COLOR_ index; no colours (highContrast 0) when it is off.
EngineSystemColors systemColorsFrom(bool on, const std::function<COLORREF(int)>& sysColor);

// As the system has them now.
EngineSystemColors readSystemColors();

// Whether `message` may have changed them: WM_SYSCOLORCHANGE, or WM_SETTINGCHANGE for the
// high-contrast setting or for no setting named.
bool mayChangeSystemColors(UINT message, WPARAM wparam);

}  // namespace win32
