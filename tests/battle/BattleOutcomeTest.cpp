// The end of a battle through the game controller's state machine: result
// screens, what the profile is given, scores, the battle's save and process
// files; and the scripted events, captures and aid run from the flow.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CBattleFile.h"
#include "battle/BattleTestSupport.h"
#include "battle/CLogKernel.h"
#include "command/BattleTurnCommands.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "controller/EBattleEvent.h"
#include "controller/IBattleProfile.h"
#include "file/knFileUtils.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/legion/CBattleLegionInfo.h"
#include "movie/CMovieActionsShow.h"

namespace battletest {
namespace {

// Runs whole battles through CBattleGameController without a screen and checks what they leave
// behind. The usual path builds battle arguments in memory, writes them to a file, starts the
// controller on that file, steps it frame by frame and compares the battle, the save folder and
// the records kept by two fakes that stand in for the profile and the session. Several tests reach
// an outcome quickly by changing the battle directly, then leave the controller to notice it. A
// second fixture at the end plays the packed demo battle with real commands until it is won or
// lost.
constexpr int kPlaying = CBattleGameController::kStatusPlaying;
constexpr int kEnded = CBattleGameController::kStatusEnded;

// Keeps what the controller hands to the profile, in call order, and answers its questions from
// the plain fields. Tests fill the input fields before the battle ends and read the recorded ones
// afterwards. Controllers get its address, so a test may assign a fresh value to it but the object
// has to outlive them.
class CFakeProfile : public IBattleProfile {
public:
    std::vector<SBag> granted;
    SBag stageRewards;
    int conquestId = 0;
    int rank = 0;
    int challengeScore = 0;
    // Starts at -1 so that a score which was not written can be told from a written 0.
    int newChallengeScore = -1;
    std::vector<int> unlocked;
    std::vector<SConquestFinish> finished;
    int closedRecords = 0;

    void ApplyBag(const SBag& bag) override { granted.push_back(bag); }
    int GetChallengeScore(int, int) const override { return challengeScore; }
    void SetChallengeScore(int, int, int score) override { newChallengeScore = score; }
    // Adds to the bag it is given instead of replacing what is there. Counters go through
    // AddByType one type at a time and items are appended, so a bag that already holds item rows
    // keeps them in front of the stage's own rows.
    void GetStageRewards(int, int, int, SBag* bag) override {
        for (int type = 0; type < SBag::kCounterTypes; ++type) {
            if (stageRewards.GetCounter(type) != 0) bag->AddByType(type, stageRewards.GetCounter(type));
        }
        bag->Items.insert(bag->Items.end(), stageRewards.Items.begin(), stageRewards.Items.end());
    }
    void UnlockStage(int id) override { unlocked.push_back(id); }
    // Writes both outputs whatever the result is; an id of 0 means that no conquest is under way
    // and makes the answer false.
    bool GetCurrentConquest(int* id, int* r) const override {
        *id = conquestId;
        *r = rank;
        return conquestId != 0;
    }
    void FinishConquestRecord(const SConquestFinish& finish) override { finished.push_back(finish); }
    std::vector<SExpeditionGeneral> expedition;
    // Replaces the list from the call before, so a test sees the last report only. The flag is
    // dropped.
    void UpdateExpedition(const std::vector<SExpeditionGeneral>& generals, bool) override {
        expedition = generals;
    }
    void CloseConquestRecord(int) override { ++closedRecords; }
};

// Takes the place of the scene, stage and save services. Opened scenes and posted actions are kept
// in order for comparison, while saves are only counted. The folder it returns is the one where
// the tests look for the battle's files.
class CFakeSession : public IBattleSession {
public:
    // The tests set it with a trailing slash; pointing it at a directory that does not exist is
    // how one of them makes writes fail.
    std::string folder;
    std::vector<SScene> scenes;
    std::vector<std::vector<int>> actions;
    std::map<std::string, float> globals;
    int saves = 0;

    void OpenScene(const SScene& scene) override { scenes.push_back(scene); }
    // Each row holds the five arguments in the order of the parameters, so an expected {1, 0, 0,
    // 2, 1} reads as kind 1, id 0, country 0, stageDo 2 and extra 1.
    void PostStageAction(int kind, int id, int country, int stageDo, int extra) override {
        actions.push_back({kind, id, country, stageDo, extra});
    }
    std::string GetWritableFolder() const override { return folder; }
    void SaveAll() override { ++saves; }
    // A key missing from the map gives the caller's fallback, so a score test has to list each
    // weight it relies on.
    float GetGlobalFloat(const std::string& key, float fallback) const override {
        const auto found = globals.find(key);
        return found != globals.end() ? found->second : fallback;
    }
    // Counts exact names. "SceneBattleVictory" therefore does not count
    // "SceneBattleVictoryConquest" as well, which lets the tests tell the screens apart.
    int Count(const std::string& name) const {
        return static_cast<int>(std::count_if(scenes.begin(), scenes.end(),
                                              [&](const SScene& scene) { return scene.name == name; }));
    }
};

// A row of one-cell areas; faction 1 the player (group 1), faction 2 the
// computer (group 2). Areas 1 and 2 are the primary areas of cities 1 and 2.
class BattleOutcomeTest : public ::testing::Test {
protected:
    // Declared before the controller, as are the displays and the fakes, because members are
    // destroyed in reverse order and the controller is given the addresses of all of them.
    CTableBundle m_bundle;
    CHeadlessBattleDisplays m_displays;
    CFakeProfile m_profile;
    CFakeSession m_session;
    std::unique_ptr<CBattleGameController> m_controller;
    std::filesystem::path m_dir;
    std::filesystem::path m_saves;

    // Also called by hand inside loops to give a case a new controller. It does not clear what
    // m_profile and m_session recorded, nor does it delete save files itself, so a test that
    // counts across cases has to clear those records on its own.
    void SetUp() override {
        LoadStandardTables(m_bundle);
        m_bundle.Load("Troop", R"([
            {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "Mobility": 9, "Strength": 1000}])");
        // Stage 300 belongs to a chapter and leads to 301, which is what a campaign victory should
        // unlock. Stage 500 belongs to conquest 5, so battles started with it find the score and
        // reward rows below.
        m_bundle.Load("Stage", R"([
            {"Id": 1, "ConquestId": 5},
            {"Id": 300, "ChapterId": 3, "NextIds": [301]},
            {"Id": 301, "ChapterId": 3},
            {"Id": 500, "ConquestId": 5}])");
        m_bundle.Load("Chapter", R"([{"Id": 3, "Type": 0}])");
        // The rate doubles a raw score before it is graded. With these limits 6 stays below the
        // first one and gets grade 0, 26 passes 10 for grade 1, 406 passes 100 for grade 2, and
        // 1006 passes 1000 for grade 3.
        m_bundle.Load("Conquest", R"([{"Id": 5, "ScoreRate": 2.0, "ScoreE": 10, "ScoreD": 100, "ScoreC": 1000,
             "ScoreB": 100000, "ScoreA": 200000, "ScoreS": 300000}])");
        m_bundle.Load("ConquestCountry", R"([
            {"Id": 1, "ConquestId": 5, "CountryId": 0, "Star": 2, "ChallengeRewardCatalog": 9}])");
        m_bundle.Load("ChallConquestBuff", R"([{"Id": 71, "Score": 30}, {"Id": 72, "Score": 50}])");
        // The rows sit at 20, 60 and 90 so that a rise from 50 to 80 crosses exactly one of them.
        // The first was already passed before and the last is not reached.
        m_bundle.Load("ChallConquestReward", R"([
            {"Id": 1, "RewardCatalog": 9, "Score": 20, "RewardNums": [1001, 1]},
            {"Id": 2, "RewardCatalog": 9, "Score": 60, "RewardNums": [1001, 2]},
            {"Id": 3, "RewardCatalog": 9, "Score": 90, "RewardNums": [1001, 4]}])");
        // Lies inside the bundle's root so that a battle written here can also be started by the
        // name "battle/battle1.btlx".
        m_dir = m_bundle.GetRoot() / "battle";
        m_saves = m_bundle.GetRoot() / "saves";
        std::filesystem::create_directories(m_dir);
        std::filesystem::create_directories(m_saves);
        m_session.folder = m_saves.string() + "/";
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays);
        m_controller->SetProfile(&m_profile);
        m_controller->SetSession(&m_session);
    }
    void TearDown() override { m_controller.reset(); }
    // A new controller that hands what it shows and logs to the kernel.
    void UseKernel(CLogKernel& kernel) {
        // The kernel belongs to the caller, and in these tests it is a local variable. They drop
        // the controller before the kernel goes out of scope, since TearDown would come too late
        // for that.
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, &kernel);
        m_controller->SetProfile(&m_profile);
        m_controller->SetSession(&m_session);
    }

    // Builds the common ground of the tests. Area 1 is city 1 of faction 1 and area 2 is city 2 of
    // faction 2, because one number serves as area, city and faction id in the loop. The other
    // areas get no city or owner here, so legions are put on areas 3 and up when a test wants no
    // capture. At least two areas are needed.
    static pb::BattleArgs Row(int areas, int mode = 0) {
        SField field;
        field.w = areas;
        field.h = 1;
        field.bw = 1;
        field.bh = 1;
        pb::BattleArgs args = FieldBattle(7, field);
        args.set_gamemode(mode);
        AddFaction(args, 1, 1, true);
        AddFaction(args, 2, 2);
        for (int city : {1, 2}) {
            pb::BattleAreaArgs* area = FindAreaArgs(args, city);
            area->set_cityid(city);
            area->set_primary(true);
            area->set_factionid(city);
        }
        return args;
    }
    // Returns the legion inside the arguments so that a test can go on editing it, as the
    // expedition test does to give it a general.
    static pb::BattleLegionArgs* Soldiers(pb::BattleArgs& args, int id, int area, int faction) {
        pb::BattleLegionArgs* legion = AddLegion(args, id, area, faction);
        legion->set_strength(500);
        return legion;
    }
    // Goes through a real file, so each battle is also written and read back. The checks are
    // EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The
    // returned reference belongs to the controller's current battle and must not be used after
    // another start or a new controller.
    CBattleInfo& Start(const pb::BattleArgs& args, int stageId = 0) {
        const std::string path = (m_dir / "battle1.btlx").string();
        EXPECT_TRUE(CBattleFile::SaveBattle(path, args));
        EXPECT_TRUE(m_controller->StartBattle(path, stageId, 0));
        m_controller->BeginPlay();
        return Battle();
    }
    CBattleInfo& Battle() { return *m_controller->GetBattle(); }
    // Runs a fixed number of frames without waiting for anything. The common call of 30 frames
    // covers 3 seconds of battle time, enough for the pause before the result screen to run out.
    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) m_controller->UpdateState(dt);
    }
    // Queues the command as the player would and gives it three frames to run. Tests look for the
    // turn save straight after this. A fatal failure leaves only this helper, and the calling test
    // goes on.
    void EndPlayerTurn() {
        ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
        Frames(3);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_saves / name); }
};

