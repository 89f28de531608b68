// The soft shadow of a rounded rectangle: its coverage blurred with a Gaussian.
#pragma once

#include "raster/canvas.h"
#include "raster/rounded_rect.h"

namespace raster {

// The Gaussian deviation that a blur radius stands for (the usual convention of UI toolkits:
// radius × 1/√3 + ½); 0 for no blur.
double blurRadiusToSigma(double blurRadius);

// Renders the shadow of `shape` (already offset) blurred with `sigma` device pixels, limited to
// the pixels of `visible` that it reaches. Returns an empty mask when nothing is visible.
CoverageMask buildShadowMask(const RoundedRect& shape, double sigma, const common::PhysicalRect& visible);

}  // namespace raster
