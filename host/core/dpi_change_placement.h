// Where the window goes when Windows says its DPI changed. WM_DPICHANGED can be posted by any
// process, with any DPI and any pointer as its rectangle, so only a change the system confirms
// moves the window, and the suggested rectangle is used only when it is what a real change
// suggests. Pure: no Win32.
#pragma once

#include <optional>
#include <span>

#include "common/geometry.h"

struct DpiChange {
    unsigned messageDpi = 0;      // the DPI the message names
    unsigned systemDpi = 0;       // the window's DPI as the system reports it now
    unsigned currentDpi = 0;      // the DPI the window is laid out for
    common::PhysicalRect window;  // its rectangle now, laid out for currentDpi
    // The message's rectangle, when it could be read at all.
    std::optional<common::PhysicalRect> suggested;
};

// Nothing when the message names no real change: a DPI no screen has (dpi::isPlausibleDpi), one
// the system does not report for the window, or the one it is laid out for already. Otherwise
// the window's logical size at the new DPI: at the suggested rectangle when that has this size
// (within a pixel or two) and lies on a work area, else centred on the window's old centre and
// fitted into its work area, never smaller than the keyboard at the new DPI.
std::optional<common::PhysicalRect> placementForDpiChange(const DpiChange& change,
                                                          std::span<const common::PhysicalRect> workAreas);
