/*
 * Tests the CLIPBOARD owner against a real X server that the fixture starts for itself, with the
 * owner's window on one connection and its readers on others. Most tests put a text, let xclip or
 * a hand-driven client ask for it, and compare what arrives byte for byte. The owner answers only
 * while its events are being pumped, so a wait for a reader also has to serve the owner's
 * connection, and the waits are loops bounded by a deadline. Two tests need more than one thread
 * of control: a fake clipboard manager runs on its own thread, and a flood of requests comes from
 * a forked process.
 */
#include "x11/clipboard_selection.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "x11/event_type.h"
#include "x11/testing/private_xvfb.h"
#include "x11/testing/test_client.h"
#include "x11/testing/tool_run.h"
#include "x11/xcb_reply.h"

namespace x11 {
namespace {

using namespace std::chrono_literals;
using testing::atomsOf;
using testing::intern;
using testing::makeWindow;
using testing::PrivateXvfb;
using testing::Property;
using testing::readProperty;
using testing::runTool;
using testing::ToolRun;

// Upper bound for the polling loops below. They stop as soon as their condition holds, so the full
// time is spent only when something has failed.
constexpr auto waitLimit = 5s;

// Asks the server and waits for the reply, so requests sent earlier on the same connection have
// been processed by then. A failed query reads as no owner.
xcb_window_t selectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
    const auto reply =
        takeReply(xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

// A second client that reads the selection by hand, for what xclip cannot show: timestamps,
// MULTIPLE, a reader that vanishes mid-transfer.
struct Reader {
    // PropertyChangeMask brings this client PropertyNotify events too; answer() skips them while
    // it looks for the SelectionNotify.
    explicit Reader(const std::string& display) : connection(xcb_connect(display.c_str(), nullptr)) {
        window = makeWindow(connection, XCB_EVENT_MASK_PROPERTY_CHANGE);
        clipboard = intern(connection, "CLIPBOARD");
        property = intern(connection, "READER_PROPERTY");
    }
    // Closing the connection makes the server destroy the window. Tests end a Reader's scope early
    // to play a reader that dies.
    ~Reader() { xcb_disconnect(connection); }

    // With `into` left at None the answer goes to the reader's own property. The flush is needed
    // because xcb only buffers the request, and answer() polls without flushing.
    void ask(xcb_atom_t target, xcb_timestamp_t time = XCB_CURRENT_TIME, xcb_atom_t into = XCB_ATOM_NONE) {
        xcb_convert_selection(connection, window, clipboard, target, into == XCB_ATOM_NONE ? property : into, time);
        xcb_flush(connection);
    }

    // The SelectionNotify's property, once it arrives; nothing on the limit.
    std::optional<xcb_atom_t> answer(const std::function<void()>& serveOwner) {
        // Owner and reader share this thread, so the loop alternates between serving the owner and
        // polling the reader. A blocking wait on the reader's connection would hang: the owner
        // could not run to send the answer.
        const auto deadline = std::chrono::steady_clock::now() + waitLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            serveOwner();
            while (const Reply<xcb_generic_event_t> event = takeReply(xcb_poll_for_event(connection))) {
                if (eventType(*event) == XCB_SELECTION_NOTIFY) {
                    // XCB_ATOM_NONE here means the owner refused, which is different from the
                    // nullopt returned when no answer came in time.
                    return reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property;
                }
            }
        }
        return std::nullopt;
    }

    xcb_connection_t* connection;
    xcb_window_t window;
    xcb_atom_t clipboard;
    xcb_atom_t property;
};

// Holds the owner's side: a private server, the host's connection and window, and the selection
// under test. It plays the host's event loop, passing every event to the selection and counting
// what comes back unclaimed.
class ClipboardSelectionTest : public ::testing::Test {
protected:
    // The window starts with only StructureNotifyMask. That yields the MapNotify one test counts,
    // and leaves it to the selection to add PropertyChangeMask by itself.
    void SetUp() override {
        ASSERT_TRUE(_xvfb.valid()) << _xvfb.problem();
        _connection = xcb_connect(_xvfb.display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(_connection), 0);
        _window = makeWindow(_connection, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    }
    // The selection goes first because its destructor still uses the connection to give up
    // CLIPBOARD. The connection is null when SetUp stopped at a server that did not start.
    void TearDown() override {
        _selection.reset();
        if (_connection != nullptr) {
            xcb_disconnect(_connection);
        }
    }

    void makeSelection(ClipboardSelectionOptions options = {}) {
        auto created = ClipboardSelection::create(_connection, _window, options);
        ASSERT_TRUE(created.ok()) << created.error();
        _selection = std::move(created).value();
    }

    // Serves the owner's connection for a moment; counts the events the selection did not claim.
    void serveOwner(std::chrono::milliseconds wait = 2ms) {
        // Pumps the owner's connection for `wait`. The short default keeps the polling loops
        // responsive to whatever else they check.
        testing::serveEvents(
            _connection, [this](const xcb_generic_event_t* event) { serve(event); }, wait);
    }
    // X errors arrive as events with response_type 0. An unclaimed error raises both counters, so
    // `_unclaimed` includes `_errors`.
    void serve(const xcb_generic_event_t* event) {
        if (!_selection->handleEvent(event)) {
            ++_unclaimed;
            if (event->response_type == 0) {
                ++_errors;  // an X error of the selection's requests, left for the host
            }
        }
    }

    // Puts `text` with the server's time, serving events until the selection says it holds it.
    ClipboardResult put(const std::string& text, xcb_timestamp_t time = XCB_CURRENT_TIME) {
        std::optional<ClipboardResult> result;
        // With a time given, or with invalid text, the completion may run inside this call; the
        // loop below then has nothing to wait for. With CurrentTime it runs from handleEvent,
        // which serveOwner drives.
        _selection->setText(text, time, [&](const ClipboardResult& done) { result = done; });
        const auto deadline = std::chrono::steady_clock::now() + waitLimit;
        while (!result && std::chrono::steady_clock::now() < deadline) {
            serveOwner();
        }
        if (!result) {
            // A missing completion becomes an ordinary failure, so a caller's check of ok()
            // reports it instead of the test hanging.
            return common::Unexpected(ClipboardError{ClipboardFailure::failed, "no completion in time"});
        }
        return *result;
    }

    // xclip blocks until the owner answers, so the owner's events are served through the callback
    // while the tool runs.
    ToolRun xclipRead(const std::string& target) {
        return runTool({"xclip", "-selection", "clipboard", "-o", "-t", target}, _connection,
                       [this](const xcb_generic_event_t* event) { serve(event); });
    }

    PrivateXvfb _xvfb;
    xcb_connection_t* _connection = nullptr;
    xcb_window_t _window = XCB_WINDOW_NONE;
    std::unique_ptr<ClipboardSelection> _selection;
    int _unclaimed = 0;
    int _errors = 0;
};

// Two UTF-8 bytes give five and six bits: C3 A9 is (3 << 6) | 0x29 = 0xE9, and C3 BF is 0xFF, the
// highest value that fits. C9 93 is 0x253 and does not. One character too large rejects the whole
// text, and an empty text converts to an empty one, not to nothing.
TEST(Latin1FromUtf8, KeepsOnlyTextsThatFitLatin1) {
    EXPECT_EQ(latin1FromUtf8("abc"), std::optional<std::string>("abc"));
    EXPECT_EQ(latin1FromUtf8("\xC3\xA9\xC3\xBF"), std::optional<std::string>("\xE9\xFF"));  // é ÿ
    EXPECT_EQ(latin1FromUtf8("\xC9\x93"), std::nullopt);                                    // ɓ
    EXPECT_EQ(latin1FromUtf8("\xC3\xA9\xC5\x8B"), std::nullopt);                            // é then ŋ
    EXPECT_EQ(latin1FromUtf8("\xC3"), std::nullopt);                                        // cut short
    EXPECT_EQ(latin1FromUtf8(""), std::optional<std::string>(""));
}

// Each text in each target as xclip, a real reader, receives it.
TEST_F(ClipboardSelectionTest, ServesEveryTextTargetAsXclipReadsIt) {
    makeSelection();
    struct Case {
        const char* name;
        std::string text;
        std::string asString;  // what STRING and TEXT give; empty: STRING refused, TEXT gives UTF-8
    };
    // The second case shows the conversion: two bytes of UTF-8 must come out of STRING as the
    // single byte E9. For ASCII both encodings are the same bytes.
    const std::vector<Case> cases = {
        {"hooked b, outside Latin-1", "\xC9\x93", ""},
        {"e acute, inside Latin-1", "\xC3\xA9", "\xE9"},
        {"eng", "\xC5\x8A", ""},
        {"plain ASCII", "Dorvanex", "Dorvanex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(put(c.text).ok());
        ToolRun utf8 = xclipRead("UTF8_STRING");
        EXPECT_EQ(utf8.status, 0);
        EXPECT_EQ(utf8.output, c.text);

        ToolRun text = xclipRead("TEXT");
        EXPECT_EQ(text.status, 0);
        // TEXT lets the owner choose the encoding, so it must succeed even where STRING is
        // refused: Latin-1 if the text fits, else the UTF-8 bytes.
        EXPECT_EQ(text.output, c.asString.empty() ? c.text : c.asString);

        ToolRun string = xclipRead("STRING");
        if (c.asString.empty()) {
            EXPECT_NE(string.status, 0) << "STRING served for a text Latin-1 cannot hold: " << string.output;
        } else {
            EXPECT_EQ(string.status, 0);
            EXPECT_EQ(string.output, c.asString);
        }

        ToolRun targets = xclipRead("TARGETS");
        EXPECT_EQ(targets.status, 0);
        for (const char* name : {"TARGETS", "TIMESTAMP", "UTF8_STRING", "TEXT"}) {
            EXPECT_NE(targets.output.find(std::string(name) + "\n"), std::string::npos) << name << " missing";
        }
        // The leading newline keeps UTF8_STRING from matching as STRING. It also means that STRING
        // must not be the first target listed. STRING has to be offered exactly when it can be
        // served.
        EXPECT_EQ(targets.output.find("\nSTRING\n") != std::string::npos, !c.asString.empty()) << targets.output;
    }
    EXPECT_TRUE(_selection->ownsClipboard());
}

// The text is outside Latin-1 but valid, so the refusals come from the targets alone. The last
// read shows that a refusal leaves the selection usable.
TEST_F(ClipboardSelectionTest, RefusesTargetsItDoesNotHold) {
    makeSelection();
    ASSERT_TRUE(put("\xC9\x93").ok());
    for (const char* target : {"image/png", "text/html", "COMPOUND_TEXT"}) {
        EXPECT_NE(xclipRead(target).status, 0) << target;
    }
    // Refused, and still serving.
    EXPECT_EQ(xclipRead("UTF8_STRING").output, "\xC9\x93");
}

// Texts above one piece go by INCR; pieces may split a character, the reader gets every byte.
TEST_F(ClipboardSelectionTest, LargeTextsArriveWholeInPieces) {
    struct Case {
        const char* name;
        std::size_t pieceBytes;
        std::size_t letters;
    };
    // Every letter takes two bytes, so an odd piece size cuts letters in half. The first text is
    // 5,000 * 2 + 3 = 10,003 bytes, exactly 1,429 pieces of 7, so its last piece is a full one.
    // The second is 3,200,003 bytes, which at 256 KiB or less per piece needs at least 13.
    const std::vector<Case> cases = {
        {"small pieces splitting two-byte letters", 7, 5'000},
        {"the server's own limit, 3 MiB of text", 0, 1'600'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeSelection(ClipboardSelectionOptions{c.pieceBytes});
        std::string text;
        for (std::size_t i = 0; i < c.letters; ++i) {
            // Cycling through three different letters makes a lost, repeated or swapped piece show
            // up as changed text, not just as a wrong length.
            text += (i % 3 == 0) ? "\xC5\x8B" : (i % 3 == 1 ? "\xC3\xA0" : "\xC6\xB4");  // ŋ à ƴ
        }
        text += "end";
        ASSERT_TRUE(put(text).ok());
        ToolRun read = xclipRead("UTF8_STRING");
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.output.size(), text.size());
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text, as
        // EXPECT_EQ would.
        EXPECT_TRUE(read.output == text) << "the text arrived changed";
        // The transfer ends with the reader: nothing is kept for it.
        serveOwner(20ms);
        EXPECT_EQ(_selection->transfersInProgress(), 0u);
        // The next round creates a selection for the same window, so the old one must have given
        // up CLIPBOARD before the new one takes it.
        _selection.reset();
    }
}

TEST_F(ClipboardSelectionTest, ReaderThatVanishesMidTransferIsForgotten) {
    // No stall limit within the test: only the window's destruction can end the transfer.
    makeSelection(ClipboardSelectionOptions{16, std::chrono::minutes(10)});
    // 1,000 bytes in pieces of 16 take many round trips, so the transfer is certain to be
    // unfinished when the reader goes.
    ASSERT_TRUE(put(std::string(1000, 'x')).ok());
    {
        Reader reader(_xvfb.display());
        reader.ask(intern(reader.connection, "UTF8_STRING"));
        ASSERT_EQ(reader.answer([this] { serveOwner(); }), reader.property);
        // Passing false leaves the property in place. Under INCR, deleting it is how a reader asks
        // for the first piece, so the transfer stays at its start.
        EXPECT_EQ(readProperty(reader.connection, reader.window, reader.property, false).type,
                  intern(reader.connection, "INCR"));
        EXPECT_EQ(_selection->transfersInProgress(), 1u);
    }  // the reader's connection closes without taking a piece: its window is destroyed
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (_selection->transfersInProgress() != 0 && std::chrono::steady_clock::now() < deadline) {
        serveOwner();
    }
    EXPECT_EQ(_selection->transfersInProgress(), 0u);
    // Requests to a destroyed window come back as BadWindow. The selection has to claim those
    // errors as its own, since a host might treat an unknown X error as fatal.
    EXPECT_EQ(_errors, 0) << "the vanished reader's BadWindow reached the host's loop";
    // The owner still serves the next reader.
    EXPECT_EQ(xclipRead("UTF8_STRING").output, std::string(1000, 'x'));
}

TEST_F(ClipboardSelectionTest, StalledTransferIsDroppedAfterItsLimit) {
    makeSelection(ClipboardSelectionOptions{16, 50ms});
    ASSERT_TRUE(put(std::string(100, 'y')).ok());
    Reader reader(_xvfb.display());
    reader.ask(intern(reader.connection, "UTF8_STRING"));
    ASSERT_EQ(reader.answer([this] { serveOwner(); }), reader.property);
    ASSERT_EQ(_selection->transfersInProgress(), 1u);
    // The reader never deletes the property; any later event lets the owner notice.
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (_selection->transfersInProgress() != 0 && std::chrono::steady_clock::now() < deadline) {
        // Changing WM_NAME on the owner's window causes a PropertyNotify there, so handleEvent is
        // called although the reader stays silent. Without some event the stall would go
        // unnoticed, however long ago the 50 ms passed.
        xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, _window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, "a");
        serveOwner(10ms);
    }
    EXPECT_EQ(_selection->transfersInProgress(), 0u);
}

// The owner takes the selection with a real time, reports it as TIMESTAMP and refuses requests
// older than it.
TEST_F(ClipboardSelectionTest, OwnsWithAServerTimeAndRefusesOlderRequests) {
    makeSelection();
    Reader reader(_xvfb.display());
    std::optional<ClipboardResult> result;
    _selection->setText("\xC3\xB1", XCB_CURRENT_TIME, [&](const ClipboardResult& done) { result = done; });
    // Nothing has served the connection since setText, so a result at this point could only mean
    // that the text was taken without waiting for a timestamp.
    EXPECT_FALSE(result.has_value()) << "taken before the server's time arrived";
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (!result && std::chrono::steady_clock::now() < deadline) {
        serveOwner();
    }
    ASSERT_TRUE(result && result->ok());
    EXPECT_EQ(selectionOwner(reader.connection, reader.clipboard), _window);

    reader.ask(intern(reader.connection, "TIMESTAMP"));
    ASSERT_EQ(reader.answer([this] { serveOwner(); }), reader.property);
    const Property timestamp = readProperty(reader.connection, reader.window, reader.property, true);
    ASSERT_EQ(timestamp.type, XCB_ATOM_INTEGER);
    ASSERT_EQ(timestamp.bytes.size(), 4u);
    std::uint32_t since = 0;
    // xcb delivers format-32 data in the client's byte order, so the four bytes can be copied
    // straight into an integer.
    std::memcpy(&since, timestamp.bytes.data(), 4);
    EXPECT_NE(since, XCB_CURRENT_TIME);

    const xcb_atom_t utf8 = intern(reader.connection, "UTF8_STRING");
    // Tests both sides of the boundary: a request stamped one millisecond before ownership began
    // is refused, and one stamped exactly at that time is served.
    reader.ask(utf8, since - 1);
    EXPECT_EQ(reader.answer([this] { serveOwner(); }), XCB_ATOM_NONE) << "a request from before the text was served";
    reader.ask(utf8, since);
    EXPECT_EQ(reader.answer([this] { serveOwner(); }), reader.property);
    EXPECT_EQ(readProperty(reader.connection, reader.window, reader.property, true).bytes, "\xC3\xB1");
}

// The text with its own time could be taken at once if nothing were queued. It must wait behind
// the first one, or the clipboard would end up with a text other than the one set last.
TEST_F(ClipboardSelectionTest, TextsWaitingForTheTimeAreTakenInOrder) {
    makeSelection();
    std::vector<std::string> completed;
    // ɓ and ƴ wait for the server's time; ɗ, between them, comes with a time of its own.
    const std::vector<std::pair<const char*, xcb_timestamp_t>> texts = {
        {"\xC9\x93", XCB_CURRENT_TIME}, {"\xC9\x97", 1}, {"\xC6\xB4", XCB_CURRENT_TIME}};
    for (const auto& [text, time] : texts) {
        _selection->setText(text, time, [&completed, text = std::string(text)](const ClipboardResult& done) {
            completed.push_back(done.ok() ? text : "failed " + text);
        });
    }
    EXPECT_TRUE(completed.empty()) << "a text was taken before the one asked first";
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (completed.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        serveOwner();
    }
    // Time 1 is older than the time the first text was taken with, so the server ignores that
    // change of owner. The text is still expected to succeed, because the window already owns
    // CLIPBOARD through the first one.
    EXPECT_EQ(completed, (std::vector<std::string>{"\xC9\x93", "\xC9\x97", "\xC6\xB4"}));
    EXPECT_EQ(xclipRead("UTF8_STRING").output, "\xC6\xB4");
}

TEST_F(ClipboardSelectionTest, LosingTheSelectionStopsServingAndAnOlderTimeFails) {
    makeSelection();
    ASSERT_TRUE(put("\xC5\xA6").ok());
    Reader other(_xvfb.display());
    // The other client takes the clipboard with the server's current time.
    xcb_set_selection_owner(other.connection, other.window, other.clipboard, XCB_CURRENT_TIME);
    xcb_flush(other.connection);
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (_selection->ownsClipboard() && std::chrono::steady_clock::now() < deadline) {
        serveOwner();
    }
    EXPECT_FALSE(_selection->ownsClipboard());
    EXPECT_EQ(_unclaimed, 0) << "the SelectionClear was left to the host";

    // A text stamped before the other client's change cannot take the clipboard back.
    const ClipboardResult late = put("\xC5\xA7", 1);
    // The server ignores a change of owner stamped earlier than the last one. Here another window
    // holds the selection, so the old timestamp leaves this one without ownership and the text
    // must fail.
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().kind, ClipboardFailure::failed);
    EXPECT_EQ(selectionOwner(_connection, other.clipboard), other.window);
    // With the server's time it can.
    ASSERT_TRUE(put("\xC5\xA7").ok());
    EXPECT_EQ(xclipRead("UTF8_STRING").output, "\xC5\xA7");
}

// What the clipboard channel waits for: a reader that received the text (whole, also by INCR),
// not one that only asked which targets there are; and another client taking the clipboard.
TEST_F(ClipboardSelectionTest, TellsWhenAReaderReceivedTheTextAndWhenTheClipboardIsTaken) {
    // Pieces of 16 bytes let one selection cover both paths: the two-byte text goes whole, and the
    // 100-byte text goes as six full pieces and one of 4. The long stall limit keeps a timeout
    // from interfering.
    makeSelection(ClipboardSelectionOptions{16, std::chrono::minutes(10)});
    std::vector<SelectionHandOver> told;
    _selection->setHandOverListener([&](SelectionHandOver handOver) { told.push_back(handOver); });
    ASSERT_TRUE(put("\xC9\x93").ok());
    EXPECT_EQ(xclipRead("TARGETS").status, 0);
    EXPECT_TRUE(told.empty()) << "asking for the targets is no paste";
    EXPECT_EQ(xclipRead("UTF8_STRING").output, "\xC9\x93");
    // Exactly one entry: the earlier TARGETS request must not have added one.
    EXPECT_EQ(told, (std::vector<SelectionHandOver>{SelectionHandOver::read}));

    told.clear();
    ASSERT_TRUE(put(std::string(100, 'z')).ok());  // in pieces of 16 bytes
    {
        Reader reader(_xvfb.display());
        reader.ask(intern(reader.connection, "UTF8_STRING"));
        ASSERT_EQ(reader.answer([this] { serveOwner(); }), reader.property);
        // The reader has its SelectionNotify, but that only announced an INCR transfer. Telling
        // the listener now would report a paste that never gets its data.
        EXPECT_TRUE(told.empty()) << "told before the reader had the pieces";
    }  // the reader goes without taking them
    EXPECT_EQ(xclipRead("UTF8_STRING").output, std::string(100, 'z'));
    // The single entry belongs to xclip's finished transfer. The reader that left halfway must not
    // add a second one.
    EXPECT_EQ(told, (std::vector<SelectionHandOver>{SelectionHandOver::read}));

    told.clear();
    Reader other(_xvfb.display());
    xcb_set_selection_owner(other.connection, other.window, other.clipboard, XCB_CURRENT_TIME);
    xcb_flush(other.connection);
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (told.empty() && std::chrono::steady_clock::now() < deadline) {
        serveOwner();
    }
    EXPECT_EQ(told, (std::vector<SelectionHandOver>{SelectionHandOver::taken}));
}

TEST_F(ClipboardSelectionTest, RejectsTextThatIsNotCleanUtf8) {
    makeSelection();
    ASSERT_TRUE(put("\xC3\xA0").ok());
    // A lax decoder would turn C0 AF into 0x2F, the slash. The NUL case passes its length
    // explicitly, because a string built from the bare literal would end at the NUL and be the
    // valid text "a".
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a stray continuation byte", "a\x80"},
        {"an overlong slash", "\xC0\xAF"},
        {"a NUL inside", std::string("a\0b", 3)},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        std::optional<ClipboardResult> result;
        _selection->setText(text, XCB_CURRENT_TIME, [&](const ClipboardResult& done) { result = done; });
        // No events are served between the call and this check, so the text must be rejected
        // before it joins the queue for a server time.
        ASSERT_TRUE(result.has_value()) << "invalid text is answered at once";
        ASSERT_FALSE(result->ok());
        EXPECT_EQ(result->error().kind, ClipboardFailure::invalidText);
    }
    // The previous text stays.
    EXPECT_EQ(xclipRead("UTF8_STRING").output, "\xC3\xA0");
}

TEST_F(ClipboardSelectionTest, MultipleServesEachPairItCanAndMarksTheOthers) {
    makeSelection();
    ASSERT_TRUE(put("\xC3\xAB").ok());  // ë
    Reader reader(_xvfb.display());
    const xcb_atom_t first = intern(reader.connection, "FIRST");
    const xcb_atom_t second = intern(reader.connection, "SECOND");
    const xcb_atom_t third = intern(reader.connection, "THIRD");
    // MULTIPLE takes a list of (target, property) pairs. The middle target is one the owner cannot
    // serve, so the third pair shows that it carries on after a refusal.
    const std::vector<xcb_atom_t> pairs = {intern(reader.connection, "UTF8_STRING"),
                                           first,
                                           intern(reader.connection, "image/png"),
                                           second,
                                           XCB_ATOM_STRING,
                                           third};
    const xcb_atom_t atomPair = intern(reader.connection, "ATOM_PAIR");
    // The list must be on the property before the request that refers to it. Both go over the same
    // connection, so the server handles them in this order, and ask() names this same property by
    // default.
    xcb_change_property(reader.connection, XCB_PROP_MODE_REPLACE, reader.window, reader.property, atomPair, 32,
                        static_cast<std::uint32_t>(pairs.size()), pairs.data());
    reader.ask(intern(reader.connection, "MULTIPLE"));
    ASSERT_EQ(reader.answer([this] { serveOwner(); }), reader.property);
    const std::vector<xcb_atom_t> answered =
        atomsOf(readProperty(reader.connection, reader.window, reader.property, true));
    // The owner writes the list back with the property of a refused pair replaced by None; served
    // pairs stay as they were. The request as a whole still succeeds.
    EXPECT_EQ(answered, (std::vector<xcb_atom_t>{pairs[0], first, pairs[2], XCB_ATOM_NONE, XCB_ATOM_STRING, third}));
    EXPECT_EQ(readProperty(reader.connection, reader.window, first, true).bytes, "\xC3\xAB");
    const Property latin1 = readProperty(reader.connection, reader.window, third, true);
    EXPECT_EQ(latin1.type, XCB_ATOM_STRING);
    EXPECT_EQ(latin1.bytes, "\xEB");
}

TEST_F(ClipboardSelectionTest, LeavesOtherEventsToTheHost) {
    makeSelection();
    ASSERT_TRUE(put("\xC3\x93").ok());
    // Taking the text may already have left unclaimed events behind, so counting starts afresh
    // here.
    _unclaimed = 0;
    // The host's own property changes on its window, and a map of it.
    xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, _window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 8,
                        "Dorvanex");
    xcb_map_window(_connection, _window);
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (_unclaimed < 2 && std::chrono::steady_clock::now() < deadline) {
        serveOwner();
    }
    // The selection listens to property changes on this window for its own purposes, so it must
    // tell its own PropertyNotify events from the host's and hand the latter back.
    EXPECT_EQ(_unclaimed, 2) << "PropertyNotify of WM_NAME and MapNotify belong to the host";
}

// A clipboard manager of the freedesktop kind, on its own connection and thread: on
// SAVE_TARGETS it reads the listed targets from the owner, takes CLIPBOARD and answers.
class FakeClipboardManager {
public:
    explicit FakeClipboardManager(const std::string& display) : _connection(xcb_connect(display.c_str(), nullptr)) {
        _window = makeWindow(_connection, XCB_EVENT_MASK_PROPERTY_CHANGE);
        _manager = intern(_connection, "CLIPBOARD_MANAGER");
        _clipboard = intern(_connection, "CLIPBOARD");
        _saveTargets = intern(_connection, "SAVE_TARGETS");
        _utf8 = intern(_connection, "UTF8_STRING");
        xcb_set_selection_owner(_connection, _window, _manager, XCB_CURRENT_TIME);
        // Running once constructed: the owner's next question sees the manager.
        takeReply(xcb_get_selection_owner_reply(_connection, xcb_get_selection_owner(_connection, _manager), nullptr));
        // Started last, since run() uses the connection, window and atoms set above. From here on
        // this connection's events are read by the thread alone.
        _thread = std::thread([this] { run(); });
    }
    ~FakeClipboardManager() {
        // run() looks at the flag between slices of 5 ms. The join must come before the disconnect
        // because the thread uses the connection until it ends.
        _stop = true;
        _thread.join();
        xcb_disconnect(_connection);
    }
    std::string saved() {
        // The text is written on the manager's thread and read on the test's, so both sides take
        // the mutex, as they do for the target list.
        std::lock_guard lock(_mutex);
        return _saved;
    }
    std::vector<xcb_atom_t> askedTargets() {
        std::lock_guard lock(_mutex);
        return _askedTargets;
    }
    xcb_window_t window() const { return _window; }

private:
    void run() {
        while (!_stop) {
            testing::serveEvents(
                _connection, [&](const xcb_generic_event_t* e) { handle(e); }, 5ms);
        }
    }
    void handle(const xcb_generic_event_t* event) {
        if (eventType(*event) != XCB_SELECTION_REQUEST) {
            return;
        }
        const auto request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (request.selection != _manager || request.target != _saveTargets) {
            return;
        }
        const Property listed = readProperty(_connection, request.requestor, request.property, false);
        {
            std::lock_guard lock(_mutex);
            _askedTargets = atomsOf(listed);
        }
        // Reads the text while the owner still serves it (the owner waits in its hand-over).
        const xcb_atom_t into = intern(_connection, "SAVED");
        xcb_convert_selection(_connection, _window, _clipboard, _utf8, into, XCB_CURRENT_TIME);
        xcb_flush(_connection);
        bool answered = false;
        const auto deadline = std::chrono::steady_clock::now() + waitLimit;
        while (!answered && std::chrono::steady_clock::now() < deadline) {
            // Blocking is fine here, unlike in Reader, because the owner serves from another
            // thread. Other events, such as the PropertyNotify for the arriving text, are skipped.
            // A null reply means the connection is gone.
            const auto reply = takeReply(xcb_wait_for_event(_connection));
            if (!reply) return;
            answered = eventType(*reply) == XCB_SELECTION_NOTIFY;
        }
        {
            std::lock_guard lock(_mutex);
            _saved = readProperty(_connection, _window, into, true).bytes;
        }
        // Taken only after the text has been read: once the owner loses CLIPBOARD there is nobody
        // left to supply it. It also precedes the answer, so an owner told of success has already
        // been replaced.
        xcb_set_selection_owner(_connection, _window, _clipboard, XCB_CURRENT_TIME);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        // Echoing the request's property signals success; None would signal refusal.
        notify.property = request.property;
        // xcb_send_event reads a full 32 bytes, while the notify struct has only 24, so it is
        // copied into a zeroed buffer of the size of an X event.
        char buffer[32] = {};
        std::memcpy(buffer, &notify, sizeof(notify));
        xcb_send_event(_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, buffer);
        xcb_flush(_connection);
    }

