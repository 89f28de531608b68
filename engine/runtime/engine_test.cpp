/*
 * Tests the engine from both of its sides: a linked interface records what it is told and draws a
 * prepared display list, while a test embedder queues the main-thread tasks and keeps what is
 * presented. The fixtures run the loop in manual mode on a hand-moved clock, so one thread plays
 * both the loop and the main thread, and queued work moves only when pump() runs both queues. The
 * start tests break a copied data folder one piece at a time and compare the StartFailure. The
 * last tests give the loop its own thread and wait with time limits. An interface's static
 * `current` must be set before Engine::create, since the entry finds its object there.
 */
#include "runtime/engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <thread>

#include "codec/standard_codec.h"
#include "common/utf8_path.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// An interface linked into the test: records what the engine tells it and draws `displayList`.
struct TestApp {
    // The entry receives no user pointer, so this is how it finds its object. The later callbacks
    // do not use it: they get the object back through callbacks->app.
    static TestApp* current;

    // Null until the entry has run, so tests call through it only after start(). In manual mode
    // the test's thread is the loop's thread, which lets a test make these calls directly as the
    // interface would.
    const EngineApi* api = nullptr;
    // What the entry returns. Anything but 0 makes Engine::create fail with interfaceFailed.
    std::int32_t mainResult = 0;
    std::vector<std::string> arguments;
    // Logical width, logical height and ratio: a view of 20 x 10 physical pixels at ratio 2.0 is
    // recorded as {10, 5, 2}.
    std::vector<std::array<double, 3>> metrics;
    std::vector<EnginePointerEvent> pointers;
    // Read again at each frame, so a test changes the picture by editing this before the next
    // pump(). An empty list is still submitted and still gives a presented frame.
    std::vector<EngineDrawOp> displayList;
    std::vector<EngineSemanticsNode> semantics;  // submitted after each frame when not empty
    std::vector<std::uint64_t> actions;          // the ids onSemanticsAction was called with
    int framesBegun = 0;
    int shutdowns = 0;
    // Makes the entry ask for a frame before the view has any size, to show that the request is
    // kept until the metrics come.
    bool scheduleFrameInMain = false;
    std::function<void()> onPointerWork;  // runs while a pointer event is delivered

    static std::int32_t abiVersion() { return ENGINE_API_VERSION; }
    // Offset from the real version, so it stays a mismatch when ENGINE_API_VERSION changes.
    static std::int32_t wrongAbiVersion() { return ENGINE_API_VERSION + 7; }
    // Runs inside Engine::create, before the test holds an engine. The callbacks are plain
    // function pointers, so the lambdas capture nothing and recover the object from `self`. They
    // are set before the optional frame request and even when mainResult is a failure, which lets
    // a test prove that a failed start never calls onShutdown.
    static std::int32_t main(const EngineApi* api, std::int32_t argc, const char* const* argv,
                             EngineAppCallbacks* callbacks) {
        TestApp& app = *current;
        app.api = api;
        // The strings belong to the engine's entry call, so they are copied here for tests that
        // compare them after the start.
        for (int i = 0; i < argc; ++i) app.arguments.emplace_back(argv[i]);
        callbacks->app = &app;
        callbacks->onMetrics = [](void* self, double w, double h, double ratio) {
            static_cast<TestApp*>(self)->metrics.push_back({w, h, ratio});
        };
        callbacks->onPointer = [](void* self, const EnginePointerEvent* event) {
            auto& app = *static_cast<TestApp*>(self);
            // Recorded before onPointerWork runs, so work done during the delivery already finds
            // its own event in the list.
            app.pointers.push_back(*event);
            if (app.onPointerWork) app.onPointerWork();
        };
        callbacks->onBeginFrame = [](void* self, std::int64_t) {
            auto& app = *static_cast<TestApp*>(self);
            ++app.framesBegun;
            // Submitted from inside the callback, and ahead of the semantics, so that the
            // accessibility tree belongs to a frame that is already on its way.
            app.api->submitFrame(app.api->context, app.displayList.data(), app.displayList.size());
            // Without nodes nothing is submitted, so tests that set none see no accessibility tree
            // at all.
            if (!app.semantics.empty())
                app.api->submitSemantics(app.api->context, app.semantics.data(), app.semantics.size());
        };
        callbacks->onSemanticsAction = [](void* self, std::uint64_t id) {
            static_cast<TestApp*>(self)->actions.push_back(id);
        };
        callbacks->onShutdown = [](void* self) { ++static_cast<TestApp*>(self)->shutdowns; };
        if (app.scheduleFrameInMain) api->scheduleFrame(api->context);
        return app.mainResult;
    }
};
TestApp* TestApp::current = nullptr;

// One reply as the interface receives it.
struct ReplyRecord {
    // A count and not a flag, so that a second delivery of the same reply would show.
    int calls = 0;
    // Tells the empty answer of a channel without a handler, which comes with null data, from a
    // reply that carries bytes.
    bool wasNull = false;
    Bytes bytes;
    // Has the shape of EngineReplyFn; `self` is the record given with the message. For an empty
    // answer the range runs from null to null, so `bytes` ends up empty, whatever an earlier call
    // left there.
    static void receive(void* self, const std::uint8_t* data, std::size_t size) {
        auto& record = *static_cast<ReplyRecord*>(self);
        ++record.calls;
        record.wasNull = data == nullptr;
        record.bytes.assign(data, data + size);
    }
    // Undecodable bytes fail the test but return a default reply, so the caller's own expectations
    // still run and report.
    codec::MethodReply decoded() const {
        auto reply = codec::decodeReply(bytes.data(), bytes.size());
        EXPECT_TRUE(reply.ok()) << reply.error().message;
        return reply.ok() ? *reply : codec::MethodReply{};
    }
};

// The host's side: a main-thread queue the test runs, and what the engine shows.
class TestEmbedder final : public EngineEmbedder {
public:
    // With the loop on its own thread this is called from there while the test's thread waits in
    // runMainUntil, hence the lock and the wake-up.
    void postToMain(std::function<void()> task) override {
        std::lock_guard<std::mutex> lock(_mutex);
        _tasks.push_back(std::move(task));
        _posted.notify_all();
    }
    // Takes a copy of the pixels, so each frame can be compared later on its own. frames and
    // damages grow together: the same index means the same presentation. There is no lock because
    // this runs only as a main-thread task.
    void presentFrame(std::shared_ptr<const raster::Bitmap> frame, const FrameDamage& damage) override {
        frames.push_back(*frame);
        damages.push_back(damage);
    }
    void presentAccessibilityTree(std::shared_ptr<const AccessibilityTree> tree) override {
        trees.push_back(std::move(tree));
        // The number of frames seen so far fixes the order: 1 for the first tree means that its
        // frame had already been presented.
        framesBeforeTree.push_back(frames.size());
    }
    void setCursor(int cursor) override { cursors.push_back(cursor); }
    // Locked because the engine may log from any thread, also while the test searches the lines.
    void log(const std::string& line) override {
        std::lock_guard<std::mutex> lock(_mutex);
        logs.push_back(line);
    }