// ---- Battle files ----

TEST(BattleFileNameTest, NamesByModeAndStage) {
    // An empty name means that the battle writes no such file.
    struct SCase {
        int mode;
        int stage;
        const char* save;
        const char* process;
    };
    // The mode alone does not decide. In mode 0, stages 0 and 11 have files but 5 and 6000001 have
    // none; mode 1 puts the stage number in the name, so conquests do not overwrite each other;
    // mode 4 has a save but no process file; modes 5 and 7 have neither.
    const SCase cases[] = {
        {0, 0, "campaign.sav", "campaign.proc"},
        {0, 5, "", ""},
        {0, 11, "campaign.sav", "campaign.proc"},
        {0, 6000001, "", ""},
        {1, 42, "conquest42.sav", "conquest42.proc"},
        {2, 0, "challenge.sav", "challenge.proc"},
        {4, 0, "rogue.sav", ""},
        {5, 0, "", ""},
        {7, 20, "", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.stage));
        EXPECT_EQ(CBattleGameController::GetBattleSaveFileName(c.mode, c.stage), c.save);
        EXPECT_EQ(CBattleGameController::GetBattleProcessFileName(c.mode, c.stage), c.process);
    }
}

// Follows one save through its life: written when the turn ends, removed on victory in favour of
// the process file, and not written again by a later save.
TEST_F(BattleOutcomeTest, TurnSavesAndVictoryWritesTheEndFilesOnce) {
    pb::BattleArgs args = Row(4);
    // The list counts from 0, so index 1 is faction 2. Condition 2 makes the loss of its last
    // legion enough to eliminate it, even though it still owns area 2.
    args.mutable_factions(1)->set_failingcondition(2);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    // Started by its name in the bundle, as a stage starts its battle.
    ASSERT_TRUE(CBattleFile::SaveBattle((m_dir / "battle1.btlx").string(), args));
    // Starting by the bundle name rather than a full path is what lets the save refer back to this
    // battle as its template.
    ASSERT_TRUE(m_controller->StartBattle("battle/battle1.btlx", 0, 0));
    m_controller->BeginPlay();
    CBattleInfo& battle = Battle();
    EndPlayerTurn();
    ASSERT_TRUE(Exists("campaign.sav"));
    EXPECT_GE(m_session.saves, 1);
    pb::BattleArgs saved;
    ASSERT_TRUE(CBattleFile::LoadBattle((m_saves / "campaign.sav").string(), &saved));
    // The turn save takes its cells from the battle it names.
    EXPECT_EQ(saved.templatepath(), "battle/battle1.btlx");
    // No cells are stored, since the template path above is enough to find them again.
    EXPECT_EQ(saved.grids_size(), 0);

    // The rival loses its last legion: it is eliminated and the player wins.
    const int savesBefore = m_session.saves;
    battle.RemoveLegion(2);
    // The legion was removed directly and not by a command, so the done mark is cleared to have
    // the controller look at eliminations and the result again.
    m_controller->ClearChecksDone();
    Frames(30);
    EXPECT_EQ(battle.GetStatus(), kEnded);
    EXPECT_TRUE(battle.GetFaction(2)->IsFailed());
    // The victory saves the profile with its rewards at once.
    EXPECT_EQ(m_session.saves, savesBefore + 1);
    // A finished battle must not be resumable, so its save goes and the process file takes its
    // place.
    EXPECT_FALSE(Exists("campaign.sav"));
    ASSERT_TRUE(Exists("campaign.proc"));
    pb::BattleProcessArgs process;
    std::ifstream in(m_saves / "campaign.proc", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_TRUE(process.ParseFromString(bytes.str()));
    EXPECT_FALSE(process.has_gamemode());
    EXPECT_EQ(m_session.Count("SceneBattleVictory"), 1);
    EXPECT_EQ(m_session.actions, (std::vector<std::vector<int>>{{1, 0, 0, 2, 1}}));

    // Later saves (the screen leaving) do not write the end files again.
    std::filesystem::remove(m_saves / "campaign.proc");
    // Reports success although nothing is written: the end files have been dealt with, and that
    // does not count as a failure.
    EXPECT_TRUE(m_controller->AutoSave(true));
    EXPECT_FALSE(Exists("campaign.proc"));
    EXPECT_FALSE(Exists("campaign.sav"));
}

// A battle file of the player's own, in a folder named "battle" outside the
// game's folders and opened by its path as the command line opens one: its
// document path names no bundle file (or another battle of the same name),
// so its turn save keeps its cells and the stage it is played as, and
// resumes as the battle it is.
TEST_F(BattleOutcomeTest, ABattleFromAFolderOutsideTheBundleResumesFromItsSave) {
    // Each case is a file outside the bundle. In the second one the bundle holds a different
    // battle under the same document path, so a save that trusted the path would bring back the
    // wrong field.
    struct SCase {
        const char* name;
        bool bundleHasOther;
    };
    const SCase cases[] = {
        {"mine.btlx", false},
        {"battle1.btlx", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The six X characters are replaced in place by mkdtemp, so the string has to be writable
        // and holds the real folder name afterwards.
        std::string folder = "/tmp/mf_outside_XXXXXX";
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        const std::filesystem::path own = std::filesystem::path(folder) / "battle" / c.name;
        std::filesystem::create_directories(own.parent_path());
        pb::BattleArgs args = Row(4);
        Soldiers(args, 1, 3, 1);
        Soldiers(args, 2, 4, 2);
        ASSERT_TRUE(CBattleFile::SaveBattle(own.string(), args));
        if (c.bundleHasOther) {
            // This namesake has six areas against the four of the player's own battle, which makes
            // a mix-up visible in the area count after resuming.
            ASSERT_TRUE(CBattleFile::SaveBattle((m_dir / c.name).string(), Row(6)));
        }
        // The file lies outside the game's folders, so its path is allowed explicitly before the
        // controller opens it.
        knFileUtils::GetInstance()->AllowFile(own.string());

        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays);
        m_controller->SetSession(&m_session);
        // Stage 11 is one of the mode 0 stages that have a save file; with stage 5 there would be
        // nothing to resume.
        ASSERT_TRUE(m_controller->StartBattle(own.string(), 11, 0));
        m_controller->BeginPlay();
        EXPECT_EQ(Battle().GetDocumentPath(), std::string("battle/") + c.name);
        EndPlayerTurn();
        ASSERT_TRUE(Exists("campaign.sav"));
        const std::string save = (m_saves / "campaign.sav").string();
        pb::BattleArgs saved;
        ASSERT_TRUE(CBattleFile::LoadBattle(save, &saved));
        // An empty template path and a full set of grids go together: with no battle to refer to,
        // the save has to carry its own cells.
        EXPECT_TRUE(saved.templatepath().empty());
        EXPECT_EQ(saved.grids_size(), args.grids_size());

        // Resumed as the game resumes a save: by its path, with no stage.
        for (int resume = 0; resume < 2; ++resume) {
            // The first pass resumes the save of the original battle, the second the save written
            // by the resumed one. A stage or cell lost while saving again would show only in the
            // second pass.
            SCOPED_TRACE(resume);
            m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays);
            m_controller->SetSession(&m_session);
            ASSERT_TRUE(m_controller->StartBattle(save, 0, 0));
            m_controller->BeginPlay();
            // Four areas are those of the player's own file. Six would mean that the cells came
            // from the bundle's battle of the same name.
            EXPECT_EQ(Battle().GetAreaList().size(), 4u);
            EXPECT_EQ(Battle().GetRefStageId(), 11) << "the save keeps its stage";
            ASSERT_NE(Battle().GetLegion(2), nullptr);
            EXPECT_EQ(Battle().GetLegion(2)->GetAreaLink(), Battle().GetArea(4));
            // The resumed battle's own turn save resumes again.
            EndPlayerTurn();
            ASSERT_TRUE(CBattleFile::LoadBattle(save, &saved));
            EXPECT_EQ(saved.grids_size(), args.grids_size());
        }
        // The controller goes first, then the files, so that the next case cannot find the save or
        // the namesake of this one.
        m_controller.reset();
        std::filesystem::remove(m_saves / "campaign.sav");
        std::filesystem::remove(m_dir / c.name);
        std::filesystem::remove_all(folder);
    }
}

