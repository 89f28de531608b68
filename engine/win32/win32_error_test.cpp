#include "win32/win32_error.h"

#include <gtest/gtest.h>

namespace win32 {
namespace {

TEST(Win32Error, TextNamesTheCodeAndTheSystemsWordsOnOneLine) {
    for (const DWORD code : {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_BAD_EXE_FORMAT}}) {
        const std::string text = errorText(code);
        SCOPED_TRACE(text);
        const std::string number = "error " + std::to_string(code) + ": ";
        ASSERT_EQ(text.rfind(number, 0), 0u);
        EXPECT_GT(text.size(), number.size()) << "the system's text is missing";
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_NE(text.back(), ' ');
    }
}

TEST(Win32Error, CodeWithoutSystemTextIsTheNumberAlone) {
    // The customer bit: no system message table holds such a code.
    const DWORD code = 0x20001234;
    EXPECT_EQ(errorText(code), "error 536875572");
}

TEST(Win32Error, LastErrorTextNamesTheCallThatFailed) {
    RECT rect{};
    ASSERT_FALSE(GetWindowRect(nullptr, &rect));
    EXPECT_EQ(lastErrorText("GetWindowRect"), "GetWindowRect failed (" + errorText(ERROR_INVALID_WINDOW_HANDLE) + ")");
}

}  // namespace
}  // namespace win32
