// How text looks. Unset fields come from the theme's text style (Theme::of(context).textStyle).
#pragma once

#include <optional>
#include <string>

#include "toolkit/color.h"

namespace toolkit {

struct FontWeight {
    static constexpr int normal = 400;
    static constexpr int semiBold = 600;
    static constexpr int bold = 700;
};

struct TextStyle {
    std::string family{};  // empty = inherited (the theme's, else the engine's default sans)
    std::optional<double> size{};
    std::optional<int> weight{};
    std::optional<Color> color{};
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A style with every field decided.
struct ResolvedTextStyle {
    std::string family;
    double size = 14;
    int weight = FontWeight::normal;
    Color color = 0xFF000000;
    friend bool operator==(const ResolvedTextStyle&, const ResolvedTextStyle&) = default;
};

// `style`'s fields where set, else `base`'s.
ResolvedTextStyle resolveTextStyle(const TextStyle& style, const ResolvedTextStyle& base);

}  // namespace toolkit
