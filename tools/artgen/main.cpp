/*
 * Draws from the description and folder given; exits 0 on success, 1 on failure, 2 on wrong usage.
 */
#include <cstdio>

#include "ArtGen.h"

int main(int argc, char** argv) {
    if (argc == 3) return artgen::GenerateFiles(argv[1], argv[2]) ? 0 : 1;
    std::fprintf(stderr,
                 "usage: artgen DESCRIPTION.art OUT_DIR   draw a texture and write its image lists\n");
    return 2;
}
