#include "x11/xft_dpi.h"

#include <gtest/gtest.h>

namespace x11 {
namespace {

struct DpiCase {
    const char* name;
    const char* resources;
    std::optional<unsigned> expected;
};

class XftDpiTest : public testing::TestWithParam<DpiCase> {};

TEST_P(XftDpiTest, ReadsTheEntryAsTheDesktopsWrite) {
    EXPECT_EQ(xftDpiFromResources(GetParam().resources), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XftDpiTest,
    testing::Values(DpiCase{"absent", "Xcursor.size:\t24\n", std::nullopt}, DpiCase{"empty", "", std::nullopt},
                    DpiCase{"withTab", "Xft.dpi:\t144\n", 144u},
                    DpiCase{"amongOthers", "Xcursor.theme:\tAdwaita\nXft.dpi:\t120\nXft.antialias:\t1\n", 120u},
                    DpiCase{"spacesAndNoNewline", "  Xft.dpi :  96 ", 96u},
                    DpiCase{"fractionRounded", "Xft.dpi:\t143.6\n", 144u},
                    DpiCase{"lastEntryWins", "Xft.dpi:\t96\nXft.dpi:\t192\n", 192u},
                    DpiCase{"otherResourceWithDpiInItsName", "Xft.dpiScale:\t2\nfoo.Xft.dpi:\t200\n", std::nullopt},
                    DpiCase{"notANumber", "Xft.dpi:\tlarge\n", std::nullopt},
                    DpiCase{"trailingText", "Xft.dpi:\t144dpi\n", std::nullopt},
                    DpiCase{"zero", "Xft.dpi:\t0\n", std::nullopt},
                    // Read as written: the display change watcher refuses it (dpi::isPlausibleDpi).
                    DpiCase{"absurd", "Xft.dpi:\t96000\n", 96000u}, DpiCase{"crlf", "Xft.dpi:\t144\r\n", 144u}),
    [](const testing::TestParamInfo<DpiCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace x11
