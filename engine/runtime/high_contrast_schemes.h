// The two high-contrast schemes of a desktop that names a high-contrast theme but gives no
// colours of its own (XSETTINGS carries only the theme's name): those of Windows' "High Contrast
// Black" and "High Contrast White" themes, so that the keyboard looks the same in high contrast
// on both systems.
#pragma once

#include "engine_api.h"

namespace runtime {

// Light text on black: for a theme that says it is inverse (dark).
inline constexpr EngineSystemColors highContrastBlack{1,          0xFF000000, 0xFFFFFFFF, 0xFF000000,
                                                      0xFFFFFFFF, 0xFF1AEBFF, 0xFF000000};
// Black text on white.
inline constexpr EngineSystemColors highContrastWhite{1,          0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,
                                                      0xFF000000, 0xFF37006E, 0xFFFFFFFF};

}  // namespace runtime
