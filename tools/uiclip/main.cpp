// uiclip IN.clip OUT.bin: compiles a clip's text description.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "UIClip.h"

// Exits with 2 for a wrong argument count and 1 for a read, compile or write failure.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: uiclip IN.clip OUT.bin\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "uiclip: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    // An empty input sets failbit on text, but str() still yields an empty string for Compile to
    // judge.
    text << in.rdbuf();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!uiclip::Compile(text.str(), bytes, error)) {
        std::fprintf(stderr, "uiclip: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Opened only after Compile succeeds, because opening truncates: a rejected clip leaves an
    // existing output untouched. Binary mode keeps 0x0A bytes from being expanded on Windows.
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "uiclip: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
