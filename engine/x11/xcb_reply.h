// What xcb hands over for the caller to free with free() — replies, errors, events — held so
// that every way out of a function frees it once.
#pragma once

#include <cstdlib>
#include <memory>

namespace x11 {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// `const auto reply = x11::takeReply(xcb_get_geometry_reply(c, cookie, nullptr));`
template <class T>
Reply<T> takeReply(T* reply) {
    return Reply<T>(reply);
}

}  // namespace x11
