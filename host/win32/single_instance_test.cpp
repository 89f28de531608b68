#include "single_instance.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

namespace {

// Each copy of the program is played by a thread of its own (a mutex belongs to a thread), with
// a mutex and a window class of the test's own, so that a keyboard running beside cannot interfere.
constexpr wchar_t testClass[] = L"DORVANEX_SINGLE_INSTANCE_TEST";

std::wstring testMutexName() {
    return L"Local\\Dorvanex.SingleInstanceTest." + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::to_wstring(GetTickCount64());
}

// A first copy on its own thread: it holds the keyboard until `finish` is set, then releases it
// or, with `crash`, ends its thread still holding it (as a killed process leaves the mutex).
class FirstCopy {
public:
    FirstCopy(const std::wstring& name, bool crash) {
        std::promise<bool> started;
        _claimed = started.get_future();
        _thread = std::thread([this, name, crash, started = std::move(started)]() mutable {
            auto instance = std::make_unique<SingleInstance>(name, testClass);
            started.set_value(instance->isFirst());
            _finish.get_future().wait();
            if (crash) instance.release();  // leaked on purpose: the thread ends holding the mutex
        });
    }
    ~FirstCopy() { end(); }
    bool claimed() { return _claimed.get(); }
    void end() {
        if (!_thread.joinable()) return;
        _finish.set_value();
        _thread.join();
    }

private:
    std::future<bool> _claimed;
    std::promise<void> _finish;
    std::thread _thread;
};

HWND makeKeyboardStandIn() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = testClass;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, testClass, L"stand-in", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(SingleInstance, ALaterCopySummonsTheRunningKeyboardOnceItsWindowShows) {
    const std::wstring name = testMutexName();
    FirstCopy first(name, /*crash=*/false);
    ASSERT_TRUE(first.claimed());

    SingleInstance later(name, testClass);
    EXPECT_FALSE(later.isFirst());
    EXPECT_FALSE(later.summonRunningKeyboard(200)) << "no keyboard window yet: nothing to summon";
    EXPECT_FALSE(later.isFirst());

    // Created hidden, as the keyboard's window is until its first frame: not summoned, since
    // that would leave nothing on screen.
    HWND keyboard = makeKeyboardStandIn();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_FALSE(later.summonRunningKeyboard(200)) << "a hidden window is no keyboard to hand over to";
    MSG message{};
    EXPECT_FALSE(
        PeekMessageW(&message, keyboard, SingleInstance::summonMessage(), SingleInstance::summonMessage(), PM_REMOVE));

    ShowWindow(keyboard, SW_SHOWNOACTIVATE);
    ASSERT_NE(SingleInstance::summonMessage(), 0u);
    EXPECT_TRUE(later.summonRunningKeyboard(2000));
    ASSERT_TRUE(
        PeekMessageW(&message, keyboard, SingleInstance::summonMessage(), SingleInstance::summonMessage(), PM_REMOVE));
    EXPECT_EQ(message.message, SingleInstance::summonMessage());
    EXPECT_FALSE(later.isFirst()) << "summoning leaves the keyboard to the running copy";
    DestroyWindow(keyboard);
}

TEST(SingleInstance, AWaitingCopyTakesOverWhenTheRunningOneEndsOrIsKilled) {
    for (const bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "killed" : "ended");
        const std::wstring name = testMutexName();
        FirstCopy first(name, crash);
        ASSERT_TRUE(first.claimed());
        SingleInstance later(name, testClass);
        ASSERT_FALSE(later.isFirst());
        std::thread ender([&] {
            Sleep(100);  // lets the later copy start waiting; the order does not matter for the result
            first.end();
        });
        EXPECT_FALSE(later.summonRunningKeyboard(10000)) << "no window to summon";
        EXPECT_TRUE(later.isFirst()) << "the later copy goes on as the keyboard";
        ender.join();
        // And it holds it now: a third copy is not first.
        std::promise<bool> thirdFirst;
        std::thread([&] { thirdFirst.set_value(SingleInstance(name, testClass).isFirst()); }).join();
        EXPECT_FALSE(thirdFirst.get_future().get());
    }
}

TEST(SingleInstance, TheMutexLivesInTheSessionNamespaceAndNamesTheUser) {
    const std::wstring name = SingleInstance::mutexName();
    EXPECT_EQ(name.rfind(L"Local\\Dorvanex.", 0), 0u);
    EXPECT_NE(name.find(L"S-1-"), std::wstring::npos) << "the user's SID keeps other users' copies apart";
}

}  // namespace
