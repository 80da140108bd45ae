/*
 * Keeps two identifiers as small text files in the writable folder and makes random UUIDs to fill
 * them. The reader turns content it cannot use into an empty string, which the callers take as no
 * identity. A missing vendor identifier is then made and written on the spot, while a device
 * identity is written only through StoreDeviceIdInKeychain. GetDeviceIdentifier prefers the stored
 * identity and falls back to the vendor one.
 */
#include "platform/knDeviceIdentity.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>

#include "base/knLog.h"
#include "file/knAtomicFile.h"
#include "file/knFileUtils.h"
#include "file/knRegularFile.h"

namespace {

// Longer files are damaged: an identity is 36 bytes.
constexpr size_t kMaxIdentityBytes = 256;

std::string PathOf(const char* name) { return knFileUtils::GetInstance()->GetWritablePath(name); }

// The file's text; empty when it is missing, and (with a warning) when it is
// too long or holds control characters.
std::string ReadIdentityFile(const std::string& path) {
    if (path.empty()) return {};
    // A file too long, a FIFO or a device is refused (with a warning) unread.
    std::string buffer;
    if (!kn::ReadRegularFile(path, kMaxIdentityBytes, buffer)) return {};
    const size_t length = buffer.size();
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, or bytes from 0x80 up would be negative where char is signed and count as
        // control characters. A trailing newline is one too, so a file ending in it is ignored.
        const auto byte = static_cast<unsigned char>(buffer[i]);
        if (byte < 0x20 || byte == 0x7F) {
            KN_LOG_WARNING("DeviceIdentity: %s is damaged, ignored", path.c_str());
            return {};
        }
    }
    return buffer;
}

bool WriteIdentityFile(const std::string& path, const std::string& value) {
    if (value.size() > kMaxIdentityBytes || std::any_of(value.begin(), value.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
        })) {
        KN_LOG_WARNING("DeviceIdentity: not an identifier, not stored");
        return false;
    }
    if (path.empty()) {
        KN_LOG_WARNING("DeviceIdentity: no writable folder, identity not stored");
        return false;
    }
    return kn::WriteFileAtomic(path, value.data(), value.size());
}

std::string MakeUuid() {
    unsigned char bytes[16];
    // Only 1 means success; otherwise all 16 bytes are drawn from random_device.
    if (RAND_bytes(bytes, sizeof(bytes)) != 1) {
        std::random_device device;
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device());
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the closing null.
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}  // namespace

bool GetVendorIdentifier(std::string& identifier) {
    const std::string path = PathOf(kVendorIdentifierFile);
    identifier = ReadIdentityFile(path);
    if (identifier.empty() && !path.empty()) {
        const std::string fresh = MakeUuid();
        // The new UUID is returned only once it is stored; otherwise each call would give a
        // different one. A failed write leaves the text empty.
        if (WriteIdentityFile(path, fresh)) identifier = fresh;
    }
    return true;
}

bool ReadKeychainIdentifier(std::string& identifier) {
    const std::string stored = ReadIdentityFile(PathOf(kDeviceIdentityFile));
    if (stored.empty()) {
        identifier = MakeUuid();
        return false;
    }
    identifier = stored;
    return true;
}

void GetDeviceIdentifier(std::string& identifier) {
    if (ReadKeychainIdentifier(identifier)) return;
    // The text now holds an unstored random UUID, which this call overwrites, if need be with an
    // empty string.
    GetVendorIdentifier(identifier);
}

void StoreDeviceIdInKeychain(const std::string& identifier) {
    const std::string path = PathOf(kDeviceIdentityFile);
    // A missing file reads as empty, so storing an empty identifier then writes nothing.
    if (!path.empty() && ReadIdentityFile(path) == identifier) return;
    WriteIdentityFile(path, identifier);
}

bool NewIdentifier(std::string& identifier) {
    identifier = MakeUuid();
    return true;
}

unsigned GetVendorIdentifierHash() {
    std::string vendor;
    // May create the vendor file. For an empty identifier the loop below does not run and the hash
    // is 2166136261.
    GetVendorIdentifier(vendor);
    // FNV-1a: stable across runs and builds.
    uint32_t hash = 2166136261u;
    for (unsigned char byte : vendor) {
        hash ^= byte;
        hash *= 16777619u;
    }
    return hash;
}
