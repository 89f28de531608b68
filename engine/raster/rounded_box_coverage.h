// The coverage of a rounded box worked out once, row by row: the anti-aliased ends of each row
// as 8-bit alphas and the interior between them as one alpha, so that a fill is a few span
// kernels per row instead of a coverage sum per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/rounded_rect.h"

namespace raster {

struct RoundedBoxCoverage {
    struct Row {
        // Columns relative to the anchor: the row's pixels are [x0, x1), of which
        // [interiorX0, interiorX1) share `interiorAlpha`; the ends' alphas are in `edges` from
        // `edgeOffset`: first the left end, then the right one.
        int x0 = 0, x1 = 0, interiorX0 = 0, interiorX1 = 0;
        std::uint32_t edgeOffset = 0;
        std::uint8_t interiorAlpha = 0;
    };
    // Rows relative to the anchor row, the first being the one that holds the shape's top edge.
    std::vector<Row> rows;
    std::vector<std::uint8_t> edges;

    // The alphas a fill of `shape` at full opacity gives its pixels (as Canvas::fillRoundedRect
    // gives them), relative to the pixel that holds the shape's top-left corner. They depend
    // only on where the shape lies within that pixel, not on which pixel it is. `shape` must be
    // non-empty and at most maxRows rows tall.
    static RoundedBoxCoverage build(const RoundedRect& shape);
    static constexpr int maxRows = 1 << 14;

    std::size_t byteSize() const { return sizeof(RoundedBoxCoverage) + rows.size() * sizeof(Row) + edges.size(); }
};

// The anchor of `shape`: the pixel that holds its top-left corner.
int anchorColumn(const RoundedRect& shape);
int anchorRow(const RoundedRect& shape);

}  // namespace raster
