// Figures for the rasteriser on a frame like the keyboard's: 490 × 185 logical pixels at 150 %.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "raster/font_system.h"
#include "raster/rasterizer.h"
#include "raster/testing/draw_ops.h"
#include "raster/text_layout.h"
#include "raster/unicode_data.h"

namespace {

// Three rows of eight, read below as row * 8 + col; the grid loops rely on there being 24 entries.
const char* const letters[] = {"Ɓ", "ɓ", "Ɗ", "ɗ", "À", "à", "Ñ", "ñ", "Ŋ", "ŋ", "Ã", "ã",
                               "Ƴ", "ƴ", "É", "é", "Ë", "ë", "Ó", "ó", "Ŝ", "ŝ", "Ŧ", "ŧ"};
constexpr double keyboardWidth = 490, keyboardHeight = 185, pixelRatio = 1.5;
constexpr double keyWidth = 33 * 1.61803398875, keyHeight = 33, barHeight = 32;

using raster::testing::boxOp;

// Measures the text, then places its box so that the centre falls on (cx, cy). The op keeps the
// text pointer, so the string must outlive it; the callers here pass literals.
EngineDrawOp centredText(raster::TextLayout& layout, const char* text, double cx, double cy, EngineTextStyle style) {
    // The length is counted in bytes, not characters. If measuring fails, the metrics are zero and
    // the text starts at the centre point itself.
    const EngineTextMetrics m =
        layout.measure(text, std::char_traits<char>::length(text), style).valueOr(EngineTextMetrics{});
    EngineDrawOp op{};
    op.kind = ENGINE_OP_TEXT;
    op.x = cx - m.width / 2;
    op.y = cy - m.lineHeight / 2;
    op.text = text;
    op.textLength = std::char_traits<char>::length(text);
    op.style = style;
    return op;
}

// The scene shared by the keyboard benchmarks, built once per run outside the timed loop: 7 ops
// for the background and title bar, then a box and a letter for each of the 24 keys, 55 in all.
struct KeyboardFrame {
    raster::FontSystem fonts;
    raster::UnicodeData unicode;
    // Declared after fonts and unicode, because it is constructed from them and members are
    // initialised in order of declaration.
    raster::TextLayout layout{fonts, unicode};
    std::vector<EngineDrawOp> ops;
    raster::Bitmap bitmap;

    KeyboardFrame() {
        // A failure here or in the Unicode data is only printed and the run goes on, so check
        // stderr before trusting the figures.
        const auto loaded = fonts.loadBundledFonts(DORVANEX_FONT_SOURCE_DIR);
        if (!loaded.ok()) std::fprintf(stderr, "fonts: %s\n", loaded.error().c_str());
        auto data = raster::UnicodeData::load(DORVANEX_UNICODE_DATA);
        if (data.ok()) unicode = std::move(data).value();
        else std::fprintf(stderr, "%s\n", data.error().c_str());
        // The opaque background comes first, which lets the rasteriser leave out clearing the
        // pixels beneath it.
        ops.push_back(boxOp(0, 0, keyboardWidth, keyboardHeight, 0xFF757575, 0));
        ops.push_back(boxOp(0, 0, keyboardWidth, barHeight, 0xFF444444, 0));
        ops.push_back(centredText(layout, "Dorvanex", keyboardWidth / 2, barHeight / 2,
                                  EngineTextStyle{"Courier New", 12, 700, 0xFFDDDDDD}));
        // Laid out from the right edge: 490 - 10 - 28 - 6 - 28 puts this button at x = 418, and
        // its label is centred 14 further on, at 432.
        ops.push_back(boxOp(keyboardWidth - 10 - 28 - 6 - 28, 5, 28, 22, 0xFF34495E, 3));
        ops.push_back(
            centredText(layout, "?", keyboardWidth - 10 - 28 - 6 - 14, 16, EngineTextStyle{"", 14, 700, 0xFFFFFFFF}));
        ops.push_back(boxOp(keyboardWidth - 10 - 28, 5, 28, 22, 0xFFC0392B, 3));
        ops.push_back(centredText(layout, "X", keyboardWidth - 10 - 14, 16, EngineTextStyle{"", 13, 700, 0xFFFFFFFF}));
        // The grid: margins 10, 6, 10, 10; free height shared above, between and below the rows.
        const double gapX = (keyboardWidth - 20 - 8 * keyWidth) / 7;
        const double gridTop = barHeight + 6;
        // (185 - 38 - 10 - 99) / 4 = 9.5, so the rows start at 47.5, 90 and 132.5. The fractional
        // positions make the edges need partial coverage.
        const double gapY = (keyboardHeight - gridTop - 10 - 3 * keyHeight) / 4;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 8; ++col) {
                const double x = 10 + col * (keyWidth + gapX);
                const double y = gridTop + gapY + row * (keyHeight + gapY);
                EngineDrawOp key = boxOp(x, y, keyWidth, keyHeight, 0xFFCCCCCC, 4);
                key.shadowColor = 0x59000000;
                key.shadowOffsetY = 2;
                key.shadowBlur = 3;
                ops.push_back(key);
                ops.push_back(centredText(layout, letters[row * 8 + col], x + keyWidth / 2, y + keyHeight / 2,
                                          EngineTextStyle{"Courier New", 20, 600, 0xDE000000}));
            }
        }
        // Rounded to the nearest pixel: 735 x 278, the height coming from 277.5.
        bitmap.resize(static_cast<int>(keyboardWidth * pixelRatio + 0.5),
                      static_cast<int>(keyboardHeight * pixelRatio + 0.5));
    }
};