    // Runs tasks in posting order until the queue is empty, including those that running tasks
    // add, and returns how many ran. pump() relies on that count to know when to stop.
    std::size_t runMain() {
        std::size_t ran = 0;
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                if (_tasks.empty()) return ran;
                task = std::move(_tasks.front());
                _tasks.pop_front();
            }
            // Called with the mutex released: a task may post another task or log, and both take
            // this same non-recursive mutex.
            task();
            ++ran;
        }
    }
    // Runs main-thread tasks as they come until `done` holds or the deadline passes.
    bool runMainUntil(const std::function<bool()>& done) {
        // A single deadline for all the waits, so a wake-up that does not satisfy `done` does not
        // start the ten seconds again.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            {
                std::unique_lock<std::mutex> lock(_mutex);
                // The wait happens only on an empty queue, and its predicate looks at the queue
                // again under the lock, so neither a spurious wake-up nor a task posted just
                // before the wait is misread. False means that the deadline passed with nothing to
                // run.
                if (_tasks.empty() && !_posted.wait_until(lock, deadline, [&] { return !_tasks.empty(); })) {
                    return false;
                }
            }
            // Outside the lock's scope, since runMain takes the mutex itself. `done` is likewise
            // evaluated on this thread between tasks, so it may read plain variables that those
            // tasks write.
            runMain();
        }
        return true;
    }
    // Searches for a part of a line, so a test names only the words that matter and not the prefix
    // around them.
    bool logged(const std::string& part) {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& line : logs) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<raster::Bitmap> frames;
    std::vector<std::shared_ptr<const AccessibilityTree>> trees;
    std::vector<std::size_t> framesBeforeTree;  // how many frames had been presented when each tree came
    std::vector<FrameDamage> damages;
    std::vector<int> cursors;
    std::vector<std::string> logs;

private:
    std::mutex _mutex;
    std::condition_variable _posted;
    std::deque<std::function<void()>> _tasks;
};

// A box at the logical origin with every other field zero. The fill has the opaque alpha in its
// top byte, then red, green and blue: 0xFFFF0000 is solid red.
EngineDrawOp fullBox(double w, double h, std::uint32_t fill) {
    EngineDrawOp op{};
    op.kind = ENGINE_OP_BOX;
    op.width = w;
    op.height = h;
    op.fill = fill;
    return op;
}

// Manual mode makes the order of events exact: a test can look at the state between a call and the
// moment the loop or the main thread acts on it.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp::current = &app; }

    // Even with a linked interface the fonts and the Unicode data are read from the executable
    // directory, so it has to be a real application folder.
    EngineOptions manualOptions(LinkedApp linked = {&TestApp::abiVersion, &TestApp::main}) {
        EngineOptions options;
        options.executableDirectory = TEST_APP_DIR;
        options.loopMode = LoopMode::manual;
        options.clock = &clock;
        options.linkedApp = linked;
        return options;
    }
    void start(Project project = {}) {
        auto created = Engine::create(project, manualOptions(), embedder);
        // A failed ASSERT leaves only this helper, not the test that called it; `engine` then
        // stays null.
        ASSERT_TRUE(created.ok()) << created.error().detail;
        engine = std::move(created).value();
    }
    // Runs the loop and the main thread until neither has anything left to do.
    void pump() {
        // The sum always runs both sides, and the loop ends only when one round found nothing on
        // either. One round is not enough, because a message goes from the loop to main and its
        // reply goes back. The clock does not move here, so tasks that are due later stay queued.
        while (engine->loop().runUntilIdle() + embedder.runMain() > 0) {
        }
    }
    // Sends as the interface would, on the loop's thread. The encoded bytes die when this returns,
    // while `record` must outlive the call: the reply is written to it during a later pump().
    void send(const std::string& channel, const codec::MethodCall& call, ReplyRecord& record) {
        const Bytes bytes = codec::encodeMethodCall(call);
        app.api->sendPlatformMessage(app.api->context, channel.c_str(), bytes.data(), bytes.size(),
                                     &ReplyRecord::receive, &record);
    }

    loop::ManualClock clock;
    TestApp app;
    TestEmbedder embedder;
    // Declared last so that it is destroyed first: its shutdown still calls into `app`, and it
    // holds a pointer to `clock` and a reference to `embedder`.
    std::unique_ptr<Engine> engine;
};

TEST_F(EngineTest, PlatformMessageReachesTheHandlerOnMainAndTheReplyComesBackOnTheLoop) {
    start();
    std::vector<codec::MethodCall> seen;
    engine->messenger().setHandler("test/echo",
                                   [&](const Bytes& message, std::unique_ptr<messenger::BinaryReply> reply) {
                                       auto call = codec::decodeMethodCall(message.data(), message.size());
                                       ASSERT_TRUE(call.ok());
                                       seen.push_back(*call);
                                       reply->send(codec::encodeSuccessReply(call->arguments));
                                   });
    ReplyRecord echo, nobody;
    // A boolean and a non-ASCII string, echoed by the handler, so the comparison below covers both
    // directions of the trip.
    const codec::EncodableValue args(codec::EncodableMap{{"isMac", false}, {"char", "ɓ"}});
    send("test/echo", {"paste", args}, echo);
    send("test/nobody", {"paste", args}, nobody);
    EXPECT_TRUE(seen.empty()) << "delivered on the main thread, not inside the call";

    pump();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "paste");
    EXPECT_EQ(echo.calls, 1);
    EXPECT_EQ(echo.decoded().kind, codec::MethodReply::Kind::success);
    EXPECT_EQ(echo.decoded().result, args);
    // A channel without a handler is still answered exactly once, with null data, so the interface
    // is never left waiting for it.
    EXPECT_EQ(nobody.calls, 1);
    EXPECT_TRUE(nobody.wasNull);
    EXPECT_TRUE(nobody.bytes.empty());
}

