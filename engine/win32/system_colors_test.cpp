// The desktop's colours on Windows: the decision from the high-contrast flag and the system
// colours, the messages that may change them, and the reading of the real ones (under Wine, with
// the colours and, where the system takes it, the high-contrast mode set by this test).
#include "win32/system_colors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace win32 {
namespace {

TEST(SystemColorsTest, TheHighContrastModeGivesTheSystemColoursOfEachPart) {
    EXPECT_EQ(argbFromColorRef(RGB(0x12, 0x34, 0x56)), 0xFF123456u);
    const std::map<int, COLORREF> scheme = {
        {COLOR_WINDOW, RGB(0, 0, 0)},           {COLOR_WINDOWTEXT, RGB(255, 255, 0)},
        {COLOR_BTNFACE, RGB(0x10, 0x20, 0x30)}, {COLOR_BTNTEXT, RGB(0xF0, 0xE0, 0xD0)},
        {COLOR_HIGHLIGHT, RGB(0, 0x80, 0)},     {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
    };
    const auto lookUp = [&scheme](int index) { return scheme.at(index); };

    const EngineSystemColors on = systemColorsFrom(true, lookUp);
    EXPECT_EQ(on.highContrast, 1);
    EXPECT_EQ(on.window, 0xFF000000u);
    EXPECT_EQ(on.windowText, 0xFFFFFF00u);
    EXPECT_EQ(on.buttonFace, 0xFF102030u);
    EXPECT_EQ(on.buttonText, 0xFFF0E0D0u);
    EXPECT_EQ(on.highlight, 0xFF008000u);
    EXPECT_EQ(on.highlightText, 0xFFFFFFFFu);

    // Off: the colours say nothing, whatever the system has (it always has some).
    const EngineSystemColors off = systemColorsFrom(false, lookUp);
    EXPECT_EQ(off.highContrast, 0);
    EXPECT_EQ(off.window, 0u);
}

TEST(SystemColorsTest, TheMessagesThatMayChangeThem) {
    const struct {
        UINT message;
        WPARAM wparam;
        bool may;
    } cases[] = {
        {WM_SYSCOLORCHANGE, 0, true},
        {WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, true},
        {WM_SETTINGCHANGE, 0, true},  // a setting not named, e.g. a policy or a theme
        {WM_SETTINGCHANGE, SPI_SETWORKAREA, false},
        {WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, false},
        {WM_THEMECHANGED, 0, false},
        {WM_DPICHANGED, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " " << c.wparam);
        EXPECT_EQ(mayChangeSystemColors(c.message, c.wparam), c.may);
    }
}

// Sets the system colours (and tries the high-contrast mode) for the test, then puts them back.
class SystemColorsOnTheSystemTest : public ::testing::Test {
protected:
    static constexpr int parts[] = {COLOR_WINDOW,  COLOR_WINDOWTEXT, COLOR_BTNFACE,
                                    COLOR_BTNTEXT, COLOR_HIGHLIGHT,  COLOR_HIGHLIGHTTEXT};
    void SetUp() override {
        for (int i = 0; i < 6; ++i) _before[i] = GetSysColor(parts[i]);
        _highContrastBefore.cbSize = sizeof(_highContrastBefore);
        SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(_highContrastBefore), &_highContrastBefore, 0);
    }
    void TearDown() override {
        SetSysColors(6, parts, _before);
        HIGHCONTRASTW restore = _highContrastBefore;
        restore.lpszDefaultScheme = nullptr;
        SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof(restore), &restore, 0);
    }
    COLORREF _before[6]{};
    HIGHCONTRASTW _highContrastBefore{};
};

TEST_F(SystemColorsOnTheSystemTest, ReadsTheModeAndTheColoursTheSystemHas) {
    // Windows' "High Contrast Black".
    const COLORREF black[] = {RGB(0, 0, 0),       RGB(255, 255, 255),    RGB(0, 0, 0),
                              RGB(255, 255, 255), RGB(0x1A, 0xEB, 0xFF), RGB(0, 0, 0)};
    ASSERT_TRUE(SetSysColors(6, parts, black));

    HIGHCONTRASTW on{};
    on.cbSize = sizeof(on);
    on.dwFlags = HCF_HIGHCONTRASTON;
    const bool set = SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof(on), &on, 0) != 0;
    HIGHCONTRASTW now{};
    now.cbSize = sizeof(now);
    const bool read = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(now), &now, 0) != 0;
    const bool honoured = set && read && (now.dwFlags & HCF_HIGHCONTRASTON) != 0;
    std::printf("SPI_SETHIGHCONTRAST %s (set %d, read %d, flags 0x%lx)\n", honoured ? "honoured" : "not honoured", set,
                read, static_cast<unsigned long>(now.dwFlags));

    const EngineSystemColors expected{1, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF1AEBFF, 0xFF000000};
    // Where the system keeps no high-contrast mode, the decision is checked on the colours read.
    const EngineSystemColors colors = honoured ? readSystemColors()
                                               : systemColorsFrom(true, [](int index) { return GetSysColor(index); });
    EXPECT_EQ(colors.highContrast, 1);
    EXPECT_EQ(colors.window, expected.window);
    EXPECT_EQ(colors.windowText, expected.windowText);
    EXPECT_EQ(colors.buttonFace, expected.buttonFace);
    EXPECT_EQ(colors.buttonText, expected.buttonText);
    EXPECT_EQ(colors.highlight, expected.highlight);
    EXPECT_EQ(colors.highlightText, expected.highlightText);
    if (!honoured) {
        EXPECT_EQ(readSystemColors().highContrast, 0) << "the mode as the system reports it: off";
    }
}

}  // namespace
}  // namespace win32
