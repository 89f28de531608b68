// Where the host's top-level window stands and how large it is, in whole pixels: what both
// hosts (Win32 and X11) take to create their window. Logical at creation, scaled there by the
// DPI / 96; physical where a host reports its window's size.
#pragma once

struct WindowPoint {
    int x = 0;
    int y = 0;
};

struct WindowSize {
    int width = 0;
    int height = 0;
};
