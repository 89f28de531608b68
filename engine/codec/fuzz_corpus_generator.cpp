// Writes the seed corpus of the codec fuzzer: valid values, method calls and replies like the
// ones the interface and the host exchange. Run by hand when the format changes, from the top:
//   c++ -std=c++20 -I engine engine/codec/{fuzz_corpus_generator,encodable_value,standard_codec}.cpp -o gen
//   ./gen engine/codec/fuzz_corpus
#include <cstdio>
#include <limits>
#include <string>

#include "codec/standard_codec.h"

using namespace codec;

namespace {

bool write(const std::string& directory, const std::string& name, const ByteArray& bytes) {
    const std::string path = directory + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

EncodableValue display(const char* id) {
    return EncodableMap{{"id", id},
                        {"x", 0.0},
                        {"y", 0.0},
                        {"width", 1920.0},
                        {"height", 1080.0},
                        {"visibleX", 0.0},
                        {"visibleY", 0.0},
                        {"visibleWidth", 1920.0},
                        {"visibleHeight", 1040.0},
                        {"scaleFactor", 1.5}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    ok &= write(dir, "call_paste", encodeMethodCall({"paste", EncodableMap{{"isMac", false}, {"char", "ɓ"}}}));
    ok &= write(dir, "call_set_size", encodeMethodCall({"setSize", EncodableMap{{"width", 490.0}, {"height", 185.0}}}));
    ok &= write(dir, "call_set_text", encodeMethodCall({"setText", EncodableMap{{"text", "Ŧ"}}}));
    ok &= write(dir, "call_background",
                encodeMethodCall({"setBackgroundColor", EncodableMap{{"color", std::int64_t{0}}}}));
    ok &= write(dir, "call_null_args", encodeMethodCall({"getAllDisplays", EncodableValue()}));
    ok &= write(dir, "reply_null", encodeSuccessReply(EncodableValue()));
    ok &= write(dir, "reply_bool", encodeSuccessReply(true));
    ok &= write(dir, "reply_displays", encodeSuccessReply(EncodableList{display("1"), display("2")}));
    ok &= write(dir, "reply_error", encodeErrorReply("failed", "SetWindowPos failed", EncodableValue()));
    ok &= write(dir, "reply_error_details", encodeErrorReply("bad-arguments", "", EncodableList{std::int32_t{1}}));
    ok &= write(
        dir, "value_numbers",
        encodeValue(EncodableList{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int64_t>::max(),
                                  -0.0, std::numeric_limits<double>::infinity()}));
    ok &= write(dir, "value_bytes", encodeValue(ByteArray{0, 1, 0xfe, 0xff}));
    ok &= write(dir, "value_map_keys",
                encodeValue(EncodableMap{{std::int32_t{1}, "ŋ"}, {EncodableList{}, EncodableMap{}}, {nullptr, "ƴ"}}));
    ok &= write(dir, "value_long_string", encodeValue(std::string(200, 'a') + "Ɗ"));
    return ok ? 0 : 1;
}
