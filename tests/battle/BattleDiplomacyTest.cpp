// The diplomacy of a conquest: each command against its kind row, its prices,
// chances, refusals and effects, what survives a save mid-battle, and the
// controller's rules of computer turns and of the round start.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "battle/CLogKernel.h"
#include "battle/CommandTestSupport.h"
#include "command/BattleCommandKinds.h"
#include "command/BattleDiplomacyCommands.h"
#include "command/BattleTurnCommands.h"
#include "controller/CBattleDiplomacyRules.h"
#include "controller/EBattleEvent.h"
#include "model/faction/SBattleRelation.h"
#include "ports/IController.h"

namespace battletest {
namespace {

// Counts the thinking steps it is given; pushes an end of turn on the step
// numbered `actOn` (0: never).
class CCountingAI : public IBattleAIDriver {
public:
    // Must be set before a step can reach `actOn`, as StepFaction uses it there without a check.
    CBattleGameController* controller = nullptr;
    int steps = 0;
    int actOn = 0;
    void StepFaction(CBattleFactionInfo&) override {
        // Counted before the comparison, so the first step is number 1 and an `actOn` of 0 can
        // never match.
        ++steps;
        if (steps == actOn) controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*controller));
    }
};

// Records the event ids in the order they arrive, so a test can count how often the controller
// announced something, and keeps the payload of the latest diplomacy request.
class CEventLog : public IObserver {
public:
    std::vector<int> events;
    // The pointer as it was handed over, not a copy of the request. It is meant for comparing
    // addresses with the entry stored in the faction, and says nothing once that entry is removed.
    void* lastRequest = nullptr;
    void OnNotify(int eventId, void* data) override {
        events.push_back(eventId);
        if (eventId == BattleEvent::kDiplomacyRequest) lastRequest = data;
    }
    int Count(int eventId) const {
        return static_cast<int>(std::count(events.begin(), events.end(), eventId));
    }
};

// Fixture of a three-faction conquest. StartConquest loads the battle, fills the purses and gives
// the player the turn; a test then sets the relations it needs with SetRelation, picks who acts
// with ActAs, and runs commands or calls the rules directly. The numbers expected in the tests
// follow from the tables loaded here and from the purses of 5000.
class BattleDiplomacyTest : public CommandTest {
protected:
    void LoadTables() override {
        CommandTest::LoadTables();
        // Countries 1 to 3 match the faction ids of Conquest(). Only country 3 carries a buff, so
        // favour numbers that involve faction 3 can differ from those of the other two. Countries
        // 11 to 13 serve the log tests.
        m_bundle.Load("Country", R"([{"Id": 1}, {"Id": 2}, {"Id": 3, "BuffIds": [30001]},
            {"Id": 11}, {"Id": 12}, {"Id": 13}])");
        // Claim 31 makes its holder known as country 13.
        m_bundle.Load("Claim", R"([{"Id": 31, "Level": 1, "TitleId": 13}])");
        // The fallbacks: row 1 for one country, row 2 for two.
        m_bundle.Load("ConquestRelation", R"([
            {"Id": 1, "InitialAgreement": 1, "RoundPlusFavor": 3, "GiftPlusFavor": 10},
            {"Id": 2, "InitialAgreement": 1, "RoundPlusFavor": 3, "GiftPlusFavor": 10, "EndRound": 5}])");
        // 30001 (country 3): in diplomacy the faction's buffs raise the favour it gives by 4.
        m_bundle.LoadBuffs(R"(<buffs><buff id="30001" moment="256"><results>
            <faction func="Props.ExtraDiplomacyPlusFavor+" args="4"/></results></buff></buffs>)");
        // Linked after the loads, because the rows name each other by id: country 3 names buff
        // 30001, and claim 31 names country 13.
        m_bundle.data.LinkTables();
    }

    // A conquest row of six areas: the player (1) holds 1..2, faction 2 holds
    // 3..4 and faction 3 holds 5..6, each its own group and country.
    static pb::BattleArgs Conquest() {
        pb::BattleArgs args = Row(6, 1);
        args.set_currentround(2);
        args.set_shortrange(10);
        AddFaction(args, 3, 3);
        // Country id equals faction id here. The log tests override this, so that a faction id
        // logged in place of a country would show.
        for (int id = 1; id <= 3; ++id) FactionArgs(args, id)->set_countryid(id);
        // Ids 1 and 2 go to the player, 3 and 4 to faction 2, 5 and 6 to faction 3. In a row this
        // makes 1 a neighbour of 2 and 2 a neighbour of 3, while 1 and 3 share no border. The
        // surrender and rebellion tests depend on that.
        for (pb::BattleAreaArgs& area : *args.mutable_areas())
            area.set_factionid(area.id() <= 2 ? 1 : area.id() <= 4 ? 2 : 3);
        return args;
    }
    // The faction takes the turn: commands made now act for it.
    void ActAs(int id) {
        // The faction is made current before its turn begins. Beginning the turn also renews what
        // a computer may do once per turn, which the tests of the computer's rules use to get a
        // fresh roll.
        Battle().SetCurrentFaction(Faction(id));
        Faction(id)->BeginTurn();
    }
    SBattleRelation& Relation(int a, int b) {
        SBattleRelation* relation = Battle().GetRelation(a, b);
        EXPECT_NE(relation, nullptr);
        return *relation;
    }
    // Writes the two fields directly, past the rules and prices, so a test can start from a pair
    // that play would hardly reach, such as an alliance with a favour of -195.
    void SetRelation(int a, int b, int agreement, int favor) {
        Relation(a, b).Agreement = agreement;
        Relation(a, b).Favor = favor;
    }
    // The purses are filled after the start, so they replace whatever the battle arguments gave.
    // Later sums start from 5000: a payment of 200 leaves 4800 with the payer and 5200 with the
    // receiver.
    void StartConquest(const pb::BattleArgs& args) {
        Start(args);
        for (int id = 1; id <= 3; ++id) {
            Faction(id)->SetCoin(5000);
            Faction(id)->SetFood(5000);
            Faction(id)->SetTech(5000);
        }
        // Leaves the player acting, so a test has to call ActAs only when another faction gives
        // the command.
        ActAs(1);
    }
    CBattleGameController& C() { return *m_controller; }
};

