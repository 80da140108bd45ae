// The attack command and the target rules over a row of one-cell areas:
// strikes, counters, morale and defeats, the buildings' share, the movie,
// and where legions may strike and aim their skills.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CBattleFile.h"
#include "battle/BattleTestSupport.h"
#include "command/BattleMovieRecords.h"
#include "command/BattleStrikes.h"
#include "command/BattleTurnCommands.h"
#include "command/CBattleAttackCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "controller/EBattleEvent.h"
#include "controller/IBattleProfile.h"
#include "data/MapTables.h"
#include "data/SBag.h"
#include "data/TroopTables.h"
#include "defs/CMovieActions.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/legion/CBattleTroopInfo.h"

namespace battletest {
namespace {

// 11101 strikes for exactly 100 and always counters; 11201 always strikes
// critically (120) and never counters; 11301 counters half the time; 41101
// is a ship that reaches three steps; 31101 a garrison.
constexpr const char* kTroops = R"([
    {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "Mobility": 9, "Strength": 1000, "MinAttack": 100,
     "MaxAttack": 100, "MinRange": 1, "MaxRange": 1, "CounterPercent": 100, "HurtSound": "hit.wav",
     "HurtEffect": "slash"},
    {"Id": 11201, "Category": 1, "TypeA": 3, "TypeB": 4, "Mobility": 9, "Strength": 1000, "MinAttack": 100,
     "MaxAttack": 100, "MinRange": 1, "MaxRange": 1, "CriticalPercent": 100},
    {"Id": 11301, "Category": 1, "TypeA": 1, "TypeB": 2, "Mobility": 9, "Strength": 1000, "MinAttack": 100,
     "MaxAttack": 100, "MinRange": 1, "MaxRange": 1, "CounterPercent": 50},
    {"Id": 11401, "Category": 1, "TypeA": 1, "TypeB": 2, "Mobility": 9, "Strength": 1000, "MinAttack": 100,
     "MaxAttack": 100, "MinRange": 2, "MaxRange": 2},
    {"Id": 31101, "Category": 3, "TypeA": 1, "TypeB": 1, "Strength": 1000},
    {"Id": 41101, "Category": 2, "TypeA": 2, "TypeB": 1, "Strength": 500, "MinAttack": 10, "MaxAttack": 10,
     "MinRange": 1, "MaxRange": 3}])";

// The type of a terrain is its id without the last two digits, so this town belongs to type 10501,
// the number the building checks further down work with.
constexpr int kTown = 1050100;
constexpr int kCamp = 1060100;
constexpr int kWater = 1010200;

// Stores the movies handed over instead of playing them. Nothing runs their actions, so a test
// that needs a callback, such as a general's speech, has to call OnBegin on it. The speeches keep
// just the key of each line.
class CMovieKernel : public IBattleGameKernel {
public:
    std::vector<std::unique_ptr<CMovieInfo>> movies;
    std::vector<std::string> speeches;
    void PlayMovie(std::unique_ptr<CMovieInfo> movie) override { movies.push_back(std::move(movie)); }
    void ShowGeneralSpeech(int, const std::string& key, float, float) override { speeches.push_back(key); }
};

// The player's profile as the controller sees it, kept in memory.
class CTestProfile : public IBattleProfile {
public:
    // Compared with the embattle privilege of an area: level 0 opens areas of privilege 0, and an
    // area of privilege 2 opens once this reaches 2.
    int embattleLevel = 0;
    // The current expedition's fit generals; none without the expedition.
    std::vector<int> expeditionGenerals;
    std::vector<std::pair<int, int>> bankExp;
    std::set<int> unlocks;
    int coin = 0;
    std::vector<std::pair<int, int>> records;
    int GetEmbattleLevel() const override { return embattleLevel; }
    // The output is overwritten in either case. An empty list doubles as the sign that there is no
    // expedition, so one without fit generals cannot be expressed here.
    bool GetExpeditionGenerals(std::vector<int>* out) const override {
        *out = expeditionGenerals;
        return !expeditionGenerals.empty();
    }
    void AddBankGeneralExp(int generalId, int exp) override { bankExp.emplace_back(generalId, exp); }
    bool HasConquestUnlock(int rowId) const override { return unlocks.contains(rowId); }
    void AddConquestUnlock(int rowId) override { unlocks.insert(rowId); }
    // Counter 2 of the bag is the one currency this profile knows. A cost in another counter would
    // pass as affordable and take nothing.
    bool CanAfford(const SBag& cost) const override { return cost.GetCounter(2) <= coin; }
    bool Pay(const SBag& cost) override {
        // Checks again by itself, so a payment that cannot be covered takes nothing and the coin
        // never goes negative through Pay.
        if (!CanAfford(cost)) return false;
        coin -= cost.GetCounter(2);
        return true;
    }
    bool OpenConquestRecord(int conquestId, int countryId) override {
        records.emplace_back(conquestId, countryId);
        return true;
    }
};

class CTestSession : public IBattleSession {
public:
    std::vector<std::vector<int>> actions;
    // The five arguments are kept as one row in the order of the parameters, so a test can compare
    // the whole call history with a single list.
    void PostStageAction(int kind, int id, int faction, int stageDo, int extra) override {
        actions.push_back({kind, id, faction, stageDo, extra});
    }
};

class CEventLog : public IObserver {
public:
    // The data pointers are stored as they came and never followed here. They may refer to objects
    // that are gone by the time a test looks at the log.
    std::vector<std::pair<int, void*>> events;
    void OnNotify(int eventId, void* data) override { events.emplace_back(eventId, data); }
    int Count(int id) const {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [id](const auto& e) { return e.first == id; }));
    }
};

// One action of a movie as text: the node and the values that matter here.
std::string Describe(const CMovieAction& action) {
    // The action writes its own values into a record, and the text is read back from there. Ids
    // appear when they are not zero, but direction, animation and number go by presence, because
    // direction 0 is a real value, as in "legion-turn L1 dir0". The delay is rounded to one
    // decimal, so a shift below a twentieth of a second can go unnoticed.
    std::string text = action.GetNode();
    Game::ProtoBuf::MovieActionArgs v;
    action.WriteOwnArgs(&v);
    if (v.legionid() != 0) text += " L" + std::to_string(v.legionid());
    if (v.areaid() != 0) text += " A" + std::to_string(v.areaid());
    if (v.has_dir()) text += " dir" + std::to_string(v.dir());
    if (v.has_animtype()) text += " anim" + std::to_string(v.animtype());
    if (v.has_number()) text += " n" + std::to_string(v.number());
    if (v.has_src()) text += " " + v.src();
    if (v.has_name()) text += " " + v.name();
    char delay[16];
    std::snprintf(delay, sizeof(delay), " @%.1f", action.GetDelay());
    return text + delay;
}

// Keeps the order of the clip's actions. The tests depend on it when they look at the last action
// or at a fixed index.
std::vector<std::string> Describe(const CMovieClip& clip) {
    std::vector<std::string> out;
    for (const auto& action : clip.GetActions()) out.push_back(Describe(*action));
    return out;
}

// A row of one-cell areas 1..n on map 7 (area i in column i-1): faction 1 the
// player (group 1), 2 and 3 computers of group 2 and 3.
class BattleAttackTest : public ::testing::Test {
protected:
    CTableBundle m_bundle;
    CHeadlessBattleDisplays m_displays;
    CMovieKernel m_kernel;
    CTestProfile m_profile;
    CTestSession m_session;
    CEventLog m_log;
    // Holds plain pointers to the bundle, the displays, the kernel, the profile, the session and
    // the log. They are declared above it and so live longer, and TearDown drops the controller
    // before any of them goes.
    std::unique_ptr<CBattleGameController> m_controller;
    pb::BattleArgs m_args;

