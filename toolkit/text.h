// A run of text: one line, or with TextWrap::words broken at spaces (and at '\n') to the available
// width. Lines are aligned left, centred or right within the text's box; a text that wraps takes
// the full available width. Measured with the engine.
#pragma once

#include <string>

#include "toolkit/text_style.h"
#include "toolkit/widget.h"

namespace toolkit {

enum class TextAlign { left, center, right };
enum class TextWrap { words, none };

class Text : public Widget {
public:
    Text(std::string content, TextStyle style, TextAlign align, TextWrap wrap);
    std::string content;
    TextStyle style;
    TextAlign align;
    TextWrap wrap;
    std::unique_ptr<Element> createElement() const override;
};

WidgetPtr text(std::string content, TextStyle style = {}, TextAlign align = TextAlign::left,
               TextWrap wrap = TextWrap::words);

}  // namespace toolkit
