// What assistive technology (a screen reader, voice or switch control) is told about a part of
// the interface: its role, name, longer description, selection and default action. The window's
// nodes are collected after layout (semantics_tree.h) and handed to the host with the frame that
// changes them.
//
// A node covers its whole subtree: the texts and nodes under it are not described apart (a key's
// label is the key's name). A Text outside any node is described as static text by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "toolkit/widget.h"

namespace toolkit {

enum class SemanticsRole { button, staticText };

struct SemanticsOptions {
    SemanticsRole role = SemanticsRole::staticText;
    std::string name{};
    std::string description{};
    // Set for one of a set of choices: whether it is the chosen one.
    std::optional<bool> selected{};
    // Reading order among the window's nodes: lower first; equal orders keep the tree's order.
    int order = 0;
    // The verb a screen reader announces for onDefaultAction ("Appuyer").
    std::string defaultAction{};
    // What the default action does: what a tap does. Runs on the interface's loop.
    std::function<void()> onDefaultAction{};
};

class Semantics : public Widget {
public:
    Semantics(SemanticsOptions options, WidgetPtr child);
    SemanticsOptions options;
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;
};

WidgetPtr semantics(SemanticsOptions options, WidgetPtr child);

// A fresh node id, never 0 and never given twice in the process.
std::uint64_t nextSemanticsId();

}  // namespace toolkit
