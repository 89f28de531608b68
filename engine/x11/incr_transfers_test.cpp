#include "x11/incr_transfers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "x11/foreign_requests.h"
#include "x11/testing/private_xvfb.h"
#include "x11/testing/test_client.h"

namespace x11 {
namespace {

using testing::intern;
using testing::makeWindow;
using testing::readProperty;

constexpr std::size_t pieceBytes = 7;

// The transfers on a private server, with the test as their reader: it takes each piece off the
// property and tells the transfers so, as the owner does when the reader's deletion arrives.
class IncrTransfersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_xvfb.valid()) << _xvfb.problem();
        _connection = xcb_connect(_xvfb.display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(_connection), 0);
        _ownWindow = makeWindow(_connection, 0);
        _reader = makeWindow(_connection, 0);
        _incr = intern(_connection, "INCR");
        _utf8 = intern(_connection, "UTF8_STRING");
        _requests = std::make_unique<ForeignRequests>(_connection);
        _transfers = std::make_unique<IncrTransfers>(_connection, _ownWindow, _incr, pieceBytes,
                                                     std::chrono::minutes(10), *_requests);
    }
    void TearDown() override {
        _transfers.reset();
        if (_connection != nullptr) {
            xcb_disconnect(_connection);
        }
    }

    std::shared_ptr<const std::string> text(std::string bytes) {
        return std::make_shared<const std::string>(std::move(bytes));
    }
    // Takes what stands on the reader's property, deleting it.
    testing::Property take(xcb_atom_t property) { return readProperty(_connection, _reader, property, true); }

    testing::PrivateXvfb _xvfb;
    xcb_connection_t* _connection = nullptr;
    xcb_window_t _ownWindow = XCB_WINDOW_NONE;
    xcb_window_t _reader = XCB_WINDOW_NONE;
    xcb_atom_t _incr = XCB_ATOM_NONE;
    xcb_atom_t _utf8 = XCB_ATOM_NONE;
    std::unique_ptr<ForeignRequests> _requests;
    std::unique_ptr<IncrTransfers> _transfers;
};

// The size first, then a piece per deletion, each at most a piece long, then an empty piece: the
// transfer says the text went whole only once that closing piece is written.
TEST_F(IncrTransfersTest, PiecesFollowEachDeletionAndAnEmptyPieceClosesTheTransfer) {
    struct Case {
        const char* name;
        std::string data;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"one byte over a piece", "abcdefgh", {"abcdefg", "h"}},
        {"whole pieces only", "abcdefghijklmn", {"abcdefg", "hijklmn"}},
        {"a short last piece", "abcdefghijklmnopqrst", {"abcdefg", "hijklmn", "opqrst"}},
    };
    const xcb_atom_t property = intern(_connection, "READER_PROPERTY");
    std::uint64_t serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _transfers->start(_reader, property, _utf8, text(c.data), ++serial);
        const testing::Property announced = take(property);
        EXPECT_EQ(announced.type, _incr);
        EXPECT_EQ(announced.format, 32);
        std::uint32_t size = 0;
        ASSERT_EQ(announced.bytes.size(), sizeof(size));
        std::memcpy(&size, announced.bytes.data(), sizeof(size));
        EXPECT_EQ(size, c.data.size()) << "the announcement carries the text's size";

        for (const std::string& piece : c.pieces) {
            EXPECT_EQ(_transfers->propertyDeleted(_reader, property), std::nullopt) << "read whole too early";
            const testing::Property got = take(property);
            EXPECT_EQ(got.type, _utf8);
            EXPECT_EQ(got.format, 8);
            EXPECT_EQ(got.bytes, piece);
        }
        EXPECT_EQ(_transfers->propertyDeleted(_reader, property), std::optional<std::uint64_t>(serial));
        const testing::Property closing = take(property);
        EXPECT_EQ(closing.type, _utf8) << "no closing piece";
        EXPECT_EQ(closing.bytes, "");
        EXPECT_EQ(_transfers->count(), 0u);
        EXPECT_FALSE(_transfers->isRequestor(_reader));
    }
}

// One transfer per reader's property: a new request for a property starts over with the new
// text, the reader's other property keeps its own, and the reader's end ends them all.
TEST_F(IncrTransfersTest, EachPropertyOfAReaderCarriesItsOwnTransfer) {
    const xcb_atom_t first = intern(_connection, "FIRST");
    const xcb_atom_t second = intern(_connection, "SECOND");
    _transfers->start(_reader, first, _utf8, text("aaaaaaaaaa"), 1);
    _transfers->start(_reader, second, _utf8, text("bbbbbbbbbb"), 2);
    _transfers->start(_reader, first, _utf8, text("cccccccccc"), 3);
    EXPECT_EQ(_transfers->count(), 2u);

    take(first);
    take(second);
    EXPECT_EQ(_transfers->propertyDeleted(_reader, first), std::nullopt);
    EXPECT_EQ(take(first).bytes, "ccccccc");
    EXPECT_EQ(_transfers->propertyDeleted(_reader, second), std::nullopt);
    EXPECT_EQ(take(second).bytes, "bbbbbbb");
    // A deletion of a property no transfer uses writes nothing.
    const xcb_atom_t other = intern(_connection, "OTHER");
    EXPECT_EQ(_transfers->propertyDeleted(_reader, other), std::nullopt);
    EXPECT_EQ(take(other).type, xcb_atom_t{XCB_ATOM_NONE});
    EXPECT_EQ(_transfers->count(), 2u);

    _transfers->requestorDestroyed(_reader);
    EXPECT_EQ(_transfers->count(), 0u);
    EXPECT_FALSE(_transfers->isRequestor(_reader));
}

}  // namespace
}  // namespace x11
