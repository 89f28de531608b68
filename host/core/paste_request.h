// The paste request: the interface asks the host to type the paste shortcut into the window
// that has the keyboard focus, after it has put the character on the clipboard. The channel,
// its method and replies are the same on every platform; the platform finds the focused window
// and types the shortcut, when the request comes or, where it says so, as soon as the letter is
// on the clipboard.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "clipboard/clipboard_channel.h"
#include "codec/standard_codec.h"
#include "common/result.h"
#include "loop/event_loop.h"
#include "messenger/messenger.h"
#include "messenger/method_channel.h"
#include "paste_focus_guard.h"

inline constexpr char simulateChannelName[] = "quelm.keyboard/simulate";
inline constexpr char pasteMethodName[] = "paste";
// The shortcut could not be typed (no XTest, the system refused the keys); the message says why.
inline constexpr char pasteFailedErrorCode[] = "failed";
// Nothing could be typed into the focused window: no key of the layout gives the letter and no
// keycode is free to bind one, and the window does not paste with Ctrl+V (X11).
inline constexpr char pasteNoFreeKeyErrorCode[] = "no-free-key";
// No window has the keyboard focus to type into: on X11 the focus is nobody's, or follows the
// pointer, which is on the keyboard itself (no window manager runs).
inline constexpr char pasteNoTargetErrorCode[] = "no-target";

// Why the shortcut was not typed: the reply's error code and message.
struct PasteFailure {
    std::string code;
    std::string message;
};

// How a paste went into the focused window: the paste shortcut, with which the target reads the
// letter from the clipboard, or (on X11) the letter's own key, which leaves it there unread.
enum class PasteTyped { shortcut, letterItself };

// When the platform types a letter: at its paste request, or as soon as the letter is on the
// clipboard (Windows, where SendInput queues the keys in the order they are sent), the
// paste request then answering with what became of that letter: a click's letter reaches its
// window without waiting for the clipboard's answer to cross to the interface and back.
enum class PasteMoment { atPasteRequest, atLetterPut };

// Asked once per paste with the window that has the keyboard focus: whether the paste may go
// into it (the focus guard's verdict on the press behind the letter).
using PasteAdmission = std::function<bool(FocusedWindow focused)>;

// What the platform does for the paste request.
struct PastePlatform {
    // The window that has the keyboard focus now (noted at each press).
    std::function<FocusedWindow()> focusedWindow;
    // Finds the window that has the keyboard focus, asks `admit` once whether the paste may go
    // into it, and only if so types the paste into it and says how, or says why it did not:
    // the shortcut, or on X11 `letter` itself where it has a key of its own (`letter` is
    // nothing when the paste names no single letter). Refused, it types nothing and returns
    // pasteRefused(). The platform may read what the keystroke needs with the focus, at once.
    std::function<common::Result<PasteTyped, PasteFailure>(std::optional<char32_t> letter, const PasteAdmission& admit)>
        typePaste;
    PasteMoment moment = PasteMoment::atPasteRequest;
    // Optional: told of each letter as the clipboard is asked for it, before its put, so that the
    // platform can start reading what typing it will need, and keep it ready for its paste.
    std::function<void(std::optional<char32_t> letter)> preparePaste;
    // Optional with preparePaste: the letter last told to it was given up (refused or dropped),
    // so no put comes for it and what was kept ready for it can go.
    std::function<void()> forgetPreparedPaste;
};

// What typePaste returns when `admit` refused; the request answers with the guard's verdict.
PasteFailure pasteRefused();

// The request's "char" argument when it is exactly one code point of well-formed UTF-8.
std::optional<char32_t> pasteRequestLetter(const codec::MethodCall& call);
// `utf8` when it is exactly one code point of well-formed UTF-8.
std::optional<char32_t> singleLetter(std::string_view utf8);

class PasteRequest {
public:
    PasteRequest(PastePlatform platform, const loop::Clock& clock);

    // A press begins on the keyboard: the engine's press-start callback.
    void notePress();
    // What the clipboard channel did with each letter (`text`): asked for, then put or given up.
    // At PasteMoment::atLetterPut a letter put is typed here, its outcome kept for its paste.
    void letterAsked(std::uint64_t id) { _guard.letterAsked(id); }
    void letterPut(std::uint64_t id, const std::string& text);
    void letterGivenUp(std::uint64_t id);
    // The clipboard channel's observer that tells this request.
    clipboard::LetterObserver letterObserver();

    // "paste" (exactly), whatever its arguments: types the shortcut when the guard lets it and
    // replies success with null; otherwise the guard's or the platform's error, nothing typed.
    // At PasteMoment::atLetterPut nothing is typed here: the reply is the outcome of the letter
    // put before it, in order. Any other method is answered "not implemented".
    void handle(const codec::MethodCall& call, messenger::MethodResult& result);

    // Installs handle on `messenger`; it stays after the channel object is gone, and this
    // object must outlive the messenger's use of it.
    void install(messenger::Messenger& messenger);

private:
    // A letter's clipboard request came: the platform may get ready to type it.
    void prepare(std::uint64_t id, const std::string& text);
    // Judges the paste by the guard and types it: nothing when it went, else why not.
    std::optional<PasteFailure> typeJudged(std::optional<char32_t> letter);

    PastePlatform _platform;
    PasteFocusGuard _guard;
    // At PasteMoment::atLetterPut, the outcome of each letter typed whose paste has not come:
    // nothing when it went, else why not.
    static constexpr std::size_t maxOutcomesKept = 8;
    std::deque<std::optional<PasteFailure>> _outcomes;
    // The letter last told to preparePaste while its put or give-up has not come; 0 when none.
    std::uint64_t _prepared = 0;
};
