#include "toolkit/text_style.h"

namespace toolkit {

ResolvedTextStyle resolveTextStyle(const TextStyle& style, const ResolvedTextStyle& base) {
    ResolvedTextStyle r = base;
    if (!style.family.empty()) r.family = style.family;
    if (style.size) r.size = *style.size;
    if (style.weight) r.weight = *style.weight;
    if (style.color) r.color = *style.color;
    return r;
}

}  // namespace toolkit
