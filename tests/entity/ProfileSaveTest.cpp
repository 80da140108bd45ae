/*
 * Starts, saves and quits the game on real files in a writable folder and checks what is loaded,
 * refused, migrated and written back. A typical test seeds the folder with WriteRecord, calls
 * Start to load it, changes the live corps or stores, then ends with Save or Quit and reads the
 * files through ReadRecord. The writes run on a worker, so files are compared only once Quit or
 * WaitIdle has returned. Loops over cases on the folder empty it at the top of each round, so no
 * round sees the files of the one before. The corps and progress record tests need no files of
 * their own and use a plain harness.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "ProfileFixtures.h"
#include "RegisterEntityCreators.h"
#include "SceneHarness.h"
#include "corps/CEntityHeadquarters.h"
#include "data/CDataSystem.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IDeviceIdentity.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityRogue.h"
#include "profile/CEntityStage.h"
#include "profile/IStore.h"
#include "progress/CEntityProgress.h"
#include "save/CEntityProperty.h"
#include "save/CSaveContainer.h"
#include "save/CSaveWriter.h"

namespace pb = Game::ProtoBuf;

namespace {

// Both files carry the same bytes; the twin is what a start falls back on when the save is
// refused. The tests below also spell out headquarter.sav and headquarter.bak in log lines and
// .bad names, which have to change together with these constants.
constexpr const char* kSave = CEntityHeadquarters::kSaveFile;
constexpr const char* kTwin = CEntityHeadquarters::kTwinFile;
// The new player's gold, from the demo profile.
constexpr int kNewPlayerGold = 1000;

// The game started and quit on one writable folder, as the host does it: the
// kernel's start loads the profile, its shutdown saves it and waits.
class ProfileSaveTest : public ::testing::Test {
protected:
    // Declared before the game and so destroyed after it: the save made by the game's shutdown
    // still finds its folder.
    CWritableFolder m_folder;
    // Null before Start and after Quit. The accessors below dereference it, so they may be called
    // only while a game runs.
    std::unique_ptr<CSceneHarness> m_game;

    // Runs after a failed ASSERT too, so a game left running by an aborted test still shuts down
    // here.
    void TearDown() override { m_game.reset(); }

    void Start() {
        // The old game must end before the new one is built. With the assignment alone, the new
        // game would be constructed first and load the files before the old one's shutdown had
        // written them.
        m_game.reset();
        m_game =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterEntityCreators(factory); });
    }
    void Quit() { m_game.reset(); }
    CKernel* Kernel() const { return m_game->GetKernel(); }
    // The reference points into the running game; after a restart it has to be fetched again.
    CCorps& Corps() const { return *GetCurrentCorps(Kernel()); }
    CEntityProgress& Progress() const {
        return *dynamic_cast<CEntityProgress*>(Kernel()->GetEntity("Progress"));
    }
    CEntityHeadquarters& Headquarters() const {
        return *dynamic_cast<CEntityHeadquarters*>(Kernel()->GetEntity("Headquarters"));
    }
    CEntityStage& Stage() const { return *dynamic_cast<CEntityStage*>(Kernel()->GetEntity("Stage")); }
    // 1 once the profile is settled, 0 while a save of another account waits for its owner. In the
    // second state nothing is written.
    int CheckPassed() const { return Kernel()->GetSettings().GetInt(CEntityHeadquarters::kCheckPassed); }
    // SaveGame's result only says that the save was accepted when the worker does the writing.
    // Waiting for the writer here lets callers read the files straight away.
    bool Save() {
        const bool saved = Headquarters().SaveGame();
        EXPECT_TRUE(Kernel()->GetSaveWriter()->WaitIdle(5000));
        return saved;
    }

    // The record a file holds; an empty one when it cannot be read.
    pb::HeadquarterArgs ReadRecord(const std::string& name) const {
        // A container that cannot be opened leaves the record at its defaults, so a check for a
        // certain gold fails on its value instead of on a crash.
        std::vector<unsigned char> plain;
        pb::HeadquarterArgs record;
        if (CSaveContainer::ReadFile(m_folder.File(name), plain))
            record.ParseFromArray(plain.data(), static_cast<int>(plain.size()));
        return record;
    }
    // Writes the sealed file directly, without a running game, which is how tests plant a profile
    // before Start. The ASSERT needs a void function and leaves only this helper, not the calling
    // test.
    void WriteRecord(const std::string& name, const pb::HeadquarterArgs& record) const {
        const std::string bytes = record.SerializeAsString();
        ASSERT_TRUE(CSaveContainer::WriteFile(m_folder.File(name), bytes.data(), bytes.size(),
                                              CSaveContainer::kModeAes));
    }
    // A profile of this device with the gold and progress.
    pb::HeadquarterArgs OwnRecord(int gold, const pb::ProgressArgs& progress = MakeFullProgress()) const {
        pb::HeadquarterArgs record;
        // The id decides the path of the load: a record with another device's id is set aside in
        // other.sav.
        record.set_deviceid(GetDeviceIdentity().GetDeviceId());
        record.mutable_corps()->set_level(4);
        record.mutable_corps()->set_gold(gold);
        *record.mutable_progress() = progress;
        return record;
    }
};

TEST_F(ProfileSaveTest, TheFirstRunStartsANewPlayerAndWritesTwinSaves) {
    Start();
    EXPECT_EQ(CheckPassed(), 1);
    EXPECT_EQ(Corps().GetGold(), kNewPlayerGold);
    EXPECT_EQ(Corps().GetBanks().GetGeneralBank().GetCount(), 5) << "the demo battles' generals and the barracks' two";
    EXPECT_TRUE(Corps().GetBanks().GetTroopBank().IsUnlocked(11201));
    Quit();

    // No Save was called: the shutdown alone has written the files.
    ASSERT_TRUE(m_folder.Exists(kSave));
    EXPECT_EQ(m_folder.Read(kSave), m_folder.Read(kTwin));
    EXPECT_TRUE(m_folder.Exists(CEntityHeadquarters::kPurchaseFile));
    EXPECT_TRUE(m_folder.Exists(CEntityProperty::kFileName));
    const pb::HeadquarterArgs saved = ReadRecord(kSave);
    EXPECT_EQ(saved.corps().gold(), kNewPlayerGold);
    EXPECT_EQ(saved.progress().gameversion(), CEntityProgress::kGameVersion);
    EXPECT_EQ(saved.deviceid(), GetDeviceIdentity().GetDeviceId());
    // The slots are written in full even for a player who has just begun.
    EXPECT_EQ(saved.corps().luckydrawreward_size(), CCorps::kLuckyDrawSlots);
}

// Every store's part and the corps go through a restart as they were: the
// record the restarted game fills is the one it read, and its save repeats
// the first one byte for byte.
TEST_F(ProfileSaveTest, ARestartFindsEveryEntityAsItWasSaved) {
    // Only the save is planted; the missing twin does not keep it from loading.
    WriteRecord(kSave, OwnRecord(4321));
    Start();
    // Had the planted record been refused, a new player would be compared with itself below, hence
    // the ASSERT.
    ASSERT_EQ(Corps().GetGold(), 4321);
    Corps().SetName("Marshal");
    Stage().RecordStage(3, 0, 0x4);
    // As the victory does: the next stage opens.
    Stage().UnlockStage(4);
    pb::HeadquarterArgs before;
    // Taken before the quit, while the entities still exist; the same call after the restart must
    // give the same bytes.
    Headquarters().FillProfile(&before);
    Quit();
    // Read between the two runs, since the second game's save writes over it.
    const std::string first = m_folder.Read(kSave);

    Start();
    pb::HeadquarterArgs after;
    Headquarters().FillProfile(&after);
    EXPECT_EQ(after.SerializeAsString(), before.SerializeAsString());
    EXPECT_EQ(Corps().GetName(), "Marshal");
    EXPECT_TRUE(Stage().IsStageCleared(3));
    // Not set in this test: the gift comes with the planted progress and has passed through both
    // runs.
    EXPECT_TRUE(Progress().HasBizGift(601));
    EXPECT_TRUE(Progress().IsGuidanceClosed(2));
    ASSERT_TRUE(Save());
    // Holds only as long as sealing an unchanged record gives unchanged bytes. A time stamp or a
    // random value in the record or its container would break it.
    EXPECT_EQ(m_folder.Read(kSave), first);
    EXPECT_EQ(m_folder.Read(kTwin), first);
}

// A refused save is kept aside once, the twin is loaded, and the next save
// writes a sound pair again.
TEST_F(ProfileSaveTest, ADamagedSaveIsKeptAsideAndItsTwinLoaded) {
    struct SCase {
        const char* name;
        void (*damage)(std::string& bytes);
    };
    // The first three cases damage the container itself. The last one is a sound container whose
    // contents do not parse, so the refusal has to come from reading the record.
    const SCase cases[] = {
        {"truncated", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
        {"bit flip", [](std::string& bytes) { bytes[bytes.size() - 20] ^= 0x10; }},
        {"wrong digest", [](std::string& bytes) { bytes[14] ^= 0x01; }},
        {"not a record",
         [](std::string& bytes) {
             const std::string junk(40, '\xff');
             std::vector<unsigned char> sealed;
             CSaveContainer::Seal(junk.data(), junk.size(), CSaveContainer::kModeAes, sealed);
             bytes.assign(sealed.begin(), sealed.end());
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_folder.Path());
        std::filesystem::create_directories(m_folder.Path());
        WriteRecord(kSave, OwnRecord(777));
        // The twin stays whole. Gold of 777 after the start can then only come from it, as a new
        // player would have 1000.
        WriteRecord(kTwin, OwnRecord(777));
        std::string damaged = m_folder.Read(kSave);
        c.damage(damaged);
        m_folder.Write(kSave, damaged);

        ::testing::internal::CaptureStderr();
        // The refusal is logged during the load inside Start, so the capture has to be open
        // already.
        Start();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("headquarter.sav refused"), std::string::npos) << log;
        EXPECT_EQ(Corps().GetGold(), 777);
        EXPECT_EQ(CheckPassed(), 1);
        // The aside copy has the damaged bytes exactly as they were found.
        EXPECT_EQ(m_folder.Read("headquarter.sav.bad"), damaged);
        Quit();
        EXPECT_EQ(ReadRecord(kSave).corps().gold(), 777);
        EXPECT_EQ(m_folder.Read("headquarter.sav.bad"), damaged) << "kept through the next save";
    }
}

TEST_F(ProfileSaveTest, WithBothCopiesDamagedTheGameStartsAfreshAndKeepsBoth) {
    WriteRecord(kSave, OwnRecord(777));
    // Not a container at all, while the save below is one cut to 30 bytes: two kinds of damage, so
    // neither copy can be loaded.
    m_folder.Write(kTwin, "MFSV damaged");
    std::string damaged = m_folder.Read(kSave);
    damaged.resize(30);
    m_folder.Write(kSave, damaged);

    Start();
    EXPECT_EQ(Corps().GetGold(), kNewPlayerGold);
    // The profile counts as settled although both copies were lost, so the quit is allowed to
    // write the new player's save.
    EXPECT_EQ(CheckPassed(), 1);
    EXPECT_EQ(m_folder.Read("headquarter.sav.bad"), damaged);
    EXPECT_EQ(m_folder.Read("headquarter.bak.bad"), "MFSV damaged");
    Quit();
    EXPECT_EQ(ReadRecord(kSave).corps().gold(), kNewPlayerGold);
}

// A profile written by another device: set aside in other.sav, and applied
// here only for the account it belongs to.
TEST_F(ProfileSaveTest, AnotherDevicesSaveIsAppliedOnlyForItsAccount) {
    struct SCase {
        const char* userId;
        bool applied;
        int checkPassed;
    };
    // A record of the account known on this device is taken, with its 5555 gold. One of a
    // different account is not: the new player's 1000 shows and the check stays at 0 until its
    // owner signs in.
    const SCase cases[] = {{"", false, 1}, {"G:signed-in", true, 1}, {"G:someone-else", false, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.userId);
        std::filesystem::remove_all(m_folder.Path());
        std::filesystem::create_directories(m_folder.Path());
        // The account signed in on this device before.
        Start();
        // The id is kept in the property file, which the quit writes, so the next start can
        // compare it with the record's user id.
        Kernel()->GetProperty()->SetValue("PlayerId", "G:signed-in");
        Quit();
        pb::HeadquarterArgs foreign = OwnRecord(5555);
        foreign.set_deviceid("ANOTHER-DEVICE");
        foreign.set_userid(c.userId);
        // Replaces the save only; the twin is still the one from the first run on this device.
        WriteRecord(kSave, foreign);

        Start();
        EXPECT_EQ(Corps().GetGold(), c.applied ? 5555 : kNewPlayerGold);
        EXPECT_EQ(CheckPassed(), c.checkPassed);
        // The copy in other.sav is made in each case, also when the profile is applied.
        EXPECT_EQ(ReadRecord(CEntityHeadquarters::kOtherFile).corps().gold(), 5555);
        if (c.checkPassed == 0) {
            const std::string waiting = m_folder.Read(kSave);
            EXPECT_FALSE(Headquarters().SaveGame()) << "nothing is saved over it meanwhile";
            Quit();
            // The shutdown must hold back as well, or the waiting profile would be lost before its
            // owner could claim it.
            EXPECT_EQ(m_folder.Read(kSave), waiting);
            // Its account signs in: the profile is taken and saved as this device's.
            Start();
            auto* multiplayer = dynamic_cast<CEntityMultiplayer*>(Kernel()->GetMultiplayer());
            // Called by hand in place of a real sign-in; with the matching user id it takes the
            // waiting profile.
            multiplayer->OnLocalPlayer(c.userId, "Other");
            EXPECT_EQ(Corps().GetGold(), 5555);
            EXPECT_EQ(CheckPassed(), 1);
            // Taking the profile queues a save on the worker, so the file is read only after the
            // wait.
            ASSERT_TRUE(Kernel()->GetSaveWriter()->WaitIdle(5000));
            EXPECT_EQ(ReadRecord(kSave).deviceid(), GetDeviceIdentity().GetDeviceId());
        }
        // Also ends the game started again in the branch above.
        Quit();
    }
}

// The version of the record decides the migration steps; a newer version's
// save is copied aside once before it is written over.
TEST_F(ProfileSaveTest, TheRecordsVersionChoosesTheMigrationSteps) {
    struct SCase {
        int version;  // 0: absent
        std::vector<int> steps;
    };
    // Each step has its own version limit rather than following its number: 151800 drops step 3
    // but still runs 4, 152000 drops 4 too, and from 152700 on none runs.
    const SCase cases[] = {
        {0, {1, 2, 3, 4}}, {151800, {1, 2, 4}}, {152000, {1, 2}}, {152700, {}}, {152701, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.version);
        std::filesystem::remove_all(m_folder.Path());
        std::filesystem::create_directories(m_folder.Path());
        pb::ProgressArgs progress = MakeFullProgress();
        // Stage 1 cleared; its successor 2 still locked; an empire city's counter set.
        progress.mutable_stages(1)->set_status(-1);
        progress.mutable_empire()->mutable_cities(0)->set_step(3);
        // An absent version is a field left out of the record, not one written as 0.
        if (c.version == 0) {
            progress.clear_gameversion();
        } else {
            progress.set_gameversion(c.version);
        }
        WriteRecord(kSave, OwnRecord(900, progress));

        Start();
        EXPECT_EQ(Progress().GetLastMigration(), c.steps);
        EXPECT_EQ(Corps().GetGold(), 900) << "loaded";
        // The stage load opens a stage whose previous stages are cleared, whatever the version.
        EXPECT_EQ(Stage().GetStatus(2), 0);
        // The version is part of the name, as in headquarter.sav.v152701, the one case here in
        // which the copy is expected.
        const std::string aside = std::string(kSave) + ".v" + std::to_string(c.version);
        EXPECT_EQ(m_folder.Exists(aside), c.version > CEntityProgress::kGameVersion);
        Quit();
        // The save stamps the game's own version on the record, older or newer, so the steps are
        // not run again at the next start.
        EXPECT_EQ(ReadRecord(kSave).progress().gameversion(), CEntityProgress::kGameVersion);
    }
}

TEST_F(ProfileSaveTest, TipsAreSavedOnceInOrderAndTheVersionIsAlwaysWritten) {
    pb::ProgressArgs progress = MakeFullProgress();
    progress.clear_newtips();
    // Out of order and with a duplicate: b, a, b has to come back as a, b.
    for (const char* tip : {"b", "a", "b"}) progress.add_newtips(tip);
    // One above the game's version, so a version merely carried over from the load would show in
    // the saved record.
    progress.set_gameversion(152701);
    WriteRecord(kSave, OwnRecord(10, progress));
    Start();
    Quit();
    const pb::ProgressArgs saved = ReadRecord(kSave).progress();
    ASSERT_EQ(saved.newtips_size(), 2);
    EXPECT_EQ(saved.newtips(0), "a");
    EXPECT_EQ(saved.newtips(1), "b");
    EXPECT_EQ(saved.gameversion(), CEntityProgress::kGameVersion);
}

TEST_F(ProfileSaveTest, ASaveKeepsTheTwentyNewestConquestLogs) {
    // 23 logs with the ids 1 to 23: three too many, so 1, 2 and 3 go and the first one kept is 4.
    WriteRecord(kSave, OwnRecord(10, MakeFullProgress(23)));
    Start();
    ASSERT_TRUE(Save());
    const pb::ProgressArgs saved = ReadRecord(kSave).progress();
    ASSERT_EQ(saved.conquestlogs_size(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(saved.conquestlogs(i).id(), i + 4);
    // The running game is asked here, not the file: the save trims the live list as well as the
    // record.
    const auto& logs = dynamic_cast<CEntityConquest*>(Kernel()->GetEntity("Conquest"))->GetLogs();
    ASSERT_EQ(logs.size(), 20u) << "in memory too";
    EXPECT_EQ(logs.begin()->first, 4);
    EXPECT_EQ(logs.rbegin()->first, 23);
}

// A cloud record is taken only whole and only from a game not newer than
// this one; a refused one changes nothing.
TEST_F(ProfileSaveTest, ACloudRecordIsTakenOnlyWholeAndNotFromANewerGame) {
    struct SCase {
        int version;
        bool corpsParses;
        int result;
    };
    // The game's own version is still accepted and one above it is refused. The last case has a
    // good version, so only the corps bytes can be the cause of its refusal.
    const SCase cases[] = {
        {152700, true, CEntityHeadquarters::kCloudApplied},
        {152701, true, CEntityHeadquarters::kCloudNewerVersion},
        {152800, true, CEntityHeadquarters::kCloudNewerVersion},
        {152700, false, CEntityHeadquarters::kCloudUnreadable},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.version);
        std::filesystem::remove_all(m_folder.Path());
        std::filesystem::create_directories(m_folder.Path());
        Start();
        pb::CorpsArgs corps;
        corps.set_gold(2468);
        pb::ProgressArgs progress = MakeFullProgress();
        progress.set_gameversion(c.version);
        const std::string corpsBytes =
            c.corpsParses ? corps.SerializeAsString() : std::string("\xff\xff\xff");
        EXPECT_EQ(Headquarters().ApplyCloudRecord(corpsBytes, pb::HomeArgs().SerializeAsString(),
                                                  progress.SerializeAsString()),
                  c.result);
        const bool applied = c.result == CEntityHeadquarters::kCloudApplied;
        EXPECT_EQ(Corps().GetGold(), applied ? 2468 : kNewPlayerGold);
        // The gold shows whether the corps part was taken, the gift whether the progress part was.
        // With damaged corps bytes neither may change, though the progress itself parses.
        EXPECT_EQ(Progress().HasBizGift(601), applied);
        Quit();
    }
}

// The game's own save runs on the kernel's worker, never on the main thread's
// call; the quit takes what it queued and waits for it.
TEST_F(ProfileSaveTest, TheSaveIsWrittenInTheBackgroundAndTheQuitWaitsForIt) {
    Start();
    // With an inline writer the file would be there before the quit, and the test would show
    // nothing about waiting.
    ASSERT_TRUE(Kernel()->GetSaveWriter()->IsBackground());
    Corps().SetGold(31337);
    Kernel()->GetDataSystem()->SaveAll();
    // No WaitIdle before this on purpose of the check: only the shutdown stands between the queued
    // save and the read below.
    Quit();
    EXPECT_EQ(ReadRecord(kSave).corps().gold(), 31337);
    EXPECT_EQ(m_folder.Read(kSave), m_folder.Read(kTwin));
}

TEST_F(ProfileSaveTest, ALinkInPlaceOfATwinIsMovedAsideAndARealTwinWritten) {
    Start();
    ASSERT_TRUE(Save());
    const std::string elsewhere = m_folder.File("elsewhere.txt");
    // A write that followed the link would end up in this file, so its text is compared at the
    // end.
    m_folder.Write("elsewhere.txt", "not a save");
    std::filesystem::remove(m_folder.File(kTwin));
    std::filesystem::create_symlink(elsewhere, m_folder.File(kTwin));
    // A new value, so the twin checked below cannot be a leftover of the first save.
    Corps().SetGold(4242);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(Save());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("headquarter.bak refused (a symbolic link)"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::is_symlink(m_folder.File(kTwin)));
    EXPECT_EQ(m_folder.Read(kTwin), m_folder.Read(kSave));
    EXPECT_EQ(ReadRecord(kTwin).corps().gold(), 4242);
    // The link itself was renamed; its target was neither copied nor touched.
    EXPECT_TRUE(std::filesystem::is_symlink(m_folder.File("headquarter.bak.bad")));
    EXPECT_EQ(m_folder.Read("elsewhere.txt"), "not a save");
    // Once moved aside, the next saves are quiet.
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(Save());
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
}

// No file may grow past a few bytes while it holds: a write fails as on a full disk.
class CFullDisk {
public:
    CFullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write return an error instead, so this has to come before the limit is set.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_previous;
        // Only the soft limit goes down. The hard one stays, since a process without privileges
        // could not raise it again in the destructor.
        small.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // Undone in reverse: the limit is lifted while the signal is still ignored.
    ~CFullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    // Limit and handler belong to the whole process, the writer's thread included. A copy would
    // restore them a second time, possibly in the middle of another holder's life.
    CFullDisk(const CFullDisk&) = delete;
    CFullDisk& operator=(const CFullDisk&) = delete;

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
};

TEST_F(ProfileSaveTest, AWriteThatFailsReachesTheCallerAndTheLogOnce) {
    Start();
    // Puts a sound save in place first; the failed writes must leave exactly these bytes.
    ASSERT_TRUE(Save());
    const std::string before = m_folder.Read(kSave);
    Corps().SetGold(999);
    // In the background: the completion hears it at the next frame.
    std::vector<bool> heard;
    ::testing::internal::CaptureStderr();
    {
        const CFullDisk full;
        // True although the write will fail: it was only queued. The real result arrives through
        // the callback.
        EXPECT_TRUE(Headquarters().SaveGame([&heard](bool written) { heard.push_back(written); }));
        // Waits inside the block, because a write still queued when the limit is lifted would
        // succeed.
        EXPECT_TRUE(Kernel()->GetSaveWriter()->WaitIdle(5000));
    }
    EXPECT_TRUE(heard.empty()) << "heard on the writer's thread";
    // The step delivers the completion on this thread, so the list needs no lock.
    m_game->Step();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(heard, std::vector<bool>{false});
    const std::string line = "the profile could not be written";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // First and last occurrence are the same, so the line was logged exactly once.
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    EXPECT_EQ(m_folder.Read(kSave), before);

    // Written on the caller's thread, the result itself says so.
    Headquarters().SetWriteInline(true);
    {
        const CFullDisk full;
        EXPECT_FALSE(Headquarters().SaveGame());
    }
    EXPECT_EQ(m_folder.Read(kSave), before);
    // The same running game recovers once there is room again, and the gold set before both
    // failures is saved.
    EXPECT_TRUE(Headquarters().SaveGame());
    EXPECT_EQ(ReadRecord(kSave).corps().gold(), 999);
}

}  // namespace

namespace {

// The corps' record rules of a load and the deletion countdown.
TEST(CorpsRecordTest, ALoadedCorpsKeepsItsValuesInRange) {
    CSceneHarness game([](CEntityFactory& factory) { RegisterEntityCreators(factory); });
    CCorps& corps = *GetCurrentCorps(game.GetKernel());
    struct SCase {
        int level, sort, gold;
        bool withFirstTroop;
        int expectLevel, expectSort, expectGold;
    };
    // A level of 0 becomes 1, negative gold 0, and gold of 10000000 is cut to kMaxMoney. Sort type
    // 13 is kept while 14 falls back to 12, as does a missing one.
    const SCase cases[] = {
        {0, -1, -5, false, 1, 12, 0},
        {5, 13, 10000000, true, 5, 13, CCorps::kMaxMoney},
        {3, 14, 77, false, 3, 12, 77},
    };
    for (const SCase& c : cases) {
        pb::CorpsArgs args;
        args.set_level(c.level);
        // A sort of -1 in the table leaves the field unset, which differs from storing -1.
        if (c.sort >= 0) args.set_generalsorttype(c.sort);
        args.set_gold(c.gold);
        if (c.withFirstTroop) args.add_unlocktroops(CTroopBank::kFirstTroopId);
        // The same corps loads every case in turn, so values left over from the previous one would
        // show in the checks.
        corps.Load(args);
        EXPECT_EQ(corps.GetLevel(), c.expectLevel);
        EXPECT_EQ(corps.GetBanks().GetGeneralBank().GetGeneralSortType(), c.expectSort);
        EXPECT_EQ(corps.GetGold(), c.expectGold);
        pb::CorpsArgs saved;
        corps.Save(&saved);
        EXPECT_EQ(saved.luckydrawreward_size(), CCorps::kLuckyDrawSlots);
        int firstTroops = 0;
        // Counted, not just looked up: the first troop is added when the record lacks it and must
        // not be doubled when it is there.
        for (int id : saved.unlocktroops()) firstTroops += id == CTroopBank::kFirstTroopId ? 1 : 0;
        EXPECT_EQ(firstTroops, 1);
    }
}

TEST(CorpsRecordTest, TheDeletionCountdownCountsWholeDaysLeft) {
    CSceneHarness game([](CEntityFactory& factory) { RegisterEntityCreators(factory); });
    CCorps& corps = *GetCurrentCorps(game.GetKernel());
    const int asked = 1700000000;
    corps.SetDeleteTime(asked);
    struct SCase {
        int64_t now;
        int days;
    };
    // A started day counts as a whole one. One second after the request 2591999 seconds remain,
    // still 30 days; after 86400 seconds it is 29, and the last second of the 30 days still gives
    // 1.
    const SCase cases[] = {
        {asked, 30}, {asked + 1, 30}, {asked + 86400, 29}, {asked + 86401, 29}, {asked + 30 * 86400 - 1, 1},
    };
    for (const SCase& c : cases) EXPECT_EQ(corps.GetDeletionDaysLeft(c.now), c.days) << c.now - asked;
}

}  // namespace

namespace {

// The review prompt opens at the first opportunity, then after every fifth
// one until the player rates the game; a call without an opportunity
// pending counts nothing.
TEST(ProgressRecordTest, TheReviewPromptCountsItsOpportunitiesDown) {
    CSceneHarness game([](CEntityFactory& factory) { RegisterEntityCreators(factory); });
    auto* progress = dynamic_cast<CEntityProgress*>(game.GetKernel()->GetEntity("Progress"));
    ASSERT_NE(progress, nullptr);
    // Nothing has been raised yet. The call must not use up the first opportunity either, as the
    // first round below still shows the prompt.
    EXPECT_FALSE(progress->ShowPendingReviewPrompt());
    std::vector<bool> shown;
    for (int i = 0; i < 12; ++i) {
        progress->RaiseReviewPrompt();
        shown.push_back(progress->ShowPendingReviewPrompt());
        // This call without a new opportunity must not move the countdown, or the shows would come
        // closer together than expected below.
        EXPECT_FALSE(progress->ShowPendingReviewPrompt()) << "taken once";
    }
    // Shown in rounds 0 and 6, with five silent opportunities between them.
    const std::vector<bool> expected = {true, false, false, false, false, false,
                                        true, false, false, false, false, false};
    EXPECT_EQ(shown, expected);
    game.Step();
    EXPECT_NE(game.GetManager()->FindScene("SceneReview"), nullptr);
    progress->SubmitReview(4);
    // Rounds 7 to 11 were silent, so the very next opportunity would show the prompt again had no
    // rating been given.
    for (int i = 0; i < 8; ++i) {
        progress->RaiseReviewPrompt();
        EXPECT_FALSE(progress->ShowPendingReviewPrompt());
    }
    pb::ProgressArgs saved;
    progress->Save(&saved);
    EXPECT_EQ(saved.reviewstar(), 4);
}

// The progress entity makes every store of the record as the game starts.
TEST(ProgressRecordTest, EveryStoreOfTheRecordIsMadeAtStart) {
    // The cast below gives null both for an entity that was not made and for one that is not a
    // store, so either fails under its name.
    const std::vector<std::string> expected = {
        "Achievement", "Stage",   "Conquest", "Purchase",   "RewardedAd", "DailyReward",  "DailyTask",
        "StageReward", "Fetters", "Activity", "Expedition", "Empire",     "FamousFamily", "Rogue"};
    CSceneHarness game([](CEntityFactory& factory) { RegisterEntityCreators(factory); });
    for (const std::string& name : expected)
        EXPECT_NE(dynamic_cast<IStore*>(game.GetKernel()->GetEntity(name)), nullptr) << name;
}

}  // namespace

// The home bytes of a cloud record are only checked: empty ones are a record
// without a home, damaged ones refuse the whole record.
TEST_F(ProfileSaveTest, ACloudRecordsHomeBytesMustParse) {
    // Two fields are set so that the bytes can be cut: the first byte alone starts a field whose
    // value is missing, and the parse fails.
    pb::HomeArgs home;
    home.set_created(true);
    home.set_score(12);
    struct SCase {
        const char* name;
        std::string bytes;
        int result;
    };
    const SCase cases[] = {
        {"empty", std::string(), CEntityHeadquarters::kCloudApplied},
        {"a home", home.SerializeAsString(), CEntityHeadquarters::kCloudApplied},
        {"damaged", std::string("\xff\xff\xff\x0f", 4), CEntityHeadquarters::kCloudUnreadable},
        {"cut short", home.SerializeAsString().substr(0, 1), CEntityHeadquarters::kCloudUnreadable},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_folder.Path());
        std::filesystem::create_directories(m_folder.Path());
        Start();
        pb::CorpsArgs corps;
        corps.set_gold(1357);
        // Corps and progress are sound in every case, so the result depends on the home bytes
        // alone.
        const pb::ProgressArgs progress = MakeFullProgress();
        EXPECT_EQ(
            Headquarters().ApplyCloudRecord(corps.SerializeAsString(), c.bytes, progress.SerializeAsString()),
            c.result);
        // A refusal caused by the home bytes must also keep the corps out, although its own bytes
        // were good.
        EXPECT_EQ(Corps().GetGold(), c.result == CEntityHeadquarters::kCloudApplied ? 1357 : kNewPlayerGold);
        Quit();
    }
}

// The rogue, conquest, arena and challenge records come back after a restart.
TEST_F(ProfileSaveTest, ModeRecordsSurviveARestart) {
    Start();
    auto* rogue = dynamic_cast<CEntityRogue*>(Kernel()->GetEntity(CEntityRogue::kName));
    auto* conquest = dynamic_cast<CEntityConquest*>(Kernel()->GetEntity(CEntityConquest::kName));
    ASSERT_NE(rogue, nullptr);
    ASSERT_NE(conquest, nullptr);
    CEntityRogue::SBattleEnd end;
    end.stageId = 3;
    end.score = 450;
    end.round = 12;
    rogue->RecordBattleEnd(end, nullptr);
    // The log is left unfinished, which is what the search for an unfinished log relies on after
    // the restart.
    conquest->CreateLog(2, 1, 100);
    conquest->UpdateBestScore(2, 640, 3);
    Corps().GetArenaBank().RaiseScore(4321);
    Corps().GetChallengeRecords().RaiseScore(2, 1, 75);
    ASSERT_TRUE(Save());
    Quit();

    Start();
    // The earlier pointers died with the first game and have to be looked up again.
    rogue = dynamic_cast<CEntityRogue*>(Kernel()->GetEntity(CEntityRogue::kName));
    conquest = dynamic_cast<CEntityConquest*>(Kernel()->GetEntity(CEntityConquest::kName));
    ASSERT_EQ(rogue->GetLogs().size(), 1u);
    EXPECT_EQ(rogue->GetLogs().front().score(), 450);
    EXPECT_EQ(rogue->GetLogs().front().round(), 12);
    ASSERT_NE(conquest->FindUnfinishedLog(2), nullptr);
    ASSERT_NE(conquest->GetRecord(2), nullptr);
    EXPECT_EQ(conquest->GetRecord(2)->bestscore(), 640);
    // With one record in the store, the ranking value equals its best score.
    EXPECT_EQ(conquest->GetRankingValue(), 640);
    EXPECT_EQ(Corps().GetArenaBank().GetNewScore(), 4321);
    EXPECT_EQ(Corps().GetChallengeScore(2, 1), 75);
}
