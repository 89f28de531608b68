/*
 * Checks the parser with two tables and the text functions with exact strings. The first table
 * covers which action wins and which arguments reach the interface; the second adds the display
 * server choice. Each row is parsed on its own and traced by its name, so a failure tells which
 * command line went wrong. The version is taken from the same macro the program uses, so a new
 * version needs no change here.
 */
#include "command_line_options.h"

#include <gtest/gtest.h>

#include "pelvorin_version.h"

namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLineOptionsTest, TheFirstOptionDecidesAndTheRestGoesToTheInterface) {
    struct Case {
        const char* name;
        Arguments arguments;
        CommandAction action;
        std::string unknownOption;
        Arguments interfaceArguments;
    };
    // The pairs with "--help" and "--bogus" in both orders show that the earlier one decides. The
    // argument with bytes above 0x7f must come through unchanged, and the empty one must be kept,
    // not skipped.
    const Case cases[] = {
        {"nothing", {}, CommandAction::runKeyboard, "", {}},
        {"plain arguments", {"a", "", "\xc6\x81"}, CommandAction::runKeyboard, "", {"a", "", "\xc6\x81"}},
        {"--help", {"--help"}, CommandAction::showHelp, "", {}},
        {"-h", {"-h"}, CommandAction::showHelp, "", {}},
        {"--version", {"--version"}, CommandAction::showVersion, "", {}},
        {"help after an argument", {"x", "--help"}, CommandAction::showHelp, "", {}},
        {"help before an unknown option", {"--help", "--bogus"}, CommandAction::showHelp, "", {}},
        {"an unknown option before help", {"--bogus", "--help"}, CommandAction::usageError, "--bogus", {}},
        {"a short unknown option", {"-x"}, CommandAction::usageError, "-x", {}},
        {"a lone dash", {"-"}, CommandAction::usageError, "-", {}},
        {"an option with a value", {"--help=yes"}, CommandAction::usageError, "--help=yes", {}},
        {"a near miss", {"--versions"}, CommandAction::usageError, "--versions", {}},
        {"-- ends the options", {"--", "--help", "-x"}, CommandAction::runKeyboard, "", {"--help", "-x"}},
        {"arguments around --", {"a", "--", "b"}, CommandAction::runKeyboard, "", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLineOptions options = parseCommandLine(c.arguments);
        EXPECT_EQ(options.action, c.action);
        // Checked for every row, so actions other than usageError must leave it empty.
        EXPECT_EQ(options.unknownOption, c.unknownOption);
        EXPECT_EQ(options.interfaceArguments, c.interfaceArguments);
    }
}

TEST(CommandLineOptionsTest, TheDisplayServerIsTheLastOneForcedAndNoAction) {
    struct Case {
        const char* name;
        Arguments arguments;
        CommandAction action;
        DisplayServerChoice displayServer;
        Arguments interfaceArguments;
    };
    // The last row is the surprising one: help returns a fresh result, so the earlier "--x11" is
    // forgotten and the choice is automatic again. In the row with "--", the word "--wayland" is
    // an ordinary argument and forces nothing.
    const Case cases[] = {
        {"none forced", {"a"}, CommandAction::runKeyboard, DisplayServerChoice::automatic, {"a"}},
        {"--x11", {"--x11"}, CommandAction::runKeyboard, DisplayServerChoice::x11, {}},
        {"--wayland among arguments",
         {"a", "--wayland", "b"},
         CommandAction::runKeyboard,
         DisplayServerChoice::wayland,
         {"a", "b"}},
        {"the last one wins", {"--wayland", "--x11"}, CommandAction::runKeyboard, DisplayServerChoice::x11, {}},
        {"after -- it is the interface's",
         {"--", "--wayland"},
         CommandAction::runKeyboard,
         DisplayServerChoice::automatic,
         {"--wayland"}},
        {"help still decides", {"--x11", "--help"}, CommandAction::showHelp, DisplayServerChoice::automatic, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLineOptions options = parseCommandLine(c.arguments);
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(options.displayServer, c.displayServer);
        EXPECT_EQ(options.interfaceArguments, c.interfaceArguments);
    }
    // A known option with a value attached is unknown as a whole, and is reported with the value,
    // as it was typed.
    EXPECT_EQ(parseCommandLine({"--x11=yes"}).unknownOption, "--x11=yes");
}

TEST(CommandLineOptionsTest, TextsNameTheProgramAsStartedAndTheBuildsVersion) {
    EXPECT_EQ(versionText("dorvanex"), "dorvanex (Dorvanex) " PELVORIN_VERSION_LABEL "\n");
    const std::string help = helpText("dorvanex");
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the help begins with the usage line.
    EXPECT_EQ(help.rfind("Usage: dorvanex [--x11 | --wayland] [--help | --version]\n", 0), 0u);
    // These three look for the option and its description with the exact spacing between them, so
    // realigning the columns of the help means changing them too.
    EXPECT_NE(help.find("--version  show the version and exit"), std::string::npos);
    EXPECT_NE(help.find("--wayland  run on the Wayland compositor"), std::string::npos);
    EXPECT_NE(help.find("--x11      run on the X display"), std::string::npos);
    // Compared whole, which fixes the order too: first the complaint, then the usage line.
    EXPECT_EQ(usageErrorText("pelvorin", "-x"),
              "pelvorin: unknown option '-x'\nUsage: pelvorin [--x11 | --wayland] [--help | --version]\n");
}

TEST(CommandLineOptionsTest, TheProgramNameIsTheLastPathComponent) {
    EXPECT_EQ(programName("/usr/bin/dorvanex"), "dorvanex");
    EXPECT_EQ(programName("pelvorin"), "pelvorin");
    // A path ending in a slash has an empty last component, so it gets the same fallback as an
    // empty or null argv[0].
    EXPECT_EQ(programName("/odd/"), "pelvorin");
    EXPECT_EQ(programName(""), "pelvorin");
    EXPECT_EQ(programName(nullptr), "pelvorin");
}

}  // namespace