TEST_F(EngineTest, HeldReplyArrivesWhenSentAndNeverAfterShutdown) {
    start();
    std::vector<std::unique_ptr<messenger::BinaryReply>> held;
    engine->messenger().setHandler("test/hold", [&](const Bytes&, std::unique_ptr<messenger::BinaryReply> reply) {
        held.push_back(std::move(reply));
    });
    ReplyRecord first, second;
    send("test/hold", {"a", nullptr}, first);
    send("test/hold", {"b", nullptr}, second);
    pump();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(first.calls, 0);

    held[0]->send(codec::encodeSuccessReply(true));
    EXPECT_EQ(first.calls, 0) << "replies are posted back to the loop";
    pump();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.decoded().result, codec::EncodableValue(true));

    // The second call is still unanswered here. Destroying the engine runs the interface's
    // shutdown once, and the reply sent afterwards must find the engine gone instead of posting to
    // its loop.
    engine.reset();
    EXPECT_EQ(app.shutdowns, 1);
    held[1]->send(codec::encodeSuccessReply(true));  // the engine is gone: nothing to deliver to
    held.clear();
    EXPECT_EQ(second.calls, 0);
}

TEST_F(EngineTest, FrameIsRasterisedPresentedAndFollowedByTheNextFrameCallbackOnce) {
    app.scheduleFrameInMain = true;
    // Later operations draw over earlier ones: the red box hides the left half of the green one.
    app.displayList = {fullBox(10, 5, 0xFF00FF00u), fullBox(5, 5, 0xFFFF0000u)};
    start();
    int nextFrame = 0;
    engine->setNextFrameCallback([&] {
        ++nextFrame;
        EXPECT_EQ(embedder.frames.size(), 1u) << "runs after the frame was presented";
    });
    pump();
    EXPECT_EQ(app.framesBegun, 0) << "no frame before the view has a size";
    EXPECT_TRUE(embedder.frames.empty());

    // 20 x 10 physical pixels at ratio 2.0 are 10 x 5 logical ones, exactly the size of the green
    // box, so the frame has no uncovered pixel.
    engine->setViewMetrics(20, 10, 2.0);
    pump();
    ASSERT_EQ(app.metrics.size(), 1u);
    EXPECT_EQ(app.metrics[0], (std::array<double, 3>{10, 5, 2}));
    EXPECT_EQ(app.framesBegun, 1);
    ASSERT_EQ(embedder.frames.size(), 1u);
    const raster::Bitmap& frame = embedder.frames[0];
    ASSERT_EQ(frame.width, 20);
    ASSERT_EQ(frame.height, 10);
    EXPECT_EQ(frame.at(2, 2), 0xFFFF0000u);   // the red box covers logical 5 x 5 = physical 10 x 10
    EXPECT_EQ(frame.at(15, 5), 0xFF00FF00u);  // green beyond it
    EXPECT_EQ(frame.at(19, 9), 0xFF00FF00u);
    EXPECT_EQ(nextFrame, 1);

    engine->scheduleFrame();  // a forced redraw
    pump();
    EXPECT_EQ(embedder.frames.size(), 2u);
    // The callback belongs to one frame only: the second presentation does not call it again.
    EXPECT_EQ(nextFrame, 1);
}

EngineSemanticsNode button(std::uint64_t id, const char* name, double x, double y, double w, double h) {
    EngineSemanticsNode node{};
    node.id = id;
    node.role = ENGINE_SEMANTICS_BUTTON;
    node.x = x;
    node.y = y;
    node.width = w;
    node.height = h;
    node.name = name;
    node.nameLength = std::char_traits<char>::length(name);
    return node;
}

TEST_F(EngineTest, AccessibilityTreeReachesTheMainThreadInPhysicalPixelsAfterItsFrame) {
    app.semantics = {button(7, "\u014A", 10, 6, 53.4, 33), button(8, "Aide", 0.5, 0.5, 1, 1)};
    start();
    engine->setViewMetrics(735, 277, 1.5);
    pump();
    ASSERT_EQ(embedder.trees.size(), 1u);
    EXPECT_EQ(embedder.framesBeforeTree[0], 1u) << "the tree follows the frame that shows it";
    const AccessibilityTree& tree = *embedder.trees[0];
    ASSERT_EQ(tree.nodes.size(), 2u);
    EXPECT_EQ(tree.nodes[0].name, "\u014A");
    EXPECT_EQ(tree.nodes[0].role, AccessibleRole::button);
    // Edges 15..95 and 9..59 at 1.5.
    EXPECT_EQ(tree.nodes[0].bounds, common::PhysicalRect::fromOriginAndSize(15, 9, 80, 50));
    // Edges are rounded, not sizes: 0.5 and 1.5 at ratio 1.5 are 0.75 and 2.25, which become 1 and
    // 2, hence one pixel. Rounding the size of 1.5 by itself would have given two.
    EXPECT_EQ(tree.nodes[1].bounds, common::PhysicalRect::fromOriginAndSize(1, 1, 1, 1));

    // A tree the engine cannot check is dropped with a line, and the last good one stands.
    app.semantics[1].role = 99;
    engine->scheduleFrame();
    pump();
    EXPECT_EQ(embedder.trees.size(), 1u);
    EXPECT_TRUE(embedder.logged("accessibility tree dropped: node 1 has the unknown role 99"));
}

TEST_F(EngineTest, SemanticsActionRunsOnTheLoopAndNeverAfterShutdown) {
    start();
    engine->performSemanticsAction(42);
    EXPECT_TRUE(app.actions.empty()) << "posted to the loop, not run inside the call";
    pump();
    EXPECT_EQ(app.actions, (std::vector<std::uint64_t>{42}));

    engine->performSemanticsAction(43);
    // In manual mode the shutdown runs at once on this thread, ahead of the queued action 43,
    // which then must not reach an interface that has been shut down.
    engine.reset();  // shuts down before the loop got to it
    EXPECT_EQ(app.actions, (std::vector<std::uint64_t>{42}));
}

TEST_F(EngineTest, FrameRequestsCollapseIntoOneFrame) {
    start();
    engine->setViewMetrics(8, 8, 1.0);
    pump();
    EXPECT_EQ(app.framesBegun, 1);
    // All asked for before the loop gets to the frame: one frame.
    engine->scheduleFrame();
    engine->scheduleFrame();
    // Requests from the host and from the interface count as the same one: five in all give a
    // single frame.
    for (int i = 0; i < 3; ++i) app.api->scheduleFrame(app.api->context);
    pump();
    EXPECT_EQ(app.framesBegun, 2);
    EXPECT_EQ(embedder.frames.size(), 2u);

    engine->setViewMetrics(8, 8, 1.0);  // unchanged: no new metrics, no new frame
    pump();
    EXPECT_EQ(app.metrics.size(), 1u);
    EXPECT_EQ(app.framesBegun, 2);
}

