/*
 * Plays the platform's side of the engine's C ABI in memory, on a clock that moves only when a
 * test advances it. The constructor fills a table of functions that find their FakeEngine again
 * through the context pointer, then starts the Binding with it; input and frames go back through
 * the callbacks. Outgoing messages pass through record into two parallel lists, and deliver
 * answers one by its index. Calls of a sequence take the same route, but their answers are
 * collected until the sequence itself can be answered. Posted tasks and automatic answers share
 * one task list.
 */
#include "toolkit/testing/fake_engine.h"

#include <algorithm>
#include <stdexcept>

#include "codec/standard_codec.h"
#include "toolkit/binding.h"

namespace toolkit::testing {

// The context is this object's own address under another type, so it is valid only while the
// FakeEngine lives at that address.
FakeEngine& FakeEngine::self(EngineContext* context) { return *reinterpret_cast<FakeEngine*>(context); }

FakeEngine::FakeEngine(double width, double height, double pixelRatio) {
    _api.version = ENGINE_API_VERSION;
    _api.structSize = sizeof(EngineApi);
    _api.context = reinterpret_cast<EngineContext*>(this);
    _api.sendPlatformMessage = [](EngineContext* c, const char* channel, const uint8_t* data, size_t size,
                                  EngineReplyFn reply, void* userData) {
        FakeEngine& e = self(c);
        // A body that startSequence rejects has stored nothing, so it can still be recorded below
        // with the same reply function.
        if (std::string(channel) == "engine/sequence" && e.startSequence(data, size, {reply, userData})) return;
        e.record(channel, data, size, {reply, userData});
    };
    _api.postTask = [](EngineContext* c, int64_t delayMicros, EngineTaskFn fn, void* userData) -> uint64_t {
        FakeEngine& e = self(c);
        const std::uint64_t id = e._nextTaskId++;
        // A negative delay counts as zero, which makes the task due now. Ids start at 1 and only
        // rise, so they also give the posting order of tasks due at the same time.
        e._tasks.push_back({id, e._now + std::max<int64_t>(0, delayMicros), [fn, userData] { fn(userData); }});
        return id;
    };
    _api.cancelTask = [](EngineContext* c, uint64_t id) {
        auto& tasks = self(c)._tasks;
        // A task is removed from the list before it runs, so cancelling one that has already run,
        // or is running, matches nothing and has no effect.
        tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [id](const PostedTask& t) { return t.id == id; }),
                    tasks.end());
    };
    _api.nowMicros = [](EngineContext* c) -> int64_t { return self(c)._now; };
    _api.scheduleFrame = [](EngineContext* c) {
        FakeEngine& e = self(c);
        // Several requests before a pump lead to one frame, while the counter below registers each
        // request.
        e._frameScheduled = true;
        ++e._scheduleFrameCalls;
    };
    _api.submitFrame = [](EngineContext* c, const EngineDrawOp* ops, size_t count) {
        FakeEngine& e = self(c);
        ++e._submittedFrames;
        e._lastFrame.clear();
        for (size_t i = 0; i < count; ++i) {
            CapturedOp op;
            op.op = ops[i];
            if (ops[i].kind == ENGINE_OP_TEXT) {
                // The text is copied by its length and needs no terminator; the family is read as
                // a C string and may be null.
                op.text.assign(ops[i].text, ops[i].textLength);
                if (ops[i].style.family) op.family = ops[i].style.family;
            }
            op.op.text = nullptr;  // the engine's copy does not keep the caller's pointers
            op.op.style.family = nullptr;
            e._lastFrame.push_back(std::move(op));
        }
    };
    _api.measureText = [](EngineContext* c, const char* utf8, size_t length, const EngineTextStyle* style,
                          EngineTextMetrics* out) -> int32_t {
        // On failure `out` is left untouched.
        if (self(c)._measureFails) return 1;
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so code points are
        // counted, not bytes. "né" at size 20 is three bytes but two code points: 0.5 * 20 * 2 =
        // 20 wide.
        std::size_t codePoints = 0;
        for (size_t i = 0; i < length; ++i)
            if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++codePoints;
        out->width = 0.5 * style->size * static_cast<double>(codePoints);
        out->ascent = 0.8 * style->size;
        out->descent = 0.2 * style->size;
        out->lineHeight = 1.25 * style->size;
        return 0;
    };
    _api.setCursor = [](EngineContext* c, int32_t cursor) {
        FakeEngine& e = self(c);
        e._cursor = cursor;
        ++e._setCursorCalls;
    };
    _api.log = [](EngineContext* c, const char* utf8, size_t length) { self(c)._logs.emplace_back(utf8, length); };
    // The pointer leads into the member string, so it holds only until the language is set again.
    _api.userLanguage = [](EngineContext* c) { return self(c)._userLanguage.c_str(); };
    _api.submitSemantics = [](EngineContext* c, const EngineSemanticsNode* nodes, size_t count) {
        FakeEngine& e = self(c);
        ++e._semanticsSubmissions;
        // Each submission replaces the one before; a count of zero leaves no nodes.
        e._semantics.clear();
        const auto copy = [](const char* text, size_t length) {
            return text ? std::string(text, length) : std::string();
        };
        for (size_t i = 0; i < count; ++i) {
            const EngineSemanticsNode& n = nodes[i];
            e._semantics.push_back({n.id, n.role, n.flags, Rect{n.x, n.y, n.width, n.height},
                                    copy(n.name, n.nameLength), copy(n.description, n.descriptionLength),
                                    copy(n.defaultAction, n.defaultActionLength)});
        }
    };

    // The table must be complete before this call, and the metrics must come after it because they
    // go through the callbacks set up here. If it throws, the destructor does not run and no
    // shutdown is sent.
    if (!Binding::initialize(&_api, &_callbacks)) throw std::logic_error("FakeEngine: the binding did not start");
    metrics(width, height, pixelRatio);
}

