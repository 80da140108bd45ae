/*
 * Encrypts and decrypts tokens and opens encrypted data files, using OpenSSL. A token is Base64
 * text over a 12-byte IV, a 16-byte tag and AES-256-GCM ciphertext. A container is a 20-byte head
 * that starts with an MD5 digest, followed by AES-256-CBC ciphertext. LoadEncryptedDataFile checks
 * the name and builds the path, ReadEncryptedFile reads the bytes, and OpenDataContainer deciphers
 * them and then compares the digest. Both formats take their key from the build settings, and the
 * CBC and MD5 contexts are reused per thread.
 */
#include "codec/DataCodec.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "knBuildSettings.h"

namespace {

constexpr int kBlockSize = 16;
constexpr int kGcmTagSize = 16;
constexpr int kTokenIvSize = 12;
constexpr int kTokenHeadSize = kTokenIvSize + kGcmTagSize;
constexpr std::size_t kContainerHeadSize = 20;
constexpr std::size_t kContainerDigestSize = 16;
// Padding makes even an empty plaintext fill one cipher block, so a container has at least 20 + 16
// = 36 bytes.
constexpr std::size_t kContainerMinSize = kContainerHeadSize + kBlockSize;
constexpr char kTokenAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Without the terminating zero that sizeof counts: 62 characters.
constexpr int kTokenAlphabetSize = sizeof(kTokenAlphabet) - 1;
// Random bytes at or above this would favour the first characters.
constexpr int kTokenRandomLimit = 256 - 256 % kTokenAlphabetSize;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

struct BioFree {
    // Frees every BIO linked behind this one, so owning the head of a chain is enough.
    void operator()(BIO* bio) const { BIO_free_all(bio); }
};
using BioChain = std::unique_ptr<BIO, BioFree>;

const unsigned char* DataKey() { return reinterpret_cast<const unsigned char*>(kn::build::kDataKey); }
const unsigned char* DataIv() { return reinterpret_cast<const unsigned char*>(kn::build::kDataIv); }

struct DigestCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using DigestCtx = std::unique_ptr<EVP_MD_CTX, DigestCtxFree>;

// The cipher and digest implementations, fetched from the provider once for
// the process rather than looked up by every call; shared by all threads.
const EVP_CIPHER* AesCbcCipher() {
    // Initialised by the first caller while other threads wait. The fetched cipher is never freed,
    // since it serves until the process ends; if the fetch fails, the built-in one is used.
    static const EVP_CIPHER* const cipher = [] {
        const EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
        return fetched != nullptr ? fetched : EVP_aes_256_cbc();
    }();
    return cipher;
}

const EVP_MD* Md5Digest() {
    static const EVP_MD* const md = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
        return fetched != nullptr ? fetched : EVP_md5();
    }();
    return md;
}

// One context of each kind per thread, initialised afresh for every use. The
// cipher context keeps its AES-256-CBC state between uses; a new key and IV
// are all it takes (naming the cipher again would rebuild the state).
struct SThreadCipher {
    CipherCtx ctx{EVP_CIPHER_CTX_new()};
    // True while the context holds the cipher from a successful initialisation.
    bool ready = false;
};

// The context handed out is borrowed from the thread. The next InitCbc on the same thread starts
// it over, so one operation must finish before another begins.
int InitCbc(const unsigned char* key, const unsigned char* iv, bool encrypt, EVP_CIPHER_CTX*& out) {
    thread_local SThreadCipher cipher;
    out = cipher.ctx.get();
    if (out == nullptr) return 0;
    const int done =
        EVP_CipherInit_ex(out, cipher.ready ? nullptr : AesCbcCipher(), nullptr, key, iv, encrypt ? 1 : 0);
    // After a failure the next call names the cipher again and rebuilds the state.
    cipher.ready = done == 1;
    return done;
}

EVP_MD_CTX* ThreadDigestCtx() {
    thread_local DigestCtx ctx(EVP_MD_CTX_new());
    return ctx.get();
}

