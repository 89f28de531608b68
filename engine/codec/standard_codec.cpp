// Wire format. A value is one type tag byte followed by its payload:
//   null, true, false: no payload
//   int32 / int64 / double: 4 / 8 / 8 bytes, little-endian (doubles as their IEEE-754 bits)
//   string (UTF-8) / bytes: size, then that many bytes
//   list: count, then the values; map: count, then key and value for each entry
// Sizes and counts are unsigned LEB128, minimal form, at most 64 bits. Being minimal makes the
// encoding canonical: bytes that decode re-encode to exactly the same bytes.
#include "codec/standard_codec.h"

#include <cstring>
#include <limits>

#include "common/utf8.h"

namespace codec {

namespace {

enum Tag : std::uint8_t {
    tagNull = 0,
    tagTrue = 1,
    tagFalse = 2,
    tagInt32 = 3,
    tagInt64 = 4,
    tagDouble = 5,
    tagString = 6,
    tagBytes = 7,
    tagList = 8,
    tagMap = 9,
};

constexpr std::uint8_t replySuccess = 0;
constexpr std::uint8_t replyError = 1;

// ---- encoding ----

void putSize(ByteArray& out, std::uint64_t n) {
    do {
        std::uint8_t byte = n & 0x7f;
        n >>= 7;
        if (n) byte |= 0x80;
        out.push_back(byte);
    } while (n);
}

void putFixed(ByteArray& out, std::uint64_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void putValue(ByteArray& out, const EncodableValue& value) {
    struct Visitor {
        ByteArray& out;
        void operator()(std::monostate) const { out.push_back(tagNull); }
        void operator()(bool b) const { out.push_back(b ? tagTrue : tagFalse); }
        void operator()(std::int32_t i) const {
            out.push_back(tagInt32);
            putFixed(out, static_cast<std::uint32_t>(i), 4);
        }
        void operator()(std::int64_t i) const {
            out.push_back(tagInt64);
            putFixed(out, static_cast<std::uint64_t>(i), 8);
        }
        void operator()(double d) const {
            std::uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            out.push_back(tagDouble);
            putFixed(out, bits, 8);
        }
        void operator()(const std::string& s) const {
            out.push_back(tagString);
            putSize(out, s.size());
            out.insert(out.end(), s.begin(), s.end());
        }
        void operator()(const ByteArray& b) const {
            out.push_back(tagBytes);
            putSize(out, b.size());
            out.insert(out.end(), b.begin(), b.end());
        }
        void operator()(const EncodableList& l) const {
            out.push_back(tagList);
            putSize(out, l.size());
            for (const auto& v : l) putValue(out, v);
        }
        void operator()(const EncodableMap& m) const {
            out.push_back(tagMap);
            putSize(out, m.size());
            for (const auto& [k, v] : m) {
                putValue(out, k);
                putValue(out, v);
            }
        }
    };
    std::visit(Visitor{out}, value.value);
}

// ---- decoding ----

const char* tagName(std::uint8_t tag) {
    switch (tag) {
        case tagNull:
            return "null";
        case tagTrue:
        case tagFalse:
            return "bool";
        case tagInt32:
            return "int32";
        case tagInt64:
            return "int64";
        case tagDouble:
            return "double";
        case tagString:
            return "string";
        case tagBytes:
            return "bytes";
        case tagList:
            return "list";
        case tagMap:
            return "map";
        default:
            return "unknown";
    }
}

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}

    std::size_t offset() const { return _pos; }
    bool atEnd() const { return _pos == _size; }
    const std::string& error() const { return _error; }

    bool fail(const std::string& what, std::size_t at) {
        if (_error.empty()) _error = what + " at offset " + std::to_string(at);
        return false;
    }

    bool peekTag(std::uint8_t& tag) {
        if (_pos >= _size) return fail("truncated input: expected a value", _pos);
        tag = _data[_pos];
        return true;
    }

    bool readByte(std::uint8_t& out, const char* what) {
        if (_pos >= _size) return fail(std::string("truncated input: expected ") + what, _pos);
        out = _data[_pos++];
        return true;
    }

