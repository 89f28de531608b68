// xcb's XKB requests and events. Their header names a field `explicit`, a C++ keyword: it
// reads as `explicit_` here.
#pragma once

#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
