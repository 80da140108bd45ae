#pragma once

#include <string>
#include <vector>

namespace datapack {

// Seals plaintext into the data-file container: MD5 of the plaintext and the
// digest constant, four zero bytes, the AES-256-CBC ciphertext. Empty only on
// failure (a sealed file is never empty).
std::vector<unsigned char> Seal(const std::vector<unsigned char>& plain);
// Opens a container; false when it is not one of ours.
bool Open(const std::vector<unsigned char>& sealed, std::vector<unsigned char>& plain);

// The same over files; the output is written atomically, its folders created.
bool SealFile(const std::string& in, const std::string& out);
bool OpenFile(const std::string& in, const std::string& out);

}  // namespace datapack
