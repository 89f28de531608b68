#include "clipboard/clipboard_channel.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "clipboard/clipboard_text.h"
#include "messenger/method_channel.h"

namespace clipboard {

void ClipboardTransport::tellTextRead() {
    if (_channel != nullptr) {
        _channel->textRead();
    }
}

void ClipboardTransport::tellClipboardTaken() {
    if (_channel != nullptr) {
        _channel->clipboardTaken();
    }
}

void ClipboardTransport::tellWake() {
    if (_channel != nullptr) {
        _channel->wake();
    }
}

ClipboardChannel::ClipboardChannel(ClipboardTransport& transport, ClipboardTimings timings, Now now)
    : _transport(transport), _timings(timings), _now(std::move(now)) {
    _transport._channel = this;
}

ClipboardChannel::~ClipboardChannel() {
    *_alive = false;
    _transport._channel = nullptr;
    if (_wakeAt) {
        _transport.requestWake(std::nullopt);
    }
}

void ClipboardChannel::install(messenger::Messenger& messenger) {
    messenger::MethodChannel channel(messenger, clipboardChannelName);
    channel.setMethodCallHandler(
        [this](const codec::MethodCall& call, std::unique_ptr<messenger::MethodResult> result) {
            if (call.method != "setText") {
                result->notImplemented();
                return;
            }
            const codec::EncodableValue* text = call.arguments.find("text");
            const std::string* utf8 = text != nullptr ? text->get<std::string>() : nullptr;
            if (utf8 == nullptr) {
                result->error("bad-arguments", "setText expects {\"text\": string}");
                return;
            }
            // Shared only because a std::function must be copyable; the completion is its one user.
            std::shared_ptr<messenger::MethodResult> reply(std::move(result));
            setText(*utf8, [reply](const ClipboardResult& outcome) {
                if (outcome.ok()) {
                    reply->success();
                } else {
                    reply->error(replyCode(outcome.error().kind), outcome.error().message);
                }
            });
        });
}

void ClipboardChannel::setText(std::string utf8, Completion done) {
    if (ClipboardResult checked = checkClipboardText(utf8); !checked.ok()) {
        // Refused text changes nothing, so it need not wait its turn.
        done(checked);
        return;
    }
    const bool oneWaits = _letters.size() > 1 || (_letters.size() == 1 && !_letters.front().tried);
    if (oneWaits) {
        // A backlog would type its letters long after their clicks, wherever the focus is then.
        done(clipboardFailed(ClipboardFailure::letterWaiting, "a letter is already waiting for the clipboard"));
        return;
    }
    const std::uint64_t id = ++_lastLetter;
    _letters.push_back(Letter{id, std::move(utf8), std::move(done), _now(), std::nullopt, std::nullopt, false});
    tell(LetterEvent::asked, _letters.back());
    serve();
}

void ClipboardChannel::textRead() {
    _unreadUntil.reset();
    serve();
}

void ClipboardChannel::clipboardTaken() {
    // Whatever replaced our letter, it is no longer ours to wait for.
    _unreadUntil.reset();
    serve();
}

void ClipboardChannel::wake() {
    _wakeAt.reset();
    serve();
}

void ClipboardChannel::serve() {
    if (_serving) {
        _serveAgain = true;  // a completion or a transport called back: the loop below goes on
        return;
    }
    _serving = true;
    do {
        _serveAgain = false;
        serveOnce();
    } while (_serveAgain);
    _serving = false;
}

void ClipboardChannel::serveOnce() {
    if (_putting) {
        return;  // the transport answers first
    }
    if (_letters.empty()) {
        askWake(std::nullopt);
        return;
    }
    Letter& front = _letters.front();
    const Clock::time_point now = _now();
    const Clock::time_point expiry = front.asked + _timings.handoverDeadline;
    // What keeps it off the clipboard: the letter before it, unread, and a held clipboard's
    // next try. It goes on if the clipboard was free for it by its deadline, however late the
    // wake-up that tells.
    std::optional<Clock::time_point> blockedUntil;
    std::optional<Clock::time_point> freeSince;
    for (const std::optional<Clock::time_point>& end : {_unreadUntil, front.retryAt}) {
        if (!end) {
            continue;
        }
        if (now < *end) {
            blockedUntil = std::max(blockedUntil.value_or(*end), *end);
        } else {
            freeSince = std::max(freeSince.value_or(*end), *end);
        }
    }
    if (!blockedUntil && freeSince.value_or(front.asked) <= expiry) {
        startPut();
        return;
    }
    if (now >= expiry) {
        if (front.firstRefusal) {
            finish(clipboardFailed(ClipboardFailure::held, "the clipboard is held by another program"));
        } else {
            finish(
                clipboardFailed(ClipboardFailure::expired, "the clipboard was not free for it within " +
                                                               std::to_string(_timings.handoverDeadline.count()) +
                                                               " ms of its request; dropped rather than typed late"));
        }
        _serveAgain = true;
        return;
    }
    askWake(std::min(*blockedUntil, expiry));
}

void ClipboardChannel::startPut() {
    askWake(std::nullopt);
    _putting = true;
    _letters.front().tried = true;
    std::weak_ptr<bool> alive = _alive;
    _transport.put(_letters.front().text, [this, alive](const PutResult& result) {
        if (const auto living = alive.lock(); living && *living) {
            onPut(result);
        }
    });
}

void ClipboardChannel::onPut(const PutResult& result) {
    // A put answered later than asked is served as if from serve: what the observer or the
    // completion sets going (the next letter, freed by a read) waits until this letter is answered.
    const bool wasServing = std::exchange(_serving, true);
    _putting = false;
    const Clock::time_point now = _now();
    switch (result.status) {
        case PutStatus::put:
            _unreadUntil = now + _timings.handoverDeadline;
            finish({});
            break;
        case PutStatus::busy: {
            Letter& front = _letters.front();
            if (!front.firstRefusal) {
                front.firstRefusal = now;
            }
            if (now - *front.firstRefusal >= _timings.busyLimit) {
                finish(clipboardFailed(ClipboardFailure::held, "the clipboard is held by another program"));
            } else {
                front.retryAt = now + _timings.busyRetry;
            }
        } break;
        case PutStatus::failed:
            // What the clipboard holds now is not known to be ours.
            _unreadUntil.reset();
            finish(clipboardFailed(ClipboardFailure::failed, result.message));
            break;
    }
    _serving = wasServing;
    serve();
}

void ClipboardChannel::finish(const ClipboardResult& result) {
    Letter letter = std::move(_letters.front());
    _letters.pop_front();
    tell(result.ok() ? LetterEvent::put : LetterEvent::givenUp, letter);
    letter.done(result);
}

void ClipboardChannel::askWake(std::optional<Clock::time_point> time) {
    if (_wakeAt == time) {
        return;
    }
    _wakeAt = time;
    _transport.requestWake(time);
}

}  // namespace clipboard
