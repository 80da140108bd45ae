/*
 * Follows the settings from a kernel's variable table through CEntityProperty::SaveSettings into a
 * sealed container on disk, and back when the next kernel is made. The container tests seal and
 * open buffers in memory, while the fixture tests save, damage or replace settings.cfg and check
 * which values a fresh kernel ends up with. Kernel creation is the moment the file is read, so a
 * test must plant its file before MakeKernel or Restart. The last tests interrupt saves in forked
 * children, with the parent as judge of what is left on disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "file/knAtomicFile.h"
#include "kernel/KernelTestSupport.h"
#include "save/CEntityProperty.h"
#include "save/CSaveContainer.h"
#include "support/TestAlarm.h"
#include "util/CVarSet.h"
#include "util/CVariableTable.h"

namespace {

// Reads the file in one go through stream iterators. A file that cannot be opened gives an empty
// vector rather than an error, so callers that need content check the size.
std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The stream is closed on return, so a reader that follows sees all the
// bytes.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(SaveContainerTest, SealsAndOpensBothModes) {
    const std::string text = "the plaintext of a save, longer than one block";
    for (uint32_t mode : {CSaveContainer::kModePlain, CSaveContainer::kModeAes}) {
        std::vector<unsigned char> sealed;
        ASSERT_TRUE(CSaveContainer::Seal(text.data(), text.size(), mode, sealed));
        ASSERT_GE(sealed.size(), CSaveContainer::kHeaderSize);
        EXPECT_EQ(std::memcmp(sealed.data(), "MFSV", 4), 0);
        EXPECT_EQ(sealed[4], mode);
        // One byte is enough for the length here: the text has 46 bytes, and the low byte of the
        // length field comes first.
        EXPECT_EQ(sealed[8], text.size());
        if (mode == CSaveContainer::kModeAes) {
            // The cipher text is padded to whole 16-byte blocks: 46 bytes become 48.
            EXPECT_EQ(sealed.size(), CSaveContainer::kHeaderSize + 48);
            // Enciphered: the text does not show.
            EXPECT_EQ(std::search(sealed.begin(), sealed.end(), text.begin(), text.begin() + 10),
                      sealed.end());
        }
        std::vector<unsigned char> plain;
        ASSERT_TRUE(CSaveContainer::Open(sealed.data(), sealed.size(), plain));
        EXPECT_EQ(std::string(plain.begin(), plain.end()), text);
    }
    std::vector<unsigned char> empty;
    // A null pointer is accepted together with a length of 0, and the empty payload survives the
    // round trip.
    ASSERT_TRUE(CSaveContainer::Seal(nullptr, 0, CSaveContainer::kModeAes, empty));
    // Filled beforehand, so that the empty result shows Open replacing the old content instead of
    // appending to it.
    std::vector<unsigned char> plain{1, 2, 3};
    EXPECT_TRUE(CSaveContainer::Open(empty.data(), empty.size(), plain));
    EXPECT_TRUE(plain.empty());
}

TEST(SaveContainerTest, RefusesDamagedContainers) {
    const std::string text = "settings bytes that matter";
    std::vector<unsigned char> plainSealed;
    std::vector<unsigned char> aesSealed;
    ASSERT_TRUE(CSaveContainer::Seal(text.data(), text.size(), CSaveContainer::kModePlain, plainSealed));
    ASSERT_TRUE(CSaveContainer::Seal(text.data(), text.size(), CSaveContainer::kModeAes, aesSealed));
    // One way to spoil a sealed buffer. A cut above 0 wins and the offset is then ignored;
    // otherwise the byte at the offset is changed.
    struct SDamage {
        const char* label;
        const std::vector<unsigned char>* source;
        size_t offset;  // the byte flipped when nothing is cut
        int cut;        // bytes cut off the end
    };
    // The offsets walk through the header: magic at 0, mode at 4, length at 8, digest at 12; byte
    // 30 already lies in the payload. The 26-byte text enciphers to 32 bytes, so cutting 16 leaves
    // one whole block, and block alignment alone cannot reveal the loss. The last row leaves just
    // 10 bytes.
    const SDamage damages[] = {
        {"magic", &plainSealed, 0, 0},
        {"mode", &plainSealed, 4, 0},
        {"length", &plainSealed, 8, 0},
        {"digest", &plainSealed, 12, 0},
        {"plain payload", &plainSealed, 30, 0},
        {"cipher payload", &aesSealed, 30, 0},
        {"cipher length", &aesSealed, 8, 0},
        {"truncated plain", &plainSealed, 0, 1},
        {"truncated cipher", &aesSealed, 0, 16},
        {"header only", &aesSealed, 0, static_cast<int>(aesSealed.size() - CSaveContainer::kHeaderSize)},
        {"shorter than a header", &aesSealed, 0, static_cast<int>(aesSealed.size() - 10)},
    };
    for (const SDamage& damage : damages) {
        SCOPED_TRACE(damage.label);
        // Works on a copy, so each row damages an intact container.
        std::vector<unsigned char> bytes = *damage.source;
        if (damage.cut > 0) {
            bytes.resize(bytes.size() - static_cast<size_t>(damage.cut));
        } else {
            // XOR with a nonzero value changes the byte whatever it held, so no row can leave the
            // container intact by chance.
            bytes[damage.offset] ^= 0x5a;
        }
        // Starts non-empty: a refused container must also clear the output, so that a caller who
        // misses the false return does not go on with stale bytes.
        std::vector<unsigned char> plain{9};
        EXPECT_FALSE(CSaveContainer::Open(bytes.data(), bytes.size(), plain));
        EXPECT_TRUE(plain.empty());
    }
}

// A kernel test whose settings reach the disk at SettingsPath(), with known server settings in
// place. SetUp makes no kernel: each test first plants or omits a file and then calls MakeKernel
// itself.
class SettingsFileTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        // Set before any kernel exists, because a new kernel takes these values into its settings
        // table. They belong to the class and not to one kernel, so TearDown has to reset them for
        // later tests.
        CKernel::SetServerSettings({"https://game.example/api", 77, "AB:CD"});
        FakeAll({"Property", "DataSystem", "GameSystem", "TextSystem"});
    }
    void TearDown() override {
        CKernel::SetServerSettings({});
        KernelTest::TearDown();
    }
    std::string SettingsPath() const { return (m_dir / "settings.cfg").string(); }
    // Settings as a fresh kernel reads them from the writable folder.
    CKernel* Restart() {
        // The old kernel goes first, so what the new one knows can come only from the file and the
        // defaults. Fetch GetProperty() and GetSettings() again after this call.
        ShutdownKernel();
        return MakeKernel();
    }
};

TEST_F(SettingsFileTest, WrittenAndReadBack) {
    MakeKernel();
    CEntityProperty* property = m_kernel->GetProperty();
    ASSERT_NE(property, nullptr);
    EXPECT_TRUE(property->SetValue("Language", "ja"));
    EXPECT_TRUE(property->SetValue("MusicVol", 20));
    m_kernel->SetIntProperty("GameSpeed", 3);  // not marked, still saved
    // A value of the wrong type and an unknown name are both refused by the return value; the 20
    // set above stays, as the check after the restart shows.
    EXPECT_FALSE(property->SetValue("MusicVol", "loud"));
    EXPECT_FALSE(property->SetValue("Missing", 1));
    ASSERT_TRUE(property->SaveSettings());
    EXPECT_FALSE(property->IsChanged());

    CVariableTable& settings = Restart()->GetSettings();
    EXPECT_STREQ(settings.GetString("Language"), "ja");
    EXPECT_EQ(settings.GetInt("MusicVol"), 20);
    EXPECT_EQ(settings.GetInt("GameSpeed"), 3);
    // This test does not set SoundVol, so it comes back with its default of 50.
    EXPECT_EQ(settings.GetInt("SoundVol"), 50);
}

TEST_F(SettingsFileTest, ServerSettingsAndRunTimeValuesAreNeverStored) {
    MakeKernel();
    EXPECT_STREQ(m_kernel->GetSettings().GetString("CURL"), "https://game.example/api");
    EXPECT_EQ(m_kernel->GetSettings().GetInt("Salt"), 77);
    // Put into the live table just before the save, so its absence from the file shows that the
    // save filters by name and does not simply write whatever is set.
    m_kernel->GetSettings().SetInt("CheckPassed", 1);
    m_kernel->GetProperty()->SetValue("Language", "en");
    ASSERT_TRUE(m_kernel->GetProperty()->SaveSettings());

    std::vector<unsigned char> plain;
    // Reads the file without a kernel, since a kernel would fill in the server values again and
    // hide whether they had been stored.
    ASSERT_TRUE(CSaveContainer::ReadFile(SettingsPath(), plain));
    CVariableTable stored;
    ASSERT_GE(stored.Deserialize(plain.data(), static_cast<int>(plain.size())), 0);
    for (const char* name : {"CURL", "Salt", "FPrint", "CountryCode", "CheckPassed"}) {
        // GetType returns -1 for a name the table does not hold.
        EXPECT_EQ(stored.GetType(name), -1) << name;
    }
    EXPECT_STREQ(stored.GetString("Language"), "en");
}

TEST_F(SettingsFileTest, FileCannotSetValuesOutsideTheStoredList) {
    // A settings file that also carries a server address and a mistyped value.
    CVariableTable hostile;
    // Three kinds of entry are planted: names that do not belong in the file, a known name with
    // the wrong type, and a well-formed SoundVol of 7 as the control.
    hostile.Add("CheckPassed", CVariableTable::kTypeInt);
    hostile.SetInt("CheckPassed", 1);
    hostile.Add("MusicVol", CVariableTable::kTypeString, "99");
    const int vol = 7;
    hostile.Add("SoundVol", CVariableTable::kTypeInt, &vol);
    CVarSet set;
    // Builds one entry by hand in the order name, type, value, so that the three calls read as a
    // single string variable.
    CVarSet::AddString(set, "CURL");  // the table itself never writes it
    CVarSet::AddInt(set, CVariableTable::kTypeString);
    CVarSet::AddString(set, "https://elsewhere.example");
    hostile.Serialize(set, "CheckPassed");
    hostile.Serialize(set, "MusicVol");
    hostile.Serialize(set, "SoundVol");
    // Sealed in the mode the game itself uses, so the container is accepted and each value must be
    // judged on its own.
    ASSERT_TRUE(CSaveContainer::WriteFile(SettingsPath(), set.GetBuffer(), static_cast<size_t>(set.GetSize()),
                                          CSaveContainer::kModeAes));
    MakeKernel();
    const CVariableTable& settings = m_kernel->GetSettings();
    EXPECT_STREQ(settings.GetString("CURL"), "https://game.example/api");
    EXPECT_EQ(settings.GetInt("CheckPassed"), 0);
    EXPECT_EQ(settings.GetType("MusicVol"), CVariableTable::kTypeInt);
    EXPECT_EQ(settings.GetInt("MusicVol"), 50);
    // The control value arrives, which proves the file was read: the defaults above come from
    // refusing single entries, not the whole file.
    EXPECT_EQ(settings.GetInt("SoundVol"), 7);
}

TEST_F(SettingsFileTest, DamagedFileIsIgnoredAndTheDefaultsStay) {
    MakeKernel()->GetProperty()->SetValue("MusicVol", 11);
    ASSERT_TRUE(m_kernel->GetProperty()->SaveSettings());
    ShutdownKernel();
    std::vector<unsigned char> bytes = ReadBytes(SettingsPath());
    ASSERT_GT(bytes.size(), CSaveContainer::kHeaderSize);
    // Flips one bit in the last cipher block; the header stays intact, so the refusal has to come
    // from the payload.
    bytes[bytes.size() - 5] ^= 0x01;
    WriteBytes(SettingsPath(), bytes);

    MakeKernel();
    EXPECT_EQ(m_kernel->GetSettings().GetInt("MusicVol"), 50);
    // Another default is checked as well, because the damaged file must not leave the table partly
    // filled.
    EXPECT_EQ(m_kernel->GetSettings().GetInt("FirstBegin"), 1);

    // Not even a container.
    ShutdownKernel();
    WriteBytes(SettingsPath(), {'j', 'u', 'n', 'k'});
    EXPECT_EQ(MakeKernel()->GetSettings().GetInt("MusicVol"), 50);
}

TEST_F(SettingsFileTest, CrashBetweenWriteAndRenameLeavesTheOldFile) {
    MakeKernel()->GetProperty()->SetValue("MusicVol", 30);
    ASSERT_TRUE(m_kernel->GetProperty()->SaveSettings());
    const std::vector<unsigned char> before = ReadBytes(SettingsPath());

    // What a save interrupted before its rename leaves: a partial temporary file.
    m_kernel->GetProperty()->SetValue("MusicVol", 90);
    // Stands in for the interrupted save: a container cut in half under the temporary name, while
    // settings.cfg is left alone.
    std::vector<unsigned char> next;
    ASSERT_TRUE(CSaveContainer::Seal("partial", 7, CSaveContainer::kModeAes, next));
    next.resize(next.size() / 2);
    WriteBytes(SettingsPath() + ".tmp", next);
    EXPECT_EQ(ReadBytes(SettingsPath()), before);

    CVariableTable& settings = Restart()->GetSettings();
    // The 90 set before the restart was never saved, so the value from the last complete save
    // returns.
    EXPECT_EQ(settings.GetInt("MusicVol"), 30);
    // The next save goes through over the leftover.
    m_kernel->GetProperty()->SetValue("MusicVol", 40);
    ASSERT_TRUE(m_kernel->GetProperty()->SaveSettings());
    EXPECT_EQ(Restart()->GetSettings().GetInt("MusicVol"), 40);
}

TEST_F(SettingsFileTest, GoingToTheBackgroundSavesChangedSettingsOnly) {
    StartKernel();
    // The first start writes the chosen language.
    m_kernel->EnterBackground();
    ASSERT_TRUE(std::filesystem::exists(SettingsPath()));
    // With the file gone, its reappearance is the sign that a save took place.
    std::filesystem::remove(SettingsPath());
    m_kernel->EnterBackground();  // nothing changed: nothing written
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
    // While saving is suspended, a change is held back but not forgotten: once the suspension is
    // lifted, the next EnterBackground writes the file with no further SetValue.
    m_kernel->SetSaveSuspended(true);
    m_kernel->GetProperty()->SetValue("SoundVol", 5);
    m_kernel->EnterBackground();
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
    m_kernel->SetSaveSuspended(false);
    m_kernel->EnterBackground();
    EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
}

// ---- Refused files ----

// Ways a settings file is refused; each is moved aside before the first save
// over it, with the reason in the log.
struct SRefusal {
    const char* name;
    // Puts the refused file at `path`, which must be free because mkfifo fails on an existing
    // name. `good` holds the bytes of a valid save for the row that damages one. The lambdas
    // capture nothing, as a function pointer requires, and return void so that ASSERT_ macros can
    // be used inside; a failing one leaves the lambda, not the test.
    void (*plant)(const std::string& path, const std::vector<unsigned char>& good);
    const char* reason;
};

// Each row stops at a different check, so the reason in the log tells them apart.
const SRefusal kRefusals[] = {
    {"flipped byte",
     [](const std::string& path, const std::vector<unsigned char>& good) {
         std::vector<unsigned char> bytes = good;
         bytes[bytes.size() - 5] ^= 0x01;
         WriteBytes(path, bytes);
     },
     "cannot decipher"},
    {"not a container",
     [](const std::string& path, const std::vector<unsigned char>&) {
         WriteBytes(path, {'j', 'u', 'n', 'k'});
     },
     "not a save container"},
    // Plain with a digest that matches: the game never writes this form.
    {"plain mode",
     [](const std::string& path, const std::vector<unsigned char>&) {
         CVariableTable table;
         // Neither the default 50 nor the 11 in the good file, so an accepted file would show up
         // in the volume check.
         const int volume = 3;
         table.Add("MusicVol", CVariableTable::kTypeInt, &volume);
         CVarSet set;
         table.Serialize(set, "MusicVol");
         ASSERT_TRUE(CSaveContainer::WriteFile(path, set.GetBuffer(), static_cast<size_t>(set.GetSize()),
                                               CSaveContainer::kModePlain));
     },
     "mode 0 where mode 1 is required"},
    // Would block a plain open for ever.
    {"fifo",
     [](const std::string& path, const std::vector<unsigned char>&) {
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
     },
     "not a regular file"},
};

TEST_F(SettingsFileTest, ARefusedFileIsLoggedAndKeptAsideBeforeTheFirstSave) {
    // A reader that waited on the FIFO would block: the alarm fails the case in seconds.
    const mftest::CTestAlarm alarm(30);
    MakeKernel()->GetProperty()->SetValue("MusicVol", 11);
    ASSERT_TRUE(m_kernel->GetProperty()->SaveSettings());
    ShutdownKernel();
    const std::vector<unsigned char> good = ReadBytes(SettingsPath());
    const std::string aside = SettingsPath() + ".bad";

    for (const SRefusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.name);
        // Clears what the previous round saved, so that the path is free for the next plant.
        std::filesystem::remove(SettingsPath());
        refusal.plant(SettingsPath(), good);
        const auto planted = std::filesystem::status(SettingsPath()).type();
        // A FIFO has no bytes to compare, and opening it here would block the test itself; its
        // type alone is remembered.
        const std::vector<unsigned char> plantedBytes = planted == std::filesystem::file_type::regular
                                                            ? ReadBytes(SettingsPath())
                                                            : std::vector<unsigned char>{};

        // The capture surrounds MakeKernel because the file is read, and the refusal logged, while
        // the kernel is being made.
        testing::internal::CaptureStderr();
        MakeKernel();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_THAT(log, testing::HasSubstr("settings.cfg refused"));
        EXPECT_THAT(log, testing::HasSubstr(refusal.reason));
        // The default, not the 11 of the good save: nothing is taken from a refused file.
        EXPECT_EQ(m_kernel->GetSettings().GetInt("MusicVol"), 50);

        m_kernel->GetProperty()->SetValue("SoundVol", 9);
        ASSERT_TRUE(m_kernel->GetProperty()->SaveSettings());
        // The refused file is kept as it was (the one of an earlier round replaced).
        EXPECT_EQ(std::filesystem::status(aside).type(), planted);
        if (planted == std::filesystem::file_type::regular) {
            EXPECT_EQ(ReadBytes(aside), plantedBytes);
        }
        // A second save does not move the new file aside.
        m_kernel->GetProperty()->SetValue("SoundVol", 8);
        ASSERT_TRUE(m_kernel->GetProperty()->SaveSettings());
        // In the FIFO round a second move would put a regular file here and change the type.
        EXPECT_EQ(std::filesystem::status(aside).type(), planted);
        EXPECT_EQ(Restart()->GetSettings().GetInt("SoundVol"), 8);
        ShutdownKernel();
        std::filesystem::remove(aside);
    }
}

TEST_F(SettingsFileTest, AMissingFileIsNoRefusal) {
    // No file exists yet, so this first save has nothing to move aside.
    MakeKernel()->GetProperty()->SetValue("SoundVol", 4);
    ASSERT_TRUE(m_kernel->GetProperty()->SaveSettings());
    EXPECT_FALSE(std::filesystem::exists(SettingsPath() + ".bad"));
}

// ---- Interrupted saves ----

// Runs one save in a child process under a file size limit of `limit`
// bytes, so the write fails half-way; the child's exit code says whether
// the save reported success.
int SaveUnderSizeLimit(CEntityProperty& property, rlim_t limit) {
    // The child gets its own copy of the property and its own limit; the parent's kernel and its
    // later writes are unaffected.
    const pid_t pid = fork();
    if (pid == 0) {
        // By default SIGXFSZ ends the process at the limit. When it is ignored, the write fails
        // with an error instead, and SaveSettings gets the chance to report it.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit cap = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &cap);
        // Marks the settings as changed and makes the payload far larger than the 64 bytes the
        // test allows.
        property.SetValue("Language", std::string(400, 'x').c_str());
        // Leaves without running exit handlers or destructors, which belong to the parent's test
        // run.
        _exit(property.SaveSettings() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Gives -1 for a child that did not exit by itself, so a crash is not mistaken for the 1 of a
    // reported failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SettingsFileTest, AWriteThatFailsHalfWayLeavesThePreviousFileLoadable) {
    MakeKernel()->GetProperty()->SetValue("MusicVol", 30);
    ASSERT_TRUE(m_kernel->GetProperty()->SaveSettings());
    const std::vector<unsigned char> before = ReadBytes(SettingsPath());
    // The limit takes effect only if a save exceeds 64 bytes, and this smaller save already does.
    ASSERT_GT(before.size(), 64u);

    EXPECT_EQ(SaveUnderSizeLimit(*m_kernel->GetProperty(), 64), 1) << "a failed save reported success";
    EXPECT_EQ(ReadBytes(SettingsPath()), before);
    EXPECT_EQ(Restart()->GetSettings().GetInt("MusicVol"), 30);
}

TEST_F(SettingsFileTest, AProcessKilledDuringSavesAlwaysLeavesALoadableFile) {
    MakeKernel()->GetProperty()->SetValue("MusicVol", 1);
    ASSERT_TRUE(m_kernel->GetProperty()->SaveSettings());
    for (int round = 0; round < 12; ++round) {
        const pid_t pid = fork();
        if (pid == 0) {
            CEntityProperty* property = m_kernel->GetProperty();
            // Starts at 2 because the parent has already saved 1. The child stays in this loop
            // until it is killed.
            for (int i = 2;; ++i) {
                property->SetValue("MusicVol", i);
                // The length runs from 0 to 2999 and starts again, so successive saves differ in
                // size and a mix of two of them would not fit the header.
                property->SetValue("Language", std::string(static_cast<size_t>(i % 3000), 'x').c_str());
                property->SaveSettings();
            }
        }
        // The delay grows from 3 ms in round 0 to 3000 + 11 * 1700 = 21700 microseconds in round
        // 11, so the kills land at different points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(3000 + round * 1700));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        SCOPED_TRACE(round);
        std::vector<unsigned char> plain;
        std::string reason;
        // Requires the AES mode explicitly, as the game's own files have it, and returns the
        // reason that is printed on failure.
        EXPECT_EQ(CSaveContainer::ReadSaved(SettingsPath(), plain, CSaveContainer::kModeAes, reason),
                  CSaveContainer::EReadResult::kRead)
            << reason;
    }
}

}  // namespace
