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
        EXPECT_EQ(options.unknownOption, c.unknownOption);
        EXPECT_EQ(options.interfaceArguments, c.interfaceArguments);
    }
}

TEST(CommandLineOptionsTest, TextsNameTheProgramAsStartedAndTheBuildsVersion) {
    EXPECT_EQ(versionText("dorvanex"), "dorvanex (Dorvanex) " PELVORIN_VERSION_LABEL "\n");
    const std::string help = helpText("dorvanex");
    EXPECT_EQ(help.rfind("Usage: dorvanex [--help | --version]\n", 0), 0u);
    EXPECT_NE(help.find("--version  show the version and exit"), std::string::npos);
    EXPECT_EQ(usageErrorText("pelvorin", "-x"),
              "pelvorin: unknown option '-x'\nUsage: pelvorin [--help | --version]\n");
}

TEST(CommandLineOptionsTest, TheProgramNameIsTheLastPathComponent) {
    EXPECT_EQ(programName("/usr/bin/dorvanex"), "dorvanex");
    EXPECT_EQ(programName("pelvorin"), "pelvorin");
    EXPECT_EQ(programName("/odd/"), "pelvorin");
    EXPECT_EQ(programName(""), "pelvorin");
    EXPECT_EQ(programName(nullptr), "pelvorin");
}

}  // namespace