// What a frame changed, as the embedder is told and as the pixels show.
TEST_F(EngineTest, FramesDrawAndPresentOnlyWhatChangedAndEverythingWhenTheyMust) {
    // A background over the whole view and a small box on it, so that moving the box changes two
    // small areas and nothing else.
    app.displayList = {fullBox(40, 20, 0xFF101010u), fullBox(4, 4, 0xFF0000FFu)};
    start();
    engine->setViewMetrics(40, 20, 1.0);
    pump();
    ASSERT_EQ(embedder.damages.size(), 1u);
    EXPECT_TRUE(embedder.damages.back().full) << "the first frame";

    struct Case {
        const char* name;
        std::function<void()> change;
        bool full;
        std::vector<common::PhysicalRect> rects;  // when not full
    };
    EngineDrawOp moved = fullBox(4, 4, 0xFF0000FFu);
    // Covers 30.5 to 34.5, which rounds outwards to the pixels 30 to 35; a half-covered column has
    // to be redrawn too.
    moved.x = 30.5;  // half a pixel: the covered pixels round outwards
    // The order matters: each case is compared with the frame the previous one left, and the box
    // stays at its new place for the later cases. The rectangles are left, top, right, bottom; a
    // move damages both the place left and the place reached.
    const std::vector<Case> cases = {
        {"nothing changed", [] {}, false, {}},
        {"the small box moves", [&] { app.displayList[1] = moved; }, false, {{0, 0, 4, 4}, {30, 0, 35, 4}}},
        {"a forced redraw", [&] { engine->scheduleFrame(); }, true, {}},
        {"new system fonts", [&] { engine->reloadSystemFonts(nullptr); }, true, {}},
        {"a new size and ratio", [&] { engine->setViewMetrics(80, 40, 2.0); }, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = embedder.frames.size();
        c.change();
        // Asked for in each case, so that even an unchanged picture gives a frame. Where the
        // change has already requested one, the two collapse, which is why exactly one frame is
        // expected.
        app.api->scheduleFrame(app.api->context);
        pump();
        ASSERT_EQ(embedder.frames.size(), before + 1);
        const FrameDamage& damage = embedder.damages.back();
        EXPECT_EQ(damage.full, c.full);
        if (!c.full) EXPECT_EQ(damage.rects, c.rects);
        // Whatever was drawn, the frame is the whole picture.
        const raster::Bitmap& frame = embedder.frames.back();
        const double ratio = frame.width / 40.0;
        // The samples follow the box. At ratio 1 and x 30.5 they are column 32, inside it, and 37,
        // beyond its end at 34.5. At ratio 2 the box covers 61 to 69, and the samples are 63 and
        // 73.
        const double boxLeft = app.displayList[1].x * ratio;
        EXPECT_EQ(frame.at(static_cast<int>(boxLeft) + 2, 2), 0xFF0000FFu);
        EXPECT_EQ(frame.at(static_cast<int>(boxLeft) + 2 + static_cast<int>(5 * ratio), 2), 0xFF101010u);
        // Skipped while the box is still in the corner, where this pixel belongs to the box
        // itself.
        if (boxLeft > 4) EXPECT_EQ(frame.at(1, 1), 0xFF101010u) << "where the box was";
    }
}

// A tap's platform calls go out before the loop rasterises the frame the tap asked for.
class EngineInputHoldTest : public EngineTest {
protected:
    // The first frame is drawn here, so each test starts with framesBegun at 1 and the frame that
    // a tap asks for is the second.
    void SetUp() override {
        EngineTest::SetUp();
        app.displayList = {fullBox(8, 8, 0xFF202020u)};
        start();
        engine->messenger().setHandler("test/clipboard",
                                       [this](const Bytes&, std::unique_ptr<messenger::BinaryReply> reply) {
                                           // Notes how many frames had begun when the call reached
                                           // the main thread; that number shows whether the call
                                           // or the frame came first.
                                           order.push_back("clipboard at frame " + std::to_string(app.framesBegun));
                                           if (holdReplies) {
                                               held.push_back(std::move(reply));
                                           } else {
                                               reply->send(codec::encodeSuccessReply(codec::EncodableValue()));
                                           }
                                       });
        engine->setViewMetrics(8, 8, 1.0);
        pump();
    }
    // The message goes out before the frame request, so the frame finds a call still unanswered
    // when its turn comes.
    void sendClipboardAndAskForAFrame() {
        send("test/clipboard", {"setText", codec::EncodableValue()}, clipboard);
        app.api->scheduleFrame(app.api->context);
    }
    // One pointer event is enough: what counts is that the call is sent while the event is being
    // delivered.
    void tap() {
        EnginePointerEvent up{};
        up.kind = ENGINE_POINTER_UP;
        engine->sendPointerEvent(up);
    }

    ReplyRecord clipboard;
    std::vector<std::string> order;
    bool holdReplies = false;
    std::vector<std::unique_ptr<messenger::BinaryReply>> held;
};

TEST_F(EngineInputHoldTest, TheFrameOfATapWaitsForItsCallsReplies) {
    app.onPointerWork = [this] { sendClipboardAndAskForAFrame(); };
    tap();
    pump();
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "clipboard at frame 1") << "answered before the tap's frame began";
    EXPECT_EQ(clipboard.calls, 1);
    // The clock never moves in this test, so the deadline cannot have released the frame; only the
    // reply can.
    EXPECT_EQ(app.framesBegun, 2) << "the frame follows the reply at once";
}

