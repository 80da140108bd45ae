// An expedition battle through the game controller: its generals deployed at
// the start, and the command that closes the deployment with the blessings,
// the empire's buffs and the formation kept; the empire's buffs for a
// challenge too.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/CommandTestSupport.h"
#include "command/BattleChallengeCommand.h"
#include "controller/IBattleProfile.h"
#include "model/legion/CBattleGeneralInfo.h"

namespace battletest {
namespace {

// The expedition and the empire as the kernel would serve them.
class CExpeditionKernel : public IBattleGameKernel {
public:
    // When false, the three expedition calls answer false and leave the caller's vector untouched;
    // the empire's buffs are served either way.
    bool hasExpedition = true;
    std::vector<SBlessing> blessings;
    std::vector<int> empireBuffs;
    std::vector<int> generals;
    std::vector<std::vector<int>> formations;
    // The stage id of the last empire query, 0 until one is made.
    int askedStage = 0;

    bool GetExpeditionBlessings(std::vector<SBlessing>* out) const override {
        if (hasExpedition) *out = blessings;
        return hasExpedition;
    }
    bool GetEmpireBattleBuffIds(int stageId, std::vector<int>* out) const override {
        // The interface method is const, so the stage is noted through a cast; this is well
        // defined because the fixture's kernel is not itself a const object.
        const_cast<CExpeditionKernel*>(this)->askedStage = stageId;
        *out = empireBuffs;
        return true;
    }
    bool StoreExpeditionFormation(const std::vector<int>& generalIds) override {
        // Formations are appended, not replaced, so a formation stored twice would show as a
        // second entry.
        if (hasExpedition) formations.push_back(generalIds);
        return hasExpedition;
    }
    bool GetExpeditionGenerals(std::vector<int>* out) const override {
        if (hasExpedition) *out = generals;
        return hasExpedition;
    }
};

// The profile's element of the current expedition node (0: none).
class CElementProfile : public IBattleProfile {
public:
    int element = 0;
    int GetExpeditionNodeElement() const override { return element; }
};

class BattleExpeditionTest : public CommandTest {
protected:
    CExpeditionKernel m_kernel;

