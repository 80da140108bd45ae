// The commands that change a faction's own state: capital, tactics, the two
// resource trades, orders to vassals, provinces, dominance options and jobs,
// and the conquest goods trade; each with its prices, its refusals and what
// a save in the middle of the battle keeps.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#include "battle/CommandTestSupport.h"
#include "command/BattleCommandKinds.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleDiplomacyRules.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "support/GameFolders.h"

namespace battletest {
namespace {

// 30001 and 30002 are the tactics' buffs; the faction's 30010 and 30011 raise
// the diplomacy price of a capital move (code 61) by 20 and of a province
// (code 62) by 50 while their trial runs; 30012 raises tactic prices by half.
// 30020 gives 10 food at once; 30021 stays with the faction.
constexpr const char* kStateBuffs = R"(<buffs>
    <buff id="30001" moment="1"/>
    <buff id="30002" moment="1"/>
    <buff id="30010" moment="256">
      <conditions><faction field="DiplomacyProc" rule="eq" data="61"/></conditions>
      <results><faction func="Props.ExtraDiplomacyCost+" args="20"/></results></buff>
    <buff id="30011" moment="256">
      <conditions><faction field="DiplomacyProc" rule="eq" data="62"/></conditions>
      <results><faction func="Props.ExtraDiplomacyCost+" args="50"/></results></buff>
    <buff id="30012" moment="1"><results><faction func="Props.ExtraTacticCost+" args="50"/></results></buff>
    <buff id="30020"><results><faction func="Food+" args="10"/></results></buff>
    <buff id="30021" moment="1"/></buffs>)";

// With the half that buff 30012 adds, these cost the player 100 x 1.5 = 150 and 40 x 1.5 = 60
// mana.
constexpr const char* kStateTactics = R"([
    {"Id": 1, "Mana": 100, "BuffIds": [30001]}, {"Id": 2, "Mana": 40, "BuffIds": [30002]}])";

// Province 1 is cities 1 and 2; province 3 is city 3, which has two areas.
constexpr const char* kStateProvinces = R"([
    {"Id": 1, "ConquestId": 5, "CityIds": [1, 2], "CostCoin": 200},
    {"Id": 3, "ConquestId": 5, "CityIds": [3], "CostCoin": 100}])";

// Grade 1 allows one job, grade 2 two; a faction of little power stays at grade 1.
constexpr const char* kStateGrades = R"([
    {"Id": 1, "DownPower": 0, "UpPower": 100000000, "JobCount": 1, "OptionalBuffIds": [30001, 30002]},
    {"Id": 2, "DownPower": 100000000, "UpPower": 200000000, "JobCount": 2}])";

// Job 1 wants mask bit 1, job 2 bit 2, job 3 nothing.
constexpr const char* kStateJobs = R"([{"Id": 1, "Sex": 1}, {"Id": 2, "Sex": 2}, {"Id": 3, "Sex": 0}])";
// The Sex field is tested as a bit mask here: 501 has bit 1, 503 has bit 2, and 502 with the value
// 3 has both, so it suits job 1 as well as job 2.
constexpr const char* kStateGenerals = R"([
    {"Id": 501, "Level": 1, "Sex": 1, "Abilities": [70, 50, 50]},
    {"Id": 502, "Level": 1, "Sex": 3, "Abilities": [30, 50, 50]},
    {"Id": 503, "Level": 1, "Sex": 2, "Abilities": [90, 50, 50]}])";

// Country 1 plays role 2 in conquest 5 (the conquest of stage 1).
constexpr const char* kStateCountries = R"([{"Id": 1}, {"Id": 2}])";
// Conquest() puts all of its factions in country 1, so this one row gives the player and the
// computer the same role.
constexpr const char* kStateConquestCountries = R"([{"Id": 51, "ConquestId": 5, "CountryId": 1, "Role": 2}])";
// 901 is open to all; 902 wants 901 bought first; 903 trade level 2 (30
// experience, three of 901); 904 role 3; 905 role 2. The computer's offers
// of role 2: 911 in bulk (Tag 3), 912 singly after 911, 913 not enabled, 914
// above the trade level.
constexpr const char* kStateTradeItems = R"([
    {"Id": 901, "CostCoin": 10, "CostFeat": 5, "GainExp": 10, "GainBuffIds": [30020, 30021]},
    {"Id": 902, "PreviousId": 901, "CostCoin": 1},
    {"Id": 903, "NeedRank": 2, "CostCoin": 1},
    {"Id": 904, "NeedRole": 3, "CostCoin": 1},
    {"Id": 905, "NeedRole": 2, "CostFeat": 1},
    {"Id": 911, "NeedRole": 2, "Tag": 3, "CostFeat": 5},
    {"Id": 912, "NeedRole": 2, "Tag": 1, "CostFeat": 4, "PreviousId": 911},
    {"Id": 913, "NeedRole": 2, "Tag": 2, "CostFeat": 1},
    {"Id": 914, "NeedRole": 2, "Tag": 1, "NeedRank": 3, "CostFeat": 1}])";
// Three units of 901 earn exactly 30, so level 2 has to open at its bound and not just above it.
constexpr const char* kStateTradeRanks = R"([
    {"Id": 1, "Level": 1, "NeedExp": 0}, {"Id": 2, "Level": 2, "NeedExp": 30}])";

