/*
 * Plays through the forge scene and its infusion dialogs on the demo profile: the tabs and grid,
 * forging from blueprints, upgrading, splitting and infusing. A test opens the forge in a mode,
 * often on a given piece, acts through buttons or the scene's methods, and checks the piece, the
 * items, gold and medals paid or granted, and what the scene shows. Target changes start a fade
 * during which the forge ignores input, so tests wait between them. Message boxes need a step
 * before they can be answered. The last test carries one piece through the whole chain, a restart
 * and the hand-over to battle.
 */
#include "daily/CEntityAchievement.h"
#include "forge/ForgeFixture.h"
#include "progress/CEntityProgress.h"

namespace {

using ForgeScreenTest = CForgeTest;
using ForgeBlueprintTest = CForgeTest;
using ForgeUpgradeTest = CForgeTest;
using ForgeSplitTest = CForgeTest;
using InfusionTest = CForgeTest;

// The index under which a bag's counters keep gold.
constexpr int kGold = 2;

// Adds up every entry of the item, so the result is the same whether a bag lists its iron once or
// in several parts.
int IronIn(const SBag& bag) {
    int iron = 0;
    for (const SIntTriple& entry : bag.Items) iron += entry.Id == 220 ? entry.Count : 0;
    return iron;
}

// ---- The frame ----

TEST_F(ForgeScreenTest, WithoutArgumentsItOpensOnTheFirstBlueprintOfPositionZero) {
    CSceneForge* forge = OpenForge();
    ASSERT_NE(forge, nullptr);
    EXPECT_EQ(forge->GetMode(), CSceneForge::kBlueprints);
    EXPECT_EQ(forge->GetPosition(), 0);
    // Position 0: 6201 is held and forgeable, 6221 is not held.
    EXPECT_EQ(forge->GetBlueprints(), (std::vector<int>{6201, 6221}));
    EXPECT_EQ(forge->GetBlueprintId(), 6201);
    EXPECT_TRUE(Game().IsShown("gbox_create_equip_info"));
    // Two positions are offered for blueprints, the bar shows both.
    auto* bar = dynamic_cast<CRepeater*>(Game()->Find("rpt_tab_pos"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetItemCount(), 2);
}

TEST_F(ForgeScreenTest, APieceOpensItsModeAtItsPositionWithTheNextLevelAsTarget) {
    CEquipmentInfo* helm = BagPiece(5211);
    ASSERT_NE(helm, nullptr);
    CSceneForge* forge = OpenForgeOn(CSceneForge::kUpgrade, helm);
    ASSERT_NE(forge, nullptr);
    EXPECT_EQ(forge->GetMode(), CSceneForge::kUpgrade);
    EXPECT_EQ(forge->GetPosition(), 1);
    // Asserted before the cast below: -1 turned into size_t would index far past the end of the
    // entries.
    ASSERT_GE(forge->GetGridIndex(), 0);
    EXPECT_EQ(forge->GetGridEntries()[static_cast<size_t>(forge->GetGridIndex())].piece, helm);
    // The helm is at level 1, and the target starts one level above the piece.
    EXPECT_EQ(forge->GetTargetLevel(), 2);
    EXPECT_TRUE(Game().IsShown("gbox_equip_upgrade"));
}

TEST_F(ForgeScreenTest, APieceThatIsNotThePlayersOpensTheModePlainly) {
    // A piece of no one's: the screens do not take it for one of the player's.
    CEquipmentInfo stranger(Data(), 5211);
    CSceneForge* forge = OpenForgeOn(CSceneForge::kUpgrade, &stranger);
    ASSERT_NE(forge, nullptr);
    EXPECT_EQ(forge->GetMode(), CSceneForge::kUpgrade);
    EXPECT_EQ(forge->GetPosition(), 0);
    // Without a known piece the forge falls back to position 0 with nothing selected, although the
    // stranger's row is a helm, which belongs to position 1.
    EXPECT_EQ(forge->GetGridIndex(), -1);
    CVarSet arguments;
    CVarSet::AddPointer(arguments, &stranger);
    auto* dialog = OpenScreen<CSceneInfusion>(CSceneInfusion::kName, arguments);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetPiece(), nullptr);
    EXPECT_TRUE(stranger.GetPreInfusionIds().empty()) << "nothing was rolled on it";
    // With no piece to work on, selecting and confirming must pay nothing: the four stones of the
    // profile are still there.
    dialog->Select(0);
    dialog->Confirm();
    EXPECT_EQ(Items(215), 4);
}

TEST_F(ForgeScreenTest, ATabChangeResetsThePositionAndOffersItsPositions) {
    CSceneForge* forge = OpenForge();
    ASSERT_NE(forge, nullptr);
    struct SCase {
        int mode;
        size_t positions;
    };
    // The forge opens on blueprints, so that tab comes last; this way every switch in the list is
    // a change of mode.
    const SCase cases[] = {{CSceneForge::kSplit, 5},
                           {CSceneForge::kUpgrade, 5},
                           {CSceneForge::kInfusion, 4},
                           {CSceneForge::kBlueprints, 2}};
    for (const SCase& c : cases) {
        // Moves away from 0 first, otherwise the reset by SwitchTab could not be seen. Position 1
        // exists in every mode, since the smallest bar has two buttons.
        forge->SwitchPosition(1);
        ASSERT_EQ(forge->GetPosition(), 1);
        forge->SwitchTab(c.mode);
        EXPECT_EQ(forge->GetMode(), c.mode);
        EXPECT_EQ(forge->GetPosition(), 0) << c.mode;
        auto* bar = dynamic_cast<CRepeater*>(Game()->Find("rpt_tab_pos"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(static_cast<size_t>(bar->GetItemCount()), c.positions) << c.mode;
    }
}

TEST_F(ForgeScreenTest, TheTabAndPositionButtonsAreHeard) {
    ASSERT_NE(OpenForge(), nullptr);
    auto* forge = dynamic_cast<CSceneForge*>(Game()->Top());
    ASSERT_NE(forge, nullptr);
    // The third tab is upgrading; the second position button is position 1.
    auto* tabs = dynamic_cast<CRepeater*>(Game()->Find("rpt_tab"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetItemCount(), CSceneForge::kModes);
    // The click is sent to the element itself, because the repeated items all use the same button
    // name and a search by name could not pick the third.
    forge->DispatchGuiEvent(SGuiEventRecord::kEventClick,
                            PublicMethod::FindChild(tabs->GetItem(2), "btn_tab"), 0);
    EXPECT_EQ(forge->GetMode(), CSceneForge::kUpgrade);
    auto* bar = dynamic_cast<CRepeater*>(Game()->Find("rpt_tab_pos"));
    ASSERT_NE(bar, nullptr);
    forge->DispatchGuiEvent(SGuiEventRecord::kEventClick,
                            PublicMethod::FindChild(bar->GetItem(1), "btn_tab_pos"), 0);
    EXPECT_EQ(forge->GetPosition(), 1);
    EXPECT_EQ(forge->GetGridEntries().size(), 1u) << "the helm";
}

TEST_F(ForgeScreenTest, TheGridIsPaddedWithEmptyCells) {
    // Each pair is the number of entries and of empty cells expected with it. No entries give 20
    // empty cells and 20 entries give none, so 20 is the least size; beyond it 21 entries get 3
    // and 24 get 4.
    const std::pair<int, int> cases[] = {{0, 20}, {20, 0}, {21, 3}, {24, 4}};
    for (const auto& [entries, empty] : cases) {
        FillBag(5201, entries);
        CVarSet arguments;
        CVarSet::AddInt(arguments, CSceneForge::kSplit);
        CVarSet::AddPointer(arguments, nullptr);
        auto* forge = OpenScreen<CSceneForge>(CSceneForge::kName, arguments);
        ASSERT_NE(forge, nullptr);
        // The blade 5202 worn by general 1001 is not among the entries: the split grid lists the
        // bag's pieces alone.
        EXPECT_EQ(static_cast<int>(forge->GetGridEntries().size()), entries);
        EXPECT_EQ(EmptyCells(), empty) << entries << " entries";
        // The scene has to go before FillBag runs again, since its entries point at pieces that
        // FillBag destroys.
        Game()->GetManager()->CloseScene(CSceneForge::kName);
        Game()->Wait(0.5f);
    }
}

// ---- Blueprints ----

TEST_F(ForgeBlueprintTest, BlueprintsGroupByStateThenId) {
    struct SCase {
        const char* what;
        int gold;
        int extraBlades;
        std::vector<int> order;
        int state6201;
    };
    // State 0 means forgeable, 1 short of gold, 2 not held and 3 at the limit. States 0 and 1 sort
    // ahead of 2, and 3 comes after it, so 6201 falls behind 6221 only in the last case.
    const SCase cases[] = {
        {"forgeable before not held", 1000, 0, {6201, 6221}, 0},
        {"gold short still before not held", 10, 0, {6201, 6221}, 1},
        {"at the limit after not held", 1000, 1, {6221, 6201}, 3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Corps().SetGold(c.gold);
        // The pieces stay in the bag for later rounds, so the case that adds one has to be the
        // last. One blade from the profile and this one make two, which is the limit.
        for (int i = 0; i < c.extraBlades; ++i) Bag().CreateEquipment(Data(), 5201);
        CSceneForge* forge = OpenForge();
        ASSERT_NE(forge, nullptr);
        EXPECT_EQ(forge->GetBlueprints(), c.order);
        EXPECT_EQ(forge->GetBlueprintState(6201), c.state6201);
        EXPECT_EQ(forge->GetBlueprintState(6221), 2);
        EXPECT_EQ(forge->GetBlueprintId(), c.order.front()) << "the first row is selected";
        // The label of the blade's blueprint says its state.
        auto* rows = dynamic_cast<CRepeater*>(Game()->Find("rpt_blueprints"));
        ASSERT_NE(rows, nullptr);
        // The list has two rows, so the row of 6201 follows from which id is in front, and 1 - row
        // is the row of 6221.
        const int row = c.order.front() == 6201 ? 0 : 1;
        // State 2 needs no text here: it belongs to 6221, which is checked through its lock
        // instead.
        const std::string key = c.state6201 == 0   ? "forge_state_tips_0"
                                : c.state6201 == 1 ? "forge_state_tips_1"
                                                   : "forge_state_tips_3";
        EXPECT_EQ(PublicMethod::FindChild(rows->GetItem(row), "lbl_blueprint_state")->GetText(),
                  Game().Local(key));
        EXPECT_EQ(PublicMethod::FindChild(rows->GetItem(1 - row), "img_lock")->IsVisible(), true);
        Game()->GetManager()->CloseScene(CSceneForge::kName);
        Game()->Wait(0.5f);
    }
}

TEST_F(ForgeBlueprintTest, ForgingKeepsTheBlueprintGrantsOnePieceAndRegroupsAtTheLimit) {
    CSceneForge* forge = OpenForge();
    ASSERT_NE(forge, nullptr);
    const int gold = Corps().GetGold();
    const int iron = Items(220);
    const int blades = CountPieces(5201);
    ASSERT_TRUE(Game().IsShown("btn_create"));
    ASSERT_TRUE(Game().Press("gbox_create_equip_info/btn_create"));
    EXPECT_EQ(CountPieces(5201), blades + 1);
    // Blueprints are counted as items under their own id, so a blueprint used up by forging would
    // read 0 here.
    EXPECT_EQ(Items(6201), 1) << "the blueprint stays";
    EXPECT_EQ(Corps().GetGold(), gold - 100);
    EXPECT_EQ(Items(220), iron - 1);
    EXPECT_TRUE(Played("sfx_StrikeIron.wav"));
    // The limit of two blades is reached: the list regroups and the first row is selected.
    EXPECT_EQ(forge->GetBlueprints(), (std::vector<int>{6221, 6201}));
    EXPECT_EQ(forge->GetBlueprintId(), 6221);
    const CEntityAchievement::SChain* feat =
        Game().Entity<CEntityAchievement>(CEntityAchievement::kName)->GetChain(1, 41);
    ASSERT_NE(feat, nullptr);
    // A single forging has moved the achievement chain on by one step.
    EXPECT_EQ(feat->step, 1);

    // At the limit nothing is paid or made, whatever the touch.
    forge->SelectBlueprint(6201);
    EXPECT_FALSE(Game()->Find("gbox_create_equip_info/btn_create")->IsEnabled());
    // Both ways past the disabled button are tried: the touch handler, then the method that does
    // the forging. The limit has to be checked below the button for the counts to hold.
    forge->OnCreate();
    EXPECT_FALSE(forge->ForgeEquipment());
    EXPECT_EQ(CountPieces(5201), blades + 1);
    EXPECT_EQ(Corps().GetGold(), gold - 100);
}

TEST_F(ForgeBlueprintTest, ACostCellTellsItsItemAndHowManyAreOwned) {
    ASSERT_NE(OpenForge(), nullptr);
    auto* cells = dynamic_cast<CRepeater*>(Game()->Find("gbox_create_equip_info/rpt_cost_item"));
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->GetItemCount(), 1) << "the blade's iron";
    CElement* iron = PublicMethod::FindChild(cells->GetItem(0), "btn_cost_item");
    ASSERT_NE(iron, nullptr);
    Game()->Top()->DispatchGuiEvent(SGuiEventRecord::kEventClick, iron, 0);
    Game()->Wait(0.3f);
    ASSERT_EQ(TopName(), "SceneTip");
    EXPECT_EQ(Game().TextOf("lbl_name"), Game().Local("item_220"));
    // The number in the text is what the player owns, the profile's 12 irons, and not the single
    // iron the blade costs.
    EXPECT_EQ(Game().TextOf("lbl_extra"), PublicMethod::FormatLocal(Kernel(), "item_has", {12}));
    // A percent sign left in the text would mean that a placeholder was not filled.
    EXPECT_EQ(Game().TextOf("lbl_extra").find('%'), std::string::npos);
}

TEST_F(ForgeBlueprintTest, AGoldShortfallAsksToPayInMedalsAndItsOkForges) {
    // The blade costs 100 gold, so 40 leaves 60 to be covered by medals. The 20 medals are more
    // than enough, so the question can be answered with OK.
    Corps().SetGold(40);
    Corps().SetMedal(20);
    CSceneForge* forge = OpenForge();
    ASSERT_NE(forge, nullptr);
    ASSERT_EQ(forge->GetBlueprintId(), 6201);
    forge->OnCreate();
    // One step lets the box requested by OnCreate open before it is read and answered.
    Game()->Step();
    EXPECT_EQ(BoxId(), CSceneForge::kMedalCoverBox);
    EXPECT_EQ(CountPieces(5201), 1) << "nothing is made before the answer";
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_EQ(CountPieces(5201), 2);
    // The gold at hand is spent first and medals cover just the rest: 40 gold go to 0 and 20
    // medals to 19.
    EXPECT_EQ(Corps().GetGold(), 0);
    EXPECT_EQ(Corps().GetMedal(), 19) << "60 gold short: one medal";
}

// ---- Upgrades ----

TEST_F(ForgeUpgradeTest, TheCostOfSeveralLevelsIsTheSumOfTheirRowsAndTheArrowsKeepAbove) {
    CEquipmentInfo* blade = BagPiece(5201);
    ASSERT_NE(blade, nullptr);
    CSceneForge* forge = OpenForgeOn(CSceneForge::kUpgrade, blade);
    ASSERT_NE(forge, nullptr);
    ASSERT_EQ(forge->GetTargetLevel(), 2);
    EXPECT_FALSE(Game().IsShown("btn_left")) << "the target cannot go below level + 1";
    EXPECT_TRUE(Game().IsShown("btn_right"));
    // Each raise starts a fade that swallows further input, so without the waits the second raise
    // would be lost and the target would stop at 3.
    forge->RaiseTarget();
    Game()->Wait(0.8f);
    forge->RaiseTarget();
    Game()->Wait(0.8f);
    ASSERT_EQ(forge->GetTargetLevel(), 4);
    EXPECT_TRUE(Game().IsShown("btn_left"));
    EXPECT_FALSE(Game().IsShown("btn_right")) << "no row above level 4";
    // The sum covers the rows of levels 2, 3 and 4. The row of level 1 is left out because the
    // blade already has that level.
    const SBag cost = forge->SumUpgradeCost(*blade, 4);
    EXPECT_EQ(cost.GetCounter(kGold), 200 + 300 + 400);
    EXPECT_EQ(IronIn(cost), 2 + 3 + 4);

    // Enough for the 900 gold of all three levels, so gold is not what limits this upgrade.
    Corps().SetGold(5000);
    ASSERT_TRUE(Game().Press("gbox_upgrade_equip_info/btn_upgrade"));
    EXPECT_EQ(blade->GetTierLevel(), 4);
    EXPECT_EQ(Corps().GetGold(), 5000 - 900);
    // The payment takes the summed amount once: 2 + 3 + 4 = 9 of the 12 irons.
    EXPECT_EQ(Items(220), 12 - 9);
    EXPECT_TRUE(Game().IsShown("gbox_equip_max")) << "the last level shows the max panel";
    EXPECT_FALSE(Game().IsShown("gbox_upgrade_equip_info/btn_upgrade"));
}

TEST_F(ForgeUpgradeTest, SeveralLevelsNeedTheirItemsSummedNotEachRowsAlone) {
    // Levels 2 to 4 ask 2, 3 and 4 irons: six are enough for each row, not for the nine.
    SetItem(220, 6);
    Corps().SetGold(5000);
    CEquipmentInfo* blade = BagPiece(5201);
    CSceneForge* forge = OpenForgeOn(CSceneForge::kUpgrade, blade);
    ASSERT_NE(forge, nullptr);
    const SBag cost = forge->SumUpgradeCost(*blade, 4);
    // The same item from three rows is merged into one entry, so that the whole need of 9 is
    // compared with the stock.
    ASSERT_EQ(cost.Items.size(), 1u) << "one entry for the iron";
    EXPECT_EQ(cost.Items.front().Count, 9);
    EXPECT_FALSE(Corps().CanAfford(cost));
    // Refused as a whole. The blade does not climb the levels that six irons would cover; level,
    // irons and gold stay as they were.
    EXPECT_FALSE(forge->UpgradeEquipment(blade, 4));
    EXPECT_EQ(blade->GetTierLevel(), 1);
    EXPECT_EQ(Items(220), 6);
    EXPECT_EQ(Corps().GetGold(), 5000);
    // A bag listing one item twice is checked against the sum too.
    SBag twice;
    twice.Items = {{220, 4}, {220, 4}};
    // Each entry of 4 would pass alone against the 6 irons in stock, but together they ask for 8.
    // Pay has to refuse as well and take neither part.
    EXPECT_FALSE(Corps().CanAfford(twice));
    EXPECT_FALSE(Corps().Pay(twice));
    EXPECT_EQ(Items(220), 6);
}

TEST_F(ForgeUpgradeTest, AWornPieceIsUpgradedInPlaceAndStaysSelected) {
    CBankGeneralInfo* general = General(1001);
    CEquipmentInfo* worn = general->GetEquipment(0);
    ASSERT_NE(worn, nullptr);
    CSceneForge* forge = OpenForgeOn(CSceneForge::kUpgrade, worn);
    ASSERT_NE(forge, nullptr);
    const int index = IndexOf(*forge, worn);
    ASSERT_GE(index, 0);
    EXPECT_EQ(forge->GetGridEntries()[static_cast<size_t>(index)].general, general)
        << "listed with its general";
    // The worn blade is at level 2, so the first target is 3.
    ASSERT_EQ(forge->GetTargetLevel(), 3);
    forge->OnUpgrade();
    EXPECT_EQ(worn->GetTierLevel(), 3);
    EXPECT_EQ(general->GetEquipment(0), worn) << "upgraded in place";
    // The index is looked up afresh because a higher level can move the piece within the grid. The
    // selection has to follow the piece and not stay on the old cell.
    EXPECT_EQ(forge->GetGridIndex(), IndexOf(*forge, worn)) << "still selected after the re-sort";
    // After the upgrade the target moves on to the level above the new one, from 3 to 4.
    EXPECT_EQ(forge->GetTargetLevel(), 4);
    const CEntityAchievement::SChain* feat =
        Game().Entity<CEntityAchievement>(CEntityAchievement::kName)->GetChain(1, 42);
    ASSERT_NE(feat, nullptr);
    EXPECT_EQ(feat->step, 1);
}

TEST_F(ForgeUpgradeTest, TouchesWaitForTheFadeAndALevelGapPaysNothing) {
    CEquipmentInfo* blade = BagPiece(5201);
    CSceneForge* forge = OpenForgeOn(CSceneForge::kUpgrade, blade);
    ASSERT_NE(forge, nullptr);
    forge->RaiseTarget();
    // The first raise has already set the target to 3 and started the fade. The four calls after
    // it fall into that fade and must all be dropped, which the target, mode and level below
    // confirm.
    ASSERT_TRUE(forge->IsBusy());
    forge->RaiseTarget();
    forge->LowerTarget();
    forge->SwitchTab(CSceneForge::kSplit);
    forge->OnUpgrade();
    EXPECT_EQ(forge->GetTargetLevel(), 3);
    EXPECT_EQ(forge->GetMode(), CSceneForge::kUpgrade);
    EXPECT_EQ(blade->GetTierLevel(), 1);
    Game()->Wait(0.8f);
    EXPECT_FALSE(forge->IsBusy());
    // The same call that was ignored above works once the fade has ended, and takes the target
    // from 3 to 2.
    forge->LowerTarget();
    EXPECT_EQ(forge->GetTargetLevel(), 2);

    const int gold = Corps().GetGold();
    const int iron = Items(220);
    // The rows of levels 2 to 4 exist, but the missing one at 5 fails the whole request before
    // anything is paid.
    EXPECT_FALSE(forge->UpgradeEquipment(blade, 5)) << "no row at level 5";
    EXPECT_EQ(Corps().GetGold(), gold);
    EXPECT_EQ(Items(220), iron);
    EXPECT_EQ(blade->GetTierLevel(), 1);
}

// ---- Splitting ----

TEST_F(ForgeSplitTest, TheHundredthPickIsRefusedAndASecondTouchRemovesAPick) {
    FillBag(5201, 100);
    CVarSet arguments;
    CVarSet::AddInt(arguments, CSceneForge::kSplit);
    // Without a piece nothing is picked at the start, so the count below begins at zero.
    CVarSet::AddPointer(arguments, nullptr);
    auto* forge = OpenScreen<CSceneForge>(CSceneForge::kName, arguments);
    ASSERT_NE(forge, nullptr);
    ASSERT_EQ(forge->GetGridEntries().size(), 100u);
    // The first 99 touches pick indexes 0 to 98. The last one, index 99, would be the hundredth
    // pick and is refused without changing the others.
    for (int i = 0; i < 100; ++i) forge->SelectGridEntry(i);
    EXPECT_EQ(forge->GetSplitSelection().size(), 99u);
    EXPECT_EQ(forge->GetSplitSelection().count(99), 0u);
    // In split mode a touch toggles. Taking out index 0 leaves 98, and the refused index 99 does
    // not move up into the free place.
    forge->SelectGridEntry(0);
    EXPECT_EQ(forge->GetSplitSelection().size(), 98u);
    EXPECT_EQ(forge->GetSplitSelection().count(0), 0u);
}

TEST_F(ForgeSplitTest, ThePreviewSumsTheRewardsAndTheOkSplitsGrantsAndRecycles) {
    FillBag(5201, 3);
    CEquipmentInfo* first = BagPiece(5201);
    CSceneForge* forge = OpenForgeOn(CSceneForge::kSplit, first);
    ASSERT_NE(forge, nullptr);
    ASSERT_EQ(forge->GetSplitSelection().size(), 1u) << "the piece it opened on is picked";
    // A touch on a picked cell would remove it. The second pick is therefore 1, or 2 when the
    // piece the forge opened on is itself at index 1.
    forge->SelectGridEntry(forge->GetSplitSelection().count(1) > 0 ? 2 : 1);
    ASSERT_EQ(forge->GetSplitSelection().size(), 2u);
    // Each blade gives 50 gold and an iron, and maybe an infusion stone.
    const SBag preview = forge->GetSplitPreview();
    EXPECT_EQ(preview.GetCounter(kGold), 100);
    EXPECT_EQ(IronIn(preview), 2);
    // The id is listed once although both blades can give it; the count of 2 appears in the cell's
    // label instead.
    EXPECT_EQ(forge->GetSplitRandomItems(), std::vector<int>{215});
    auto* cells = dynamic_cast<CRepeater*>(Game()->Find("gbox_split_equip_info/rpt_get_items"));
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->GetItemCount(), 3) << "gold, iron and the random cell";
    CElement* random = cells->GetItem(2);
    EXPECT_EQ(PublicMethod::FindChild(random, "lbl_count")->GetText(), "2") << "one per selected piece";
    EXPECT_EQ(Game().TextOf("lbl_split_count"),
              PublicMethod::FillLocal(Kernel(), "select_count", {"2", "99"}));

    // The amounts are taken after the preview and before the split, so the differences below are
    // what the split itself granted.
    const int gold = Corps().GetGold();
    const int iron = Items(220);
    const int stones = Items(215);
    forge->AskSplit();
    Game()->Step();
    EXPECT_EQ(BoxId(), CSceneForge::kSplitBox);
    // The piece first points to is one of the two being split, so the pointer is not used after
    // this.
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_EQ(CountPieces(5201), 1);
    EXPECT_EQ(Corps().GetGold(), gold + 100);
    EXPECT_EQ(Items(220), iron + 2);
    EXPECT_EQ(Items(215), stones + 2) << "the only random entry, once a piece";
    EXPECT_TRUE(forge->GetSplitSelection().empty());
    // Of the three blades two are gone, and the selection is empty because its indexes belonged to
    // the old grid.
    EXPECT_EQ(forge->GetGridEntries().size(), 1u);
    // The priced blade goes back to the shop's stock, one a piece.
    EXPECT_EQ(Corps().GetItemBank().GetStock().GetItemCount(5201), 2);
}

TEST_F(ForgeSplitTest, PiecesWithoutRandomRewardsAddNoRandomCell) {
    CEquipmentInfo* helm = BagPiece(5211);
    ASSERT_NE(helm, nullptr);
    CSceneForge* forge = OpenForgeOn(CSceneForge::kSplit, helm);
    ASSERT_NE(forge, nullptr);
    ASSERT_EQ(forge->GetSplitSelection().size(), 1u);
    EXPECT_TRUE(forge->GetSplitRandomItems().empty());
    auto* cells = dynamic_cast<CRepeater*>(Game()->Find("gbox_split_equip_info/rpt_get_items"));
    ASSERT_NE(cells, nullptr);
    // Compared with the blades' three cells, the one for random rewards is missing, so it depends
    // on the selected pieces.
    EXPECT_EQ(cells->GetItemCount(), 2) << "gold and iron only";
}

// ---- Infusion ----

TEST_F(InfusionTest, TheDialogOffersTheCurrentInfusionFirstAndKeepsThePair) {
    CEquipmentInfo* worn = General(1001)->GetEquipment(0);
    ASSERT_NE(worn, nullptr);
    ASSERT_GT(worn->GetInfusionId(), 0);
    CSceneForge* forge = OpenForgeOn(CSceneForge::kInfusion, worn);
    ASSERT_NE(forge, nullptr);
    // Selects the piece by its place in the grid. In this mode a touch on the selected piece keeps
    // it, unlike splitting, where it would drop the pick.
    forge->SelectGridEntry(IndexOf(*forge, worn));
    forge->OpenInfusion();
    Game()->Wait(0.4f);
    auto* dialog = dynamic_cast<CSceneInfusion*>(Game()->Top());
    ASSERT_NE(dialog, nullptr);
    // A copy, not a reference, so that the comparison after reopening is made against the old
    // values.
    const std::vector<int> pair = worn->GetPreInfusionIds();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0], worn->GetInfusionId());
    EXPECT_FALSE(Game()->Find("btn_ok")->IsEnabled()) << "nothing chosen yet";
    Game()->GetManager()->CloseScene(CSceneInfusion::kName);
    Game()->Wait(0.5f);
    // The pair is stored on the piece, so opening again must reuse it. A fresh roll on every
    // opening would let the player close and reopen until a better candidate came.
    forge->OpenInfusion();
    Game()->Wait(0.4f);
    EXPECT_EQ(worn->GetPreInfusionIds(), pair) << "reopening shows the same pair";
}

TEST_F(InfusionTest, ConfirmingPaysTwoStonesSetsTheChoiceAndTellsTheForge) {
    CEquipmentInfo* worn = General(1001)->GetEquipment(0);
    CSceneForge* forge = OpenForgeOn(CSceneForge::kInfusion, worn);
    ASSERT_NE(forge, nullptr);
    forge->SelectGridEntry(IndexOf(*forge, worn));
    forge->OpenInfusion();
    Game()->Wait(0.4f);
    auto* dialog = dynamic_cast<CSceneInfusion*>(Game()->Top());
    ASSERT_NE(dialog, nullptr);
    const std::vector<int> pair = worn->GetPreInfusionIds();
    ASSERT_EQ(pair.size(), 2u);
    // Other actions also play this sound, so the record is cleared to make sure that it comes from
    // the infusion.
    Game()->ClearSounds();
    ASSERT_TRUE(Game().Press("btn_new_prop"));
    // Index 1 is the new candidate; index 0 is the infusion the piece already has.
    EXPECT_EQ(dialog->GetSelection(), 1);
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_EQ(worn->GetInfusionId(), pair[1]);
    // The pair is used up by the choice. If it stayed, the next opening would offer it again with
    // an infusion that is no longer the current one.
    EXPECT_TRUE(worn->GetPreInfusionIds().empty());
    EXPECT_EQ(Items(215), 4 - 2);
    EXPECT_FALSE(Game().IsOpen(CSceneInfusion::kName));
    EXPECT_TRUE(Played("sfx_StrikeIron.wav")) << "the forge heard the infusion";
    const CEntityAchievement::SChain* feat =
        Game().Entity<CEntityAchievement>(CEntityAchievement::kName)->GetChain(1, 64);
    ASSERT_NE(feat, nullptr);
    EXPECT_EQ(feat->step, 1);
}

TEST_F(InfusionTest, TooFewStonesAskToBuyThemAndChangeNothing) {
    // An infusion costs two stones, so one is just too few.
    SetItem(215, 1);
    CEquipmentInfo* worn = General(1001)->GetEquipment(0);
    // The dialog is opened directly with the piece as its one argument; it works without the forge
    // beneath it.
    CVarSet arguments;
    CVarSet::AddPointer(arguments, worn);
    auto* dialog = OpenScreen<CSceneInfusion>(CSceneInfusion::kName, arguments);
    ASSERT_NE(dialog, nullptr);
    const int infusion = worn->GetInfusionId();
    const std::vector<int> pair = worn->GetPreInfusionIds();
    // Selects the new candidate, so that a confirm which went through would change the infusion
    // and be caught below.
    dialog->Select(1);
    dialog->Confirm();
    Game()->Step();
    EXPECT_EQ(BoxId(), CSceneInfusion::kItemMissingBox);
    EXPECT_EQ(worn->GetInfusionId(), infusion);
    EXPECT_EQ(worn->GetPreInfusionIds(), pair) << "the candidates stay";
    EXPECT_EQ(Items(215), 1);
    // The server time is known: the store opens at once.
    Kernel()->SetServerTime(1700000000);
    ASSERT_TRUE(Game().Press("btn_ok"));
    // The page may need several steps to open; the test gives it up to 60 and fails if it is not
    // there by then.
    EXPECT_TRUE(Game()->StepUntil([this] { return Game().IsOpen("ScenePurchase"); }, 60))
        << "the stone's purchase page";
}

TEST_F(InfusionTest, ThePossibleInfusionsListOnlyTheirTypeWithBuffsInTableOrder) {
    // Rows 1 to 3 belong to type 1 and row 4 to type 2. Type 3 has nothing to list, and its scene
    // must still open, with an empty list.
    const std::pair<int, std::vector<int>> cases[] = {{1, {1, 2, 3}}, {2, {4}}, {3, {}}};
    for (const auto& [type, rows] : cases) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, type);
        auto* list = OpenScreen<CSceneInfusionPropInfo>(CSceneInfusionPropInfo::kName, arguments);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetRows(), rows) << type;
        Game()->GetManager()->CloseScene(CSceneInfusionPropInfo::kName);
        Game()->Wait(0.5f);
    }
}