FakeEngine::~FakeEngine() {
    // This runs while the members still exist, so the app can still cancel tasks or write logs
    // through the table during its shutdown.
    if (_callbacks.onShutdown) _callbacks.onShutdown(_callbacks.app);
    _shutDown = true;
}

void FakeEngine::record(const std::string& channel, const std::uint8_t* data, std::size_t size, Pending pending) {
    RecordedMessage m;
    m.channel = channel;
    if (auto call = codec::decodeMethodCall(data, size); call.ok()) {
        m.method = call->method;
        m.arguments = call->arguments;
    }
    _messages.push_back(m);
    // Both lists grow together, so one index finds a message and its reply function.
    _pending.push_back(pending);
    if (_autoReply) {
        if (std::optional<FakeReply> answer = _autoReply(_messages.back())) {
            // The answer travels as a posted task, as a real reply would.
            const std::size_t index = _messages.size() - 1;
            // The index is captured, not a reference, because the list may reallocate before the
            // task runs. If the test answers this message by hand first, the task throws when it
            // runs.
            _tasks.push_back({_nextTaskId++, _now, [this, index, a = *answer] { deliver(index, a); }});
        }
    }
}

// The sequence is stored only once every item has passed its checks, so false leaves nothing
// behind. An empty list is accepted and answered at once with an empty list.
bool FakeEngine::startSequence(const std::uint8_t* data, std::size_t size, Pending caller) {
    const auto call = codec::decodeMethodCall(data, size);
    const codec::EncodableList* list = call.ok() && call->method == "run" ? call->arguments.get<codec::EncodableList>()
                                                                          : nullptr;
    if (list == nullptr) return false;
    Sequence sequence;
    sequence.caller = caller;
    for (const codec::EncodableValue& item : *list) {
        const codec::EncodableValue* channel = item.find("channel");
        const codec::EncodableValue* message = item.find("call");
        if (!channel || !channel->is<std::string>() || !message || !message->is<codec::ByteArray>()) return false;
        Sequence::Call c{*channel->get<std::string>(), *message->get<codec::ByteArray>(), std::nullopt};
        if (const codec::EncodableValue* onlyIf = item.find("onlyIf")) {
            const std::int32_t* index = onlyIf->get<std::int32_t>();
            // A call may depend only on an earlier one: the third may name 0 or 1, the first none.
            // Answers are filled in order, so the one named here exists by the time it is looked
            // up.
            if (!index || *index < 0 || static_cast<std::size_t>(*index) >= sequence.calls.size()) return false;
            c.onlyIf = static_cast<std::size_t>(*index);
        }
        sequence.calls.push_back(std::move(c));
    }
    _sequences.push_back(std::move(sequence));
    continueSequence(_sequences.size() - 1);
    return true;
}