// Notes each notification with its data pointer. Heard compares the pointer and never follows it,
// so an entry does no harm after its object is gone.
class CEventLog : public IObserver {
public:
    std::vector<std::pair<int, void*>> events;
    void OnNotify(int eventId, void* data) override { events.emplace_back(eventId, data); }
    bool Heard(int eventId, void* data) const {
        for (const auto& [id, d] : events) {
            if (id == eventId && d == data) return true;
        }
        return false;
    }
};

// Adds the state commands' own tables to the command fixture and supplies one conquest that the
// tests vary. After Reload the tests fetch the controller and the factions again rather than use
// references taken before it.
class BattleStateCommandTest : public CommandTest {
protected:
    CEventLog m_log;

    // The base tables come first and LinkTables last, since rows can be linked only to rows that
    // are already loaded.
    void LoadTables() override {
        CommandTest::LoadTables();
        m_bundle.Load("Tactic", kStateTactics);
        m_bundle.Load("Province", kStateProvinces);
        m_bundle.Load("DominanceGrade", kStateGrades);
        m_bundle.Load("DominanceJob", kStateJobs);
        m_bundle.Load("General", kStateGenerals);
        m_bundle.Load("Country", kStateCountries);
        m_bundle.Load("ConquestCountry", kStateConquestCountries);
        m_bundle.Load("ConquestTradeItem", kStateTradeItems);
        m_bundle.Load("ConquestTradeRank", kStateTradeRanks);
        m_bundle.LoadBuffs(kStateBuffs);
        m_bundle.data.LinkTables();
    }

    // Six areas of cities 1, 2, 3, 3, 2, 1: areas 1..3 the player's (1 and 2
    // primary, 1 the capital), 4..6 the computer's (4 primary). Faction 3 is
    // the player's vassal, faction 4 its ally; all of country 1 in stage 1.
    static pb::BattleArgs Conquest() {
        pb::BattleArgs args = Row(6, 1);
        const int cities[] = {1, 2, 3, 3, 2, 1};
        for (pb::BattleAreaArgs& area : *args.mutable_areas()) {
            // Area ids start at 1 and the array at 0, so area 4 reads cities[3] and lies in city
            // 3.
            area.set_cityid(cities[area.id() - 1]);
            area.set_primary(area.id() == 1 || area.id() == 2 || area.id() == 4);
        }
        // The last argument is the master: faction 3 serves 1, while 4 is its own master and so
        // nobody's vassal.
        AddFaction(args, 3, 1);
        AddFaction(args, 4, 4);
        for (pb::BattleFactionArgs& faction : *args.mutable_factions()) {
            faction.set_countryid(1);
            // The sums expected in the tests start from these stocks; a capital move for 600, for
            // instance, has to leave 400 coin.
            faction.set_coin(1000);
            faction.set_tech(200);
            faction.set_food(500);
        }
        pb::BattleFactionArgs& player = *FactionArgs(args, 1);
        player.set_inited(true);
        player.set_capitalid(1);
        player.set_mana(500);
        player.set_feat(100);
        // The player alone carries the price buffs, and carries them from the start, so the prices
        // checked for the player include them wherever they apply.
        for (int buff : {30010, 30011, 30012}) player.add_buffs()->set_id(buff);
        pb::BattleRelationArgs* ally = args.add_relations();
        // One relation row names both ends. Because of it the player's vassal may not be sent
        // against faction 4.
        ally->set_afactionid(1);
        ally->set_bfactionid(4);
        ally->set_agreement(3);
        return args;
    }
    // Starts in stage 1, which belongs to conquest 5, the one that the provinces and the country's
    // role are tied to. The log is attached after the start, so it does not hold what was notified
    // before.
    CBattleGameController& StartConquest(const pb::BattleArgs& args) {
        Start(args, 1);
        m_controller->AddObserver(&m_log);
        return *m_controller;
    }
    // Counts instead of searching, so a buff added twice shows as 2.
    int PlayerBuffCount(int id) {
        int count = 0;
        for (const auto& buff : Player().GetBuffs()) count += buff->Id == id ? 1 : 0;
        return count;
    }
};

