/*
 * Converts data files between plain bytes and a sealed container made of a digest, a zero gap and
 * ciphertext. SealFile and OpenFile follow one path: read the whole input into memory, convert it,
 * then write the output, so a failed conversion leaves the output path untouched. Sealing uses the
 * key, IV and digest constant of the build settings, which ties a container to them.
 */
#include "DataPack.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/knLog.h"
#include "codec/DataCodec.h"
#include "file/knAtomicFile.h"
#include "file/knFile.h"
#include "knBuildSettings.h"

namespace datapack {
namespace {

constexpr std::size_t kDigestSize = 16;
// The 16 digest bytes plus the four zero bytes; the ciphertext starts at this offset.
constexpr std::size_t kHeadSize = 20;
constexpr std::size_t kBlockSize = 16;

// An empty file succeeds with no bytes: the read is skipped, since there is nothing to fetch.
bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes) {
    knFile file;
    if (!file.Open(path.c_str(), "rb")) {
        KN_LOG_ERROR("Datapack: cannot open %s", path.c_str());
        return false;
    }
    const long size = file.GetSize();
    bytes.assign(static_cast<std::size_t>(size < 0 ? 0 : size), 0);
    if (!bytes.empty() && !file.Read(bytes.data(), bytes.size())) {
        KN_LOG_ERROR("Datapack: cannot read %s", path.c_str());
        return false;
    }
    return true;
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    // The output is renamed into place, which would replace a device or pipe.
    std::error_code statusError;
    // A path that does not exist yet passes this check, because exists is false for it. Links are
    // followed, so a link to a device is refused as well.
    const std::filesystem::file_status status = std::filesystem::status(path, statusError);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        KN_LOG_ERROR("Datapack: %s is not a regular file", path.c_str());
        return false;
    }
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code error;
    // A bare file name such as "out.bin" has no parent to create. The error code is tested instead
    // of the return value, which is also false when the folder already exists.
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    if (error) {
        KN_LOG_ERROR("Datapack: cannot create %s: %s", parent.c_str(), error.message().c_str());
        return false;
    }
    if (!kn::WriteFileAtomic(path, bytes.data(), bytes.size(), kn::kBundleFileMode)) {
        KN_LOG_ERROR("Datapack: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::vector<unsigned char> Seal(const std::vector<unsigned char>& plain) {
    // The cipher call takes its length as an int, so larger input is refused before the cast could
    // overflow; head and padding are counted in.
    if (plain.size() > static_cast<std::size_t>(INT_MAX) - kHeadSize - kBlockSize) return {};
    std::vector<unsigned char> salted(plain);
    salted.insert(salted.end(), std::begin(kn::build::kDataDigestConstant),
                  std::end(kn::build::kDataDigestConstant));
    CMd5Digest digest;
    if (ComputeMd5(salted.data(), salted.size(), digest).empty()) return {};

    // Filled with zeros, which supplies the four bytes after the digest. The size leaves one spare
    // block for padding and is cut to the real cipher length below.
    std::vector<unsigned char> sealed(kHeadSize + plain.size() + kBlockSize, 0);
    std::memcpy(sealed.data(), digest.GetBytes(), kDigestSize);
    const int cipherLength =
        AesCbcEncrypt(plain.empty() ? sealed.data() : plain.data(), static_cast<int>(plain.size()),
                      reinterpret_cast<const unsigned char*>(kn::build::kDataKey),
                      reinterpret_cast<const unsigned char*>(kn::build::kDataIv), sealed.data() + kHeadSize);
    if (cipherLength < 0) return {};
    sealed.resize(kHeadSize + static_cast<std::size_t>(cipherLength));
    return sealed;
}

bool Open(const std::vector<unsigned char>& sealed, std::vector<unsigned char>& plain) {
    plain.clear();
    int length = 0;
    // The returned array belongs to this function and is released on every path.
    std::unique_ptr<char[]> opened(OpenDataContainer(sealed.data(), sealed.size(), &length));
    if (!opened) return false;
    // Copied by length, not as a C string, so zero bytes in the data survive.
    plain.assign(opened.get(), opened.get() + length);
    return true;
}

bool SealFile(const std::string& in, const std::string& out) {
    std::vector<unsigned char> plain;
    if (!ReadFile(in, plain)) return false;
    const std::vector<unsigned char> sealed = Seal(plain);
    // Even an empty plain file seals to at least the 20 byte head, so an empty result can only
    // mean failure.
    if (sealed.empty()) {
        KN_LOG_ERROR("Datapack: cannot seal %s", in.c_str());
        return false;
    }
    return WriteFile(out, sealed);
}

bool OpenFile(const std::string& in, const std::string& out) {
    std::vector<unsigned char> sealed;
    if (!ReadFile(in, sealed)) return false;
    std::vector<unsigned char> plain;
    // Success is reported apart from the bytes, so a container of an empty file opens properly and
    // writes an empty output.
    if (!Open(sealed, plain)) {
        KN_LOG_ERROR("Datapack: %s is not a sealed data file of this build", in.c_str());
        return false;
    }
    return WriteFile(out, plain);
}

}  // namespace datapack