TEST_F(BattleDiplomacyTest, EachCommandMatchesItsKindAndNeedsAConquest) {
    // Mode 1 is the conquest. In mode 0 the same commands are built and must still report their
    // type, flags and text, but none may execute.
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        pb::BattleArgs args = Conquest();
        args.set_gamemode(mode);
        StartConquest(args);
        if (mode == 1) {
            // Chosen so that one state lets all the commands but the answer run: faction 2 is at
            // war with the player and can be signed with or called to surrender, while faction 3
            // is an ally that can be torn from, warred on, or asked to turn against 2, with which
            // it still has a pact.
            SetRelation(1, 2, 0, 0);
            SetRelation(1, 3, 3, 100);
            SetRelation(2, 3, 2, 0);
            // This request goes from 1 to 2. The player's answer looks for one from 2 to 1, so it
            // does not make command 141 valid.
            Faction(2)->AddRequirement(1)->NeedCoin = 10;
        }
        CBattleFactionInfo* b = Faction(2);
        CBattleFactionInfo* d = Faction(3);
        using TMake = std::function<std::unique_ptr<IBattleCommand>()>;
        // The command is made by a function rather than stored, so it is built in the loop below,
        // once the battle and its relations are in place.
        struct SCase {
            int type;
            TMake make;
            const char* text;
        };
        // Type 140 appears three times, once per way of building a request. Two of them print the
        // same text, (3, 2, 30, 4), although the 2 is the aim's faction id in one and the wanted
        // agreement level in the other. The gift's text depends on the mode because its price of
        // 200 coin is found in a conquest only.
        const SCase cases[] = {
            {120, [&] { return std::make_unique<CBattleSendGiftCommand>(C(), b, 0); },
             mode == 1 ? "BattleSendGiftCommand(2, 200, 0, 0)" : "BattleSendGiftCommand(2, 0, 0, 0)"},
            {121, [&] { return std::make_unique<CBattleSignAgreementCommand>(C(), b); },
             "BattleSignAgreementCommand(2)"},
            {122, [&] { return std::make_unique<CBattleTearAgreementCommand>(C(), d); },
             "BattleTearAgreementCommand(3)"},
            {123, [&] { return std::make_unique<CBattleDeclareWarCommand>(C(), d); },
             "BattleDeclareWarCommand(3)"},
            {124, [&] { return std::make_unique<CBattleExhortSurrenderCommand>(C(), b); },
             "BattleExhortSurrenderCommand(2)"},
            {140, [&] { return CBattleRequestAssistCommand::AgainstAim(C(), d, b, 30, 4); },
             "BattleRequestAssistCommand(3, 2, 30, 4)"},
            {140, [&] { return CBattleRequestAssistCommand::ForGoods(C(), d, 30, 4); },
             "BattleRequestAssistCommand(3, 30, 4)"},
            {140, [&] { return CBattleRequestAssistCommand::ForAgreement(C(), d, 2, 30, 4); },
             "BattleRequestAssistCommand(3, 2, 30, 4)"},
            {141, [&] { return std::make_unique<CBattleRespondAssistCommand>(C(), b, false); },
             "BattleRespondAssistCommand(2, false)"},
            {145, [&] { return std::make_unique<CBattleUniteAllianceCommand>(C(), d, b, 0); },
             "BattleUniteAllianceCommand(3, 2)"},
        };
        for (const SCase& test : cases) {
            SCOPED_TRACE(test.text);
            const SBattleCommandKind* kind = FindBattleCommandKind(test.type);
            ASSERT_NE(kind, nullptr);
            const std::unique_ptr<IBattleCommand> command = test.make();
            EXPECT_EQ(command->GetType(), test.type);
            EXPECT_EQ(kind->base, EBattleCommandBase::Command);
            // Diplomacy is aimed at a faction, so none of these commands may pass for an area
            // command.
            EXPECT_EQ(dynamic_cast<IBattleAreaCommand*>(command.get()), nullptr);
            EXPECT_EQ(command->NeedsCameraMove(), kind->cameraMove);
            EXPECT_EQ(command->NeedsFullRefresh(), kind->fullRefresh);
            EXPECT_EQ(command->NeedsLightRefresh(), kind->lightRefresh);
            EXPECT_EQ(command->ToString(), test.text);
            // The answer needs a request from 2 to 1: there is none in either mode.
            const bool expected = mode == 1 && test.type != 141;
            EXPECT_EQ(command->CanExecute(), expected);
        }
    }
}

TEST_F(BattleDiplomacyTest, EffectsSurviveASaveMidBattle) {
    StartConquest(Conquest());
    SetRelation(1, 2, 1, 25);
    SetRelation(1, 3, 0, 0);
    Battle().SetFreeAgreement(true);
    const int round = Battle().GetCurrentRound();
    // At favour 25 the chance would be 25 in 100; the free agreement takes the roll out of the
    // test. Signing also lifts the favour to the floor of the new level, here from 25 to 50.
    ASSERT_TRUE(Run(std::make_unique<CBattleSignAgreementCommand>(C(), Faction(2))));
    // Sending the request moves no goods. It waits with faction 3 until answered, which is why the
    // coin and food asked for are looked for there after the reload.
    ASSERT_TRUE(Run(CBattleRequestAssistCommand::ForGoods(C(), Faction(3), 40, 5)));
    ASSERT_TRUE(Run(std::make_unique<CBattleSendGiftCommand>(C(), Faction(3), 1)));
    // Kept before the reload to compare with afterwards; this test is about the value surviving,
    // not about its size.
    const int favor = Relation(1, 3).Favor;
    EXPECT_EQ(Faction(2)->GetFood(), 5000);
    // The second kind of gift, index 1, is 400 food: 5000 becomes 5400.
    EXPECT_EQ(Faction(3)->GetFood(), 5400);
    Reload();
    EXPECT_EQ(Relation(1, 2).Agreement, 2);
    EXPECT_EQ(Relation(1, 2).MadeRound, round);
    EXPECT_EQ(Relation(1, 2).Favor, 50);
    EXPECT_EQ(Relation(1, 3).Favor, favor);
    EXPECT_EQ(Faction(3)->GetFood(), 5400);
    // Looked up again by id, since objects fetched before the reload belong to the earlier battle.
    // The map's key is the sender, faction 1.
    const auto& requests = Faction(3)->GetRequirements();
    ASSERT_EQ(requests.count(1), 1u);
    EXPECT_EQ(requests.at(1).NeedCoin, 40);
    EXPECT_EQ(requests.at(1).NeedFood, 5);
}