// Compares each command class with its entry in the kind table: the type must lead to an entry,
// and the entry's base and three display flags must match what the command answers. A flag changed
// on one side only fails here.
TEST_F(BattleStateCommandTest, EachCommandMatchesItsKind) {
    StartConquest(Conquest());
    CBattleGameController& c = *m_controller;
    using TMake = std::function<std::unique_ptr<IBattleCommand>()>;
    // The command is made by a function, so each one is created within its own traced case.
    struct SCase {
        int type;
        TMake make;
        const char* text;
    };
    const SCase cases[] = {
        {132, [&] { return std::make_unique<CBattleChangeCapitalCommand>(c, Area(2)); },
         "BattleChangeCapitalCommand(2)"},
        {134, [&] { return std::make_unique<CBattleApplyTacticCommand>(c, 1); },
         "BattleApplyTacticCommand(1)"},
        {150, [&] { return std::make_unique<CBattleTradeCoinToFoodCommand>(c, 80); },
         "BattleTradeCoinToFoodCommand(80)"},
        {151, [&] { return std::make_unique<CBattleTradeFoodToCoinCommand>(c, 40); },
         "BattleTradeFoodToCoinCommand(40)"},
        {160, [&] { return std::make_unique<CBattleIssueOrderCommand>(c, Faction(3), 2, Faction(2)); },
         "BattleIssueOrderCommand(3, 2, 2)"},
        {165, [&] { return std::make_unique<CBattleManageProvinceCommand>(c, 1); },
         "BattleManageProvinceCommand(1)"},
        {170, [&] { return std::make_unique<CBattleChooseDominanceOptionCommand>(c, 1, 0); },
         "BattleChooseDominanceOptionCommand(1, 0)"},
        {171, [&] { return std::make_unique<CBattleAssignDominanceJobCommand>(c, 1, 501); },
         "BattleAssignDominanceJobCommand(1, 501)"},
        {172, [&] { return std::make_unique<CBattleCancelDominanceJobCommand>(c, 1); },
         "BattleCancelDominanceJobCommand(1)"},
        {180, [&] { return std::make_unique<CBattleKoreaTradeCommand>(c, 901, 2); },
         "BattleKoreaTradeCommand(901, 2)"},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.type);
        const SBattleCommandKind* kind = FindBattleCommandKind(test.type);
        ASSERT_NE(kind, nullptr);
        const std::unique_ptr<IBattleCommand> command = test.make();
        EXPECT_EQ(command->GetType(), test.type);
        EXPECT_EQ(kind->base, EBattleCommandBase::Command);
        // None of these counts as an area command, not even the capital move, which is given an
        // area.
        EXPECT_EQ(dynamic_cast<IBattleAreaCommand*>(command.get()), nullptr);
        EXPECT_EQ(command->NeedsCameraMove(), kind->cameraMove);
        EXPECT_EQ(command->NeedsFullRefresh(), kind->fullRefresh);
        EXPECT_EQ(command->NeedsLightRefresh(), kind->lightRefresh);
        EXPECT_EQ(command->ToString(), test.text);
    }
    // Unknown settings leave their ids at 0 where the text shows the setting.
    EXPECT_EQ(CBattleApplyTacticCommand(c, 99).ToString(), "BattleApplyTacticCommand(0)");
    EXPECT_EQ(CBattleKoreaTradeCommand(c, 999, 1).ToString(), "BattleKoreaTradeCommand(0, 1)");
    // An order given without a target shows 0 in its place.
    EXPECT_EQ(CBattleIssueOrderCommand(c, Faction(3), 1).ToString(), "BattleIssueOrderCommand(3, 1, 0)");
}

// Covers the price, then each ground for refusal, then the move itself and what a reload keeps of
// it.
TEST_F(BattleStateCommandTest, CapitalMovesForItsDiplomacyPrice) {
    StartConquest(Conquest());
    CBattleGameController& c = *m_controller;
    // The faction's buff adds 20 to the price only inside the trial.
    const CBattleChangeCapitalCommand priced(c, Area(2));
    // The figures include the buff: 500 x (20 + 100) / 100 = 600 and 100 x (20 + 100) / 100 = 120.
    EXPECT_EQ(priced.GetCoinPrice(), 600);
    EXPECT_EQ(priced.GetTechPrice(), 120);
    // Asking for a price runs a trial on the faction itself. The extra cost must be back at 0 and
    // no snapshot may stay open, or the 20 would leak into whatever is priced next.
    EXPECT_EQ(Player().GetProps().ExtraDiplomacyCost, 0);
    EXPECT_FALSE(Player().IsSnapshotHeld());

    // Not primary, already the capital, another's area.
    EXPECT_EQ(CBattleChangeCapitalCommand(c, Area(3)).GetCoinPrice(), 0);
    EXPECT_FALSE(Run(std::make_unique<CBattleChangeCapitalCommand>(c, Area(3))));
    EXPECT_FALSE(Run(std::make_unique<CBattleChangeCapitalCommand>(c, Area(1))));
    EXPECT_FALSE(Run(std::make_unique<CBattleChangeCapitalCommand>(c, Area(4))));
    EXPECT_FALSE(Run(std::make_unique<CBattleChangeCapitalCommand>(c, nullptr)));
    // One short of the 120 needed, with coin to spare, so the tech alone causes the refusal.
    Player().SetTech(119);
    EXPECT_FALSE(Run(std::make_unique<CBattleChangeCapitalCommand>(c, Area(2))));
    Player().SetTech(200);

    ASSERT_TRUE(Run(std::make_unique<CBattleChangeCapitalCommand>(c, Area(2))));
    EXPECT_EQ(Player().GetCapitalId(), 2);
    // 1000 - 600 = 400 coin, and 200 - 120 = 80 tech below.
    EXPECT_EQ(Player().GetCoin(), 400);
    EXPECT_EQ(Player().GetTech(), 80);
    Reload();
    EXPECT_EQ(Player().GetCapitalId(), 2);
    EXPECT_EQ(Player().GetCoin(), 400);
}

