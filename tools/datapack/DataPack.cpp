#include "DataPack.h"

namespace datapack {

std::vector<unsigned char> Seal(const std::vector<unsigned char>&) { return {}; }
bool Open(const std::vector<unsigned char>&, std::vector<unsigned char>&) { return false; }
bool SealFile(const std::string&, const std::string&) { return false; }
bool OpenFile(const std::string&, const std::string&) { return false; }

}  // namespace datapack