TEST_F(EngineInputHoldTest, AnUnansweredCallHoldsTheFrameForOneFrameIntervalAtMost) {
    holdReplies = true;
    app.onPointerWork = [this] { sendClipboardAndAskForAFrame(); };
    tap();
    pump();
    EXPECT_EQ(app.framesBegun, 1) << "held";
    // Equals the engine's frameIntervalMicros, so the clock lands exactly on the deadline and the
    // held frame is already due.
    clock.advance(16'667);
    pump();
    EXPECT_EQ(app.framesBegun, 2) << "drawn at the deadline though the host has not answered";
    // The late reply holds nothing any more: a later frame is not delayed by it.
    held[0]->send(codec::encodeSuccessReply(codec::EncodableValue()));
    app.api->scheduleFrame(app.api->context);
    pump();
    // No time has passed since the second frame, so this one was neither held by the late answer
    // nor waiting for a deadline.
    EXPECT_EQ(app.framesBegun, 3);
}

TEST_F(EngineInputHoldTest, CallsOutsidePointerEventsHoldNoFrame) {
    holdReplies = true;
    // Posted to the loop as an ordinary task, outside any pointer event. The call stays unanswered
    // and the clock stands still, yet the frame is drawn.
    engine->loop().post([this] { sendClipboardAndAskForAFrame(); });  // e.g. the start-up's window calls
    pump();
    EXPECT_EQ(held.size(), 1u);
    EXPECT_EQ(app.framesBegun, 2);
}

TEST_F(EngineTest, BadViewMetricsAreRejectedWithoutHarm) {
    start();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int w, h;
        double ratio;
    };
    // The logical size is physical divided by ratio, so a zero, negative, NaN or infinite ratio
    // gives no usable size, and neither does a negative side.
    for (const Case& c : {Case{10, 10, 0.0}, Case{10, 10, -1.0}, Case{10, 10, nan}, Case{10, 10, inf},
                          Case{-1, 10, 1.0}, Case{10, -5, 1.0}}) {
        engine->setViewMetrics(c.w, c.h, c.ratio);
    }
    pump();
    EXPECT_TRUE(app.metrics.empty());
    // One line for each rejected call. The exact count also relies on the start having logged
    // nothing, so the application folder must hold all the bundled fonts.
    EXPECT_EQ(embedder.logs.size(), 6u);
    EXPECT_TRUE(embedder.logged("view metrics rejected"));

    // Zero is a valid size, unlike a negative one: the interface hears of both metrics, but only
    // the second gives a frame. 30 x 15 at 1.5 is 20 x 10.
    engine->setViewMetrics(0, 0, 1.5);  // a minimised view: metrics, but nothing to draw
    engine->setViewMetrics(30, 15, 1.5);
    pump();
    ASSERT_EQ(app.metrics.size(), 2u);
    EXPECT_EQ(app.metrics[1], (std::array<double, 3>{20, 10, 1.5}));
    ASSERT_EQ(embedder.frames.size(), 1u);
    EXPECT_EQ(embedder.frames[0].width, 30);
}

TEST_F(EngineTest, PointerEventsArriveInOrderAndMalformedOnesAreDropped) {
    start();
    engine->sendPointerEvent({ENGINE_POINTER_DOWN, 1.5, 2.5, 0, 100});
    engine->sendPointerEvent({ENGINE_POINTER_SCROLL, 3, 4, 12.0, 200});
    // An unknown kind and a NaN position are dropped one by one, while the good events around them
    // still arrive in order.
    engine->sendPointerEvent({42, 1, 1, 0, 300});
    engine->sendPointerEvent({ENGINE_POINTER_MOVE, std::nan(""), 1, 0, 400});
    engine->sendPointerEvent({ENGINE_POINTER_UP, 1.5, 2.5, 0, 500});
    pump();
    ASSERT_EQ(app.pointers.size(), 3u);
    EXPECT_EQ(app.pointers[0].kind, ENGINE_POINTER_DOWN);
    EXPECT_EQ(app.pointers[0].x, 1.5);
    EXPECT_EQ(app.pointers[1].scrollDeltaY, 12.0);
    EXPECT_EQ(app.pointers[2].kind, ENGINE_POINTER_UP);
    EXPECT_TRUE(embedder.logged("malformed pointer event"));
}

TEST_F(EngineTest, APressStartsWithThePointerGoingDownOrAnAssistivePressBeforeTheInterfaceHearsOfIt) {
    start();
    std::vector<std::size_t> pointersSeenAtPress;
    // Stores how many pointer events the interface had received when the press began, which shows
    // that the callback comes first.
    engine->setPressStartCallback([&] { pointersSeenAtPress.push_back(app.pointers.size()); });
    engine->sendPointerEvent({ENGINE_POINTER_MOVE, 1, 1, 0, 100});
    engine->sendPointerEvent({ENGINE_POINTER_DOWN, 1, 1, 0, 200});
    engine->sendPointerEvent({ENGINE_POINTER_UP, 1, 1, 0, 300});
    engine->sendPointerEvent({ENGINE_POINTER_SCROLL, 1, 1, 5.0, 400});
    engine->sendPointerEvent({ENGINE_POINTER_DOWN, std::nan(""), 1, 0, 500});  // dropped: no press
    engine->sendPointerEvent({ENGINE_POINTER_CANCEL, 1, 1, 0, 600});
    // Six events give one entry: moving, lifting, scrolling, cancelling and the dropped press
    // start nothing. Its value is 0 because the loop has not delivered anything yet.
    EXPECT_EQ(pointersSeenAtPress, std::vector<std::size_t>{0}) << "noted at once, on the main thread";
    pump();
    engine->performSemanticsAction(7);
    // Five of the six events have been delivered by now, all but the malformed one, so the
    // assistive press records 5.
    EXPECT_EQ(pointersSeenAtPress, (std::vector<std::size_t>{0, 5}));
}

TEST_F(EngineTest, TasksRunOnTheLoopClockAndCanBeCancelled) {
    start();
    clock.set(5000);
    EXPECT_EQ(app.api->nowMicros(app.api->context), 5000);
    // Static because the task function is a plain function pointer and its lambda can capture
    // nothing. It outlives the test body, so it is cleared for a repeated run.
    static std::vector<int> ran;
    ran.clear();
    auto record = [](void* value) { ran.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(value))); };
    // Posted first but due at 6000, after the task posted next, so the order of running follows
    // the due time and not the order of posting.
    const std::uint64_t later = app.api->postTask(app.api->context, 1000, record, reinterpret_cast<void*>(2));
    app.api->postTask(app.api->context, 0, record, reinterpret_cast<void*>(1));
    const std::uint64_t cancelled = app.api->postTask(app.api->context, 500, record, reinterpret_cast<void*>(3));
    EXPECT_NE(later, 0u);
    // A task without a function is refused with 0, which is therefore never the id of a real task.
    EXPECT_EQ(app.api->postTask(app.api->context, 0, nullptr, nullptr), 0u);
    app.api->cancelTask(app.api->context, cancelled);
    pump();
    EXPECT_EQ(ran, std::vector<int>{1});
    // Moves past 500 as well as 1000, so the cancelled task would have run by now had it still
    // been queued.
    clock.advance(1000);
    pump();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(EngineTest, CursorLogAndTextMeasurement) {
    start();
    app.api->setCursor(app.api->context, ENGINE_CURSOR_CLICK);
    // A value outside the known cursors is logged and not passed on, so the embedder sees only the
    // one before it.
    app.api->setCursor(app.api->context, 9);
    const std::string line = "Erreur: test\n";
    app.api->log(app.api->context, line.data(), line.size());
    EXPECT_TRUE(embedder.cursors.empty()) << "the cursor is set on the main thread";
    pump();
    EXPECT_EQ(embedder.cursors, std::vector<int>{ENGINE_CURSOR_CLICK});
    EXPECT_TRUE(embedder.logged("unknown cursor 9"));
    EXPECT_TRUE(embedder.logged("Erreur: test"));
    // The line break at the end is cut off, since the embedder's log takes one line at a time.
    EXPECT_FALSE(embedder.logged("Erreur: test\n"));

    const EngineTextStyle style{"Courier New", 20, 400, 0xFF000000u};
    EngineTextMetrics metrics{};
    const std::string text = "ɓ";
    ASSERT_EQ(app.api->measureText(app.api->context, text.data(), text.size(), &style, &metrics), 0);
    EXPECT_GT(metrics.width, 0);
    EXPECT_GT(metrics.lineHeight, 0);
    // The Unicode data file reaches the text layout: a soft hyphen (which the font draws) and a
    // word joiner (which it lacks) take no room.
    EngineTextMetrics withZeroWidth{};
    const std::string zeroWidth = "\xC2\xAD" + text + "\xE2\x81\xA0";
    ASSERT_EQ(app.api->measureText(app.api->context, zeroWidth.data(), zeroWidth.size(), &style, &withZeroWidth), 0);
    EXPECT_DOUBLE_EQ(withZeroWidth.width, metrics.width);
    // A null style, or null text with a length, returns a non-zero code instead of being read.
    EXPECT_NE(app.api->measureText(app.api->context, text.data(), text.size(), nullptr, &metrics), 0);
    EXPECT_NE(app.api->measureText(app.api->context, nullptr, 3, &style, &metrics), 0);
}