// The number of answers is also the index of the next call, so a skipped call must still add an
// entry. The loop passes over skipped calls, sends at most one, and is entered again when that one
// is answered.
void FakeEngine::continueSequence(std::size_t index) {
    Sequence& sequence = _sequences[index];
    while (sequence.answers.size() < sequence.calls.size()) {
        const Sequence::Call& call = sequence.calls[sequence.answers.size()];
        if (call.onlyIf) {
            // As the host: made only when that call answered a success true; not a bool ends it.
            const codec::ByteArray* answer = sequence.answers[*call.onlyIf].get<codec::ByteArray>();
            if (answer == nullptr) {
                // A skipped call has no bytes, so calls that depend on it are skipped as well. If
                // call 0 answers false, call 1 needs 0 and call 2 needs 1, the list becomes the
                // bytes of call 0 and two empty values.
                sequence.answers.emplace_back();
                continue;
            }
            const auto reply = codec::decodeReply(answer->data(), answer->size());
            const bool* value = reply.ok() ? reply->result.get<bool>() : nullptr;
            // This leaves the loop and answers the caller with what has been collected so far, a
            // list shorter than the calls.
            if (value == nullptr) break;
            if (!*value) {
                sequence.answers.emplace_back();
                continue;
            }
        }
        // There is no reply function here: the index is what makes deliver hand the answer back to
        // the sequence.
        Pending pending{nullptr, nullptr, index};
        record(call.channel, call.message.data(), call.message.size(), pending);
        return;
    }
    const std::vector<std::uint8_t> bytes = codec::encodeSuccessReply(codec::EncodableValue(sequence.answers));
    sequence.caller.fn(sequence.caller.userData, bytes.data(), bytes.size());
}

void FakeEngine::sequenceCallAnswered(std::size_t index, std::vector<std::uint8_t> bytes) {
    Sequence& sequence = _sequences[index];
    const auto reply = codec::decodeReply(bytes.data(), bytes.size());
    // This is worked out before the bytes are moved away below. Empty bytes cover both "not
    // implemented" and "no handler".
    const bool stop = bytes.empty() || !reply.ok() || reply->kind != codec::MethodReply::Kind::success;
    // The failing answer is kept as the last entry, so the caller can see where it stopped: if the
    // second of three calls fails, the list has two entries.
    sequence.answers.emplace_back(codec::ByteArray(std::move(bytes)));
    if (stop) {
        const std::vector<std::uint8_t> answer = codec::encodeSuccessReply(codec::EncodableValue(sequence.answers));
        sequence.caller.fn(sequence.caller.userData, answer.data(), answer.size());
        return;
    }
    continueSequence(index);
}

// Calls made by a sequence count too, and an automatically answered message counts until its task
// has run.
std::size_t FakeEngine::pendingCount() const {
    return static_cast<std::size_t>(
        std::count_if(_messages.begin(), _messages.end(), [](const RecordedMessage& m) { return !m.answered; }));
}

void FakeEngine::reply(std::size_t index, const FakeReply& answer) { deliver(index, answer); }

void FakeEngine::deliver(std::size_t index, const FakeReply& answer) {
    if (index >= _messages.size()) throw std::out_of_range("FakeEngine::reply: no such message");
    if (_messages[index].answered) throw std::logic_error("FakeEngine::reply: message already answered");
    _messages[index].answered = true;
    // Copied, because the reply function may send another message at once and so reallocate the
    // list. For the same reason the message is marked as answered before the function runs.
    const Pending p = _pending[index];
    std::vector<std::uint8_t> bytes;
    switch (answer.kind) {
        case FakeReply::Kind::success:
            bytes = codec::encodeSuccessReply(answer.value);
            break;
        case FakeReply::Kind::error:
            bytes = codec::encodeErrorReply(answer.code, answer.message, answer.value);
            break;
        case FakeReply::Kind::notImplemented:
            break;
        case FakeReply::Kind::noHandler:
            if (p.sequence != noSequence) return sequenceCallAnswered(p.sequence, {});
            // A null pointer means that nobody listens on the channel, whereas "not implemented"
            // is zero bytes at a real address. Inside a sequence both become empty bytes and the
            // difference is lost.
            p.fn(p.userData, nullptr, 0);
            return;
        case FakeReply::Kind::raw:
            bytes = answer.bytes;
            break;
    }
    if (p.sequence != noSequence) return sequenceCallAnswered(p.sequence, std::move(bytes));
    // An empty vector's data() may be null, which would read as "no handler"; this byte provides
    // an address that is not.
    static const std::uint8_t empty = 0;
    p.fn(p.userData, bytes.empty() ? &empty : bytes.data(), bytes.size());
}

