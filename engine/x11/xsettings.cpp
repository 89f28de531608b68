#include "x11/xsettings.h"

#include <set>
#include <string_view>

namespace x11 {
namespace {

enum SettingType : std::uint8_t { integerSetting = 0, stringSetting = 1, colourSetting = 2 };

// Reads the property front to back; every read fails once past the end, and stays failed.
class Reader {
public:
    Reader(std::span<const std::uint8_t> data, bool mostSignificantFirst)
        : _data(data), _msbFirst(mostSignificantFirst) {}

    bool ok() const { return _ok; }
    bool atEnd() const { return _at == _data.size(); }

    std::uint8_t card8() {
        if (!take(1)) return 0;
        return _data[_at - 1];
    }
    std::uint16_t card16() {
        if (!take(2)) return 0;
        const std::uint8_t* p = &_data[_at - 2];
        return static_cast<std::uint16_t>(_msbFirst ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
    }
    std::uint32_t card32() {
        if (!take(4)) return 0;
        const std::uint8_t* p = &_data[_at - 4];
        return _msbFirst
                   ? (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3]
                   : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    // `length` bytes, then the padding to the next multiple of four.
    std::string_view padded(std::size_t length) {
        const std::size_t start = _at;
        if (!take(length) || !take((4 - length % 4) % 4)) return {};
        return {reinterpret_cast<const char*>(_data.data() + start), length};
    }
    void skip(std::size_t length) { take(length); }

private:
    bool take(std::size_t length) {
        if (!_ok || length > _data.size() - _at) {
            _ok = false;
            return false;
        }
        _at += length;
        return true;
    }

    std::span<const std::uint8_t> _data;
    bool _msbFirst;
    std::size_t _at = 0;
    bool _ok = true;
};

}  // namespace

std::optional<XSettings> parseXSettings(std::span<const std::uint8_t> data) {
    if (data.empty() || data[0] > 1) return std::nullopt;  // byte order: 0 LSB first, 1 MSB first
    Reader reader(data, data[0] == 1);
    reader.skip(4);   // the byte order and three unused bytes
    reader.card32();  // the manager's serial
    const std::uint32_t count = reader.card32();
    XSettings settings;
    std::set<std::string_view> names;
    for (std::uint32_t i = 0; i < count && reader.ok(); ++i) {
        const std::uint8_t type = reader.card8();
        reader.skip(1);
        const std::string_view name = reader.padded(reader.card16());
        reader.card32();  // the serial of its last change
        if (!reader.ok() || name.empty() || !names.insert(name).second) return std::nullopt;
        switch (type) {
            case integerSetting:
                settings.integers.emplace(name, static_cast<std::int32_t>(reader.card32()));
                break;
            case stringSetting:
                settings.strings.emplace(name, reader.padded(reader.card32()));
                break;
            case colourSetting:
                reader.skip(8);  // red, blue, green, alpha
                break;
            default:
                return std::nullopt;
        }
    }
    if (!reader.ok() || !reader.atEnd()) return std::nullopt;
    return settings;
}

}  // namespace x11