// The frame and the rasteriser live across iterations, so after the first one this measures
// drawing with whatever glyphs and shadows they have kept.
void BM_KeyboardFrame(benchmark::State& state) {
    KeyboardFrame frame;
    raster::Rasterizer rasterizer(frame.layout);
    for (auto _ : state) {
        rasterizer.render(frame.ops.data(), frame.ops.size(), pixelRatio, frame.bitmap);
        // Keeps the compiler from treating the rendered pixels as unused.
        benchmark::DoNotOptimize(frame.bitmap.pixels.data());
    }
    state.counters["ops"] = static_cast<double>(frame.ops.size());
    state.counters["pixels"] = static_cast<double>(frame.bitmap.pixels.size());
    // Read after the loop, when the glyphs of the frame have been through the cache.
    state.counters["glyphCacheKB"] = frame.layout.glyphCacheStats().bytes / 1024.0;
    // A rate counter is divided by the elapsed time, which turns the iteration count into frames
    // per second.
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KeyboardFrame)->Unit(benchmark::kMillisecond);

// The first frame after start or a font change: every glyph rasterised anew.
void BM_KeyboardFrameColdGlyphs(benchmark::State& state) {
    KeyboardFrame frame;
    // Kept outside the loop, so shadow masks survive and the difference from the warm benchmark
    // comes from the glyphs. Dropping them is part of the measured time.
    raster::Rasterizer rasterizer(frame.layout);
    for (auto _ : state) {
        frame.layout.dropCachedGlyphs();
        rasterizer.render(frame.ops.data(), frame.ops.size(), pixelRatio, frame.bitmap);
        benchmark::DoNotOptimize(frame.bitmap.pixels.data());
    }
}
BENCHMARK(BM_KeyboardFrameColdGlyphs)->Unit(benchmark::kMillisecond);

// The very first frame: no glyph and no shadow mask kept yet.
void BM_KeyboardFrameFirst(benchmark::State& state) {
    KeyboardFrame frame;
    for (auto _ : state) {
        frame.layout.dropCachedGlyphs();
        // Built anew in each iteration because the rasteriser owns the shadow cache; its
        // construction and destruction are timed too.
        raster::Rasterizer rasterizer(frame.layout);
        rasterizer.render(frame.ops.data(), frame.ops.size(), pixelRatio, frame.bitmap);
        benchmark::DoNotOptimize(frame.bitmap.pixels.data());
    }
}
BENCHMARK(BM_KeyboardFrameFirst)->Unit(benchmark::kMillisecond);

// One shadowed key alone, the costliest element of the frame.
void BM_ShadowedKey(benchmark::State& state) {
    // No font is loaded: the layout is needed only to construct the rasteriser, and the one op is
    // a box.
    raster::FontSystem fonts;
    const raster::UnicodeData unicode;
    raster::TextLayout layout(fonts, unicode);
    raster::Rasterizer rasterizer(layout);
    raster::Bitmap bitmap;
    // At 150 % the key ends near (89.1, 58.5), which leaves room for its shadow inside the bitmap.
    bitmap.resize(100, 70);
    EngineDrawOp key = boxOp(6, 6, keyWidth, keyHeight, 0xFFCCCCCC, 4);
    key.shadowColor = 0x59000000;
    key.shadowOffsetY = 2;
    key.shadowBlur = 3;
    for (auto _ : state) {
        rasterizer.render(&key, 1, pixelRatio, bitmap);
        benchmark::DoNotOptimize(bitmap.pixels.data());
    }
}
BENCHMARK(BM_ShadowedKey)->Unit(benchmark::kMicrosecond);

// Start-up: the four bundled faces read and checked, from the program's data folder (the
// cut-down copies) and from Debian's whole Liberation fonts.
void BM_LoadBundledFonts(benchmark::State& state, const char* directory) {
    for (auto _ : state) {
        // A fresh font system per iteration, so nothing loaded earlier can be reused.
        raster::FontSystem fonts;
        const auto loaded = fonts.loadBundledFonts(directory);
        // A load that succeeds but returns a non-empty list counts as a failure too, so that no
        // time is reported for a partial load.
        if (!loaded.ok() || !loaded->empty()) state.SkipWithError("a bundled font did not load");
        benchmark::DoNotOptimize(fonts.hasAnyFont());
    }
}
// The directory is passed as an extra argument, and the second name tells the two runs apart in
// the output.
BENCHMARK_CAPTURE(BM_LoadBundledFonts, data_folder, DORVANEX_BUNDLED_FONT_DIR)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadBundledFonts, whole_liberation, DORVANEX_FONT_SOURCE_DIR)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
