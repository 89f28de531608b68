// Where a vertical scroll region stands: its offset, kept within the limits that the region's
// last layout set. The region and a scrollbar beside it share one, so a scroll by either shows in
// both.
#pragma once

namespace toolkit {

class ScrollController {
public:
    double offset() const { return _offset; }
    double maxOffset() const { return _maxOffset; }
    double viewportExtent() const { return _viewport; }
    double contentExtent() const { return _content; }
    // The content is taller than the region: there is something to scroll to.
    bool overflows() const { return _maxOffset > 0; }

    // Moves to `offset`, clamped to the limits, and asks for a new layout. Returns false when
    // that leaves the offset where it was (already at that end).
    bool scrollTo(double offset);
    bool scrollBy(double delta) { return scrollTo(_offset + delta); }

    // The region's layout: its height and its content's. Keeps the offset within the new limits.
    void setExtents(double viewport, double content);

private:
    double _offset = 0;
    double _maxOffset = 0;
    double _viewport = 0;
    double _content = 0;
};

}  // namespace toolkit
