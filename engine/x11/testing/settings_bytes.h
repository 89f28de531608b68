// Writes an XSETTINGS property as a settings manager does, in either byte order: for the
// tests of what reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace x11::testing {

// Writes an XSETTINGS property as a settings manager does, in either byte order.
class SettingsBytes {
public:
    explicit SettingsBytes(bool msbFirst = false) : _msbFirst(msbFirst) {}

    SettingsBytes& integer(const std::string& name, std::int32_t value) {
        header(0, name);
        card32(static_cast<std::uint32_t>(value));
        return *this;
    }
    SettingsBytes& string(const std::string& name, const std::string& value) {
        header(1, name);
        card32(static_cast<std::uint32_t>(value.size()));
        bytes(value);
        return *this;
    }
    SettingsBytes& colour(const std::string& name) {
        header(2, name);
        for (int i = 0; i < 4; ++i) card16(0xffff);
        return *this;
    }
    // The whole property; `count` overrides the number of settings it announces.
    std::vector<std::uint8_t> done(std::optional<std::uint32_t> count = std::nullopt) const {
        SettingsBytes head(_msbFirst);
        head._data = {static_cast<std::uint8_t>(_msbFirst ? 1 : 0), 0, 0, 0};
        head.card32(7);  // serial
        head.card32(count.value_or(_count));
        head._data.insert(head._data.end(), _data.begin(), _data.end());
        return head._data;
    }

private:
    void header(std::uint8_t type, const std::string& name) {
        ++_count;
        _data.push_back(type);
        _data.push_back(0);
        card16(static_cast<std::uint16_t>(name.size()));
        bytes(name);
        card32(3);  // last-change serial
    }
    void card16(std::uint16_t v) {
        const std::uint8_t b[] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
        if (_msbFirst) {
            _data.insert(_data.end(), {b[1], b[0]});
        } else {
            _data.insert(_data.end(), {b[0], b[1]});
        }
    }
    void card32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = _msbFirst ? 24 - 8 * i : 8 * i;
            _data.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    void bytes(const std::string& text) {
        _data.insert(_data.end(), text.begin(), text.end());
        while (_data.size() % 4 != 0) _data.push_back(0);
    }

    bool _msbFirst;
    std::vector<std::uint8_t> _data;
    std::uint32_t _count = 0;
};

}  // namespace x11::testing