    // Some tests call this again inside a loop to start over. That replaces the tables, the
    // controller and the arguments, while the profile and the session keep what earlier cases left
    // in them. The kernel's movies and the event log are emptied by Start.
    void SetUp() override {
        LoadStandardTables(m_bundle);
        // Loaded after the standard tables so that these troops are the ones in force. Their fixed
        // attack, with equal minimum and maximum, is what lets the tests expect exact damage.
        m_bundle.Load("Troop", kTroops);
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, &m_kernel);
        m_controller->SetProfile(&m_profile);
        m_controller->SetSession(&m_session);
        m_controller->AddObserver(&m_log);
        SField field;
        field.w = 6;
        field.h = 1;
        field.bw = 1;
        field.bh = 1;
        m_args = FieldBattle(7, field);
        AddFaction(m_args, 1, 1, true);
        AddFaction(m_args, 2, 2);
        AddFaction(m_args, 3, 3);
    }
    void TearDown() override { m_controller.reset(); }

    // Morale 50 leaves room in both directions, so a loss to 40 and a gain to 60 both show without
    // reaching a limit. The returned record still belongs to m_args and can be given a general or
    // a second troop before Start.
    pb::BattleLegionArgs* Soldiers(int id, int area, int faction, int troop = 11101, int strength = 500) {
        pb::BattleLegionArgs* legion = AddLegion(m_args, id, area, faction, troop);
        legion->set_strength(strength);
        legion->set_morale(50);
        legion->set_inited(true);
        return legion;
    }
    void Relate(int a, int b) {
        pb::BattleRelationArgs* relation = m_args.add_relations();
        relation->set_afactionid(a);
        relation->set_bfactionid(b);
    }
    void Own(int area, int faction) { FindAreaArgs(m_args, area)->set_factionid(faction); }
    pb::BattleBuildingArgs* Building(int area, int terrain, int strength) {
        // An owner set by an earlier Own is kept, and an area without one goes to faction 2.
        // Unless a test says otherwise, a building is therefore the enemy's from the player's
        // point of view.
        Own(area, FindAreaArgs(m_args, area)->factionid() != 0 ? FindAreaArgs(m_args, area)->factionid() : 2);
        pb::BattleBuildingArgs* building = m_args.add_buildings();
        // Areas are single cells here, so the cell id is the area id minus one.
        building->set_gridid(area - 1);
        building->set_terrainid(terrain);
        building->add_facilityids(612);
        building->set_strength(strength);
        building->set_inited(true);
        return building;
    }
    // Writes the arguments to a file and starts from it, so each battle passes through the real
    // save and load. Changes to m_args after this call no longer reach the battle. A failed ASSERT
    // leaves this function alone and not the test, whose body would go on with a battle that is
    // not ready.
    void Start(int stage = 0) {
        const std::filesystem::path dir = m_bundle.GetRoot() / "battle";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "attack.btlx").string();
        ASSERT_TRUE(CBattleFile::SaveBattle(path, m_args));
        ASSERT_TRUE(m_controller->StartBattle(path, stage, 0));
        m_controller->BeginPlay();
        ASSERT_EQ(Battle().GetCurrentFaction(), Battle().GetFaction(1));
        // The terrain types of an area stay empty until they are asked for, so they are filled
        // here for the whole row.
        for (CBattleAreaInfo* area : Battle().GetAreaList()) area->RefreshTerrainTypes();
        // The troops' fighting values come with the first recomputation on a turn.
        m_controller->RefreshAll();
        // Cleared last, so that movies and events caused by the start do not count in a test. This
        // is why the tests can expect exactly one movie or one event after a single command.
        m_kernel.movies.clear();
        m_log.events.clear();
    }
    CBattleInfo& Battle() { return *m_controller->GetBattle(); }
    CBattleAreaInfo* Area(int id) { return Battle().GetArea(id); }
    CBattleLegionInfo* Legion(int id) { return Battle().GetLegion(id); }
    // Builds the command without queuing it. A test can then ask CanExecute alone, run its steps
    // by hand through Strike and Finish, or push it to the controller.
    std::unique_ptr<CBattleAttackCommand> Attack(int from, int to) {
        return std::make_unique<CBattleAttackCommand>(*m_controller, Area(from), Area(to));
    }
    // Runs the start step; the finish (with its settle) is left to the caller.
    CBattleAttackCommand::SOutcome Strike(CBattleAttackCommand& command) {
        // Begin already applies damage, morale and rewards. Beaten legions are still on the map
        // afterwards and leave with Finish, so a test can inspect them in between.
        command.Begin(0.0f);
        EXPECT_TRUE(command.IsValidated()) << command.ToString();
        return command.GetOutcome();
    }
};

// ---- Validation ----

TEST_F(BattleAttackTest, CanExecuteCases) {
    struct SCase {
        const char* name;
        int from;
        int to;
        bool expected;
    };
    // The row reads: own legion 3 on area 1, own legion 1 on 2, enemies on 3 and 5, a standing
    // town on 4 and a destroyed one on 6.
    Soldiers(1, 2, 1);
    Soldiers(2, 3, 2);
    Soldiers(3, 1, 1);
    Soldiers(4, 5, 2);
    Building(6, kTown, 0);
    Own(4, 2);
    Building(4, kTown, 40);
    Start();
    // Range is no part of this check. From area 1 to area 5 are four steps for a troop that
    // reaches one, and the command still counts as valid. Finding targets within range is the task
    // of GetAttackableAreas.
    const SCase cases[] = {
        {"enemy legion", 2, 3, true},
        {"own group", 2, 1, false},
        {"no legion on the source", 6, 5, false},
        {"enemy legion out of range is still valid", 1, 5, true},
        {"standing enemy building", 2, 4, true},
        {"destroyed building", 5, 6, false},
        {"empty area", 1, 6, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Attack(c.from, c.to)->CanExecute(), c.expected);
    }
    // The computer's legion is not the acting faction's.
    EXPECT_FALSE(Attack(3, 2)->CanExecute());
    // A legion that attacked or was barred from attacking.
    Legion(1)->GetProps().AttackDisabled = true;
    EXPECT_FALSE(Attack(2, 3)->CanExecute());
    Legion(1)->GetProps().AttackDisabled = false;
    Legion(1)->SetCanAttack(false);
    EXPECT_FALSE(Attack(2, 3)->CanExecute());
    Legion(1)->SetCanAttack(true);
    Area(3)->SetStatus(1);
    EXPECT_FALSE(Attack(2, 3)->CanExecute());
}

TEST_F(BattleAttackTest, AnAgreementInConquestForbidsTheAttack) {
    // The relation exists in the battle because it is in the arguments. The agreement itself is
    // switched on the live object, which shows that CanExecute reads it at the time of the call.
    m_args.set_gamemode(1);
    Relate(1, 2);
    Soldiers(1, 2, 1);
    Soldiers(2, 3, 2);
    Start();
    SBattleRelation* relation = Battle().GetRelation(1, 2);
    ASSERT_NE(relation, nullptr);
    relation->Agreement = 1;
    EXPECT_FALSE(Attack(2, 3)->CanExecute());
    relation->Agreement = 0;
    EXPECT_TRUE(Attack(2, 3)->CanExecute());
}

// ---- The exchange ----

TEST_F(BattleAttackTest, StrikeAndCounterWithMoraleTagsAndMovie) {
    Soldiers(1, 2, 1);
    Soldiers(2, 3, 2);
    Start();
    auto command = Attack(2, 3);
    const auto outcome = Strike(*command);
    CBattleLegionInfo* a = Legion(1);
    CBattleLegionInfo* d = Legion(2);
    // The strike takes 100 of the defender's 500. The counter deals 60, so the attacker ends at
    // 440. The defender's morale falls by 10 from 50, and the attacker has spent its mobility and
    // its attack for the turn.
    EXPECT_EQ(outcome.damage1, 100);
    EXPECT_EQ(outcome.damage2, 60);
    EXPECT_TRUE(outcome.countered);
    EXPECT_EQ(d->GetStrength(), 400);
    EXPECT_EQ(a->GetStrength(), 440);
    EXPECT_EQ(d->GetMorale(), 40);
    EXPECT_EQ(a->GetMobility(), 0);
    EXPECT_FALSE(a->CanAttack());
    // Attacked (4) settles into done (8); the defender's struck mark (16) to 32.
    EXPECT_EQ(a->GetTag(), 8);
    EXPECT_EQ(d->GetTag(), 32);
    // The strike has done its work by now. Finish reports the end of the attack to the observers,
    // and the log was empty since Start, so the count must be 1.
    command->Finish(0.0f);
    EXPECT_EQ(m_log.Count(BattleEvent::kAttackFinished), 1);
    EXPECT_EQ(m_controller->GetLastPlayerActionArea(), Area(3));

    ASSERT_EQ(m_kernel.movies.size(), 1u);
    const CMovieInfo& movie = *m_kernel.movies.front();
    ASSERT_EQ(movie.GetClips().size(), 2u);
    // The source is left of the destination on one row: dir 0, the defender 3.
    EXPECT_EQ(Describe(*movie.GetClips()[0]),
              (std::vector<std::string>{"legion-turn L1 dir0 @0.0", "legion-animate L1 anim30 @0.0",
                                        "legion-turn L2 dir3 @0.0", "legion-animate L2 anim30 @0.2",
                                        "legion-prompt L2 n-100 @0.7", "sound hit.wav @0.7",
                                        "effect L2 anim70 slash @0.7", "legion-prompt L1 n-60 @0.9",
                                        "effect L1 anim70 slash @0.9", "sound hit.wav @0.9"}));
    // The second clip holds no action. It carries just its delay of 1.5.
    EXPECT_TRUE(movie.GetClips()[1]->GetActions().empty());
    EXPECT_FLOAT_EQ(movie.GetClips()[1]->GetDelay(), 1.5f);
}

TEST_F(BattleAttackTest, TheAttackIsRecordedInTheProcessMovie) {
    Soldiers(1, 2, 1);
    Soldiers(2, 3, 2);
    Building(3, kTown, 300);
    Start();
    ASSERT_TRUE(m_controller->IsRecordingProcess());
    // The process movie may already hold clips from the start of the battle, so positions are
    // taken relative to its length before the strike.
    const std::size_t before = m_controller->GetProcessMovie()->GetClips().size();
    auto command = Attack(2, 3);
    Strike(*command);
    const auto& clips = m_controller->GetProcessMovie()->GetClips();
    // Four clips are added: the camera, the strike with the same actions as the movie that was
    // played, one that is not looked at here, and a closing one with the resulting state. The town
    // on area 3 is the reason for the area update in it.
    ASSERT_EQ(clips.size(), before + 4);
    EXPECT_EQ(Describe(*clips[before]), (std::vector<std::string>{"camera-moveto @0.0"}));
    EXPECT_EQ(Describe(*clips[before + 1]), Describe(*m_kernel.movies.front()->GetClips()[0]));
    EXPECT_FALSE(clips[before + 1]->IsRecorded());
    EXPECT_EQ(Describe(*clips[before + 3]),
              (std::vector<std::string>{"legion-update L1 A2 @0.0", "legion-update L2 A3 @0.0",
                                        "area-update A3 @0.0", "refresh @0.0"}));
    Game::ProtoBuf::MovieActionArgs update;
    // Index 1 is the update of legion 2. It carries the strength and morale after the strike, not
    // the damage, so the record gives the end state directly.
    clips[before + 3]->GetActions()[1]->WriteOwnArgs(&update);
    EXPECT_EQ(update.strength(), Legion(2)->GetStrength());
    EXPECT_EQ(update.morale(), Legion(2)->GetMorale());
}

