// The keyboard screen and the help panel as assistive technology is told about them: the nodes
// the interface hands to the engine, and what their default actions do.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "toolkit/binding.h"
#include "ui/keyboard_window/character_table.h"
#include "ui/keyboard_window/keyboard_window.h"
#include "ui/main/quelm_keyboard_app.h"
#include "ui/quelm_key_button/quelm_key_button.h"
#include "ui/testing/ui_test_support.h"

namespace ui {
namespace {

using testing::FakeEngine;
using toolkit::testing::CapturedSemanticsNode;

constexpr std::uint32_t selectable = ENGINE_SEMANTICS_SELECTABLE;
constexpr std::uint32_t selected = ENGINE_SEMANTICS_SELECTABLE | ENGINE_SEMANTICS_SELECTED;

class KeyboardWindowSemanticsTest : public ::testing::Test {
protected:
    KeyboardWindowSemanticsTest() {
        toolkit::Binding::instance().runApp(toolkit::make<KeyboardWindow>());
        engine.pumpFrames();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& node : engine.semantics()) out.push_back(node.name);
        return out;
    }
    // Runs node `name`'s default action and lets what it starts (window calls, frames) finish.
    void act(const std::string& name, double width = 0, double height = 0) {
        engine.semanticsAction(engine.semanticsNamed(name).id);
        engine.runPendingTasks();
        testing::answerAll(engine);
        if (width > 0) engine.metrics(width, height);
        engine.pumpFrames();
    }

