#include "xkb_key.h"

#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <cstring>

#include "x11/xcb_reply.h"

namespace {

// The four key types every XKB keymap starts with; ALPHABETIC is the third: Shift and Lock
// both choose the second level and both are consumed, so no client turns a letter's case again.
constexpr std::uint8_t alphabeticTypeIndex = 2;

void append(std::vector<std::uint8_t>& bytes, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

}  // namespace

XkbKey letterPairKey(std::uint32_t lower, std::uint32_t upper) {
    XkbKey key;
    key.types.fill(alphabeticTypeIndex);
    key.groupInfo = 1;
    key.width = 2;
    key.syms = {lower, upper};
    key.explicitComponents = XCB_XKB_EXPLICIT_KEY_TYPE_1;
    return key;
}

xcb_xkb_get_map_cookie_t requestXkbKeys(xcb_connection_t* connection, std::int32_t device, xcb_keycode_t first,
                                        xcb_keycode_t last) {
    const auto count = static_cast<std::uint8_t>(last - first + 1);
    return xcb_xkb_get_map(connection, static_cast<xcb_xkb_device_spec_t>(device), 0,
                           XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS, 0, 0, first, count, 0, 0,
                           0, 0, 0, first, count, 0, 0, 0, 0);
}

std::optional<std::vector<XkbKey>> readXkbKeys(xcb_connection_t* connection, xcb_xkb_get_map_cookie_t cookie) {
    const x11::Reply<xcb_xkb_get_map_reply_t> reply =
        x11::takeReply(xcb_xkb_get_map_reply(connection, cookie, nullptr));
    if (!reply) return std::nullopt;
    xcb_xkb_get_map_map_t map{};
    xcb_xkb_get_map_map_unpack(xcb_xkb_get_map_map(reply.get()), reply->nTypes, reply->nKeySyms, reply->nKeyActions,
                               reply->totalActions, reply->totalKeyBehaviors, reply->virtualMods,
                               reply->totalKeyExplicit, reply->totalModMapKeys, reply->totalVModMapKeys, reply->present,
                               &map);
    std::vector<XkbKey> keys(reply->nKeySyms);
    xcb_xkb_key_sym_map_iterator_t it = xcb_xkb_get_map_map_syms_rtrn_iterator(reply.get(), &map);
    for (XkbKey& key : keys) {
        if (it.rem <= 0) return std::nullopt;
        std::memcpy(key.types.data(), it.data->kt_index, key.types.size());
        key.groupInfo = it.data->groupInfo;
        key.width = it.data->width;
        const xcb_keysym_t* syms = xcb_xkb_key_sym_map_syms(it.data);
        key.syms.assign(syms, syms + it.data->nSyms);
        xcb_xkb_key_sym_map_next(&it);
    }
    const xcb_xkb_set_explicit_t* explicitEntries = xcb_xkb_get_map_map_explicit_rtrn(&map);
    for (int i = 0; i < reply->totalKeyExplicit; ++i) {
        const unsigned index = explicitEntries[i].keycode - reply->firstKeySym;
        if (index < keys.size()) keys[index].explicitComponents = explicitEntries[i].explicit_;
    }
    return keys;
}

void writeXkbKeys(xcb_connection_t* connection, std::int32_t device, xcb_keycode_t first,
                  const std::vector<XkbKey>& keys) {
    if (keys.empty()) return;
    // The request's body by hand: xcb's serializer sizes every key's symbols as the first key's
    // and leaves the explicit list unpadded. Each key's sym map followed by its keysyms, then the
    // explicit components of the keys that have some (the server clears those of the whole run
    // first), padded to four bytes.
    std::vector<std::uint8_t> body;
    std::vector<xcb_xkb_set_explicit_t> explicitEntries;
    std::uint16_t totalSyms = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const XkbKey& key = keys[i];
        xcb_xkb_key_sym_map_t map{};
        std::memcpy(map.kt_index, key.types.data(), key.types.size());
        map.groupInfo = key.groupInfo;
        map.width = key.width;
        map.nSyms = static_cast<std::uint16_t>(key.syms.size());
        append(body, &map, sizeof map);
        append(body, key.syms.data(), key.syms.size() * sizeof key.syms[0]);
        totalSyms = static_cast<std::uint16_t>(totalSyms + map.nSyms);
        const auto keycode = static_cast<xcb_keycode_t>(first + i);
        if (key.explicitComponents != 0) explicitEntries.push_back({keycode, key.explicitComponents});
    }
    append(body, explicitEntries.data(), explicitEntries.size() * sizeof explicitEntries[0]);
    body.resize((body.size() + 3) / 4 * 4);

    const xcb_setup_t* setup = xcb_get_setup(connection);
    const auto count = static_cast<std::uint8_t>(keys.size());
    xcb_xkb_set_map_request_t request{};
    request.deviceSpec = static_cast<xcb_xkb_device_spec_t>(device);
    request.present = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS;
    request.minKeyCode = setup->min_keycode;
    request.maxKeyCode = setup->max_keycode;
    request.firstKeySym = first;
    request.nKeySyms = count;
    request.totalSyms = totalSyms;
    request.firstKeyExplicit = first;
    request.nKeyExplicit = count;
    request.totalKeyExplicit = static_cast<std::uint8_t>(explicitEntries.size());
    static const xcb_protocol_request_t setMap = {2, &xcb_xkb_id, XCB_XKB_SET_MAP, 1};
    // xcb uses the two entries before the ones it is given.
    iovec parts[4] = {{}, {}, {&request, sizeof request}, {body.data(), body.size()}};
    xcb_send_request(connection, 0, parts + 2, &setMap);
}
