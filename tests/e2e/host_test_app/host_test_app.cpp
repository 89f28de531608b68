// A test interface library: shows one colour, and on each pointer release puts a letter on
// the clipboard and sends the paste request, as the keyboard does. Everything it receives
// (its arguments, the metrics, each reply) goes as one line to the report file named by
// DORVANEX_TEST_APP_REPORT, so that a whole-program test can read what the host answered.
//
// DORVANEX_TEST_APP_MODE selects what it does besides:
//   (unset) or "click"  the above
//   "requests"          after the first frame, sends the paste channel and the clipboard
//                       channel malformed bytes, unknown methods and odd arguments, records
//                       each reply and writes "done" when all have come back
//   "fail-start"        engine_app_main reports a failed start
//   "never-draw"        engine_app_main succeeds, but no frame is ever drawn
// DORVANEX_TEST_APP_LETTER: the letter put on the clipboard (default ɓ).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "codec/standard_codec.h"
#include "engine_api.h"

#if defined(_WIN32)
#include <cwchar>
#endif

namespace {

constexpr uint32_t fillColour = 0xFF2E7D32;  // a green that no other window here shows
constexpr char simulateChannel[] = "quelm.keyboard/simulate";
constexpr char clipboardChannel[] = "engine/clipboard";
constexpr char windowChannel[] = "window_control";

class Report {
public:
    void open() {
#if defined(_WIN32)
        // _wgetenv keeps a non-ASCII path intact.
        if (const wchar_t* path = _wgetenv(L"DORVANEX_TEST_APP_REPORT")) {
            _file = _wfopen(path, L"ab");
        }
#else
        if (const char* path = std::getenv("DORVANEX_TEST_APP_REPORT")) {
            _file = std::fopen(path, "ab");
        }
#endif
    }
    void line(const std::string& text) {
        std::lock_guard lock(_mutex);
        if (_file != nullptr) {
            std::fwrite(text.data(), 1, text.size(), _file);
            std::fputc('\n', _file);
            std::fflush(_file);  // the test reads while the program runs
        }
    }
    void close() {
        std::lock_guard lock(_mutex);
        if (_file != nullptr) {
            std::fclose(_file);
            _file = nullptr;
        }
    }

private:
    std::mutex _mutex;
    std::FILE* _file = nullptr;
};

struct TestApp {
    const EngineApi* api = nullptr;
    Report report;
    std::string mode;
    std::string letter = "\xc9\x93";  // ɓ
    double width = 0;
    double height = 0;
    int frames = 0;
    int outstanding = 0;  // requests of the "requests" mode still unanswered
};

TestApp gApp;

std::string describeReply(const uint8_t* data, size_t size) {
    if (data == nullptr || size == 0) {
        return "notImplemented";
    }
    const codec::DecodeResult<codec::MethodReply> decoded = codec::decodeReply(data, size);
    if (!decoded.ok()) {
        return "undecodable " + decoded.error().message;
    }
    const codec::MethodReply& reply = *decoded;
    switch (reply.kind) {
        case codec::MethodReply::Kind::success:
            return "success " + codec::toDebugString(reply.result);
        case codec::MethodReply::Kind::error:
            return "error " + reply.errorCode + " " + reply.errorMessage;
        case codec::MethodReply::Kind::notImplemented:
            break;
    }
    return "notImplemented";
}

// One outgoing message; freed by its reply, which the engine delivers exactly once.
struct Request {
    std::string label;
    void (*then)(Request&, bool succeeded) = nullptr;
};

void onReply(void* userData, const uint8_t* data, size_t size) {
    auto* request = static_cast<Request*>(userData);
    const std::string description = describeReply(data, size);
    gApp.report.line("reply " + request->label + " " + description);
    if (request->then != nullptr) {
        request->then(*request, description.rfind("success", 0) == 0);
    }
    delete request;
}

void send(const char* channel, const std::vector<uint8_t>& bytes, std::string label,
          void (*then)(Request&, bool) = nullptr) {
    auto* request = new Request{std::move(label), then};
    gApp.api->sendPlatformMessage(gApp.api->context, channel, bytes.data(), bytes.size(), &onReply, request);
}

std::vector<uint8_t> call(const std::string& method, const codec::EncodableValue& arguments) {
    return codec::encodeMethodCall({method, arguments});
}

codec::EncodableValue pasteArguments() { return codec::EncodableMap{{"isMac", false}, {"char", "\xc9\x93"}}; }

void sendPaste(Request&, bool clipboardSucceeded) {
    if (clipboardSucceeded) {
        send(simulateChannel, call("paste", pasteArguments()), "paste");
    }
}

void countDown(Request&, bool) {
    if (--gApp.outstanding == 0) {
        gApp.report.line("done");
    }
}

void sendOddRequests() {
    using codec::EncodableList;
    using codec::EncodableMap;
    using codec::EncodableValue;
    struct Odd {
        const char* channel;
        const char* label;
        std::vector<uint8_t> bytes;
    };
    // Several megabytes: a paste whose "char" is 4 MiB of letters, and 4 MiB of bytes that are no call.
    const std::string hugeText(4u << 20, 'a');
    std::vector<uint8_t> hugeGarbage(4u << 20, 0xEE);
    // A call that declares a string far longer than the bytes that follow.
    std::vector<uint8_t> lyingLength = call("setTitle", EncodableMap{{"title", "x"}});
    lyingLength.resize(lyingLength.size() - 1);
    const std::vector<Odd> requests = {
        {simulateChannel, "paste-malformed", {0xFF, 0x13, 0x37}},
        {simulateChannel, "paste-empty-bytes", {}},
        {simulateChannel, "Paste", call("Paste", pasteArguments())},
        {simulateChannel, "paste-trailing-blank", call("paste ", pasteArguments())},
        {simulateChannel, "paste-no-arguments", call("paste", EncodableValue())},
        {simulateChannel, "paste-missing-char", call("paste", EncodableMap{{"isMac", false}})},
        {simulateChannel, "paste-extra-argument",
         call("paste", EncodableMap{{"isMac", false}, {"char", "\xc9\x93"}, {"extra", std::int32_t{1}}})},
        {simulateChannel, "paste-other-types", call("paste", EncodableMap{{"isMac", "no"}, {"char", 1.5}})},
        {simulateChannel, "paste", call("paste", pasteArguments())},
        {clipboardChannel, "setText-malformed", {0x07}},
        {clipboardChannel, "setText-no-text", call("setText", EncodableMap{{"other", "x"}})},
        {clipboardChannel, "setText-number", call("setText", EncodableMap{{"text", std::int64_t{5}}})},
        {clipboardChannel, "setText-list", call("setText", EncodableList{"x"})},
        {clipboardChannel, "SetText", call("SetText", EncodableMap{{"text", "x"}})},
        {clipboardChannel, "setText", call("setText", EncodableMap{{"text", gApp.letter}})},
        {"no.such/channel", "unknown-channel", call("paste", pasteArguments())},
        {simulateChannel, "paste-huge", call("paste", EncodableMap{{"isMac", false}, {"char", hugeText}})},
        {windowChannel, "window-huge-garbage", hugeGarbage},
        {windowChannel, "window-truncated", lyingLength},
        {windowChannel, "window-unknown-method", call("fly", EncodableValue())},
        {windowChannel, "window-setSize-text", call("setSize", EncodableMap{{"width", "wide"}, {"height", 1.0}})},
        {windowChannel, "window-getSize", call("getSize", EncodableValue())},
    };
    gApp.outstanding = static_cast<int>(requests.size());
    for (const Odd& odd : requests) {
        send(odd.channel, odd.bytes, odd.label, &countDown);
    }
}

void onMetrics(void*, double width, double height, double ratio) {
    gApp.width = width;
    gApp.height = height;
    char line[128];
    std::snprintf(line, sizeof line, "metrics %.2f %.2f %.2f", width, height, ratio);
    gApp.report.line(line);
    gApp.api->scheduleFrame(gApp.api->context);
}

void onPointer(void*, const EnginePointerEvent* event) {
    if (event->kind != ENGINE_POINTER_UP) {
        return;
    }
    char line[96];
    std::snprintf(line, sizeof line, "pointer-up %.1f %.1f", event->x, event->y);
    gApp.report.line(line);
    send(clipboardChannel, call("setText", codec::EncodableMap{{"text", gApp.letter}}), "setText", &sendPaste);
}

void onBeginFrame(void*, int64_t) {
    if (gApp.mode == "never-draw") {
        return;
    }
    EngineDrawOp box{};
    box.kind = ENGINE_OP_BOX;
    box.width = gApp.width;
    box.height = gApp.height;
    box.fill = fillColour;
    gApp.api->submitFrame(gApp.api->context, &box, 1);
    if (++gApp.frames == 1) {
        gApp.report.line("frame");
        if (gApp.mode == "requests") {
            sendOddRequests();
        }
    }
}

void onShutdown(void*) {
    gApp.report.line("shutdown");
    gApp.report.close();
}

}  // namespace