    FakeEngine engine{490, 185};
    testing::UncaughtErrors uncaught;
};

TEST_F(KeyboardWindowSemanticsTest, KeysInTableOrderThenTheButtonsThenTheCaption) {
    const auto& nodes = engine.semantics();
    ASSERT_EQ(nodes.size(), 27u);
    const auto table = checkEachEntry(CharacterTable::standard());
    // The painted keys, row by row, to hold each node's rectangle against.
    std::vector<toolkit::Rect> keys;
    for (const auto& box : testing::boxesOfSize(engine, QuelmKeyButton::width, QuelmKeyButton::height))
        keys.push_back(testing::rectOf(box));
    std::sort(keys.begin(), keys.end(),
              [](const toolkit::Rect& a, const toolkit::Rect& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    ASSERT_EQ(keys.size(), 24u);
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE("key " + std::to_string(i + 1));
        const CapturedSemanticsNode& node = nodes[i];
        EXPECT_EQ(node.role, ENGINE_SEMANTICS_BUTTON);
        EXPECT_EQ(node.name, table[i / 8][i % 8].key.label);
        EXPECT_FALSE(node.description.empty());
        EXPECT_EQ(node.defaultAction, "Taper");
        EXPECT_EQ(node.flags, 0u);
        EXPECT_EQ(node.rect, keys[i]);
    }
    EXPECT_EQ(nodes[0].description, "B crochet majuscule");
    EXPECT_EQ(nodes[9].description, "eng minuscule");
    EXPECT_EQ(nodes[16].description, "E tr\u00E9ma majuscule");
    EXPECT_EQ(nodes[23].description, "t barr\u00E9 minuscule");

    const auto& help = nodes[24];
    const auto& close = nodes[25];
    const auto& caption = nodes[26];
    EXPECT_EQ(std::tie(help.role, help.name, help.defaultAction),
              std::make_tuple(int{ENGINE_SEMANTICS_BUTTON}, std::string("Aide"), std::string("Appuyer")));
    EXPECT_EQ(std::tie(close.role, close.name, close.description),
              std::make_tuple(int{ENGINE_SEMANTICS_BUTTON}, std::string("Fermer le clavier"),
                              std::string("Ferme le clavier")));
    EXPECT_EQ(std::tie(caption.role, caption.name),
              std::make_tuple(int{ENGINE_SEMANTICS_STATIC_TEXT}, std::string("Dorvanex")));
    EXPECT_TRUE(caption.defaultAction.empty());
    // The buttons stand where "?" and "X" are drawn: 28 x 22 at the bar's right edge.
    const auto buttons = testing::boxesOfSize(engine, 28, 22);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(help.rect, testing::rectOf(buttons[0]));
    EXPECT_EQ(close.rect, testing::rectOf(buttons[1]));
}

TEST_F(KeyboardWindowSemanticsTest, AKeysDefaultActionInsertsItsLetterAsATapDoes) {
    act("\u014A");
    ASSERT_EQ(engine.messages().size(), 2u);
    EXPECT_EQ(testing::callNames(engine),
              (std::vector<std::string>{"engine/clipboard setText", "quelm.keyboard/simulate paste"}))
        << "the clipboard first, then the paste request";
    const auto& arguments = std::get<codec::EncodableMap>(engine.messages()[1].arguments.value);
    EXPECT_EQ(arguments.at(1).second, codec::EncodableValue(std::string("\u014A")));
    EXPECT_TRUE(uncaught.messages().empty());
}

TEST_F(KeyboardWindowSemanticsTest, OnlyAChangeOfWhatIsDescribedIsHandedOver) {
    const int before = engine.semanticsSubmissions();
    const auto key = testing::rectOf(testing::boxesOfSize(engine, QuelmKeyButton::width, QuelmKeyButton::height)[0]);
    engine.move(key.x + 5, key.y + 5);  // hover: the key's look changes, over several frames
    engine.pumpFrames();
    engine.leave();
    engine.pumpFrames();
    EXPECT_GT(engine.submittedFrames(), 1);
    EXPECT_EQ(engine.semanticsSubmissions(), before) << "hover changes no node";

    engine.metrics(490, 185, 1.5);  // the same logical rectangles at another ratio: new pixels
    engine.pumpFrames();
    EXPECT_EQ(engine.semanticsSubmissions(), before + 1);
}

TEST_F(KeyboardWindowSemanticsTest, HelpPanelAfterAideThenEnglishThenBackToTheKeys) {
    act("Aide", 520, 640);
    ASSERT_GE(engine.semantics().size(), 5u);
    EXPECT_EQ(engine.semanticsNamed("Fran\u00E7ais").flags, selected);
    EXPECT_EQ(engine.semanticsNamed("English").flags, selectable);
    const auto frenchNames = names();
    // The panel's texts are read as static text, each once, between the language row and the bar.
    for (const char* text :
         {"Dorvanex", "\u00C9diteur de caract\u00E8res sp\u00E9ciaux des langues s\u00E9n\u00E9galaises",
          "Contacter le support", "Auteur", "Co-auteur"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(engine.semanticsNamed(text).role, ENGINE_SEMANTICS_STATIC_TEXT);
    }
    const auto& nodes = engine.semantics();
    EXPECT_EQ(nodes[0].name, "Fran\u00E7ais");
    EXPECT_EQ(nodes[1].name, "English");
    const std::size_t n = nodes.size();
    EXPECT_EQ((std::vector<std::string>{nodes[n - 4].name, nodes[n - 3].name, nodes[n - 2].name, nodes[n - 1].name}),
              (std::vector<std::string>{"Fermer l'aide", "Aide", "Fermer le clavier", "Dorvanex"}))
        << "the panel's close button, then the title bar";
    EXPECT_EQ(nodes[n - 4].rect, testing::rectOf(testing::boxesOfSize(engine, 120, 30).at(0)));

    const auto frenchIds = [&] {
        std::vector<std::uint64_t> ids;
        for (const auto& node : engine.semantics()) ids.push_back(node.id);
        return ids;
    }();
    act("English");
    EXPECT_EQ(engine.semanticsNamed("English").flags, selected);
    EXPECT_EQ(engine.semanticsNamed("Fran\u00E7ais").flags, selectable);
    EXPECT_EQ(engine.semanticsNamed("Co-author").role, ENGINE_SEMANTICS_STATIC_TEXT);
    EXPECT_EQ(engine.semantics().size(), frenchNames.size()) << "the same parts, other texts";
    std::vector<std::uint64_t> englishIds;
    for (const auto& node : engine.semantics()) englishIds.push_back(node.id);
    EXPECT_EQ(englishIds, frenchIds) << "the host names the changes rather than rebuilding its children";

    EXPECT_EQ(engine.semanticsNamed("Close the help").description, "Returns to the keys");
    act("Close the help", 490, 185);
    EXPECT_EQ(engine.semantics().size(), 27u);
    EXPECT_EQ(engine.semantics()[0].name, "\u0181");
    EXPECT_TRUE(uncaught.messages().empty());
}

// With the help panel two buttons close something: each says what, so that "press Fermer" or a
// screen reader's list of buttons is never ambiguous.
TEST_F(KeyboardWindowSemanticsTest, EachButtonOfTheHelpPanelAndTheBarHasANameOfItsOwn) {
    act("Aide", 520, 640);
    std::vector<std::string> buttons;
    for (const auto& node : engine.semantics()) {
        if (node.role == ENGINE_SEMANTICS_BUTTON) buttons.push_back(node.name);
    }
    EXPECT_EQ(buttons,
              (std::vector<std::string>{"Fran\u00E7ais", "English", "Fermer l'aide", "Aide", "Fermer le clavier"}));
    const auto& panelClose = engine.semanticsNamed("Fermer l'aide");
    EXPECT_EQ(std::tie(panelClose.description, panelClose.defaultAction),
              std::make_tuple(std::string("Revient aux touches"), std::string("Appuyer")));
    // Its name starts with the label drawn on it, the word voice control users say.
    EXPECT_FALSE(testing::textOps(engine, "Fermer").empty());

    act("Fermer l'aide", 490, 185);
    EXPECT_EQ(engine.semantics().size(), 27u) << "the keys are back";
}

TEST_F(KeyboardWindowSemanticsTest, AnActionForANodeNoLongerShownDoesNothing) {
    const std::uint64_t key = engine.semanticsNamed("\u0181").id;
    act("Aide", 520, 640);
    const std::size_t messages = engine.messages().size();
    engine.semanticsAction(key);  // asked for from a tree read before the panel opened
    engine.runPendingTasks();
    EXPECT_EQ(engine.messages().size(), messages) << "nothing typed";
    EXPECT_TRUE(uncaught.messages().empty());
}

// What assistive technology is told follows the language the engine reports for the user:
// French for French, English for every other; what is drawn stays as it is, and the help
// panel's texts follow the panel's own language (French when it opens).
TEST(KeyboardWindowSpokenLanguage, NamesDescriptionsAndVerbsFollowTheUsersLanguage) {
    struct Spoken {
        const char* help;
        const char* helpDescription;
        const char* close;
        const char* closeDescription;
        const char* press;
        const char* type;
        const char* firstKey;
        const char* lastKey;
    };
    const Spoken french{"Aide",    "Ouvre l'aide", "Fermer le clavier",   "Ferme le clavier",
                        "Appuyer", "Taper",        "B crochet majuscule", "t barr\u00E9 minuscule"};
    const Spoken english{"Help",  "Opens the help", "Close the keyboard",  "Closes the keyboard",
                         "Press", "Type",           "capital B with hook", "small t with stroke"};
    const struct {
        const char* userLanguage;
        const Spoken& expected;
    } cases[] = {{"fr", french}, {"en", english}, {"de", english}, {"wo", english}, {"", english}};

    std::vector<std::string> drawnInFrench;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("user language '") + c.userLanguage + "'");
        FakeEngine engine{490, 185};
        testing::UncaughtErrors uncaught;
        engine.setUserLanguage(c.userLanguage);
        toolkit::Binding::instance().runApp(toolkit::make<QuelmKeyboardApp>());
        engine.pumpFrames();
        testing::answerAll(engine);
        engine.pumpFrames();

        const auto& nodes = engine.semantics();
        ASSERT_EQ(nodes.size(), 27u);
        EXPECT_EQ(nodes[0].description, c.expected.firstKey);
        EXPECT_EQ(nodes[23].description, c.expected.lastKey);
        for (int i = 0; i < 24; ++i) EXPECT_EQ(nodes[i].defaultAction, c.expected.type) << "key " << i + 1;
        EXPECT_EQ(std::tie(nodes[24].name, nodes[24].description, nodes[24].defaultAction),
                  std::make_tuple(std::string(c.expected.help), std::string(c.expected.helpDescription),
                                  std::string(c.expected.press)));
        EXPECT_EQ(std::tie(nodes[25].name, nodes[25].description, nodes[25].defaultAction),
                  std::make_tuple(std::string(c.expected.close), std::string(c.expected.closeDescription),
                                  std::string(c.expected.press)));
        EXPECT_EQ(nodes[26].name, "Dorvanex");
        const std::vector<std::string> drawn = engine.lastFrameTexts();
        if (drawnInFrench.empty()) drawnInFrench = drawn;
        EXPECT_EQ(drawn, drawnInFrench) << "the keys and the bar draw the same texts";

        // The help panel opens in French whatever the user's language; only the verbs follow it.
        engine.semanticsAction(nodes[24].id);
        engine.runPendingTasks();
        testing::answerAll(engine);
        engine.metrics(520, 640);
        engine.pumpFrames();
        const auto& panelClose = engine.semanticsNamed("Fermer l'aide");
        EXPECT_EQ(std::tie(panelClose.description, panelClose.defaultAction),
                  std::make_tuple(std::string("Revient aux touches"), std::string(c.expected.press)));
        EXPECT_EQ(engine.semanticsNamed("English").defaultAction, c.expected.press);
        EXPECT_EQ(engine.semanticsNamed(c.expected.close).role, ENGINE_SEMANTICS_BUTTON);
        EXPECT_TRUE(uncaught.messages().empty());
    }
}

}  // namespace
}  // namespace ui