// Looks at the pause between the decision and the result screen. It is still the player's turn
// then, so nothing but the busy and blocked states would hold back another command.
TEST_F(BattleOutcomeTest, TheSecondBeforeTheResultScreenTakesNoInput) {
    pb::BattleArgs args = Row(4);
    args.mutable_factions(1)->set_failingcondition(2);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    CBattleInfo& battle = Start(args);
    ASSERT_EQ(battle.GetCurrentFaction(), battle.GetPlayerFaction());
    ASSERT_FALSE(m_controller->IsBusy());
    // The rival's last legion falls in the player's own turn.
    battle.RemoveLegion(2);
    m_controller->ClearChecksDone();
    // Steps one frame at a time because 30 frames in one go would run past the pause. The limit of
    // ten ends the loop if the pause does not come, and the check after it then fails.
    for (int frame = 0; frame < 10 && m_controller->GetVictoryDelay() <= 0.0f; ++frame) Frames(1);
    ASSERT_GT(m_controller->GetVictoryDelay(), 0.0f);
    ASSERT_EQ(battle.GetCurrentFaction(), battle.GetPlayerFaction());
    EXPECT_TRUE(m_controller->IsBusy());
    EXPECT_TRUE(m_controller->IsInputBlocked());
    EXPECT_EQ(m_session.Count("SceneBattleVictory"), 0);
    Frames(30);
    EXPECT_EQ(m_session.Count("SceneBattleVictory"), 1);
    EXPECT_EQ(m_controller->GetVictoryDelay(), 0.0f);
}

// A failed write must not be remembered as done. The same call is made before and after the folder
// exists, and the end file has to appear the second time.
TEST_F(BattleOutcomeTest, FailedWritesAreReportedAndTriedAgain) {
    pb::BattleArgs args = Row(4);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    CBattleInfo& battle = Start(args);
    m_session.folder = (m_saves / "missing").string() + "/";
    EXPECT_FALSE(m_controller->AutoSave(false));
    // Setting the status directly makes the next AutoSave write the end files rather than a turn
    // save, without playing the battle to its end.
    battle.SetStatus(kEnded);
    EXPECT_FALSE(m_controller->AutoSave(false));
    std::filesystem::create_directories(m_saves / "missing");
    EXPECT_TRUE(m_controller->AutoSave(false));
    EXPECT_TRUE(std::filesystem::exists(m_saves / "missing" / "campaign.proc"));
}

// AutoSave returns true when it leaves the save out on purpose, so the result alone does not prove
// that a file was written; the test looks at the folder each time.
TEST_F(BattleOutcomeTest, NoSaveWhileDisabledReplayedOrInATransaction) {
    pb::BattleArgs args = Row(4);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    Start(args);
    m_controller->SetAutoSaveEnabled(false);
    EXPECT_TRUE(m_controller->AutoSave(false));
    EXPECT_FALSE(Exists("campaign.sav"));
    m_controller->SetAutoSaveEnabled(true);
    // Opening a transaction writes a save, calls made while it is open write nothing, and closing
    // it writes again. The file is deleted in between so that each of these steps can be seen.
    m_controller->BeginSaveTransaction();
    EXPECT_TRUE(Exists("campaign.sav"));  // the transaction saves first
    std::filesystem::remove(m_saves / "campaign.sav");
    EXPECT_TRUE(m_controller->AutoSave(false));
    EXPECT_FALSE(Exists("campaign.sav"));
    m_controller->EndSaveTransaction();
    EXPECT_TRUE(Exists("campaign.sav"));
}

// Compares one legion at the start of the player's next turn, once in a battle played straight on
// and once in a battle resumed from the save made when the turn ended. A reset done in only one of
// the two would make the lists differ.
TEST_F(BattleOutcomeTest, ResumingFromTheEndOfTurnSaveMatchesTheUninterruptedGame) {
    pb::BattleArgs args = Row(5);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 5, 2);
    Start(args);
    // Marching from area 3 to area 4 uses up the legion's mobility, so the save is made with a
    // spent legion and the later reset has something to restore.
    std::unique_ptr<IBattleCommand> march = std::make_unique<CBattleMarchCommand>(
        *m_controller, Battle().GetArea(3), Battle().GetArea(4), Battle().GetLegion(1));
    ASSERT_TRUE(m_controller->RunCommandNow(march));
    ASSERT_EQ(Battle().GetLegion(1)->GetMobility(), 0);
    EndPlayerTurn();
    ASSERT_TRUE(Exists("campaign.sav"));
    // The legion as the player finds it at the start of the next own turn.
    const auto nextPlayerTurn = [this](int fromRound) {
        // Having the player as the current faction is not enough: the side must also be on its
        // turn, and the round must be later than the one given. The legion is read only when all
        // three hold.
        const auto back = [&] {
            const CBattleInfo& battle = Battle();
            return battle.GetCurrentRound() > fromRound &&
                   battle.GetCurrentFaction() == battle.GetPlayerFaction() &&
                   battle.GetPlayerFaction()->IsOnTurn();
        };
        for (int frame = 0; frame < 2000 && !back(); ++frame) Frames(1);
        EXPECT_TRUE(back());
        const CBattleLegionInfo& legion = *Battle().GetLegion(1);
        return std::vector<int>{legion.GetAreaLink()->GetId(), legion.GetMobility(),
                                legion.CanAttack() ? 1 : 0, legion.GetTag(), legion.GetMarchDistance()};
    };
    const std::vector<int> uninterrupted = nextPlayerTurn(1);
    // In order: it stands on area 4 where it marched, has its 9 mobility back after 0, may attack,
    // and has tag 0 and march distance 0.
    EXPECT_EQ(uninterrupted, (std::vector<int>{4, 9, 1, 0, 0}));

    m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays);
    m_controller->SetProfile(&m_profile);
    m_controller->SetSession(&m_session);
    ASSERT_TRUE(m_controller->StartBattle((m_saves / "campaign.sav").string(), 0, 0));
    m_controller->BeginPlay();
    // Round 0 as the limit accepts the first player turn that the resumed battle reaches, whatever
    // number the save gave its round.
    EXPECT_EQ(nextPlayerTurn(0), uninterrupted);
}

// ---- Results ----

TEST_F(BattleOutcomeTest, CampaignVictoryGrantsTheStageAndUnlocksTheNext) {
    pb::BattleArgs args = Row(4);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    // Type 1001 is not one of the counters, so it lands in the bag's item list and comes back as
    // {1001, 3}.
    m_profile.stageRewards.AddByType(1001, 3);
    CBattleInfo& battle = Start(args, 300);
    // Marking the only rival as failed is the shortest way to a victory. The controller finds it
    // in the frames that follow and goes through its normal ending.
    battle.GetFaction(2)->MarkFailed();
    Frames(30);
    ASSERT_EQ(battle.GetStatus(), kEnded);
    ASSERT_EQ(m_profile.granted.size(), 1u);
    EXPECT_EQ(m_profile.granted[0].Items, (std::vector<SIntTriple>{{1001, 3}}));
    // Comes from the next stages listed in the row of stage 300.
    EXPECT_EQ(m_profile.unlocked, (std::vector<int>{301}));
    ASSERT_EQ(m_session.Count("SceneBattleVictory"), 1);
    // The victory screen gets the bag alone.
    EXPECT_TRUE(m_session.scenes.back().hasBag);
    EXPECT_TRUE(m_session.scenes.back().values.empty());
}

