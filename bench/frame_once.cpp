// Counts the instructions of one keyboard frame through the headless engine:
//   valgrind --tool=callgrind --instr-atstart=no frame_once [--ratio R] [--change full|hover|press] [--cold]
// Start-up and settling run uninstrumented; only one frame (the interface's build and layout, the
// display list, what changed in it and its rasterisation at ratio R) is counted:
//   full   a forced redraw, every pixel drawn (the default);
//   hover  the pointer has just come onto a key: a frame half-way through its fill's transition;
//   press  the button has just gone down on a hovered key: likewise.
// With --cold (full frames only) the keyboard settles at another ratio first and the counted
// frame is the one after the switch to R, which finds no glyph, shadow or box of its sizes kept:
// the cost of a first frame.
#include <valgrind/callgrind.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/testing/headless_keyboard.h"

namespace {

constexpr double keyboardWidth = 490;
constexpr double keyboardHeight = 185;
// The first key of the middle row, clear of its label; frames follow each other every 16.7 ms.
constexpr double keyX = 16;
constexpr double keyY = 92;
constexpr std::int64_t frameMicros = 16'667;
constexpr std::int64_t settled = 300'000;

enum class Change { full, hover, press };

bool parse(int argc, char** argv, double& ratio, Change& change, bool& cold) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cold") == 0) {
            cold = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (std::strcmp(argv[i - 1], "--ratio") == 0) {
            char* end = nullptr;
            errno = 0;
            ratio = std::strtod(value, &end);
            if (errno != 0 || *end != '\0' || !std::isfinite(ratio) || ratio < 0.5 || ratio > 4) return false;
        } else if (std::strcmp(argv[i - 1], "--change") == 0) {
            if (std::strcmp(value, "full") == 0) {
                change = Change::full;
            } else if (std::strcmp(value, "hover") == 0) {
                change = Change::hover;
            } else if (std::strcmp(value, "press") == 0) {
                change = Change::press;
            } else {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    double ratio = 1.5;
    Change change = Change::full;
    bool cold = false;
    if (!parse(argc, argv, ratio, change, cold) || (cold && change != Change::full)) {
        std::fprintf(stderr, "usage: frame_once [--ratio R] [--change full|hover|press] [--cold]   (R from 0.5 to 4; "
                             "--cold for full frames)\n");
        return 2;
    }
    // A settling ratio whose sizes share nothing with R's.
    const double settleRatio = cold ? (ratio == 1.0 ? 2.0 : 1.0) : ratio;
    auto started = ui::testing::startHeadlessKeyboard(keyboardWidth, keyboardHeight, settleRatio);
    if (!started) {
        std::fprintf(stderr, "frame_once: the headless keyboard did not start: %s\n", started.error().c_str());
        return 1;
    }
    auto engine = std::move(started).value();
    if (change == Change::press) {
        engine->pointerMove(keyX, keyY);
        engine->advanceTime(settled);
        engine->pointerDown(keyX, keyY);
    } else if (change == Change::hover) {
        engine->pointerMove(keyX, keyY);
    }
    if (change != Change::full) engine->advanceTime(2 * frameMicros);  // two frames into the transition
    const int before = engine->frameCount();
    CALLGRIND_START_INSTRUMENTATION;
    if (cold) {
        engine->setSize(keyboardWidth, keyboardHeight, ratio);
        engine->pump();
    } else if (change == Change::full) {
        engine->engine().scheduleFrame();
        engine->pump();
    } else {
        engine->advanceTime(frameMicros);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    if (engine->frameCount() != before + 1) {
        std::fprintf(stderr, "frame_once: expected one frame, got %d\n", engine->frameCount() - before);
        return 1;
    }
    const runtime::FrameDamage& damage = engine->lastDamage();
    long long pixels = 0;
    for (const auto& rect : damage.rects) pixels += rect.area();
    if (damage.full) pixels = static_cast<long long>(engine->frame().width) * engine->frame().height;
    std::printf("%s frame %d x %d pixels at ratio %.2f: %s, %lld pixels drawn in %zu rectangle(s)\n",
                cold ? "cold" : "warm", engine->frame().width, engine->frame().height, ratio,
                damage.full ? "full" : "changed parts", pixels, damage.full ? std::size_t{1} : damage.rects.size());
    return 0;
}
