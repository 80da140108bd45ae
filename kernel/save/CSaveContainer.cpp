/*
 * Turns plaintext into a self-checking save container and back, in memory or through a file.
 * Sealing writes the header and then the payload; opening checks magic, length and payload size
 * before it deciphers anything, and compares the digest last, on the recovered plaintext. The file
 * calls wrap these two. No state is kept between calls, and a failed call leaves the caller's
 * output vector empty.
 */
#include "save/CSaveContainer.h"

#include <cstdio>
#include <cstring>

#include "base/knLog.h"
#include "codec/DataCodec.h"
#include "file/knAtomicFile.h"
#include "file/knRegularFile.h"
#include "knBuildSettings.h"

namespace {

constexpr unsigned char kMagic[4] = {'M', 'F', 'S', 'V'};
constexpr size_t kDigestOffset = 12;
constexpr size_t kBlock = 16;

// Shifting fixes the byte order whatever the machine's own: 300 (0x12C) is stored as 2C 01 00 00.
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

// The data must not lie inside out, which is cleared first and then overwritten.
bool CSaveContainer::Seal(const void* data, size_t size, uint32_t mode, std::vector<unsigned char>& out) {
    out.clear();
    // kModeAny fails here, since a container needs a definite mode. The size limit also keeps the
    // later casts to uint32_t and int lossless.
    if ((data == nullptr && size > 0) || size > kMaxPlainLength || (mode != kModePlain && mode != kModeAes)) {
        return false;
    }
    static const unsigned char kEmpty = 0;
    const auto* plain = size > 0 ? static_cast<const unsigned char*>(data) : &kEmpty;
    CMd5Digest digest;
    if (ComputeMd5(plain, size, digest).empty()) return false;

    // PKCS#7 adds 1 to 16 bytes, so a size that is already a multiple of 16 gains a whole block: 0
    // bytes become 16, 20 become 32 and 32 become 48.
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
    // Drops the spare block given to the cipher as room, so that the payload passes the exact size
    // check in Open.
    out.resize(kHeaderSize + payload);
    return true;
}

bool CSaveContainer::Open(const void* bytes, size_t size, std::vector<unsigned char>& plain) {
    plain.clear();
    const auto* in = static_cast<const unsigned char*>(bytes);
    // The size test comes before the header is read, and it keeps the subtraction for payload from
    // wrapping below zero.
    if (in == nullptr || size < kHeaderSize || std::memcmp(in, kMagic, 4) != 0) {
        KN_LOG_WARNING("Save: not a save container");
        return false;
    }
    const uint32_t mode = GetU32(in + 4);
    const uint32_t length = GetU32(in + 8);
    const size_t payload = size - kHeaderSize;
    if (length > kMaxPlainLength) {
        KN_LOG_WARNING("Save: length %u out of range", length);
        return false;
    }
    if (mode == kModePlain) {
        if (payload != length) {
            KN_LOG_WARNING("Save: length %u does not match %zu stored bytes", length, payload);
            return false;
        }
        plain.assign(in + kHeaderSize, in + size);
    } else if (mode == kModeAes) {
        if (payload != (length / kBlock + 1) * kBlock) {
            KN_LOG_WARNING("Save: length %u does not match %zu enciphered bytes", length, payload);
            return false;
        }
        plain.resize(payload + kBlock);
        const int opened =
            AesCbcDecrypt(in + kHeaderSize, static_cast<int>(payload), SaveKey(), SaveIv(), plain.data());
        // The sign is tested first, since a negative result cast to unsigned would look like a
        // huge length.
        if (opened < 0 || static_cast<uint32_t>(opened) != length) {
            KN_LOG_WARNING("Save: cannot decipher the payload");
            plain.clear();
            return false;
        }
        plain.resize(length);
    } else {
        KN_LOG_WARNING("Save: unknown mode %u", mode);
        return false;
    }
    static const unsigned char kEmpty = 0;
    CMd5Digest digest;
    // An empty vector may have a null data pointer, hence kEmpty; with size 0 its byte is not
    // hashed.
    if (ComputeMd5(plain.empty() ? &kEmpty : plain.data(), plain.size(), digest).empty() ||
        std::memcmp(digest.GetBytes(), in + kDigestOffset, 16) != 0) {
        KN_LOG_WARNING("Save: digest does not match");
        plain.clear();
        return false;
    }
    return true;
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
    plain.clear();
    if (path.empty()) return false;
    // Not blocking on a FIFO, refusing a device or an oversized file unread.
    std::string bytes;
    // The limit is the largest file Seal can make: 64 MiB of plaintext, a full padding block of 16
    // bytes and the 28-byte header, 67108908 bytes in all.
    if (!kn::ReadRegularFile(path, kHeaderSize + kMaxPlainLength + kBlock, bytes)) return false;
    if (!Open(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), plain)) {
        KN_LOG_WARNING("Save: %s refused", path.c_str());
        return false;
    }
    return true;
}