TEST_F(BattleAttackTest, BuildingsShareTheStrikeWithTheirLegion) {
    struct SCase {
        const char* name;
        bool withLegion;
        int legionDamage;
        int buildingDamage;
    };
    const SCase cases[] = {{"legion and building halve", true, 50, 50}, {"building alone", false, 0, 100}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Soldiers(1, 2, 1);
        // Troop 11201 never counters, so the attacker stays whole and the split can be read on its
        // own. The 100 points become 50 for the legion and 50 for the town, which drops from 300
        // to 250. Without a legion the town takes the full 100.
        if (c.withLegion) Soldiers(2, 3, 2, 11201);
        Building(3, kTown, 300);
        Start();
        auto command = Attack(2, 3);
        const auto outcome = Strike(*command);
        EXPECT_EQ(outcome.damage1, c.legionDamage);
        EXPECT_EQ(outcome.damage3, c.buildingDamage);
        EXPECT_EQ(Area(3)->GetBuilding()->GetStrength(), 300 - c.buildingDamage);
        command->Finish(0.0f);
        ASSERT_EQ(m_kernel.movies.size(), 1u);
        const std::vector<std::string> actions = Describe(*m_kernel.movies.front()->GetClips()[0]);
        // The building's number appears at 1.1 when a legion was struck as well, and at 0.7, the
        // moment of the hit, when the building is the sole target.
        const std::string prompt =
            "area-prompt A3 n-" + std::to_string(c.buildingDamage) + (c.withLegion ? " @1.1" : " @0.7");
        EXPECT_NE(std::find(actions.begin(), actions.end(), prompt), actions.end());
        // The controller points into the tables, so it goes before the next SetUp loads them anew.
        m_controller.reset();
    }
}

