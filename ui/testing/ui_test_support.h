// Helpers for the interface's tests on the toolkit's fake engine: finding painted boxes and texts,
// answering recorded platform calls, and catching what reaches the general error report.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "codec/encodable_value.h"
#include "toolkit/error_report.h"
#include "toolkit/geometry.h"
#include "toolkit/testing/fake_engine.h"

namespace ui::testing {

using toolkit::testing::CapturedOp;
using toolkit::testing::FakeEngine;
using toolkit::testing::FakeReply;
using toolkit::testing::RecordedMessage;

inline toolkit::Rect rectOf(const CapturedOp& op) { return {op.op.x, op.op.y, op.op.width, op.op.height}; }

// Box operations of the last frame with this size (to within a hundredth of a pixel), in paint order.
std::vector<CapturedOp> boxesOfSize(const FakeEngine& engine, double width, double height);
// The last-painted box of this size whose rectangle contains `point`; throws when there is none.
CapturedOp boxOfSizeAt(const FakeEngine& engine, double width, double height, toolkit::Offset point);
// The text operations of the last frame whose text is exactly `text`.
std::vector<CapturedOp> textOps(const FakeEngine& engine, const std::string& text);

// A click at `point` as the user makes it (move, press, release), then the tasks it started and
// the frames they asked for.
void tapAt(FakeEngine& engine, toolkit::Offset point);

// "channel method" for every recorded message from index `from`, e.g. "window_control setSize".
std::vector<std::string> callNames(const FakeEngine& engine, std::size_t from = 0);
// Answers every unanswered message with success (null) in order, repeating while answers cause
// new messages; `answer` may decide otherwise for some of them.
void answerAll(FakeEngine& engine, const std::function<FakeReply(const RecordedMessage&)>& answer = {});

// Collects what reaches the general report of uncaught errors while alive.
class UncaughtErrors {
public:
    UncaughtErrors();
    ~UncaughtErrors();
    UncaughtErrors(const UncaughtErrors&) = delete;
    UncaughtErrors& operator=(const UncaughtErrors&) = delete;
    const std::vector<std::string>& messages() const { return _messages; }

private:
    std::vector<std::string> _messages;
};

// A window_control "width"/"height" map as the channel carries it.
codec::EncodableValue sizeArguments(double width, double height);

}  // namespace ui::testing

namespace codec {
// Lets GoogleTest print values readably in failure messages (found by argument-dependent lookup).
inline void PrintTo(const EncodableValue& value, std::ostream* out) { *out << toDebugString(value); }
}  // namespace codec
