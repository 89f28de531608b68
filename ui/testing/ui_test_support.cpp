#include "ui/testing/ui_test_support.h"

#include <cmath>
#include <stdexcept>

namespace ui::testing {

namespace {
bool near(double a, double b) { return std::fabs(a - b) < 0.01; }
}  // namespace

std::vector<CapturedOp> boxesOfSize(const FakeEngine& engine, double width, double height) {
    std::vector<CapturedOp> found;
    for (const auto& op : engine.lastFrame()) {
        if (op.op.kind == ENGINE_OP_BOX && near(op.op.width, width) && near(op.op.height, height)) found.push_back(op);
    }
    return found;
}

CapturedOp boxOfSizeAt(const FakeEngine& engine, double width, double height, toolkit::Offset point) {
    const auto boxes = boxesOfSize(engine, width, height);
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        if (rectOf(*it).contains(point)) return *it;
    }
    throw std::out_of_range("no box of that size at the point");
}

std::vector<CapturedOp> textOps(const FakeEngine& engine, const std::string& text) {
    std::vector<CapturedOp> found;
    for (const auto& op : engine.lastFrame()) {
        if (op.op.kind == ENGINE_OP_TEXT && op.text == text) found.push_back(op);
    }
    return found;
}

void tapAt(FakeEngine& engine, toolkit::Offset point) {
    engine.move(point.x, point.y);
    engine.down(point.x, point.y);
    engine.up(point.x, point.y);
    engine.runPendingTasks();
    engine.pumpFrames();
}

std::vector<std::string> callNames(const FakeEngine& engine, std::size_t from) {
    std::vector<std::string> names;
    const auto& messages = engine.messages();
    for (std::size_t i = from; i < messages.size(); ++i)
        names.push_back(messages[i].channel + " " + messages[i].method);
    return names;
}

void answerAll(FakeEngine& engine, const std::function<FakeReply(const RecordedMessage&)>& answer) {
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = 0; i < engine.messages().size(); ++i) {
            if (engine.messages()[i].answered) continue;
            const RecordedMessage message = engine.messages()[i];
            engine.reply(i, answer ? answer(message) : FakeReply::success());
            engine.runPendingTasks();
            progress = true;
        }
    }
}

UncaughtErrors::UncaughtErrors() {
    toolkit::setUncaughtErrorHandler(
        [this](std::exception_ptr error) { _messages.push_back(toolkit::describeError(error)); });
}

UncaughtErrors::~UncaughtErrors() { toolkit::setUncaughtErrorHandler({}); }

codec::EncodableValue sizeArguments(double width, double height) {
    codec::EncodableMap map;
    map.emplace_back(codec::EncodableValue(std::string("width")), codec::EncodableValue(width));
    map.emplace_back(codec::EncodableValue(std::string("height")), codec::EncodableValue(height));
    return codec::EncodableValue(std::move(map));
}

}  // namespace ui::testing