TEST_F(BattleOutcomeTest, OnlyAnArenaVictoryCarriesItsScoreInTheBag) {
    // The two cases differ in mode alone, with the same score in the battle, so a difference in
    // the bag can come only from the mode.
    struct SCase {
        int mode;
        int expectArenaScore;
    };
    const SCase cases[] = {{6, 4321}, {0, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // This loop keeps one controller and one profile, so the grants and unlocks of the case
        // before have to be cleared for the counts of one to hold.
        m_profile.granted.clear();
        m_profile.unlocked.clear();
        pb::BattleArgs args = Row(4, c.mode);
        Soldiers(args, 1, 3, 1);
        Soldiers(args, 2, 4, 2);
        CBattleInfo& battle = Start(args, 300);
        battle.SetScore(4321);
        battle.GetFaction(2)->MarkFailed();
        Frames(30);
        ASSERT_EQ(battle.GetStatus(), kEnded);
        ASSERT_EQ(m_profile.granted.size(), 1u);
        EXPECT_EQ(m_profile.granted[0].ArenaScore, c.expectArenaScore);
        EXPECT_EQ(m_profile.unlocked, (std::vector<int>{301}));
    }
}

// A conquest victory pays from three sources as separate bags, while the result screen gets one
// bag with all of them. The test checks both sides, so a reward shown but not granted, or granted
// twice, is caught.
TEST_F(BattleOutcomeTest, ConquestVictoryGrantsEveryRewardOnce) {
    CLogKernel kernel;
    UseKernel(kernel);
    pb::BattleArgs args = Row(4, 1);
    // The two options are worth 30 and 50, so this run scores 80 against the 50 the profile
    // already has. That newly reaches the reward at 60 only and raises the stored score to 80.
    args.add_challengeoptionids(71);
    args.add_challengeoptionids(72);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    m_profile.stageRewards.AddByType(1001, 3);
    m_profile.conquestId = 5;
    m_profile.rank = 2;
    m_profile.challengeScore = 50;
    CBattleInfo& battle = Start(args, 500);
    battle.GetFaction(2)->MarkFailed();
    Frames(30);
    ASSERT_EQ(battle.GetStatus(), kEnded);
    // Stage rewards, the rank bonus and the challenge row between 50 and 80.
    ASSERT_EQ(m_profile.granted.size(), 3u);
    EXPECT_EQ(m_profile.granted[0].Items, (std::vector<SIntTriple>{{1001, 3}}));
    EXPECT_EQ(m_profile.granted[1].GetCounter(6), 30);
    EXPECT_TRUE(m_profile.granted[1].Items.empty());
    EXPECT_EQ(m_profile.granted[2].Items, (std::vector<SIntTriple>{{1001, 2}}));
    EXPECT_EQ(m_profile.newChallengeScore, 80);
    ASSERT_EQ(m_session.Count("SceneBattleVictoryConquest"), 1);
    const IBattleSession::SScene& scene = m_session.scenes.back();
    // The value tells the screen whether the battle is over: 0 here at the real end, 1 when a goal
    // is met midway.
    EXPECT_EQ(scene.values, (std::vector<int>{0}));
    EXPECT_EQ(scene.bag.GetCounter(6), 30);
    EXPECT_EQ(scene.bag.Items, (std::vector<SIntTriple>{{1001, 3}, {1001, 2}}));
    ASSERT_EQ(m_profile.finished.size(), 1u);
    EXPECT_TRUE(m_profile.finished[0].challenge);
    // The log ends on the player's conquest.
    EXPECT_EQ(kernel.Items(40).size(), 1u);
    // The kernel is a local of this test, so the controller that was given its address has to go
    // first.
    m_controller.reset();
}

// Meeting the goal shows the conquest screen but leaves the battle running and saved. Beating the
// last rival afterwards must show the screen a second time with the value for the end and remove
// the save.
TEST_F(BattleOutcomeTest, ConquestGoalMetMidwayShowsItsResultAndPlaysOn) {
    pb::BattleArgs args = Row(4, 1);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    pb::BattleGoalArgs* goal = args.add_goals();
    goal->set_id(1);
    goal->set_condition(10);
    // The goal is loaded as already set up and already met, so the controller finds it fulfilled
    // without any play towards it.
    goal->set_inited(true);
    goal->set_finished(true);
    CBattleInfo& battle = Start(args, 500);
    Frames(30);
    EXPECT_EQ(battle.GetStatus(), kPlaying);
    EXPECT_TRUE(battle.IsWonMidway());
    ASSERT_EQ(m_session.Count("SceneBattleVictoryConquest"), 1);
    EXPECT_EQ(m_session.scenes.back().values, (std::vector<int>{1}));
    EXPECT_TRUE(Exists("conquest500.sav"));

    battle.GetFaction(2)->MarkFailed();
    m_controller->ClearChecksDone();
    Frames(30);
    EXPECT_EQ(battle.GetStatus(), kEnded);
    ASSERT_EQ(m_session.Count("SceneBattleVictoryConquest"), 2);
    EXPECT_EQ(m_session.scenes.back().values, (std::vector<int>{0}));
    EXPECT_FALSE(Exists("conquest500.sav"));
}

// A lost battle opens exactly one screen, chosen by mode. In mode 6 that is the victory screen
// even though the player has failed, and only a conquest also closes its record.
TEST_F(BattleOutcomeTest, FailureScreensByMode) {
    struct SCase {
        int mode;
        const char* scene;
        int closed;
    };
    const SCase cases[] = {{0, "SceneBattleFailure", 0},
                           {1, "SceneBattleFailureConquest", 1},
                           {5, "SceneBattleFailure", 0},
                           {6, "SceneBattleVictory", 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode);
        SetUp();
        // The controller has the address of this member, so assigning over it clears the records
        // without breaking the link.
        m_profile = CFakeProfile();
        m_session.scenes.clear();
        pb::BattleArgs args = Row(4, c.mode);
        Soldiers(args, 1, 3, 1);
        Soldiers(args, 2, 4, 2);
        args.set_currentround(2);  // past the deployment of the modes that deploy
        CBattleInfo& battle = Start(args, 500);
        battle.GetFaction(1)->MarkFailed();
        Frames(30);
        EXPECT_EQ(battle.GetStatus(), kEnded);
        // Adding the three counts catches a second screen opened beside the expected one, which
        // the check of a single name would miss.
        EXPECT_EQ(m_session.Count("SceneBattleFailure") + m_session.Count("SceneBattleFailureConquest") +
                      m_session.Count("SceneBattleVictory"),
                  1);
        EXPECT_EQ(m_session.Count(c.scene), 1);
        EXPECT_EQ(m_profile.closedRecords, c.closed);
    }
}

// Both generals count as placed, but only 501 leads a legion on the map. The report must still
// name both, in the order of the faction's list, with strength ratio 0 for the one that is gone.
TEST_F(BattleOutcomeTest, ExpeditionVictoryKeepsWhatTheGeneralsHaveLeft) {
    m_bundle.Load("General", R"([{"Id": 501}, {"Id": 502}])");
    pb::BattleArgs args = Row(4, 5);
    args.set_currentround(2);
    Soldiers(args, 1, 3, 1)->mutable_general()->set_id(501);
    Soldiers(args, 2, 4, 2);
    for (int id : {501, 502}) {
        pb::BankGeneralArgs* general = args.mutable_factions(0)->add_generals();
        general->set_id(id);
        general->set_locked(true);  // both placed in the battle
    }
    CBattleInfo& battle = Start(args, 300);
    const CBattleLegionInfo& legion = *battle.GetLegion(1);
    ASSERT_EQ(legion.GetGeneralId(), 501);
    battle.GetFaction(2)->MarkFailed();
    Frames(30);
    ASSERT_EQ(battle.GetStatus(), kEnded);
    ASSERT_EQ(m_profile.expedition.size(), 2u);
    EXPECT_EQ(m_profile.expedition[0].generalId, 501);
    // The expected ratio is worked out from the legion itself, so the test does not depend on how
    // its greatest strength comes out of the tables.
    EXPECT_FLOAT_EQ(m_profile.expedition[0].strengthRatio,
                    static_cast<float>(legion.GetStrength()) / static_cast<float>(legion.GetMaxStrength()));
    EXPECT_EQ(m_profile.expedition[0].morale, legion.GetMorale());
    // Placed, but no longer on the map.
    EXPECT_EQ(m_profile.expedition[1].generalId, 502);
    EXPECT_EQ(m_profile.expedition[1].strengthRatio, 0.0f);
}

// The rewards are paid once when the battle is won; leaving through ExitBattle, even twice, must
// not pay again. Stage 300 has a next stage, yet this mode does not unlock it.
TEST_F(BattleOutcomeTest, LeavingARogueVictoryGrantsNothingAgain) {
    pb::BattleArgs args = Row(4, 4);
    args.set_currentround(2);
    args.set_score(70);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    CBattleInfo& battle = Start(args, 300);
    battle.GetFaction(2)->MarkFailed();
    Frames(30);
    ASSERT_EQ(battle.GetStatus(), kEnded);
    ASSERT_EQ(m_profile.granted.size(), 1u);
    m_controller->ExitBattle(0);
    m_controller->ExitBattle(0);
    EXPECT_EQ(m_profile.granted.size(), 1u);
    EXPECT_EQ(m_session.Count("SceneBattleVictoryRogue"), 1);
    EXPECT_TRUE(m_profile.unlocked.empty());
}

// ---- Scores ----

TEST_F(BattleOutcomeTest, ConquestScoreRules) {
    // Simple weights that keep the sums readable: the round score is 100 times the star weight of
    // 10, so a 0.2 share gives 200. The held city adds 3, a defeated legion 1 and a conquered
    // country 5.
    m_session.globals = {{"ScoreParamRound", 100.0f},      {"ScoreParamCountryStar2", 10.0f},
                         {"ScoreParamCitySize1", 3.0f},    {"ScoreParamCitySize7", 7.0f},
                         {"ScoreParamDefeatLegion", 1.0f}, {"ScoreParamConquerFaction", 5.0f}};
    struct SCase {
        const char* name;
        int round;
        int defeated;
        int conquered;
        int score;
        // Follows from the doubled score and the limits of conquest 5: 6 gives 0, 26 gives 1, 406
        // gives 2 and 1006 gives 3.
        int grade;
    };
    // One single-area city held: 3; each case doubled by the conquest's rate.
    const SCase cases[] = {
        {"round 9 adds nothing", 9, 0, 0, 6, 0},
        {"round 10 of 40 adds 0.2 of the round score", 10, 0, 0, 2 * (200 + 3), 2},
        {"defeats count up to 500", 9, 600, 0, 2 * (3 + 500), 3},
        {"conquered countries", 9, 0, 2, 2 * (3 + 10), 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        m_session.globals = {{"ScoreParamRound", 100.0f},      {"ScoreParamCountryStar2", 10.0f},
                             {"ScoreParamCitySize1", 3.0f},    {"ScoreParamCitySize7", 7.0f},
                             {"ScoreParamDefeatLegion", 1.0f}, {"ScoreParamConquerFaction", 5.0f}};
        pb::BattleArgs args = Row(4, 1);
        args.set_maxround(40);
        args.set_currentround(c.round - 1);  // the start begins the next round
        Soldiers(args, 1, 3, 1);
        Soldiers(args, 2, 4, 2);
        // Defeats are loaded as a saved action record instead of being fought. With 600 of them
        // only 500 count, so the total is 2 * (3 + 500) = 1006.
        if (c.defeated > 0) {
            pb::ActionRecordArgs* record = args.mutable_factions(0)->add_actionrecords();
            record->set_name("DefeatLegion");
            record->set_count(c.defeated);
        }
        // Gives the ids 10 and 11 for two conquests; only their number matters to the score, 5
        // points each.
        for (int i = 0; i < c.conquered; ++i) args.mutable_factions(0)->add_conquercountryids(10 + i);
        Start(args, 500);
        int score = -1;
        int grade = -1;
        m_controller->ComputeConquestScore(5, &score, &grade);
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(grade, c.grade);
    }
    int score = -1;
    int grade = -1;
    m_controller->ComputeConquestScore(6, &score, &grade);
    // The variable was set to -1 first, so 0 shows that the call writes a score for an unknown
    // conquest too.
    EXPECT_EQ(score, 0);  // no such conquest
}

// ---- Factions ----

TEST_F(BattleOutcomeTest, EliminationFollowsTheFailingCondition) {
    struct SCase {
        const char* name;
        // Decides what the third faction must lose to be eliminated: under 2 having no legion is
        // enough, under 3 an owned area still saves it, and 0 keeps it in the battle regardless.
        int condition;
        bool legion;
        bool deploying;
        bool eliminated;
    };
    const SCase cases[] = {
        {"areas without legions survive 3", 3, false, false, false},
        {"no legion is enough for 2", 2, false, false, true},
        {"0 is immune", 0, false, false, false},
        {"a legion keeps it", 2, true, false, false},
        {"not while deploying", 2, false, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pb::BattleArgs args = Row(4, 1);
        AddFaction(args, 3, 3)->set_failingcondition(c.condition);
        // The faction gets an area but, in most cases, no legion, which is the state that
        // separates condition 3 from condition 2.
        FindAreaArgs(args, 4)->set_factionid(3);
        Soldiers(args, 1, 1, 1);
        Soldiers(args, 2, 2, 2);
        if (c.legion) Soldiers(args, 3, 4, 3);
        CLogKernel kernel;
        UseKernel(kernel);
        CBattleInfo& battle = Start(args, 500);
        // Names faction 1 as the last to take something from this side, so the elimination is
        // credited to it: one more conquered country and one log item.
        battle.GetFaction(3)->SetLastTakerId(1);
        // An army with no legions is normal before deployment is over, so the elimination has to
        // wait even though condition 2 is met.
        m_controller->SetDeployPhase(c.deploying);
        EXPECT_EQ(m_controller->TryEliminateFactions(), c.eliminated);
        EXPECT_EQ(battle.GetFaction(3)->IsFailed(), c.eliminated);
        EXPECT_EQ(battle.GetFaction(1)->GetConquerCountryIds().size(), c.eliminated ? 1u : 0u);
        EXPECT_EQ(kernel.Items(1).size(), c.eliminated ? 1u : 0u);
        // Each case has its own kernel that ends with the loop body, so the controller must be
        // gone before that.
        m_controller.reset();
    }
}

TEST_F(BattleOutcomeTest, ConquestWonByDiplomacy) {
    struct SCase {
        const char* name;
        int domain;
        int agreement;
        bool won;
    };
    // No side is beaten here; only the relation decides. Under domain 1 peace with the other side
    // is enough to win. Under domain 0 neither peace nor an alliance between sides of equal grade
    // ends the battle.
    const SCase cases[] = {
        {"domain 1 at war", 1, 0, false},
        {"domain 1 at peace", 1, 1, true},
        {"domain 0 allied, grades equal", 0, 3, false},
        {"domain 0 at peace but not allied", 0, 1, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pb::BattleArgs args = Row(4, 1);
        args.set_domain(c.domain);
        Soldiers(args, 1, 3, 1);
        Soldiers(args, 2, 4, 2);
        pb::BattleRelationArgs* relation = args.add_relations();
        relation->set_afactionid(1);
        relation->set_bfactionid(2);
        relation->set_agreement(c.agreement);
        CBattleInfo& battle = Start(args, 500);
        Frames(30);
        EXPECT_EQ(battle.GetStatus() == kEnded, c.won);
    }
}

// The lock on changing the leader lasts for one round. The test sets it by hand, passes the turn
// and expects it gone as soon as the round number has gone up by one.
TEST_F(BattleOutcomeTest, NewRoundLiftsTheLeaderChangeLock) {
    pb::BattleArgs args = Row(4);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    CBattleInfo& battle = Start(args);
    battle.SetCanntChangeLeader(true);
    const int round = battle.GetCurrentRound();
    EndPlayerTurn();
    // Frames of a whole second hurry the computer's turn along, and the limit of 200 keeps a stuck
    // turn from hanging the test.
    for (int i = 0; i < 200 && battle.GetCurrentRound() == round; ++i) Frames(1, 1.0f);
    ASSERT_EQ(battle.GetCurrentRound(), round + 1);
    EXPECT_FALSE(battle.CanntChangeLeader());
}

// ---- Events, captures and aid ----

TEST_F(BattleOutcomeTest, EventsWaitForTheirDelayAndColourFactions) {
    pb::BattleArgs args = Row(4);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    pb::BattleEventArgs* event = args.add_events();
    event->set_id(1);
    // The event has no other condition, so the delay alone holds it back: five frames in the first
    // round must leave it unfinished, and it may run only after two more rounds have begun.
    event->set_delay(2);
    pb::BattleEventResultArgs* result = event->add_results();
    result->set_id(1);
    // Object type 1 points the result at a faction, so the id on the next line is faction 2 and
    // not an area or legion.
    result->set_objtype(1);
    result->set_objid(2);
    result->set_actionid(107);
    result->set_actiondata(255000000);
    CBattleInfo& battle = Start(args);
    Frames(5);
    EXPECT_FALSE(battle.GetEvent(1)->IsFinished());
    // Two round starts count the delay down below 1.
    for (int round = 0; round < 2; ++round) {
        const int at = battle.GetCurrentRound();
        EndPlayerTurn();
        for (int i = 0; i < 200 && battle.GetCurrentRound() == at; ++i) Frames(1, 1.0f);
    }
    Frames(5);
    EXPECT_TRUE(battle.GetEvent(1)->IsFinished());
    // The top byte of the colour is 0xFF, which would make a signed 32-bit value negative, so it
    // is compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(battle.GetFaction(2)->GetColor()), 0xFF0000FFu);
}

// A faction brought back by an event gets log item 0 with its country; the
// observers hear the item only when the log took it, and only in a conquest.
TEST_F(BattleOutcomeTest, AFactionBroughtBackByAnEventWritesTheConquestLog) {
    struct SCase {
        const char* name;
        int mode;
        bool open;
        int logged;
    };
    const SCase cases[] = {
        {"conquest", 1, true, 1}, {"no unfinished log", 1, false, 0}, {"campaign", 0, true, 0}};
    m_bundle.Load("Country", R"([{"Id": 8}])");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CLogKernel kernel;
        // Stands for whether there is an unfinished conquest log to write to. When closed, the log
        // takes no item and the observers must hear nothing either.
        kernel.open = c.open;
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, &kernel);
        // Keeps a copy of each item while the call is running. The data arrives as a plain void
        // pointer whose type depends on the event, so the id has to be checked before the cast.
        struct CHeard : IObserver {
            std::vector<pb::ConquestLogItemArgs> items;
            void OnNotify(int eventId, void* data) override {
                if (eventId == BattleEvent::kConquestLogItem)
                    items.push_back(*static_cast<const pb::ConquestLogItemArgs*>(data));
            }
        } heard;
        m_controller->AddObserver(&heard);
        pb::BattleArgs args = Row(4, c.mode);
        args.set_currentround(3);
        args.mutable_factions(1)->set_countryid(8);
        // The side starts the battle already beaten although it has a legion on the map, so the
        // only thing that can bring it back is the event's result.
        args.mutable_factions(1)->set_failed(true);
        Soldiers(args, 1, 3, 1);
        Soldiers(args, 2, 4, 2);
        pb::BattleEventResultArgs* result = args.add_events()->add_results();
        result->set_id(1);
        result->set_objtype(1);
        result->set_objid(2);
        result->set_actionid(100);
        CBattleInfo& battle = Start(args);
        Frames(5);
        EXPECT_FALSE(battle.GetFaction(2)->IsFailed());
        ASSERT_EQ(static_cast<int>(heard.items.size()), c.logged);
        // The log and the observers are checked separately: both get the item in the open
        // conquest, and neither gets it in the other two cases.
        EXPECT_EQ(static_cast<int>(kernel.items.size()), c.open && c.mode == 1 ? 1 : 0);
        if (c.logged == 1) {
            EXPECT_EQ(heard.items[0].behaviortype(), 0);
            EXPECT_EQ(heard.items[0].round(), 3);
            ASSERT_EQ(heard.items[0].behaviorargs_size(), 1);
            EXPECT_EQ(heard.items[0].behaviorargs(0), 8);
        }
        // The observer and the kernel are locals of this pass, so the observer is taken off and
        // the controller destroyed before either of them ends.
        m_controller->RemoveObserver(&heard);
        m_controller.reset();
    }
}

TEST_F(BattleOutcomeTest, ASideThatChangesItsGradeWritesItToTheConquestLog) {
    m_bundle.Load("Country", R"([{"Id": 8}])");
    // The grades meet at 500. A base power of 1000 falls between 500 and 1500, so faction 2 gets
    // the second row: index 1 counted from 0, but number 2 in the log.
    m_bundle.Load("DominanceGrade", R"([
        {"Id": 1, "DownPower": 0, "UpPower": 500}, {"Id": 2, "DownPower": 500, "UpPower": 1500}])");
    CLogKernel kernel;
    m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, &kernel);
    pb::BattleArgs args = Row(4, 1);
    args.mutable_factions(1)->set_countryid(8);
    args.mutable_factions(1)->set_basedominancepower(1000);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    // The first round grades every side by its power.
    CBattleInfo& battle = Start(args);
    ASSERT_EQ(battle.GetFaction(2)->GetDominanceGradeIndex(), 1);
    std::vector<pb::ConquestLogItemArgs> grades;
    for (const pb::ConquestLogItemArgs& item : kernel.items) {
        if (item.behaviortype() == 30) grades.push_back(item);
    }
    // Every side is graded in the first round, yet only one item of this type is expected. A grade
    // is logged when it changes, not each time it is worked out.
    ASSERT_EQ(grades.size(), 1u);
    ASSERT_EQ(grades[0].behaviorargs_size(), 2);
    EXPECT_EQ(grades[0].behaviorargs(0), 8) << "the side's country";
    EXPECT_EQ(grades[0].behaviorargs(1), 2) << "the grade's number";
    m_controller.reset();
}

