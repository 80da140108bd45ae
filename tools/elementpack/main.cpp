/*
 * Maps the command line onto one PackFiles call, where the atlas and library modes differ only by
 * a flag, and exits with 0, 1 when packing fails or 2 on bad usage.
 */
#include <cstdio>
#include <cstring>

#include "ElementPack.h"

int main(int argc, char** argv) {
    if (argc == 5 && (std::strcmp(argv[1], "atlas") == 0 || std::strcmp(argv[1], "library") == 0)) {
        const bool library = std::strcmp(argv[1], "library") == 0;
        return elementpack::PackFiles(argv[2], argv[3], argv[4], library) ? 0 : 1;
    }
    std::fprintf(
        stderr,
        "usage: elementpack atlas DESCRIPTION BUNDLE STEM    BUNDLE/STEM.xml over BUNDLE/STEM.webp\n"
        "       elementpack library DESCRIPTION BUNDLE STEM  the same, and the timeline BUNDLE/STEM.bin\n");
    return 2;
}
