#include "win32/system_colors.h"

namespace win32 {

std::uint32_t argbFromColorRef(COLORREF color) {
    return 0xFF000000u | (std::uint32_t{GetRValue(color)} << 16) | (std::uint32_t{GetGValue(color)} << 8) |
           GetBValue(color);
}

EngineSystemColors systemColorsFrom(bool on, const std::function<COLORREF(int)>& sysColor) {
    if (!on) return {};
    EngineSystemColors colors{};
    colors.highContrast = 1;
    colors.window = argbFromColorRef(sysColor(COLOR_WINDOW));
    colors.windowText = argbFromColorRef(sysColor(COLOR_WINDOWTEXT));
    colors.buttonFace = argbFromColorRef(sysColor(COLOR_BTNFACE));
    colors.buttonText = argbFromColorRef(sysColor(COLOR_BTNTEXT));
    colors.highlight = argbFromColorRef(sysColor(COLOR_HIGHLIGHT));
    colors.highlightText = argbFromColorRef(sysColor(COLOR_HIGHLIGHTTEXT));
    return colors;
}

EngineSystemColors readSystemColors() {
    HIGHCONTRASTW highContrast{};
    highContrast.cbSize = sizeof(highContrast);
    const bool on = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(highContrast), &highContrast, 0) != 0 &&
                    (highContrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
    return systemColorsFrom(on, [](int index) { return GetSysColor(index); });
}

bool mayChangeSystemColors(UINT message, WPARAM wparam) {
    if (message == WM_SYSCOLORCHANGE) return true;
    return message == WM_SETTINGCHANGE && (wparam == SPI_SETHIGHCONTRAST || wparam == 0);
}

}  // namespace win32