// A tactic is paid for once and then stays blocked for as long as the faction carries its buff,
// also after a reload.
TEST_F(BattleStateCommandTest, TacticSpendsManaOnceForItsBuffs) {
    StartConquest(Conquest());
    CBattleGameController& c = *m_controller;
    EXPECT_EQ(CBattleApplyTacticCommand(c, 1).GetManaPrice(), 150);  // 100 x (50 + 100) / 100
    // No tactic has this id; the refusal comes before any mana is spent, as the 350 below
    // confirms.
    EXPECT_FALSE(Run(std::make_unique<CBattleApplyTacticCommand>(c, 99)));

    ASSERT_TRUE(Run(std::make_unique<CBattleApplyTacticCommand>(c, 1)));
    EXPECT_EQ(Player().GetMana(), 350);
    EXPECT_EQ(PlayerBuffCount(30001), 1);
    EXPECT_EQ(Player().GetActionCount("ApplyTactic"), 1);
    // The faction carries the tactic's buff: refused with mana to spare.
    const CBattleApplyTacticCommand again(c, 1);
    EXPECT_TRUE(again.IsBlocked());
    EXPECT_FALSE(Run(std::make_unique<CBattleApplyTacticCommand>(c, 1)));
    EXPECT_EQ(Player().GetMana(), 350);

    // 59 and 60 lie on either side of the price 40 x (50 + 100) / 100 = 60. Holding exactly the
    // price is enough and leaves 0.
    Player().SetMana(59);
    EXPECT_FALSE(Run(std::make_unique<CBattleApplyTacticCommand>(c, 2)));  // costs 60
    Player().SetMana(60);
    ASSERT_TRUE(Run(std::make_unique<CBattleApplyTacticCommand>(c, 2)));
    EXPECT_EQ(Player().GetMana(), 0);

    Reload();
    EXPECT_EQ(PlayerBuffCount(30001), 1);
    EXPECT_EQ(PlayerBuffCount(30002), 1);
    // Asked through IsBlocked because the mana is 0 by now: a refused Run would not show whether
    // the buff came back with the save.
    EXPECT_TRUE(CBattleApplyTacticCommand(*m_controller, 2).IsBlocked());
}

// Trades in both directions one after the other, so the second sum builds on the first and a wrong
// amount in either shows up at the end.
TEST_F(BattleStateCommandTest, ResourceTradesUseTheRoundsRates) {
    StartConquest(Conquest());
    CBattleGameController& c = *m_controller;
    // The rates are read from the battle and not written into the test. They are taken once, so
    // the sums below also require that a trade leaves them unchanged.
    const float coinToFood = Battle().GetCoinToFoodRate();
    const float foodToCoin = Battle().GetFoodToCoinRate();
    ASSERT_GT(coinToFood, 0.0f);
    ASSERT_GT(foodToCoin, 0.0f);

    // Cut towards zero, as the trade has to do it: at a rate of 2.4, 80 coin would fetch 192 food.
    const int food = static_cast<int>(coinToFood * 80.0f);
    ASSERT_TRUE(Run(std::make_unique<CBattleTradeCoinToFoodCommand>(c, 80)));
    EXPECT_EQ(Player().GetCoin(), 920);
    EXPECT_EQ(Player().GetFood(), 500 + food);
    const int coin = static_cast<int>(foodToCoin * 300.0f);
    ASSERT_TRUE(Run(std::make_unique<CBattleTradeFoodToCoinCommand>(c, 300)));
    // The food bought before is still in the stock: 500 + food - 300 = 200 + food.
    EXPECT_EQ(Player().GetFood(), 200 + food);
    EXPECT_EQ(Player().GetCoin(), 920 + coin);

    // Nothing given, more than held, or too little to buy one unit.
    EXPECT_FALSE(Run(std::make_unique<CBattleTradeCoinToFoodCommand>(c, 0)));
    EXPECT_FALSE(Run(std::make_unique<CBattleTradeCoinToFoodCommand>(c, -5)));
    // This and the next amount are each one more than the stock held at this point, 920 + coin and
    // 200 + food.
    EXPECT_FALSE(Run(std::make_unique<CBattleTradeCoinToFoodCommand>(c, 921 + coin)));
    EXPECT_FALSE(Run(std::make_unique<CBattleTradeFoodToCoinCommand>(c, 201 + food)));
    EXPECT_FALSE(Run(std::make_unique<CBattleTradeFoodToCoinCommand>(c, 1)));  // a rate below 1
    EXPECT_EQ(Player().GetFood(), 200 + food);

    Reload();
    EXPECT_EQ(Player().GetFood(), 200 + food);
    EXPECT_EQ(Player().GetCoin(), 920 + coin);
}

TEST_F(BattleStateCommandTest, TradeAmountRoundsDown) {
    StartConquest(Conquest());
    CBattleGameController& c = *m_controller;
    // A fixed roll makes both rates known, so the amounts below can be written as plain numbers:
    // 2.4 food for a coin and about 0.267 coin for a food.
    Battle().SetExchangeRoll(100);  // 3 / 1 / 1.25 = 2.4 and 1 / 3 / 1.25
    // 5 x 2.4 = 12 with nothing to cut.
    EXPECT_EQ(CBattleTradeCoinToFoodCommand(c, 5).GetReceived(), 12);
    // 100 x 0.267 is about 26.7 and is cut to 26; 3 x 0.267 is about 0.8 and is cut to 0, which
    // makes that trade void.
    EXPECT_EQ(CBattleTradeFoodToCoinCommand(c, 100).GetReceived(), 26);
    EXPECT_EQ(CBattleTradeFoodToCoinCommand(c, 3).GetReceived(), 0);
    EXPECT_FALSE(Run(std::make_unique<CBattleTradeFoodToCoinCommand>(c, 3)));
    // More than any stock holds fetches nothing (and is not multiplied out).
    EXPECT_EQ(CBattleTradeCoinToFoodCommand(c, std::numeric_limits<int>::max()).GetReceived(), 0);
    EXPECT_EQ(CBattleTradeFoodToCoinCommand(c, CBattleFactionInfo::kMaxResource + 1).GetReceived(), 0);
    // The limit itself may still be traded. The result fits a limit of 99999: 99999 x 2.4 =
    // 239997.6, cut to 239997.
    EXPECT_EQ(CBattleTradeCoinToFoodCommand(c, CBattleFactionInfo::kMaxResource).GetReceived(), 239997);
}