// Serves both directions with OpenSSL's default padding, and returns the bytes written or -1.
// Encrypting adds 1 to 16 bytes, so 5 bytes become 16 and 16 become 32; out needs room for that.
int AesCbc(bool encrypt, const unsigned char* data, int length, const unsigned char* key,
           const unsigned char* iv, unsigned char* out) {
    if (data == nullptr || length < 0 || key == nullptr || iv == nullptr || out == nullptr) return -1;
    EVP_CIPHER_CTX* ctx = nullptr;
    if (InitCbc(key, iv, encrypt, ctx) != 1) return -1;
    int updated = 0;
    if (EVP_CipherUpdate(ctx, out, &updated, data, length) != 1) return -1;
    int finished = 0;
    // Writes the last padded block when encrypting, and checks and strips the padding when
    // decrypting. On failure out may already hold some deciphered bytes, which the caller must
    // ignore.
    if (EVP_CipherFinal_ex(ctx, out + updated, &finished) != 1) return -1;
    return updated + finished;
}

// Fills the IV with characters of the token alphabet rather than raw bytes. Each pass draws 32
// random bytes for the 12 needed, so a second pass comes only when more than 20 are thrown away.
bool DrawTokenIv(unsigned char* iv) {
    int drawn = 0;
    while (drawn < kTokenIvSize) {
        unsigned char pool[32];
        if (RAND_bytes(pool, sizeof(pool)) != 1) return false;
        for (unsigned char byte : pool) {
            // The limit is 256 - 256 % 62 = 248. The values 0 to 247 give each character exactly
            // four chances; 248 to 255 would give the first eight a fifth.
            if (byte >= kTokenRandomLimit) continue;
            iv[drawn++] = static_cast<unsigned char>(kTokenAlphabet[byte % kTokenAlphabetSize]);
            if (drawn == kTokenIvSize) break;
        }
    }
    return true;
}

}  // namespace

int AesCbcEncrypt(const unsigned char* data, int length, const unsigned char* key, const unsigned char* iv,
                  unsigned char* out) {
    // Padding can add a whole block, and the resulting length must still fit an int.
    if (length > INT_MAX - kBlockSize) return -1;
    return AesCbc(true, data, length, key, iv, out);
}

int AesCbcDecrypt(const unsigned char* data, int length, const unsigned char* key, const unsigned char* iv,
                  unsigned char* out) {
    // Padded CBC ciphertext is a whole number of blocks and has at least one.
    if (length <= 0 || length % kBlockSize != 0) return -1;
    return AesCbc(false, data, length, key, iv, out);
}

// GCM does not pad, so out receives exactly length bytes, and tag receives 16. An IV must not be
// used twice with the same key. Returns the length written or -1.
int AesGcmEncrypt(const unsigned char* plain, int length, const unsigned char* aad, int aadLength,
                  const unsigned char* key, const unsigned char* iv, int ivLength, unsigned char* out,
                  unsigned char* tag) {
    if ((plain == nullptr && length > 0) || length < 0 || (aad == nullptr && aadLength > 0) ||
        aadLength < 0 || key == nullptr || iv == nullptr || ivLength <= 0 || out == nullptr ||
        tag == nullptr) {
        return -1;
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return -1;
    // Three steps in a fixed order: the cipher, then the IV length, which must be known before the
    // IV is read, then key and IV.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return -1;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, ivLength, nullptr) != 1) return -1;
    if (EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key, iv) != 1) return -1;
    int written = 0;
    // A null output marks these bytes as additional data: the tag covers them but they are not
    // written out. They must go in before the text.
    if (aadLength > 0 && EVP_EncryptUpdate(ctx.get(), nullptr, &written, aad, aadLength) != 1) return -1;
    int updated = 0;
    if (length > 0 && EVP_EncryptUpdate(ctx.get(), out, &updated, plain, length) != 1) return -1;
    int finished = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out + updated, &finished) != 1) return -1;
    // The tag exists only after the final call.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize, tag) != 1) return -1;
    return updated + finished;
}

