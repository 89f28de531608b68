// The connection's atoms against a private Xvfb: what internAtoms asked for at once is what each
// name is for every client, and looking it up afterwards asks the server nothing.
#include "x11/x11_connection.h"

#include <gtest/gtest.h>

#include <string_view>

#include "x11/testing/private_xvfb.h"
#include "x11/testing/test_client.h"
#include "x11/xcb_reply.h"

namespace x11 {
namespace {

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_xvfb.valid()) << _xvfb.problem();
        auto opened = Connection::open(_xvfb.display().c_str());
        ASSERT_TRUE(opened.ok()) << opened.error();
        _connection = std::move(opened).value();
    }
    // How many requests `work` sent: the sequence numbers of two requests around it.
    template <class Work>
    unsigned requestsOf(Work work) {
        xcb_connection_t* c = _connection->get();
        const auto before = xcb_get_input_focus(c);
        work();
        const auto after = xcb_get_input_focus(c);
        free(xcb_get_input_focus_reply(c, before, nullptr));
        free(xcb_get_input_focus_reply(c, after, nullptr));
        return after.sequence - before.sequence - 1;
    }

    testing::PrivateXvfb _xvfb;
    std::unique_ptr<Connection> _connection;
};

TEST_F(ConnectionTest, AtomsAskedForAtOnceAreEveryClientsAndAskedNoMore) {
    constexpr std::string_view names[] = {"_DORVANEX_TEST_ONE", "WM_PROTOCOLS", "_DORVANEX_TEST_TWO",
                                          "_DORVANEX_TEST_ONE"};
    EXPECT_EQ(requestsOf([&] { _connection->internAtoms(names); }), 3u) << "each name once";
    EXPECT_EQ(requestsOf([&] { _connection->internAtoms(names); }), 0u) << "known names are not asked again";

    xcb_connection_t* other = xcb_connect(_xvfb.display().c_str(), nullptr);
    for (const std::string_view name : names) {
        xcb_atom_t atom = XCB_ATOM_NONE;
        EXPECT_EQ(requestsOf([&] { atom = _connection->atom(name); }), 0u) << name;
        EXPECT_NE(atom, XCB_ATOM_NONE) << name;
        EXPECT_EQ(atom, testing::intern(other, std::string(name))) << name;
    }
    xcb_disconnect(other);

    // One not asked for before is interned on its first use, as before.
    EXPECT_EQ(requestsOf([&] { _connection->atom("_DORVANEX_TEST_THREE"); }), 1u);
}

TEST_F(ConnectionTest, AnAtomsNameIsAskedOnce) {
    const xcb_atom_t atom = _connection->atom("_DORVANEX_MONITOR");
    std::string name;
    EXPECT_EQ(requestsOf([&] { name = _connection->atomName(atom); }), 1u);
    EXPECT_EQ(name, "_DORVANEX_MONITOR");
    EXPECT_EQ(requestsOf([&] { name = _connection->atomName(atom); }), 0u);
    EXPECT_EQ(name, "_DORVANEX_MONITOR");
}

}  // namespace
}  // namespace x11