extern "C" ENGINE_APP_EXPORT int32_t engine_app_abi_version(void) { return ENGINE_API_VERSION; }

extern "C" ENGINE_APP_EXPORT int32_t engine_app_main(const EngineApi* api, int32_t argc, const char* const* argv,
                                                     EngineAppCallbacks* callbacks) {
    if (api == nullptr || callbacks == nullptr || api->version != ENGINE_API_VERSION) {
        return 1;
    }
    gApp.api = api;
    gApp.report.open();
    if (const char* mode = std::getenv("DORVANEX_TEST_APP_MODE")) {
        gApp.mode = mode;
    }
    if (const char* letter = std::getenv("DORVANEX_TEST_APP_LETTER"); letter != nullptr && *letter != '\0') {
        gApp.letter = letter;
    }
    gApp.report.line("start mode=" + (gApp.mode.empty() ? std::string("click") : gApp.mode));
    gApp.report.line("argc " + std::to_string(argc));
    for (int32_t i = 0; i < argc; ++i) {
        gApp.report.line("arg " + std::to_string(i) + " " + std::string(argv[i] != nullptr ? argv[i] : "<null>"));
    }
    if (gApp.mode == "fail-start") {
        gApp.report.line("failing start");
        gApp.report.close();
        return 1;
    }
    callbacks->app = &gApp;
    callbacks->onMetrics = &onMetrics;
    callbacks->onPointer = &onPointer;
    callbacks->onBeginFrame = &onBeginFrame;
    callbacks->onShutdown = &onShutdown;
    api->scheduleFrame(api->context);
    return 0;
}