// A city without a garrison is besieged until its walls fall, then taken by
// the march that follows, all through the controller's queue.
TEST_F(BattleAttackTest, ACityIsBesiegedAndTaken) {
    Soldiers(1, 2, 1);
    Soldiers(2, 6, 2);
    Building(3, kTown, 100);
    FindAreaArgs(m_args, 3)->set_primary(true);
    FindAreaArgs(m_args, 3)->set_cityid(1);
    Start();
    // Pushes a command and then advances the battle in steps of 0.1 until nothing is running or
    // waiting. The limit of 500 steps keeps a stuck command from hanging the test. A refused
    // command shows in the return value, while the loop still drains the queue.
    const auto run = [this](std::unique_ptr<IBattleCommand> command) {
        const bool pushed = m_controller->TryPushCommand(std::move(command));
        for (int i = 0;
             i < 500 && (m_controller->GetCurrentCommand() != nullptr || m_controller->GetPendingCount() > 0);
             ++i) {
            m_controller->UpdateState(0.1f);
        }
        return pushed;
    };
    // Standing walls keep the march out.
    EXPECT_FALSE(m_controller->TryPushCommand(
        std::make_unique<CBattleMarchCommand>(*m_controller, Area(2), Area(3), Legion(1))));
    ASSERT_TRUE(run(Attack(2, 3)));
    // The town began at 100, so one strike of 100 brings the walls down. The area still belongs to
    // faction 2 at this point: taking it needs the march below.
    EXPECT_EQ(Area(3)->GetBuilding()->GetStrength(), 0);
    // The next turn the legion walks in and the city changes hands.
    ASSERT_TRUE(run(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
    // The attack used up the legion's mobility, so the march has to wait for the player's next
    // turn. The computers' turns run in this loop.
    for (int i = 0; i < 2000 && !(Battle().GetCurrentRound() == 2 &&
                                  Battle().GetCurrentFaction() == Battle().GetFaction(1));
         ++i) {
        m_controller->UpdateState(0.1f);
    }
    ASSERT_EQ(Battle().GetCurrentFaction(), Battle().GetFaction(1));
    ASSERT_TRUE(run(std::make_unique<CBattleMarchCommand>(*m_controller, Area(2), Area(3), Legion(1))));
    // The new owner can follow a little after the march command itself is done, so the battle is
    // advanced until the area has changed hands or 200 steps are over.
    for (int i = 0; i < 200 && Area(3)->GetFactionId() != 1; ++i) m_controller->UpdateState(0.1f);
    EXPECT_EQ(Legion(1)->GetAreaLink(), Area(3));
    EXPECT_EQ(Area(3)->GetFactionId(), 1);
}

TEST_F(BattleAttackTest, KilledDefenderDoesNotCounterAndIsRewardedOnce) {
    Soldiers(1, 2, 1);
    // With 80 left, the strike of 100 brings the defender to 0 and not below. A legion at 0 does
    // not strike back, so the attacker keeps its 500.
    Soldiers(2, 3, 2, 11101, 80);
    Start();
    auto command = Attack(2, 3);
    const auto outcome = Strike(*command);
    CBattleLegionInfo* a = Legion(1);
    CBattleLegionInfo* d = Legion(2);
    EXPECT_FALSE(outcome.countered);
    EXPECT_EQ(outcome.damage2, 0);
    EXPECT_EQ(d->GetStrength(), 0);
    EXPECT_EQ(a->GetStrength(), 500);
    EXPECT_EQ(Battle().GetFaction(1)->GetActionCount("DefeatLegion"), 1);
    // The battle remembers the beaten legion while it is still on the map, so that its defeat is
    // not counted twice. The entry is gone once Finish has removed the legion.
    EXPECT_TRUE(Battle().IsDefeatedLegion(2));
    // The winner's morale gain (10) and the strike's loss still applied to the loser.
    EXPECT_EQ(a->GetMorale(), 60);
    EXPECT_EQ(d->GetMorale(), 40);
    EXPECT_EQ(a->GetTroop(0)->GetExperience(), 10);
    // The defender's struck mark goes without a counter.
    EXPECT_EQ(d->GetTag(), 0);
    command->Finish(0.0f);
    // The legion has left the battle here, so the pointer d must not be used from this line on.
    EXPECT_EQ(Legion(2), nullptr);
    const std::vector<std::string> actions = Describe(*m_kernel.movies.front()->GetClips()[0]);
    EXPECT_EQ(actions.back(), "legion-animate L2 anim50 @1.2");

    // Once the beaten legion has left, a new legion under its id counts again.
    EXPECT_FALSE(Battle().IsDefeatedLegion(2));
    CBattleLegionInfo* back = CBattleLegionInfo::Create(Battle(), 2, false);
    back->SetFactionId(2);
    ASSERT_NE(back->AddTroop(11101), nullptr);
    back->SetArea(Area(3));
    // The strength is set once the legion has a troop, and checked straight away, because the
    // second strike of 100 has to exceed it for the defeat to count.
    back->SetStrength(50);
    ASSERT_EQ(back->GetStrength(), 50);
    // The first strike took the right to attack away. Without giving it back, the second command
    // would not be valid.
    a->SetCanAttack(true);
    auto again = Attack(2, 3);
    Strike(*again);
    EXPECT_EQ(back->GetStrength(), 0);
    EXPECT_EQ(Battle().GetFaction(1)->GetActionCount("DefeatLegion"), 2);
}

TEST_F(BattleAttackTest, ALegionWithAGeneralThatTakesACitySpeaksOfItAtTheEnd) {
    m_bundle.Load("General", R"([{"Id": 1001}, {"Id": 1002}])");
    // Areas 2 and 4 are the rival's cities, 6 a plain area of its own.
    for (int area = 1; area <= 6; ++area) Own(area, area % 2 == 0 ? 2 : 1);
    for (const auto& [area, city] : {std::pair{2, 1}, std::pair{4, 2}}) {
        FindAreaArgs(m_args, area)->set_primary(true);
        FindAreaArgs(m_args, area)->set_cityid(city);
    }
    Soldiers(1, 1, 1)->mutable_general()->set_id(1001);
    Soldiers(2, 3, 1);
    Soldiers(3, 5, 1)->mutable_general()->set_id(1002);
    Start();
    struct SCase {
        const char* name;
        int legion;
        int from;
        int to;
        bool speaks;
    };
    const SCase cases[] = {
        {"a general takes a city", 1, 1, 2, true},
        {"a legion without a general takes one", 2, 3, 4, false},
        {"a general enters an area of no city", 3, 5, 6, false},
    };
    for (const SCase& c : cases) {
        m_kernel.movies.clear();
        m_kernel.speeches.clear();
        // Enough mobility for the single step, set for each legion as its turn comes.
        Legion(c.legion)->SetMobility(9);
        std::unique_ptr<IBattleCommand> march =
            std::make_unique<CBattleMarchCommand>(*m_controller, Area(c.from), Area(c.to), Legion(c.legion));
        ASSERT_TRUE(m_controller->RunCommandNow(march)) << c.name;
        ASSERT_FALSE(m_kernel.movies.empty()) << c.name;
        for (const auto& clip : m_kernel.movies.front()->GetClips()) {
            // The speech sits in the movie as a callback, and this kernel plays nothing, so the
            // callbacks are started by hand. In the silent cases too, every callback of the movie
            // is run before the speeches are found empty.
            for (const auto& action : clip->GetActions()) {
                if (dynamic_cast<CMovieActionCallback*>(action.get()) != nullptr) action->OnBegin();
            }
        }
        if (!c.speaks) {
            EXPECT_TRUE(m_kernel.speeches.empty()) << c.name;
            continue;
        }
        // The line is one of two variants, so either key is accepted.
        ASSERT_EQ(m_kernel.speeches.size(), 1u) << c.name;
        EXPECT_TRUE(m_kernel.speeches[0] == "speak_occupyarea_1" ||
                    m_kernel.speeches[0] == "speak_occupyarea_2")
            << m_kernel.speeches[0];
        const auto& last = m_kernel.movies.front()->GetClips().back();
        ASSERT_EQ(last->GetActions().size(), 1u);
        EXPECT_NE(dynamic_cast<CMovieActionCallback*>(last->GetActions().front().get()), nullptr)
            << "the speech comes last";
    }
}

TEST_F(BattleAttackTest, TheWinnersGeneralSpeaksOverTheBeatenGeneral) {
    m_bundle.Load("General", R"([{"Id": 1001}, {"Id": 1002}])");
    Soldiers(1, 2, 1)->mutable_general()->set_id(1001);
    Soldiers(2, 3, 2, 11101, 80)->mutable_general()->set_id(1002);
    Soldiers(3, 5, 1)->mutable_general()->set_id(1002);
    Start();
    auto command = Attack(2, 3);
    Strike(*command);
    command->Finish(0.0f);
    ASSERT_EQ(m_kernel.movies.size(), 1u);
    const auto& clips = m_kernel.movies.front()->GetClips();
    // Two clips as in a plain exchange, and a third one for the speech of the winner's general.
    ASSERT_EQ(clips.size(), 3u);
    ASSERT_EQ(clips[2]->GetActions().size(), 1u);
    clips[2]->GetActions().front()->OnBegin();
    ASSERT_EQ(m_kernel.speeches.size(), 1u);
    // The ending of the key varies, so only its beginning is compared.
    EXPECT_EQ(m_kernel.speeches[0].rfind("speak_defeatlegion_", 0), 0u);

    // The player's two generals on the map gain experience in the bank.
    EXPECT_TRUE(m_controller->GiveExpToEmbattledGenerals(25));
    // Legion 2 was led by general 1002 too, but it belonged to the enemy and is gone. The entry
    // for 1002 comes from the player's legion 3 on area 5.
    EXPECT_EQ(m_profile.bankExp, (std::vector<std::pair<int, int>>{{1001, 25}, {1002, 25}}));
}

TEST_F(BattleAttackTest, AttackerFallingToTheCounterRewardsTheStandingDefender) {
    Soldiers(1, 2, 1, 11101, 50);
    Soldiers(2, 3, 2);
    Start();
    auto command = Attack(2, 3);
    Strike(*command);
    // The counter of 60 exceeds the attacker's 50. Its own strike came first and still counts, so
    // the defender stands at 400 and earns the defeat for faction 2.
    EXPECT_EQ(Legion(1)->GetStrength(), 0);
    EXPECT_EQ(Legion(2)->GetStrength(), 400);
    EXPECT_EQ(Battle().GetFaction(2)->GetActionCount("DefeatLegion"), 1);
    EXPECT_EQ(Battle().GetFaction(1)->GetActionCount("DefeatLegion"), 0);
    EXPECT_EQ(Legion(2)->GetTroop(0)->GetExperience(), 10);
    // Loss 10, gain 10.
    EXPECT_EQ(Legion(2)->GetMorale(), 50);
    command->Finish(0.0f);
    EXPECT_EQ(Legion(1), nullptr);
    const std::vector<std::string> actions = Describe(*m_kernel.movies.front()->GetClips()[0]);
    // The fall comes 0.5 after the hit that caused it: the counter lands at 0.9, so the attacker
    // falls at 1.4. A defender beaten by the first strike, at 0.7, falls at 1.2.
    EXPECT_EQ(actions.back(), "legion-animate L1 anim50 @1.4");
}

// Commands queued behind the attack for the attacker: the counter-strike
// beats it, and each is refused when its turn comes instead of acting on the
// legion that has left the battle.
TEST_F(BattleAttackTest, CommandsQueuedForALegionBeatenAheadOfThemAreRefused) {
    Soldiers(1, 2, 1, 11101, 50);
    Soldiers(2, 3, 2);
    // The player is not beaten with the legion: the battle goes on.
    Soldiers(3, 6, 1);
    Start();
    ASSERT_TRUE(m_controller->TryPushCommand(Attack(2, 3)));
    // Both commands are accepted, because the legion still stands while they are pushed. Whether
    // they may run is decided again when they reach the front of the queue.
    ASSERT_TRUE(m_controller->TryPushCommand(
        std::make_unique<CBattleStandbyCommand>(*m_controller, Area(2), Legion(1))));
    ASSERT_TRUE(m_controller->TryPushCommand(
        std::make_unique<CBattleMarchCommand>(*m_controller, Area(2), Area(1), Legion(1))));
    for (int i = 0;
         i < 500 && (m_controller->GetCurrentCommand() != nullptr || m_controller->GetPendingCount() > 0);
         ++i) {
        m_controller->UpdateState(0.1f);
    }
    EXPECT_EQ(m_controller->GetPendingCount(), 0);
    EXPECT_EQ(Legion(1), nullptr);
    EXPECT_EQ(Area(1)->GetLegion(), nullptr);
    // Only the attack finished (event 14).
    EXPECT_EQ(m_log.Count(BattleEvent::kCommandFinished), 1);
}

TEST_F(BattleAttackTest, CriticalFirstStrikeDoublesTheMoraleLoss) {
    Soldiers(1, 2, 1, 11201);
    Soldiers(2, 3, 2, 11201);
    Start();
    auto command = Attack(2, 3);
    const auto outcome = Strike(*command);
    // The strike deals 120 in place of 100. The defender's morale falls by 20, from 50 to 30,
    // twice the plain loss.
    EXPECT_TRUE(outcome.critical1);
    EXPECT_EQ(outcome.damage1, 120);
    EXPECT_FALSE(outcome.countered);
    EXPECT_EQ(Legion(2)->GetMorale(), 30);
    // The critical mark settles to its high bit.
    EXPECT_NE(Legion(1)->GetTag() & 128, 0);
    command->Finish(0.0f);
    const std::vector<std::string> actions = Describe(*m_kernel.movies.front()->GetClips()[0]);
    // The critical strike has its own animation, 31 where a plain one has 30. The defender, who
    // does not strike back, plays 40 at the moment of the hit instead of an attack at 0.2.
    EXPECT_EQ(actions[1], "legion-animate L1 anim31 @0.0");
    EXPECT_EQ(actions[3], "legion-animate L2 anim40 @0.7");
}

TEST_F(BattleAttackTest, CounterChanceDrawsFromTheBattlesRandomNumbers) {
    int countered = 0;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        SetUp();
        Soldiers(1, 2, 1);
        Soldiers(2, 3, 2, 11301);
        Start();
        Battle().GetRandom().seed = seed;
        // A copy of the generator, taken after the seed is set and before the strike, foretells
        // the answer. The equal seeds afterwards show that the exchange moved the battle's
        // generator exactly as far as this one draw, so an extra draw in the strike would make the
        // test fail.
        CRandom expected = Battle().GetRandom();
        const bool counters = expected.Chance(50);
        auto command = Attack(2, 3);
        EXPECT_EQ(Strike(*command).countered, counters);
        EXPECT_EQ(Battle().GetRandom().seed, expected.seed);
        countered += counters ? 1 : 0;
        command->Finish(0.0f);
        m_controller.reset();
    }
    // The seeds give both answers.
    EXPECT_GT(countered, 0);
    EXPECT_LT(countered, 8);
}

TEST_F(BattleAttackTest, TowersCountWhenDestroyedCampsDoNot) {
    struct SCase {
        const char* name;
        int terrain;
        int count;
    };
    const SCase cases[] = {{"tower", 1080100, 1}, {"camp", kCamp, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Soldiers(1, 2, 1);
        // The strike of 100 exceeds the 60 points, so both buildings fall and both play the sound
        // of destruction. What differs is the faction's count, which rises for the tower alone.
        Building(3, c.terrain, 60);
        Start();
        auto command = Attack(2, 3);
        Strike(*command);
        EXPECT_EQ(Area(3)->GetBuilding()->GetStrength(), 0);
        EXPECT_EQ(Battle().GetFaction(1)->GetActionCount("DestroyTower"), c.count);
        command->Finish(0.0f);
        const std::vector<std::string> actions = Describe(*m_kernel.movies.front()->GetClips()[0]);
        EXPECT_NE(std::find(actions.begin(), actions.end(), "sound sfx_destroy.wav @0.9"), actions.end());
        m_controller.reset();
    }
}

TEST_F(BattleAttackTest, ConquestAttacksCostFavourDownToTheFloor) {
    m_args.set_gamemode(1);
    Relate(1, 2);
    Soldiers(1, 2, 1);
    Soldiers(2, 3, 2);
    Start();
    SBattleRelation* relation = Battle().GetRelation(1, 2);
    ASSERT_NE(relation, nullptr);
    // One attack costs 5 points of favour, so 3 becomes -2. At -200 a further attack changes
    // nothing, which is the floor.
    relation->Favor = 3;
    auto command = Attack(2, 3);
    Strike(*command);
    EXPECT_EQ(relation->Favor, -2);
    command->Finish(0.0f);
    relation->Favor = -200;
    // Only the right to attack has to be given back. The defender has 400 left after the first
    // strike, so it is still there for the second.
    Legion(1)->SetCanAttack(true);
    auto again = Attack(2, 3);
    Strike(*again);
    EXPECT_EQ(relation->Favor, -200);
}

TEST_F(BattleAttackTest, MarkedPendingMoviesJoinTheStrikeOthersFollow) {
    Soldiers(1, 2, 1);
    Soldiers(2, 3, 2);
    Start();
    auto marked = std::make_unique<CMovieInfo>(7);
    // The tag decides what happens to a waiting movie. With tag 1 its actions are merged into the
    // strike's clip, so the sound, 0.2 into a clip delayed by 0.5, is expected there at 0.7.
    // Without the tag movie 8 is played as a movie of its own, after the strike.
    marked->SetTag(1);
    CMovieClip* clip = marked->NewClip(false, 0.5f);
    pb::MovieActionArgs sound;
    sound.set_node("sound");
    sound.set_src("buff.wav");
    sound.set_delay(0.2f);
    clip->AddAction(CreateRecordedAction(sound), 0.2f);
    Area(2)->QueueMovie(std::move(marked));
    auto plain = std::make_unique<CMovieInfo>(8);
    plain->NewClip(false, 0.0f);
    Area(3)->QueueMovie(std::move(plain));
    auto command = Attack(2, 3);
    Strike(*command);
    ASSERT_EQ(m_kernel.movies.size(), 2u);
    EXPECT_EQ(m_kernel.movies[1]->GetId(), 8);
    const std::vector<std::string> actions = Describe(*m_kernel.movies[0]->GetClips()[0]);
    EXPECT_EQ(actions.back(), "sound buff.wav @0.7");
    EXPECT_EQ(Area(2)->GetPendingMovieCount(), 0u);
}

TEST_F(BattleAttackTest, MoraleRules) {
    Soldiers(1, 1, 1);
    Soldiers(2, 2, 2);
    Soldiers(3, 4, 2);
    Start();
    CBattleLegionInfo& a = *Legion(1);
    struct SCase {
        const char* name;
        int defender;
        int downSpeed;
        bool critical;
        int loss;
    };
    // The base loss is 10, doubled by a critical strike and divided by the distance: over three
    // steps 10 becomes 3. The speed is a percentage on top, so 50 gives 15. At -300 it is held at
    // -100, which leaves nothing of the loss, not even of a critical one.
    const SCase cases[] = {
        {"plain", 2, 0, false, 10},   {"critical", 2, 0, true, 20},        {"three steps", 3, 0, false, 3},
        {"faster", 2, 50, false, 15}, {"floor at -100", 2, -300, true, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBattleLegionInfo& d = *Legion(c.defender);
        d.GetProps().ExtraMoraleDownSpeed = c.downSpeed;
        EXPECT_EQ(ComputeMoraleLoss(a, d, c.critical), c.loss);
    }
    // The gain follows the winner's own speed: 100 percent more makes 20 of 10, and over three
    // steps 6. The loser still has its down speed of -300 from the last case, which does not enter
    // here.
    a.GetProps().ExtraMoraleUpSpeed = 100;
    EXPECT_EQ(ComputeMoraleGain(a, *Legion(2)), 20);
    EXPECT_EQ(ComputeMoraleGain(a, *Legion(3)), 6);
}

TEST_F(BattleAttackTest, ExperienceGoesToTheLandTroopRaisedBySpeed) {
    m_bundle.Load("TroopLevel", R"([{"TroopId": 11101, "Level": 0, "NeedExp": 20},
                                    {"TroopId": 11101, "Level": 1, "NeedExp": 40}])");
    Soldiers(1, 1, 1);
    Start();
    CBattleLegionInfo& legion = *Legion(1);
    // A gain of 10 raised by half is 15, still below the 20 needed at level 0, so the first call
    // returns false. The second brings the total to 30; the experience is not reduced when the
    // need is passed.
    legion.GetProps().ExtraExpUpSpeed = 50;
    EXPECT_FALSE(legion.AddExperience(10));
    EXPECT_EQ(legion.GetTroop(0)->GetExperience(), 15);
    const int before = legion.GetTroop(0)->GetLevel();
    legion.AddExperience(10);
    EXPECT_EQ(legion.GetTroop(0)->GetExperience(), 30);
    EXPECT_GE(legion.GetTroop(0)->GetLevel(), before);
    // Nothing in an expedition.
    Battle().SetGameMode(5);
    EXPECT_FALSE(legion.AddExperience(10));
    EXPECT_EQ(legion.GetTroop(0)->GetExperience(), 30);
}

// ---- Target rules ----

TEST_F(BattleAttackTest, AttackableAreas) {
    Soldiers(1, 2, 1);
    Soldiers(2, 1, 2);  // enemy, visible
    Soldiers(3, 3, 1);  // friend
    Soldiers(4, 4, 3, 11101);
    Soldiers(5, 5, 2);
    Building(5, kTown, 5);
    AddFaction(m_args, 4, 4)->set_failed(true);
    Soldiers(6, 6, 4);
    Start();
    std::vector<CBattleAreaInfo*> out;
    EXPECT_EQ(GetAttackableAreas(*Legion(1), out), 1);
    EXPECT_EQ(out, (std::vector<CBattleAreaInfo*>{Area(1)}));
    EXPECT_TRUE(CanAttackArea(*Legion(1), *Area(1)));
    EXPECT_FALSE(CanAttackArea(*Legion(1), *Area(3)));

    // From area 4: area 5's legion is invisible, its standing building makes it a target.
    Legion(5)->GetProps().Invisible = true;
    // Each call empties the list first, so the results of the earlier query do not show up again.
    GetAttackableAreas(*Legion(4), out);
    EXPECT_EQ(out, (std::vector<CBattleAreaInfo*>{Area(3), Area(5)}));
    Area(5)->GetBuilding()->SetStrength(0);
    GetAttackableAreas(*Legion(4), out);
    EXPECT_EQ(out, (std::vector<CBattleAreaInfo*>{Area(3)}));
    // An area out of play takes no part.
    Area(3)->SetStatus(2);
    EXPECT_EQ(GetAttackableAreas(*Legion(4), out), 0);

    // The targets from an area need a legion that may attack and a standing faction.
    EXPECT_EQ(GetAttackTargetsFrom(*Area(2), out), 1);
    EXPECT_TRUE(m_controller->HasAttackTargets(Area(2)));
    // Faction 4 has failed: its legion next to the player's has no targets.
    EXPECT_EQ(GetAttackTargetsFrom(*Area(6), out), 0);
    Legion(6)->SetCanAttack(true);
    EXPECT_EQ(GetAttackTargetsFrom(*Area(6), out), 0);
    Legion(1)->SetCanAttack(false);
    EXPECT_FALSE(m_controller->HasAttackTargets(Area(2)));
}

TEST_F(BattleAttackTest, ShipRangesOnWaterLandRangesAshore) {
    for (int area : {3}) {
        // Cell ids start at 0, so the cell of area 3 has id 2.
        pb::BattleGridArgs* cell = FindGridArgs(m_args, area - 1);
        cell->set_terrainids(0, kWater);
    }
    pb::BattleLegionArgs* legion = Soldiers(1, 3, 1);
    // The legion now has a land troop and a ship, and the ground it stands on decides which range
    // counts. On water the ship's 1 to 3 steps reach area 6, three steps away.
    legion->add_troops()->set_id(41101);
    Soldiers(2, 6, 2);
    Soldiers(3, 2, 2);
    Start();
    std::vector<CBattleAreaInfo*> out;
    GetAttackableAreas(*Legion(1), out);
    EXPECT_EQ(out, (std::vector<CBattleAreaInfo*>{Area(2), Area(6)}));
    // Ashore only the neighbour.
    Legion(1)->SetArea(Area(4));
    // With the legion on area 4, the enemy on area 6 is two steps off. The ship would reach it,
    // the land troop does not, so its absence shows that the range has changed.
    Legion(3)->SetArea(Area(5));
    GetAttackableAreas(*Legion(1), out);
    EXPECT_EQ(out, (std::vector<CBattleAreaInfo*>{Area(5)}));
}

TEST_F(BattleAttackTest, SkillTargets) {
    // 10001 holds on areas, 10002 on legions.
    m_bundle.LoadBuffs(R"(<buffs>
      <buff id="10001"><conditions><global field="ObjType" data="2"/></conditions></buff>
      <buff id="10002"><conditions><global field="ObjType" data="3"/></conditions></buff></buffs>)");
    // A skill needs both types of the caster's troop in its list, here 1 and 2, which is why skill
    // 4 finds nothing. Its buffs must also hold on the kind of object it aims at: skill 5 aims at
    // legions with a buff meant for areas.
    m_bundle.Load("Skill", R"([
      {"Id": 1, "ObjType": 2, "AimType": 9, "AimRange": 2, "TroopTypes": [1, 2], "BuffIds": [10001]},
      {"Id": 2, "ObjType": 3, "AimType": 8, "AimRange": 0, "TroopTypes": [1, 2], "BuffIds": [10002]},
      {"Id": 3, "ObjType": 3, "AimType": 6, "AimRange": 3, "TroopTypes": [1, 2], "BuffIds": [10002]},
      {"Id": 4, "ObjType": 2, "AimType": 8, "AimRange": 2, "TroopTypes": [1], "BuffIds": [10001]},
      {"Id": 5, "ObjType": 3, "AimType": 8, "AimRange": 2, "TroopTypes": [1, 2], "BuffIds": [10001]}])");
    Soldiers(1, 3, 1);
    Soldiers(2, 4, 2);
    Soldiers(3, 5, 2);
    Soldiers(4, 1, 1);
    Own(2, 2);
    Start();
    const auto skill = [this](int id) { return m_bundle.data.GetSkillTable().Map.at(id); };
    std::vector<CBattleAreaInfo*> out;
    // Own area first, then the enemies' areas within two steps (area 2 owned by 2).
    GetSkillTargetAreas(*m_controller, Area(3), out, skill(1), false);
    EXPECT_EQ(out, (std::vector<CBattleAreaInfo*>{Area(3), Area(2), Area(4), Area(5)}));
    // AimRange 0 takes the troop's one step.
    GetSkillTargetAreas(*m_controller, Area(3), out, skill(2), false);
    EXPECT_EQ(out, (std::vector<CBattleAreaInfo*>{Area(4)}));
    // Own side (another legion of the group) and friends.
    GetSkillTargetAreas(*m_controller, Area(3), out, skill(3), false);
    EXPECT_EQ(out, (std::vector<CBattleAreaInfo*>{Area(1)}));
    // TypeB missing: nothing.
    EXPECT_EQ(GetSkillTargetAreas(*m_controller, Area(3), out, skill(4), false), 0);
    // A buff that does not hold on legions.
    EXPECT_EQ(GetSkillTargetAreas(*m_controller, Area(3), out, skill(5), false), 0);
    EXPECT_FALSE(m_controller->CanSkillAffect(Area(3), Area(4), *skill(5)));
    EXPECT_TRUE(m_controller->CanSkillAffect(Area(3), Area(4), *skill(2)));
}

TEST_F(BattleAttackTest, CastableSkills) {
    m_bundle.Load("Skill", R"([{"Id": 1, "ObjType": 2, "AimType": 8, "TroopTypes": [1, 2]}])");
    Soldiers(1, 3, 1);
    Start();
    CBattleLegionInfo& legion = *Legion(1);
    EXPECT_EQ(GetLegionSkill(legion), nullptr);
    legion.GetProps().GivenSkillId = 1;
    ASSERT_NE(GetLegionSkill(legion), nullptr);
    EXPECT_EQ(GetCastableSkill(legion, false), GetLegionSkill(legion));
    // An id without a row in the skill table gives null, just like no skill at all.
    legion.GetProps().GivenSkillId = 99;
    EXPECT_EQ(GetLegionSkill(legion), nullptr);
    legion.GetProps().GivenSkillId = 1;
    // During the deployment both forms of the query, with and without the controller, answer null
    // when called with true. Once the phase is over the skill is back without being given again.
    m_controller->SetDeployPhase(true);
    EXPECT_EQ(GetCastableSkill(legion, true), nullptr);
    EXPECT_EQ(GetCastableSkill(*m_controller, legion, true), nullptr);
    m_controller->SetDeployPhase(false);
    EXPECT_NE(GetCastableSkill(*m_controller, legion, true), nullptr);
}

TEST_F(BattleAttackTest, AdjacencyAndEnemyAreasInRange) {
    Soldiers(1, 3, 1);
    Soldiers(2, 4, 2);
    Soldiers(3, 2, 3);
    Start();
    EXPECT_TRUE(AreAreasAdjacent(*Area(3), *Area(4)));
    // An area is not its own neighbour.
    EXPECT_FALSE(AreAreasAdjacent(*Area(3), *Area(3)));
    EXPECT_FALSE(AreAreasAdjacent(*Area(3), *Area(5)));
    std::vector<CBattleAreaInfo*> out;
    EXPECT_EQ(m_controller->GetEnemyAreasInRange(Legion(1), Area(3), out), 2);
    // The range is counted from the area passed in, not from where the legion stands, so a
    // position can be judged before moving there. From area 3 the neighbours 2 and 4 hold enemies,
    // from area 5 just area 4.
    EXPECT_EQ(m_controller->GetEnemyAreasInRange(Legion(1), Area(5), out), 1);
}

TEST_F(BattleAttackTest, MovementAndSkillUseQueries) {
    Soldiers(1, 3, 1, 11101, 500);
    Soldiers(2, 5, 2, 31101, 500);
    Start();
    EXPECT_TRUE(m_controller->CanLegionMove(Area(3)));
    Legion(1)->SetMobility(0);
    EXPECT_FALSE(m_controller->CanLegionMove(Area(3)));
    struct SCase {
        int area;
        int skill;
        bool expected;
    };
    // Legion 1 has 500 of its 1000 points. The refusals are a skill id of 500, the garrison on
    // area 5 and the empty area 1. Below, at full strength, 501 is refused on the very legion that
    // could take it before.
    const SCase cases[] = {{3, 501, true}, {3, 502, true}, {3, 500, false}, {5, 501, false}, {1, 501, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.skill);
        EXPECT_EQ(m_controller->CanUseSkillOn(Area(c.area), c.skill), c.expected);
    }
    Legion(1)->SetStrength(Legion(1)->GetMaxStrength());
    EXPECT_FALSE(m_controller->CanUseSkillOn(Area(3), 501));
}

// ---- Reserve legions and embattling ----

TEST_F(BattleAttackTest, ReserveLegionsJoinInTheirRound) {
    Own(2, 1);
    Own(3, 1);
    Own(5, 2);
    // Puts a waiting legion into the record of its area. It joins from the given round on. A range
    // above 0 lets it enter another area of its faction when its own is taken.
    const auto reserve = [this](int area, int id, int faction, int round, int range, int filter) {
        pb::BattleLegionArgs* legion = FindAreaArgs(m_args, area)->add_sublegions();
        legion->set_id(id);
        legion->set_factionid(faction);
        legion->add_troops()->set_id(11101);
        legion->set_strength(300);
        legion->set_joinround(round);
        legion->set_joinrange(range);
        legion->set_joinfilter(filter);
    };
    reserve(2, 11, 1, 3, 0, 0);
    reserve(2, 12, 1, 2, 0, 2);
    reserve(5, 13, 2, 2, 0, 2);
    // The own area is taken: the faction's other area.
    Soldiers(1, 3, 1);
    reserve(3, 14, 1, 2, 2, 0);
    Start();
    // In round 2 nobody enters here: legion 11 is due in round 3 and legion 12 is held back by its
    // filter. The same filter value lets legion 13 in, since that one belongs to the computer.
    EXPECT_EQ(m_controller->JoinSubLegions(Area(2), 2), 0);
    EXPECT_EQ(m_controller->JoinSubLegions(Area(5), 2), 1);
    EXPECT_EQ(Area(5)->GetLegion(), Legion(13));
    EXPECT_EQ(m_controller->JoinSubLegions(Area(3), 2), 1);
    // Area 3 is occupied by legion 1, so legion 14 moves to area 2, which is owned by the same
    // faction and lies within its range of 2.
    EXPECT_EQ(Legion(14)->GetAreaLink(), Area(2));
    // Area 2 is taken now: legion 11 waits although its round came.
    Area(2)->GetLegion()->SetArea(Area(6));
    EXPECT_EQ(m_controller->JoinSubLegions(Area(2), 3), 1);
    EXPECT_EQ(Area(2)->GetLegion(), Legion(11));
    // The filter keeps 12 out of the player's battle for good.
    EXPECT_EQ(m_controller->JoinSubLegions(Area(2), 9), 0);
    std::vector<CBattleLegionInfo*> waiting;
    // Legion 11 has left the waiting list by joining, so the one remaining is legion 12.
    EXPECT_EQ(Area(2)->GetSubLegions(waiting), 1);
}

// The round start of the model asks the controller for every area in play.
TEST_F(BattleAttackTest, ReserveLegionEntersWhenItsRoundBegins) {
    Own(2, 1);
    pb::BattleLegionArgs* waiting = FindAreaArgs(m_args, 2)->add_sublegions();
    waiting->set_id(11);
    waiting->set_factionid(1);
    waiting->add_troops()->set_id(11101);
    waiting->set_strength(300);
    waiting->set_inited(true);
    waiting->set_joinround(2);
    Soldiers(1, 5, 1);
    // The computers stay in the battle.
    Soldiers(2, 6, 2);
    Soldiers(3, 4, 3);
    Start();
    ASSERT_EQ(Battle().GetCurrentRound(), 1);
    EXPECT_EQ(Area(2)->GetLegion(), nullptr);
    ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
    // The round number rises only after the computers have had their turns, which these steps play
    // out.
    for (int i = 0; i < 5000 && Battle().GetCurrentRound() < 2; ++i) m_controller->UpdateState(0.1f);
    ASSERT_EQ(Battle().GetCurrentRound(), 2);
    ASSERT_NE(Area(2)->GetLegion(), nullptr);
    EXPECT_EQ(Area(2)->GetLegion()->GetId(), 11);
}

TEST_F(BattleAttackTest, EmbattleRules) {
    Own(1, 1);
    Own(2, 1);
    FindAreaArgs(m_args, 1)->set_embattleprivilege(0);
    FindAreaArgs(m_args, 2)->set_embattleprivilege(2);
    FindAreaArgs(m_args, 3)->set_embattleprivilege(0);
    Soldiers(1, 3, 1);
    Start();
    // The four areas differ in one point each or more: area 1 is owned, free and of privilege 0;
    // area 2 asks for level 2; area 3 holds a legion; area 4 has neither an owner nor a privilege
    // set.
    EXPECT_TRUE(m_controller->CanEmbattleArea(*Area(1)));
    EXPECT_FALSE(m_controller->CanEmbattleArea(*Area(2)));
    EXPECT_FALSE(m_controller->CanEmbattleArea(*Area(3)));
    EXPECT_FALSE(m_controller->CanEmbattleArea(*Area(4)));
    m_profile.embattleLevel = 2;
    EXPECT_TRUE(m_controller->CanEmbattleArea(*Area(2)));
    // In an expedition every general placed refuses.
    Battle().SetGameMode(5);
    EXPECT_FALSE(m_controller->CanEmbattleArea(*Area(1))) << "no expedition";
    // General 501 is fit and not yet on the map, so there is someone left to place and the area
    // opens.
    m_profile.expeditionGenerals = {501};
    EXPECT_TRUE(m_controller->CanEmbattleArea(*Area(1)));
}

// After the deployment an expedition takes legions while the player's led
// legions stay below the seats of the stage (30 without a stage row).
TEST_F(BattleAttackTest, ExpeditionEmbattlingStopsAtTheStagesSeats) {
    m_bundle.Load("General", R"([{"Id": 501, "Level": 1}, {"Id": 502, "Level": 1}])");
    m_bundle.Load("Stage", R"([{"Id": 71, "GeneralSeat": 1}, {"Id": 72, "GeneralSeat": 2}])");
    m_args.set_gamemode(5);
    Own(1, 1);
    FindAreaArgs(m_args, 1)->set_embattleprivilege(0);
    Soldiers(1, 3, 1)->mutable_general()->set_id(501);
    Soldiers(2, 4, 1);
    struct SCase {
        const char* name;
        int stage;
        bool secondLed;
        std::vector<int> expedition;
        bool expected;
    };
    // Two conditions must hold together: fewer led legions than seats, and a fit general who is
    // not yet placed. With stage 72 and one led legion, 1 is below 2, but if 501 is the only
    // general, he already leads legion 1 and the answer is no.
    const SCase cases[] = {
        {"one seat, one led legion", 71, false, {501, 502, 503}, false},
        {"two seats, one led legion", 72, false, {501, 502, 503}, true},
        {"two seats, every expedition general placed", 72, false, {501}, false},
        {"two seats, two led legions", 72, true, {501, 502, 503}, false},
        {"no stage row: thirty seats", 0, true, {501, 502, 503}, true},
        {"no stage row, every expedition general placed", 0, true, {501, 502}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_profile.expeditionGenerals = c.expedition;
        // This changes the shared arguments and is not undone, so legion 2 stays led for the cases
        // that follow. Cases with a single led legion have to come before the first one with two.
        if (c.secondLed) m_args.mutable_legions(1)->mutable_general()->set_id(502);
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, &m_kernel);
        m_controller->SetProfile(&m_profile);
        Start(c.stage);
        // The seats count after the deployment only, so the phase is ended before asking.
        m_controller->SetDeployPhase(false);
        EXPECT_EQ(m_controller->CanEmbattleArea(*Area(1)), c.expected);
    }
}

// ---- Marks and items ----

TEST_F(BattleAttackTest, MarksForMarchStrikeAndSkill) {
    m_bundle.Load("Skill", R"([{"Id": 1, "ObjType": 2, "AimType": 8, "TroopTypes": [1, 2]}])");
    m_bundle.LoadBuffs(R"(<buffs><buff id="10001"/></buffs>)");
    Soldiers(1, 3, 1);
    Soldiers(2, 4, 2);
    Building(1, kTown, 100);
    Start();
    // Left: area 2 (6 left), area 1 holds a standing enemy building; right is the enemy legion.
    EXPECT_EQ(m_controller->MarkReachableAreas(Area(3)), 1);
    ASSERT_NE(m_controller->GetAreaMarks(2), nullptr);
    EXPECT_TRUE(m_controller->GetAreaMarks(2)->reachable);
    // The step to area 2 costs 3 of the legion's 9, which leaves 6.
    EXPECT_EQ(m_controller->GetAreaMarks(2)->remainingMobility, Legion(1)->GetMobility() - 3);
    EXPECT_EQ(m_controller->GetAreaMarks(1), nullptr);
    m_controller->MarkAttackTargets(Area(3));
    EXPECT_TRUE(m_controller->GetAreaMarks(4)->attack);
    // The marks of different kinds add up until they are cleared. Area 2 therefore still has its
    // entry from the march, and reading it here is valid. An area without any mark gives null, as
    // area 1 does above.
    EXPECT_FALSE(m_controller->GetAreaMarks(2)->attack);
    m_controller->ClearAreaMarks();
    Legion(1)->GetProps().GivenSkillId = 1;
    m_controller->MarkSkillTargets(Area(3));
    // The skill has no buff: it affects nothing.
    EXPECT_EQ(m_controller->GetAreaMarks(4), nullptr);
    EXPECT_FALSE(m_controller->HasSkillTargets(Area(3)));
    // Mobility 0 marks nothing.
    Legion(1)->SetMobility(0);
    EXPECT_EQ(m_controller->MarkReachableAreas(Area(3)), 0);
}

TEST_F(BattleAttackTest, ItemUseRules) {
    m_bundle.LoadBuffs(R"(<buffs><buff id="10001"/>
      <buff id="10002"><conditions><global field="ObjType" data="3"/></conditions></buff></buffs>)");
    m_bundle.Load("Skill", R"([
      {"Id": 1, "ObjType": 3, "AimType": 8, "BuffIds": [10001]},
      {"Id": 2, "ObjType": 3, "AimType": 2, "BuffIds": [10001]},
      {"Id": 3, "ObjType": 5, "AimType": 8, "BuffIds": [10001]},
      {"Id": 4, "ObjType": 2, "AimType": 8, "BuffIds": [10002]},
      {"Id": 5, "ObjType": 7, "AimType": 15, "BuffIds": [10001]}])");
    m_bundle.Load("Item",
                  R"([{"Id": 1001, "SkillId": 1}, {"Id": 1002, "SkillId": 2}, {"Id": 1003, "SkillId": 3},
      {"Id": 1004, "SkillId": 4}, {"Id": 1005, "SkillId": 5}, {"Id": 1006, "SkillId": 1, "CostMana": 5},
      {"Id": 1007, "SkillId": 99}])");
    Soldiers(1, 3, 1);
    Soldiers(2, 4, 2);
    Building(5, kTown, 100);
    Start();
    struct SCase {
        int area;
        int item;
        bool expected;
    };
    // The items differ in what their skill may touch. 1001 takes enemy legions and 1002 own ones,
    // 1003 needs a building, 1004 has a buff that does not hold on its object, and 1005 is refused
    // outright. 1006 has the same skill as 1001 and differs in its mana cost. 1007 names an
    // unknown skill, and 9999 is no item.
    const SCase cases[] = {
        {4, 1001, true},  {3, 1001, false}, {3, 1002, true},  {4, 1002, false},
        {6, 1001, false}, {5, 1003, true},  {6, 1003, false}, {4, 1004, false},
        {4, 1005, false}, {4, 1006, false}, {4, 1007, false}, {4, 9999, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.item);
        SCOPED_TRACE(c.area);
        EXPECT_EQ(m_controller->CanUseItemOn(Area(c.area), c.item), c.expected);
    }
}