TEST_F(BattleDiplomacyTest, AgreementChanceFollowsTheFavourBetweenTheLevelFloors) {
    StartConquest(Conquest());
    struct SCase {
        int agreement;
        int favor;
        int chance;
    };
    // The expected chances fit the square of the progress between two floors, in percent. Level 1
    // to 2 runs from favour 0 to 50, so 25 is halfway and gives 0.5 * 0.5 = 25. Level 2 to 3 runs
    // from 50 to 150, so 60 gives 0.1 * 0.1 = 1, and 149 gives 0.9801, cut down to 98.
    const SCase cases[] = {
        {1, 25, 25}, {0, -50, 25}, {1, 50, 100}, {1, 0, 0}, {0, -100, 0}, {2, 149, 98}, {2, 60, 1},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.favor);
        SetRelation(1, 2, test.agreement, test.favor);
        CBattleSignAgreementCommand command(C(), Faction(2));
        EXPECT_EQ(command.GetChance(), test.chance);
        EXPECT_EQ(command.GetCoin(), 200);
        EXPECT_EQ(command.GetThreshold(), GetAgreementFavorFloor(test.agreement + 1));
    }
    // An alliance goes no higher; a vassal signs nothing.
    SetRelation(1, 2, 3, 0);
    EXPECT_FALSE(CBattleSignAgreementCommand(C(), Faction(2)).CanExecute());
    SetRelation(1, 2, 1, 0);
    // A faction whose group id is not its own id is a vassal, here of faction 3.
    Faction(2)->SetGroupId(3);
    EXPECT_FALSE(CBattleSignAgreementCommand(C(), Faction(2)).CanExecute());
    // Independent again, so the next refusal can come only from the purse, which is one coin short
    // of the price of 200.
    Faction(2)->SetGroupId(2);
    Player().SetCoin(199);
    EXPECT_FALSE(CBattleSignAgreementCommand(C(), Faction(2)).CanExecute());
}

TEST_F(BattleDiplomacyTest, SigningPaysTheTargetAndTheRollDecides) {
    StartConquest(Conquest());
    // Favour 50 is the floor of level 2, so the chance is 100 and the roll cannot fail.
    SetRelation(1, 2, 1, 50);
    ASSERT_TRUE(Run(std::make_unique<CBattleSignAgreementCommand>(C(), Faction(2))));
    EXPECT_EQ(Relation(1, 2).Agreement, 2);
    EXPECT_EQ(Player().GetCoin(), 4800);
    EXPECT_EQ(Faction(2)->GetCoin(), 5200);
    // The action count rises with a signed agreement, not with an attempt: it is still 1 after the
    // refusal below.
    EXPECT_EQ(Player().GetActionCount("SignAgreement"), 1);
    // A chance of 0 is refused, and the price is still paid.
    SetRelation(1, 2, 1, 0);
    // Run reports that the command was carried out, not that the target agreed. It is true here
    // although the agreement stays at 1.
    ASSERT_TRUE(Run(std::make_unique<CBattleSignAgreementCommand>(C(), Faction(2))));
    EXPECT_EQ(Relation(1, 2).Agreement, 1);
    EXPECT_EQ(Player().GetCoin(), 4600);
    EXPECT_EQ(Player().GetActionCount("SignAgreement"), 1);
}

TEST_F(BattleDiplomacyTest, TearingLowersOneLevelAndCostsThePlayerCredit) {
    StartConquest(Conquest());
    SetRelation(1, 2, 1, 100);
    // Level 1 has nothing to tear, so the command is refused.
    EXPECT_FALSE(Run(std::make_unique<CBattleTearAgreementCommand>(C(), Faction(2))));
    SetRelation(1, 2, 3, 100);
    // Given a real round first, so that the reset to -100 by the tear can be seen.
    Relation(1, 2).MadeRound = 2;
    Player().SetCredit(50);
    // The two losses come from different sides: the credit from the player's own props, 50 - 7 =
    // 43, and the favour from the props of the faction torn from, 100 - 30 = 70.
    Player().GetProps().ExtraDiplomacyMinusCredit = 7;
    Faction(2)->GetProps().ExtraDiplomacyMinusFavor = 30;
    ASSERT_TRUE(Run(std::make_unique<CBattleTearAgreementCommand>(C(), Faction(2))));
    EXPECT_EQ(Relation(1, 2).Agreement, 2);
    EXPECT_EQ(Relation(1, 2).MadeRound, -100);
    EXPECT_EQ(Relation(1, 2).Favor, 70);
    EXPECT_EQ(Player().GetCredit(), 43);
}

TEST_F(BattleDiplomacyTest, WarCases) {
    pb::BattleArgs args = Conquest();
    // The player's legion stands on faction 2's area 3.
    Soldiers(args, 5, 3, 1);
    StartConquest(args);
    SetRelation(1, 2, 0, 0);
    EXPECT_FALSE(CBattleDeclareWarCommand(C(), Faction(2)).CanExecute()) << "already at war";
    SetRelation(1, 2, 2, 80);
    ASSERT_TRUE(Run(std::make_unique<CBattleDeclareWarCommand>(C(), Faction(2))));
    EXPECT_EQ(Relation(1, 2).Agreement, 0);
    // War drops the favour straight to its lowest value, whatever it was; the 80 set above plays
    // no part.
    EXPECT_EQ(Relation(1, 2).Favor, -200);
    // The legion was standing on what is now enemy land, and the declaration strips it of
    // movement, attack and morale at once.
    EXPECT_EQ(Legion(5)->GetMobility(), 0);
    EXPECT_FALSE(Legion(5)->CanAttack());
    EXPECT_EQ(Legion(5)->GetMorale(), 0);

    // War on one's own vassal is valid and breaks the group.
    SetRelation(1, 3, 0, 0);
    // The agreement is already 0, which alone would refuse the war as in the first case. Sharing
    // the player's group is what makes the declaration valid.
    Faction(3)->SetGroupId(1);
    ASSERT_TRUE(Run(std::make_unique<CBattleDeclareWarCommand>(C(), Faction(3))));
    // The former vassal falls back to its own id as its group, and the player's group is
    // untouched.
    EXPECT_EQ(Faction(3)->GetGroupId(), 3);
    EXPECT_EQ(Player().GetGroupId(), 1);
}