// The interface's function table follows no null pointer a faulty interface hands it: the call is
// logged, and a message is answered empty on the loop without reaching a handler.
TEST_F(EngineTest, MalformedInterfaceCallsAreLoggedAndAnsweredEmptyOrDropped) {
    app.displayList = {fullBox(4, 4, 0xFF00FF00u)};
    start();
    int handled = 0;
    engine->messenger().setHandler("test/echo", [&](const Bytes&, std::unique_ptr<messenger::BinaryReply> reply) {
        ++handled;
        reply->send(codec::encodeSuccessReply(true));
    });
    engine->setViewMetrics(4, 4, 1.0);
    pump();
    // One good frame first, so that the count at the end shows that the bad submission added none.
    ASSERT_EQ(embedder.frames.size(), 1u);

    ReplyRecord noChannel, noData;
    const std::uint8_t byte = 1;
    app.api->sendPlatformMessage(app.api->context, nullptr, &byte, 1, &ReplyRecord::receive, &noChannel);
    // Null data with a size of 3. The channel does have a handler, which makes the zero count
    // below meaningful: the message is stopped before it gets there.
    app.api->sendPlatformMessage(app.api->context, "test/echo", nullptr, 3, &ReplyRecord::receive, &noData);
    app.api->sendPlatformMessage(app.api->context, nullptr, nullptr, 0, nullptr, nullptr);  // nobody to answer
    app.api->submitFrame(app.api->context, nullptr, 2);
    app.api->log(app.api->context, nullptr, 5);
    EXPECT_EQ(noChannel.calls, 0) << "answered on the loop, not inside the call";
    pump();
    for (const ReplyRecord* record : {&noChannel, &noData}) {
        EXPECT_EQ(record->calls, 1);
        EXPECT_TRUE(record->wasNull);
    }
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(embedder.frames.size(), 1u) << "a frame without its display list is dropped";
    EXPECT_TRUE(embedder.logged("sendPlatformMessage without a channel name or data"));
    EXPECT_TRUE(embedder.logged("submitFrame with no display list"));
}

TEST_F(EngineTest, ArgumentsReachTheEntryAndShutdownRunsOnce) {
    Project project;
    // A non-ASCII argument and an empty one: the empty one must keep its own place in argv and not
    // vanish.
    project.arguments = {"--é", ""};
    start(project);
    EXPECT_EQ(app.arguments, project.arguments);
    engine.reset();
    EXPECT_EQ(app.shutdowns, 1);
}

