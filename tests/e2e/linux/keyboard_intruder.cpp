// An X client that meddles with the keyboard selection of this user as any client of the display
// may, for the one-keyboard tests:
//
//   keyboard_intruder hold           owns the selection with a window of its own and answers
//                                    nothing; prints "holding", then waits until it is ended
//   keyboard_intruder owner          only prints the owner
//   keyboard_intruder clear          sends the owner a SelectionClear of its own making (SendEvent)
//   keyboard_intruder release        sets the selection's owner to None, as any client may
//   keyboard_intruder flood COUNT    sends the owner COUNT summons to come to the pointer, each
//                                    asking for an answer to a window of its own making
//
// Each command but hold prints the owner it found ("owner 0x...") and ends once the server has
// taken its requests; exit 1 when there is no owner to meddle with.
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t atom(xcb_connection_t* c, const std::string& name) {
    const auto length = static_cast<std::uint16_t>(name.size());
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, length, name.c_str()), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t owner(xcb_connection_t* c, xcb_atom_t selection) {
    const Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return reply ? reply->owner : 0;
}

// Waits until the server has handled every request sent so far.
void sync(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

int usage() {
    std::fprintf(stderr, "usage: keyboard_intruder hold | owner | clear | release | flood COUNT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "keyboard_intruder: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t selection = atom(c, "_DORVANEX_KEYBOARD_" + std::to_string(::getuid()));

    if (command == "hold") {
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, window, selection, XCB_CURRENT_TIME);
        if (owner(c, selection) != window) {
            std::fprintf(stderr, "keyboard_intruder: the selection was not taken\n");
            return 1;
        }
        std::printf("holding 0x%x\n", window);
        std::fflush(stdout);
        // Reads nothing and answers nothing, as a client that merely sits on the name.
        for (;;) ::pause();
    }

    const xcb_window_t found = owner(c, selection);
    std::printf("owner 0x%x\n", found);
    std::fflush(stdout);
    if (found == 0) return 1;
    if (command == "clear") {
        xcb_selection_clear_event_t clear{};
        clear.response_type = XCB_SELECTION_CLEAR;
        clear.time = XCB_CURRENT_TIME;
        clear.owner = found;
        clear.selection = selection;
        char buffer[32] = {};
        std::memcpy(buffer, &clear, sizeof clear);
        xcb_send_event(c, 0, found, XCB_EVENT_MASK_NO_EVENT, buffer);
    } else if (command == "release") {
        xcb_set_selection_owner(c, XCB_NONE, selection, XCB_CURRENT_TIME);
    } else if (command == "flood" && argc == 3) {
        const long count = std::strtol(argv[2], nullptr, 10);
        xcb_client_message_event_t summons{};
        summons.response_type = XCB_CLIENT_MESSAGE;
        summons.format = 32;
        summons.window = found;
        summons.type = atom(c, "_DORVANEX_COME_TO_POINTER");
        for (long i = 0; i < count; ++i) {
            // Made-up windows of a client the test never starts: an answer to each would be wasted.
            summons.data.data32[1] = 0x1fe00000u + static_cast<std::uint32_t>(i);
            xcb_send_event(c, 0, found, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&summons));
        }
    } else if (command != "owner") {
        return usage();
    }
    sync(c);
    const bool failed = xcb_connection_has_error(c) != 0;
    xcb_disconnect(c);
    return failed ? 1 : 0;
}