// The conquest log names countries, which a faction's id is not: a side is
// logged by its top claim's country, else by its own country.
class BattleDiplomacyLogTest : public BattleDiplomacyTest {
protected:
    // Collects the items the controller logs. Starting a battle may add some, so tests clear it
    // after the start and before the step they check.
    CLogKernel m_log;
    void LoadTables() override {
        BattleDiplomacyTest::LoadTables();
        // Row 3 pairs faction 2 (country 12) with faction 3 (country 3) for the round start.
        m_bundle.Load("ConquestRelation", R"([
            {"Id": 1, "InitialAgreement": 1, "RoundPlusFavor": 3, "GiftPlusFavor": 10},
            {"Id": 2, "InitialAgreement": 1, "RoundPlusFavor": 3, "GiftPlusFavor": 10, "EndRound": 5},
            {"Id": 3, "ACountryId": 3, "BCountryId": 12, "InitialAgreement": 1}])");
        // Linked again, because ConquestRelation was loaded anew after the base class had linked
        // its tables.
        m_bundle.data.LinkTables();
    }
    // Differs from a controller without a log in its third argument, through which the log items
    // reach m_log.
    void NewController() override {
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, &m_log);
    }
    // The player is country 11, faction 2 country 12, faction 3 known as 13 by its claim.
    void StartLogged() {
        pb::BattleArgs args = Conquest();
        FactionArgs(args, 1)->set_countryid(11);
        FactionArgs(args, 2)->set_countryid(12);
        // Faction 3 keeps country 3 but holds claim 31, whose title is country 13. Relations are
        // still found by country 3, as row 3 of the table shows, while the log must say 13.
        FactionArgs(args, 3)->add_claimids(31);
        StartConquest(args);
        m_log.items.clear();
    }
    // The log items written since, as their type followed by their arguments.
    std::vector<std::vector<int>> Logged() const {
        // One row per item, flattened so a whole log can be compared with a literal: an agreement
        // signed by 11 with 12 at level 2 reads {22, 11, 12, 2}.
        std::vector<std::vector<int>> logged;
        for (const auto& item : m_log.items) {
            std::vector<int> row{item.behaviortype()};
            row.insert(row.end(), item.behaviorargs().begin(), item.behaviorargs().end());
            logged.push_back(row);
        }
        return logged;
    }
};

