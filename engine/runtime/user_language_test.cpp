/*
 * Checks how a language is read from locale names and from environment variables, each with a
 * table of cases. Every row runs under a scoped trace, so a failure names its row and the rows
 * after it still run. The environment is a map handed in as a lookup function, so the process's
 * own variables play no part.
 */
#include "runtime/user_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using runtime::languageOfEnvironment;
using runtime::languageOfLocaleName;

// The rejected rows each break one rule: "frFR" has four letters before any separator, "f_FR" only
// one, and in "fr+FR" the plus is no separator.
TEST(UserLanguage, ALocaleNameGivesItsLanguage) {
    const struct {
        const char* name;
        const char* language;
    } cases[] = {
        {"fr_FR.UTF-8", "fr"}, {"fr_CA@euro", "fr"}, {"fr", "fr"},      {"FR_fr", "fr"}, {"en_US.UTF-8", "en"},
        {"de_DE", "de"},       {"wo_SN", "wo"},      {"fil_PH", "fil"}, {"pt-BR", "pt"}, {"C", ""},
        {"C.UTF-8", ""},       {"POSIX", ""},        {"", ""},          {"frFR", ""},    {"f_FR", ""},
        {"12_34", ""},         {"fr+FR", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(languageOfLocaleName(c.name), c.language);
    }
}

TEST(UserLanguage, TheEnvironmentNamesItAsGettextReadsIt) {
    using Environment = std::map<std::string, std::string>;
    const struct {
        const char* name;
        Environment environment;
        const char* language;
    } cases[] = {
        {"nothing set", {}, ""},
        {"LANG", {{"LANG", "fr_FR.UTF-8"}}, "fr"},
        {"LC_MESSAGES over LANG", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr"},
        {"LC_ALL over LC_MESSAGES", {{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "de"},
        {"an empty LC_ALL counts as unset", {{"LC_ALL", ""}, {"LANG", "fr_FR.UTF-8"}}, "fr"},
        {"LANGUAGE's first name over the locale", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr_FR:en"}}, "fr"},
        {"LANGUAGE alone, the locale C", {{"LANGUAGE", "fr"}}, ""},
        {"LANGUAGE with the locale C", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "fr"}}, ""},
        {"an empty LANGUAGE", {{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", ""}}, "fr"},
        {"the C locale", {{"LC_ALL", "C"}, {"LANG", "fr_FR.UTF-8"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Environment& environment = c.environment;
        // An absent variable gives nullptr and an empty one gives "", two cases the rows tell
        // apart. The pointer stays valid because the map is captured by reference, not copied.
        EXPECT_EQ(languageOfEnvironment([&environment](const char* name) -> const char* {
                      const auto found = environment.find(name);
                      return found == environment.end() ? nullptr : found->second.c_str();
                  }),
                  c.language);
    }
}

}  // namespace
