// Renders an interface library headless and writes the frame as a PNG:
//   headless_screenshot --library PATH --size WxH [--ratio R] [--click X,Y]... [--settle-ms N]
//                       [--app-dir DIR] --out FILE.png
// Sizes and click points are logical pixels. After the start and after each click the clock
// moves on by --settle-ms (default 1000) so animations finish. Platform calls are answered
// success(null) and listed on standard error.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "headless/headless_engine.h"
#include "headless/png_writer.h"

namespace {

// Empty strings and a zero width mean "not given"; main checks them once all options are read.
struct Arguments {
    std::string library;
    std::string appDirectory;
    std::string out;
    double width = 0;
    double height = 0;
    double ratio = 1.0;
    long settleMs = 1000;
    std::vector<std::pair<double, double>> clicks;
};

// Returns the exit status 2 so that main can report and leave in one statement; failures after
// parsing exit with 1.
int usage(const std::string& problem) {
    std::fprintf(stderr,
                 "headless_screenshot: %s\n"
                 "usage: headless_screenshot --library PATH --size WxH [--ratio R] [--click X,Y]...\n"
                 "                           [--settle-ms N] [--app-dir DIR] --out FILE.png\n",
                 problem.c_str());
    return 2;
}

// Accepts a number only if it takes up the whole text: "12px" fails because strtod stops at the p.
// `out` may be overwritten even when the result is false.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
}

// "AxB" or "A,B" into two finite numbers.
bool parsePair(const std::string& text, char separator, double& a, double& b) {
    // Splits at the first separator, so "800x600" gives 800 and 600, while "1,2,3" fails because
    // "2,3" is not one number.
    const auto at = text.find(separator);
    return at != std::string::npos && parseNumber(text.substr(0, at), a) && parseNumber(text.substr(at + 1), b);
}

// Does not need the path to exist. If it cannot be made absolute, the text is returned as given
// and the engine's start reports on it.
std::string absolute(const std::string& path) {
    std::error_code ec;
    const auto full = std::filesystem::absolute(std::filesystem::u8path(path), ec);
    if (ec) return path;
    const auto text = full.lexically_normal().u8string();
    // Copied by iterators because u8string returns a different string type from C++20 on.
    return std::string(text.begin(), text.end());
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Every option takes a value, so this is checked before the name: an unknown option in
        // last place is reported as missing its value.
        if (i + 1 >= argc) return usage("missing value after " + flag);
        const std::string value = argv[++i];
        double a = 0, b = 0;
        if (flag == "--library") {
            args.library = value;
        } else if (flag == "--app-dir") {
            args.appDirectory = value;
        } else if (flag == "--out") {
            args.out = value;
        } else if (flag == "--size") {
            // Together with the ratio's limit of 8 this allows 80000 physical pixels a side, well
            // below the 1e6 at which setSize gives up.
            if (!parsePair(value, 'x', a, b) || a <= 0 || b <= 0 || a > 10000 || b > 10000) {
                return usage("bad --size '" + value + "' (expected WxH, positive, at most 10000)");
            }
            args.width = a;
            args.height = b;
        } else if (flag == "--ratio") {
            if (!parseNumber(value, a) || a <= 0 || a > 8) return usage("bad --ratio '" + value + "' (0 < R <= 8)");
            args.ratio = a;
        } else if (flag == "--click") {
            if (!parsePair(value, ',', a, b)) return usage("bad --click '" + value + "' (expected X,Y)");
            // Not compared with the view, since --size may come later on the command line.
            args.clicks.emplace_back(a, b);
        } else if (flag == "--settle-ms") {
            // Only whole milliseconds up to 600000, so the cast to long below is exact.
            if (!parseNumber(value, a) || a < 0 || a > 600000 || a != std::floor(a)) {
                return usage("bad --settle-ms '" + value + "'");
            }
            args.settleMs = static_cast<long>(a);
        } else {
            return usage("unknown option " + flag);
        }
    }
    if (args.library.empty()) return usage("--library is required");
    if (args.out.empty()) return usage("--out is required");
    // The width alone is enough, as both sides are set together and only when positive.
    if (args.width <= 0) return usage("--size is required");

    headless::HeadlessOptions options;
    options.libraryPath = absolute(args.library);  // the loader takes absolute paths only
    // Left empty when not given, which makes create use the build's own app folder.
    if (!args.appDirectory.empty()) options.appDirectory = absolute(args.appDirectory);
    auto created = headless::HeadlessEngine::create(options);
    if (!created.ok()) {
        std::fprintf(stderr, "headless_screenshot: %s\n", created.error().detail.c_str());
        return 1;
    }
    const std::unique_ptr<headless::HeadlessEngine> engine = std::move(created).value();
    // Milliseconds to the clock's microseconds, 1000 becoming 1000000; widened first because long
    // may have 32 bits.
    const std::int64_t settle = static_cast<std::int64_t>(args.settleMs) * 1000;
    engine->setSize(args.width, args.height, args.ratio);
    engine->advanceTime(settle);
    for (const auto& [x, y] : args.clicks) {
        // click sends no move, so this gives the interface its hover state before the press.
        engine->pointerMove(x, y);
        engine->click(x, y);
        engine->advanceTime(settle);
    }
    // Listed before the file is written, so the calls are shown even if writing fails.
    for (const auto& call : engine->calls()) {
        std::fprintf(stderr, "call %s %s %s\n", call.channel.c_str(), call.method.c_str(),
                     codec::toDebugString(call.arguments).c_str());
    }
    for (const auto& line : engine->logLines()) std::fprintf(stderr, "log %s\n", line.c_str());
    if (const auto written = headless::writePng(engine->frame(), args.out); !written.ok()) {
        std::fprintf(stderr, "headless_screenshot: %s\n", written.error().c_str());
        return 1;
    }
    // Physical pixels: a size of 800x600 at ratio 2 is reported as 1600 x 1200.
    std::printf("%s: %d x %d pixels, %d frames\n", args.out.c_str(), engine->frame().width, engine->frame().height,
                engine->frameCount());
    return 0;
}
