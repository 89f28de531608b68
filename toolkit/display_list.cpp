/*
 * Collects draw operations in call order, with their strings packed into one growing buffer.
 * Growth can move that buffer, so text operations are first recorded by offset, and ops() turns
 * the offsets into pointers when the list is read. Text added after that can leave the earlier
 * pointers stale until ops() is called again. Clip and opacity pushes are plain entries, and the
 * caller adds the matching pops.
 */
#include "toolkit/display_list.h"

namespace toolkit {

void DisplayList::clear() {
    _ops.clear();
    _texts.clear();
    _strings.clear();
    _fixed = false;
}

void DisplayList::addBox(const Rect& rect, const BoxStyle& style) {
    const bool hasShadow = style.shadow && style.shadow->color.alpha() > 0;
    // A box with nothing to show adds no operation; a border counts only with a positive width and
    // a colour that is not fully transparent.
    if (style.fill.alpha() == 0 && (style.borderWidth <= 0 || style.borderColor.alpha() == 0) && !hasShadow) return;
    EngineDrawOp op{};
    op.kind = ENGINE_OP_BOX;
    op.x = rect.x;
    op.y = rect.y;
    op.width = rect.width;
    op.height = rect.height;
    op.radii[0] = style.radius.topLeft;
    op.radii[1] = style.radius.topRight;
    op.radii[2] = style.radius.bottomRight;
    op.radii[3] = style.radius.bottomLeft;
    op.fill = style.fill.argb;
    op.borderWidth = style.borderWidth;
    op.borderColor = style.borderColor.argb;
    if (hasShadow) {
        op.shadowOffsetX = style.shadow->offset.x;
        op.shadowOffsetY = style.shadow->offset.y;
        op.shadowBlur = style.shadow->blur;
        op.shadowColor = style.shadow->color.argb;
    }
    _ops.push_back(op);
    _fixed = false;
}

std::size_t DisplayList::intern(std::string_view s, bool terminate) {
    const std::size_t offset = _strings.size();
    _strings.append(s);
    if (terminate) _strings.push_back('\0');
    return offset;
}

void DisplayList::addText(const Rect& lineBox, std::string_view text, const ResolvedTextStyle& style) {
    if (text.empty()) return;
    EngineDrawOp op{};
    op.kind = ENGINE_OP_TEXT;
    op.x = lineBox.x;
    op.y = lineBox.y;
    op.width = lineBox.width;
    op.height = lineBox.height;
    op.textLength = text.size();
    op.style.size = style.size;
    op.style.weight = style.weight;
    op.style.color = style.color.argb;
    // The text goes in without a terminator because textLength marks its end; the family is stored
    // with no length, so it needs the null.
    const std::size_t textOffset = intern(text, false);
    const std::size_t familyOffset = intern(style.family, true);
    // The index is taken before the push_back, so it names the slot this operation is about to
    // fill.
    _texts.push_back({_ops.size(), textOffset, familyOffset});
    _ops.push_back(op);
    _fixed = false;
}

void DisplayList::addLine(Offset from, Offset to, double thickness, Color color) {
    EngineDrawOp op{};
    op.kind = ENGINE_OP_LINE;
    op.x = from.x;
    op.y = from.y;
    // Width and height hold the vector from start to end, so either may be negative: (10, 5) to
    // (4, 5) stores -6 and 0.
    op.width = to.x - from.x;
    op.height = to.y - from.y;
    op.borderWidth = thickness;
    op.fill = color.argb;
    _ops.push_back(op);
    _fixed = false;
}

void DisplayList::pushClip(const Rect& rect) {
    EngineDrawOp op{};
    op.kind = ENGINE_OP_PUSH_CLIP;
    op.x = rect.x;
    op.y = rect.y;
    op.width = rect.width;
    op.height = rect.height;
    // _fixed can stay as it is: no string is added, and pointers already set are carried along if
    // the vector grows.
    _ops.push_back(op);
}

void DisplayList::popClip() {
    EngineDrawOp op{};
    op.kind = ENGINE_OP_POP_CLIP;
    _ops.push_back(op);
}

void DisplayList::pushOpacity(double opacity) {
    EngineDrawOp op{};
    op.kind = ENGINE_OP_PUSH_OPACITY;
    op.opacity = opacity < 0 ? 0 : (opacity > 1 ? 1 : opacity);
    _ops.push_back(op);
}

void DisplayList::popOpacity() {
    EngineDrawOp op{};
    op.kind = ENGINE_OP_POP_OPACITY;
    _ops.push_back(op);
}

const std::vector<EngineDrawOp>& DisplayList::ops() {
    if (!_fixed) {
        for (const TextRef& ref : _texts) {
            EngineDrawOp& op = _ops[ref.op];
            op.text = _strings.data() + ref.textOffset;
            op.style.family = _strings.data() + ref.familyOffset;
        }
        _fixed = true;
    }
    return _ops;
}

}  // namespace toolkit