// ---- The player's faction in a conquest ----

TEST_F(BattleAttackTest, ChoosingTheConquestFactionPaysOnce) {
    m_bundle.Load("Country", R"([{"Id": 1}, {"Id": 2}])");
    m_bundle.Load("ConquestCountry", R"([{"Id": 51, "ConquestId": 5, "CountryId": 1, "CostNums": [2, 30]},
                                         {"Id": 52, "ConquestId": 5, "CountryId": 2}])");
    m_args.set_gamemode(1);
    // Without a player in the arguments the battle waits for a choice. The usual Start cannot be
    // used, as it requires faction 1 to be on turn already.
    m_args.mutable_factions(0)->set_isplayer(false);
    m_args.mutable_factions(0)->set_countryid(1);
    m_args.mutable_factions(1)->set_countryid(2);
    Soldiers(1, 2, 1);
    const std::filesystem::path dir = m_bundle.GetRoot() / "battle";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "conquest.btlx").string();
    ASSERT_TRUE(CBattleFile::SaveBattle(path, m_args));
    // Stage 1 belongs to conquest 5, which is how the rows 51 and 52 apply: they give the price of
    // each country in that conquest.
    ASSERT_TRUE(m_controller->StartBattle(path, 1, 0));
    m_controller->BeginPlay();
    ASSERT_EQ(Battle().GetPlayerFaction(), nullptr);
    EXPECT_EQ(Battle().GetStatus(), CBattleGameController::kStatusStart);
    CBattleFactionInfo* first = Battle().GetFaction(1);
    SBag bag;
    m_profile.coin = 20;
    // The answer is no with 20 coins, yet the bag is filled with the price of 30, so the price can
    // be shown even when it cannot be paid. The refused choice leaves the battle without a player.
    EXPECT_FALSE(m_controller->GetFactionChoiceCost(first, &bag));
    EXPECT_EQ(bag.GetCounter(2), 30);
    EXPECT_FALSE(m_controller->SelectPlayerFaction(first));
    EXPECT_EQ(Battle().GetPlayerFaction(), nullptr);
    m_profile.coin = 50;
    ASSERT_TRUE(m_controller->SelectPlayerFaction(first));
    // 50 less the price of 30. The paid row 51 is kept as unlocked, and the conquest is recorded
    // with country 1.
    EXPECT_EQ(m_profile.coin, 20);
    EXPECT_TRUE(m_profile.unlocks.contains(51));
    EXPECT_EQ(Battle().GetPlayerFaction(), first);
    EXPECT_TRUE(first->IsPlayer());
    EXPECT_EQ(m_session.actions, (std::vector<std::vector<int>>{{4, 5, 1, 1, 0}}));
    EXPECT_EQ(m_profile.records, (std::vector<std::pair<int, int>>{{5, 1}}));
    // Chosen: no second choice.
    EXPECT_FALSE(m_controller->GetFactionChoiceCost(Battle().GetFaction(2), &bag));
    // The battle goes on with the chosen faction.
    m_controller->UpdateState(0.1f);
    EXPECT_EQ(Battle().GetStatus(), CBattleGameController::kStatusPlaying);
    EXPECT_EQ(Battle().GetCurrentFaction(), first);

    // None is refused; another faction takes over the player's mark.
    Battle().SetPlayerFaction(nullptr);
    // A null faction is refused and leaves the former choice in place, so the battle does not lose
    // its player this way.
    EXPECT_EQ(Battle().GetPlayerFaction(), first);
    EXPECT_TRUE(Battle().SetPlayerFaction(Battle().GetFaction(2)));
    EXPECT_FALSE(first->IsPlayer());
    EXPECT_TRUE(Battle().GetFaction(2)->IsPlayer());
}

