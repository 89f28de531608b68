/*
 * Exercises HeadlessEngine through a small interface linked into the test. The fixture starts a
 * ButtonApp and gives it a 40 by 20 view at ratio 2; each test then feeds it pointer events or
 * time and looks at pixels, recorded calls and log lines. ButtonApp sends its second message only
 * from the reply to its first, and logs replies that are not successes, so the tests can see both
 * when a reply arrived and what it said. The last test loads an interface from a library instead,
 * when the build supplies one.
 */
#include "headless/headless_engine.h"

#include <gtest/gtest.h>

namespace headless {
namespace {

using codec::EncodableMap;
using codec::EncodableValue;

// All three are opaque, so premultiplying leaves them as they are and they can be compared
// directly with frame pixels.
constexpr std::uint32_t idleColour = 0xFF0000FFu;     // blue
constexpr std::uint32_t pressedColour = 0xFFFF0000u;  // red
constexpr std::uint32_t lateColour = 0xFF00FF00u;     // green, 100 ms after a release

// A one-button interface: the left half of the view is a button. Pressing it turns it red;
// releasing it sends "press" on "test/button", and only after that reply "after"; 100 ms after
// the release it turns green. The hand cursor shows over the button. A 16 ms ticker runs while
// `ticking`. Error replies are logged as "Erreur: ...".
struct ButtonApp {
    // The entry point has no parameter for user data, so it finds the instance here. It must be
    // set before the engine is created.
    static ButtonApp* current;
    // Null until main has run; every function below that uses it relies on the engine having
    // started.
    const EngineApi* api = nullptr;
    double width = 0, height = 0;
    std::uint32_t colour = idleColour;
    int ticks = 0;
    bool ticking = false;

    // Only asks for a frame; the drawing happens later in onBeginFrame, with the colour as it is
    // by then.
    void redraw() { api->scheduleFrame(api->context); }
    // Only x counts. In a view 40 wide, 19.9 is on the button and 20 is not.
    bool onButton(double x) const { return x < width / 2; }

    // Passes `this` along as the reply's user data, which is how the captureless reply functions
    // get back to the app.
    void send(const std::string& method, const EncodableValue& arguments, EngineReplyFn reply) {
        const auto bytes = codec::encodeMethodCall({method, arguments});
        api->sendPlatformMessage(api->context, "test/button", bytes.data(), bytes.size(), reply, this);
    }
    // A success logs nothing, so an unchanged log shows that no error came back. An error with an
    // empty message still gets the separating space, as in "Erreur: any ".
    void logReply(const std::uint8_t* data, std::size_t size) {
        auto reply = codec::decodeReply(data, size);
        std::string line;
        if (!reply.ok()) line = "Erreur: undecodable reply";
        else if (reply->kind == codec::MethodReply::Kind::error)
            line = "Erreur: " + reply->errorCode + " " + reply->errorMessage;
        else if (reply->kind == codec::MethodReply::Kind::notImplemented) line = "Erreur: not implemented";
        if (!line.empty()) api->log(api->context, line.data(), line.size());
    }

