// For the plug-ins' tests: a registrar over a real no-activate tool window with a real child
// view and a real messenger, and a way to call a channel with encoded bytes as the engine does.
#pragma once

#include <windows.h>

#include <string>

#include "codec/standard_codec.h"
#include "messenger/messenger.h"
#include "win32/plugin_registrar.h"
#include "win32/top_level_delegates.h"

namespace plugins {

class FakePluginRegistrar final : public win32::PluginRegistrar {
public:
    // A hidden 400 × 300 window at (100, 100) with the host's styles.
    FakePluginRegistrar();
    ~FakePluginRegistrar() override;

    const std::string& name() const override { return _name; }
    messenger::Messenger& messenger() override { return _messenger; }
    HWND view() const override { return _view; }
    HWND topLevelWindow() const override { return _window; }
    int addTopLevelWindowDelegate(TopLevelWindowDelegate delegate) override {
        return _delegates.add(std::move(delegate));
    }
    void removeTopLevelWindowDelegate(int id) override { _delegates.remove(id); }
    bool windowShown() const override { return shown; }
    // As after the host's first-frame show, unless a test says otherwise.
    bool shown = true;

    // Encodes the call, dispatches it on `channel` and decodes the reply (a reply that does not
    // decode comes back as an error with code "undecodable").
    codec::MethodReply call(const std::string& channel, const std::string& method,
                            const codec::EncodableValue& arguments = codec::EncodableValue());
    // Handles the window messages already posted (WM_CLOSE, for one).
    void pumpMessages();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    std::string _name = "test";
    messenger::Messenger _messenger;
    win32::TopLevelDelegates _delegates;
    HWND _window = nullptr;
    HWND _view = nullptr;
};

}  // namespace plugins