// The reference points into the last submission and is no longer valid after the next one.
const CapturedSemanticsNode& FakeEngine::semanticsNamed(const std::string& name) const {
    for (const auto& node : _semantics)
        if (node.name == name) return node;
    throw std::out_of_range("FakeEngine: no accessibility node named '" + name + "'");
}

void FakeEngine::semanticsAction(std::uint64_t id) {
    if (_callbacks.onSemanticsAction) _callbacks.onSemanticsAction(_callbacks.app, id);
}

// Applies to messages recorded from now on; those already waiting stay with the test.
void FakeEngine::setAutoReply(std::function<std::optional<FakeReply>(const RecordedMessage&)> autoReply) {
    _autoReply = std::move(autoReply);
}

int FakeEngine::runPendingTasks() {
    int ran = 0;
    for (;;) {
        // The earliest task is looked up afresh each time, because the one just run may have
        // posted or cancelled others. Equal times go by id, so in posting order. A task that keeps
        // posting work due now keeps this loop going.
        auto it = std::min_element(_tasks.begin(), _tasks.end(), [](const PostedTask& a, const PostedTask& b) {
            return a.due != b.due ? a.due < b.due : a.id < b.id;
        });
        if (it == _tasks.end() || it->due > _now) return ran;
        // Copied and erased first: running it may change the list and invalidate the iterator.
        const PostedTask task = *it;
        _tasks.erase(it);
        task.run();
        ++ran;
    }
}

void FakeEngine::advance(std::int64_t micros) {
    const std::int64_t target = _now + micros;
    for (;;) {
        auto it = std::min_element(_tasks.begin(), _tasks.end(),
                                   [](const PostedTask& a, const PostedTask& b) { return a.due < b.due; });
        if (it == _tasks.end() || it->due > target) break;
        // The clock stops at each due time, so delays posted by a task count from there. Advancing
        // 20'000 with a task due after 5'000 that posts another 10'000 later runs both, at 5'000
        // and 15'000. The maximum keeps an overdue task from turning the clock back.
        _now = std::max(_now, it->due);
        runPendingTasks();
    }
    _now = target;
    runPendingTasks();
}

bool FakeEngine::pumpFrame() {
    runPendingTasks();
    if (!_frameScheduled) return false;
    // Cleared before the callback, so that a request made during the frame counts for the next
    // one.
    _frameScheduled = false;
    _callbacks.onBeginFrame(_callbacks.app, _now);
    return true;
}

int FakeEngine::pumpFrames(std::int64_t stepMicros, int maxFrames) {
    int frames = 0;
    while (frames < maxFrames && pumpFrame()) {
        ++frames;
        // Time moves only if another frame is wanted. With the default step, two frames where the
        // second asks for no third move the clock by 16'000 in total. An endless animation stops
        // at `maxFrames`.
        if (_frameScheduled) advance(stepMicros);
    }
    return frames;
}

std::vector<std::string> FakeEngine::lastFrameTexts() const {
    std::vector<std::string> texts;
    for (const CapturedOp& op : _lastFrame)
        if (op.op.kind == ENGINE_OP_TEXT) texts.push_back(op.text);
    return texts;
}

void FakeEngine::systemColors(const EngineSystemColors& colors) {
    if (_callbacks.onSystemColors) _callbacks.onSystemColors(_callbacks.app, &colors);
}

void FakeEngine::metrics(double width, double height, double pixelRatio) {
    _callbacks.onMetrics(_callbacks.app, width, height, pixelRatio);
}

void FakeEngine::pointer(EnginePointerKind kind, double x, double y, double scrollDeltaY) {
    EnginePointerEvent event{};
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.scrollDeltaY = scrollDeltaY;
    // Events carry the manual clock's time, so a test spaces them out by advancing it.
    event.timeMicros = _now;
    _callbacks.onPointer(_callbacks.app, &event);
}

namespace {
Element* search(Element& e, const Key& key) {
    // A parent is checked before its children, so with duplicate keys the outer or earlier element
    // is found.
    if (e.widget().key == key) return &e;
    for (const auto& c : e.children())
        if (Element* found = search(*c, key)) return found;
    return nullptr;
}
}  // namespace

Element* findByKey(const Key& key) {
    Element* root = Binding::instance().rootElement();
    return root ? search(*root, key) : nullptr;
}

Rect rectOf(const Key& key) {
    Element* e = findByKey(key);
    if (!e) throw std::out_of_range("no element with key " + key.value);
    return e->globalRect();
}

}  // namespace toolkit::testing