    static std::int32_t abi() { return ENGINE_API_VERSION; }
    static std::int32_t main(const EngineApi* api, std::int32_t, const char* const*, EngineAppCallbacks* cb) {
        ButtonApp& app = *current;
        app.api = api;
        // Comes back as `self` in each callback; the lambdas capture nothing because they must
        // convert to plain function pointers.
        cb->app = &app;
        cb->onMetrics = [](void* self, double w, double h, double) {
            auto& app = *static_cast<ButtonApp*>(self);
            app.width = w;
            app.height = h;
        };
        cb->onPointer = [](void* self, const EnginePointerEvent* e) {
            auto& app = *static_cast<ButtonApp*>(self);
            const bool on = app.onButton(e->x);
            switch (e->kind) {
                case ENGINE_POINTER_MOVE:
                    app.api->setCursor(app.api->context, on ? ENGINE_CURSOR_CLICK : ENGINE_CURSOR_DEFAULT);
                    break;
                case ENGINE_POINTER_DOWN:
                    if (on) app.colour = pressedColour;
                    break;
                case ENGINE_POINTER_CANCEL:
                    // Back to idle, which also makes a later release do nothing.
                    app.colour = idleColour;
                    break;
                case ENGINE_POINTER_UP:
                    // The colour doubles as the pressed state. A release counts only after a press
                    // on the button, wherever the pointer is by then.
                    if (app.colour != pressedColour) break;
                    app.colour = idleColour;
                    app.send("press", EncodableMap{{"x", e->x}, {"y", e->y}},
                             [](void* self, const std::uint8_t* d, std::size_t n) {
                                 auto& app = *static_cast<ButtonApp*>(self);
                                 app.logReply(d, n);
                                 // Sent from inside the reply to "press", whether that was a
                                 // success or an error, so holding that reply holds this call back
                                 // too.
                                 app.send("after", EncodableValue(),
                                          [](void* self, const std::uint8_t* d, std::size_t n) {
                                              static_cast<ButtonApp*>(self)->logReply(d, n);
                                          });
                             });
                    // Posted at the release itself, without waiting for the reply; the delay is in
                    // microseconds.
                    app.api->postTask(
                        app.api->context, 100000,
                        [](void* self) {
                            auto& app = *static_cast<ButtonApp*>(self);
                            app.colour = lateColour;
                            app.redraw();
                        },
                        &app);
                    break;
                default:
                    break;
            }
            // Reached from every case, since each break leaves only the switch.
            app.redraw();
        };
        cb->onBeginFrame = [](void* self, std::int64_t) {
            auto& app = *static_cast<ButtonApp*>(self);
            EngineDrawOp op{};
            op.kind = ENGINE_OP_BOX;
            // Covers the left half only, in logical pixels; the right half has no box and stays
            // transparent.
            op.width = app.width / 2;
            op.height = app.height;
            op.fill = app.colour;
            app.api->submitFrame(app.api->context, &op, 1);
        };
        cb->onShutdown = [](void*) {};
        return 0;
    }
    void startTicker() {
        ticking = true;
        api->postTask(api->context, 16000, &ButtonApp::tick, this);
    }
    // Each run posts the next one, so clearing `ticking` ends the chain: the tick still pending
    // returns without counting or posting.
    static void tick(void* self) {
        auto& app = *static_cast<ButtonApp*>(self);
        if (!app.ticking) return;
        ++app.ticks;
        app.api->postTask(app.api->context, 16000, &ButtonApp::tick, self);
    }
};
ButtonApp* ButtonApp::current = nullptr;

// `app` is declared before `headless` and so destroyed after it, which keeps it alive while the
// engine shuts down and may call back into it.
class HeadlessEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ButtonApp::current = &app;
        HeadlessOptions options;
        options.linkedApp = {&ButtonApp::abi, &ButtonApp::main};
        auto created = HeadlessEngine::create(options);
        ASSERT_TRUE(created.ok()) << created.error().detail;
        headless = std::move(created).value();
        // Brings the first frame, so every test starts with one frame of 80 by 40 physical pixels.
        headless->setSize(40, 20, 2.0);
    }
    ButtonApp app;
    std::unique_ptr<HeadlessEngine> headless;
};

TEST_F(HeadlessEngineTest, FramesHaveThePhysicalSizeAndTheInterfacesPixels) {
    EXPECT_EQ(app.width, 40);
    EXPECT_EQ(headless->frameCount(), 1);
    EXPECT_EQ(headless->frame().width, 80);
    EXPECT_EQ(headless->frame().height, 40);
    // Logical (5, 5) at ratio 2 is physical (10, 10), inside the button's 40 columns.
    EXPECT_EQ(headless->pixelAt(5, 5), idleColour);
    EXPECT_EQ(headless->pixelAt(30, 5), 0u);  // right half: transparent
    EXPECT_EQ(headless->pixelAt(-1, 5), 0u);  // outside the frame
    EXPECT_EQ(headless->pixelAt(100, 5), 0u);

    headless->setSize(50, 10, 1.0);
    EXPECT_EQ(headless->frame().width, 50);
    // The button is now 25 wide and the view 10 high, so this is the last whole pixel of the
    // button in the bottom row.
    EXPECT_EQ(headless->pixelAt(24, 9), idleColour);
}

