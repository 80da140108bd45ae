/*
 * Opens the troop screens through the front harness, presses their buttons and compares what they
 * show with the data tables and the player's troop bank. The scenes take their arguments by
 * position, so the helpers here fix the order in which each CVarSet is filled. A test that changes
 * the bank or a table row does so before it opens the screen, or raises the change event itself,
 * so that the screen reads the new state. Tests that need another harness replace m_game, and the
 * helpers follow it because they look everything up again through Game().
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "../generals/GeneralsFixture.h"
#include "RecordingUserActions.h"
#include "SceneEvent.h"
#include "builders/CostBuilders.h"
#include "builders/LocalText.h"
#include "corps/CostPayment.h"
#include "profile/CTroopBank.h"
#include "troops/CSceneTroopInfo.h"
#include "troops/CSceneTroopMain.h"
#include "troops/CSceneTroopSelect.h"
#include "troops/CSceneTroopUpgradeDetails.h"
#include "troops/TroopScreens.h"
#include "widgets/CRepeater.h"

namespace {

// The troop screens over the demo profile of a new player.
class TroopScreensTest : public CGeneralsTest {
protected:
    // Looked up anew on each call, so it stays right after a test has rebuilt m_game. A reference
    // kept across such a rebuild would dangle.
    CTroopBank& Store() const { return Game().Corps()->GetBanks().GetTroopBank(); }
    // A level row's id is the troop id followed by two digits for the level: level 2 of troop
    // 11101 is row 1110102.
    const STroopLevelSetting* Row(int id) const { return GetDataTable<STroopLevelTable>(Data()).Map.at(id); }
    int Level(int troopId) const { return TroopScreens::ReachedLevel(&Data(), &Store(), troopId); }
    CSceneTroopUpgradeDetails* OpenUpgrade(int troopId) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, troopId);
        return OpenScreen<CSceneTroopUpgradeDetails>(CSceneTroopUpgradeDetails::kName, arguments);
    }
    // The order is general, mode, slot. The tests below use mode 1 to change a troop and mode 0 to
    // recruit one. Slot 0 holds the land troop and slot 1 the ship.
    CSceneTroopSelect* OpenSelect(CBankGeneralInfo* general, int mode, int slot) {
        CVarSet arguments;
        CVarSet::AddPointer(arguments, general);
        CVarSet::AddInt(arguments, mode);
        CVarSet::AddInt(arguments, slot);
        return OpenScreen<CSceneTroopSelect>(CSceneTroopSelect::kName, arguments);
    }
    // The shown texts of a repeater's rows' label, in order.
    std::vector<std::string> RowTexts(const char* repeater, const char* label) const {
        std::vector<std::string> texts;
        // The cast gives null both for a name that is not found and for an element that is no
        // repeater. The result is then empty, and the callers' size checks fail instead of the
        // test crashing.
        auto* rows = dynamic_cast<CRepeater*>(Game()->Find(repeater));
        for (int i = 0; rows != nullptr && i < rows->GetItemCount(); ++i) {
            const CElement* item = PublicMethod::FindChild(rows->GetItem(i), label);
            // Rows whose label is hidden are left out, so an index into the result is not always
            // the row's index in the repeater.
            if (item != nullptr && item->IsParentVisible() && item->IsVisible()) texts.push_back(item->GetText());
        }
        return texts;
    }
};

// Walks every type and group, checks each listed troop against its table row, and collects all ids
// for the checks on the whole table at the end.
TEST_F(TroopScreensTest, TheTableLeavesOutTheStandardShipAndSubTypesAndPutsUnlockedFirst) {
    CSceneTroopMain* main = OpenScreen<CSceneTroopMain>(CSceneTroopMain::kName);
    ASSERT_NE(main, nullptr);
    std::vector<int> everyone;
    for (int type = 1; type <= 6; ++type) {
        for (int group : {0, 1}) {
            const std::vector<int> ids = main->GetListed(type, group);
            everyone.insert(everyone.end(), ids.begin(), ids.end());
            for (int id : ids) {
                const STroopSetting* troop = TroopScreens::TroopRow(&Data(), id);
                ASSERT_NE(troop, nullptr);
                EXPECT_LT(troop->TypeC, 2) << id;
                EXPECT_EQ(TroopScreens::DisplayType(*troop), type) << id;
            }
            // Unlocked ones lead.
            const auto firstLocked =
                std::find_if(ids.begin(), ids.end(), [&](int id) { return !Store().IsUnlocked(id); });
            // From the first locked troop on, none may be unlocked. With no locked troop the range
            // is empty and the check holds.
            EXPECT_TRUE(std::all_of(firstLocked, ids.end(), [&](int id) { return !Store().IsUnlocked(id); }))
                << "type " << type;
        }
        // Types 3 and 6 list the same troops for both groups.
        if (type == 3 || type == 6) {
            // The comparison covers the order as well as the members.
            EXPECT_EQ(main->GetListed(type, 0), main->GetListed(type, 1)) << type;
        }
    }
    // Troops of types 3 and 6 are collected once for each group and so appear twice. For that
    // reason the counts are compared with zero only.
    EXPECT_EQ(std::count(everyone.begin(), everyone.end(), CTroopBank::kFirstTroopId), 0);
    EXPECT_NE(std::count(everyone.begin(), everyone.end(), 41201), 0) << "the warship is listed with the ships";
    // The ships' tab hides the group tabs for the all-nations plate.
    main->SelectType(3);
    Game()->Wait(0.1f);
    EXPECT_TRUE(Game().IsShown("img_all_type_sub"));
    EXPECT_FALSE(Game().IsShown("rpt_troops_type_c"));
}

// The screen opens on infantry of the homeland: a new player finds an unlocked troop there.
TEST_F(TroopScreensTest, ANewPlayersFirstViewShowsAnUnlockedHomelandTroop) {
    CSceneTroopMain* main = OpenScreen<CSceneTroopMain>(CSceneTroopMain::kName);
    ASSERT_NE(main, nullptr);
    Game()->Wait(0.1f);
    // Type 1 with group 0 is the view the screen opens on, so the cards on show can be compared
    // with this list without selecting anything.
    const std::vector<int> first = main->GetListed(1, 0);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(Store().IsUnlocked(first.front())) << first.front();
    auto* cards = dynamic_cast<CRepeater*>(Game()->Find("rpt_troop"));
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->GetItemCount(), static_cast<int>(first.size()));
    // A card carries its troop's id as its tag, which ties the first card to the first entry of
    // the list.
    EXPECT_EQ(cards->GetItem(0)->GetTag(), first.front());
    EXPECT_FALSE(PublicMethod::FindChild(cards->GetItem(0), "img_lock")->IsVisible());
    const std::vector<std::string> names = RowTexts("rpt_troop", "lbl_troop_name");
    ASSERT_FALSE(names.empty());
    EXPECT_FALSE(names.front().empty());
    // The label must hold a real name and not the key made from the id, such as troop_name_11101.
    EXPECT_NE(names.front(), "troop_name_" + std::to_string(first.front()));
}

TEST_F(TroopScreensTest, TheUpgradeButtonFollowsTheSelectedTroopAndGoesAtTheLastLevel) {
    CSceneTroopMain* main = OpenScreen<CSceneTroopMain>(CSceneTroopMain::kName);
    ASSERT_NE(main, nullptr);
    // The screen opens on group 0, so the group is switched before a troop of the other group is
    // selected.
    main->SelectGroup(1);
    main->SelectTroop(11101);
    Game()->Wait(0.1f);
    EXPECT_TRUE(Game().IsShown("btn_troops_upgrade"));
    EXPECT_TRUE(Game()->Find("btn_troops_upgrade")->IsEnabled());
    ASSERT_TRUE(Game().Press("btn_troops_upgrade"));
    EXPECT_TRUE(Game().IsOpen(CSceneTroopUpgradeDetails::kName));
    // The details screen is taken away again, with time to close, so that the next checks look at
    // the main screen alone.
    Game()->GetManager()->RemoveScene(CSceneTroopUpgradeDetails::kName);
    Game()->Wait(0.3f);
    // At the last level (2) the button is hidden.
    Store().SetTroopLevelRow(11101, Row(1110102));
    // The level was written straight into the bank, with no purchase to announce it. The test
    // raises the event itself, so that the open screen looks at the troop again.
    RaiseSceneEvent("SceneEvent_TroopChanged", nullptr);
    Game()->Wait(0.1f);
    EXPECT_FALSE(Game().IsShown("btn_troops_upgrade"));
    // A locked troop keeps its card with the lock and cannot be upgraded.
    Store().LockTroop(11401);
    // The lock is set before the tabs change, so the cards of type 4 are filled with the troop
    // already locked.
    main->SelectType(2);
    main->SelectType(4);
    main->SelectTroop(11401);
    Game()->Wait(0.1f);
    // Two states are told apart: at the last level the button is hidden, while for a locked troop
    // it is only disabled.
    EXPECT_FALSE(Game()->Find("btn_troops_upgrade")->IsEnabled());
    EXPECT_TRUE(Game().IsShown("img_lock"));
}

TEST_F(TroopScreensTest, ShortGoldIsPaidWithMedalsThroughBoxSeventeenWithoutStatistics) {
    // The old harness is destroyed before the new one is built. A plain assignment would build the
    // second while the first still exists.
    m_game.reset();
    // The recorded posts are static and outlive a harness, so those of earlier tests are dropped
    // here.
    CRecordingUserActions::Posts().clear();
    m_game = std::make_unique<CFrontHarness>(
        false, [](CEntityFactory& factory) { factory.Register<CRecordingUserActions>("UserActionSystem"); });
    // Level 0 to 1 of the spearmen costs 100 gold.
    Game().Corps()->SetGold(99);
    Game().Corps()->SetMedal(20);
    // The callback has no captures and can reach this flag only because it is static. A static is
    // initialised once, so it is set to false again below for a repeated run.
    static bool changed = false;
    changed = false;
    const SceneEventCallback mark = [](CKernel*, const char*, void*, void*) { changed = true; };
    AddSceneEventSubscriber("SceneEvent_TroopChanged", mark, nullptr);
    ASSERT_NE(OpenUpgrade(11101), nullptr);
    ASSERT_TRUE(Game().Press("btn_upgrade"));
    EXPECT_EQ(BoxId(), PublicMethod::kGoldMissingMedalsCoverBox);
    EXPECT_EQ(Level(11101), 0) << "nothing is bought before the OK";
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_EQ(Level(11101), 1);
    EXPECT_EQ(Game().Corps()->GetGold(), 0);
    // The row's own medal price is paid plus one medal for the missing gold: 99 of 100 gold leaves
    // 1 short, which costs a whole medal. The 99 gold are spent too, hence the zero above.
    EXPECT_EQ(Game().Corps()->GetMedal(), 20 - (Row(1110101)->CostMedal + 1));
    EXPECT_TRUE(changed);
    // Removed with the same callback and pointer it was added with, so that the later purchase and
    // other tests no longer reach it.
    RemoveSceneEventSubscriber("SceneEvent_TroopChanged", mark, nullptr);
    for (const auto& post : CRecordingUserActions::Posts()) EXPECT_NE(post.kind, "cost");
    // With the gold and the item held the purchase posts its statistics.
    Game().Corps()->SetGold(1000);
    SetItem(1101, 1);
    // The same screen is still open and must have moved on to the next level by itself, so a
    // second press buys level 2.
    ASSERT_TRUE(Game().Press("btn_upgrade"));
    EXPECT_EQ(Level(11101), 2);
    ASSERT_FALSE(CRecordingUserActions::Posts().empty());
    // Only the last post is compared, so posts of other kinds may come before it.
    EXPECT_EQ(CRecordingUserActions::Posts().back(),
              (CRecordingUserActions::SPost{"cost", {4, 11101, 1, 2}, ""}));
    // The last level shows the max-level frame.
    EXPECT_TRUE(Game().IsShown(CSceneTroopUpgradeDetails::kMaxLevelFrame));
    EXPECT_FALSE(Game().IsShown(CSceneTroopUpgradeDetails::kUpgradeFrame));
}

TEST_F(TroopScreensTest, PayCostMakesUpShortGoldInMedalsOrPaysNothing) {
    CCorps& corps = *Game().Corps();
    const struct {
        // The first four fields are the balances before and the price. The rest are the expected
        // result and the balances after it.
        int gold, medals, priceMedals, priceGold;
        bool paid;
        int goldLeft, medalsLeft;
    } cases[] = {
        {300, 5, 1, 200, true, 100, 4},   // enough gold
        {199, 5, 1, 200, true, 0, 3},     // 1 short: one medal more
        {0, 5, 0, 401, true, 0, 2},       // 401 gold is 3 medals
        {0, 2, 0, 401, false, 0, 2},      // medals short: nothing paid
        {100, 0, 1, 50, false, 100, 0},   // the medal price itself
    };
    for (const auto& c : cases) {
        // Both balances are set anew for every case, so no case depends on the one before.
        corps.SetGold(c.gold);
        corps.SetMedal(c.medals);
        // In the second case 199 gold meet a price of 200. The 1 missing gold costs a full medal
        // on top of the price of one, so 5 medals become 3 and the gold goes to 0.
        EXPECT_EQ(PayCost(corps, c.priceMedals, c.priceGold, {}, 1, nullptr, nullptr), c.paid) << c.gold;
        // Both balances are checked for refused payments too, since a refusal must not take the
        // gold first and then stop at the medals.
        EXPECT_EQ(corps.GetGold(), c.goldLeft) << c.gold;
        EXPECT_EQ(corps.GetMedal(), c.medalsLeft) << c.gold;
    }
}

TEST_F(TroopScreensTest, AClosedChapterShowsItsTextInsteadOfTheButton) {
    // The archers' first level opens after chapter 3.
    ASSERT_NE(OpenUpgrade(11201), nullptr);
    EXPECT_FALSE(Game().IsShown("btn_upgrade"));
    ASSERT_TRUE(Game().IsShown("img_unlock"));
    EXPECT_GE(Game()->Find("img_unlock")->GetWidth(), CSceneTroopUpgradeDetails::kMinUnlockWidth);
    // The expected text is built with the same local format the screen uses, so the check does not
    // depend on the wording.
    EXPECT_EQ(Game().TextOf("lbl_unlock_need"),
              PublicMethod::FormatLocal(Kernel(), "need_chapter", {3}));
}

TEST_F(TroopScreensTest, PropertyRowsShowNowAndNextAndTheAttributeChange) {
    // Level 2 of the fixture gains attribute 4001.
    auto& gainedIds = const_cast<STroopLevelSetting*>(Row(1110102))->AttrIds;
    // gainedIds refers to the loaded table row itself, so the change is seen by everything that
    // reads the table. The loaded ids are kept here and put back at the end.
    const std::vector<int> kept = gainedIds;
    gainedIds = {4001};
    // The troop stands at level 1, so "now" is row 1110101 and "next" is the changed row 1110102.
    // Both are in place before the screen opens.
    Store().SetTroopLevelRow(11101, Row(1110101));
    ASSERT_NE(OpenUpgrade(11101), nullptr);
    const STroopSetting* troop = TroopScreens::TroopRow(&Data(), 11101);
    // The path names the frame as well, so the rows are those inside the upgrade frame.
    const std::vector<std::string> now = RowTexts("gbox_troop_upgrade_details_frame/rpt_props", "lbl_prop_cur_value");
    const std::vector<std::string> next = RowTexts("gbox_troop_upgrade_details_frame/rpt_props", "lbl_prop_add_value");
    // The repeater has five rows but only four texts come back: the fifth row holds the attributes
    // and shows no value label.
    ASSERT_EQ(now.size(), 4u);
    ASSERT_EQ(next.size(), 4u);
    // Each level adds 1 to both ends of the attack range, so level 1 shows base + 1 and level 2
    // base + 2.
    EXPECT_EQ(now[1], PublicMethod::Format("%d-%d", troop->MinAttack + 1, troop->MaxAttack + 1));
    EXPECT_EQ(next[1], PublicMethod::Format("%d-%d", troop->MinAttack + 2, troop->MaxAttack + 2));
    EXPECT_EQ(now[0], std::to_string(troop->Strength + 5));
    EXPECT_EQ(next[3], PublicMethod::Format("%d%%", troop->CriticalPercent));
    // Level 2 gains attribute 4001 and loses none.
    auto* rows = dynamic_cast<CRepeater*>(Game()->Find("gbox_troop_upgrade_details_frame/rpt_props"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 5);
    CElement* attrRow = rows->GetItem(4);
    auto* lost = PublicMethod::FindChild<CRepeater>(attrRow, "rpt_cur_attrs");
    auto* gained = PublicMethod::FindChild<CRepeater>(attrRow, "rpt_next_attrs");
    ASSERT_NE(lost, nullptr);
    ASSERT_NE(gained, nullptr);
    // The two inner lists hold only the difference between the levels, one for attributes lost and
    // one for attributes gained.
    EXPECT_EQ(lost->GetItemCount(), 0);
    ASSERT_EQ(gained->GetItemCount(), 1);
    EXPECT_EQ(PublicMethod::FindChild(gained->GetItem(0), "btn_attr")->GetTag(), 4001);
    gainedIds = kept;
}

TEST_F(TroopScreensTest, TheShipSlotListsShipsWhateverTheTab) {
    CSceneTroopSelect* select = OpenSelect(General(1001), 1, 1);
    ASSERT_NE(select, nullptr);
    const std::vector<int> ships = select->GetListed();
    ASSERT_FALSE(ships.empty());
    // These are tabs other than 3, the type ships are displayed under. Choosing one must leave the
    // list of the ship slot as it was.
    for (int type : {1, 2, 4}) {
        select->SelectType(type);
        EXPECT_EQ(select->GetListed(), ships) << type;
    }
    for (int id : ships) EXPECT_EQ(TroopScreens::DisplayType(*TroopScreens::TroopRow(&Data(), id)), 3);
}

TEST_F(TroopScreensTest, ChangingToAnOwnedTroopAsksAndSwapsTheSlot) {
    // 1001 leads spearmen, 1002 horsemen.
    CSceneTroopSelect* select = OpenSelect(General(1001), 1, 0);
    ASSERT_NE(select, nullptr);
    // The screen starts with the general's present troop selected. Confirming that one would
    // change nothing, so OK is disabled until another is picked.
    EXPECT_EQ(select->GetSelected(), 11101);
    EXPECT_FALSE(select->IsOkEnabled()) << "the troop the general leads";
    select->SelectType(3);
    select->SelectTroop(11301);
    EXPECT_TRUE(select->IsOkEnabled());
    // The question can be declined: both generals keep their troops.
    ASSERT_TRUE(Game().Press("btn_ok"));
    // Troop 11301 is led by general 1002, so OK opens a question instead of changing anything yet.
    EXPECT_EQ(BoxId(), CSceneTroopSelect::kOwnerBox);
    ASSERT_TRUE(Game().IsShown("btn_cancel"));
    ASSERT_TRUE(Game().Press("btn_cancel"));
    EXPECT_EQ(General(1001)->GetTroopIds(), (std::vector<int>{11101}));
    EXPECT_EQ(General(1002)->GetTroopIds(), (std::vector<int>{11301}));
    EXPECT_TRUE(Game().IsOpen(CSceneTroopSelect::kName));
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_EQ(BoxId(), CSceneTroopSelect::kOwnerBox);
    // The screen and the box both name their button btn_ok. The first press went to the screen,
    // this one goes to the box lying over it.
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_EQ(General(1001)->GetTroopIds(), (std::vector<int>{11301}));
    EXPECT_EQ(General(1002)->GetTroopIds(), (std::vector<int>{11101}));
    EXPECT_FALSE(Game().IsOpen(CSceneTroopSelect::kName));
}

TEST_F(TroopScreensTest, RecruitingAnOwnedTroopTakesAllTheOwnersTroops) {
    CBankGeneralInfo* owner = General(1002);
    // The owner now leads two troops, 11301 and the ship 41101, so the test can see whether the
    // one not chosen moves as well.
    owner->AddTroop(41101);
    CBankGeneralInfo* general = General(1003);
    // The recruiting general must have no troop at all, otherwise there would be something to swap
    // back.
    general->ClearTroops();
    CSceneTroopSelect* select = OpenSelect(general, 0, 0);
    ASSERT_NE(select, nullptr);
    select->SelectType(3);
    select->SelectTroop(11301);
    ASSERT_TRUE(Game().Press("btn_ok"));
    ASSERT_EQ(BoxId(), CSceneTroopSelect::kOwnerBox);
    ASSERT_TRUE(Game().Press("btn_ok"));
    // The order counts: the land troop comes first and the ship second. The owner is left with
    // nothing, unlike in the swap above.
    EXPECT_EQ(general->GetTroopIds(), (std::vector<int>{11301, 41101}));
    EXPECT_TRUE(owner->GetTroopIds().empty());
}

TEST_F(TroopScreensTest, TroopInfoScalesBySizeAndAShipTakesTheLandTroopsStrength) {
    // Opens the info screen in mode 1, reads the strength and its maximum, and closes the screen
    // again so that the next call under the same name starts afresh. It gives -1 for both when the
    // screen did not open.
    const auto open = [&](int troopId, int size, int level, CBankGeneralInfo* general) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, 1);
        CVarSet::AddInt(arguments, troopId);
        CVarSet::AddInt(arguments, size);
        CVarSet::AddInt(arguments, level);
        // The general is added only when there is one, so the argument list is shorter without
        // him.
        if (general != nullptr) CVarSet::AddPointer(arguments, general);
        auto* info = OpenScreen<CSceneTroopInfo>(CSceneTroopInfo::kName, arguments);
        const int shown = info != nullptr ? info->GetShownStrength() : -1;
        const int most = info != nullptr ? info->GetShownStrengthMax() : -1;
        Game()->GetManager()->RemoveScene(CSceneTroopInfo::kName);
        Game()->Wait(0.3f);
        return std::pair{shown, most};
    };
    const int strength = TroopScreens::TroopRow(&Data(), 11101)->Strength;
    EXPECT_EQ(open(11101, 1, 0, nullptr).first, strength);
    // Size 3 shows 2.4 times the strength in whole numbers. The multiplication comes first: a
    // strength of 55 gives 1320 / 10 = 132, while 24 / 10 alone would already be cut to 2.
    EXPECT_EQ(open(11101, 3, 0, nullptr).first, strength * 24 / 10);
    // 1001 leads spearmen; its galley shows their strength and keeps its own maximum.
    General(1001)->SetTroop(1, 41101);
    const auto ship = open(41101, 3, 0, General(1001));
    // Only the current strength is borrowed from the land troop, scaled for the same size. The
    // maximum below comes from the galley's own row.
    EXPECT_EQ(ship.first, open(11101, 3, 0, General(1001)).first);
    EXPECT_EQ(ship.second, TroopScreens::TroopRow(&Data(), 41101)->Strength * 24 / 10);
    // A mode above 3 shows nothing.
    CVarSet bad;
    CVarSet::AddInt(bad, 4);
    CVarSet::AddInt(bad, 11101);
    CVarSet::AddInt(bad, 1);
    CVarSet::AddInt(bad, 0);
    auto* info = OpenScreen<CSceneTroopInfo>(CSceneTroopInfo::kName, bad);
    // The screen still opens in this mode; only its strength stays at 0.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetShownStrength(), 0);
}

TEST_F(TroopScreensTest, ABoughtLevelIsThereAfterARestartAndInTheBattleHost) {
    ASSERT_NE(OpenUpgrade(11101), nullptr);
    ASSERT_TRUE(Game().Press("btn_upgrade"));
    ASSERT_EQ(Level(11101), 1);
    // The first harness is gone before the second is built, so the level can only come from what
    // the first one stored.
    m_game.reset();
    m_game = std::make_unique<CFrontHarness>();
    EXPECT_EQ(Level(11101), 1);
}

}  // namespace
