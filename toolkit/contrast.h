// How readable one colour is on another, by the usual (WCAG 2) measure: the ratio of the
// lighter relative luminance to the darker, each plus 0.05, from 1:1 (the same) to 21:1 (black
// on white). 4.5:1 is the usual least for small text, 7:1 the enhanced level.
#pragma once

#include "toolkit/color.h"

namespace toolkit {

// The relative luminance of an opaque colour (its alpha is ignored): 0 for black, 1 for white.
double relativeLuminance(Color color);

// `top` painted over the opaque `below`, by its alpha; the result is opaque.
Color compositeOver(Color top, Color below);

// The contrast of `foreground` (composited over `background` when translucent) on the opaque
// `background`.
double contrastRatio(Color foreground, Color background);

}  // namespace toolkit