TEST_F(BattleDiplomacyLogTest, WarIsLoggedWithTheCountriesOfBothSides) {
    struct SCase {
        const char* name;
        int attacker;
        std::vector<int> logged;
    };
    // The side that declares comes first. For faction 3 the expected 13 is neither its faction id
    // nor its own country, both 3, so a log of either would fail.
    const SCase cases[] = {
        {"the player by its own country", 1, {11, 12}},
        {"a computer by its top claim", 3, {13, 12}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        pb::BattleArgs args = Conquest();
        FactionArgs(args, 1)->set_countryid(11);
        FactionArgs(args, 2)->set_countryid(12);
        FactionArgs(args, 3)->add_claimids(31);
        StartConquest(args);
        SetRelation(c.attacker, 2, 2, 80);
        // The commands take the acting side from the current faction, so this must come before the
        // command is built.
        ActAs(c.attacker);
        m_log.items.clear();
        ASSERT_TRUE(Run(std::make_unique<CBattleDeclareWarCommand>(C(), Faction(2))));
        ASSERT_EQ(m_log.items.size(), 1u);
        EXPECT_EQ(m_log.items[0].behaviortype(), 20);
        const auto& logged = m_log.items[0].behaviorargs();
        EXPECT_EQ(std::vector<int>(logged.begin(), logged.end()), c.logged);
    }
}

TEST_F(BattleDiplomacyLogTest, AgreementsAndSurrendersAreLoggedWithTheCountriesOfBothSides) {
    using TMake = std::function<std::unique_ptr<IBattleCommand>(CBattleGameController&, CBattleFactionInfo*)>;
    // The factories take the controller as an argument because the cases are listed once, while
    // StartLogged begins another battle for each.
    const TMake sign = [](CBattleGameController& c, CBattleFactionInfo* target) {
        return std::make_unique<CBattleSignAgreementCommand>(c, target);
    };
    const TMake tear = [](CBattleGameController& c, CBattleFactionInfo* target) {
        return std::make_unique<CBattleTearAgreementCommand>(c, target);
    };
    const TMake exhort = [](CBattleGameController& c, CBattleFactionInfo* target) {
        return std::make_unique<CBattleExhortSurrenderCommand>(c, target);
    };
    struct SCase {
        const char* name;
        int acting;
        int agreement;
        int favor;
        bool freeSurrender;
        TMake make;
        std::vector<std::vector<int>> logged;
    };
    // Signing (22) logs the level reached, but tearing (21) logs the level given up: going from 3
    // to 2 logs 3. Surrender (23) names the caller first and then the one that gave in. The
    // refused cases ran their command and logged nothing. Favours 50 and 0 at level 1 make the
    // signing certain or impossible, so no case depends on luck.
    const SCase cases[] = {
        {"signed, with the level reached", 1, 1, 50, false, sign, {{22, 11, 12, 2}}},
        {"signing refused", 1, 1, 0, false, sign, {}},
        {"torn by the player, with the level left", 1, 3, 100, false, tear, {{21, 11, 12, 3}}},
        {"torn by a computer known by its claim", 3, 2, 100, false, tear, {{21, 13, 12, 2}}},
        {"surrendered", 1, 0, 0, true, exhort, {{23, 11, 12}}},
        {"surrender refused", 1, 0, 0, false, exhort, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartLogged();
        SetRelation(c.acting, 2, c.agreement, c.favor);
        Battle().SetFreeSurrender(c.freeSurrender);
        ActAs(c.acting);
        ASSERT_TRUE(Run(c.make(C(), Faction(2))));
        EXPECT_EQ(Logged(), c.logged);
    }
}

// The round start raises and lowers the agreements of computer pairs; each
// change is logged with the pair's countries, as a war is.
TEST_F(BattleDiplomacyLogTest, RoundStartLogsTheRiseAndFallOfAnAgreement) {
    struct SCase {
        const char* name;
        int agreement;
        int favor;
        int after;
        std::vector<std::vector<int>> logged;
    };
    // Faction 2's country 12 comes first in each row. A favour of 100 at level 1 is past the 50
    // needed to rise, and 0 at level 3 is under the 50 needed to stay. At level 2 a favour of 100
    // lies between both limits, so nothing is logged. The fall to 0 is logged as a war (20), not
    // as a torn agreement (21).
    const SCase cases[] = {
        {"a rise, with the new level", 1, 100, 2, {{22, 12, 13, 2}}},
        {"a fall, with the old level", 3, 0, 2, {{21, 12, 13, 3}}},
        {"no change", 2, 100, 2, {}},
        {"a fall to war", 1, -150, 0, {{20, 12, 13}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartLogged();
        SetRelation(2, 3, c.agreement, c.favor);
        // Runs the whole round start, so the comparison also shows that nothing else was logged
        // along the way.
        ASSERT_TRUE(C().NextRound());
        EXPECT_EQ(Relation(2, 3).Agreement, c.after);
        EXPECT_EQ(Logged(), c.logged);
    }
}

TEST_F(BattleDiplomacyLogTest, ASurrenderAtTheRoundStartIsLogged) {
    StartLogged();
    SetRelation(2, 3, 0, 0);
    // The powers are as far apart as possible to make the surrender likely, and the loop allows
    // for rolls that fail.
    Faction(2)->SetBaseDominancePower(100000);
    Faction(3)->SetBaseDominancePower(1);
    // A fifth of the call's chance each time: the weaker gives in soon.
    for (int round = 0; round < 100 && Faction(3)->GetGroupId() != 2; ++round)
        C().ConsiderWar(*Faction(3), *Faction(2));
    ASSERT_EQ(Faction(3)->GetGroupId(), 2);
    // Exactly one item: the failed tries left none. The stronger side, country 12, comes first
    // although ConsiderWar was given the weaker one first.
    EXPECT_EQ(Logged(), (std::vector<std::vector<int>>{{23, 12, 13}}));
}

TEST_F(BattleDiplomacyTest, ExhortingRaisesFavourPastTheCeiling) {
    StartConquest(Conquest());
    SetRelation(1, 2, 0, 195);
    // Without power the chance is 0: refused four times.
    const int counts[] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CBattleExhortSurrenderCommand* probe = nullptr;
        auto command = std::make_unique<CBattleExhortSurrenderCommand>(C(), Faction(2));
        // Taken before the command is moved into Run, so the chance and price can be read from the
        // very command that is then carried out. It must not be used after Run.
        probe = command.get();
        EXPECT_EQ(probe->GetChance(), 0);
        EXPECT_EQ(probe->GetCoin(), 400);
        ASSERT_TRUE(Run(std::move(command)));
        EXPECT_EQ(Relation(1, 2).ExhortedCount, counts[i]);
        EXPECT_EQ(Relation(1, 2).Favor, 205 + 10 * i);
    }
    EXPECT_EQ(Faction(2)->GetGroupId(), 2);
    // Free surrender: the target joins the player's group.
    Battle().SetFreeSurrender(true);
    ASSERT_TRUE(Run(std::make_unique<CBattleExhortSurrenderCommand>(C(), Faction(2))));
    EXPECT_EQ(Faction(2)->GetGroupId(), 1);
    // Success clears the count of calls, and the favour still gains its 10, from 235 to 245.
    EXPECT_EQ(Relation(1, 2).ExhortedCount, 0);
    EXPECT_EQ(Relation(1, 2).Favor, 245);
    // Out of reach (no shared border) or at peace, there is no call.
    EXPECT_FALSE(CanExhort(Player(), *Faction(3), Battle().GetRelation(1, 3)));
}

TEST_F(BattleDiplomacyTest, GiftToAVassalRaisesNoFavour) {
    StartConquest(Conquest());
    SetRelation(1, 2, 1, 0);
    SetRelation(1, 3, 1, 0);
    ASSERT_TRUE(Run(std::make_unique<CBattleSendGiftCommand>(C(), Faction(2), 0)));
    EXPECT_EQ(Relation(1, 2).Favor, 20);
    EXPECT_EQ(Player().GetActionCount("SendGift"), 1);
    // A vassal of faction 2, not of the player: the gain falls to 0 for another's vassal as well.
    Faction(3)->SetGroupId(2);
    CBattleSendGiftCommand gift(C(), Faction(3), 2);
    EXPECT_EQ(gift.GetFavorGain(), 0);
    EXPECT_EQ(gift.GetTech(), 50);
    // The third kind of gift, index 2, is 50 tech. The goods still change hands, 5050 against
    // 4950, although the favour stays at 0.
    ASSERT_TRUE(Run(std::make_unique<CBattleSendGiftCommand>(C(), Faction(3), 2)));
    EXPECT_EQ(Relation(1, 3).Favor, 0);
    EXPECT_EQ(Faction(3)->GetTech(), 5050);
    EXPECT_EQ(Player().GetTech(), 4950);
}

TEST_F(BattleDiplomacyTest, UnitingChargesTheAllysFavourWithoutTheFloor) {
    StartConquest(Conquest());
    // The favour starts 5 above the lowest value, so a loss of 10 tells the two rules apart: the
    // ally's favour goes to -205, below the floor, while the war it declares on faction 3 sets
    // theirs to exactly -200.
    SetRelation(1, 2, 3, -195);
    SetRelation(1, 3, 0, 0);
    SetRelation(2, 3, 2, 0);
    Player().SetBaseDominancePower(5000);
    Player().GetProps().ExtraDiplomacyMinusFavor = 10;
    // Index 1 selects the doubled price. The probe is never run; the call that is carried out uses
    // index 0 and pays 200, hence the ally's 5200.
    CBattleUniteAllianceCommand probe(C(), Faction(2), Faction(3), 1);
    EXPECT_EQ(probe.GetChance(), 100);
    EXPECT_EQ(probe.GetCoin(), 400) << "the multiplier doubles the price";
    ASSERT_TRUE(Run(std::make_unique<CBattleUniteAllianceCommand>(C(), Faction(2), Faction(3), 0)));
    EXPECT_EQ(Relation(1, 2).Favor, -205);
    EXPECT_EQ(Relation(2, 3).Agreement, 0);
    EXPECT_EQ(Relation(2, 3).Favor, -200);
    EXPECT_EQ(Faction(2)->GetCoin(), 5200);
    // The ally now at war with the aim: no second call.
    EXPECT_FALSE(CBattleUniteAllianceCommand(C(), Faction(2), Faction(3), 0).CanExecute());
    // Asked through the rules as well, so that the command and the computer's own decisions are
    // held to the same condition.
    EXPECT_FALSE(CBattleDiplomacyRules(C()).CanUniteAgainst(Player(), *Faction(2), *Faction(3)));
}

TEST_F(BattleDiplomacyTest, RequestsAndTheirAnswers) {
    StartConquest(Conquest());
    SetRelation(1, 2, 0, 0);
    // The sender is whoever has the turn, so the turn passes to faction 2 for a request and back
    // to the player for its answer. The same change of turns repeats below.
    ActAs(2);
    // A request with only a new agreement level is a request.
    EXPECT_FALSE(Run(CBattleRequestAssistCommand::ForGoods(C(), &Player(), 0, 0)));
    ASSERT_TRUE(Run(CBattleRequestAssistCommand::ForAgreement(C(), &Player(), 1, 0, 0)));
    EXPECT_FALSE(Run(CBattleRequestAssistCommand::ForGoods(C(), &Player(), 10, 0)))
        << "one request per sender";
    ActAs(1);
    EXPECT_FALSE(Run(std::make_unique<CBattleEndTurnCommand>(C()))) << "a pending request holds the turn";
    ASSERT_TRUE(Run(std::make_unique<CBattleRespondAssistCommand>(C(), Faction(2), true)));
    EXPECT_EQ(Relation(1, 2).Agreement, 1);
    // The favour was 0, already the floor of level 1, so accepting does not raise it.
    EXPECT_EQ(Relation(1, 2).Favor, 0);
    EXPECT_TRUE(Player().GetRequirements().empty());

    // An offer larger than the sender's purse pays what it holds.
    ActAs(2);
    SetRelation(1, 2, 0, -150);
    // Faction 2 offers 9000 but holds 5000. All of it goes to the player, 5000 + 5000 = 10000, and
    // the agreement still reaches level 2, with the favour lifted from -150 to that level's floor
    // of 50.
    ASSERT_TRUE(Run(CBattleRequestAssistCommand::ForAgreement(C(), &Player(), 2, 9000, 0)));
    ActAs(1);
    ASSERT_TRUE(Run(std::make_unique<CBattleRespondAssistCommand>(C(), Faction(2), true)));
    EXPECT_EQ(Relation(1, 2).Agreement, 2);
    EXPECT_EQ(Relation(1, 2).Favor, 50);
    EXPECT_EQ(Faction(2)->GetCoin(), 0);
    EXPECT_EQ(Player().GetCoin(), 10000);

    // Goods: accepting pays the requester, refusing costs favour.
    Player().SetCoin(100);
    Player().GetProps().ExtraDiplomacyMinusFavor = 15;
    ActAs(2);
    ASSERT_TRUE(Run(CBattleRequestAssistCommand::ForGoods(C(), &Player(), 300, 0)));
    ActAs(1);
    EXPECT_FALSE(Run(std::make_unique<CBattleRespondAssistCommand>(C(), Faction(2), true))) << "100 of 300";
    // The acceptance the player could not pay for left the request in place, so it can still be
    // turned down. The refusal costs the 15 set in the player's props: 50 - 15 = 35.
    ASSERT_TRUE(Run(std::make_unique<CBattleRespondAssistCommand>(C(), Faction(2), false)));
    EXPECT_EQ(Relation(1, 2).Favor, 35);

    // Joining a war: accepting queues the declaration on the aim.
    SetRelation(1, 3, 1, 0);
    ActAs(2);
    ASSERT_TRUE(Run(CBattleRequestAssistCommand::AgainstAim(C(), &Player(), Faction(3), 50, 0)));
    ActAs(1);
    ASSERT_TRUE(Run(std::make_unique<CBattleRespondAssistCommand>(C(), Faction(2), true)));
    // The declaration is left as the current command rather than run, so the test checks its type
    // and not a changed relation.
    ASSERT_NE(C().GetCurrentCommand(), nullptr);
    EXPECT_EQ(C().GetCurrentCommand()->GetType(), CBattleDeclareWarCommand::kType);
}

TEST_F(BattleDiplomacyTest, PlayerIsAskedEachRequestOnce) {
    StartConquest(Conquest());
    CEventLog log;
    C().AddObserver(&log);
    // Holds no record of its own of what was shown: other tests build a fresh one for each call
    // and the once-per-turn limits still apply.
    CBattleDiplomacyRules rules(C());
    EXPECT_FALSE(rules.TryAskPlayerDiplomacy());
    Player().AddRequirement(2)->NeedCoin = 10;
    ASSERT_TRUE(rules.TryAskPlayerDiplomacy());
    EXPECT_EQ(log.Count(BattleEvent::kDiplomacyRequest), 1);
    // The event carries the stored request itself, so a listener works on the faction's own entry.
    EXPECT_EQ(log.lastRequest, &Player().GetRequirements().at(2));
    EXPECT_FALSE(rules.TryAskPlayerDiplomacy()) << "already shown";
    // Off the player's turn nothing is asked.
    Player().AddRequirement(3)->NeedCoin = 10;
    ActAs(2);
    EXPECT_FALSE(rules.TryAskPlayerDiplomacy());
    // A request that can never be asked (its sender failed, or a vassal) is
    // dropped: it would hold the player's turn for ever.
    ActAs(1);
    // Leaves the request of faction 3 alone in the map, so an empty map afterwards means that this
    // one was dropped.
    Player().RemoveRequirement(2);
    Faction(3)->MarkFailed();
    EXPECT_FALSE(rules.TryAskPlayerDiplomacy());
    EXPECT_TRUE(Player().GetRequirements().empty());
    // Restored before the next request, so that being a vassal is the one reason left for dropping
    // it.
    Faction(3)->ClearFailed();
    Player().AddRequirement(3)->NeedCoin = 10;
    Faction(3)->SetGroupId(2);
    EXPECT_FALSE(rules.TryAskPlayerDiplomacy());
    EXPECT_TRUE(Player().GetRequirements().empty());
    // With no request left the turn can end, which is the point of dropping them.
    EXPECT_TRUE(Run(std::make_unique<CBattleEndTurnCommand>(C())));
}

TEST_F(BattleDiplomacyTest, ComputerTurnsDownARequestSoItsTurnCanEnd) {
    StartConquest(Conquest());
    SetRelation(1, 2, 0, 0);
    ASSERT_TRUE(Run(CBattleRequestAssistCommand::ForGoods(C(), Faction(2), 100, 0)));
    ActAs(2);
    // A computer's turn is held by a pending request just as the player's is.
    EXPECT_FALSE(Run(std::make_unique<CBattleEndTurnCommand>(C())));
    Faction(2)->GetProps().ExtraDiplomacyMinusFavor = 5;
    // True means the rules have pushed a command, here the refusal read from the queue below.
    ASSERT_TRUE(CBattleDiplomacyRules(C()).RunFactionRules(*Faction(2)));
    ASSERT_NE(C().GetCurrentCommand(), nullptr);
    EXPECT_EQ(C().GetCurrentCommand()->ToString(), "BattleRespondAssistCommand(1, false)");
    // The queued answer is cleared and the same one is run by hand, so that its effects can be
    // checked.
    C().ClearCommands(true);
    ASSERT_TRUE(Run(std::make_unique<CBattleRespondAssistCommand>(C(), &Player(), false)));
    EXPECT_EQ(Relation(1, 2).Favor, -5);
    EXPECT_EQ(Faction(2)->GetCoin(), 5000) << "nothing handed over";
    EXPECT_TRUE(Run(std::make_unique<CBattleEndTurnCommand>(C())));
}

TEST_F(BattleDiplomacyTest, RelationStateTransitions) {
    struct SCase {
        int state;
        int favor;
        int next;
    };
    // A level rises when the favour reaches the floor of the next one (0, 50 and 150 for levels 1
    // to 3) but falls only below the floor of the one before. Level 2 is entered at 50 and left
    // under 0, so a small swing in favour does not flip it back and forth.
    const SCase cases[] = {
        {0, 0, 1},   {0, -1, 0}, {1, 50, 2}, {1, -100, 1}, {1, -101, 0}, {2, 150, 3},  {2, -1, 1},
        {2, 149, 2}, {3, 49, 2}, {3, 50, 3}, {4, 149, 3},  {4, 150, 4},  {5, -101, 4}, {5, -100, 5},
    };
    for (const SCase& test : cases) {
        SBattleRelation relation;
        relation.Agreement = test.state;
        relation.Favor = test.favor;
        EXPECT_EQ(CBattleDiplomacyRules::NextRelationState(relation), test.next)
            << test.state << " at " << test.favor;
    }
    // At the round start a fall to 0 is a war; a rise only the state.
    StartConquest(Conquest());
    // One below the -100 that still holds level 1, so the pair falls to 0. As a declared war
    // would, that also sets the favour to -200.
    SetRelation(2, 3, 1, -101);
    C().SettleAgreement(*Faction(2), *Faction(3), Relation(2, 3));
    EXPECT_EQ(Relation(2, 3).Agreement, 0);
    EXPECT_EQ(Relation(2, 3).Favor, -200);
    SetRelation(2, 3, 1, 60);
    C().SettleAgreement(*Faction(2), *Faction(3), Relation(2, 3));
    EXPECT_EQ(Relation(2, 3).Agreement, 2);
    EXPECT_EQ(Relation(2, 3).Favor, 60);
}

TEST_F(BattleDiplomacyTest, ComputerAsksChances) {
    using R = CBattleDiplomacyRules;
    // The tribute chance grows as the favour sinks: 0 at a favour of 0, 12 at -50, and 100 from
    // -100 down. The second argument overrides the favour, giving 100 even at 10.
    EXPECT_EQ(R::GetTributeChance(-100, false), 100);
    EXPECT_EQ(R::GetTributeChance(-101, false), 100);
    EXPECT_EQ(R::GetTributeChance(-50, false), 12);
    EXPECT_EQ(R::GetTributeChance(0, false), 0);
    EXPECT_EQ(R::GetTributeChance(10, true), 100);
    EXPECT_EQ(R::GetAssistChance(50, false), 0);
    EXPECT_EQ(R::GetAssistChance(200, false), 100);
    // Halfway from 50 to 200 gives 25, the square of one half in percent, as for signing an
    // agreement.
    EXPECT_EQ(R::GetAssistChance(125, false), 25);
    EXPECT_EQ(R::GetAssistChance(0, true), 100);
    // The arguments are the own power and the enemy's. Three times as strong an enemy gives 20, an
    // equal one 0, and the chance stops at 50. An own power of 0 gives that cap too, with no
    // division by zero.
    EXPECT_EQ(R::GetPeaceChance(100, 300), 20);
    EXPECT_EQ(R::GetPeaceChance(100, 9000), 50);
    EXPECT_EQ(R::GetPeaceChance(300, 300), 0);
    EXPECT_EQ(R::GetPeaceChance(0, 300), 50);
}

TEST_F(BattleDiplomacyTest, ComputerTearsAnAllianceBelowFifty) {
    // 50 is the least favour that keeps an alliance, so the two values stand on either side of the
    // limit.
    for (int favor : {49, 50}) {
        SCOPED_TRACE(favor);
        StartConquest(Conquest());
        SetRelation(2, 1, 3, favor);
        ActAs(2);
        const bool pushed = CBattleDiplomacyRules(C()).RunFactionRules(*Faction(2));
        EXPECT_EQ(pushed, favor == 49);
        if (pushed) {
            EXPECT_EQ(C().GetCurrentCommand()->GetType(), CBattleTearAgreementCommand::kType);
        }
        // Once per turn.
        EXPECT_FALSE(CBattleDiplomacyRules(C()).RunFactionRules(*Faction(2)));
        C().ClearCommands(true);
    }
}

TEST_F(BattleDiplomacyTest, ComputerAtWarOffersPeaceWhenWeaker) {
    StartConquest(Conquest());
    SetRelation(2, 1, 0, 0);
    Player().SetBaseDominancePower(100000);
    // So much weaker that the peace chance is at its cap of 50.
    Faction(2)->SetBaseDominancePower(1);
    // An even chance, rolled once per turn.
    bool pushed = false;
    // Beginning the turn anew allows another roll. Twenty even rolls that all fail are about one
    // case in a million.
    for (int turn = 0; turn < 20 && !pushed; ++turn) {
        ActAs(2);
        pushed = CBattleDiplomacyRules(C()).RunFactionRules(*Faction(2));
    }
    ASSERT_TRUE(pushed);
    ASSERT_NE(C().GetCurrentCommand(), nullptr);
    // Addressed to faction 1, asking for agreement level 1 and offering 400 coin and no food.
    EXPECT_EQ(C().GetCurrentCommand()->ToString(), "BattleRequestAssistCommand(1, 1, 400, 0)");
}

TEST_F(BattleDiplomacyTest, ComputerInTheFirstRoundOfAChallengeEndsItsTurn) {
    Start(Row(4, 2));
    Battle().SetCurrentRound(1);
    ActAs(2);
    CCountingAI ai;
    ai.controller = m_controller.get();
    C().SetAIDriver(&ai);
    // The step pushes the end of turn itself, and the count of 0 shows that the driver was not
    // asked.
    ASSERT_TRUE(C().RunAIFactionStep());
    EXPECT_EQ(C().GetCurrentCommand()->GetType(), CBattleEndTurnCommand::kType);
    EXPECT_EQ(ai.steps, 0);
}

TEST_F(BattleDiplomacyTest, RogueComputerRethinksBoundedThenEndsItsTurn) {
    struct SCase {
        int actOn;
        int steps;
    };
    // Never acting: 64 thoughts, then the controller's end of turn; acting on
    // the third: three.
    for (const SCase test : {SCase{0, CBattleGameController::kRethinkLimit}, SCase{3, 3}}) {
        SCOPED_TRACE(test.actOn);
        pb::BattleArgs args = Row(4, 4);
        args.set_currentround(2);
        Start(args);
        ActAs(2);
        CCountingAI ai;
        ai.controller = m_controller.get();
        ai.actOn = test.actOn;
        C().SetAIDriver(&ai);
        // One call covers all the thinking: it keeps asking the driver until a command is queued
        // or the limit is reached.
        ASSERT_TRUE(C().StepAIFaction());
        EXPECT_EQ(ai.steps, test.steps);
        ASSERT_NE(C().GetCurrentCommand(), nullptr);
        EXPECT_EQ(C().GetCurrentCommand()->GetType(), CBattleEndTurnCommand::kType);
        // Nothing waits behind the end of turn, so the driver's own was not followed by a second
        // one from the controller.
        EXPECT_EQ(C().GetPendingCount(), 0u);
        // The driver is local to this pass, so the controller must let go of it before it is
        // destroyed.
        C().SetAIDriver(nullptr);
    }
}

TEST_F(BattleDiplomacyTest, VassalRebelsAgainstAWeakMaster) {
    StartConquest(Conquest());
    SetRelation(2, 3, 2, 0);
    Faction(3)->SetGroupId(2);
    // Equal powers already count as a weak master here and give the base chance of 40. Areas 4 and
    // 5 touch, which doubles it.
    Faction(2)->SetBaseDominancePower(1000);
    Faction(3)->SetBaseDominancePower(1000);
    int chance = 0;
    CBattleDiplomacyRules rules(C());
    ASSERT_TRUE(rules.GetRebelChance(*Faction(3), *Faction(2), &chance));
    EXPECT_EQ(chance, 80) << "40, doubled for the shared border";
    EXPECT_FALSE(rules.GetRebelChance(*Faction(2), *Faction(3), &chance)) << "the master is no vassal";
    // Takes the master first and the vassal second, the reverse of GetRebelChance above.
    C().ConsiderLeavingGroup(*Faction(2), *Faction(3));
    EXPECT_EQ(Faction(3)->GetGroupId(), 3);
    EXPECT_EQ(Relation(2, 3).Agreement, 0);
}

TEST_F(BattleDiplomacyTest, TrialsSeeTheDiplomacyBuffsAndLeaveNoTrace) {
    StartConquest(Conquest());
    SetRelation(1, 3, 1, 0);
    CBattleSendGiftCommand gift(C(), Faction(3), 0);
    // The plain gain of 20 plus the 4 from the buff of country 3. Asking for it applies the buffs
    // on trial, and the two checks below show that the props are back at 0 and that no snapshot is
    // still held.
    EXPECT_EQ(gift.GetFavorGain(), 24);
    EXPECT_EQ(Faction(3)->GetProps().ExtraDiplomacyPlusFavor, 0);
    EXPECT_FALSE(Faction(3)->IsSnapshotHeld());
    // The drift fires them within the round start only; a display asking
    // between rounds sees the plain drift.
    CBattleDiplomacyRules rules(C());
    // The last argument asks for the buffs to be fired: 3 from the table plus 4 from the buff. The
    // controller's own query leaves them out and gives 3.
    EXPECT_EQ(rules.GetFavorChange(*Faction(3), *Faction(2), &Relation(3, 2), true), 7);
    EXPECT_EQ(C().GetFavorChange(*Faction(3), *Faction(2)), 3);
    EXPECT_EQ(Faction(3)->GetProps().ExtraDiplomacyPlusFavor, 0);
}

TEST_F(BattleDiplomacyTest, FavourDriftEndsAfterTheSettingsLastRound) {
    StartConquest(Conquest());
    CBattleDiplomacyRules rules(C());
    Faction(2)->GetProps().ExtraDiplomacyPlusFavor = 2;
    // Round 2 is within the setting's EndRound of 5, so its 3 per round and the 2 from the props
    // add up to 5.
    EXPECT_EQ(rules.GetFavorChange(*Faction(2), *Faction(3), &Relation(2, 3), false), 5);
    Battle().SetCurrentRound(6);
    // In round 6 the table's share has ended, but the share from the props has no last round and
    // remains.
    EXPECT_EQ(rules.GetFavorChange(*Faction(2), *Faction(3), &Relation(2, 3), false), 2);
    EXPECT_EQ(rules.GetFavorChange(*Faction(2), *Faction(3), nullptr, false), 0) << "no relation, no drift";
}

}  // namespace
}  // namespace battletest