// Mirrors AesGcmEncrypt: the same key, IV and additional data are needed, or the tag does not
// match and the result is -1.
int AesGcmDecrypt(const unsigned char* cipher, int length, const unsigned char* aad, int aadLength,
                  const unsigned char* tag, const unsigned char* key, const unsigned char* iv, int ivLength,
                  unsigned char* out) {
    if ((cipher == nullptr && length > 0) || length < 0 || (aad == nullptr && aadLength > 0) ||
        aadLength < 0 || tag == nullptr || key == nullptr || iv == nullptr || ivLength <= 0 ||
        out == nullptr) {
        return -1;
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return -1;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return -1;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, ivLength, nullptr) != 1) return -1;
    if (EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key, iv) != 1) return -1;
    int written = 0;
    if (aadLength > 0 && EVP_DecryptUpdate(ctx.get(), nullptr, &written, aad, aadLength) != 1) return -1;
    int updated = 0;
    if (length > 0 && EVP_DecryptUpdate(ctx.get(), out, &updated, cipher, length) != 1) return -1;
    // The control call takes a non-const pointer but only reads the tag.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, const_cast<unsigned char*>(tag)) !=
        1) {
        return -1;
    }
    int finished = 0;
    // The tag is checked here and not before, so the bytes in out count only once this call
    // succeeds.
    if (EVP_DecryptFinal_ex(ctx.get(), out + updated, &finished) != 1) return -1;
    return updated + finished;
}

// Bytes written to the filter come out encoded in the memory sink. The caller owns the returned
// text and releases it with free. Unless kBase64Lines is set, the text is one line without breaks.
char* Base64Encode(const unsigned char* data, int length, int flags) {
    if ((data == nullptr && length > 0) || length < 0) return nullptr;
    BIO* filter = BIO_new(BIO_f_base64());
    BIO* sink = BIO_new(BIO_s_mem());
    if (filter == nullptr || sink == nullptr) {
        // Not yet chained, so each is freed on its own; BIO_free accepts null.
        BIO_free(filter);
        BIO_free(sink);
        return nullptr;
    }
    BioChain chain(BIO_push(filter, sink));
    if ((flags & kBase64Lines) == 0) BIO_set_flags(chain.get(), BIO_FLAGS_BASE64_NO_NL);
    if (length > 0 && BIO_write(chain.get(), data, length) != length) return nullptr;
    // The filter holds back an incomplete group of three bytes until the flush writes it with its
    // padding.
    if (BIO_flush(chain.get()) != 1) return nullptr;
    char* encoded = nullptr;
    // This points into the sink's own memory, which goes with the chain on return, hence the copy
    // below.
    long encodedLength = BIO_get_mem_data(sink, &encoded);
    if (encodedLength < 0) return nullptr;
    char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(encodedLength) + 1));
    if (text == nullptr) return nullptr;
    if (encodedLength > 0) std::memcpy(text, encoded, static_cast<std::size_t>(encodedLength));
    text[encodedLength] = '\0';
    return text;
}

// Null means bad arguments or no memory. Text that does not decode still gives a buffer, with a
// count of 0, so callers must look at decodedLength. The buffer is released with free.
unsigned char* Base64Decode(const char* text, int length, int flags, int* decodedLength) {
    if (decodedLength != nullptr) *decodedLength = 0;
    if ((text == nullptr && length > 0) || length < 0) return nullptr;
    // Decoded data is never longer than its text, so length bytes are enough; the extra zeroed
    // byte ends the result as a string.
    auto* buffer = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(length) + 1, 1));
    if (buffer == nullptr || length == 0) return buffer;
    BIO* filter = BIO_new(BIO_f_base64());
    BIO* source = BIO_new_mem_buf(text, length);
    if (filter == nullptr || source == nullptr) {
        BIO_free(filter);
        BIO_free(source);
        return buffer;
    }
    BioChain chain(BIO_push(filter, source));
    if ((flags & kBase64Lines) == 0) BIO_set_flags(chain.get(), BIO_FLAGS_BASE64_NO_NL);
    int total = 0;
    while (total < length) {
        int got = BIO_read(chain.get(), buffer + total, length - total);
        // A read may return less than asked for, so the loop goes on until the end or an error.
        if (got <= 0) break;
        total += got;
    }
    if (decodedLength != nullptr) *decodedLength = total;
    return buffer;
}

