// The built interface library itself, loaded by its path as the engine loads data/app.so.
#include <gtest/gtest.h>

#include "headless/headless_engine.h"

namespace ui {
namespace {

TEST(AppLibrary, LoadsAndStartsTheWindowSetUp) {
    headless::HeadlessOptions options;
    options.libraryPath = APP_LIBRARY_PATH;
    options.arguments = {"ignored", "--also-ignored"};
    auto created = headless::HeadlessEngine::create(options);
    ASSERT_TRUE(created.ok()) << created.error().detail;
    const std::unique_ptr<headless::HeadlessEngine> engine = std::move(created).value();
    // The first calls of the start-up routine, made before any reply could be programmed.
    const auto& calls = engine->calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].channel, "window_control");
    EXPECT_EQ(calls[0].method, "initialize");
    EXPECT_EQ(calls[1].method, "waitUntilReadyToShow");
}

}  // namespace
}  // namespace ui
