#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "file/knAtomicFile.h"
#include "file/knRegularFile.h"
#include "support/TestAlarm.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A writable folder and, beside it, a file that no save may touch.
class knAtomicFileTest : public ::testing::Test {
protected:
    fs::path m_root;
    fs::path m_folder;
    fs::path m_outside;

    void SetUp() override {
        char pattern[] = "/tmp/mf_atomic_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_folder = m_root / "data";
        fs::create_directories(m_folder);
        m_outside = m_root / "outside.txt";
        std::ofstream(m_outside, std::ios::binary) << "keep";
        ::chmod(m_outside.c_str(), 0640);
    }
    void TearDown() override { fs::remove_all(m_root); }

    bool Write(const fs::path& path, const std::string& text, mode_t mode = kn::kPrivateFileMode) {
        return kn::WriteFileAtomic(path.string(), text.data(), text.size(), mode);
    }

    std::set<std::string> FolderEntries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder)) names.insert(entry.path().filename());
        return names;
    }

    void ExpectOutsideUntouched() const {
        EXPECT_EQ(Contents(m_outside), "keep");
        struct stat info {};
        ASSERT_EQ(::stat(m_outside.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
    }
};

TEST_F(knAtomicFileTest, PlantedTemporaryLinkIsNeverFollowed) {
    const fs::path target = m_folder / "settings.cfg";
    ASSERT_TRUE(Write(target, "old"));
    // The names a writer of a fixed temporary name would use.
    fs::create_symlink(m_outside, m_folder / "settings.cfg.tmp");
    fs::create_symlink(m_outside, m_folder / ".settings.cfg.tmp");

    ASSERT_TRUE(Write(target, "new"));
    ExpectOutsideUntouched();
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(Contents(target), "new");
    EXPECT_EQ(FolderEntries(),
              (std::set<std::string>{"settings.cfg", "settings.cfg.tmp", ".settings.cfg.tmp"}));
}

TEST_F(knAtomicFileTest, TargetThatIsNotARegularFileIsRefused) {
    // A reader that waited on the FIFO would block: the alarm fails the case in seconds.
    const mftest::CTestAlarm alarm(30);
    const fs::path link = m_folder / "linked.cfg";
    fs::create_symlink(m_outside, link);
    const fs::path fifo = m_folder / "fifo.cfg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = m_folder / "folder.cfg";
    fs::create_directory(folder);

    for (const fs::path& target : {link, fifo, folder}) {
        EXPECT_FALSE(Write(target, "new")) << target;
    }
    ExpectOutsideUntouched();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"linked.cfg", "fifo.cfg", "folder.cfg"}));
}

TEST_F(knAtomicFileTest, ModeIsTheCallersWhateverTheUmask) {
    const mode_t previous = ::umask(077);
    ASSERT_TRUE(Write(m_folder / "private.bin", "x"));
    ASSERT_TRUE(Write(m_folder / "bundle.bin", "x", kn::kBundleFileMode));
    // Rewriting keeps the mode asked for, not the old file's.
    ASSERT_TRUE(Write(m_folder / "bundle.bin", "y", kn::kBundleFileMode));
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat((m_folder / "private.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat((m_folder / "bundle.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(knAtomicFileTest, ReaderRefusesWhatIsNoRegularFileWithoutBlocking) {
    // A reader that waited on the FIFO would block: the alarm fails the case in seconds.
    const mftest::CTestAlarm alarm(30);
    const fs::path fifo = m_folder / "store.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = m_folder / "zero.json";
    fs::create_symlink("/dev/zero", zero);
    const fs::path big = m_folder / "big.json";
    std::ofstream(big, std::ios::binary) << std::string(4097, 'x');

    std::string bytes = "stale";
    // A FIFO with no writer would block a plain open for ever.
    EXPECT_FALSE(kn::ReadRegularFile(fifo.string(), 4096, bytes));
    EXPECT_FALSE(kn::ReadRegularFile(zero.string(), 4096, bytes));
    EXPECT_FALSE(kn::ReadRegularFile(big.string(), 4096, bytes));
    EXPECT_FALSE(kn::ReadRegularFile(m_folder.string(), 4096, bytes));
    EXPECT_FALSE(kn::ReadRegularFile((m_folder / "missing").string(), 4096, bytes));
    EXPECT_TRUE(bytes.empty());

    ASSERT_TRUE(kn::ReadRegularFile(big.string(), 4097, bytes));
    EXPECT_EQ(bytes, std::string(4097, 'x'));
    // A link to a regular file is read: bundles may be built of links.
    fs::create_symlink(big, m_folder / "alias.json");
    EXPECT_TRUE(kn::ReadRegularFile((m_folder / "alias.json").string(), 4097, bytes));
}

}  // namespace