char* EncryptToken(const char* text) {
    if (text == nullptr) return nullptr;
    std::size_t textLength = std::strlen(text);
    // The head and the text together must fit the int that Base64Encode takes.
    if (textLength > static_cast<std::size_t>(INT_MAX - kTokenHeadSize)) return nullptr;
    const int length = static_cast<int>(textLength);
    // One block in the token's order: IV at 0, tag at 12, ciphertext at 28. "hello" makes 33
    // bytes, which become 44 Base64 characters.
    std::unique_ptr<unsigned char[]> token(new unsigned char[kTokenHeadSize + textLength]);
    unsigned char* iv = token.get();
    unsigned char* tag = iv + kTokenIvSize;
    unsigned char* cipher = tag + kGcmTagSize;
    if (!DrawTokenIv(iv)) return nullptr;
    if (AesGcmEncrypt(reinterpret_cast<const unsigned char*>(text), length, nullptr, 0, DataKey(), iv,
                      kTokenIvSize, cipher, tag) != length) {
        return nullptr;
    }
    return Base64Encode(token.get(), kTokenHeadSize + length, 0);
}

char* DecryptToken(const char* token) {
    if (token == nullptr) return nullptr;
    std::size_t tokenLength = std::strlen(token);
    if (tokenLength > static_cast<std::size_t>(INT_MAX - 1)) return nullptr;
    int decoded = 0;
    unsigned char* bytes = Base64Decode(token, static_cast<int>(tokenLength), 0, &decoded);
    if (bytes == nullptr) return nullptr;
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(bytes, &std::free);
    // Exactly 28 bytes is valid: it is the token of an empty string.
    if (decoded < kTokenHeadSize) return nullptr;
    const int cipherLength = decoded - kTokenHeadSize;
    auto* plain = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(cipherLength) + 1));
    if (plain == nullptr) return nullptr;
    const unsigned char* iv = bytes;
    const unsigned char* tag = bytes + kTokenIvSize;
    int plainLength = AesGcmDecrypt(bytes + kTokenHeadSize, cipherLength, nullptr, 0, tag, DataKey(), iv,
                                    kTokenIvSize, plain);
    if (plainLength < 0) {
        std::free(plain);
        return nullptr;
    }
    // The allocation above has one byte more than the ciphertext for this terminator. The caller
    // releases the text with free.
    plain[plainLength] = '\0';
    return reinterpret_cast<char*>(plain);
}

namespace {

// The 16 digest bytes into out; false when the digest cannot be computed.
bool Md5Bytes(const void* data, std::size_t length, unsigned char* out) {
    unsigned int digestLength = 0;
    EVP_MD_CTX* ctx = ThreadDigestCtx();
    return ctx != nullptr && EVP_DigestInit_ex(ctx, Md5Digest(), nullptr) == 1 &&
           EVP_DigestUpdate(ctx, length > 0 ? data : "", length) == 1 &&
           EVP_DigestFinal_ex(ctx, out, &digestLength) == 1 && digestLength == 16;
}

}  // namespace

std::string ComputeMd5(const void* data, std::size_t length, CMd5Digest& digest) {
    digest = CMd5Digest();
    if (data == nullptr && length > 0) return {};
    unsigned char* record = digest.GetBytes();
    // The raw digest goes straight into the caller's record; a failure clears whatever was
    // written.
    if (!Md5Bytes(data, length, record)) {
        digest = CMd5Digest();
        return {};
    }
    static constexpr char kHexDigits[] = "0123456789abcdef";
    // The hex text starts at offset 17, leaving the byte after the 16 raw ones as the reset made
    // it.
    char* hex = reinterpret_cast<char*>(record + 17);
    for (int i = 0; i < 16; ++i) {
        // High half first, so the byte 0x3f becomes "3f".
        hex[2 * i] = kHexDigits[record[i] >> 4];
        hex[2 * i + 1] = kHexDigits[record[i] & 0x0f];
    }
    return std::string(hex, 32);
}

