// Renders one full keyboard frame through the headless engine, for an instruction count:
//   valgrind --tool=callgrind --instr-atstart=no frame_once [--ratio R] [--cold]
// Start-up and settling run uninstrumented; only the one forced frame (the interface's build
// and layout, the display list and its rasterisation at ratio R) is counted. With --cold the
// keyboard settles at another ratio first and the counted frame is the one after the switch to
// R, which finds no glyph, shadow or box of its sizes kept: the cost of a first frame.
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

bool parseArguments(int argc, char** argv, double& ratio, bool& cold) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cold") == 0) {
            cold = true;
            continue;
        }
        if (std::strcmp(argv[i], "--ratio") != 0 || i + 1 >= argc) return false;
        char* end = nullptr;
        errno = 0;
        ratio = std::strtod(argv[++i], &end);
        if (errno != 0 || *end != '\0' || !std::isfinite(ratio) || ratio < 0.5 || ratio > 4) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    double ratio = 1.5;
    bool cold = false;
    if (!parseArguments(argc, argv, ratio, cold)) {
        std::fprintf(stderr, "usage: frame_once [--ratio R] [--cold]   (R from 0.5 to 4)\n");
        return 2;
    }
    // A settling ratio whose sizes share nothing with R's.
    const double settleRatio = cold ? (ratio == 1.0 ? 2.0 : 1.0) : ratio;
    std::string error;
    auto engine = ui::testing::startHeadlessKeyboard(keyboardWidth, keyboardHeight, settleRatio, error);
    if (!engine) {
        std::fprintf(stderr, "frame_once: the headless keyboard did not start: %s\n", error.c_str());
        return 1;
    }
    const int before = engine->frameCount();
    CALLGRIND_START_INSTRUMENTATION;
    if (cold) {
        engine->setSize(keyboardWidth, keyboardHeight, ratio);
    } else {
        engine->engine().scheduleFrame();
    }
    engine->pump();
    CALLGRIND_STOP_INSTRUMENTATION;
    if (engine->frameCount() != before + 1) {
        std::fprintf(stderr, "frame_once: expected one frame, got %d\n", engine->frameCount() - before);
        return 1;
    }
    std::printf("%s frame %d x %d pixels at ratio %.2f\n", cold ? "cold" : "warm", engine->frame().width,
                engine->frame().height, ratio);
    return 0;
}
