#include "toolkit/screen_info.h"

#include <cmath>

#include "toolkit/platform_errors.h"

namespace toolkit {

namespace {

[[noreturn]] void malformed(const std::string& what, const codec::EncodableValue& value) {
    throw PlatformError("bad-reply", "screen_info: " + what, value);
}

double number(const codec::EncodableValue& map, const char* key) {
    const codec::EncodableValue* v = map.find(key);
    if (!v) malformed(std::string("missing \"") + key + "\"", map);
    double d = 0;
    if (const double* x = v->get<double>()) d = *x;
    else if (const std::int32_t* i = v->get<std::int32_t>()) d = *i;
    else if (const std::int64_t* l = v->get<std::int64_t>()) d = static_cast<double>(*l);
    else malformed(std::string("\"") + key + "\" is not a number", map);
    if (!std::isfinite(d)) malformed(std::string("\"") + key + "\" is not finite", map);
    return d;
}

}  // namespace

ScreenInfo::ScreenInfo() : _channel(channelName) {}

ScreenInfo& ScreenInfo::instance() {
    static ScreenInfo info;
    return info;
}

Display ScreenInfo::decodeDisplay(const codec::EncodableValue& value) {
    if (!value.is<codec::EncodableMap>()) malformed("a display is not a map", value);
    Display d;
    if (const codec::EncodableValue* id = value.find("id")) {
        if (const std::string* s = id->get<std::string>()) d.id = *s;
        else malformed("\"id\" is not a string", value);
    }
    d.bounds = {number(value, "x"), number(value, "y"), number(value, "width"), number(value, "height")};
    d.visible = {number(value, "visibleX"), number(value, "visibleY"), number(value, "visibleWidth"),
                 number(value, "visibleHeight")};
    d.scaleFactor = value.find("scaleFactor") ? number(value, "scaleFactor") : 1.0;
    if (d.bounds.width < 0 || d.bounds.height < 0 || d.visible.width < 0 || d.visible.height < 0)
        malformed("a display has a negative size", value);
    return d;
}

std::vector<Display> ScreenInfo::decodeDisplays(const codec::EncodableValue& value) {
    const codec::EncodableList* list = value.get<codec::EncodableList>();
    if (!list) malformed("the displays are not a list", value);
    std::vector<Display> displays;
    displays.reserve(list->size());
    for (const codec::EncodableValue& item : *list) displays.push_back(decodeDisplay(item));
    return displays;
}

Offset ScreenInfo::decodePoint(const codec::EncodableValue& value) {
    if (!value.is<codec::EncodableMap>()) malformed("a point is not a map", value);
    return {number(value, "x"), number(value, "y")};
}

Task<std::vector<Display>> ScreenInfo::getAllDisplays() const {
    co_return decodeDisplays(co_await _channel.invokeMethod("getAllDisplays"));
}

Task<Display> ScreenInfo::getPrimaryDisplay() const {
    co_return decodeDisplay(co_await _channel.invokeMethod("getPrimaryDisplay"));
}

Task<Offset> ScreenInfo::getCursorScreenPoint() const {
    co_return decodePoint(co_await _channel.invokeMethod("getCursorScreenPoint"));
}

CallSequence::Index ScreenInfo::getAllDisplays(CallSequence& calls) const {
    return calls.call(_channel, "getAllDisplays", {},
                      [](const std::string&, const codec::EncodableValue& reply) { (void)decodeDisplays(reply); });
}

CallSequence::Index ScreenInfo::getPrimaryDisplay(CallSequence& calls) const {
    return calls.call(_channel, "getPrimaryDisplay", {},
                      [](const std::string&, const codec::EncodableValue& reply) { (void)decodeDisplay(reply); });
}

CallSequence::Index ScreenInfo::getCursorScreenPoint(CallSequence& calls) const {
    return calls.call(_channel, "getCursorScreenPoint", {},
                      [](const std::string&, const codec::EncodableValue& reply) { (void)decodePoint(reply); });
}

}  // namespace toolkit
