// Renders the keyboard and its help panel (French, English, English scrolled in a shorter view,
// and French on a 1366 x 768 screen) at ratios 1 and 1.5 into PNG files, then the keyboard and
// the help in the desktop's high-contrast colours:
//   ui_screenshots OUTPUT_DIR
// The real interface runs headless; the window plug-ins answer as a normal window, and the view is
// resized as the window would be when the interface asks for the help geometry.
#include <cstdio>
#include <filesystem>
#include <string>

#include "raster/png_writer.h"
#include "runtime/high_contrast_schemes.h"
#include "ui/testing/headless_keyboard.h"

namespace {

bool save(const headless::HeadlessEngine& engine, const std::filesystem::path& path) {
    if (const auto written = raster::writePng(engine.frame(), path.string()); !written.ok()) {
        std::fprintf(stderr, "ui_screenshots: %s\n", written.error().c_str());
        return false;
    }
    std::printf("%s: %d x %d\n", path.string().c_str(), engine.frame().width, engine.frame().height);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui_screenshots OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "ui_screenshots: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    for (const auto& [ratio, suffix] : {std::pair{1.0, "1x"}, std::pair{1.5, "1.5x"}}) {
        auto started = ui::testing::startHeadlessKeyboard(490, 185, ratio);
        if (!started) {
            std::fprintf(stderr, "ui_screenshots: %s\n", started.error().c_str());
            return 1;
        }
        auto engine = std::move(started).value();
        if (!save(*engine, out / (std::string("keyboard@") + suffix + ".png"))) return 1;

        engine->pointerMove(432, 16);  // "?"
        engine->click(432, 16);
        engine->setSize(520, 640, ratio);
        engine->pointerMove(2, 400);
        engine->advanceTime(1'000'000);
        if (!save(*engine, out / (std::string("help-fr@") + suffix + ".png"))) return 1;

        engine->pointerMove(310, 60);  // "English"
        engine->click(310, 60);
        engine->pointerMove(2, 400);
        engine->advanceTime(1'000'000);
        if (!save(*engine, out / (std::string("help-en@") + suffix + ".png"))) return 1;

        // A shorter view: the content scrolls between the fixed language row and close button.
        engine->setSize(520, 420, ratio);
        engine->pointerScroll(260, 250, 120);
        engine->advanceTime(1'000'000);
        if (!save(*engine, out / (std::string("help-en-scrolled@") + suffix + ".png"))) return 1;

        // French on a 1366 x 768 screen at this scale (at 150 % the co-author section is cut):
        // the scrollbar in the right margin says there is more.
        engine->pointerMove(210, 60);  // "Français"
        engine->click(210, 60);
        engine->setSize(520, 768 / ratio, ratio);
        engine->pointerScroll(260, 250, -100000);
        engine->pointerMove(2, 300);
        engine->advanceTime(1'000'000);
        if (!save(*engine, out / (std::string("help-fr-768@") + suffix + ".png"))) return 1;
    }
    // High contrast: the keyboard with a key under the pointer, and the help, in both schemes.
    for (const auto& [colors, name] : {std::pair{runtime::highContrastBlack, "high-contrast-black"},
                                       std::pair{runtime::highContrastWhite, "high-contrast-white"}}) {
        for (const auto& [ratio, suffix] : {std::pair{1.0, "1x"}, std::pair{1.5, "1.5x"}}) {
            auto started = ui::testing::startHeadlessKeyboard(490, 185, ratio);
            if (!started) {
                std::fprintf(stderr, "ui_screenshots: %s\n", started.error().c_str());
                return 1;
            }
            auto engine = std::move(started).value();
            engine->engine().setSystemColors(colors);
            engine->pointerMove(100, 60);  // over the second key of the first row
            engine->advanceTime(1'000'000);
            if (!save(*engine, out / (std::string("keyboard-") + name + "@" + suffix + ".png"))) return 1;

            engine->pointerMove(432, 16);  // "?"
            engine->click(432, 16);
            engine->setSize(520, 640, ratio);
            engine->pointerMove(2, 400);
            engine->advanceTime(1'000'000);
            if (!save(*engine, out / (std::string("help-fr-") + name + "@" + suffix + ".png"))) return 1;
        }
    }
    return 0;
}