// ---- Costs ----

TEST_F(BattleAttackTest, FacilityUpgradeAndBuildingCosts) {
    m_bundle.Load("Facility", R"([
        {"Id": 601, "Type": 1, "Level": 1, "NextId": 603},
        {"Id": 603, "Type": 1, "Level": 2, "CostCoin": 50},
        {"Id": 611, "Type": 11, "Level": 1},
        {"Id": 612, "Type": 10, "Level": 1, "Strength": 300, "NextId": 613, "CostCoin": 30, "CostCoinC": 3},
        {"Id": 613, "Type": 10, "Level": 2, "Strength": 400, "CostCoin": 100, "CostTech": 40, "CostCoinC": 7,
         "CostTechC": 3}])");
    Own(2, 1);
    Own(3, 1);
    Own(5, 1);
    // Building returns the record, so each town can be varied: this one gets facility 601 beside
    // 612, the next one a maximum level of 1.
    Building(2, kTown, 300)->add_facilityids(601);
    Building(3, kTown, 300)->set_maxlevel(1);
    Soldiers(1, 6, 1);
    Own(6, 1);
    Start();
    const auto facility = [this](int id) { return m_bundle.data.GetFacilityTable().Map.at(id); };
    // Gives null for an unknown id instead of throwing, so that the case of 4242 below passes a
    // null type to the controller.
    const auto Type = [this](int id) -> const STerrainTypeSetting* {
        const auto& types = m_bundle.data.GetTerrainTypeTable().Map;
        return types.contains(id) ? types.at(id) : nullptr;
    };
    int coin = -1;
    int tech = -1;
    // The result is the next facility, and the costs are those of its row, not of the one being
    // replaced: 100 and 40 from 613.
    EXPECT_EQ(m_controller->GetFacilityUpgradeCost(Area(2), facility(612), &coin, &tech), facility(613));
    EXPECT_EQ(coin, 100);
    EXPECT_EQ(tech, 40);
    Area(2)->GetProps().ExtraUpgradeFacilityCost = 20;
    Battle().GetFaction(1)->GetProps().ExtraUpgradeFacilityCost = 30;
    m_controller->GetFacilityUpgradeCost(Area(2), facility(612), &coin, &tech);
    // The percentages of the area and of the faction are added before they are applied: 20 and 30
    // make 50, so 100 becomes 150 and 40 becomes 60.
    EXPECT_EQ(coin, 150);
    EXPECT_EQ(tech, 60);
    // The town's type does not offer the market's next level.
    EXPECT_EQ(m_controller->GetFacilityUpgradeCost(Area(2), facility(601), &coin, &tech), nullptr);
    // A refusal also sets the costs to 0, so the caller does not read the amount of an earlier
    // query.
    EXPECT_EQ(coin, 0);
    // A city at its largest.
    EXPECT_EQ(m_controller->GetFacilityUpgradeCost(Area(3), facility(612), &coin, &tech), nullptr);
    // A facility the building does not hold.
    EXPECT_EQ(m_controller->GetFacilityUpgradeCost(Area(4), facility(612), &coin, &tech), nullptr);
    // In a conquest the costs come from the second pair of columns, 7 and 3. The surcharges are
    // cleared first so that the plain numbers show.
    Battle().SetGameMode(1);
    Area(2)->GetProps().ExtraUpgradeFacilityCost = 0;
    Battle().GetFaction(1)->GetProps().ExtraUpgradeFacilityCost = 0;
    m_controller->GetFacilityUpgradeCost(Area(2), facility(612), &coin, &tech);
    EXPECT_EQ(coin, 7);
    EXPECT_EQ(tech, 3);
    Battle().SetGameMode(0);

    // A tower starts with its first facility's costs.
    EXPECT_TRUE(m_controller->CanCreateBuilding(Area(5), Type(10801), &coin, &tech));
    EXPECT_EQ(coin, 30);
    EXPECT_FALSE(m_controller->CanCreateBuilding(Area(4), Type(10801), &coin, &tech));  // no owner
    EXPECT_EQ(coin, 0);
    EXPECT_FALSE(
        m_controller->CanCreateBuilding(Area(6), Type(10801), &coin, &tech));  // a legion stands there
    EXPECT_FALSE(m_controller->CanCreateBuilding(Area(2), Type(10801), &coin, &tech));  // built already
    EXPECT_FALSE(m_controller->CanCreateBuilding(Area(5), Type(10501), &coin, &tech));  // no first facility
    EXPECT_FALSE(m_controller->CanCreateBuilding(Area(5), Type(4242), &coin, &tech));
    Area(5)->SetStatus(1);
    EXPECT_FALSE(m_controller->CanCreateBuilding(Area(5), Type(10801), &coin, &tech));
}