// A data folder of its own, to break one thing at a time.
class EngineStartTest : public EngineTest {
protected:
    // Also called again by hand between the cases of one test. The path is chosen only the first
    // time and the folder is then rebuilt from nothing, so one case's damage never reaches the
    // next.
    void SetUp() override {
        EngineTest::SetUp();
        // A random part too: other build trees may run the same test at the same time.
        if (dir.empty()) {
            dir = fs::temp_directory_path() /
                  ("engine_start_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + std::to_string(std::random_device{}()));
        }
        fs::remove_all(dir);
        fs::create_directories(dir / "data" / "assets" / "fonts");
        // Only one of the bundled faces is copied and no app.so at all: the start works with the
        // linked interface and fails as soon as a library has to be loaded from here.
        fs::copy_file(fs::path(TEST_FONT_SOURCE_DIR) / "LiberationSans-Regular.ttf",
                      dir / "data" / "assets" / "fonts" / "LiberationSans-Regular.ttf");
        fs::copy_file(fs::path(TEST_APP_DIR) / "data" / "unicode.dat", dir / "data" / "unicode.dat");
    }
    // The engine holds its font files open (mapped, on Windows) while it lives: it goes first.
    void TearDown() override {
        engine.reset();
        fs::remove_all(dir);
    }
    // Expects the start to fail and returns why. An empty LinkedApp, as in failStart({}), makes
    // the engine load data/app.so from the folder instead. If the engine does start, the test is
    // marked failed and an empty failure is returned.
    StartFailure failStart(LinkedApp linked = {&TestApp::abiVersion, &TestApp::main}, Project project = {}) {
        EngineOptions options = manualOptions(linked);
        options.executableDirectory = common::utf8Path(dir);
        auto created = Engine::create(project, options, embedder);
        if (created.ok()) {
            ADD_FAILURE() << "the engine started";
            return {};
        }
        const StartFailure failure = std::move(created).error();
        EXPECT_TRUE(failure.failed());
        EXPECT_FALSE(failure.detail.empty());
        return failure;
    }
    std::string native(const fs::path& path) {
        // The engine normalises the paths it reports, so the expected ones get the same form.
        // make_preferred changes the path in place, hence the copy.
        return common::utf8Path(fs::path(path).make_preferred().lexically_normal());
    }
    fs::path dir;
};

TEST_F(EngineStartTest, OneGoodFontIsEnough) {
    EngineOptions options = manualOptions();
    options.executableDirectory = common::utf8Path(dir);
    const auto created = Engine::create({}, options, embedder);
    EXPECT_TRUE(created.ok()) << created.error().detail;
    // The start goes on with the one face it found, and the missing ones appear only in the log,
    // not as a failure.
    EXPECT_TRUE(embedder.logged("LiberationMono-Regular.ttf")) << "the missing faces are named";
}

// The pieces are checked in the order they load, each folder on the way before what it holds:
// the first thing absent is the one named, with where it should be.
TEST_F(EngineStartTest, TheFirstMissingOrBadPieceIsNamedWithItsPlace) {
    const fs::path data = dir / "data";
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        bool linked;  // the linked test interface, or data/app.so from the folder
        StartProblem problem;
        fs::path path;
        const char* piece;
        // The name of the folder that holds the piece; empty when that is the executable's own
        // directory.
        const char* container;
        const char* detail;
    };
    // Some cases remove more than one thing to prove the order: without the data folder the fonts
    // and the Unicode data are gone too, and with both unicode.dat and app.so absent the Unicode
    // file is named, because it is checked first.
    const Case cases[] = {
        {"no data folder", [&] { fs::remove_all(data); }, true, StartProblem::folderMissing, data, "data", "",
         "does not exist"},
        {"data is a file",
         [&] {
             fs::remove_all(data);
             std::ofstream(data) << "x";
         },
         true, StartProblem::notAFolder, data, "data", "", "is not a folder"},
        {"assets is a file",
         [&] {
             fs::remove_all(data / "assets");
             std::ofstream(data / "assets") << "x";
         },
         true, StartProblem::notAFolder, data / "assets", "assets", "data", "is not a folder"},
        {"no assets folder", [&] { fs::remove_all(data / "assets"); }, true, StartProblem::folderMissing,
         data / "assets", "assets", "data", "does not exist"},
        {"no fonts folder", [&] { fs::remove_all(data / "assets" / "fonts"); }, true, StartProblem::folderMissing,
         data / "assets" / "fonts", "fonts", "assets", "does not exist"},
        {"no font in it", [&] { fs::remove(data / "assets" / "fonts" / "LiberationSans-Regular.ttf"); }, true,
         StartProblem::noUsableFont, data / "assets" / "fonts", "fonts", "assets", "no font could be loaded"},
        {"no unicode.dat, no app.so", [&] { fs::remove(data / "unicode.dat"); }, false, StartProblem::fileMissing,
         data / "unicode.dat", "unicode.dat", "data", "does not exist"},
        {"bad unicode.dat", [&] { std::ofstream(data / "unicode.dat") << "DVX1 garbage\n"; }, true,
         StartProblem::fileDamaged, data / "unicode.dat", "unicode.dat", "data", "not a Unicode data file"},
        {"no app.so", [] {}, false, StartProblem::fileMissing, data / "app.so", "app.so", "data", "does not exist"},
        {"text app.so", [&] { std::ofstream(data / "app.so") << "not a library\n"; }, false, StartProblem::notALibrary,
         data / "app.so", "app.so", "data", "is not a loadable library"},
        {"folder app.so", [&] { fs::create_directories(data / "app.so"); }, false, StartProblem::notALibrary,
         data / "app.so", "app.so", "data", "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the whole folder before each case, including the first, for which the framework
        // has already done it once.
        SetUp();
        c.breakIt();
        const StartFailure failure = c.linked ? failStart() : failStart({});
        EXPECT_EQ(failure.problem, c.problem) << failure.detail;
        EXPECT_EQ(failure.path, native(c.path));
        EXPECT_EQ(failure.name, c.piece);
        EXPECT_EQ(failure.container, c.container);
        EXPECT_NE(failure.detail.find(c.detail), std::string::npos) << failure.detail;
        // Searching backwards from position 0 can match only at the very start, so this checks the
        // prefix.
        EXPECT_EQ(failure.detail.rfind("engine: ", 0), 0u) << failure.detail;
    }
}

TEST_F(EngineStartTest, InterfaceProblems) {
    struct Case {
        const char* name;
        LinkedApp linked;
        StartProblem problem;
        const char* detail;
    };
    // A named variable because the case table keeps only its c_str(), which has to stay valid
    // through the loop.
    const std::string otherVersion = "ABI version " + std::to_string(ENGINE_API_VERSION + 7);
    const Case cases[] = {
        {"another ABI version",
         {&TestApp::wrongAbiVersion, &TestApp::main},
         StartProblem::wrongLibrary,
         otherVersion.c_str()},
        {"no ABI version function", {nullptr, &TestApp::main}, StartProblem::wrongLibrary, "lacks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartFailure failure = failStart(c.linked);
        EXPECT_EQ(failure.problem, c.problem);
        EXPECT_NE(failure.detail.find(c.detail), std::string::npos) << failure.detail;
    }
    // With neither function linked, the library path applies; the message must quote the full path
    // where app.so was expected.
    EXPECT_NE(failStart({}).detail.find("'" + native(dir / "data" / "app.so") + "' does not exist"), std::string::npos);

    // The entry runs to its end and has registered onShutdown, yet returns 3. The engine then
    // counts the interface as already shut down, so the callback must stay uncalled.
    app.mainResult = 3;
    const StartFailure failed = failStart();
    EXPECT_EQ(failed.problem, StartProblem::interfaceFailed);
    EXPECT_NE(failed.detail.find("entry failed with code 3"), std::string::npos);
    EXPECT_EQ(app.shutdowns, 0) << "a failed start is not shut down";
}

TEST(EngineThreadTest, LoadedLibraryRunsOnItsOwnThreadAndPresentsFrames) {
    TestEmbedder embedder;
    EngineOptions options;
    options.executableDirectory = TEST_APP_DIR;
    options.loopMode = LoopMode::ownThread;
    Project project;
    project.libraryPath = TEST_APP_GOOD;  // absolute: used as it is
    auto created = Engine::create(project, options, embedder);
    ASSERT_TRUE(created.ok()) << created.error().detail;
    std::unique_ptr<Engine> engine = std::move(created).value();

    // A plain bool is enough although the loop has its own thread: the callback runs as a
    // main-thread task, inside runMainUntil below.
    bool nextFrame = false;
    engine->setNextFrameCallback([&] { nextFrame = true; });
    engine->setViewMetrics(12, 6, 1.0);
    ASSERT_TRUE(embedder.runMainUntil([&] { return nextFrame; }));
    ASSERT_EQ(embedder.frames.size(), 1u);
    EXPECT_EQ(embedder.frames[0].width, 12);
    // The last pixel of the bottom row, so the picture reaches the far corner of the 12 x 6 view.
    EXPECT_EQ(embedder.frames[0].at(11, 5), 0xFF00FF00u);

    engine->setViewMetrics(24, 12, 2.0);
    ASSERT_TRUE(embedder.runMainUntil([&] { return embedder.frames.size() == 2; }));
    EXPECT_EQ(embedder.frames[1].width, 24);
    engine.reset();  // runs the interface's shutdown on the loop thread, then joins it
}

// An interface stuck in its entry or in its first frame until the test lets it go, as one in a
// deadlock would be for good.
struct StuckApp {
    static StuckApp* current;

    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool inEntry = false;  // stuck in the entry, else in the first frame
    bool stuck = false;    // reached the place where it sticks
    bool resumed = false;  // went on after its release, calling the engine as it would
    // Written by the loop's thread without the mutex, so the tests read it only after
    // engine.reset() has returned.
    bool shutDown = false;
    const EngineApi* api = nullptr;

    // Reports the place reached, then blocks the loop's thread until release(). `released` is
    // never taken back, so a later frame passes straight through.
    void stick() {
        std::unique_lock<std::mutex> lock(mutex);
        stuck = true;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
    }
    void resume() {
        std::lock_guard<std::mutex> lock(mutex);
        resumed = true;
        changed.notify_all();
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    // Waits at most ten seconds for the flag chosen by the member pointer. All the flags share one
    // condition variable, so each waiter checks its own flag and every change wakes them all.
    bool waitFor(bool StuckApp::*flag) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return this->*flag; });
    }

