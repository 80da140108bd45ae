/*
 * Tests how the file layer finds, reads and guards files, using real folders under /tmp. Most
 * cases share a fixture that points the file utilities at a fresh bundle root, puts files there
 * and compares what lookups and readers report. The utilities are a single instance with static
 * roots, so each test has to destroy the old instance and set the root before fetching a new one,
 * and reset the roots afterwards. Separate cases cover the relative path check, the stdio file
 * wrapper and the permissions of the packed bundle.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestPaths.h"
#include "file/knAtomicFile.h"
#include "file/knFile.h"
#include "file/knFileUtils.h"
#include "file/knFileUtilsLinux.h"
#include "support/TestAlarm.h"

namespace {

namespace fs = std::filesystem;

// A bundle folder of its own for each test; the file utilities start afresh.
class knFileUtilsTest : public ::testing::Test {
protected:
    fs::path m_root;
    // Borrowed from the singleton: after DestroyInstance it must be fetched again before use, as
    // several tests do.
    knFileUtils* m_utils = nullptr;

    void SetUp() override {
        char pattern[] = "/tmp/mf_files_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        // The old instance goes first, so that search paths added by an earlier test do not leak
        // into this one, and the root is set before the new instance is created.
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot(m_root.string());
        m_utils = knFileUtils::GetInstance();
    }

    void TearDown() override {
        // The roots are static and outlive the instance, so they are reset here too; otherwise the
        // next test would inherit a folder that is about to be deleted.
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot("");
        knFileUtilsLinux::SetWritableRoot("");
        fs::remove_all(m_root);
    }

    // Creates missing parent folders, replaces an existing file and returns the full path. The
    // name must be relative: joining an absolute one would discard m_root and write outside the
    // test folder.
    std::string Put(const std::string& relative, const std::string& contents) {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }

    std::string Path(const std::string& relative) const { return (m_root / relative).string(); }

    // Takes ownership of the returned buffer and builds the string from the reported size, so
    // embedded zero bytes survive. The "<null>" marker keeps a refused or missing file apart from
    // an empty one, which gives "".
    std::string ReadText(const std::string& name) {
        int size = -1;
        std::unique_ptr<char[]> text(m_utils->ReadTextFile(name, &size));
        return text ? std::string(text.get(), static_cast<std::size_t>(size)) : "<null>";
    }
};

// Both copies exist at first and the one under res wins; once that is removed, the same name falls
// through to the copy at the root.
TEST_F(knFileUtilsTest, DefaultRootLooksInResThenInTheBundleRoot) {
    EXPECT_EQ(m_utils->GetSearchPaths(), std::vector<std::string>{""});
    Put("res/ui/a.png", "res");
    Put("ui/a.png", "root");
    EXPECT_EQ(m_utils->FullPathForFilename("ui/a.png"), Path("res/ui/a.png"));
    EXPECT_EQ(ReadText("ui/a.png"), "res");
    fs::remove(m_root / "res/ui/a.png");
    EXPECT_EQ(m_utils->FullPathForFilename("ui/a.png"), Path("ui/a.png"));
    EXPECT_EQ(ReadText("ui/a.png"), "root");
    EXPECT_EQ(m_utils->FullPathForFilename("ui/missing.png"), "");
    EXPECT_FALSE(m_utils->FileExists("ui/missing.png"));
    // A folder is not a file.
    fs::create_directories(m_root / "res/ui/folder.png");
    EXPECT_FALSE(m_utils->FileExists("ui/folder.png"));
}

TEST_F(knFileUtilsTest, ReadersPassByWhatIsNoFileAsTheLookupDoes) {
    // A reader that waited on the FIFO would block: the alarm fails the case in seconds.
    const mftest::CTestAlarm alarm(30);
    fs::create_directories(m_root / "res/ui/folder.png");
    ASSERT_EQ(::mkfifo(Path("res/ui/fifo.png").c_str(), 0600), 0);
    // With only the folder or FIFO in res the read fails. Once a regular file of the same name
    // stands at the root, lookup and reader must both skip the res entry and agree on the root's
    // file.
    for (const std::string name : {"ui/folder.png", "ui/fifo.png"}) {
        EXPECT_EQ(ReadText(name), "<null>") << name;
        Put(name, "at the root");
        EXPECT_EQ(m_utils->FullPathForFilename(name), Path(name));
        EXPECT_EQ(ReadText(name), "at the root") << name;
    }
    // A file that is too large is refused where it is found, not passed by.
    Put("res/ui/big.png", "123456");
    Put("ui/big.png", "1");
    int size = -1;
    // The res copy has six bytes and the limit is five. The one-byte copy at the root would fit,
    // so a null result proves that the search stopped at the first regular file.
    EXPECT_EQ(std::unique_ptr<unsigned char[]>(m_utils->ReadBinaryFile("ui/big.png", &size, 5)), nullptr);
}

// Each added path goes to the front and gains a trailing slash if it lacks one. An empty path is
// accepted even though the list already holds one.
TEST_F(knFileUtilsTest, LaterSearchPathsComeFirst) {
    m_utils->AddSearchPath("hd");
    m_utils->AddSearchPath("sd/");
    m_utils->AddSearchPath("");
    EXPECT_EQ(m_utils->GetSearchPaths(), (std::vector<std::string>{"", "sd/", "hd/", ""}));

    knFileUtils::DestroyInstance();
    m_utils = knFileUtils::GetInstance();
    m_utils->AddSearchPath("hd");
    m_utils->AddSearchPath("sd/");
    Put("res/ui/b.png", "plain");
    Put("res/hd/ui/b.png", "hd");
    // Nothing exists under sd yet, so the search moves on to hd, which still comes before the
    // plain res copy.
    EXPECT_EQ(ReadText("ui/b.png"), "hd");
    Put("sd/ui/b.png", "sd at the root");
    // The order of search paths outweighs the order of res and root: sd was added last, so its
    // file at the root beats the hd file inside res.
    EXPECT_EQ(ReadText("ui/b.png"), "sd at the root");
    EXPECT_EQ(ReadText("ui/c.png"), "<null>");
}

TEST_F(knFileUtilsTest, AbsoluteNamesAndSearchPathsBypassTheBundle) {
    char pattern[] = "/tmp/mf_files_abs_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path outside = pattern;
    std::ofstream(outside / "save.dat", std::ios::binary) << "outside";
    // Plants a decoy where the absolute name would land if it were simply appended to the bundle's
    // res folder. Reading "inside the bundle" below would reveal such a join.
    Put("res" + (outside / "save.dat").string(), "inside the bundle");

    const std::string absolute = (outside / "save.dat").string();
    // A folder outside the game's is read only once it is a search path.
    EXPECT_FALSE(m_utils->FileExists(absolute));
    EXPECT_EQ(ReadText(absolute), "<null>");
    m_utils->AddSearchPath(outside.string());
    EXPECT_TRUE(m_utils->FileExists(absolute));
    EXPECT_TRUE(m_utils->IsFileExist(absolute));
    EXPECT_EQ(ReadText(absolute), "outside");
    EXPECT_FALSE(m_utils->FileExists((outside / "none.dat").string()));
    EXPECT_EQ(ReadText((outside / "none.dat").string()), "<null>");
    // An absolute search path serves relative names as well, here by joining the folder and
    // save.dat.
    EXPECT_EQ(m_utils->FullPathForFilename("save.dat"), absolute);
    fs::remove_all(outside);
}

TEST_F(knFileUtilsTest, IsFileExistFollowsTheBundleRules) {
    Put("res/ui/a.png", "x");
    Put("fonts/b.ttf", "x");
    Put("top.txt", "x");
    struct Row {
        std::string path;
        bool exists;
    };
    // The relative row "res/ui/a.png" is found from the root itself. The last row is false because
    // an absolute path is taken literally: the file lies under res/ui, and res is not slipped into
    // the middle of a full path.
    const Row rows[] = {
        {"", false},
        {"ui/a.png", true},
        {"fonts/b.ttf", true},
        {"top.txt", true},
        {"res/ui/a.png", true},
        {"ui/b.png", false},
        {Path("top.txt"), true},
        {Path("ui/a.png"), false},
    };
    for (const Row& row : rows) EXPECT_EQ(m_utils->IsFileExist(row.path), row.exists) << row.path;
}

TEST_F(knFileUtilsTest, TwoTimesLookupInsertsTheSuffixBeforeTheLastDot) {
    Put("res/ui/icon.big@2x.png", "2x");
    Put("res/ui/icon@2x.big.png", "wrong");
    EXPECT_EQ(m_utils->FullPathForFilename2x("ui/icon.big.png"), Path("res/ui/icon.big@2x.png"));
    Put("res/ui/noext@2x", "x");
    Put("res/ui/noext", "x");
    EXPECT_EQ(m_utils->FullPathForFilename2x("ui/noext"), "");
    EXPECT_EQ(m_utils->FullPathForFilename2x("ui/none.png"), "");
}

TEST_F(knFileUtilsTest, WholeFileReaders) {
    Put("res/empty.txt", "");
    Put("res/bytes.bin", std::string("a\0b", 3));

    int size = -1;
    std::unique_ptr<char[]> text(m_utils->ReadTextFile("empty.txt", &size));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(size, 0);
    // Text buffers end in a zero byte that the size does not count, so even an empty file yields a
    // buffer with one readable character.
    EXPECT_EQ(text[0], '\0');
    // The size pointer may be left out.
    std::unique_ptr<char[]> noSize(m_utils->ReadTextFile("empty.txt"));
    EXPECT_NE(noSize, nullptr);

    size = -1;
    std::unique_ptr<unsigned char[]> empty(m_utils->ReadBinaryFile("empty.txt", &size));
    EXPECT_NE(empty, nullptr);
    // An empty file is a success with size 0. A failure also sets size 0, so callers must tell the
    // two apart by the pointer.
    EXPECT_EQ(size, 0);

    std::unique_ptr<unsigned char[]> bytes(m_utils->ReadBinaryFile("bytes.bin", &size));
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(size, 3);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 'b');

    // Starts from a nonzero value to show that a failed read overwrites the size rather than
    // leaving it alone.
    size = 7;
    EXPECT_EQ(std::unique_ptr<unsigned char[]>(m_utils->ReadBinaryFile("missing.bin", &size)), nullptr);
    EXPECT_EQ(size, 0);
    // A folder opens under stdio but cannot be read.
    fs::create_directories(m_root / "res/adir");
    EXPECT_EQ(std::unique_ptr<unsigned char[]>(m_utils->ReadBinaryFile(Path("res/adir"), &size)), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(knFileUtilsTest, ReadersRefuseNamesThatClimbOutAndFilesThatAreNoFiles) {
    // A reader that waited on the FIFO would block: the alarm fails the case in seconds.
    const mftest::CTestAlarm alarm(30);
    Put("a/secret.txt", "secret");
    // Proves the file can be read by its plain name, so the failures below come from how the names
    // are written and not from a missing file.
    ASSERT_EQ(ReadText("a/secret.txt"), "secret");
    // The first three resolve to the secret file through "..": within the bundle, out of it and
    // back in through the root's own name, and as an absolute path. The last has 17 bytes with a
    // zero after the twelfth, so a C call would see only "a/secret.txt" while a check of the
    // ending would see ".png".
    const std::string names[] = {
        "res/../a/secret.txt",
        "res/../../" + m_root.filename().string() + "/a/secret.txt",
        Path("res/../a/secret.txt"),
        std::string("a/secret.txt\0.png", 17),
    };
    for (const std::string& name : names) {
        EXPECT_EQ(ReadText(name), "<null>") << name;
        int size = -1;
        EXPECT_EQ(std::unique_ptr<unsigned char[]>(m_utils->ReadBinaryFile(name, &size)), nullptr) << name;
        EXPECT_EQ(m_utils->FullPathForFilename(name), "") << name;
        EXPECT_FALSE(m_utils->FileExists(name)) << name;
    }

    // A FIFO would block a plain open; a device never ends.
    fs::create_directories(m_root / "res");
    ASSERT_EQ(::mkfifo(Path("res/fifo.txt").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", m_root / "res/zero.txt");
    EXPECT_EQ(ReadText(Path("res/fifo.txt")), "<null>");
    EXPECT_EQ(ReadText(Path("res/zero.txt")), "<null>");
    // The size is checked before anything is read.
    int size = -1;
    EXPECT_EQ(std::unique_ptr<unsigned char[]>(m_utils->ReadBinaryFile("a/secret.txt", &size, 5)), nullptr);
    // The limit is inclusive: the six bytes of "secret" are refused at 5 and accepted at 6.
    std::unique_ptr<unsigned char[]> exact(m_utils->ReadBinaryFile("a/secret.txt", &size, 6));
    EXPECT_NE(exact, nullptr);
    EXPECT_EQ(size, 6);
}

TEST_F(knFileUtilsTest, DestroyedInstanceComesBackFresh) {
    m_utils->AddSearchPath("extra");
    knFileUtils::DestroyInstance();
    m_utils = knFileUtils::GetInstance();
    // The added "extra" must be gone, leaving the single default entry.
    EXPECT_EQ(m_utils->GetSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(m_utils->TranslatePath("a/b.png"), "a/b.png");
    EXPECT_TRUE(m_utils->IsAbsolutePath("/a"));
    EXPECT_FALSE(m_utils->IsAbsolutePath("a/b"));
    EXPECT_FALSE(m_utils->IsAbsolutePath(""));
}

TEST_F(knFileUtilsTest, MainThreadIsTheCreatorNotOtherThreads) {
    EXPECT_TRUE(m_utils->IsMainThread());
    // Starts as true so that the final check can pass only if the worker ran and stored false. The
    // join comes before the read, which keeps the two threads from racing on it.
    bool onWorker = true;
    std::thread worker([&] { onWorker = m_utils->IsMainThread(); });
    worker.join();
    EXPECT_FALSE(onWorker);
}

// Restores an environment variable when the test ends.
class ScopedEnv {
    std::string m_name;
    // Empty if the variable was not set before, in which case the destructor removes it instead of
    // setting it to an empty text.
    std::optional<std::string> m_old;

public:
    // Copies the old value before changing anything, because the pointer from getenv may not stay
    // valid after setenv. A null value removes the variable for the scope.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }
};

// Returns only the nine permission bits. If stat fails, the zeroed struct makes the result 0,
// which matches none of the modes expected here.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST_F(knFileUtilsTest, WritablePathIsMadeOnDemandAndPrivate) {
    const fs::path data = m_root / "xdg";
    {
        // The block bounds the override: the variable gets its old value back before the next
        // block sets its own.
        ScopedEnv xdg("XDG_DATA_HOME", data.c_str());
        EXPECT_EQ(m_utils->GetWritablePath("save.dat"), (data / "marchfield/save.dat").string());
        EXPECT_TRUE(fs::is_directory(data / "marchfield"));
        EXPECT_EQ(ModeOf(data / "marchfield"), 0700u);
    }
    {
        // A relative XDG_DATA_HOME is passed over and the path is built from HOME instead, with
        // the missing parent folders created on the way.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv home("HOME", (m_root / "home").c_str());
        EXPECT_EQ(m_utils->GetWritablePath("a"), (m_root / "home/.local/share/marchfield/a").string());
        EXPECT_EQ(ModeOf(m_root / "home/.local/share/marchfield"), 0700u);
    }
    // A root set explicitly takes precedence over the environment, and its trailing slash does not
    // produce a double one in the result.
    knFileUtilsLinux::SetWritableRoot((m_root / "chosen/dir/").string());
    EXPECT_EQ(m_utils->GetWritablePath("settings.bin"), (m_root / "chosen/dir/settings.bin").string());
    EXPECT_TRUE(fs::is_directory(m_root / "chosen/dir"));
    // Names that climb out or are absolute give an empty string, so callers must check for it
    // before opening the result.
    EXPECT_EQ(m_utils->GetWritablePath("../escape.bin"), "");
    EXPECT_EQ(m_utils->GetWritablePath("/etc/passwd"), "");
}

// Writes killed midway leave "<target>.tmp.<16 hex>" beside their targets:
// the first open of the writable folder removes those, and nothing else.
TEST_F(knFileUtilsTest, OpeningTheWritableFolderRemovesStaleTemporaries) {
    const fs::path folder = m_root / "stale";
    const std::vector<std::string> stale = {"headquarter.sav.tmp.0123456789abcdef",
                                            "user_defaults.json.tmp.ffffffffffffffff",
                                            "x.tmp.0000000000000000"};
    const std::vector<std::string> kept = {"headquarter.sav",
                                           "notes.tmp.0123",               // too few digits
                                           "notes.tmp.0123456789ABCDEF",   // not the writer's digits
                                           "notes.tmp.0123456789abcdef0",  // one digit too many
                                           ".tmp.0123456789abcdef",        // no target
                                           "notes.tmp_0123456789abcdef"};
    for (const std::string& name : stale) Put("stale/" + name, "half");
    for (const std::string& name : kept) Put("stale/" + name, "keep");
    // Not files: a link and a folder of the temporary's form stay.
    fs::create_symlink(m_root / "stale" / "headquarter.sav", folder / "link.sav.tmp.0123456789abcdef");
    fs::create_directories(folder / "dir.sav.tmp.0123456789abcdef");
    // The sweep does not descend: this file has the stale form but sits in a subfolder, so it must
    // survive.
    Put("stale/sub/inner.sav.tmp.0123456789abcdef", "half");

    knFileUtilsLinux::SetWritableRoot(folder.string());
    // Asking for a path is what opens the folder and triggers the sweep, so all the files have to
    // be in place before this call.
    ASSERT_EQ(m_utils->GetWritablePath("headquarter.sav"), (folder / "headquarter.sav").string());
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::is_symlink(folder / "link.sav.tmp.0123456789abcdef"));
    EXPECT_TRUE(fs::is_directory(folder / "dir.sav.tmp.0123456789abcdef"));
    EXPECT_TRUE(fs::exists(folder / "sub/inner.sav.tmp.0123456789abcdef"));

    // The writer's own temporaries have the form swept; a write leaves none.
    ASSERT_TRUE(kn::WriteFileAtomic((folder / "settings.bin").string(), "x", 1));
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The link and the folder kept above still carry temporary names and would fail the check.
        // The link needs its own test because is_regular_file follows it to headquarter.sav and
        // answers true.
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        EXPECT_FALSE(kn::IsAtomicTemporaryName(entry.path().filename().string())) << entry.path();
    }
}

TEST_F(knFileUtilsTest, LookedUpAbsoluteNamesStayInTheGameFolders) {
    char pattern[] = "/tmp/mf_files_out_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path outside = pattern;
    // A sibling whose name begins with the bundle's.
    const fs::path sibling = m_root.string() + "x";
    // The sibling's path is the bundle root plus "x", so a plain prefix comparison without a
    // separator would wrongly count it as inside the bundle.
    for (const fs::path& folder : {outside / "extra", sibling}) fs::create_directories(folder);
    std::ofstream(outside / "a.png") << "x";
    std::ofstream(outside / "extra/b.png") << "x";
    std::ofstream(sibling / "a.png") << "x";
    knFileUtilsLinux::SetWritableRoot(Path("writable"));
    // Only the subfolder becomes a search path; its parent, which holds a.png, stays closed.
    m_utils->AddSearchPath((outside / "extra").string());
    struct Row {
        std::string name;
        bool found;
    };
    // Put returns absolute paths, so every row is an absolute name. Apart from /etc/passwd the
    // refused files were created above, which means that absence does not explain their refusal.
    const Row rows[] = {
        {Put("res/ui/a.png", "x"), true},           {Put("writable/feed.png", "x"), true},
        {(outside / "extra/b.png").string(), true}, {(outside / "a.png").string(), false},
        {(sibling / "a.png").string(), false},      {"/etc/passwd", false},
    };
    // Every reader of the file layer finds and reads the same names.
    for (const Row& row : rows) {
        // An absolute name that is allowed comes back unchanged, and a refused one gives an empty
        // string.
        EXPECT_EQ(m_utils->FullPathForFilename(row.name), row.found ? row.name : "") << row.name;
        EXPECT_EQ(m_utils->FileExists(row.name), row.found) << row.name;
        int size = -1;
        std::unique_ptr<unsigned char[]> bytes(m_utils->ReadBinaryFile(row.name, &size));
        EXPECT_EQ(bytes != nullptr, row.found) << row.name;
        EXPECT_EQ(ReadText(row.name) != "<null>", row.found) << row.name;
        std::size_t length = 0;
        std::string opened;
        const int fd = m_utils->OpenFile(row.name, knFileUtils::kMaxFileSize, length, opened);
        EXPECT_EQ(fd >= 0, row.found) << row.name;
        // A successful OpenFile hands over a descriptor that the caller must close.
        if (fd >= 0) ::close(fd);
    }
    // A file the player named is read where it is, and only that file.
    m_utils->AllowFile((outside / "a.png").string());
    EXPECT_EQ(ReadText((outside / "a.png").string()), "x");
    EXPECT_TRUE(m_utils->FileExists((outside / "a.png").string()));
    // The allowance is for one full path: another file that is also called a.png stays refused.
    EXPECT_EQ(ReadText((sibling / "a.png").string()), "<null>");
    // Both folders lie outside m_root, so TearDown would not remove them.
    fs::remove_all(outside);
    fs::remove_all(sibling);
}

TEST(knFileUtilsSafePath, RefusesAbsoluteEmptyAndParentComponents) {
    struct Row {
        std::string name;
        bool safe;
    };
    // The check works on whole components and on the text alone. "a..b/c" passes because no
    // component is exactly "..", while "a/.." is refused although it would not leave the starting
    // folder. An embedded zero byte is refused as well.
    const Row rows[] = {
        {"json/MapSettings.json", true},
        {"a", true},
        {"a/./b", true},
        {"a..b/c", true},
        {"..a/b..", true},
        {"a//b", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../a", false},
        {"a/..", false},
        {"a/../b", false},
        {"a/b/../../..", false},
        {std::string("a\0b", 3), false},
    };
    for (const Row& row : rows) EXPECT_EQ(IsSafeRelativePath(row.name), row.safe) << row.name;
}

class knFileTest : public ::testing::Test {
protected:
    std::string m_path;

    void SetUp() override {
        char pattern[] = "/tmp/mf_file_XXXXXX";
        // mkstemp creates the file under a unique name and opens it; the descriptor is not needed,
        // since the test reopens the file by path.
        const int fd = ::mkstemp(pattern);
        ASSERT_GE(fd, 0);
        ::close(fd);
        m_path = pattern;
    }
    void TearDown() override { ::unlink(m_path.c_str()); }
};

TEST_F(knFileTest, WritesReadsAndMeasuresWithoutMoving) {
    knFile file;
    // Closing a file that was not opened reports success, whereas reading and writing without an
    // open file fail.
    EXPECT_EQ(file.Close(), 0);
    EXPECT_FALSE(file.Write("x", 1));
    char buffer[16] = {};
    EXPECT_FALSE(file.Read(buffer, 1));
    EXPECT_FALSE(file.Open(nullptr, "rb"));
    EXPECT_FALSE(file.Open("/nonexistent/dir/file", "rb"));

    ASSERT_TRUE(file.Open(m_path.c_str(), "wb"));
    EXPECT_TRUE(file.Write("hello world", 11));
    EXPECT_FALSE(file.Write(nullptr, 3));
    EXPECT_EQ(file.Close(), 0);

    ASSERT_TRUE(file.Open(m_path.c_str(), "rb"));
    ASSERT_TRUE(file.Read(buffer, 6));
    // Six bytes have been read, so the position is just before "world". GetSize must report 11 and
    // leave it there, or the next read of five bytes would not complete the text.
    EXPECT_EQ(file.GetSize(), 11);
    ASSERT_TRUE(file.Read(buffer + 6, 5));
    EXPECT_EQ(std::string(buffer, 11), "hello world");
    // The position is now at the end, so a request for even one byte fails.
    EXPECT_FALSE(file.Read(buffer, 1));
    EXPECT_FALSE(file.Read(nullptr, 1));
    // Reopening closes the first handle.
    ASSERT_TRUE(file.Open(m_path.c_str(), "rb"));
    EXPECT_TRUE(file.IsOpen());
}

}  // namespace

namespace {

// The packed bundle is not secret: a copy of the build run by another user
// must be able to read every file of it.
TEST(knBundleFiles, EveryFileIsReadableByOthers) {
    const fs::path bundle = fs::path(testsupport::BinaryDir()) / "res";
    ASSERT_TRUE(fs::is_directory(bundle)) << bundle;
    std::vector<std::string> closed;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(bundle)) {
        const fs::perms perms = entry.status().permissions();
        // A folder needs the execute bit as well as the read bit, because without it others could
        // list the names but not open the files inside.
        const fs::perms wanted =
            entry.is_directory() ? fs::perms::others_read | fs::perms::others_exec : fs::perms::others_read;
        if ((perms & wanted) != wanted) closed.push_back(entry.path().string());
        if (entry.is_regular_file()) ++files;
    }
    // Without this, an empty bundle would pass, as there would be nothing to find closed.
    EXPECT_GT(files, 0);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(closed.empty()) << closed.size() << " closed, the first " << closed.front();
}

}  // namespace