const char* DataFilePath(const char* name) {
    // Per thread, so a loader on another thread cannot overwrite a caller's path.
    thread_local char buffer[256];
    // The returned pointer is good until the next call on the same thread.
    buffer[0] = '\0';
    if (name == nullptr) return buffer;
    // The part before the first slash is replaced by "data": "a/b/c.bin" becomes "data/b/c.bin",
    // while a bare "c.bin" becomes "data/c.bin".
    const char* slash = std::strchr(name, '/');
    int written = slash != nullptr ? std::snprintf(buffer, sizeof(buffer), "data%s", slash)
                                   : std::snprintf(buffer, sizeof(buffer), "data/%s", name);
    // A cut-off path could name another file; give none instead.
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof(buffer)) buffer[0] = '\0';
    return buffer;
}

// The returned text is allocated with new[], unlike the token and Base64 results, so the caller
// releases it with delete[].
char* OpenDataContainer(const unsigned char* bytes, std::size_t size, int* length) {
    if (length != nullptr) *length = 0;
    if (bytes == nullptr || size < kContainerMinSize) {
        KN_LOG_WARNING("Data container: too short (%zu bytes)", bytes == nullptr ? 0 : size);
        return nullptr;
    }
    if (size > static_cast<std::size_t>(INT_MAX)) {
        KN_LOG_WARNING("Data container: too large (%zu bytes)", size);
        return nullptr;
    }
    const std::size_t cipherLength = size - kContainerHeadSize;
    // The plaintext is at most cipherLength - 1 bytes, so the digest constant
    // always fits behind it within these size bytes.
    std::unique_ptr<char[]> plain(new char[size]);
    auto* out = reinterpret_cast<unsigned char*>(plain.get());
    int plainLength =
        AesCbcDecrypt(bytes + kContainerHeadSize, static_cast<int>(cipherLength), DataKey(), DataIv(), out);
    if (plainLength < 0) {
        KN_LOG_WARNING("Data container: does not decipher");
        return nullptr;
    }
    const auto p = static_cast<std::size_t>(plainLength);
    // The digest covers the plaintext followed by this constant. In a 36-byte container the
    // plaintext has at most 15 bytes, which leaves at least 21 behind it.
    std::memcpy(out + p, kn::build::kDataDigestConstant, sizeof(kn::build::kDataDigestConstant));
    unsigned char digest[kContainerDigestSize] = {};
    const bool digested = Md5Bytes(out, p + sizeof(kn::build::kDataDigestConstant), digest);
    // Ends the text where the constant began, so this must wait until the digest is computed.
    out[p] = 0;
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    if (!digested || CRYPTO_memcmp(digest, bytes, kContainerDigestSize) != 0) {
        KN_LOG_WARNING("Data container: the digest does not match");
        return nullptr;
    }
    if (length != nullptr) *length = plainLength;
    return plain.release();
}

char* ReadEncryptedFile(const char* path, int* length) {
    if (length != nullptr) *length = 0;
    if (path == nullptr || *path == '\0') return nullptr;
    // No data file comes near this; a larger one is refused before it is read.
    constexpr std::size_t kMaxDataFileSize = std::size_t{64} << 20;
    int size = 0;
    std::unique_ptr<unsigned char[]> data(
        knFileUtils::GetInstance()->ReadBinaryFile(path, &size, kMaxDataFileSize));
    if (!data) {
        KN_LOG_DEBUG("Data container: data file not found: %s", path);
        return nullptr;
    }
    char* plain = OpenDataContainer(data.get(), static_cast<std::size_t>(size), length);
    if (plain == nullptr) KN_LOG_WARNING("Data container: data file refused: %s", path);
    return plain;
}

char* LoadEncryptedDataFile(const char* name, int* length) {
    if (length != nullptr) *length = 0;
    // The name is checked as given, before DataFilePath replaces its first part.
    if (name == nullptr || !IsSafeRelativePath(name)) {
        KN_LOG_WARNING("Data container: data file name refused: %s", name == nullptr ? "(null)" : name);
        return nullptr;
    }
    const char* path = DataFilePath(name);
    // Empty here means the path did not fit its 256-byte buffer, since a null name was turned away
    // above.
    if (*path == '\0') {
        KN_LOG_WARNING("Data container: data file name too long: %s", name);
        return nullptr;
    }
    return ReadEncryptedFile(path, length);
}