TEST_F(BattleStateCommandTest, OrdersGoFromMasterToVassal) {
    StartConquest(Conquest());
    CBattleGameController& c = *m_controller;
    CBattleFactionInfo* vassal = Faction(3);
    ASSERT_TRUE(vassal->IsVassal());
    struct SCase {
        const char* what;
        CBattleFactionInfo* vassal;
        int order;
        CBattleFactionInfo* target;
    };
    // The first two rows keep a valid receiver and order and vary the target; the last three keep
    // the order, which needs no target, and vary the receiver.
    const SCase refused[] = {
        {"against an ally of the master", vassal, 2, Faction(4)},
        {"against the master's own group", vassal, 2, vassal},
        {"to the master itself", &Player(), 1, nullptr},
        {"to a faction of another master", Faction(2), 1, nullptr},
        {"to no faction", nullptr, 1, nullptr},
    };
    for (const SCase& test : refused) {
        SCOPED_TRACE(test.what);
        EXPECT_FALSE(
            Run(std::make_unique<CBattleIssueOrderCommand>(c, test.vassal, test.order, test.target)));
    }
    // None of the refused orders may leave a trace on the vassal.
    EXPECT_EQ(vassal->GetSlaveOrder(), 0);

    ASSERT_TRUE(Run(std::make_unique<CBattleIssueOrderCommand>(c, vassal, 2, Faction(2))));
    EXPECT_EQ(vassal->GetSlaveOrder(), 2);
    EXPECT_EQ(vassal->GetSlaveTargetFactionId(), 2);
    // The notification has to carry the vassal, whose order changed, and not the master who gave
    // it.
    EXPECT_TRUE(m_log.Heard(36, vassal));
    Reload();
    EXPECT_EQ(Faction(3)->GetSlaveOrder(), 2);
    EXPECT_EQ(Faction(3)->GetSlaveTargetFactionId(), 2);

    // Order 1 takes no target: the faction passed here is dropped, and -1 replaces the 2 stored by
    // the order before.
    ASSERT_TRUE(Run(std::make_unique<CBattleIssueOrderCommand>(*m_controller, Faction(3), 1, Faction(2))));
    EXPECT_EQ(Faction(3)->GetSlaveOrder(), 1);
    EXPECT_EQ(Faction(3)->GetSlaveTargetFactionId(), -1);
}

TEST_F(BattleStateCommandTest, OrdersAndDominanceBelongToConquests) {
    pb::BattleArgs args = Conquest();
    // Replaces the conquest mode that Conquest() set; the sides, stocks and areas stay the same.
    args.set_gamemode(0);
    StartConquest(args);
    CBattleGameController& c = *m_controller;
    EXPECT_FALSE(Run(std::make_unique<CBattleIssueOrderCommand>(c, Faction(3), 1)));
    EXPECT_FALSE(Run(std::make_unique<CBattleManageProvinceCommand>(c, 1)));
    EXPECT_FALSE(Run(std::make_unique<CBattleChooseDominanceOptionCommand>(c, 1, 0)));
    EXPECT_FALSE(Run(std::make_unique<CBattleAssignDominanceJobCommand>(c, 3, 501)));
    EXPECT_FALSE(Run(std::make_unique<CBattleKoreaTradeCommand>(c, 901, 1)));
}

// Wins the missing areas one at a time and asks after each step, then goes through price, purchase
// and reload.
TEST_F(BattleStateCommandTest, ProvinceIsManagedOnlyWhenHeldWhole) {
    StartConquest(Conquest());
    CBattleGameController& c = *m_controller;
    const auto& provinces = m_bundle.data.GetProvinceTable().Map;
    // Both ids are rows of kStateProvinces, so neither lookup can come back empty.
    const SProvinceSetting& whole = *provinces.find(1)->second;
    const SProvinceSetting& split = *provinces.find(3)->second;
    // Cities 1 and 2 also have areas 6 and 5, both the computer's.
    EXPECT_FALSE(CBattleManageProvinceCommand::CanManageProvince(Player(), whole));
    // Province 1 consists of areas 1, 2, 5 and 6. With area 5 won, city 2 is whole but city 1
    // still lacks area 6.
    Area(5)->SetFactionId(1);
    EXPECT_FALSE(CBattleManageProvinceCommand::CanManageProvince(Player(), whole));
    Area(6)->SetFactionId(1);
    EXPECT_TRUE(CBattleManageProvinceCommand::CanManageProvince(Player(), whole));
    Area(4)->SetFactionId(1);  // city 3: areas 3 and 4
    EXPECT_TRUE(CBattleManageProvinceCommand::CanManageProvince(Player(), split));

    EXPECT_EQ(CBattleManageProvinceCommand(c, 1).GetCoinPrice(), 300);        // 200 x (50 + 100) / 100
    EXPECT_FALSE(Run(std::make_unique<CBattleManageProvinceCommand>(c, 2)));  // unknown
    // One coin short of the price.
    Player().SetCoin(299);
    EXPECT_FALSE(Run(std::make_unique<CBattleManageProvinceCommand>(c, 1)));
    Player().SetCoin(1000);
    ASSERT_TRUE(Run(std::make_unique<CBattleManageProvinceCommand>(c, 1)));
    EXPECT_EQ(Player().GetCoin(), 700);
    EXPECT_TRUE(Player().GetProvinceManagers().contains(1));
    // All four areas are still held, so the answer turns to no only because the province is
    // already managed. The price falls to 0 for the same reason.
    EXPECT_FALSE(CBattleManageProvinceCommand::CanManageProvince(Player(), whole));
    EXPECT_FALSE(Run(std::make_unique<CBattleManageProvinceCommand>(c, 1)));  // already managed
    EXPECT_EQ(CBattleManageProvinceCommand(c, 1).GetCoinPrice(), 0);

    Reload();
    EXPECT_TRUE(Player().GetProvinceManagers().contains(1));
}

