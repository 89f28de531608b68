// The screen-information client ("screen_info" channel): displays, their work areas, the primary
// display and the pointer. Replies are checked: a malformed one throws PlatformError("bad-reply").
#pragma once

#include <string>
#include <vector>

#include "codec/encodable_value.h"
#include "toolkit/call_sequence.h"
#include "toolkit/geometry.h"
#include "toolkit/method_channel.h"
#include "toolkit/task.h"

namespace toolkit {

struct Display {
    std::string id{};
    Rect bounds{};   // full bounds
    Rect visible{};  // work area
    double scaleFactor = 1;
    friend bool operator==(const Display&, const Display&) = default;
};

class ScreenInfo {
public:
    inline static const char* const channelName = "screen_info";
    static ScreenInfo& instance();

    Task<std::vector<Display>> getAllDisplays() const;
    Task<Display> getPrimaryDisplay() const;
    Task<Offset> getCursorScreenPoint() const;
    // The same added to a sequence; decode the answer with the decoders below, once it ran
    // (the sequence checks it with them as it comes).
    CallSequence::Index getAllDisplays(CallSequence& calls) const;
    CallSequence::Index getPrimaryDisplay(CallSequence& calls) const;
    CallSequence::Index getCursorScreenPoint(CallSequence& calls) const;

    // Decoders of the replies; throw PlatformError("bad-reply", ...) on anything malformed.
    static Display decodeDisplay(const codec::EncodableValue& value);
    static std::vector<Display> decodeDisplays(const codec::EncodableValue& value);
    static Offset decodePoint(const codec::EncodableValue& value);

private:
    ScreenInfo();
    MethodChannel _channel;
};

}  // namespace toolkit
