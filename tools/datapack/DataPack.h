#pragma once

#include <string>
#include <vector>

namespace datapack {

// Seals plaintext into the data-file container.
std::vector<unsigned char> Seal(const std::vector<unsigned char>& plain);
// Opens a container; false when it is not one of ours.
bool Open(const std::vector<unsigned char>& sealed, std::vector<unsigned char>& plain);

bool SealFile(const std::string& in, const std::string& out);
bool OpenFile(const std::string& in, const std::string& out);

}  // namespace datapack