TEST_F(HeadlessEngineTest, PointerDrivesTheInterfaceAndCallsAreRecordedInOrder) {
    headless->pointerMove(5, 5);
    EXPECT_EQ(headless->cursor(), ENGINE_CURSOR_CLICK);
    headless->pointerMove(30, 5);
    EXPECT_EQ(headless->cursor(), ENGINE_CURSOR_DEFAULT);

    headless->pointerDown(5, 6);
    EXPECT_EQ(headless->pixelAt(5, 5), pressedColour);
    // A press alone sends nothing; the call belongs to the release.
    EXPECT_TRUE(headless->calls().empty());
    headless->pointerUp(5, 6);
    EXPECT_EQ(headless->pixelAt(5, 5), idleColour);

    // A reference to the live list, so it follows later calls and clearCalls.
    const auto& calls = headless->calls();
    ASSERT_EQ(calls.size(), 2u);  // default replies are success(null): "after" follows at once
    EXPECT_EQ(calls[0].channel, "test/button");
    EXPECT_EQ(calls[0].method, "press");
    // The interface gets logical coordinates: 5 and 6 arrive unchanged although the ratio is 2.
    EXPECT_EQ(calls[0].arguments, EncodableValue(EncodableMap{{"x", 5.0}, {"y", 6.0}}));
    EXPECT_EQ(calls[1].method, "after");
    EXPECT_EQ(calls[1].arguments, codec::EncodableValue());
    EXPECT_EQ(headless->callsTo("test/button", "after").size(), 1u);
    EXPECT_TRUE(headless->callsTo("other").empty());
    EXPECT_TRUE(headless->logLines().empty());

    headless->pointerDown(5, 5);
    headless->pointerCancel(5, 5);
    headless->pointerUp(5, 5);  // cancelled: no call
    EXPECT_EQ(headless->calls().size(), 2u);
    headless->clearCalls();
    EXPECT_TRUE(headless->calls().empty());
}