// Action 0 wins and action 1 loses for the player without any side being beaten. The event has
// neither a delay nor a condition, so it fires soon after the start.
TEST_F(BattleOutcomeTest, ScriptedVictoryAndFailureEndTheBattle) {
    for (int action : {0, 1}) {
        SCOPED_TRACE(action);
        SetUp();
        pb::BattleArgs args = Row(4);
        Soldiers(args, 1, 3, 1);
        Soldiers(args, 2, 4, 2);
        pb::BattleEventArgs* event = args.add_events();
        event->set_id(1);
        pb::BattleEventResultArgs* result = event->add_results();
        result->set_id(1);
        result->set_actionid(action);
        CBattleInfo& battle = Start(args);
        Frames(30);
        EXPECT_EQ(battle.GetStatus(), kEnded);
        EXPECT_EQ(m_session.Count(action == 0 ? "SceneBattleVictory" : "SceneBattleFailure"), 1);
        EXPECT_TRUE(Exists("campaign.proc"));
    }
}

// The controller must reach the end with neither a session to open a screen nor a profile to
// reward, as when a battle runs with no game around it.
TEST_F(BattleOutcomeTest, HeadlessFameFailureStillEnds) {
    m_controller->SetSession(nullptr);
    m_controller->SetProfile(nullptr);
    pb::BattleArgs args = Row(4, 6);
    args.set_currentround(2);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    pb::BattleEventArgs* event = args.add_events();
    event->set_id(1);
    pb::BattleEventResultArgs* result = event->add_results();
    result->set_id(1);
    result->set_actionid(1);
    CBattleInfo& battle = Start(args);
    Frames(10);
    EXPECT_EQ(battle.GetStatus(), kEnded);
}

