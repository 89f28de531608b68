// Renders one full keyboard frame through the headless engine, for an instruction count:
//   valgrind --tool=callgrind --instr-atstart=no frame_once [--ratio R]
// Start-up and settling run uninstrumented; only the one forced frame (the interface's build
// and layout, the display list and its rasterisation at ratio R) is counted.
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

bool parseRatio(int argc, char** argv, double& ratio) {
    for (int i = 1; i < argc; ++i) {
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
    if (!parseRatio(argc, argv, ratio)) {
        std::fprintf(stderr, "usage: frame_once [--ratio R]   (R from 0.5 to 4)\n");
        return 2;
    }
    std::string error;
    auto engine = ui::testing::startHeadlessKeyboard(keyboardWidth, keyboardHeight, ratio, error);
    if (!engine) {
        std::fprintf(stderr, "frame_once: the headless keyboard did not start: %s\n", error.c_str());
        return 1;
    }
    const int before = engine->frameCount();
    CALLGRIND_START_INSTRUMENTATION;
    engine->engine().scheduleFrame();
    engine->pump();
    CALLGRIND_STOP_INSTRUMENTATION;
    if (engine->frameCount() != before + 1) {
        std::fprintf(stderr, "frame_once: expected one frame, got %d\n", engine->frameCount() - before);
        return 1;
    }
    std::printf("frame %d x %d pixels at ratio %.2f\n", engine->frame().width, engine->frame().height, ratio);
    return 0;
}
