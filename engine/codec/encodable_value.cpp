#include "codec/encodable_value.h"

#include <cmath>
#include <cstdio>

namespace codec {

const EncodableValue* EncodableValue::find(const std::string& key) const {
    const auto* map = get<EncodableMap>();
    if (!map) return nullptr;
    for (const auto& [k, v] : *map) {
        if (const auto* s = k.get<std::string>(); s && *s == key) return &v;
    }
    return nullptr;
}

namespace {

void appendQuoted(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);  // UTF-8 passes through readable
                }
        }
    }
    out += '"';
}

void append(std::string& out, const EncodableValue& value) {
    struct Visitor {
        std::string& out;
        void operator()(std::monostate) const { out += "null"; }
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(std::int32_t i) const { out += std::to_string(i); }
        void operator()(std::int64_t i) const { out += std::to_string(i) + "L"; }
        void operator()(double d) const {
            if (std::isnan(d)) {
                out += "NaN";
                return;
            }
            if (std::isinf(d)) {
                out += d > 0 ? "inf" : "-inf";
                return;
            }
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.17g", d);
            out += buf;
            // Keep doubles recognisable next to integers: 1 prints as 1.0.
            if (std::string(buf).find_first_of(".e") == std::string::npos) out += ".0";
        }
        void operator()(const std::string& s) const { appendQuoted(out, s); }
        void operator()(const ByteArray& b) const {
            out += "bytes[";
            for (std::size_t i = 0; i < b.size(); ++i) {
                char buf[4];
                std::snprintf(buf, sizeof buf, "%02x", b[i]);
                if (i) out += ' ';
                out += buf;
            }
            out += ']';
        }
        void operator()(const EncodableList& l) const {
            out += '[';
            for (std::size_t i = 0; i < l.size(); ++i) {
                if (i) out += ", ";
                append(out, l[i]);
            }
            out += ']';
        }
        void operator()(const EncodableMap& m) const {
            out += '{';
            for (std::size_t i = 0; i < m.size(); ++i) {
                if (i) out += ", ";
                append(out, m[i].first);
                out += ": ";
                append(out, m[i].second);
            }
            out += '}';
        }
    };
    std::visit(Visitor{out}, value.value);
}

}  // namespace

std::string toDebugString(const EncodableValue& value) {
    std::string out;
    append(out, value);
    return out;
}

}  // namespace codec