TEST_F(BattleOutcomeTest, CapturingAnAlliedCityInConquestDeclaresWar) {
    m_bundle.Load("Country", R"([{"Id": 7}])");
    CLogKernel kernel;
    UseKernel(kernel);
    pb::BattleArgs args = Row(4, 1);
    args.mutable_factions(0)->set_countryid(7);
    // Starting on the city's area sets up the capture without a march, so the test can call the
    // capture step itself and see its effects alone.
    Soldiers(args, 1, 2, 1);  // the player stands in the ally's city
    Soldiers(args, 2, 4, 2);
    pb::BattleRelationArgs* relation = args.add_relations();
    relation->set_afactionid(1);
    relation->set_bfactionid(2);
    relation->set_agreement(3);
    relation->set_favor(100);
    // The ally's capital is the city about to fall. As the ally has another city on area 4, its
    // capital must move there rather than be left empty.
    args.mutable_factions(1)->set_capitalid(2);
    FindAreaArgs(args, 2)->set_cityid(2);
    pb::BattleAreaArgs* second = FindAreaArgs(args, 4);  // the ally's other city
    second->set_cityid(3);
    second->set_primary(true);
    second->set_factionid(2);
    CBattleInfo& battle = Start(args, 500);
    EXPECT_EQ(battle.GetArea(2)->GetFactionId(), 2);
    // Drops what was shown during the start, so the count of two movies belongs to the capture
    // alone.
    kernel.movies.clear();
    EXPECT_TRUE(m_controller->TryHandleCaptures());
    EXPECT_EQ(battle.GetArea(2)->GetFactionId(), 1);
    EXPECT_EQ(battle.GetFaction(2)->GetCapitalId(), 4);
    const SBattleRelation* after = battle.FindRelation(1, 2);
    ASSERT_NE(after, nullptr);
    // The alliance with agreement 3 and favor 100 falls straight to agreement 0 and favor -200.
    EXPECT_EQ(after->Agreement, 0);
    EXPECT_EQ(after->Favor, -200);
    EXPECT_EQ(battle.GetFaction(2)->GetLastTakerId(), 1);
    // The city blinks into the taker's colour with a slide, then the old ally warns.
    ASSERT_EQ(kernel.movies.size(), 2u);
    const auto& blinks = kernel.movies[0]->GetClips().front()->GetActions();
    ASSERT_EQ(blinks.size(), 1u);
    // The cast gives null when the action is of another kind, so the next check fails cleanly
    // instead of reading the wrong type.
    const auto* blink = dynamic_cast<const CMovieActionGradualChange*>(blinks[0].get());
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->GetNewSound(), "sfx_slide.wav");
    ASSERT_NE(blink->GetChanger(), nullptr);
    EXPECT_EQ(blink->GetChanger()->GetKey(), "BattleAreaFaction-2,2,1");
    const auto* talk =
        dynamic_cast<const CMovieActionTalk*>(kernel.movies[1]->GetClips().front()->GetActions().front().get());
    ASSERT_NE(talk, nullptr);
    EXPECT_NE(talk->GetAttributes().find("battle_talk_warnoccupy"), std::string::npos) << talk->GetAttributes();
    // The log names the taker's country and the city.
    const auto taken = kernel.Items(10);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].behaviorargs(0), 7);
    ASSERT_EQ(taken[0].behaviorargs_size(), 2);
    EXPECT_EQ(taken[0].behaviorargs(1), 2);
    // The city now belongs to the side standing in it, so a second look must find nothing. A true
    // here would let a loop over captures go on.
    EXPECT_FALSE(m_controller->TryHandleCaptures());  // nothing left to take
    m_controller.reset();
}