// ---- After a restart ----

// A blade forged, upgraded and infused in the forge, then put on a general,
// is worn with its level and infusion after a restart and goes into battle so.
TEST_F(ForgeScreenTest, AForgedUpgradedInfusedPieceIsWornSoInBattleAfterARestart) {
    SetItem(220, 20);
    Corps().SetGold(5000);
    CEquipmentInfo* helm = BagPiece(5211);
    ASSERT_NE(helm, nullptr);
    // The profile's own helm is taken out, so that the search for 5211 after the forging can find
    // just the new one. The returned owner is dropped, which ends the helm.
    Bag().RemoveEquipment(helm);
    CSceneForge* forge = OpenForge();
    ASSERT_NE(forge, nullptr);
    forge->SwitchPosition(1);
    ASSERT_EQ(forge->GetBlueprintId(), 6211);
    ASSERT_TRUE(forge->ForgeEquipment());
    CEquipmentInfo* made = BagPiece(5211);
    ASSERT_NE(made, nullptr);
    ASSERT_GT(made->GetInfusionId(), 0) << "a new piece rolls its first infusion";

    // A tab change resets the position to 0, so the position has to be set again after each switch
    // before the helm is in the grid.
    forge->SwitchTab(CSceneForge::kUpgrade);
    forge->SwitchPosition(1);
    forge->SelectGridEntry(IndexOf(*forge, made));
    // The target starts at 2 for a new piece at level 1; one raise makes it 3.
    forge->RaiseTarget();
    Game()->Wait(0.8f);
    ASSERT_EQ(forge->GetTargetLevel(), 3);
    forge->OnUpgrade();
    // The upgrade changes the id of the same object, from 5211 to 5213 for level 3, so the pointer
    // made stays valid.
    ASSERT_EQ(made->GetEquipmentId(), 5213);

    forge->SwitchTab(CSceneForge::kInfusion);
    forge->SwitchPosition(1);
    forge->SelectGridEntry(IndexOf(*forge, made));
    forge->OpenInfusion();
    Game()->Wait(0.4f);
    auto* dialog = dynamic_cast<CSceneInfusion*>(Game()->Top());
    ASSERT_NE(dialog, nullptr);
    // Read before Confirm, because confirming empties the pair.
    const int chosen = made->GetPreInfusionIds().at(1);
    dialog->Select(1);
    dialog->Confirm();
    Game()->Wait(0.5f);
    ASSERT_EQ(made->GetInfusionId(), chosen);

    // Put on the general, then the game starts again.
    CBankGeneralInfo* general = General(1001);
    // RemoveEquipment hands over ownership of the piece and EquipItem takes it, so the piece has
    // an owner all the way and the same object ends up on the general.
    ASSERT_TRUE(general->EquipItem(Bag().RemoveEquipment(made)));
    // Must come before the reset: Data() belongs to the harness that the next line destroys, and
    // the new one starts from what was saved.
    Data().SaveAll();
    m_game.reset();
    m_game = std::make_unique<CFrontHarness>();

    const CEquipmentInfo* worn = General(1001)->GetEquipment(1);
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->GetEquipmentId(), 5213);
    EXPECT_EQ(worn->GetInfusionId(), chosen);
    // The battle takes the bank's generals as the profile hands them over.
    auto* progress = Game().Entity<CEntityProgress>("Progress");
    ASSERT_NE(progress, nullptr);
    std::vector<Game::ProtoBuf::BankGeneralArgs> sources;
    progress->GetSourceGenerals(0, sources);
    const Game::ProtoBuf::BankGeneralArgs* fielded = nullptr;
    // The pointer leads into sources, so that vector must not change while fielded is in use.
    for (const auto& source : sources) fielded = source.id() == 1001 ? &source : fielded;
    ASSERT_NE(fielded, nullptr);
    CBankGeneralInfo inBattle(Data(), 1001);
    // This general is built from the message alone, apart from the tables. The helm's id and
    // infusion can therefore have come through nothing but the handed-over arguments.
    inBattle.LoadBankGeneral(*fielded);
    const CEquipmentInfo* carried = inBattle.GetEquipment(1);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetEquipmentId(), 5213);
    EXPECT_EQ(carried->GetInfusionId(), chosen);
    // Equal effects show that the id and the infusion together give the same result in battle as
    // on the worn piece.
    EXPECT_EQ(carried->GetEffects(), worn->GetEffects());
}

}  // namespace
