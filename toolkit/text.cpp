/*
 * Breaks a string into lines, paints them and describes the content to accessibility. Text holds
 * the inputs, while its TextElement keeps the broken lines between layouts. performLayout resolves
 * the style against the theme and refills the lines when an input has changed; paint only places
 * what is stored, so layout has to come first.
 */
#include "toolkit/text.h"

#include <algorithm>

#include "toolkit/binding.h"
#include "toolkit/display_list.h"
#include "toolkit/element.h"
#include "toolkit/semantics_tree.h"
#include "toolkit/theme.h"

namespace toolkit {

namespace {

// The width is measured in the style the line is painted with, so aligning it needs no new
// measurement.
struct Line {
    std::string text;
    double width = 0;
};

class TextElement final : public Element {
public:
    // A text read by itself: static text named by its content (nothing for an empty one).
    bool describeSemantics(SemanticsNode& node) const override {
        const auto& w = current();
        if (w.content.empty()) return false;
        // The id belongs to the element, so the node keeps its identity when the content changes.
        node.id = _semanticsId;
        node.role = SemanticsRole::staticText;
        node.name = w.content;
        return true;
    }

    void paint(DisplayList& list, Offset origin) const override {
        const auto& w = current();
        for (std::size_t i = 0; i < _lines.size(); ++i) {
            const Line& line = _lines[i];
            double x = 0;
            // Alignment is read from the widget at paint time and does not affect the stored
            // lines. In a box 100 wide, a line of 40 starts at 30 when centred and at 60 when
            // right-aligned.
            if (w.align == TextAlign::center) x = (size().width - line.width) / 2;
            if (w.align == TextAlign::right) x = size().width - line.width;
            list.addText({origin.x + x, origin.y + static_cast<double>(i) * _lineHeight, line.width, _lineHeight},
                         line.text, _style);
        }
    }

protected:
    Size performLayout(const Constraints& c) override {
        const auto& w = current();
        const ResolvedTextStyle style = resolveTextStyle(w.style, Theme::of(*this).textStyle);
        // Measuring is the costly part: redo it only when text, look or width changed.
        if (!_valid || style != _style || w.content != _content || w.wrap != _wrap || c.maxWidth != _maxWidth) {
            // Stored before breaking, because breakLines and its helpers read these members.
            _style = style;
            _content = w.content;
            _wrap = w.wrap;
            _maxWidth = c.maxWidth;
            breakLines();
            _valid = true;
        }
        double widest = 0;
        for (const Line& line : _lines) widest = std::max(widest, line.width);
        // Once a line was broken for width, the text takes the whole width offered: lines of 80
        // and 60 under a limit of 100 give 100. Otherwise it is as wide as its widest line.
        const double width = (_wrapped && c.hasBoundedWidth()) ? c.maxWidth : widest;
        return {width, _lineHeight * static_cast<double>(_lines.size())};
    }

private:
    const Text& current() const { return static_cast<const Text&>(widget()); }

    double measure(const std::string& s) {
        const TextMetrics m = Binding::instance().measureText(s, _style);
        // The first measurement after a reset sets the height for all lines.
        if (_lineHeight <= 0) _lineHeight = m.lineHeight;
        return m.width;
    }

    void breakLines() {
        _lines.clear();
        _wrapped = false;
        _lineHeight = 0;
        measure(" ");  // the style's line height, even for empty text
        std::size_t start = 0;
        // The `<=` gives empty content one line, and "a\n" a second, empty one.
        while (start <= _content.size()) {
            std::size_t end = _content.find('\n', start);
            if (end == std::string::npos) end = _content.size();
            breakParagraph(_content.substr(start, end - start));
            start = end + 1;
        }
    }

    void breakParagraph(const std::string& paragraph) {
        if (_wrap == TextWrap::none || _maxWidth == infinity) {
            _lines.push_back({paragraph, measure(paragraph)});
            return;
        }
        std::vector<std::string> words;
        std::size_t i = 0;
        while (i <= paragraph.size()) {
            std::size_t space = paragraph.find(' ', i);
            if (space == std::string::npos) space = paragraph.size();
            // Empty pieces are dropped, so runs of spaces shrink to one when wrapping; the
            // unwrapped path above keeps them.
            if (space > i) words.push_back(paragraph.substr(i, space - i));
            i = space + 1;
        }
        // A blank paragraph still takes up a line.
        if (words.empty()) {
            _lines.push_back({"", 0});
            return;
        }
        // Fills each line greedily, measuring the joined text as a whole. At 5 per character and a
        // limit of 50, "hello big" (45) fits and "hello big world" (75) does not, so "world"
        // starts a new line. A single word that is too wide is not split and sticks out.
        Line line{words[0], measure(words[0])};
        for (std::size_t k = 1; k < words.size(); ++k) {
            std::string candidate = line.text + " " + words[k];
            const double width = measure(candidate);
            if (width <= _maxWidth) {
                line = {std::move(candidate), width};
            } else {
                _lines.push_back(std::move(line));
                _wrapped = true;
                line = {words[k], measure(words[k])};
            }
        }
        _lines.push_back(std::move(line));
    }

    std::vector<Line> _lines;
    ResolvedTextStyle _style;
    std::string _content;
    const std::uint64_t _semanticsId = nextSemanticsId();
    TextWrap _wrap = TextWrap::words;
    double _maxWidth = -1;
    double _lineHeight = 0;
    // Set only by a break for width, not by a newline in the content.
    bool _wrapped = false;
    bool _valid = false;
};

}  // namespace

Text::Text(std::string content, TextStyle style, TextAlign align, TextWrap wrap)
    : content(std::move(content)), style(std::move(style)), align(align), wrap(wrap) {}
std::unique_ptr<Element> Text::createElement() const { return std::make_unique<TextElement>(); }

WidgetPtr text(std::string content, TextStyle style, TextAlign align, TextWrap wrap) {
    return std::make_shared<const Text>(std::move(content), std::move(style), align, wrap);
}

}  // namespace toolkit
