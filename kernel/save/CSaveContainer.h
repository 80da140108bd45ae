#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The container of every file the game saves:
//
//   bytes 0-3    magic "MFSV"
//   bytes 4-7    mode, u32 little-endian: 0 plain, 1 AES-256-CBC
//   bytes 8-11   plaintext length, u32 little-endian
//   bytes 12-27  MD5 of the plaintext
//   then         the plaintext, or its AES-256-CBC ciphertext (PKCS#7) under
//                the save key and IV of the build settings
//
// A reader refuses any container whose magic, mode, length or digest does
// not match; the caller then keeps what it had.
class CSaveContainer {
public:
    enum : uint32_t { kModePlain = 0, kModeAes = 1, kModeAny = 0xFFFFFFFFu };
    enum class EReadResult { kRead, kMissing, kRefused };
    static constexpr size_t kHeaderSize = 28;
    // No save comes near this; a larger length field is damage.
    static constexpr uint32_t kMaxPlainLength = 64u * 1024u * 1024u;

    // The container bytes of the plaintext; false when it cannot be sealed.
    static bool Seal(const void* data, size_t size, uint32_t mode, std::vector<unsigned char>& out);
    // The plaintext of container bytes; false (plain emptied) when the bytes
    // are no sound container.
    static bool Open(const void* bytes, size_t size, std::vector<unsigned char>& plain);

    // Seals and writes atomically (temporary file, fsync, rename), so a
    // failed or interrupted save leaves the old file as it was.
    static bool WriteFile(const std::string& path, const void* data, size_t size, uint32_t mode);
    // Reads and opens a saved file; false for a missing or refused file.
    static bool ReadFile(const std::string& path, std::vector<unsigned char>& plain);
    // The same, telling a missing file from a refused one: a file that cannot
    // be opened or read, is no regular file, is too large, is no sound
    // container or is not of the required mode (kModeAny: either) is refused,
    // with the reason.
    static EReadResult ReadSaved(const std::string& path, std::vector<unsigned char>& plain,
                                 uint32_t requiredMode, std::string& reason);
};
