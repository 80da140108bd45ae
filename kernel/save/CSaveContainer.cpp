#include "save/CSaveContainer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/knLog.h"
#include "codec/DataCodec.h"
#include "file/knAtomicFile.h"
#include "knBuildSettings.h"

namespace {

constexpr unsigned char kMagic[4] = {'M', 'F', 'S', 'V'};
constexpr size_t kDigestOffset = 12;
constexpr size_t kBlock = 16;

void PutU32(unsigned char* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t GetU32(const unsigned char* in) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(in[i]) << (8 * i);
    return value;
}

const unsigned char* SaveKey() { return reinterpret_cast<const unsigned char*>(kn::build::kSaveKey); }
const unsigned char* SaveIv() { return reinterpret_cast<const unsigned char*>(kn::build::kSaveIv); }

}  // namespace

bool CSaveContainer::Seal(const void* data, size_t size, uint32_t mode, std::vector<unsigned char>& out) {
    out.clear();
    if ((data == nullptr && size > 0) || size > kMaxPlainLength || (mode != kModePlain && mode != kModeAes)) {
        return false;
    }
    static const unsigned char kEmpty = 0;
    const auto* plain = size > 0 ? static_cast<const unsigned char*>(data) : &kEmpty;
    CMd5Digest digest;
    if (ComputeMd5(plain, size, digest).empty()) return false;

    const size_t payload = mode == kModePlain ? size : (size / kBlock + 1) * kBlock;
    out.resize(kHeaderSize + payload + (mode == kModeAes ? kBlock : 0));
    std::memcpy(out.data(), kMagic, 4);
    PutU32(out.data() + 4, mode);
    PutU32(out.data() + 8, static_cast<uint32_t>(size));
    std::memcpy(out.data() + kDigestOffset, digest.GetBytes(), 16);
    if (mode == kModePlain) {
        if (size > 0) std::memcpy(out.data() + kHeaderSize, plain, size);
        return true;
    }
    const int written =
        AesCbcEncrypt(plain, static_cast<int>(size), SaveKey(), SaveIv(), out.data() + kHeaderSize);
    if (written < 0 || static_cast<size_t>(written) != payload) {
        out.clear();
        return false;
    }
    out.resize(kHeaderSize + payload);
    return true;
}

namespace {

// The plaintext of container bytes; false with the reason when they are no
// sound container.
bool OpenContainer(const unsigned char* in, size_t size, std::vector<unsigned char>& plain, uint32_t& mode,
                   std::string& reason) {
    plain.clear();
    char text[96];
    if (in == nullptr || size < CSaveContainer::kHeaderSize || std::memcmp(in, kMagic, 4) != 0) {
        reason = "not a save container";
        return false;
    }
    mode = GetU32(in + 4);
    const uint32_t length = GetU32(in + 8);
    const size_t payload = size - CSaveContainer::kHeaderSize;
    const unsigned char* body = in + CSaveContainer::kHeaderSize;
    if (length > CSaveContainer::kMaxPlainLength) {
        std::snprintf(text, sizeof(text), "length %u out of range", length);
        reason = text;
        return false;
    }
    if (mode == CSaveContainer::kModePlain) {
        if (payload != length) {
            std::snprintf(text, sizeof(text), "length %u does not match %zu stored bytes", length, payload);
            reason = text;
            return false;
        }
        plain.assign(body, in + size);
    } else if (mode == CSaveContainer::kModeAes) {
        if (payload != (length / kBlock + 1) * kBlock) {
            std::snprintf(text, sizeof(text), "length %u does not match %zu enciphered bytes", length,
                          payload);
            reason = text;
            return false;
        }
        plain.resize(payload + kBlock);
        const int opened = AesCbcDecrypt(body, static_cast<int>(payload), SaveKey(), SaveIv(), plain.data());
        if (opened < 0 || static_cast<uint32_t>(opened) != length) {
            reason = "cannot decipher the payload";
            plain.clear();
            return false;
        }
        plain.resize(length);
    } else {
        std::snprintf(text, sizeof(text), "unknown mode %u", mode);
        reason = text;
        return false;
    }
    static const unsigned char kEmpty = 0;
    CMd5Digest digest;
    if (ComputeMd5(plain.empty() ? &kEmpty : plain.data(), plain.size(), digest).empty() ||
        std::memcmp(digest.GetBytes(), in + kDigestOffset, 16) != 0) {
        reason = "digest does not match";
        plain.clear();
        return false;
    }
    return true;
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

bool CSaveContainer::Open(const void* bytes, size_t size, std::vector<unsigned char>& plain) {
    uint32_t mode = 0;
    std::string reason;
    if (OpenContainer(static_cast<const unsigned char*>(bytes), size, plain, mode, reason)) return true;
    KN_LOG_WARNING("Save: %s", reason.c_str());
    return false;
}

bool CSaveContainer::WriteFile(const std::string& path, const void* data, size_t size, uint32_t mode) {
    std::vector<unsigned char> sealed;
    if (path.empty() || !Seal(data, size, mode, sealed)) return false;
    if (!kn::WriteFileAtomic(path, sealed.data(), sealed.size())) {
        KN_LOG_WARNING("Save: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

bool CSaveContainer::ReadFile(const std::string& path, std::vector<unsigned char>& plain) {
    std::string reason;
    const EReadResult result = ReadSaved(path, plain, kModeAny, reason);
    if (result == EReadResult::kRefused) KN_LOG_WARNING("Save: %s refused: %s", path.c_str(), reason.c_str());
    return result == EReadResult::kRead;
}

CSaveContainer::EReadResult CSaveContainer::ReadSaved(const std::string& path,
                                                      std::vector<unsigned char>& plain,
                                                      uint32_t requiredMode, std::string& reason) {
    plain.clear();
    reason.clear();
    if (path.empty()) return EReadResult::kMissing;
    // Never blocks on a FIFO and never follows a link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return EReadResult::kMissing;
        reason = ErrnoText("cannot open");
        return EReadResult::kRefused;
    }
    std::vector<unsigned char> bytes;
    struct stat info {};
    const size_t limit = kHeaderSize + kMaxPlainLength + kBlock;
    if (::fstat(fd, &info) != 0) {
        reason = ErrnoText("cannot stat");
    } else if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
    } else if (static_cast<uint64_t>(info.st_size) > limit) {
        reason = "too large";
    } else {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (done != bytes.size()) reason = "cannot read the whole file";
    }
    ::close(fd);
    if (!reason.empty()) return EReadResult::kRefused;
    uint32_t mode = 0;
    if (!OpenContainer(bytes.data(), bytes.size(), plain, mode, reason)) return EReadResult::kRefused;
    if (requiredMode != kModeAny && mode != requiredMode) {
        plain.clear();
        reason =
            "mode " + std::to_string(mode) + " where mode " + std::to_string(requiredMode) + " is required";
        return EReadResult::kRefused;
    }
    return EReadResult::kRead;
}
