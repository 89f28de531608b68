// Sizes are authored in logical pixels at 96 DPI; this is the one place that turns them into a
// monitor's physical pixels and back. Pure (no <windows.h>), so that the portable geometry of the
// plug-ins, built and tested natively, scales exactly as the host and the view do.
#pragma once

namespace dpi {

inline constexpr unsigned defaultDpi = 96;

// The scales a desktop can truly ask for: 100 % to 500 %, the range Windows offers a monitor.
// Anything else (4800, 960 for 96, 1) is a slip of the keyboard: honoured, it would give a window
// many times the screen or a few pixels wide. Both programs apply no other DPI.
inline constexpr unsigned smallestDpi = 96;
inline constexpr unsigned largestDpi = 480;

constexpr bool isPlausibleDpi(unsigned dpi) { return dpi >= smallestDpi && dpi <= largestDpi; }

// DPI / 96; 0 (unknown) counts as 96.
constexpr double scaleForDpi(unsigned dpi) { return dpi == 0 ? 1.0 : static_cast<double>(dpi) / defaultDpi; }

// Logical × scale, truncated toward zero: the window is created and resized at this size, so
// every place that compares with it must truncate alike.
constexpr int toPhysicalPixels(double logical, double scale) { return static_cast<int>(logical * scale); }

// Physical / scale, not rounded: odd physical coordinates stay exact.
constexpr double toLogicalPixels(double physical, double scale) { return physical / scale; }

// The whole logical side that toPhysicalPixels truncated to `physical`: the smallest one that
// gives it back (unique when scale >= 1). A window re-scaled twice, 96 -> 144 -> 96 DPI, so
// returns to 185 pixels from 277, not 184. The small allowance absorbs the ratio's rounding.
constexpr int toLogicalSide(int physical, double scale) {
    const double logical = static_cast<double>(physical) / scale - 1e-9;
    const int whole = static_cast<int>(logical);
    return logical > whole ? whole + 1 : whole;
}

// A physical side laid out at `fromScale`, at `toScale`: the same logical side, truncated anew.
constexpr int rescaledSide(int physical, double fromScale, double toScale) {
    return toPhysicalPixels(toLogicalSide(physical, fromScale), toScale);
}

}  // namespace dpi
