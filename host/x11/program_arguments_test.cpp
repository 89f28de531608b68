/*
 * Checks which arguments programArguments keeps, which it blanks, and that it copes with an empty
 * argv.
 */
#include "program_arguments.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramArgumentsTest, DropsTheProgramAndKeepsUtf8ArgumentsAsTheyAre) {
    // The count passed is 4, so the loop ends at the empty argument, which is kept, before the
    // closing null.
    const char* argv[] = {"/usr/lib/dorvanex/pelvorin", "--x", "\xc6\x81\xc9\x93", "", nullptr};
    EXPECT_EQ(programArguments(4, argv), (std::vector<std::string>{"--x", "\xc6\x81\xc9\x93", ""}));
}

TEST(ProgramArgumentsTest, AnArgumentThatIsNotUtf8BecomesEmpty) {
    // Latin-1 "é", a lone continuation byte, an overlong "/", an encoded surrogate.
    const char* argv[] = {"pelvorin", "caf\xe9", "\x80", "\xc0\xaf", "\xed\xa0\x80", "ok", nullptr};
    EXPECT_EQ(programArguments(6, argv), (std::vector<std::string>{"", "", "", "", "ok"}));
}

TEST(ProgramArgumentsTest, NoArgumentsGiveAnEmptyList) {
    const char* argv[] = {"pelvorin", nullptr};
    EXPECT_TRUE(programArguments(1, argv).empty());
    // With argc 0 the test 1 < 0 fails first, so the null argv is not read.
    EXPECT_TRUE(programArguments(0, nullptr).empty());
}

}  // namespace