TEST_F(BattleStateCommandTest, DominanceOptionOncePerReachedGrade) {
    StartConquest(Conquest());
    CBattleGameController& c = *m_controller;
    ASSERT_NE(Player().GetDominanceGrade(), nullptr);
    // The next two refusals rest on this: from grade 1, grade 2 exists but is out of reach, and
    // grade 7 is not in the table at all.
    ASSERT_EQ(Player().GetDominanceGrade()->Id, 1);
    EXPECT_FALSE(Run(std::make_unique<CBattleChooseDominanceOptionCommand>(c, 2, 0)));  // not reached
    EXPECT_FALSE(Run(std::make_unique<CBattleChooseDominanceOptionCommand>(c, 7, 0)));  // no such grade
    ASSERT_TRUE(Run(std::make_unique<CBattleChooseDominanceOptionCommand>(c, 1, 1)));
    EXPECT_EQ(Player().GetDominanceOption(1), 1);
    EXPECT_EQ(Player().GetActionCount("ChooseDominanceOption"), 1);
    // Asks for the other option of the same grade, so a choice cannot be swapped later; the check
    // after it shows that the first one stands.
    EXPECT_FALSE(Run(std::make_unique<CBattleChooseDominanceOptionCommand>(c, 1, 0)));  // chosen already
    EXPECT_EQ(Player().GetDominanceOption(1), 1);

    Reload();
    EXPECT_EQ(Player().GetDominanceOption(1), 1);
    EXPECT_FALSE(Run(std::make_unique<CBattleChooseDominanceOptionCommand>(*m_controller, 1, 0)));
}

TEST_F(BattleStateCommandTest, DominanceJobsFollowMaskAndLimit) {
    pb::BattleArgs args = Conquest();
    // General 503 is left out on purpose of the refusal below that needs a general the faction
    // does not have.
    for (int general : {501, 502}) Bank(args, 1, general, false);
    StartConquest(args);
    CBattleGameController& c = *m_controller;
    struct SCase {
        const char* what;
        int job;
        int general;
    };
    // In the first row general 501 has mask 1 while job 2 wants bit 2. Job 3 wants no bit, so in
    // the second row only the missing ownership can refuse.
    const SCase refused[] = {
        {"general lacks the job's bit", 2, 501},
        {"general not the faction's", 3, 503},
        {"unknown job", 9, 501},
    };
    for (const SCase& test : refused) {
        SCOPED_TRACE(test.what);
        EXPECT_FALSE(Run(std::make_unique<CBattleAssignDominanceJobCommand>(c, test.job, test.general)));
    }
    ASSERT_TRUE(Run(std::make_unique<CBattleAssignDominanceJobCommand>(c, 2, 502)));  // mask 3 holds bit 2
    // An assertion, as at(2) below throws if the job is not there.
    ASSERT_EQ(Player().GetDominanceJobs().size(), 1u);
    EXPECT_EQ(Player().GetDominanceJobs().at(2).GeneralId, 502);
    EXPECT_EQ(Player().GetActionCount("AssignDominanceJob"), 1);
    // Grade 1 allows one job; the job is taken.
    EXPECT_FALSE(Run(std::make_unique<CBattleAssignDominanceJobCommand>(c, 1, 501)));
    EXPECT_FALSE(Run(std::make_unique<CBattleAssignDominanceJobCommand>(c, 2, 501)));

    Reload();
    ASSERT_TRUE(Player().GetDominanceJobs().contains(2));
    EXPECT_EQ(Player().GetDominanceJobs().at(2).GeneralId, 502);
    CBattleGameController& reloaded = *m_controller;
    // A job that nobody holds cannot be cancelled.
    EXPECT_FALSE(Run(std::make_unique<CBattleCancelDominanceJobCommand>(reloaded, 1)));
    ASSERT_TRUE(Run(std::make_unique<CBattleCancelDominanceJobCommand>(reloaded, 2)));
    EXPECT_TRUE(Player().GetDominanceJobs().empty());
    EXPECT_FALSE(Run(std::make_unique<CBattleCancelDominanceJobCommand>(reloaded, 2)));
    // The same assignment was refused above; cancelling job 2 freed the only place.
    ASSERT_TRUE(Run(std::make_unique<CBattleAssignDominanceJobCommand>(reloaded, 1, 501)));
}