// ---- The demo battle ----

class BattleAttackDemoTest : public CPackedDemoTest {
protected:
    CHeadlessBattleDisplays m_displays;
    std::unique_ptr<CBattleGameController> m_controller;

    void TearDown() override { m_controller.reset(); }
    // Returns at once if the command is refused. Otherwise it advances the battle until nothing is
    // waiting and the current command is done, which may still be held as current then. The 5000
    // steps are a limit against a command that never ends.
    void Run(std::unique_ptr<IBattleCommand> command) {
        if (!m_controller->TryPushCommand(std::move(command))) return;
        for (int i = 0; i < 5000; ++i) {
            const IBattleCommand* current = m_controller->GetCurrentCommand();
            if (m_controller->GetPendingCount() == 0 &&
                (current == nullptr || current->GetState() == IBattleCommand::kStateDone))
                return;
            m_controller->UpdateState(0.1f);
        }
    }
    // The distance from the area to the nearest legion of another group.
    int EnemyDistance(const CBattleAreaInfo& area, const CBattleFactionInfo& player) const {
        // Larger than any distance on the map. Without an enemy every area gets this same value,
        // so none is closer than another and no march is made.
        int best = 1 << 20;
        for (const auto& [id, legion] : m_controller->GetBattle()->GetLegionMap()) {
            const CBattleFactionInfo* faction = legion->GetFaction();
            if (faction == nullptr || faction->GetGroupId() == player.GetGroupId() ||
                legion->GetAreaLink() == nullptr)
                continue;
            best = std::min(best, CBattleAreaInfo::GetAreaDistance(area, *legion->GetAreaLink()));
        }
        return best;
    }
};

