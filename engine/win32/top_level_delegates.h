// The plug-ins' hooks on the host's top-level window messages, asked in the order they were
// added; the first that handles a message decides its result.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "win32/plugin_registrar.h"

namespace win32 {

class TopLevelDelegates {
public:
    int add(PluginRegistrar::TopLevelWindowDelegate delegate);
    void remove(int id);  // unknown ids are ignored
    std::optional<LRESULT> offer(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

private:
    std::vector<std::pair<int, PluginRegistrar::TopLevelWindowDelegate>> _delegates;
    int _nextId = 1;
};

}  // namespace win32