// Buys in an order in which each purchase opens the next: 901 is the predecessor of 902, and the
// experience it brings lifts the trade level that 903 asks for.
TEST_F(BattleStateCommandTest, GoodsTradeByLevelRoleAndPredecessor) {
    pb::BattleArgs args = Conquest();
    // The goods trade is open only in this domain; the test of the trade domain runs without it.
    args.set_domain(1);
    StartConquest(args);
    CBattleGameController& c = *m_controller;
    struct SCase {
        const char* what;
        int trade;
        int count;
    };
    // In the last row 21 units cost 21 x 5 = 105 feat against the 100 held. Their 210 coin could
    // be paid, so the feat decides.
    const SCase refused[] = {
        {"predecessor not bought", 902, 1},
        {"trade level too low", 903, 1},
        {"another role's goods", 904, 1},
        {"unknown goods", 999, 1},
        {"no count", 901, 0},
        {"too little feat", 901, 21},
    };
    for (const SCase& test : refused) {
        SCOPED_TRACE(test.what);
        EXPECT_FALSE(Run(std::make_unique<CBattleKoreaTradeCommand>(c, test.trade, test.count)));
    }
    // Costs 1 feat, which leaves 99 for the purchase below.
    ASSERT_TRUE(Run(std::make_unique<CBattleKoreaTradeCommand>(c, 905, 1)));  // the faction's role

    ASSERT_TRUE(Run(std::make_unique<CBattleKoreaTradeCommand>(c, 901, 3)));
    // Three units of 901: 1000 - 3 x 10 = 970 coin, 99 - 3 x 5 = 84 feat and 500 + 3 x 10 = 530
    // food.
    EXPECT_EQ(Player().GetCoin(), 970);
    EXPECT_EQ(Player().GetFeat(), 84);
    EXPECT_EQ(Player().GetFood(), 530);    // the instant buff once per unit
    EXPECT_EQ(PlayerBuffCount(30021), 1);  // the lasting one once
    EXPECT_EQ(Player().GetTradeRecords().at(901), 3);
    EXPECT_EQ(Player().GetKoreaTradeLevel(), 2);
    ASSERT_TRUE(Run(std::make_unique<CBattleKoreaTradeCommand>(c, 902, 1)));
    ASSERT_TRUE(Run(std::make_unique<CBattleKoreaTradeCommand>(c, 903, 1)));

    Reload();
    EXPECT_EQ(Player().GetTradeRecords().at(901), 3);
    EXPECT_EQ(Player().GetKoreaTradeLevel(), 2);
    // Still 84, because 902 and 903 cost coin only.
    EXPECT_EQ(Player().GetFeat(), 84);
}

// Lets the diplomacy rules run for the computer at different stocks of feat and reads the command
// they push from its text.
TEST_F(BattleStateCommandTest, ComputerBuysWhatItsFeatPays) {
    struct SCase {
        const char* what;
        int feat;
        std::vector<int> owned;
        const char* pushed;  // null: nothing
    };
    // With 4 feat, 912 could be paid but still waits for 911, which costs 5. With 12 feat, 12 / 5
    // gives 2 units. With 100 feat, 20 units could be paid, but a bulk purchase stops at 3.
    const SCase cases[] = {
        {"too little feat for any", 4, {}, nullptr},
        {"bulk, as many as the feat pays", 12, {}, "BattleKoreaTradeCommand(911, 2)"},
        {"bulk again, at most three; the single one owned", 100, {911, 912}, "BattleKoreaTradeCommand(911, 3)"},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        pb::BattleArgs args = Conquest();
        args.set_domain(1);
        StartConquest(args);
        CBattleFactionInfo& computer = *Faction(2);
        computer.SetFeat(test.feat);
        // A record counts as an earlier purchase. It opens what follows the item and closes a
        // single item, while the bulk item can be bought again.
        for (int id : test.owned) computer.AddTradeRecord(id, 1);
        // The computer has to be the faction on turn, with its turn begun, before the rules run
        // for it.
        Battle().SetCurrentFaction(&computer);
        computer.BeginTurn();
        const bool pushed = CBattleDiplomacyRules(*m_controller).RunFactionRules(computer);
        ASSERT_EQ(pushed, test.pushed != nullptr);
        if (test.pushed != nullptr) {
            // The pushed command is already the current one, so it can be read without stepping a
            // frame.
            EXPECT_EQ(m_controller->GetCurrentCommand()->ToString(), test.pushed);
        }
    }
    // Both offers open: either may be chosen, never another.
    pb::BattleArgs args = Conquest();
    args.set_domain(1);
    StartConquest(args);
    CBattleFactionInfo& computer = *Faction(2);
    computer.SetFeat(100);
    // The one record opens 912 and leaves 911 on sale, and 100 feat pay for either.
    computer.AddTradeRecord(911, 1);
    Battle().SetCurrentFaction(&computer);
    computer.BeginTurn();
    ASSERT_TRUE(CBattleDiplomacyRules(*m_controller).RunFactionRules(computer));
    const std::string pushed = m_controller->GetCurrentCommand()->ToString();
    EXPECT_TRUE(pushed == "BattleKoreaTradeCommand(911, 3)" || pushed == "BattleKoreaTradeCommand(912, 1)") << pushed;
}

// The goods trade test buys the same item from the same stocks with the domain set, so its absence
// is what refuses here. The coin must stay untouched.
TEST_F(BattleStateCommandTest, GoodsTradeNeedsTheTradeDomain) {
    StartConquest(Conquest());
    EXPECT_FALSE(Run(std::make_unique<CBattleKoreaTradeCommand>(*m_controller, 901, 1)));
    EXPECT_EQ(Player().GetCoin(), 1000);
}

// The demo conquest played through the command queue: what its tables allow
// runs in the frames and is in the save; what they do not is refused at the push.
class StateCommandDemoTest : public CPackedDemoTest {
protected:
    CHeadlessBattleDisplays m_headless;
    std::unique_ptr<CBattleGameController> m_controller;
    std::filesystem::path m_folder;

