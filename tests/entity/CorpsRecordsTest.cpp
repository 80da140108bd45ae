/*
 * Loads corps records into a game on the demo tables and checks which values survive, which are
 * corrected and what is saved back. Most load tests go the same way: fill a CorpsArgs, pass it to
 * Load, and compare the live corps with a fresh Save. The others call the corps directly for
 * items, privileges, lucky draws, the weekly shop and the version prompt, and look at the money
 * and items before and after. A refused action must leave the corps as it was, and later lines
 * often depend on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CElement.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "ProfileFixtures.h"
#include "RegisterEntityCreators.h"
#include "SceneHarness.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "dialogs/CSceneConfirm.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CItemBank.h"

namespace pb = Game::ProtoBuf;

namespace {

constexpr int kFirstGeneral = 1001;
// One equipment row per slot, 5101 in slot 0 to 5105 in slot 4.
constexpr int kPieces[] = {5101, 5102, 5103, 5104, 5105};

// The game on the demo tables with a new player's corps, in a writable folder of its own.
class CorpsRecordsTest : public ::testing::Test {
protected:
    // Members are built in order and destroyed in reverse, so the folder is there before the game
    // starts and outlives it. Swapping the two declarations would break that.
    CWritableFolder m_folder;
    CSceneHarness m_game{[](CEntityFactory& factory) { RegisterEntityCreators(factory); }};

    CCorps& Corps() { return *GetCurrentCorps(m_game.GetKernel()); }
    const CDataSystem& Data() { return *m_game.GetKernel()->GetDataSystem(); }
    // The message is new at each call, so a field found in it was written by this Save and is not
    // left over from an earlier one.
    pb::CorpsArgs Saved() {
        pb::CorpsArgs saved;
        Corps().Save(&saved);
        return saved;
    }
};

// A piece's slot is its place in the list, so empty slots must be written too, with id 0.
// GeneralWith(id, {1}) gives 0, 5102, 0, 0, 0.
pb::BankGeneralArgs GeneralWith(int id, std::initializer_list<int> slots) {
    pb::BankGeneralArgs general;
    general.set_id(id);
    for (int slot = 0; slot < 5; ++slot) {
        pb::EquipmentArgs* piece = general.add_equipments();
        const bool filled = std::find(slots.begin(), slots.end(), slot) != slots.end();
        piece->set_id(filled ? kPieces[slot] : 0);
    }
    return general;
}

}  // namespace

// Each case fills a fresh message, loads it into the same corps and checks the corps, the saved
// record or both. Since the corps is shared, a field that is absent has to fall back to its
// default and not to the value of the case before.
TEST_F(CorpsRecordsTest, ALoadedCorpsKeepsItsRules) {
    struct SCase {
        const char* what;
        void (*fill)(pb::CorpsArgs&);
        bool (*check)(const CCorps&, const pb::CorpsArgs& saved);
    };
    const SCase cases[] = {
        {"Level 0 loads as 1", [](pb::CorpsArgs& a) { a.set_level(0); },
         [](const CCorps& c, const pb::CorpsArgs& s) { return c.GetLevel() == 1 && s.level() == 1; }},
        {"Gold 12e6 loads as 9,999,999", [](pb::CorpsArgs& a) { a.set_gold(12000000); },
         [](const CCorps& c, const pb::CorpsArgs&) { return c.GetGold() == 9999999; }},
        {"Medal below 0 loads as 0", [](pb::CorpsArgs& a) { a.set_medal(-4); },
         [](const CCorps& c, const pb::CorpsArgs&) { return c.GetMedal() == 0; }},
        {"sort type absent loads as 12", [](pb::CorpsArgs&) {},
         [](const CCorps&, const pb::CorpsArgs& s) { return s.generalsorttype() == 12; }},
        {"sort type 13 stays", [](pb::CorpsArgs& a) { a.set_generalsorttype(13); },
         [](const CCorps&, const pb::CorpsArgs& s) { return s.generalsorttype() == 13; }},
        {"sort type 14 loads as 12", [](pb::CorpsArgs& a) { a.set_generalsorttype(14); },
         [](const CCorps&, const pb::CorpsArgs& s) { return s.generalsorttype() == 12; }},
        {"troop 41101 is added once", [](pb::CorpsArgs& a) { a.add_unlocktroops(11101); },
         [](const CCorps&, const pb::CorpsArgs& s) {
             // 41101 is a troop that every loaded corps gets. It is added behind the saved ones,
             // so the order counts in this comparison.
             return std::vector<int>(s.unlocktroops().begin(), s.unlocktroops().end()) ==
                    std::vector<int>{11101, 41101};
         }},
        {"troop 41101 present stays once",
         [](pb::CorpsArgs& a) {
             a.add_unlocktroops(41101);
             a.add_unlocktroops(41101);
         },
         [](const CCorps&, const pb::CorpsArgs& s) {
             return s.unlocktroops_size() == 1 && s.unlocktroops(0) == 41101;
         }},
        {"unknown general, troop, level row and privilege ids are dropped",
         [](pb::CorpsArgs& a) {
             a.add_generals()->set_id(999999);
             a.add_generals()->set_id(kFirstGeneral);
             a.add_unlocktroops(99999);
             pb::TroopArgs* troop = a.add_troops();
             troop->set_id(11101);
             // Level row 42 does not exist, and that is enough to drop the whole troop record,
             // although troop 11101 itself is known. The second record for the same troop has a
             // real row and stays.
             troop->set_levelsettingid(42);
             pb::TroopArgs* known = a.add_troops();
             known->set_id(11101);
             known->set_levelsettingid(1110102);
             a.add_privileges()->set_id(77);
             a.add_privileges()->set_id(1);
         },
         [](const CCorps&, const pb::CorpsArgs& s) {
             // The one unlocked troop left is the 41101 that loading adds, since 99999 was
             // dropped.
             return s.generals_size() == 1 && s.generals(0).id() == kFirstGeneral &&
                    s.unlocktroops_size() == 1 && s.troops_size() == 1 &&
                    s.troops(0).levelsettingid() == 1110102 && s.privileges_size() == 1 &&
                    s.privileges(0).id() == 1;
         }},
        {"nine lucky-draw entries load the first seven and write seven",
         [](pb::CorpsArgs& a) {
             for (int i = 1; i <= 9; ++i) a.add_luckydrawreward()->set_index(i);
         },
         [](const CCorps&, const pb::CorpsArgs& s) {
             if (s.luckydrawreward_size() != 7) return false;
             // The place of an entry must match its index, so entry i holds i + 1, and entries 8
             // and 9 are the ones left out.
             for (int i = 0; i < 7; ++i) {
                 if (s.luckydrawreward(i).index() != i + 1) return false;
             }
             return true;
         }},
        {"no lucky-draw entries still write seven", [](pb::CorpsArgs&) {},
         [](const CCorps&, const pb::CorpsArgs& s) { return s.luckydrawreward_size() == 7; }},
        {"DailyPrivilegeTime 100000 loads as 86400",
         [](pb::CorpsArgs& a) { a.set_dailyprivilegetime(100000); },
         [](const CCorps& c, const pb::CorpsArgs& s) {
             // The time is cut down to the start of its day: 100000 / 86400 is 1, and 1 * 86400 is
             // 86400.
             return c.GetDailyPrivilegeTime() == 86400 && s.dailyprivilegetime() == 86400;
         }},
        {"LuckSoul is item 1004", [](pb::CorpsArgs& a) { a.mutable_itembank()->set_lucksoul(37); },
         [](const CCorps& c, const pb::CorpsArgs&) { return c.GetItemCount(1004) == 37; }},
    };
    for (const SCase& c : cases) {
        pb::CorpsArgs args;
        c.fill(args);
        Corps().Load(args);
        EXPECT_TRUE(c.check(Corps(), Saved())) << c.what;
    }
    // This reads what the last case in the table left behind, so the LuckSoul case has to stay
    // last.
    EXPECT_EQ(m_game.GetKernel()->GetSettings().GetInt("Item1004"), 37) << "published";
}

// Days left are rounded up, so one second before the end still counts as 1 day. From the thirtieth
// day on the answer is 0 and never goes negative.
TEST_F(CorpsRecordsTest, TheDeletionCountdownEndsAtThirtyDays) {
    const int asked = 1700000000;
    Corps().SetDeleteTime(asked);
    struct SCase {
        int64_t now;
        int days;
    };
    const SCase cases[] = {
        {asked, 30},
        {asked + 30 * 86400 - 1, 1},
        {asked + 30 * 86400, 0},
        {asked + 30 * 86400 + 1, 0},
        {asked + 40 * 86400, 0},
    };
    for (const SCase& c : cases) EXPECT_EQ(Corps().GetDeletionDaysLeft(c.now), c.days) << c.now - asked;
}

TEST_F(CorpsRecordsTest, AGeneralWritesFiveSlotsAndOnlyTheFieldsItHas) {
    pb::CorpsArgs args;
    *args.add_generals() = GeneralWith(kFirstGeneral, {0, 2, 4});
    pb::BankGeneralArgs* plain = args.add_generals();
    plain->set_id(1002);
    plain->set_level(17);  // a bank general's Level is not read
    // These two are set to their empty values on purpose: fields that are present but false or 0
    // on loading must still be absent after saving.
    plain->set_locked(false);
    plain->set_lastlockedround(0);
    Corps().Load(args);
    const CBankGeneralInfo* general = Corps().GetBanks().GetGeneralBank().GetGeneral(kFirstGeneral);
    ASSERT_NE(general, nullptr);
    std::vector<const CEquipmentInfo*> pieces;
    // Only filled slots are collected here, 3 of 5, while the saved record below keeps all five
    // places.
    EXPECT_EQ(general->GetEquipments(pieces), 3);

    const pb::CorpsArgs saved = Saved();
    ASSERT_EQ(saved.generals_size(), 2);
    const pb::BankGeneralArgs& first = saved.generals(0);
    ASSERT_EQ(first.equipments_size(), 5);
    std::vector<int> ids;
    for (const pb::EquipmentArgs& piece : first.equipments()) ids.push_back(piece.id());
    // The zeros keep 5103 and 5105 at positions 2 and 4, which lets a reload put them back in the
    // same slots.
    EXPECT_EQ(ids, (std::vector<int>{5101, 0, 5103, 0, 5105}));
    const pb::BankGeneralArgs& second = saved.generals(1);
    EXPECT_FALSE(second.has_level());
    EXPECT_FALSE(second.has_locked());
    EXPECT_FALSE(second.has_lastlockedround());
    EXPECT_FALSE(second.has_skin());
    // TotalExp 0 loads as the starting level's experience (level 1: 0), written as it is.
    EXPECT_TRUE(second.has_totalexp());
    EXPECT_EQ(Corps().GetBanks().GetGeneralBank().GetGeneral(1002)->GetLevel(), 1);
    // Locked and its round are written when set.
    Corps().GetBanks().GetGeneralBank().GetGeneral(1002)->SetLocked(true);
    Corps().GetBanks().GetGeneralBank().GetGeneral(1002)->SetLastLockedRound(6);
    const pb::CorpsArgs fallen = Saved();
    EXPECT_TRUE(fallen.generals(1).locked());
    EXPECT_EQ(fallen.generals(1).lastlockedround(), 6);
}

// The costs add up, so level 2 starts at 100, level 3 at 300 and level 4 at 600. With 299 the
// general is still level 2. The title holds the level back as well: 600 experience with title 0
// stays at level 1.
TEST_F(CorpsRecordsTest, ABankGeneralsLevelFollowsItsExperience) {
    struct SCase {
        int totalExp, titleId, level;
    };
    // The demo levels cost 100, 200, 300 … experience; every level row needs title 1.
    const SCase cases[] = {{0, 1, 1},   {99, 1, 1},  {100, 1, 2}, {299, 1, 2},
                           {300, 2, 3}, {600, 1, 4}, {600, 0, 1}};
    for (const SCase& c : cases) {
        pb::BankGeneralArgs args;
        args.set_id(kFirstGeneral);
        args.set_totalexp(c.totalExp);
        args.set_titleid(c.titleId);
        CBankGeneralInfo general(Data(), kFirstGeneral);
        general.LoadBankGeneral(args);
        EXPECT_EQ(general.GetLevel(), c.level) << c.totalExp << " title " << c.titleId;
    }
}

// Here the level is read from the record itself and not worked out from experience as for a bank
// general. It is forced into 1 to 30 on loading, and the forced value is what gets saved, so 45
// comes back as 30.
TEST_F(CorpsRecordsTest, ABattleFactionsGeneralKeepsItsLevelWithinOneToThirty) {
    struct SCase {
        int level, expected;
    };
    const SCase cases[] = {{45, 30}, {0, 1}, {12, 12}, {-3, 1}};
    for (const SCase& c : cases) {
        pb::BankGeneralArgs args;
        args.set_id(kFirstGeneral);
        args.set_level(c.level);
        CBankGeneralInfo general(Data(), kFirstGeneral);
        general.LoadBattleGeneral(args);
        EXPECT_EQ(general.GetLevel(), c.expected) << c.level;
        pb::BankGeneralArgs saved;
        general.SaveBattleGeneral(&saved);
        EXPECT_EQ(saved.level(), c.expected) << c.level;
    }
}

TEST_F(CorpsRecordsTest, APiecesRuneAndSeedSurviveAReload) {
    pb::CorpsArgs args;
    pb::BankGeneralArgs general = GeneralWith(kFirstGeneral, {1});
    // Index 1 is the filled slot, piece 5102. The other four entries are empty and have id 0.
    general.mutable_equipments(1)->set_runeid(2);
    general.mutable_equipments(1)->set_infusionseed(4711);
    general.mutable_equipments(1)->set_isnewget(true);
    general.mutable_equipments(1)->add_buffids(99);
    *args.add_generals() = general;
    pb::EquipmentArgs* bagged = args.mutable_itembank()->add_packequips();
    bagged->set_id(5103);
    bagged->set_runeid(1);
    pb::EquipmentArgs* unknownRune = args.mutable_itembank()->add_packequips();
    unknownRune->set_id(5104);
    // Rune 55 has no row. The piece must survive that, and only its rune goes back to 0.
    unknownRune->set_runeid(55);
    Corps().Load(args);
    const CEquipmentInfo* worn =
        Corps().GetBanks().GetGeneralBank().GetGeneral(kFirstGeneral)->GetEquipment(1);
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->GetRuneId(), 2);
    EXPECT_EQ(worn->GetInfusionSeed(), 4711u);
    const pb::CorpsArgs saved = Saved();
    const pb::EquipmentArgs& piece = saved.generals(0).equipments(1);
    EXPECT_EQ(piece.runeid(), 2);
    EXPECT_EQ(piece.infusionseed(), 4711);
    EXPECT_TRUE(piece.isnewget());
    EXPECT_EQ(piece.buffids_size(), 0) << "never written";
    ASSERT_EQ(saved.itembank().packequips_size(), 2);
    for (const pb::EquipmentArgs& entry : saved.itembank().packequips()) {
        EXPECT_EQ(entry.runeid(), entry.id() == 5103 ? 1 : 0) << entry.id();
        EXPECT_FALSE(entry.has_infusionseed()) << "a fresh generator that never drew is not written";
    }
}

// The first load may correct and complete the input, so the input itself is not compared. What has
// to match is the record saved after the first load and the one saved after reading that record in
// again. A field lost or reordered in the second pass would change the bytes.
TEST_F(CorpsRecordsTest, AFullRecordRoundTripsToTheSameBytes) {
    pb::CorpsArgs args;
    args.set_level(7);
    args.set_gold(3210);
    args.set_medal(55);
    args.set_name("Marshal");
    args.set_scorea(12);
    args.set_generalsorttype(3);
    *args.add_generals() = GeneralWith(kFirstGeneral, {0, 3});
    args.mutable_generals(0)->set_totalexp(650);
    args.mutable_generals(0)->set_titleid(2);
    args.mutable_generals(0)->set_fav(true);
    args.mutable_generals(0)->add_troopids(11101);
    // The skins are given in descending order, so that the check at the end can tell sorting from
    // mere copying.
    args.add_generalskins(3002);
    args.add_generalskins(2001);
    args.add_unlocktroops(11201);
    pb::TroopArgs* troop = args.add_troops();
    troop->set_id(11101);
    troop->set_levelsettingid(1110102);
    pb::PrivilegeArgs* privilege = args.add_privileges();
    privilege->set_id(1);
    privilege->set_time(90000);
    // 90000 lies within the second day, so it is saved as 86400. The second pass must leave that
    // value unchanged.
    args.set_dailyprivilegetime(90000);
    pb::ItemBankArgs* bank = args.mutable_itembank();
    bank->set_luckseed(12345);
    bank->set_lucksoul(3);
    bank->add_luckpools(0);
    pb::ItemArgs* item = bank->add_packitems();
    item->set_id(1101);
    item->set_count(4);
    pb::ItemArgs* stock = bank->add_warehouseitems();
    stock->set_id(1101);
    stock->set_count(0);
    bank->add_packequips()->set_id(5105);
    bank->add_packequips()->set_id(5101);
    bank->set_lastweekshopitemweekidx(2975);
    pb::WeekRefreshShopItemArgs* week = bank->add_weekrefreshshopitem();
    week->set_id(1);
    week->set_bought(true);
    pb::EquipTeamRewardInfoArgs* team = bank->add_equipteamrewardinfos();
    team->set_equipteamid(3);
    team->add_collectcount(2);
    pb::EmpireTradeItemArgs* trade = bank->add_empiretradeiteminfos();
    trade->set_id(4);
    trade->set_leftcount(2);
    args.mutable_arenabank()->set_season(3);
    pb::MailReceiveArgs* mail = args.add_mailreceivedargs();
    mail->set_id(8);
    mail->set_type(1);
    mail->set_time(5000);
    mail->set_reward("2,100;1,5");
    args.add_mailreadedargs(9);
    args.add_challconquesttotalscorerewardargs(5);

    Corps().Load(args);
    const std::string first = Saved().SerializeAsString();
    pb::CorpsArgs reread;
    // Going through the bytes, and not just copying the message, also covers the reading of the
    // stored form.
    ASSERT_TRUE(reread.ParseFromString(first));
    Corps().Load(reread);
    const std::string second = Saved().SerializeAsString();
    // Comparing inside EXPECT_TRUE keeps the raw bytes out of the failure message.
    EXPECT_TRUE(first == second);
    EXPECT_EQ(reread.generalskins(0), 2001) << "ascending";
    // 650 experience is past the 600 that level 4 needs and short of the 1000 for level 5.
    EXPECT_EQ(Corps().GetBanks().GetGeneralBank().GetGeneral(kFirstGeneral)->GetLevel(), 4);
}

TEST_F(CorpsRecordsTest, DailyPrivilegesAreCollectedOnceADay) {
    Corps().AddPrivilege(1);
    Corps().AddPrivilege(2);  // no daily rewards
    // Integer division drops the part of the day that has passed, which gives 00:00 UTC: 20833
    // whole days, or 1799971200.
    const int64_t day = 1800000000 / 86400 * 86400;
    const int gold = Corps().GetGold();
    EXPECT_EQ(Corps().GetCollectablePrivileges(day + 100), (std::vector<int>{1}));
    // Collecting gives the rewards to the corps and also returns them, so the 500 shows both in
    // the bag and in the gold.
    const SBag first = Corps().CollectPrivilegeRewards(day + 100);
    EXPECT_EQ(first.GetCounter(2), 500);
    EXPECT_EQ(Corps().GetGold(), gold + 500);
    EXPECT_EQ(Corps().GetPrivilegeTime(1), day + 100);
    // The day counts and not the hours since the last time. At 86399 it is still the same day, and
    // at 86400 the rewards are open again, although only 86300 seconds have passed since they were
    // collected at 100.
    EXPECT_TRUE(Corps().GetCollectablePrivileges(day + 86399).empty());
    EXPECT_TRUE(Corps().CollectPrivilegeRewards(day + 86399).IsEmpty());
    EXPECT_EQ(Corps().GetCollectablePrivileges(day + 86400), (std::vector<int>{1}));
    // A privilege gained later starts with Time 0 and may be collected at once.
    pb::CorpsArgs args = Saved();
    Corps().Load(args);
    // The time shared by the daily rewards is kept as the start of the day, while the privilege's
    // own time above keeps the exact second, day + 100.
    EXPECT_EQ(Corps().GetDailyPrivilegeTime(), day);
}

TEST_F(CorpsRecordsTest, TheCorpsGrantsAndTakesItemsGeneralsAndTroops) {
    CCorps& corps = Corps();
    EXPECT_TRUE(CheckLuckTable(Data()).empty()) << "the demo lucky-draw table covers every roll";
    // The count is taken before the first grant. The checks at the end compare with it, so
    // everything granted and used in between has to balance.
    const int rations = corps.GetItemCount(1101);
    EXPECT_TRUE(corps.GrantItem(1101, 3));
    EXPECT_FALSE(corps.GrantItem(424242, 1)) << "no row";
    EXPECT_FALSE(corps.GrantItem(1101, 0));
    EXPECT_TRUE(corps.GrantItem(5102, 2)) << "equipment comes as pieces";
    EXPECT_EQ(corps.GetItemStorage().CountEquipments(5102), 2);
    // Asking for one more than is held must take nothing, or the next line would not find its 3.
    EXPECT_FALSE(corps.ConsumeItem(1101, corps.GetItemCount(1101) + 1));
    EXPECT_TRUE(corps.ConsumeItem(1101, 3));

    EXPECT_NE(corps.AddGeneral(1004), nullptr);
    EXPECT_EQ(corps.AddGeneral(424242), nullptr);
    // The first call removes the general and the second finds none, so the result says whether
    // something was really removed.
    EXPECT_TRUE(corps.RemoveGeneral(1004));
    EXPECT_FALSE(corps.RemoveGeneral(1004));
    EXPECT_TRUE(corps.AddTroop(11201));
    EXPECT_FALSE(corps.AddTroop(424242));
    EXPECT_TRUE(corps.RemoveTroop(11201));
    // The first troop cannot be taken away, so a corps always keeps at least that one.
    EXPECT_FALSE(corps.RemoveTroop(CTroopBank::kFirstTroopId));

    SBag cost;
    cost.AddByType(2, corps.GetGold() + 1);
    EXPECT_FALSE(corps.PayCost(cost));
    SBag reward;
    // 20,000,000 is above the limit. The gold stops at kMaxMoney without an error, and the rest is
    // lost.
    reward.AddByType(2, 20000000);
    reward.AddByType(1101, 2);
    corps.ApplyBag(reward);
    EXPECT_EQ(corps.GetGold(), CCorps::kMaxMoney);
    EXPECT_EQ(corps.GetItemCount(1101), rations + 2);
    // The two items 1101 in this price could be paid, but the gold could not, so neither is taken.
    // The last count depends on it: rations + 2 less the 2 of the next price gives rations again.
    EXPECT_FALSE(corps.PayCost(reward)) << "more gold than the corps can hold";
    SBag price;
    price.AddByType(2, 5000);
    price.AddByType(1101, 2);
    EXPECT_TRUE(corps.PayCost(price));
    EXPECT_EQ(corps.GetGold(), CCorps::kMaxMoney - 5000);
    EXPECT_EQ(corps.GetItemCount(1101), rations);
}

TEST_F(CorpsRecordsTest, PrivilegeRewardsTellTheTimeLeft) {
    const int64_t day = 1800000000 / 86400 * 86400;
    int left = -1;
    EXPECT_FALSE(Corps().CanClaimPrivilegeRewards(day, &left)) << "none owned";
    Corps().AddPrivilege(2);
    EXPECT_FALSE(Corps().CanClaimPrivilegeRewards(day, &left)) << "no daily rewards";
    Corps().AddPrivilege(1);
    EXPECT_TRUE(Corps().CanClaimPrivilegeRewards(day, &left)) << "never collected";
    Corps().CollectPrivilegeRewards(day + 600);
    EXPECT_FALSE(Corps().CanClaimPrivilegeRewards(day + 1000, &left));
    // The time left runs to the next start of day, not a full day from the collection at 600. At
    // second 1000 that is 85400 and not 86000.
    EXPECT_EQ(left, 86400 - 1000);
    EXPECT_TRUE(Corps().CanClaimPrivilegeRewards(day + 86400, &left));
    // When the rewards can be claimed, the time left is set to 0, so a value from an earlier call
    // does not linger.
    EXPECT_EQ(left, 0);
}

// A score is kept under a pair of numbers, and the total adds up those that share the first. For 1
// that is 300 + 200 = 500, and the 900 under 4 stays out of it. Resetting one pair leaves the
// others, here 300.
TEST_F(CorpsRecordsTest, ChallengeScoresAddUpPerConquest) {
    Corps().SetChallengeScore(1, 2, 300);
    Corps().SetChallengeScore(1, 3, 200);
    Corps().SetChallengeScore(4, 2, 900);
    EXPECT_EQ(Corps().GetChallConquestScore(1, 3), 200);
    EXPECT_EQ(Corps().GetChallConquestTotalScore(1), 500);
    EXPECT_EQ(Corps().GetChallConquestTotalScore(2), 0);
    Corps().ResetChallConquestScore(1, 3);
    EXPECT_EQ(Corps().GetChallConquestTotalScore(1), 300);
    EXPECT_EQ(Corps().GetChallConquestScore(1, 3), 0);
    EXPECT_FALSE(Corps().CanClaimTotalScoreReward(424242)) << "no row";
}

TEST_F(CorpsRecordsTest, ANewPlayerDrawsFromTheFirstPoolWithSeededGenerators) {
    const CItemBank& bank = Corps().GetItemBank();
    EXPECT_EQ(bank.GetLuckPools(), (std::set<int>{1}));
    // Zero would mean a generator without a seed, so both must differ from it. The values
    // themselves are not fixed.
    EXPECT_NE(bank.GetLuckRandom().seed, 0u);
    EXPECT_NE(bank.GetBoxRandom().seed, 0u);
    EXPECT_EQ(bank.GetStock().GetItemCount(1101), 20) << "the stock starts full";
}

TEST_F(CorpsRecordsTest, PaidDrawsTakeTicketsThenMedals) {
    CCorps& corps = Corps();
    corps.SetMedal(100);
    corps.GrantItem(CCorps::kTicketItemId, 2);
    // Read after the grant, so tickets the new corps may already hold are counted too, and the
    // cases below are built from the real number.
    const int tickets = corps.GetItemCount(CCorps::kTicketItemId);
    struct SCase {
        int pool, count;
        bool ok;
        int tickets, medals;
    };
    // Tickets are used first and each draw beyond them costs 60 medals. Two extra draws need 120
    // and the corps holds 100, so the answer is no, yet both amounts are still reported. For no
    // draws, or a pool that is not offered, both are 0.
    const SCase cases[] = {
        {1, 0, false, 0, 0},
        {0, 1, false, 0, 0},  // pool 0 is not offered while pool 1 is
        {1, tickets, true, tickets, 0},
        {1, tickets + 1, true, tickets, 60},
        {1, tickets + 2, false, tickets, 120},
    };
    for (const SCase& c : cases) {
        // Starting at -1 shows that the call writes both results even when it refuses.
        int usedTickets = -1;
        int medals = -1;
        EXPECT_EQ(corps.GetLuckDrawCost(c.pool, c.count, &usedTickets, &medals), c.ok)
            << c.pool << "/" << c.count;
        EXPECT_EQ(usedTickets, c.tickets) << c.pool << "/" << c.count;
        EXPECT_EQ(medals, c.medals) << c.pool << "/" << c.count;
    }
    std::vector<SItemRoll> results;
    const int soulsBefore = corps.GetItemCount(CItemBank::kSoulItemId);
    const int pool = corps.LuckDraw(0, tickets + 1, results);
    EXPECT_TRUE(pool == 1 || pool == 0) << "pool 0 stood in by pool 1";
    EXPECT_EQ(static_cast<int>(results.size()), tickets + 1);
    EXPECT_EQ(corps.GetItemCount(CCorps::kTicketItemId), 0);
    // One draw went beyond the tickets, so 100 - 60 = 40 medals are left.
    EXPECT_EQ(corps.GetMedal(), 40);
    EXPECT_EQ(corps.GetItemCount(CItemBank::kSoulItemId), soulsBefore + tickets + 1);
    // The new soul count is published to the settings as well and must keep up with the item
    // count.
    EXPECT_EQ(m_game.GetKernel()->GetSettings().GetInt("Item1004"), soulsBefore + tickets + 1);
    // No tickets are left, so five draws would cost 300 medals.
    EXPECT_EQ(corps.LuckDraw(1, 5, results), -1) << "40 medals pay for no five draws";
}

TEST_F(CorpsRecordsTest, TheWeeklyShopSellsEachRowOnceAWeek) {
    CCorps& corps = Corps();
    // The refresh fills the week's shop, so it must succeed before there is anything to buy.
    ASSERT_TRUE(corps.GetItemBank().RefreshWeekShop(1799020800));
    EXPECT_FALSE(corps.BuyWeekShopItem(1)) << "50 soul points are not held";
    corps.GrantItem(CItemBank::kSoulItemId, 60);
    const int chests = corps.GetItemCount(1501);
    ASSERT_TRUE(corps.BuyWeekShopItem(1));
    EXPECT_EQ(corps.GetItemCount(1501), chests + 1);
    // The row costs 50 soul points, so 10 of the 60 granted are left. The refused purchase above
    // took none.
    EXPECT_EQ(corps.GetItemCount(CItemBank::kSoulItemId), 10);
    EXPECT_FALSE(corps.BuyWeekShopItem(1)) << "bought this week";
    EXPECT_FALSE(corps.BuyWeekShopItem(3)) << "not on sale";
}

TEST_F(CorpsRecordsTest, ANewerServerVersionAsksForAnUpdateOnce) {
    CSceneManager* scenes = m_game.GetManager();
    // The prompt's scene is registered only if the harness has not done so already.
    if (scenes->GetRegistry().Find("SceneConfirm") == nullptr)
        scenes->GetRegistry().Register("SceneConfirm", std::make_unique<CSceneCreator<CSceneConfirm>>());
    struct SCase {
        int serverVersion;
        bool knownBad, prompted, applyEnabled;
        int versionAfter;
    };
    // 152700 is no newer than the client and asks for nothing. 152701 asks, and the stored version
    // drops to 0 so that the question comes only once. When the client's own version is on the bad
    // list, the version is kept and the apply button is disabled, so the prompt cannot be
    // accepted.
    const SCase cases[] = {
        {152700, false, false, true, 152700},
        {152701, false, true, true, 0},
        {152800, true, true, false, 152800},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.serverVersion);
        Corps().SetServerVersion(c.serverVersion);
        // The bad list holds the client's version, not the server's, since it is the running game
        // that must not go on.
        Corps().SetBugVersions(c.knownBad ? std::set<int>{CCorps::kClientVersion} : std::set<int>{});
        EXPECT_EQ(Corps().TryValidateVersion(), c.prompted);
        EXPECT_EQ(Corps().GetServerVersion(), c.versionAfter);
        auto* confirm = dynamic_cast<CSceneConfirm*>(scenes->FindScene("SceneConfirm"));
        ASSERT_EQ(confirm != nullptr, c.prompted);
        // Without a prompt there is nothing more to look at, so applyEnabled has no meaning in the
        // first case.
        if (confirm == nullptr) continue;
        EXPECT_EQ(confirm->GetInfoLabel()->GetText(), "A new version is out. Please update the game.");
        EXPECT_FALSE(confirm->GetCancelButton()->IsVisible());
        EXPECT_EQ(confirm->GetApplyButton()->IsEnabled(), c.applyEnabled);
        // Asked again while it is up, the same prompt stays.
        Corps().SetServerVersion(c.serverVersion);
        // The version is set again beforehand because the first prompt may have put it to 0, and a
        // 0 would ask for nothing.
        EXPECT_TRUE(Corps().TryValidateVersion());
        scenes->CloseScene("SceneConfirm");
        // A closed scene goes away only as the game steps on. Waiting for it keeps the prompt of
        // this case from being found by the next.
        ASSERT_TRUE(m_game.StepUntil([&] { return scenes->FindScene("SceneConfirm") == nullptr; }));
    }
}