    static std::int32_t main(const EngineApi* api, std::int32_t, const char* const*, EngineAppCallbacks* callbacks) {
        StuckApp& app = *current;
        app.api = api;
        callbacks->app = &app;
        callbacks->onMetrics = [](void* self, double, double, double) {
            auto& app = *static_cast<StuckApp*>(self);
            // The interface asks for its first frame itself, so setViewMetrics alone is enough to
            // lead it into the frame where it sticks.
            app.api->scheduleFrame(app.api->context);
        };
        callbacks->onBeginFrame = [](void* self, std::int64_t) {
            auto& app = *static_cast<StuckApp*>(self);
            app.stick();
            const EngineDrawOp box = fullBox(4, 4, 0xFF0000FFu);
            app.api->submitFrame(app.api->context, &box, 1);
            app.api->log(app.api->context, "late", 4);
            app.resume();
        };
        callbacks->onShutdown = [](void* self) { static_cast<StuckApp*>(self)->shutDown = true; };
        // Sticks only after the callbacks are registered. Once released it calls the engine twice
        // more before returning success, which is what an abandoned engine has to withstand.
        if (app.inEntry) {
            app.stick();
            app.api->scheduleFrame(app.api->context);
            app.api->log(app.api->context, "late", 4);
            app.resume();
        }
        return 0;
    }
};
StuckApp* StuckApp::current = nullptr;

// An interface stuck for good in its entry fails the start once the entry's limit has passed, as
// one that drew nothing in time; stuck in its first frame, it is left behind once overdue. Left
// behind, it never reaches the embedder again, even when it goes on after all.
TEST(EngineStuckInterfaceTest, IsLeftBehindOnItsThreadAndNeverHeardFromAgain) {
    for (const bool inEntry : {true, false}) {
        SCOPED_TRACE(inEntry ? "stuck in its entry" : "stuck in its first frame");
        // Never freed: an abandoned engine may call it as long as the process lives.
        auto* app = new StuckApp;
        app->inEntry = inEntry;
        StuckApp::current = app;
        // Lives for one round only, while the engine left behind keeps running; that engine must
        // therefore be cut off from it and never call it again.
        TestEmbedder embedder;
        EngineOptions options;
        options.executableDirectory = TEST_APP_DIR;
        options.loopMode = LoopMode::ownThread;
        options.linkedApp = {&TestApp::abiVersion, &StuckApp::main};
        // Only the round stuck in its entry reaches this limit; in the other one the entry returns
        // at once.
        options.entryLimit = std::chrono::milliseconds(100);
        const auto began = std::chrono::steady_clock::now();
        auto created = Engine::create({}, options, embedder);
        if (inEntry) {
            ASSERT_FALSE(created.ok());
            EXPECT_EQ(created.error().problem, StartProblem::interfaceDrewNothing);
            EXPECT_NE(created.error().detail.find("did not return within 100 ms"), std::string::npos)
                << created.error().detail;
            // Far above the 100 ms limit to allow for a slow machine, yet still proof that the
            // start did not wait for the entry, which nothing releases until later.
            EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
        } else {
            ASSERT_TRUE(created.ok()) << created.error().detail;
            std::unique_ptr<Engine> engine = std::move(created).value();
            engine->setViewMetrics(4, 4, 1.0);
            // Waits until the loop is really blocked in the frame. Otherwise the shutdown could
            // run before the frame and the limit would never be reached.
            ASSERT_TRUE(app->waitFor(&StuckApp::stuck));
            engine->setShutdownLimit(std::chrono::milliseconds(100));
            const auto closing = std::chrono::steady_clock::now();
            engine.reset();
            EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(5));
            EXPECT_TRUE(embedder.logged("did not shut down within 100 ms"));
            EXPECT_FALSE(app->shutDown);
        }
        // Counted after the engine is gone, so its own message about the shutdown limit is
        // included and any further line must come from the interface going on.
        const std::size_t lines = embedder.logs.size();
        app->release();
        ASSERT_TRUE(app->waitFor(&StuckApp::resumed));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // for a frame it might post
        EXPECT_EQ(embedder.runMain(), 0u) << "the engine left behind posted to the main thread";
        EXPECT_EQ(embedder.logs.size(), lines) << "the engine left behind logged";
        EXPECT_TRUE(embedder.frames.empty());
    }
}

// Without a limit, the end waits for an interface that is only slow, and shuts it down.
TEST(EngineStuckInterfaceTest, ANormalCloseWaitsForASlowFrame) {
    // On the stack, unlike in the test above: the engine is not abandoned here, and its destructor
    // returns only when the loop has finished with the interface.
    StuckApp app;
    StuckApp::current = &app;
    TestEmbedder embedder;
    EngineOptions options;
    options.executableDirectory = TEST_APP_DIR;
    options.loopMode = LoopMode::ownThread;
    options.linkedApp = {&TestApp::abiVersion, &StuckApp::main};
    options.entryLimit = std::chrono::seconds(10);
    auto created = Engine::create({}, options, embedder);
    ASSERT_TRUE(created.ok()) << created.error().detail;
    std::unique_ptr<Engine> engine = std::move(created).value();
    engine->setViewMetrics(4, 4, 1.0);
    ASSERT_TRUE(app.waitFor(&StuckApp::stuck));
    // The release comes from another thread because engine.reset() blocks this one until the frame
    // has ended.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        app.release();
    });
    engine.reset();
    releaser.join();
    // Both flags together give the order: the slow frame ran to its end, and the shutdown then
    // followed on the loop.
    EXPECT_TRUE(app.resumed);
    EXPECT_TRUE(app.shutDown);
}

}  // namespace
}  // namespace runtime