// A city of two seats with a legion on each: it changes hands at most once,
// and its owner standing on a seat keeps it (two sides taking it from each
// other every frame held a computer turn for ever).
TEST_F(BattleOutcomeTest, ACityWithTwoSidesOnItsSeatsChangesHandsAtMostOnce) {
    struct SCase {
        const char* name;
        int owner;        // the city's owner before
        int legionIn3;    // the faction of the legion in its second area; 0 none
        bool captured;    // the first look takes it
        int ownerAfter;
    };
    // In the last case faction 3 owns the city while factions 1 and 2 stand on its two seats.
    // Faction 1 takes it on the first look, and the second must not pass it on to faction 2,
    // because the new owner now stands on a seat itself.
    const SCase cases[] = {
        {"the owner stands on its other seat", 2, 2, false, 2},
        {"the owner has left it", 2, 0, true, 1},
        {"a third side owns it, two others stand in it", 3, 2, true, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pb::BattleArgs args = Row(4, 1);
        AddFaction(args, 3, 3);
        // Areas 2 and 3 share one city id and are both primary, which makes them two seats of a
        // single city. Their owner has to change together, so both are checked afterwards.
        for (int id : {2, 3}) {
            pb::BattleAreaArgs* area = FindAreaArgs(args, id);
            area->set_cityid(2);
            area->set_primary(true);
            area->set_factionid(c.owner);
        }
        Soldiers(args, 1, 2, 1);
        if (c.legionIn3 != 0) Soldiers(args, 2, 3, c.legionIn3);
        Soldiers(args, 3, 4, 2);
        CBattleInfo& battle = Start(args, 500);
        EXPECT_EQ(m_controller->TryHandleCaptures(), c.captured);
        EXPECT_EQ(battle.GetArea(2)->GetFactionId(), c.ownerAfter);
        EXPECT_EQ(battle.GetArea(3)->GetFactionId(), c.ownerAfter);
        EXPECT_FALSE(m_controller->TryHandleCaptures());  // and stays so
        EXPECT_EQ(battle.GetArea(3)->GetFactionId(), c.ownerAfter);
    }
}

TEST_F(BattleOutcomeTest, AidArrivesOnlyWhereItMay) {
    struct SCase {
        const char* name;
        int area;
        int aidId;
        int team;
        int arrived;  // the aid legion that came; 0 none
    };
    // Area 2 is refused because it is faction 2's city. In the last case no aid has id 77, so the
    // team number decides, and only aid 9 is in team -5.
    const SCase cases[] = {
        {"own ground", 3, 8, 0, 8},
        {"an enemy city", 2, 8, 0, 0},
        {"unknown aid, one of the team instead", 3, 77, -5, 9},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pb::BattleArgs args = Row(4);
        Soldiers(args, 1, 1, 1);
        Soldiers(args, 2, 4, 2);
        FindAreaArgs(args, 3)->set_factionid(1);
        for (int id : {8, 9}) {
            pb::BattleLegionArgs* aid = args.add_aidlegions();
            aid->set_id(id);
            aid->set_factionid(1);
            aid->set_isaid(true);
            aid->set_teamid(id == 9 ? -5 : 0);
            aid->set_strength(300);
            aid->add_troops()->set_id(11101);
        }
        pb::BattleEventArgs* event = args.add_events();
        event->set_id(1);
        pb::BattleEventResultArgs* result = event->add_results();
        result->set_id(1);
        // Object type 2 points the result at an area, here the one where the aid should appear.
        result->set_objtype(2);
        result->set_objid(c.area);
        result->set_actionid(220);
        result->set_actiondata(c.aidId);
        result->set_actiondata1(c.team);
        CBattleInfo& battle = Start(args);
        Frames(3);
        const CBattleLegionInfo* legion = battle.GetArea(c.area)->GetLegion();
        ASSERT_EQ(legion != nullptr, c.arrived != 0);
        // The aid comes once, as a legion of the battle.
        for (int id : {8, 9}) EXPECT_EQ(battle.GetAidLegion(id) == nullptr, id == c.arrived);
        if (c.arrived != 0) {
            // Once on the map it is an ordinary legion: the aid mark is gone and the battle finds
            // it under the id it now has, which the test reads from the legion instead of
            // assuming.
            EXPECT_FALSE(legion->IsAid());
            EXPECT_EQ(legion->GetFactionId(), 1);
            EXPECT_EQ(battle.GetLegion(legion->GetId()), legion);
        }
    }
}

TEST_F(BattleOutcomeTest, ProvincesFollowTheOwnersOfTheirCities) {
    struct SCase {
        const char* name;
        int secondOwner;  // of city 2; city 1 is the player's
        int round;        // the round the battle plays
        bool held;        // the player holds province 1 whole
        bool groupHeld;   // the player's group does
    };
    // City 1 is the player's in all three cases. If city 2 belongs to faction 3, which shares the
    // player's group, the player does not hold the province itself but its group does; if it
    // belongs to the rival, neither is true.
    const SCase cases[] = {
        {"both cities", 1, 2, true, true},
        {"one city", 2, 2, false, false},
        {"a vassal's city", 3, 2, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pb::BattleArgs args = Row(4, 1);
        AddFaction(args, 3, 1);  // the player's vassal
        args.set_currentround(c.round - 1);
        FindAreaArgs(args, 2)->set_factionid(c.secondOwner);
        Soldiers(args, 1, 3, 1);
        Soldiers(args, 2, 4, 2);
        // The start itself hands out the provinces.
        CBattleInfo& battle = Start(args, 500);
        const CBattleFactionInfo& player = *battle.GetFaction(1);
        // The sets hold province ids, so counting 1 asks whether province 1 is among them.
        EXPECT_EQ(player.GetHeldProvinces().count(1) == 1, c.held);
        EXPECT_EQ(player.GetGroupHeldProvinces().count(1) == 1, c.groupHeld);
        EXPECT_TRUE(
            battle.GetFaction(3)->GetGroupHeldProvinces().empty());  // vassals hold nothing for the group
    }
    // A computer side holding the province whole manages it from a fifth round on.
    SetUp();
    pb::BattleArgs args = Row(4, 1);
    args.set_currentround(4);
    // Area 2 is already faction 2's from the common setup, so this gives it both cities and with
    // them the whole province.
    FindAreaArgs(args, 1)->set_factionid(2);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    CBattleInfo& battle = Start(args, 500);
    ASSERT_EQ(battle.GetCurrentRound(), 5);
    EXPECT_EQ(battle.GetFaction(2)->GetProvinceManagers(), (std::set<int>{1}));
    // The owners are changed directly, and the managers are worked out again only because the
    // update is called by hand afterwards. With both cities lost, the list has to become empty.
    battle.GetArea(1)->SetFactionId(1);
    battle.GetArea(2)->SetFactionId(1);
    m_controller->UpdateProvinceManagement();
    EXPECT_TRUE(battle.GetFaction(2)->GetProvinceManagers().empty());
}

TEST_F(BattleOutcomeTest, HeldLegionsEnterAndLegionsLeaveByEvent) {
    struct SCase {
        const char* name;
        int action;
        int data;
        int data1;
        int onArea;  // the legion on area 3 afterwards; 0 none
    };
    // A held legion is named by its id or, when the data is 0, by its team. In the last case the
    // legion standing on the area leaves, and the two held ones must not step into its place by
    // themselves.
    const SCase cases[] = {
        {"held legion by id", 221, 21, 0, 21},
        {"held legion by team", 221, 0, 6, 22},
        {"the standing legion leaves", 222, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pb::BattleArgs args = Row(4);
        Soldiers(args, 2, 4, 2);
        pb::BattleAreaArgs* area = FindAreaArgs(args, 3);
        area->set_factionid(1);
        for (int id : {21, 22}) {
            // These wait inside the area and do not stand on the map, so area 3 counts as empty
            // until the event brings one of them out.
            pb::BattleLegionArgs* held = area->add_sublegions();
            held->set_id(id);
            held->set_factionid(1);
            held->set_teamid(id == 22 ? 6 : 0);
            held->set_strength(400);
            held->add_troops()->set_id(11101);
        }
        // Starts on area 3 only when it is the one to leave. For the entering cases it stays on
        // area 1, so the target area is free.
        Soldiers(args, 1, c.action == 222 ? 3 : 1, 1);
        pb::BattleEventResultArgs* result = args.add_events()->add_results();
        args.mutable_events(0)->set_id(1);
        result->set_id(1);
        result->set_objtype(2);
        result->set_objid(3);
        result->set_actionid(c.action);
        result->set_actiondata(c.data);
        result->set_actiondata1(c.data1);
        CBattleInfo& battle = Start(args);
        Frames(3);
        EXPECT_TRUE(battle.GetEvent(1)->IsFinished());
        const CBattleLegionInfo* legion = battle.GetArea(3)->GetLegion();
        EXPECT_EQ(legion != nullptr ? legion->GetId() : 0, c.onArea);
        EXPECT_EQ(battle.GetLegion(1) == nullptr, c.action == 222);
    }
}

// The same item lies under a legion of each side, but only the player's is picked up. The
// computer's stays on the ground, and a further look must report nothing left to do.
TEST_F(BattleOutcomeTest, RogueTreasureGoesToThePlayersPack) {
    pb::BattleArgs args = Row(4, 4);
    args.set_currentround(2);
    Soldiers(args, 1, 3, 1);
    Soldiers(args, 2, 4, 2);
    FindAreaArgs(args, 3)->add_treasureitemids(1001);
    FindAreaArgs(args, 4)->add_treasureitemids(1001);  // under the computer's legion
    CBattleInfo& battle = Start(args, 300);
    Frames(3);
    EXPECT_EQ(battle.GetPack().GetItemCount(1001), 1);
    EXPECT_TRUE(battle.GetArea(3)->GetTreasureItems().empty());
    EXPECT_EQ(battle.GetArea(4)->GetTreasureItems().size(), 1u);
    EXPECT_FALSE(m_controller->TryHandleRogueAreas());
}

}  // namespace
}  // namespace battletest

namespace battletest {
namespace {

// The packed demo battle played to its end by a script of commands.
class BattleOutcomeDemoTest : public CPackedDemoTest {
protected:
    CHeadlessBattleDisplays m_displays;
    CFakeSession m_session;
    std::unique_ptr<CBattleGameController> m_controller;
    std::filesystem::path m_saves;

    // The base class goes first because the controller is built on the data it loads.
    void SetUp() override {
        CPackedDemoTest::SetUp();
        // The test's name is part of the folder, so two tests of this fixture running at the same
        // time do not delete each other's saves.
        m_saves = std::filesystem::temp_directory_path() /
                  ("mf_outcome_demo_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_saves);
        std::filesystem::create_directories(m_saves);
        m_session.folder = m_saves.string() + "/";
        // Fixes the C library's random numbers, so rolls taken from them come out the same on each
        // run.
        std::srand(77);
        m_controller = std::make_unique<CBattleGameController>(s_data, &m_displays);
        m_controller->SetSession(&m_session);
        ASSERT_TRUE(m_controller->StartBattle("battle/battle1.btlx", 0, 0));
        m_controller->BeginPlay();
    }
    void TearDown() override {
        m_controller.reset();
        std::filesystem::remove_all(m_saves);
    }
    CBattleInfo& Battle() { return *m_controller->GetBattle(); }
    // Asks the condition before each frame and gives up after 5000 frames, or 500 seconds of
    // battle time. It does not report giving up, so callers check the state they waited for.
    void Frames(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) m_controller->UpdateState(0.1f);
    }
    // Waits until no command is queued and the current one, if there is one, is done. An empty
    // queue alone could mean that a march is still running.
    void Settle() {
        Frames([this] {
            const IBattleCommand* current = m_controller->GetCurrentCommand();
            return m_controller->GetPendingCount() == 0 &&
                   (current == nullptr || current->GetState() == IBattleCommand::kStateDone);
        });
    }
    // Every legion of the player marches as near to the target as it can, then the turn ends.
    void PlayerRound(int targetId) {
        CBattleInfo& battle = Battle();
        CBattleFactionInfo* player = battle.GetPlayerFaction();
        CBattleAreaInfo* target = battle.GetArea(targetId);
        std::vector<CBattleLegionInfo*> legions;
        // The legions are gathered into a list of their own first, since the marches in the loop
        // change the battle while it is being walked.
        player->GetLegions(&legions);
        for (CBattleLegionInfo* legion : legions) {
            CBattleAreaInfo* from = legion->GetAreaLink();
            std::vector<CBattleAreaInfo*> reach;
            m_controller->GetReachableFreeAreas(from, reach);
            CBattleAreaInfo* best = nullptr;
            for (CBattleAreaInfo* area : reach) {
                if (area->GetLegion() != nullptr) continue;
                // Only a strictly shorter distance replaces the choice, so among equally near
                // areas the first one listed is kept.
                if (best == nullptr || CBattleAreaInfo::GetAreaDistance(*area, *target) <
                                           CBattleAreaInfo::GetAreaDistance(*best, *target))
                    best = area;
            }
            // A legion moves only if it gets strictly nearer. Standing 3 away with a best free
            // area also 3 away it stays, which keeps it from wandering back and forth.
            if (best == nullptr || CBattleAreaInfo::GetAreaDistance(*best, *target) >=
                                       CBattleAreaInfo::GetAreaDistance(*from, *target))
                continue;
            m_controller->TryPushCommand(
                std::make_unique<CBattleMarchCommand>(*m_controller, from, best, legion));
            // The next legion's reach depends on where this one ends up, so its march has to
            // finish first.
            Settle();
        }
        // A march can decide the battle, and then there is no turn left to end.
        if (battle.GetStatus() != kPlaying) return;
        const int round = battle.GetCurrentRound();
        ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
        // Waits through the computer's turn until the player is on again in the next round with
        // the checks finished, or until the battle has stopped. Without the second way out a
        // decided battle would use up all 5000 frames.
        Frames([&] {
            return battle.GetStatus() != kPlaying ||
                   (battle.GetCurrentRound() == round + 1 && battle.GetCurrentFaction() == player &&
                    m_controller->AreChecksDone());
        });
    }
    bool Exists(const char* name) const { return std::filesystem::exists(m_saves / name); }
};

TEST_F(BattleOutcomeDemoTest, TakingTheEnemyCapitalWinsTheBattle) {
    CBattleInfo& battle = Battle();
    ASSERT_EQ(battle.GetStatus(), kPlaying);
    PlayerRound(201);
    EXPECT_TRUE(Exists("campaign.sav"));
    // The river and the buildings of the east keep marches out: an attack
    // takes the enemy capital, its defender falling and the attacker moving in.
    ASSERT_TRUE(battle.RemoveLegion(4));
    // Puts the attacker on the emptied capital directly. The capture itself is still left to the
    // controller, which is what the test is about.
    battle.GetLegion(2)->SetArea(battle.GetArea(201));
    m_controller->ClearChecksDone();
    PlayerRound(201);
    // The round may return as soon as the battle is no longer being played, which can be before
    // the result is complete, so the end is waited for separately.
    Frames([&] { return battle.GetStatus() == kEnded; });
    EXPECT_EQ(battle.GetStatus(), kEnded);
    EXPECT_EQ(battle.GetArea(201)->GetFactionId(), battle.GetPlayerFaction()->GetId());
    EXPECT_EQ(m_session.Count("SceneBattleVictory"), 1);
    EXPECT_EQ(m_session.Count("SceneBattleFailure"), 0);
    EXPECT_FALSE(Exists("campaign.sav"));
    EXPECT_TRUE(Exists("campaign.proc"));
}

TEST_F(BattleOutcomeDemoTest, RunningOutOfRoundsLosesTheBattle) {
    CBattleInfo& battle = Battle();
    // The player only ends turns. The limit of 30 is a guard: a battle that did not run out of
    // rounds would leave the loop and fail the checks on its status.
    for (int round = 0; round < 30 && battle.GetStatus() == kPlaying; ++round) {
        const int at = battle.GetCurrentRound();
        ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
        Frames([&] {
            return battle.GetStatus() != kPlaying ||
                   (battle.GetCurrentRound() == at + 1 &&
                    battle.GetCurrentFaction() == battle.GetPlayerFaction());
        });
    }
    Frames([&] { return battle.GetStatus() == kEnded; });
    EXPECT_EQ(battle.GetStatus(), kEnded);
    // Tells a loss by running out of rounds from one by defeat, as both open the same failure
    // screen.
    EXPECT_TRUE(battle.IsOverRound());
    EXPECT_EQ(m_session.Count("SceneBattleFailure"), 1);
    EXPECT_FALSE(Exists("campaign.sav"));
    EXPECT_TRUE(Exists("campaign.proc"));
}

}  // namespace
}  // namespace battletest