    xcb_connection_t* _connection;
    xcb_window_t _window;
    xcb_atom_t _manager, _clipboard, _saveTargets, _utf8;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    std::string _saved;
    std::vector<xcb_atom_t> _askedTargets;
    std::thread _thread;
};

TEST_F(ClipboardSelectionTest, HandsTheTextToARunningClipboardManagerAtExit) {
    makeSelection();
    ASSERT_TRUE(put("\xC5\x9D").ok());  // ŝ
    FakeClipboardManager manager(_xvfb.display());
    // While it waits for the answer, this call must also serve the manager's nested request for
    // the text. If it only waited, the manager could not finish saving and the limit would pass.
    EXPECT_TRUE(_selection->handOverToManager(2s));
    EXPECT_EQ(manager.saved(), "\xC5\x9D");
    const std::vector<xcb_atom_t> asked = manager.askedTargets();
    // The list passed with SAVE_TARGETS must follow the current text, offering UTF-8 and leaving
    // out STRING when Latin-1 cannot hold it.
    EXPECT_NE(std::find(asked.begin(), asked.end(), _selection->atoms().utf8String), asked.end());
    EXPECT_EQ(std::find(asked.begin(), asked.end(), XCB_ATOM_STRING), asked.end()) << "ŝ is not Latin-1";
    EXPECT_EQ(selectionOwner(_connection, _selection->atoms().clipboard), manager.window());
}

TEST_F(ClipboardSelectionTest, HandOverWithoutAManagerOrWithoutTheTextReturnsAtOnce) {
    makeSelection();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(_selection->handOverToManager(5s)) << "nothing owned yet";
    ASSERT_TRUE(put("\xC3\xB3").ok());
    EXPECT_FALSE(_selection->handOverToManager(5s)) << "no manager runs";
    // The bound of 4 s is below the 5 s limit given to either call, so even one of them waiting
    // its limit out fails the test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s) << "waited for a manager that does not exist";
    EXPECT_TRUE(_selection->ownsClipboard());
}

// The second field of statm counts resident pages, so 2,500 pages of 4,096 bytes give 10.24 MB.
// Returns 0 when the file cannot be read.
std::size_t residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// A reader that asks far faster than it is served: everything is answered, and what the owner
// remembers of its answers (to claim their errors) stays a run or two, not a record per
// request as xcb kept for each checked request. The resident set before and after is printed
// as a figure (ASan's builds hold freed memory back: a build without it gives the figure).
TEST_F(ClipboardSelectionTest, AFloodOfRequestsIsServedWithoutARecordPerRequest) {
    constexpr int requests = 30'000;
    constexpr int unanswered = 10'000;  // the flooder's lead: a backlog of stale events
    makeSelection();
    ASSERT_TRUE(put("\xC9\x93").ok());
    const std::string display = _xvfb.display();
    // Another process, so the figure is the owner's alone.
    const pid_t flooder = fork();
    ASSERT_GE(flooder, 0);
    if (flooder == 0) {
        // The child opens its own connection, because sharing the inherited socket with the parent
        // would mix up their requests and replies.
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        // The empty event mask keeps PropertyNotify away. SelectionNotify arrives regardless, so
        // each event read below counts as the answer to one request.
        const xcb_window_t window = makeWindow(connection, 0);
        const xcb_atom_t clipboard = intern(connection, "CLIPBOARD");
        const xcb_atom_t utf8 = intern(connection, "UTF8_STRING");
        const xcb_atom_t property = intern(connection, "FLOOD");
        int sent = 0, answered = 0;
        while (answered < requests) {
            // Keeps up to 10,000 requests unanswered. The first pass sends 10,000; after that,
            // each answer makes room for one more until 30,000 are sent.
            for (; sent < requests && sent - answered < unanswered; ++sent) {
                xcb_convert_selection(connection, window, clipboard, utf8, property, XCB_CURRENT_TIME);
            }
            xcb_flush(connection);
            const auto event = takeReply(xcb_wait_for_event(connection));
            if (!event) _exit(2);
            const bool served = eventType(*event) == XCB_SELECTION_NOTIFY &&
                                reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property ==
                                    property;
            if (!served) _exit(1);
            ++answered;
        }
        // _exit skips destructors and exit handlers, so the child does not tear down the fixture
        // and server it inherited from the parent. Status 0 means every request was served, 1 an
        // unexpected event or a refusal, 2 a lost connection.
        _exit(0);
    }
    const std::size_t before = residentBytes();
    const auto start = std::chrono::steady_clock::now();
    const auto limit = start + 60s;
    int status = -1;
    std::size_t mostRuns = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, and once it has ended it reaps it and
    // fills in `status`. The owner keeps serving in between, and the number of runs is sampled
    // after each slice.
    while (waitpid(flooder, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < limit) {
        serveOwner();
        mostRuns = std::max(mostRuns, _selection->foreignRequestRuns());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (std::chrono::steady_clock::now() >= limit) {
        // The second waitpid reaps the killed child so that it does not remain as a zombie.
        kill(flooder, SIGKILL);
        waitpid(flooder, &status, 0);
        FAIL() << "the flood was not served in time";
    }
    // The heap in use says what is kept; the resident set also holds the allocator's peak.
    std::printf("[ figure ] %d selection requests: owner resident %.1f MB before, %.1f MB after (heap in use %.2f MB), "
                "%.0f requests/s\n",
                requests, before / 1e6, residentBytes() / 1e6, mallinfo2().uordblks / 1e6, requests / seconds);
    // The exit status only has a meaning if the child ended by itself and not through a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a request went unanswered or was refused";
    EXPECT_LE(mostRuns, 2u) << "remembered a record per request";
    EXPECT_EQ(_errors, 0);
}

}  // namespace
}  // namespace x11
