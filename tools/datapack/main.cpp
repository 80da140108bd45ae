/*
 * Chooses sealing or opening by the first argument and passes on both paths; exits 0 on success, 1
 * on failure, 2 after printing the usage.
 */
#include <cstdio>
#include <cstring>

#include "DataPack.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "seal") == 0) return datapack::SealFile(argv[2], argv[3]) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "open") == 0) return datapack::OpenFile(argv[2], argv[3]) ? 0 : 1;
    std::fprintf(stderr,
                 "usage: datapack seal IN OUT   seal a plain data file into the container\n"
                 "       datapack open IN OUT   open a container back into its plain text\n");
    return 2;
}