    // The folder carries the running test's name, so two tests never write into the same one.
    void SetUp() override {
        CPackedDemoTest::SetUp();
        m_folder = testsupport::GameTempRoot() /
                   ("mf_state_demo_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) /
                   "battle";
        std::filesystem::create_directories(m_folder);
    }
    // The controller goes first, while its folder still exists. Removing the parent takes the
    // folder named after the test along with the battle folder inside it.
    void TearDown() override {
        m_controller.reset();
        std::filesystem::remove_all(m_folder.parent_path());
    }
    // Replaces the controller of an earlier call, so references into the previous battle are dead
    // once this returns. Play begins only after the battle has been started.
    CBattleInfo& Start(const std::string& path) {
        m_controller = std::make_unique<CBattleGameController>(s_data, &m_headless);
        EXPECT_TRUE(m_controller->StartBattle(path, 2, 0));
        m_controller->BeginPlay();
        return *m_controller->GetBattle();
    }
    // Steps until nothing is pending and the last command is done. An empty queue alone is not
    // enough, since a command taken from it may still be running. The bound of 5000 steps turns a
    // command that never ends into failed checks instead of a hang.
    void Settle() {
        for (int i = 0; i < 5000; ++i) {
            const IBattleCommand* current = m_controller->GetCurrentCommand();
            if (m_controller->GetPendingCount() == 0 &&
                (current == nullptr || current->GetState() == IBattleCommand::kStateDone)) {
                return;
            }
            m_controller->UpdateState(0.1f);
        }
    }
};

TEST_F(StateCommandDemoTest, CommandsRunFromTheQueueAndStayInTheSave) {
    CBattleInfo& battle = Start("battle/battle2.btlx");
    CBattleGameController& c = *m_controller;
    CBattleFactionInfo& player = *battle.GetPlayerFaction();
    ASSERT_EQ(battle.GetCurrentFaction(), &player);
    // A known stock for the tactic: it has to cost 3, since 47 is expected once the queue has run.
    player.SetMana(50);
    const int coin = player.GetCoin();
    const int food = player.GetFood();
    // Both amounts are worked out before anything is queued, from the rates that hold at this
    // moment.
    const int bought = static_cast<int>(battle.GetCoinToFoodRate() * 100.0f);
    const int sold = static_cast<int>(battle.GetFoodToCoinRate() * 60.0f);

    EXPECT_TRUE(c.TryPushCommand(std::make_unique<CBattleTradeCoinToFoodCommand>(c, 100)));
    EXPECT_TRUE(c.TryPushCommand(std::make_unique<CBattleTradeFoodToCoinCommand>(c, 60)));
    EXPECT_TRUE(c.TryPushCommand(std::make_unique<CBattleApplyTacticCommand>(c, 3001)));
    EXPECT_TRUE(c.TryPushCommand(std::make_unique<CBattleChooseDominanceOptionCommand>(c, 1, 0)));
    // The second area of the player's city is no seat; city 1002 of province 1
    // has no areas here; the player has no vassal, job rows or trade domain.
    EXPECT_FALSE(c.TryPushCommand(std::make_unique<CBattleChangeCapitalCommand>(c, battle.GetArea(102))));
    EXPECT_FALSE(c.TryPushCommand(std::make_unique<CBattleManageProvinceCommand>(c, 1)));
    EXPECT_FALSE(c.TryPushCommand(std::make_unique<CBattleIssueOrderCommand>(c, battle.GetFaction(2), 1)));
    EXPECT_FALSE(c.TryPushCommand(std::make_unique<CBattleAssignDominanceJobCommand>(c, 1, 1002)));
    EXPECT_FALSE(c.TryPushCommand(std::make_unique<CBattleCancelDominanceJobCommand>(c, 1)));
    EXPECT_FALSE(c.TryPushCommand(std::make_unique<CBattleKoreaTradeCommand>(c, 1, 1)));
    Settle();

    // Two trades meet in each stock: 100 coin go out and the price of 60 food comes in, and the
    // food below moves the other way.
    EXPECT_EQ(player.GetCoin(), coin - 100 + sold);
    EXPECT_EQ(player.GetFood(), food + bought - 60);
    EXPECT_EQ(player.GetMana(), 47);
    EXPECT_EQ(player.GetDominanceOption(1), 0);
    EXPECT_EQ(player.GetActionCount("ApplyTactic"), 1);

    const std::string save = (m_folder / "state.btlx").string();
    ASSERT_TRUE(c.SaveBattle(save));
    // Start destroys the controller that c, battle and player refer to, so from here on only the
    // newly loaded faction and m_controller are used.
    CBattleFactionInfo& reloaded = *Start(save).GetPlayerFaction();
    EXPECT_EQ(reloaded.GetCoin(), coin - 100 + sold);
    EXPECT_EQ(reloaded.GetFood(), food + bought - 60);
    EXPECT_EQ(reloaded.GetMana(), 47);
    EXPECT_EQ(reloaded.GetDominanceOption(1), 0);
    EXPECT_EQ(reloaded.GetActionCount("ApplyTactic"), 1);
    // The block rests on the tactic's buff, so this shows that the buff was saved as well as the
    // count.
    EXPECT_TRUE(CBattleApplyTacticCommand(*m_controller, 3001).IsBlocked());
}

}  // namespace
}  // namespace battletest
