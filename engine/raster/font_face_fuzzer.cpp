// libFuzzer target for font files: any bytes are loaded as a face, and a face that is accepted
// is used as text layout and drawing use one. A refusal must say why.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "raster/font_face.h"
#include "raster/testing/font_face_workout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto face = raster::FontFace::fromBytes(std::vector<unsigned char>(data, data + size), "Fuzzed", 400, 1);
    if (!face.ok()) {
        if (face.error().empty()) {
            std::fprintf(stderr, "font_face_fuzzer: face refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    const raster::testing::FaceWorkout result = raster::testing::workOut(**face);
    if (result.mappedCharacters < 0) std::abort();  // keeps the workout from being optimised away
    return 0;
}
