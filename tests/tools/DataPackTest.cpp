/*
 * Tests the sealed data container from three sides: the packer's own seal and open, the game's
 * loader, and a container put together by the openssl tool. The cases share a fixture that gives
 * each one a fresh temporary folder and makes it the game's bundle root. The openssl fixture
 * builds on that one and leaves sealed.bin there for its cases to open. Damaged or unsuitable
 * input must be refused without leaving an output file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DataPack.h"
#include "TestPaths.h"
#include "codec/DataCodec.h"
#include "file/knFileUtilsLinux.h"
#include "knBuildSettings.h"
#include "support/SkipOrFail.h"
#include "support/TestAlarm.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

Bytes ReadAll(const fs::path& path) {
    // A file that cannot be opened reads as empty bytes, so a comparison with expected text fails
    // instead of crashing.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the caller reads the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        // The high half of the byte comes first and zeros are kept: 0x0a gives "0a". A key of 32
        // bytes thus always gives 64 digits.
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

bool HaveCommand(const char* name) {
    // The name goes into the shell line unquoted, so pass a plain command word.
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

class DataPackTest : public ::testing::Test {
protected:
    fs::path m_dir;

    void SetUp() override {
        char pattern[] = "/tmp/mf_datapack_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // The instance is dropped before the root changes, so that nothing held by an earlier
        // case's instance carries over into this one.
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot(m_dir.string());
    }

    void TearDown() override {
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot("");
        fs::remove_all(m_dir);
    }
};

TEST_F(DataPackTest, SealThenOpenGivesTheBytesBack) {
    // 300 bytes run past one byte's range and hold zeros throughout, so code that stopped at a
    // zero byte would lose data.
    Bytes binary(300);
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<unsigned char>(i % 7 == 0 ? 0 : i);
    // The lengths 15, 16 and 17 lie around the cipher's 16-byte block, where the padding changes
    // size.
    const Bytes plains[] = {{}, {'x'}, Bytes(15, 'a'), Bytes(16, 'b'), Bytes(17, 'c'), binary};
    for (const Bytes& plain : plains) {
        const Bytes sealed = datapack::Seal(plain);
        // The container is a 16-byte digest, 4 more bytes and the padded cipher text. Padding
        // always adds at least one byte: 15 bytes give 20 + 16 = 36, while 16 bytes need a further
        // whole block and give 20 + 32 = 52. The assertion also guards the iterators on the next
        // line, which need 20 bytes.
        ASSERT_EQ(sealed.size(), 20 + (plain.size() / 16 + 1) * 16) << plain.size();
        EXPECT_EQ(Bytes(sealed.begin() + 16, sealed.begin() + 20), Bytes(4, 0));
        // The leftover byte shows whether Open replaces the output; without it, the empty plain
        // text would match even if Open wrote nothing.
        Bytes opened{'?'};
        ASSERT_TRUE(datapack::Open(sealed, opened)) << plain.size();
        EXPECT_EQ(opened, plain);
    }
}

TEST_F(DataPackTest, OpenRefusesWhatIsNotOurs) {
    Bytes sealed = datapack::Seal({'{', '}'});
    // Byte 3 lies in the digest, so the cipher text is intact and only the digest comparison can
    // fail.
    sealed[3] ^= 1;
    Bytes opened{'?'};
    EXPECT_FALSE(datapack::Open(sealed, opened));
    EXPECT_TRUE(opened.empty());
    // 35 bytes is one short of the smallest container, 20 + 16.
    EXPECT_FALSE(datapack::Open(Bytes(35, 0), opened));
    // Long enough, but the 980 bytes after the header are not a multiple of 16.
    EXPECT_FALSE(datapack::Open(Bytes(1000, 0x33), opened));
}

TEST_F(DataPackTest, SealedFileLoadsThroughTheGame) {
    const std::string text = "[{\"Id\": 1, \"GridRows\": 24}]\n";
    WriteAll(m_dir / "MapSettings.json", Bytes(text.begin(), text.end()));
    // The output's folders do not exist yet.
    ASSERT_TRUE(datapack::SealFile((m_dir / "MapSettings.json").string(),
                                   (m_dir / "res/data/MapSettings.json").string()));
    int length = 0;
    // The caller owns the returned array. The text is compared by the reported length, so the
    // check does not rely on a terminating zero.
    std::unique_ptr<char[]> plain(LoadEncryptedDataFile("json/MapSettings.json", &length));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::string(plain.get(), static_cast<std::size_t>(length)), text);

    ASSERT_TRUE(datapack::OpenFile((m_dir / "res/data/MapSettings.json").string(),
                                   (m_dir / "out/opened.json").string()));
    EXPECT_EQ(ReadAll(m_dir / "out/opened.json"), Bytes(text.begin(), text.end()));
}

TEST_F(DataPackTest, FailuresWriteNothing) {
    // A reader that waited on the FIFO would block: the alarm fails the case in seconds.
    const mftest::CTestAlarm alarm(30);
    EXPECT_FALSE(datapack::SealFile((m_dir / "missing.json").string(), (m_dir / "sealed").string()));
    EXPECT_FALSE(fs::exists(m_dir / "sealed"));
    // Two bytes cannot even hold the 20-byte header, so opening this file must fail.
    WriteAll(m_dir / "plain.json", {'[', ']'});
    EXPECT_FALSE(datapack::OpenFile((m_dir / "plain.json").string(), (m_dir / "opened").string()));
    EXPECT_FALSE(fs::exists(m_dir / "opened"));
    // An output that is no regular file is left alone rather than renamed over.
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(datapack::SealFile((m_dir / "plain.json").string(), (m_dir / "pipe").string()));
    EXPECT_TRUE(fs::is_fifo(m_dir / "pipe"));
}

// A container assembled with the openssl command line alone, independent of
// the game's codec, must open with the packer.
class DataPackOpensslTest : public DataPackTest {
protected:
    std::string m_text = "<buffs><buff id=\"1\" name=\"Rally\"/></buffs>\n";

    void SetUp() override {
        DataPackTest::SetUp();
        // Both outcomes of the macro return from SetUp, and the test body then does not run.
        if (!HaveCommand("openssl")) MF_SKIP_OR_FAIL("openssl command line tool not installed");
        WriteAll(m_dir / "plain.xml", Bytes(m_text.begin(), m_text.end()));
        std::string constant;
        for (unsigned char byte : kn::build::kDataDigestConstant) {
            char octal[8];
            // Three fixed octal digits keep a byte apart from a digit that follows it: 10 becomes
            // \012, which the script's printf turns back into one byte.
            std::snprintf(octal, sizeof(octal), "\\%03o", byte);
            constant += octal;
        }
        // The key goes in through a file so that it never appears in a log.
        const std::string key = Hex(reinterpret_cast<const unsigned char*>(kn::build::kDataKey), 32);
        const std::string iv = Hex(reinterpret_cast<const unsigned char*>(kn::build::kDataIv), 16);
        // The digest covers the plain text followed by the constant, in that order. The four bytes
        // after it are "free" here but zeros from Seal, so these cases also show that opening does
        // not depend on them.
        std::ofstream(m_dir / "seal.sh")
            << "set -e\n"
            << "cd '" << m_dir.string() << "'\n"
            << "printf '" << constant << "' > constant\n"
            << "cat plain.xml constant | openssl dgst -md5 -binary > digest\n"
            << "openssl enc -aes-256-cbc -K " << key << " -iv " << iv << " -in plain.xml -out cipher\n"
            << "printf 'free' > skipped\n"
            << "cat digest skipped cipher > sealed.bin\n";
        ASSERT_EQ(std::system(("sh '" + (m_dir / "seal.sh").string() + "' >/dev/null 2>&1").c_str()), 0);
        // The script contains the key in hex, so it is removed as soon as it has run.
        fs::remove(m_dir / "seal.sh");
        // The 43-byte text pads to 48, which gives 68 bytes in all.
        ASSERT_EQ(fs::file_size(m_dir / "sealed.bin"), 20 + (m_text.size() / 16 + 1) * 16);
    }
};

TEST_F(DataPackOpensslTest, OpensWithThePacker) {
    ASSERT_TRUE(datapack::OpenFile((m_dir / "sealed.bin").string(), (m_dir / "opened.xml").string()));
    EXPECT_EQ(ReadAll(m_dir / "opened.xml"), Bytes(m_text.begin(), m_text.end()));
}

TEST_F(DataPackOpensslTest, OpensWithTheDatapackCommand) {
    const fs::path tool = fs::path(testsupport::BinaryDir()) / "tools/datapack/datapack";
    if (!fs::exists(tool)) MF_SKIP_OR_FAIL("datapack is not built in this tree");
    const std::string command = "'" + tool.string() + "' open '" + (m_dir / "sealed.bin").string() + "' '" +
                                (m_dir / "cli/opened.xml").string() + "'";
    // The cli folder does not exist yet, so the command has to create it, and must exit with 0.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadAll(m_dir / "cli/opened.xml"), Bytes(m_text.begin(), m_text.end()));

    // The command refuses the container once its digest is changed.
    Bytes sealed = ReadAll(m_dir / "sealed.bin");
    // Byte 0 belongs to the digest; the cipher text stays as it was.
    sealed[0] ^= 0x40;
    WriteAll(m_dir / "bad.bin", sealed);
    const std::string refused = "'" + tool.string() + "' open '" + (m_dir / "bad.bin").string() + "' '" +
                                (m_dir / "bad.xml").string() + "' 2>/dev/null";
    EXPECT_NE(std::system(refused.c_str()), 0);
    EXPECT_FALSE(fs::exists(m_dir / "bad.xml"));
}

}  // namespace
