// The draw operations of one frame, in the engine's EngineDrawOp form. Text and font family
// strings are copied into the list, so they stay alive until the list is cleared.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine_api.h"
#include "toolkit/box.h"
#include "toolkit/color.h"
#include "toolkit/geometry.h"
#include "toolkit/text_style.h"

namespace toolkit {

class DisplayList {
public:
    void clear();
    void addBox(const Rect& rect, const BoxStyle& style);
    void addText(const Rect& lineBox, std::string_view text, const ResolvedTextStyle& style);
    void addLine(Offset from, Offset to, double thickness, Color color);
    void pushClip(const Rect& rect);
    void popClip();
    void pushOpacity(double opacity);
    void popOpacity();

    // The operations with their string pointers fixed up; valid until the next change.
    const std::vector<EngineDrawOp>& ops();
    std::size_t size() const { return _ops.size(); }

private:
    struct TextRef {
        std::size_t op;
        std::size_t textOffset;
        std::size_t familyOffset;
    };
    std::size_t intern(std::string_view s, bool terminate);

    std::vector<EngineDrawOp> _ops;
    std::vector<TextRef> _texts;
    std::string _strings;  // one arena: pointers are set once it stops growing
    bool _fixed = false;
};

}  // namespace toolkit