// For three rounds the player's legions close in and strike through the
// controller's queue; every strike wears the defender down.
TEST_F(BattleAttackDemoTest, PlayerLegionsStrikeThroughTheQueue) {
    // A fixed seed, so that whatever draws from the C library's generator repeats itself from run
    // to run.
    std::srand(77);
    m_controller = std::make_unique<CBattleGameController>(s_data, &m_displays);
    ASSERT_TRUE(m_controller->StartBattle("battle/battle1.btlx", 0, 0));
    m_controller->BeginPlay();
    CBattleInfo& battle = *m_controller->GetBattle();
    CBattleFactionInfo* player = battle.GetPlayerFaction();
    ASSERT_NE(player, nullptr);
    int attacks = 0;
    for (int round = 0; round < 3; ++round) {
        if (battle.GetStatus() != CBattleGameController::kStatusPlaying) break;
        ASSERT_EQ(battle.GetCurrentFaction(), player);
        std::vector<CBattleLegionInfo*> legions;
        player->GetLegions(&legions);
        std::vector<int> ids;
        // The ids are collected first, because a counter-strike can remove a legion during the
        // loop and leave its pointer invalid. Each legion is then looked up again by its id right
        // before it acts.
        for (const CBattleLegionInfo* legion : legions) ids.push_back(legion->GetId());
        for (int id : ids) {
            CBattleLegionInfo* legion = battle.GetLegion(id);
            if (legion == nullptr) continue;
            CBattleAreaInfo* from = legion->GetAreaLink();
            std::vector<CBattleAreaInfo*> targets;
            if (GetAttackTargetsFrom(*from, targets) == 0) {
                std::vector<CBattleAreaInfo*> reach;
                m_controller->GetReachableFreeAreas(from, reach);
                CBattleAreaInfo* best = nullptr;
                for (CBattleAreaInfo* area : reach) {
                    if (area->GetLegion() != nullptr) continue;
                    if (best == nullptr || EnemyDistance(*area, *player) < EnemyDistance(*best, *player))
                        best = area;
                }
                // A march is made only if it brings the legion strictly closer. Otherwise it
                // stays, and with no targets it is passed over.
                if (best != nullptr && EnemyDistance(*best, *player) < EnemyDistance(*from, *player))
                    Run(std::make_unique<CBattleMarchCommand>(*m_controller, from, best, legion));
                // The march may have cost the legion its place in the battle, so it is looked up
                // again before its new area is read and the targets are searched from there.
                if (battle.GetLegion(id) == nullptr) continue;
                from = legion->GetAreaLink();
                GetAttackTargetsFrom(*from, targets);
            }
            if (targets.empty()) continue;
            const CBattleLegionInfo* defender = targets.front()->GetLegion();
            // A garrison stands in its building, which takes the strike.
            const CBattleBuildingInfo* building = targets.front()->GetBuilding();
            const bool garrisoned = defender != nullptr && defender->IsLandGarrison() && building != nullptr;
            // Taken before the attack runs, from whichever of the two will bear the strike: the
            // building for a garrison, otherwise the legion.
            const int before = garrisoned            ? building->GetStrength()
                               : defender != nullptr ? defender->GetStrength()
                                                     : 0;
            // The defender may be gone after the attack, so its id is kept and the pointer is not
            // used again. If the legion was beaten there is no strength left to compare.
            const int defenderId = defender != nullptr ? defender->GetId() : 0;
            Run(std::make_unique<CBattleAttackCommand>(*m_controller, from, targets.front()));
            ++attacks;
            if (garrisoned) {
                EXPECT_LT(building->GetStrength(), before);
            } else if (defenderId != 0 && battle.GetLegion(defenderId) != nullptr) {
                EXPECT_LT(battle.GetLegion(defenderId)->GetStrength(), before);
            }
        }
        const int current = battle.GetCurrentRound();
        Run(std::make_unique<CBattleEndTurnCommand>(*m_controller));
        for (int i = 0; i < 5000; ++i) {
            // Waits until a later round has come and the player is on turn again, or until the
            // battle is over. The check of the status at the top of the outer loop then ends the
            // test's rounds early.
            if (battle.GetStatus() != CBattleGameController::kStatusPlaying ||
                (battle.GetCurrentRound() > current && battle.GetCurrentFaction() == player))
                break;
            m_controller->UpdateState(0.1f);
        }
    }
    EXPECT_GE(attacks, 4);
    // Each attack shows at least one movie. Marches and the computers' turns may add more, so this
    // is a lower bound.
    EXPECT_GE(m_controller->GetMoviesPlayed(), attacks);
}

}  // namespace
}  // namespace battletest
