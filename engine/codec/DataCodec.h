#pragma once

#include <cstddef>
#include <string>

// Cipher, encoding and digest primitives, and the reader of the enciphered
// data files. Keys are byte pointers: 32 bytes of key; 16 bytes of IV for CBC,
// ivLength bytes for GCM. Every cipher function returns -1 on any failure, and
// the output then holds nothing usable.

// AES-256-CBC with PKCS#7 padding. out needs room for length + 16 bytes.
int AesCbcEncrypt(const unsigned char* data, int length, const unsigned char* key, const unsigned char* iv,
                  unsigned char* out);
// Returns the plaintext length without the padding; -1 for bad padding or a
// length that is no whole number of blocks. out needs room for length + 16 bytes.
int AesCbcDecrypt(const unsigned char* data, int length, const unsigned char* key, const unsigned char* iv,
                  unsigned char* out);

// AES-256-GCM. The tag is always 16 bytes; the ciphertext is as long as the
// plaintext.
int AesGcmEncrypt(const unsigned char* plain, int length, const unsigned char* aad, int aadLength,
                  const unsigned char* key, const unsigned char* iv, int ivLength, unsigned char* out,
                  unsigned char* tag);
// -1 when the tag does not verify.
int AesGcmDecrypt(const unsigned char* cipher, int length, const unsigned char* aad, int aadLength,
                  const unsigned char* tag, const unsigned char* key, const unsigned char* iv, int ivLength,
                  unsigned char* out);

// Bit 0 of the Base64 flags: break the text into lines of 64 characters.
inline constexpr int kBase64Lines = 1;

// A new zero-terminated text (malloc; the caller frees it with free), or null.
char* Base64Encode(const unsigned char* data, int length, int flags);
// A new zero-filled buffer (calloc) of length + 1 bytes holding the decoded
// bytes; decodedLength, when given, receives how many bytes were decoded (0
// for text that is not Base64). Null when the allocation fails.
unsigned char* Base64Decode(const char* text, int length, int flags, int* decodedLength = nullptr);

// Seals a zero-terminated text with AES-256-GCM under the data-file key and a
// fresh 12-character IV: Base64 of IV, 16-byte tag, ciphertext. malloc'ed.
char* EncryptToken(const char* text);
// Opens a token; the zero-terminated plaintext (malloc), or null when the
// token is short or does not verify.
char* DecryptToken(const char* token);

// The MD5 result record: the 16 raw bytes, a zero, the 32 lower-case hex
// characters, a zero.
class CMd5Digest {
    unsigned char m_record[50] = {};

public:
    CMd5Digest() = default;

    unsigned char* GetBytes() { return m_record; }
    const unsigned char* GetBytes() const { return m_record; }
    const char* GetHex() const { return reinterpret_cast<const char*>(m_record + 17); }
    int GetLength() const { return 16; }
};

// Fills the record and returns the hex text ("" and a zeroed record if the
// digest cannot be computed).
std::string ComputeMd5(const void* data, std::size_t length, CMd5Digest& digest);

// Maps a data file's logical name to the file actually read: "data" plus the
// name from its first '/' on, or "data/" plus a name without '/'. The result
// lives in a per-thread buffer of 256 bytes until the next call; a mapping
// that would not fit gives "".
const char* DataFilePath(const char* name);

// Opens a container held in memory: a new[] buffer with the plaintext and a
// zero byte behind it, or null when the bytes are not a sound container.
// length (optional) is 0 unless a buffer is returned.
char* OpenDataContainer(const unsigned char* bytes, std::size_t size, int* length = nullptr);

// Reads and opens the container at an already mapped path (found through
// knFileUtils). Same result as OpenDataContainer.
char* ReadEncryptedFile(const char* path, int* length = nullptr);

// Maps a logical name with DataFilePath and reads it with ReadEncryptedFile.
// Names that are not safe relative paths are refused.
char* LoadEncryptedDataFile(const char* name, int* length = nullptr);
