/*
 * Checks both ends of the accessibility path: makeAccessibilityTree, which turns plain node
 * structs into an owned tree, and compareAccessibilityTrees, which reports the differences between
 * two trees as lists of node indices. node() fills a struct that is accepted as it stands, so a
 * test need only set the fields it is about. accessible() and treeOf() build finished trees by
 * hand, which keeps the comparison test independent of the conversion.
 */
#include "runtime/accessibility_tree.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace runtime {
namespace {

EngineSemanticsNode node(std::uint64_t id, const char* name, int role = ENGINE_SEMANTICS_BUTTON) {
    EngineSemanticsNode n{};
    n.id = id;
    n.role = role;
    n.width = 10;
    n.height = 10;
    n.name = name;
    n.nameLength = std::char_traits<char>::length(name);
    return n;
}

TEST(AccessibilityTreeTest, CopiesTextsFlagsAndRoundsEdgesAtTheRatio) {
    EngineSemanticsNode key = node(5, "\u0181");
    key.description = "B crochet majuscule";
    key.descriptionLength = std::char_traits<char>::length(key.description);
    key.defaultAction = "Taper";
    key.defaultActionLength = 5;
    key.x = 10;
    key.y = 38.3;
    // Chosen so that rounding the edges differs from rounding the size: 53.395 * 1.25 = 66.74
    // would round to 67 on its own, while the rounded edges leave 79 - 13 = 66.
    key.width = 53.39512162875;
    key.height = 33;
    EngineSemanticsNode language = node(6, "English");
    language.flags = ENGINE_SEMANTICS_SELECTABLE | ENGINE_SEMANTICS_SELECTED;
    EngineSemanticsNode hidden = node(7, "Auteur", ENGINE_SEMANTICS_STATIC_TEXT);
    hidden.flags = ENGINE_SEMANTICS_OFFSCREEN;
    const EngineSemanticsNode nodes[] = {key, language, hidden};

    auto tree = makeAccessibilityTree(nodes, 3, 1.25);
    ASSERT_TRUE(tree.ok()) << tree.error();
    ASSERT_EQ(tree->nodes.size(), 3u);
    const AccessibleNode& k = tree->nodes[0];
    EXPECT_EQ(k.id, 5u);
    EXPECT_EQ(k.name, "\u0181");
    EXPECT_EQ(k.description, "B crochet majuscule");
    EXPECT_EQ(k.defaultAction, "Taper");
    // Left 12.5 -> 13, right 79.24 -> 79; top 47.875 -> 48, bottom 89.125 -> 89.
    EXPECT_EQ(k.bounds, common::PhysicalRect::fromOriginAndSize(13, 48, 66, 41));
    EXPECT_FALSE(k.selectable);
    EXPECT_TRUE(tree->nodes[1].selectable);
    EXPECT_TRUE(tree->nodes[1].selected);
    EXPECT_TRUE(tree->nodes[2].offscreen);
    EXPECT_EQ(tree->nodes[2].role, AccessibleRole::staticText);
    // find() must return the address of the node inside the tree, not of a copy, and null for an
    // id that no node has.
    EXPECT_EQ(tree->find(6), &tree->nodes[1]);
    EXPECT_EQ(tree->find(99), nullptr);

    // A null array is fine as long as the count is 0; the refusal test below shows that null with
    // a count of 1 is an error.
    auto empty = makeAccessibilityTree(nullptr, 0, 1);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->nodes.empty());
}

TEST(AccessibilityTreeTest, RefusesNodesItCannotServe) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(EngineSemanticsNode&);
        const char* error;
    };
    const Case cases[] = {
        {"id 0", [](EngineSemanticsNode& n) { n.id = 0; }, "node 1 has the id 0"},
        {"unknown role", [](EngineSemanticsNode& n) { n.role = 2; }, "node 1 has the unknown role 2"},
        {"NaN position", [](EngineSemanticsNode& n) { n.x = std::numeric_limits<double>::quiet_NaN(); },
         "node 1 has no usable rectangle"},
        {"negative size", [](EngineSemanticsNode& n) { n.width = -1; }, "node 1 has a negative size"},
        {"Latin-1 name",
         [](EngineSemanticsNode& n) {
             // The bytes are C9 74 E9. In UTF-8, C9 opens a two-byte sequence, but 74 (the letter
             // t) cannot continue it, so the name is malformed from its first byte.
             n.name = "\xC9t\xE9";
             n.nameLength = 3;
         },
         "node 1's name is not UTF-8"},
        {"length without text",
         [](EngineSemanticsNode& n) {
             n.description = nullptr;
             n.descriptionLength = 4;
         },
         "node 1 has a description length but no text"},
    };
    for (const Case& c : cases) {
        // Only the second node is spoilt. Its id is 2, yet the messages say "node 1": they name
        // the zero-based place in the array, which works even when the id itself is the fault.
        EngineSemanticsNode nodes[] = {node(1, "ok"), node(2, "spoilt")};
        c.spoil(nodes[1]);
        auto tree = makeAccessibilityTree(nodes, 2, 1);
        ASSERT_FALSE(tree.ok()) << c.what;
        EXPECT_EQ(tree.error(), c.error) << c.what;
    }
    EXPECT_FALSE(makeAccessibilityTree(nullptr, 1, 1).ok());
    EXPECT_FALSE(makeAccessibilityTree(nullptr, maxAccessibleNodes + 1, 1).ok());
}

AccessibilityTree treeOf(std::vector<AccessibleNode> nodes) { return AccessibilityTree{std::move(nodes)}; }

AccessibleNode accessible(std::uint64_t id, std::string name) {
    AccessibleNode n;
    n.id = id;
    n.role = AccessibleRole::button;
    n.name = std::move(name);
    return n;
}

TEST(AccessibilityTreeTest, ComparisonSaysWhatAssistiveTechnologyMustBeTold) {
    const AccessibilityTree french =
        treeOf({accessible(1, "Fran\u00E7ais"), accessible(2, "English"), accessible(3, "Auteur")});
    // Each of the three nodes is changed in one way only, so each list of the result must hold
    // exactly one index and a mix-up between lists would show.
    AccessibilityTree english = french;
    english.nodes[2].name = "Author";
    english.nodes[1].selected = true;
    english.nodes[0].bounds = common::PhysicalRect::fromOriginAndSize(4, 0, 0, 0);

    const AccessibilityChanges switched = compareAccessibilityTrees(french, english);
    EXPECT_FALSE(switched.reordered);
    EXPECT_EQ(switched.renamed, (std::vector<std::size_t>{2}));
    EXPECT_EQ(switched.restated, (std::vector<std::size_t>{1}));
    EXPECT_EQ(switched.moved, (std::vector<std::size_t>{0}));

    EXPECT_FALSE(compareAccessibilityTrees(french, french).any());

    // Other parts in the same places, or another count: the children are others.
    AccessibilityTree replaced = english;
    // The other changes made in `english` are still there, including the new name of node 2. A
    // changed id makes the result `reordered`, and `renamed` must then stay empty.
    replaced.nodes[1].id = 9;
    const AccessibilityChanges other = compareAccessibilityTrees(french, replaced);
    EXPECT_TRUE(other.reordered);
    EXPECT_TRUE(other.renamed.empty());
    EXPECT_TRUE(compareAccessibilityTrees(french, treeOf({accessible(1, "Fran\u00E7ais")})).reordered);
}

}  // namespace
}  // namespace runtime