    // The base tables come first and these rows go on top. Stage 70 leads to chapter 7 of type 7,
    // where the expedition's generals are deployed; stage 80 leads to a chapter of type 1, where
    // they are not. Country 154 is left out on purpose for the case of an element without a row.
    void LoadTables() override {
        CommandTest::LoadTables();
        m_bundle.Load("Stage", R"([{"Id": 70, "ChapterId": 7}, {"Id": 80, "ChapterId": 8}])");
        m_bundle.Load("Chapter", R"([{"Id": 7, "Type": 7}, {"Id": 8, "Type": 1}])");
        m_bundle.Load("Country", R"([{"Id": 150}, {"Id": 152}, {"Id": 160}])");
        std::string buffs = kCommandBuffs;
        std::string extra;
        for (int id = 20011; id <= 20014; ++id) extra += "<buff id=\"" + std::to_string(id) + "\"/>";
        // The extra buffs go in before the last closing tag, which keeps the text one well-formed
        // document with the base buffs still in it.
        buffs.insert(buffs.rfind("</buffs>"), extra);
        m_bundle.LoadBuffs(buffs);
    }
    void NewController() override {
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, &m_kernel);
    }
    // Six areas of game mode 5; faction 3 a computer ally of the player.
    // Areas 1, 2 and 3 take the deployment, of teams 1, 3 and 2.
    static pb::BattleArgs Expedition() {
        pb::BattleArgs args = Row(6, 5);
        AddFaction(args, 3, 1);
        // Indexed by area - 1: area 1 has team 1, area 2 team 3 and area 3 team 2. By descending
        // team the areas are therefore filled in the order 2, 3, 1.
        const int teams[] = {1, 3, 2};
        for (int area = 1; area <= 3; ++area) {
            FindAreaArgs(args, area)->set_embattleprivilege(0);
            FindAreaArgs(args, area)->set_teamid(teams[area - 1]);
        }
        Soldiers(args, 9, 6, 2);
        return args;
    }
    // A set drops order and repeats, so it tells which buffs a faction has but not whether one was
    // given twice.
    std::set<int> BuffsOf(int faction) {
        std::set<int> ids;
        for (const auto& buff : Faction(faction)->GetBuffs()) ids.insert(buff->Id);
        return ids;
    }
};

TEST_F(BattleExpeditionTest, TheFitGeneralsTakeTheDeploymentAreasByDescendingTeam) {
    pb::BattleArgs args = Expedition();
    // General 502 leads a legion already.
    Soldiers(args, 7, 5, 1)->mutable_general()->set_id(502);
    // With 502 already in the field, 501 and 503 remain. 501 goes to area 2 (team 3), 503 to area
    // 3 (team 2), and area 1 (team 1) stays empty.
    m_kernel.generals = {501, 502, 503};
    Start(args, 70);
    ASSERT_TRUE(m_controller->IsDeployPhase());
    ASSERT_NE(m_controller->GetCurrentCommand(), nullptr);
    // The first deployment is already the current command, so only the second one is still counted
    // as pending below.
    EXPECT_EQ(m_controller->GetCurrentCommand()->ToString(), "BattleEmbattleLegionCommand(2, 501)");
    EXPECT_EQ(m_controller->GetPendingCount(), 1u) << "area 3 takes general 503";
    // Once only.
    m_controller->ClearCommands(true);
    // Another update in the same deployment phase would queue the generals again if the controller
    // did not remember that it had done so.
    m_controller->UpdateState(0.1f);
    EXPECT_EQ(m_controller->GetPendingCount(), 0u);

    // Outside an expedition chapter nobody is deployed.
    NewController();
    // The game mode is still 5 and the kernel still offers its generals, so only the stage's
    // chapter makes the difference.
    Start(Expedition(), 80);
    EXPECT_EQ(m_controller->GetCurrentCommand(), nullptr);
}

TEST_F(BattleExpeditionTest, BeginningTheExpeditionBlessesBySideAndKeepsTheFormation) {
    pb::BattleArgs args = Expedition();
    // Legion 5 stands on area 3 and legion 7 on area 1, both deployment areas. Legion 8 stands on
    // area 4, outside them, and must not enter the formation.
    Soldiers(args, 5, 3, 1)->mutable_general()->set_id(501);
    Soldiers(args, 7, 1, 1)->mutable_general()->set_id(502);
    Soldiers(args, 8, 4, 1);
    // With no general to deploy, the start queues no deployment command ahead of the one under
    // test.
    m_kernel.generals = {};
    // The first number picks the receivers: 1 the enemy, 2 the player alone, 3 all factions. The
    // ally thus gets 20013 but not 20012, although it shares the player's group.
    m_kernel.blessings = {{1, {20011}}, {2, {20012}}, {3, {20013}}};
    m_kernel.empireBuffs = {20014};
    Start(args, 70);
    ASSERT_TRUE(m_controller->IsDeployPhase());
    ASSERT_TRUE(Run(std::make_unique<CBattleBeginExpeditionCommand>(*m_controller)));

    EXPECT_EQ(BuffsOf(1), (std::set<int>{20012, 20013, 20014})) << "the player";
    EXPECT_EQ(BuffsOf(2), (std::set<int>{20011, 20013})) << "the enemy";
    EXPECT_EQ(BuffsOf(3), (std::set<int>{20013})) << "the player's ally";
    EXPECT_EQ(m_kernel.askedStage, 70);
    // The generals on the deployment areas, by area.
    EXPECT_EQ(m_kernel.formations, (std::vector<std::vector<int>>{{502, 501}}));
    EXPECT_FALSE(m_controller->IsDeployPhase());
    EXPECT_FALSE(Player().IsOnTurn()) << "the player's turn ends with it";
    EXPECT_EQ(Legion(5)->GetMobility(), 9) << "rested for the first turn";
    EXPECT_FALSE(Run(std::make_unique<CBattleBeginExpeditionCommand>(*m_controller)))
        << "the deployment is over";
}

TEST_F(BattleExpeditionTest, OnlyTheDeploymentOfAnExpeditionBattleCanBeBegun) {
    struct SCase {
        const char* name;
        int mode;
        bool player;
    };
    // Each case breaks one condition only: the first has a human player but mode 2, the second has
    // mode 5 but faction 1 in the computer's hand.
    for (const SCase& c : {SCase{"a challenge", 2, true}, SCase{"the computer's hand", 5, false}}) {
        pb::BattleArgs args = Expedition();
        args.set_gamemode(c.mode);
        if (!c.player) {
            FactionArgs(args, 1)->set_isplayer(false);
            FactionArgs(args, 2)->set_isplayer(true);
        }
        NewController();
        Start(args, 70);
        // The phase must be open here, or the refusal below could come from a closed deployment
        // instead of the case's own condition.
        ASSERT_TRUE(m_controller->IsDeployPhase()) << c.name;
        EXPECT_FALSE(Run(std::make_unique<CBattleBeginExpeditionCommand>(*m_controller))) << c.name;
    }
    // Without the expedition entity the deployment still closes.
    m_kernel.hasExpedition = false;
    NewController();
    Start(Expedition(), 70);
    // The kernel now refuses both the blessings and the formation, yet the command succeeds:
    // neither refusal may keep the player stuck in the deployment.
    EXPECT_TRUE(Run(std::make_unique<CBattleBeginExpeditionCommand>(*m_controller)));
    EXPECT_TRUE(m_kernel.formations.empty());
    EXPECT_FALSE(m_controller->IsDeployPhase());
}

TEST_F(BattleExpeditionTest, TheEmpireStrengthensTheChallengerButNotInAFameBattle) {
    m_kernel.empireBuffs = {20014};
    struct SCase {
        const char* name;
        int mode;
        std::set<int> buffs;
    };
    const SCase cases[] = {{"a challenge", 2, {20014}}, {"a fame battle", 6, {}}};
    for (const SCase& c : cases) {
        pb::BattleArgs args = Expedition();
        args.set_gamemode(c.mode);
        NewController();
        Start(args, 80);
        ASSERT_TRUE(m_controller->IsDeployPhase()) << c.name;
        ASSERT_TRUE(Run(std::make_unique<CBattleChallengeCommand>(*m_controller))) << c.name;
        // The same empire buff is on offer in both cases; mode 2 hands 20014 to the player, mode 6
        // gives nothing.
        EXPECT_EQ(BuffsOf(1), c.buffs) << c.name;
        EXPECT_TRUE(BuffsOf(2).empty()) << c.name;
    }
}

// An enemy of country 150 takes the element of the expedition's node as its
// country as the battle is prepared; other countries and modes keep theirs.
TEST_F(BattleExpeditionTest, CountryOneFiftyTakesTheElementOfTheNode) {
    struct SCase {
        const char* name;
        int mode;
        int country;
        int element;
        int expected;
    };
    // The new country is 150 plus the element: 150 + 2 = 152. Element 0 changes nothing, and 150 +
    // 4 = 154 has no row, which leaves the faction with country 0.
    const SCase cases[] = {
        {"the node's element", 5, 150, 2, 152},
        {"no current node", 5, 150, 0, 150},
        {"an element without a country row", 5, 150, 4, 0},
        {"another country", 5, 160, 2, 160},
        {"outside an expedition", 2, 150, 2, 150},
    };
    CElementProfile profile;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        pb::BattleArgs args = Expedition();
        args.set_gamemode(c.mode);
        FactionArgs(args, 2)->set_countryid(c.country);
        profile.element = c.element;
        NewController();
        // The profile has to be set before the start, because the country is exchanged while the
        // battle is being prepared.
        m_controller->SetProfile(&profile);
        Start(args, 80);
        EXPECT_EQ(Faction(2)->GetCountryId(), c.expected);
    }
    // The controller is a fixture member and would outlive the local profile it was given a
    // pointer to, so it goes first.
    m_controller.reset();
}

}  // namespace
}  // namespace battletest