TEST_F(HeadlessEngineTest, ProgrammedRepliesReachTheInterface) {
    struct Case {
        const char* name;
        ProgrammedReply reply;
        const char* logged;  // nullptr: nothing
    };
    const Case cases[] = {
        {"success", ProgrammedReply::success(true), nullptr},
        {"error", ProgrammedReply::error("failed", "no window"), "Erreur: failed no window"},
        {"not implemented", ProgrammedReply::notImplemented(), "Erreur: not implemented"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless->setReply("test/button", "press", c.reply);
        // The log keeps growing over the cases, so each is judged by what it adds. "after" has no
        // programmed reply here and gets a success, hence one new line at most.
        const std::size_t before = headless->logLines().size();
        headless->click(5, 5);
        const auto lines = headless->logLines();
        if (c.logged) {
            ASSERT_EQ(lines.size(), before + 1);
            EXPECT_EQ(lines.back(), c.logged);
        } else {
            EXPECT_EQ(lines.size(), before);
        }
    }
    // A reply for any method of the channel; a method of its own still wins.
    headless->setReply("test/button", "", ProgrammedReply::error("any"));
    // "press" still has the reply of the last case and logs "Erreur: not implemented" first;
    // "after" falls back to the channel's reply and logs last.
    headless->click(5, 5);
    EXPECT_EQ(headless->logLines().back(), "Erreur: any ");  // from "after"; "press" has its own reply
}

TEST_F(HeadlessEngineTest, HeldReplyKeepsTheNextCallWaiting) {
    headless->setReply("test/button", "press", ProgrammedReply::hold());
    headless->click(5, 5);
    ASSERT_EQ(headless->calls().size(), 1u);
    EXPECT_TRUE(headless->calls()[0].held);
    EXPECT_EQ(headless->heldCount(), 1u);
    // A full second runs the 100 ms timer too, which shows that time alone does not let the next
    // call through.
    headless->advanceTime(1000000);
    EXPECT_EQ(headless->calls().size(), 1u) << "\"after\" waits for the reply to \"press\"";

    // Both refusals leave the call held: a hold is no answer, and index 5 is past the end.
    EXPECT_FALSE(headless->releaseHeld(0, ProgrammedReply::hold()));
    EXPECT_FALSE(headless->releaseHeld(5));
    EXPECT_TRUE(headless->releaseHeld(0, ProgrammedReply::error("late", "at last")));
    EXPECT_FALSE(headless->releaseHeld(0)) << "answered once only";
    EXPECT_EQ(headless->heldCount(), 0u);
    // releaseHeld has pumped, so the call made from the reply is already recorded.
    ASSERT_EQ(headless->calls().size(), 2u);
    EXPECT_FALSE(headless->calls()[0].held);
    EXPECT_EQ(headless->calls()[1].method, "after");
    EXPECT_EQ(headless->logLines().back(), "Erreur: late at last");

    // Held calls survive clearCalls and are still released oldest first.
    headless->click(5, 5);
    headless->click(5, 5);
    // The records and their indexes are gone, so only releaseOldestHeld can reach the two replies.
    headless->clearCalls();
    EXPECT_EQ(headless->heldCount(), 2u);
    EXPECT_TRUE(headless->releaseOldestHeld());
    EXPECT_TRUE(headless->releaseOldestHeld());
    EXPECT_FALSE(headless->releaseOldestHeld());
    // One for each released "press"; the earlier "after" went with clearCalls.
    EXPECT_EQ(headless->callsTo("test/button", "after").size(), 2u);
}

TEST_F(HeadlessEngineTest, AdvanceTimeRunsEachTimerAtItsTime) {
    headless->click(5, 5);
    // One microsecond short of the timer; the next step of 1 lands exactly on it, and a timer due
    // at the target must run.
    headless->advanceTime(99999);
    EXPECT_EQ(headless->pixelAt(5, 5), idleColour);
    headless->advanceTime(1);
    EXPECT_EQ(headless->pixelAt(5, 5), lateColour);

    // The clock has already moved, so the end is measured from here.
    const std::int64_t start = headless->nowMicros();
    app.startTicker();
    headless->advanceTime(100000);
    // The seventh tick would be due at 112 ms, past the 100 ms step.
    EXPECT_EQ(app.ticks, 6);  // 16, 32, ... 96 ms
    EXPECT_EQ(headless->nowMicros(), start + 100000);
    app.ticking = false;
}

TEST_F(HeadlessEngineTest, UndecodableCallsAreRecordedAndRefused) {
    const std::vector<std::uint8_t> junk{0xff, 0x00};
    bool answered = false;
    // Goes straight to the engine's function table, since ButtonApp::send could only produce
    // well-formed calls.
    app.api->sendPlatformMessage(
        app.api->context, "test/raw", junk.data(), junk.size(),
        [](void* flag, const std::uint8_t* d, std::size_t n) {
            auto reply = codec::decodeReply(d, n);
            *static_cast<bool*>(flag) = reply.ok() && reply->errorCode == "bad-call";
        },
        &answered);
    // The message was sent from outside any HeadlessEngine function that pumps, so the test has to
    // pump before the reply can be expected.
    headless->pump();
    EXPECT_TRUE(answered);
    ASSERT_EQ(headless->calls().size(), 1u);
    EXPECT_FALSE(headless->calls()[0].decoded);
    EXPECT_NE(headless->calls()[0].decodeError.find("method name must be a string"), std::string::npos);
}

#ifdef TEST_APP_GOOD
// Built only when TEST_APP_GOOD gives the path of an interface library.
TEST(HeadlessLibraryTest, LoadsAnInterfaceLibraryByPath) {
    HeadlessOptions options;
    options.libraryPath = TEST_APP_GOOD;
    auto created = HeadlessEngine::create(options);
    ASSERT_TRUE(created.ok()) << created.error().detail;
    const std::unique_ptr<HeadlessEngine> headless = std::move(created).value();
    headless->setSize(10, 10, 1.5);
    // 10 logical pixels at ratio 1.5 make 15. The point 9.9 then falls at 14.85, in the last
    // column and row.
    EXPECT_EQ(headless->frame().width, 15);
    EXPECT_EQ(headless->pixelAt(9.9, 9.9), 0xFF00FF00u);

    options.libraryPath = "/nonexistent/app.so";
    // A missing library comes back as a failure with a readable detail, not as an engine.
    const auto missing = HeadlessEngine::create(options);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().detail.find("does not exist"), std::string::npos) << missing.error().detail;
}
#endif

}  // namespace
}  // namespace headless