    bool readValue(EncodableValue& out, std::size_t depth) {
        const std::size_t start = _pos;
        std::uint8_t tag = 0;
        if (!readByte(tag, "a value")) return false;
        switch (tag) {
            case tagNull:
                out = EncodableValue();
                return true;
            case tagTrue:
                out = EncodableValue(true);
                return true;
            case tagFalse:
                out = EncodableValue(false);
                return true;
            case tagInt32: {
                std::uint64_t bits;
                if (!readFixed(4, bits, "int32")) return false;
                out = EncodableValue(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
                return true;
            }
            case tagInt64: {
                std::uint64_t bits;
                if (!readFixed(8, bits, "int64")) return false;
                out = EncodableValue(static_cast<std::int64_t>(bits));
                return true;
            }
            case tagDouble: {
                std::uint64_t bits;
                if (!readFixed(8, bits, "double")) return false;
                double d;
                std::memcpy(&d, &bits, sizeof d);
                out = EncodableValue(d);
                return true;
            }
            case tagString: {
                std::size_t size;
                if (!readSize(size, "string", 1)) return false;
                const std::uint8_t* bytes = _data + _pos;
                if (const std::size_t bad = common::firstInvalidUtf8({reinterpret_cast<const char*>(bytes), size});
                    bad != size) {
                    return fail("invalid UTF-8 in string", _pos + bad);
                }
                out = EncodableValue(std::string(reinterpret_cast<const char*>(bytes), size));
                _pos += size;
                return true;
            }
            case tagBytes: {
                std::size_t size;
                if (!readSize(size, "byte array", 1)) return false;
                out = EncodableValue(ByteArray(_data + _pos, _data + _pos + size));
                _pos += size;
                return true;
            }
            case tagList:
            case tagMap: {
                if (depth >= maxNestingDepth) {
                    return fail("nesting deeper than " + std::to_string(maxNestingDepth), start);
                }
                const bool isMap = tag == tagMap;
                std::size_t count;
                // Every element needs at least one byte (two for a map entry): a count the rest of
                // the input cannot hold is refused before anything is reserved.
                if (!readSize(count, isMap ? "map" : "list", isMap ? 2 : 1)) return false;
                if (isMap) {
                    EncodableMap map;
                    map.reserve(count);
                    for (std::size_t i = 0; i < count; ++i) {
                        EncodableValue key, value;
                        if (!readValue(key, depth + 1) || !readValue(value, depth + 1)) return false;
                        map.emplace_back(std::move(key), std::move(value));
                    }
                    out = EncodableValue(std::move(map));
                } else {
                    EncodableList list;
                    list.reserve(count);
                    for (std::size_t i = 0; i < count; ++i) {
                        EncodableValue item;
                        if (!readValue(item, depth + 1)) return false;
                        list.push_back(std::move(item));
                    }
                    out = EncodableValue(std::move(list));
                }
                return true;
            }
            default: {
                static const char hex[] = "0123456789abcdef";
                std::string name = "0x";
                name += hex[tag >> 4];
                name += hex[tag & 15];
                return fail("unknown type tag " + name, start);
            }
        }
    }

private:
    bool readFixed(int bytes, std::uint64_t& out, const char* what) {
        if (_size - _pos < static_cast<std::size_t>(bytes)) {
            return fail(std::string("truncated ") + what + ": needs " + std::to_string(bytes) + " bytes, " +
                            std::to_string(_size - _pos) + " remain,",
                        _pos);
        }
        out = 0;
        for (int i = 0; i < bytes; ++i) out |= static_cast<std::uint64_t>(_data[_pos + i]) << (8 * i);
        _pos += bytes;
        return true;
    }

    // Reads a size and checks that `size * bytesPerUnit` bytes remain after it.
    bool readSize(std::size_t& out, const char* what, std::size_t bytesPerUnit) {
        const std::size_t start = _pos;
        std::uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            if (_pos >= _size) return fail(std::string("truncated ") + what + " size", start);
            const std::uint8_t byte = _data[_pos++];
            if (shift == 63 && byte > 1) return fail(std::string("bad ") + what + " size: more than 64 bits", start);
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) {
                if (byte == 0 && shift > 0) return fail(std::string("bad ") + what + " size: not minimal", start);
                break;
            }
            if (shift == 63) return fail(std::string("bad ") + what + " size: more than 64 bits", start);
        }
        const std::uint64_t remaining = _size - _pos;
        if (value > remaining / bytesPerUnit) {
            return fail(std::string("bad ") + what + " size " + std::to_string(value) + ": only " +
                            std::to_string(remaining) + " bytes remain,",
                        start);
        }
        out = static_cast<std::size_t>(value);
        return true;
    }

    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _pos = 0;
    std::string _error;
};

