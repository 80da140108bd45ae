/*
 * Checks digests, AES in CBC and GCM mode, base64, tokens and sealed data containers, first
 * against known vectors, then through round trips and damaged input. Small helpers turn hex and
 * text literals into byte vectors, and a sealing helper builds containers from the digest and CBC
 * primitives, so the container tests depend on those primitives being right. Two ownership rules
 * apply: base64 and token results are released with free, plaintexts of containers and data files
 * with delete[]. The file tests write containers below a temporary bundle root, which must be set
 * before anything is loaded by name.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "codec/DataCodec.h"
#include "file/knFileUtilsLinux.h"
#include "knBuildSettings.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Reads two digits at a time, so "603d" gives 0x60, 0x3d. Writing the bound as i + 1 < size keeps
// an empty string from wrapping below zero, and it drops an odd last digit. A pair that does not
// start with a hex digit makes std::stoi throw.
Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

const unsigned char* DataKey() { return reinterpret_cast<const unsigned char*>(kn::build::kDataKey); }
const unsigned char* DataIv() { return reinterpret_cast<const unsigned char*>(kn::build::kDataIv); }

// Deleter for buffers that must go back through std::free. The default deleter of unique_ptr would
// call delete on them, which does not match. A null result needs no special case, since unique_ptr
// does not call its deleter for null.
struct MallocFree {
    void operator()(void* p) const { std::free(p); }
};
using MallocText = std::unique_ptr<char, MallocFree>;
using MallocBytes = std::unique_ptr<unsigned char, MallocFree>;

// Builds a container the way the packer does, from the primitives.
Bytes SealContainer(const Bytes& plain) {
    // The digest covers the plaintext followed by the build's constant, but only the plaintext is
    // encrypted. A reader therefore has to append the same constant after decrypting before it can
    // compare digests.
    Bytes salted(plain);
    salted.insert(salted.end(), std::begin(kn::build::kDataDigestConstant),
                  std::end(kn::build::kDataDigestConstant));
    CMd5Digest digest;
    ComputeMd5(salted.data(), salted.size(), digest);
    // Layout: 16 digest bytes, 4 bytes left at zero, then the ciphertext from offset 20. The extra
    // 16 bytes are the most that padding can add, and the resize below cuts the buffer to the
    // length really written.
    Bytes sealed(20 + plain.size() + 16, 0);
    std::memcpy(sealed.data(), digest.GetBytes(), 16);
    // data() of an empty vector may be null, so the empty case passes another valid pointer along
    // with length 0. The cipher then has nothing to read but still writes one block of padding.
    int cipherLength = AesCbcEncrypt(plain.empty() ? salted.data() : plain.data(),
                                     static_cast<int>(plain.size()), DataKey(), DataIv(), sealed.data() + 20);
    // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
    // in a function that returns Bytes.
    EXPECT_GT(cipherLength, 0);
    sealed.resize(20 + static_cast<std::size_t>(cipherLength));
    return sealed;
}

// Gives the raw bytes of a token: 12 of IV, 16 of tag, then as many ciphertext bytes as the text
// has. The length comes from the decoder and not from strlen, since zero bytes can occur inside.
Bytes DecodeToken(const char* token) {
    int decoded = 0;
    MallocBytes bytes(Base64Decode(token, static_cast<int>(std::strlen(token)), 0, &decoded));
    return Bytes(bytes.get(), bytes.get() + decoded);
}

// Inverse of DecodeToken, used to turn altered bytes back into a token. The return copies the text
// into a std::string before the owner frees the buffer.
std::string EncodeToken(const Bytes& bytes) {
    MallocText text(Base64Encode(bytes.data(), static_cast<int>(bytes.size()), 0));
    return text.get();
}

// --- MD5 ---------------------------------------------------------------

TEST(DataCodecMd5, KnownDigests) {
    struct Row {
        const char* input;
        const char* hex;
    };
    const Row rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    };
    for (const Row& row : rows) {
        CMd5Digest digest;
        // The length is passed separately, so the terminator is not hashed. The empty row thus
        // digests zero bytes and still has a well-defined result.
        std::string hex = ComputeMd5(row.input, std::strlen(row.input), digest);
        EXPECT_EQ(hex, row.hex) << '"' << row.input << '"';
        EXPECT_STREQ(digest.GetHex(), row.hex);
        EXPECT_EQ(digest.GetLength(), 16);
        EXPECT_EQ(Bytes(digest.GetBytes(), digest.GetBytes() + 16), FromHex(row.hex));
        // The record: raw bytes, a zero, the hex text, a zero.
        EXPECT_EQ(digest.GetBytes()[16], 0);
        // Compares addresses, not texts: the hex form must lie in the same record as the raw
        // bytes. Offsets 0 to 15 hold the bytes, 16 a zero, 17 to 48 the hex digits and 49 the
        // last zero.
        EXPECT_EQ(digest.GetHex(), reinterpret_cast<const char*>(digest.GetBytes()) + 17);
        EXPECT_EQ(digest.GetHex()[32], '\0');
    }
}

// --- AES-256-CBC -------------------------------------------------------

// NIST SP 800-38A, F.2.5 CBC-AES256.Encrypt.
const char kNistKey[] = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
const char kNistIv[] = "000102030405060708090a0b0c0d0e0f";
const char kNistPlain[] =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const char kNistCipher[] =
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";

// Ties the cipher to a published vector before anything else relies on it. A round trip alone
// would also pass if encryption and decryption shared the same mistake.
TEST(DataCodecCbc, MatchesNistVectorAndRoundTrips) {
    const Bytes key = FromHex(kNistKey), iv = FromHex(kNistIv), plain = FromHex(kNistPlain);
    Bytes cipher(plain.size() + 16);
    // PKCS#7 adds one whole block to 64 bytes; the first 64 are the vector's.
    ASSERT_EQ(AesCbcEncrypt(plain.data(), 64, key.data(), iv.data(), cipher.data()), 80);
    EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 64), FromHex(kNistCipher));

    Bytes back(cipher.size() + 16);
    // The returned length is the one after padding is removed: 80 bytes go in and 64 come out. The
    // buffer is larger than that, so only the first 64 bytes are compared.
    ASSERT_EQ(AesCbcDecrypt(cipher.data(), 80, key.data(), iv.data(), back.data()), 64);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 64), plain);
}

// A full block of padding is added even when the length already fits, so the padding can always be
// told from data. Lengths 0 and 15 give 16 bytes, 16 and 31 give 32, 32 gives 48, and 100 gives (6
// + 1) * 16 = 112.
TEST(DataCodecCbc, PaddingTakesEachLengthToTheNextWholeBlock) {
    for (int length : {0, 1, 15, 16, 17, 31, 32, 100}) {
        Bytes plain(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i) plain[i] = static_cast<unsigned char>(i * 7 + 1);
        Bytes cipher(plain.size() + 16);
        const int cipherLength = AesCbcEncrypt(plain.empty() ? cipher.data() : plain.data(), length,
                                               DataKey(), DataIv(), cipher.data());
        EXPECT_EQ(cipherLength, (length / 16 + 1) * 16) << length;
        Bytes back(cipher.size() + 16);
        // Fatal on mismatch, because the next line builds a range from this length.
        ASSERT_EQ(AesCbcDecrypt(cipher.data(), cipherLength, DataKey(), DataIv(), back.data()), length);
        EXPECT_EQ(Bytes(back.begin(), back.begin() + length), plain);
    }
}

TEST(DataCodecCbc, RefusesBadLengthsAndBadPadding) {
    Bytes cipher(96, 0x5a), out(96 + 16);
    // None of these is a positive multiple of 16. Zero is refused as well, since even an empty
    // plaintext encrypts to one block. The buffer holds 96 bytes, so a refusal comes from the
    // length and not from a lack of data.
    for (int length : {0, 1, 15, 17, 33, 95}) {
        EXPECT_EQ(AesCbcDecrypt(cipher.data(), length, DataKey(), DataIv(), out.data()), -1) << length;
    }
    // The NIST ciphertext has no padding: its last plaintext block ends in
    // 0x10 but is no block of sixteen 0x10 bytes.
    const Bytes key = FromHex(kNistKey), iv = FromHex(kNistIv), nist = FromHex(kNistCipher);
    EXPECT_EQ(AesCbcDecrypt(nist.data(), 64, key.data(), iv.data(), out.data()), -1);
    EXPECT_EQ(AesCbcEncrypt(nullptr, 16, DataKey(), DataIv(), out.data()), -1);
}

// --- AES-256-GCM -------------------------------------------------------

TEST(DataCodecGcm, MatchesKnownVectors) {
    // The published GCM test cases 13 and 14: zero key and IV.
    struct Row {
        const char* plain;
        const char* cipher;
        const char* tag;
    };
    const Row rows[] = {
        {"", "", "530f8afbc74536b9a963b4f1c4cb738b"},
        {"00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18",
         "d0d1c8a799996bf0265b98b5d48ab919"},
    };
    const Bytes key(32, 0), iv(12, 0);
    for (const Row& row : rows) {
        const Bytes plain = FromHex(row.plain);
        // One spare byte keeps cipher.data() pointing at real storage in the row with an empty
        // plaintext. That row produces no ciphertext at all, and its tag is the whole result.
        Bytes cipher(plain.size() + 1), tag(16);
        const int length = static_cast<int>(plain.size());
        ASSERT_EQ(AesGcmEncrypt(plain.data(), length, nullptr, 0, key.data(), iv.data(), 12, cipher.data(),
                                tag.data()),
                  length);
        EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + length), FromHex(row.cipher));
        EXPECT_EQ(tag, FromHex(row.tag));
    }
}

// The tag has to cover the ciphertext and the additional data alike. Each attempt below changes
// just one of tag, ciphertext and additional data and leaves the other two intact, so a failure
// shows which input went unchecked.
TEST(DataCodecGcm, RoundTripsAndRefusesAnyTampering) {
    const Bytes plain = FromText("the reward of the second chapter");
    const Bytes aad = FromText("header");
    const Bytes iv = FromText("ABCDEFGHIJKL");
    Bytes cipher(plain.size()), tag(16);
    const int length = static_cast<int>(plain.size());
    ASSERT_EQ(AesGcmEncrypt(plain.data(), length, aad.data(), 6, DataKey(), iv.data(), 12, cipher.data(),
                            tag.data()),
              length);

    // Decrypts with the key and IV of the seal and turns a refusal, a negative length, into the
    // single byte 0xee. The true plaintext has 32 bytes, so the marker cannot be mistaken for it,
    // and every outcome can be compared as one value.
    auto open = [&](const Bytes& c, const Bytes& a, const Bytes& t) {
        Bytes out(c.size() + 1);
        int n = AesGcmDecrypt(c.data(), static_cast<int>(c.size()), a.data(), static_cast<int>(a.size()),
                              t.data(), DataKey(), iv.data(), 12, out.data());
        return n < 0 ? Bytes{0xee} : Bytes(out.begin(), out.begin() + n);
    };
    EXPECT_EQ(open(cipher, aad, tag), plain);

    Bytes badTag = tag;
    badTag[15] ^= 1;
    EXPECT_EQ(open(cipher, aad, badTag), Bytes{0xee});
    Bytes badCipher = cipher;
    badCipher[3] ^= 0x80;
    EXPECT_EQ(open(badCipher, aad, tag), Bytes{0xee});
    // Only the case of the first letter differs, 0x68 against 0x48, which is a single bit of data
    // that is authenticated but not encrypted.
    EXPECT_EQ(open(cipher, FromText("Header"), tag), Bytes{0xee});
}

// --- Base64 ------------------------------------------------------------

TEST(DataCodecBase64, KnownTextsRoundTrip) {
    struct Row {
        const char* plain;
        const char* encoded;
    };
    // The rows step through all three remainders of the length by 3: "f" leaves one byte and ends
    // in "==", "fo" leaves two and ends in "=", "foo" needs no filler. The empty text must give an
    // empty string and a non-null buffer in both directions.
    const Row rows[] = {{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="},
                        {"foobar", "Zm9vYmFy"}};
    for (const Row& row : rows) {
        const int length = static_cast<int>(std::strlen(row.plain));
        MallocText text(Base64Encode(reinterpret_cast<const unsigned char*>(row.plain), length, 0));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text.get(), row.encoded);
        // Starts at -1 so that the empty row passes only if the decoder really writes 0.
        int decoded = -1;
        MallocBytes bytes(Base64Decode(row.encoded, static_cast<int>(std::strlen(row.encoded)), 0, &decoded));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(decoded, length);
        EXPECT_EQ(std::memcmp(bytes.get(), row.plain, static_cast<std::size_t>(length)), 0);
    }
}

TEST(DataCodecBase64, LineBreaksOnlyWithFlagBitZero) {
    Bytes data(200);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 13);
    MallocText oneLine(Base64Encode(data.data(), 200, 0));
    ASSERT_NE(oneLine, nullptr);
    EXPECT_EQ(std::strchr(oneLine.get(), '\n'), nullptr);
    // 200 bytes are 66 groups of three plus two left over: 66 * 4 + 4 = 268 characters.
    EXPECT_EQ(std::strlen(oneLine.get()), 268u);

    MallocText lines(Base64Encode(data.data(), 200, kBase64Lines));
    ASSERT_NE(lines, nullptr);
    std::string text = lines.get();
    std::string joined;
    std::size_t start = 0;
    // Walks the wrapped text line by line and collects it without the newlines. Its 268 characters
    // make four lines of 64 and one of 12, and the last line must end in a newline too.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "every line ends in a newline";
        const std::size_t width = end - start;
        // A further line follows, so this one has to be full. Only the last line may be shorter
        // than 64.
        if (end + 1 < text.size()) {
            EXPECT_EQ(width, 64u);
        }
        EXPECT_LE(width, 64u);
        joined += text.substr(start, width);
        start = end + 1;
    }
    EXPECT_EQ(joined, oneLine.get());

    // Decodes each form with the flags it was encoded with. Both pairs must deduce the same type
    // for the braced list to compile, so kBase64Lines has to be an int like the literal 0.
    for (const auto& [encoded, flags] : {std::pair{text, kBase64Lines}, std::pair{joined, 0}}) {
        int decoded = 0;
        MallocBytes back(Base64Decode(encoded.c_str(), static_cast<int>(encoded.size()), flags, &decoded));
        ASSERT_EQ(decoded, 200) << flags;
        EXPECT_EQ(Bytes(back.get(), back.get() + 200), data);
    }
}

// --- Tokens ------------------------------------------------------------

TEST(DataCodecToken, RoundTripsAlsoWhenTagOrCiphertextHoldZeroBytes) {
    const char* texts[] = {"", "a", "reward:1001;gold=500", "{\"id\":7,\"items\":[1,2,3]}"};
    bool zeroInTag = false, zeroInCipher = false;
    // Each text is sealed 100 times. That gives 400 * 16 = 6400 tag bytes and 100 * (1 + 20 + 24)
    // = 4500 ciphertext bytes, against a chance of 1 in 256 that a given byte is zero.
    for (int round = 0; round < 400; ++round) {
        const char* text = texts[round % 4];
        MallocText token(EncryptToken(text));
        ASSERT_NE(token, nullptr);
        const Bytes bytes = DecodeToken(token.get());
        ASSERT_EQ(bytes.size(), 28 + std::strlen(text));
        // Starts behind the IV, whose bytes are letters and digits and so are never zero. Bytes 12
        // to 27 belong to the tag, the rest to the ciphertext. Code that measured either part as a
        // C string would stop at such a zero and fail the round trip.
        for (std::size_t i = 12; i < bytes.size(); ++i) {
            if (bytes[i] == 0) (i < 28 ? zeroInTag : zeroInCipher) = true;
        }
        MallocText back(DecryptToken(token.get()));
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back.get(), text);
    }
    // Over 400 seals each case turns up with near certainty.
    EXPECT_TRUE(zeroInTag);
    EXPECT_TRUE(zeroInCipher);
}

// Sealing one text twice must give two different tokens. GCM depends on this, because its
// protection fails when an IV is used twice under one key.
TEST(DataCodecToken, InitialVectorIsFreshAndWithinTheAlphabet) {
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    MallocText first(EncryptToken("same text"));
    MallocText second(EncryptToken("same text"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STRNE(first.get(), second.get());
    for (int round = 0; round < 50; ++round) {
        MallocText token(EncryptToken("x"));
        const Bytes bytes = DecodeToken(token.get());
        ASSERT_GE(bytes.size(), 12u);
        for (int i = 0; i < 12; ++i) EXPECT_NE(alphabet.find(static_cast<char>(bytes[i])), std::string::npos);
    }
}

TEST(DataCodecToken, RefusesTamperedOrShortTokens) {
    MallocText token(EncryptToken("claim 300 gems"));
    ASSERT_NE(token, nullptr);
    const Bytes bytes = DecodeToken(token.get());
    // One byte changed in the IV, the tag and the ciphertext in turn.
    for (std::size_t at : {std::size_t{0}, std::size_t{11}, std::size_t{12}, std::size_t{27}, std::size_t{28},
                           bytes.size() - 1}) {
        Bytes changed = bytes;
        changed[at] ^= 0x01;
        // The owner frees the text if a damaged token is accepted after all. The temporary string
        // from EncodeToken lives to the end of the full expression, so its c_str() stays valid
        // during the call.
        EXPECT_EQ(MallocText(DecryptToken(EncodeToken(changed).c_str())), nullptr) << at;
    }
    // One byte less than IV and tag together. The shortest valid token has 28 bytes and stands for
    // the empty text.
    Bytes shorter(bytes.begin(), bytes.begin() + 27);
    EXPECT_EQ(MallocText(DecryptToken(EncodeToken(shorter).c_str())), nullptr);
    EXPECT_EQ(MallocText(DecryptToken("")), nullptr);
    EXPECT_EQ(MallocText(DecryptToken("not base64 at all!")), nullptr);
    EXPECT_EQ(MallocText(DecryptToken(nullptr)), nullptr);
}

// --- Data file paths ---------------------------------------------------

TEST(DataCodecPath, MapsLogicalNamesUnderData) {
    struct Row {
        const char* name;
        const char* path;
    };
    const Row rows[] = {
        {"config/def_buffs.xml", "data/def_buffs.xml"},
        {"config/def_bt.xml", "data/def_bt.xml"},
        {"json/TroopSettings.json", "data/TroopSettings.json"},
        {"a/b/c.xml", "data/b/c.xml"},
        {"x.json", "data/x.json"},
    };
    for (const Row& row : rows) EXPECT_STREQ(DataFilePath(row.name), row.path) << row.name;
}

TEST(DataCodecPath, NameThatDoesNotFitGivesNoPath) {
    const std::string fits = "json/" + std::string(250, 'a');  // "data/" + 250 = 255 characters
    // 5 + 251 = 256 characters is one too many. The answer is an empty string and not a shortened
    // path, which could name a different file.
    const std::string tooLong = "json/" + std::string(251, 'a');
    EXPECT_EQ(std::strlen(DataFilePath(fits.c_str())), 255u);
    EXPECT_STREQ(DataFilePath(tooLong.c_str()), "");
}

// --- Containers --------------------------------------------------------

struct Opened {
    bool ok = false;
    std::string text;
    int length = -1;
};

// Opens a container and records the outcome. The length is preset to 99, a value no test expects,
// so a refusal has to write 0 itself. On success the buffer must hold one zero byte behind the
// counted text, so callers may treat it as a C string.
Opened Open(const Bytes& container) {
    Opened result;
    result.length = 99;
    std::unique_ptr<char[]> plain(OpenDataContainer(container.data(), container.size(), &result.length));
    result.ok = plain != nullptr;
    if (plain) {
        result.text.assign(plain.get(), static_cast<std::size_t>(result.length));
        EXPECT_EQ(plain[result.length], '\0');
    }
    return result;
}

TEST(DataCodecContainer, OnlyBytesSixteenToNineteenAreFree) {
    const std::string text = "[{\"Id\": 1, \"GridRows\": 24, \"GridCols\": 32}]";
    const Bytes sealed = SealContainer(FromText(text));
    // The text has 43 characters, which padding takes to 48.
    ASSERT_EQ(sealed.size(), 20u + 48u);
    Opened opened = Open(sealed);
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.text, text);
    EXPECT_EQ(opened.length, static_cast<int>(text.size()));

    // Flips the lowest and the highest bit of each byte in turn. A change in bytes 0 to 15 spoils
    // the stored digest, and a change from byte 20 on garbles the plaintext or its padding. Bytes
    // 16 to 19 enter neither the digest nor the cipher, so the container must still open with the
    // same text.
    for (std::size_t at = 0; at < sealed.size(); ++at) {
        for (unsigned char flip : {0x01, 0x80}) {
            Bytes changed = sealed;
            changed[at] ^= flip;
            Opened result = Open(changed);
            if (at >= 16 && at < 20) {
                EXPECT_TRUE(result.ok) << "byte " << at;
                EXPECT_EQ(result.text, text);
            } else {
                EXPECT_FALSE(result.ok) << "byte " << at;
                EXPECT_EQ(result.length, 0);
            }
        }
    }
}

// An empty plaintext is a success and must stay distinct from a refusal: the pointer is non-null
// and the length 0. With 20 bytes of head and one block of padding, 36 bytes is the smallest
// container.
TEST(DataCodecContainer, EmptyPlaintextIsOneZeroByte) {
    const Bytes sealed = SealContainer({});
    ASSERT_EQ(sealed.size(), 36u);
    int length = 99;
    std::unique_ptr<char[]> plain(OpenDataContainer(sealed.data(), sealed.size(), &length));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(plain[0], '\0');
}

TEST(DataCodecContainer, RefusesWrongSizes) {
    const Bytes sealed = SealContainer(FromText("seventeen bytes!!"));
    ASSERT_EQ(sealed.size(), 52u);
    const Bytes empty = SealContainer({});
    struct Row {
        const char* what;
        Bytes bytes;
    };
    Bytes appended = sealed;
    appended.insert(appended.end(), 16, 0x10);
    // Sizes below 36 or with a part of a block can be refused by arithmetic alone. A lost or extra
    // block leaves whole blocks (36 and 68 bytes), so there the padding or the digest has to give
    // it away. The appended 0x10 bytes are read as ciphertext, not as padding.
    const Row rows[] = {
        {"nothing", {}},
        {"35 bytes of an empty container", Bytes(empty.begin(), empty.begin() + 35)},
        {"a head alone", Bytes(sealed.begin(), sealed.begin() + 20)},
        {"a cut block", Bytes(sealed.begin(), sealed.end() - 1)},
        {"a lost block", Bytes(sealed.begin(), sealed.end() - 16)},
        {"an extra byte",
         [&] {
             Bytes b = sealed;
             b.push_back(0);
             return b;
         }()},
        {"an extra block", appended},
    };
    for (const Row& row : rows) {
        Opened result = Open(row.bytes);
        EXPECT_FALSE(result.ok) << row.what;
        EXPECT_EQ(result.length, 0) << row.what;
    }
    int length = 5;
    // The pointer is checked although the size looks plausible, and the length is reset even on
    // this path.
    EXPECT_EQ(OpenDataContainer(nullptr, 100, &length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST(DataCodecContainer, RefusesAContainerSealedWithAnotherConstant) {
    const Bytes plain = FromText("<buffs/>");
    Bytes salted = plain;
    salted.insert(salted.end(), {0, 0, 0, 0});
    CMd5Digest digest;
    ComputeMd5(salted.data(), salted.size(), digest);
    // Ciphertext and padding stay correct and only the stored digest is exchanged, so the refusal
    // must come from the digest comparison.
    Bytes sealed = SealContainer(plain);
    std::memcpy(sealed.data(), digest.GetBytes(), 16);
    EXPECT_FALSE(Open(sealed).ok);
}

// --- Reading data files through the bundle -----------------------------

class DataCodecFileTest : public ::testing::Test {
protected:
    std::filesystem::path m_root;

    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array. The shared file-utils instance is dropped before the new root is set, so none made by
    // an earlier test is carried over.
    void SetUp() override {
        char pattern[] = "/tmp/mf_codec_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot(m_root.string());
    }

    // The instance and the root are reset before the directory is deleted, so nothing keeps
    // referring to a removed path.
    void TearDown() override {
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot("");
        std::filesystem::remove_all(m_root);
    }

    // Creates the parent directories first, because ofstream does not. The stream is a temporary
    // that closes at the end of the statement, so the bytes are in the file before the test reads
    // it.
    void Put(const std::string& relative, const Bytes& bytes) {
        const std::filesystem::path path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};

// Covers the whole way from logical name to text: "json/MapSettings.json" maps to
// "data/MapSettings.json", which is found in the bundle's "res" directory, read and unsealed. The
// length argument may be left out.
TEST_F(DataCodecFileTest, LoadsSealedFilesByLogicalName) {
    Put("res/data/MapSettings.json", SealContainer(FromText("[{\"Id\": 1}]")));
    Put("res/data/strings_en.xml", SealContainer(FromText("<strings/>")));
    Put("res/data/empty.json", SealContainer({}));
    struct Row {
        const char* name;
        const char* text;
    };
    const Row rows[] = {
        {"json/MapSettings.json", "[{\"Id\": 1}]"},
        {"strings_en.xml", "<strings/>"},
        {"json/empty.json", ""},
    };
    for (const Row& row : rows) {
        int length = -1;
        std::unique_ptr<char[]> plain(LoadEncryptedDataFile(row.name, &length));
        ASSERT_NE(plain, nullptr) << row.name;
        EXPECT_EQ(length, static_cast<int>(std::strlen(row.text)));
        EXPECT_STREQ(plain.get(), row.text);
    }
    std::unique_ptr<char[]> withoutLength(LoadEncryptedDataFile("json/MapSettings.json"));
    EXPECT_NE(withoutLength, nullptr);
}

TEST_F(DataCodecFileTest, RefusesMissingDamagedAndUnsafeFiles) {
    Put("res/data/plain.json", FromText("[{\"Id\": 1}, {\"Id\": 2}, {\"Id\": 3}]"));
    Put("res/data/short.json", Bytes(35, 0x41));
    // A correctly sealed container outside the data directory. "json/../../secret.json" would map
    // to "data/../../secret.json" and reach it, so only the rule against ".." can refuse that
    // name.
    Put("secret.json", SealContainer(FromText("outside data/")));
    Put("res/data/sub/x.json", SealContainer(FromText("nested")));
    const char* names[] = {"json/missing.json",
                           "json/plain.json",
                           "json/short.json",
                           "../secret.json",
                           "json/../../secret.json",
                           "/json/x.json",
                           ""};
    for (const char* name : names) {
        int length = 42;
        std::unique_ptr<char[]> plain(LoadEncryptedDataFile(name, &length));
        EXPECT_EQ(plain, nullptr) << name;
        EXPECT_EQ(length, 0) << name;
    }
    // A ".." after the first slash would otherwise survive the mapping.
    int length = 0;
    // The mapped path would lead to an existing, valid file, yet it is refused for its "..". The
    // next line opens the same file by its direct name, which rules out a damaged container as the
    // cause.
    EXPECT_EQ(std::unique_ptr<char[]>(LoadEncryptedDataFile("json/sub/../sub/x.json", &length)), nullptr);
    EXPECT_NE(std::unique_ptr<char[]>(LoadEncryptedDataFile("json/sub/x.json", &length)), nullptr);
}

// This function does no mapping of its own. The logical name is looked up as it stands, finds no
// file, and the length falls from 2 back to 0.
TEST_F(DataCodecFileTest, ReadEncryptedFileTakesAMappedPath) {
    Put("res/data/TroopSettings.json", SealContainer(FromText("[]")));
    int length = 0;
    std::unique_ptr<char[]> plain(ReadEncryptedFile("data/TroopSettings.json", &length));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(length, 2);
    EXPECT_STREQ(plain.get(), "[]");
    EXPECT_EQ(std::unique_ptr<char[]>(ReadEncryptedFile("json/TroopSettings.json", &length)), nullptr);
    EXPECT_EQ(length, 0);
}

}  // namespace