common::Unexpected<DecodeError> failure(const std::string& message) { return common::Unexpected(DecodeError{message}); }

template <class T>
DecodeResult<T> finish(Reader& reader, T&& value) {
    if (!reader.atEnd()) {
        reader.fail("trailing bytes", reader.offset());
        return failure(reader.error());
    }
    return std::move(value);
}

// Reads a value that must have one of the tags in `allowed`; `what` names it in the error.
bool readTyped(Reader& reader, EncodableValue& out, std::initializer_list<std::uint8_t> allowed, const char* what) {
    std::uint8_t tag = 0;
    const std::size_t at = reader.offset();
    if (!reader.peekTag(tag)) return false;
    bool ok = false;
    for (auto a : allowed) ok = ok || a == tag;
    if (!ok) return reader.fail(std::string(what) + ", found " + tagName(tag), at);
    return reader.readValue(out, 0);
}

}  // namespace

ByteArray encodeValue(const EncodableValue& value) {
    ByteArray out;
    putValue(out, value);
    return out;
}

DecodeResult<EncodableValue> decodeValue(const std::uint8_t* data, std::size_t size) {
    Reader reader(data, size);
    EncodableValue value;
    if (!reader.readValue(value, 0)) return failure(reader.error());
    return finish(reader, std::move(value));
}

ByteArray encodeMethodCall(const MethodCall& call) {
    ByteArray out;
    putValue(out, EncodableValue(call.method));
    putValue(out, call.arguments);
    return out;
}

DecodeResult<MethodCall> decodeMethodCall(const std::uint8_t* data, std::size_t size) {
    Reader reader(data, size);
    EncodableValue name;
    MethodCall call;
    if (!readTyped(reader, name, {tagString}, "method name must be a string") || !reader.readValue(call.arguments, 0)) {
        return failure(reader.error());
    }
    call.method = std::move(*name.get<std::string>());
    return finish(reader, std::move(call));
}

ByteArray encodeSuccessReply(const EncodableValue& result) {
    ByteArray out{replySuccess};
    putValue(out, result);
    return out;
}

ByteArray encodeErrorReply(const std::string& code, const std::string& message, const EncodableValue& details) {
    ByteArray out{replyError};
    putValue(out, EncodableValue(code));
    // An empty message travels as null: "no message" rather than an empty text.
    putValue(out, message.empty() ? EncodableValue() : EncodableValue(message));
    putValue(out, details);
    return out;
}

DecodeResult<MethodReply> decodeReply(const std::uint8_t* data, std::size_t size) {
    MethodReply reply;
    if (size == 0) {
        reply.kind = MethodReply::Kind::notImplemented;
        return reply;
    }
    Reader reader(data, size);
    std::uint8_t kind = 0;
    reader.readByte(kind, "reply kind");
    if (kind == replySuccess) {
        reply.kind = MethodReply::Kind::success;
        if (!reader.readValue(reply.result, 0)) return failure(reader.error());
    } else if (kind == replyError) {
        reply.kind = MethodReply::Kind::error;
        EncodableValue code, message;
        if (!readTyped(reader, code, {tagString}, "error code must be a string") ||
            !readTyped(reader, message, {tagString, tagNull}, "error message must be a string or null") ||
            !reader.readValue(reply.errorDetails, 0)) {
            return failure(reader.error());
        }
        reply.errorCode = std::move(*code.get<std::string>());
        if (auto* text = message.get<std::string>()) reply.errorMessage = std::move(*text);
    } else {
        reader.fail("unknown reply kind " + std::to_string(kind), 0);
        return failure(reader.error());
    }
    return finish(reader, std::move(reply));
}

}  // namespace codec
