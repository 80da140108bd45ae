/*
 * Plays through the screens that fill, swap and empty a general's equipment slot, on a running
 * front end with its demo profile. Helpers pack the general and slot into a CVarSet and open the
 * scene; a test then presses buttons or calls the screen and reads the outcome back from the bag,
 * the generals and the visible elements. Candidate lists are reduced to pairs of ids so that order
 * and wearer can be compared in one step. Bag and generals are shared by the steps of a test, so
 * what one step moves is the starting point of the next. Piece pointers end with the harness,
 * which matters where a test restarts the game.
 */
#include "builders/EquipInfoBuilders.h"
#include "forge/CSceneEquip.h"
#include "forge/CSceneEquipInfo.h"
#include "forge/EquipSlotRules.h"
#include "forge/ForgeFixture.h"
#include "generals/CSceneGeneralDetails.h"

// A general's equipment slot over the demo profile: the bag's blade 5201,
// helm 5211, rune 5231 and the set (team 5) of the mount 5241 and the seal
// 5251; general 1001 wears the blade 5202.
namespace {

// One candidate reduced to ids. Identity is lost on purpose here: two blades 5201 lying in the bag
// both become {5201, 0} and compare equal, so tests that must tell such pieces apart compare
// pointers through IndexOfPiece.
struct SCell {
    int equipmentId;
    int wearerId;  // 0 in the bag

    // Comparing two vectors of cells in EXPECT_EQ needs this operator; the default compares both
    // ids, so the right piece on the wrong general still fails.
    bool operator==(const SCell&) const = default;
};

// GoogleTest finds this through the cell's namespace and uses it for the elements of a vector, so
// a failed list prints as {5241 on 1002} and not as raw bytes.
std::ostream& operator<<(std::ostream& out, const SCell& cell) {
    return out << "{" << cell.equipmentId << " on " << cell.wearerId << "}";
}

// Keeps the order of the entries, since the order is what the grouping tests check. A null piece
// or a null wearer turns into 0.
std::vector<SCell> Cells(const std::vector<SBagGridEntry>& entries) {
    std::vector<SCell> cells;
    for (const SBagGridEntry& entry : entries) {
        cells.push_back({entry.piece != nullptr ? entry.piece->GetEquipmentId() : 0,
                         entry.wearer != nullptr ? entry.wearer->GetGeneralId() : 0});
    }
    return cells;
}

class CEquipSlotTest : public CForgeTest {
protected:
    // The two arguments carry no names, so their order is part of the call: the general first,
    // then the slot. The result is null when the opened scene is not a CSceneEquip, which is why
    // callers assert it before use.
    CSceneEquip* OpenEquip(CGeneralInfo* general, int slot) {
        CVarSet arguments;
        CVarSet::AddPointer(arguments, general);
        CVarSet::AddInt(arguments, slot);
        return OpenScreen<CSceneEquip>(CSceneEquip::kName, arguments);
    }
    CSceneEquipInfo* OpenInfo(CGeneralInfo* general, int slot) {
        CVarSet arguments;
        CVarSet::AddPointer(arguments, general);
        CVarSet::AddInt(arguments, slot);
        return OpenScreen<CSceneEquipInfo>(CSceneEquipInfo::kName, arguments);
    }
    // A new piece of the row put on the general from the bag.
    CEquipmentInfo* Wear(int generalId, int equipmentId) {
        // Creating a piece already places it in the bag, and that is where EquipFromBag takes it
        // from. The general's id must be one the bank holds, because the result of General is
        // dereferenced.
        CEquipmentInfo* piece = Bag().CreateEquipment(Data(), equipmentId);
        EXPECT_TRUE(EquipSlots::EquipFromBag(Bag(), *General(generalId), piece));
        return piece;
    }
    // Searches by address, so a given blade is found even among others of the same id. Gives -1
    // when the piece is not offered.
    int IndexOfPiece(const CSceneEquip& screen, const CEquipmentInfo* piece) {
        const auto& entries = screen.GetCandidates();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].piece == piece) return static_cast<int>(i);
        return -1;
    }
    // Counts the padding cells too. A missing grid gives -1, which no expected size can match.
    int GridCells() {
        auto* grid = dynamic_cast<CRepeater*>(Game()->Find("rpt_grids"));
        return grid != nullptr ? grid->GetItemCount() : -1;
    }
    // Lets half a second of game time pass after the close, so that a loop can open the same scene
    // again.
    void Close(const char* name) {
        Game()->GetManager()->CloseScene(name);
        Game()->Wait(0.5f);
    }
};

TEST_F(CEquipSlotTest, CandidatesGroupTheWornSetThenLoosePiecesByQualityThenWornOnes) {
    // A plain mount (quality 2, before the set's mount in the bag's order) and
    // general 1002 riding a second set mount.
    Bag().CreateEquipment(Data(), 5103);
    // Wear creates its own 5241, so the mount of the demo profile stays in the bag. That is why
    // the expected lists hold 5241 twice, once at 0 and once at 1002.
    Wear(1002, 5241);
    // This single seal is what makes team 5 a worn set for general 1001; general 1003 is given no
    // piece of it.
    ASSERT_TRUE(EquipSlots::EquipFromBag(Bag(), *General(1001), BagPiece(5251)));
    const struct {
        const char* why;
        int generalId;
        std::vector<SCell> expected;
    } cases[] = {
        // 1001 wears the seal of team 5: the set's mounts come first, bag then worn.
        {"a worn set", 1001, {{5241, 0}, {5241, 1002}, {5103, 0}}},
        // No set worn: the loose bag pieces by quality, the worn mount last.
        {"no set", 1003, {{5241, 0}, {5103, 0}, {5241, 1002}}},
    };
    // Slot 2 takes the mounts. For 1001 both 5241 form the set group, the bag's before the worn
    // one, and the plain 5103 follows. For 1003 there is no set group, so the loose 5241 and 5103
    // come first and the 5241 worn by 1002 drops to the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Cells(EquipSlots::BuildEquipmentCandidates(Bag(), &Corps().GetBanks().GetGeneralBank(),
                                                             *General(c.generalId), 2)),
                  c.expected);
        // The list is checked twice, once from the rule function and once as the screen holds it,
        // so a screen that sorted or filtered on its own would show up here.
        CSceneEquip* screen = OpenEquip(General(c.generalId), 2);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Cells(screen->GetCandidates()), c.expected);
        Close(CSceneEquip::kName);
    }
}

TEST_F(CEquipSlotTest, TheSetPiecesOwnedCountTheBagAndEveryGeneral) {
    std::vector<int> owned;
    PublicMethod::CollectOwnedEquipTeamPieces(Kernel(), 5, owned);
    EXPECT_EQ(owned, (std::vector<int>{5241, 5251})) << "both in the bag";
    // Worn by two generals.
    ASSERT_TRUE(EquipSlots::EquipFromBag(Bag(), *General(1001), BagPiece(5251)));
    // After this the bag holds neither piece, so both ids have to be collected from the generals.
    // 5241 is still expected first, although general 1001 wears the other one.
    ASSERT_TRUE(EquipSlots::EquipFromBag(Bag(), *General(1002), BagPiece(5241)));
    // Emptied so that the ids of the first call cannot stand in for a second call that finds
    // nothing.
    owned.clear();
    PublicMethod::CollectOwnedEquipTeamPieces(Kernel(), 5, owned);
    EXPECT_EQ(owned, (std::vector<int>{5241, 5251})) << "both worn";
}

TEST_F(CEquipSlotTest, TheWornPieceIsListedWithItsWearerAndPreselected) {
    CSceneEquip* screen = OpenEquip(General(1001), 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Cells(screen->GetCandidates()), (std::vector<SCell>{{5201, 0}, {5202, 1001}}));
    // Index 1 is the worn 5202: the screen opens on the piece already in the slot and not on the
    // first candidate.
    EXPECT_EQ(screen->GetSelection(), 1);
    auto* grid = dynamic_cast<CRepeater*>(Game()->Find("rpt_grids"));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(PublicMethod::FindChild(grid->GetItem(1), "gbox_general_info")->IsVisible()) << "his head";
    EXPECT_TRUE(PublicMethod::FindChild(grid->GetItem(1), "img_sel")->IsVisible());
    // The slot is held: the chosen piece replaces, but not with itself.
    EXPECT_TRUE(Game().IsShown("btn_replace"));
    EXPECT_FALSE(Game().IsShown("btn_equip"));
    EXPECT_FALSE(Game()->Find("btn_replace")->IsEnabled());
    // Moves the choice to the bag's 5201, a piece other than the worn one, and that alone has to
    // enable the button.
    screen->Select(0);
    EXPECT_TRUE(Game()->Find("btn_replace")->IsEnabled());
}

TEST_F(CEquipSlotTest, TheGridIsPaddedTo24CellsThenToWholeRows) {
    // 24 cells are the least. 28 candidates do not fit, and the next size expected is 32, which
    // makes a row eight cells wide; 24 candidates fill the grid exactly and get no extra row.
    const struct {
        int candidates;
        int cells;
    } cases[] = {{28, 32}, {24, 24}, {0, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.candidates);
        // The worn blade is one of the blade slot's candidates; nobody wears a helm.
        FillBag(5201, c.candidates > 0 ? c.candidates - 1 : 0);
        // For 28 candidates the bag holds 27 blades and general 1001 wears the 28th. For none,
        // FillBag has just emptied the bag, helm included, so slot 1 of general 1002 has nothing
        // to offer.
        CSceneEquip* screen = OpenEquip(General(c.candidates > 0 ? 1001 : 1002), c.candidates > 0 ? 0 : 1);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(static_cast<int>(screen->GetCandidates().size()), c.candidates);
        EXPECT_EQ(GridCells(), c.cells);
        // The hidden cells must account for the whole difference: 32 - 28 = 4, 24 - 24 = 0 and 24
        // - 0 = 24.
        EXPECT_EQ(EmptyCells(), c.cells - c.candidates);
        if (c.candidates == 0) {
            EXPECT_TRUE(Game().IsShown("gbox_empty_info"));
            EXPECT_FALSE(Game()->Find("btn_equip")->IsEnabled());
        }
        // Closed before the next round, because FillBag destroys the bag's pieces and the entries
        // of an open screen point at them.
        Close(CSceneEquip::kName);
    }
}

TEST_F(CEquipSlotTest, AReplaceWithAnotherGeneralsPieceSwapsThemAndLeavesTheBag) {
    CEquipmentInfo* blade = BagPiece(5201);
    ASSERT_TRUE(EquipSlots::EquipFromBag(Bag(), *General(1002), blade));
    CEquipmentInfo* own = General(1001)->GetEquipment(0);
    // Counted after the blade has left the bag. A swap between two generals must keep this number,
    // while a replace that sent the old piece to the bag would raise it by one.
    const size_t bagPieces = Bag().GetEquipments().size();
    CSceneEquip* screen = OpenEquip(General(1001), 0);
    ASSERT_NE(screen, nullptr);
    const int index = IndexOfPiece(*screen, blade);
    ASSERT_GE(index, 0);
    screen->Select(index);
    ASSERT_TRUE(Game().Press("btn_replace"));
    // The pointers are compared, not the ids, so this proves that the same two objects changed
    // places and that no copies were made.
    EXPECT_EQ(General(1001)->GetEquipment(0), blade);
    EXPECT_EQ(General(1002)->GetEquipment(0), own);
    EXPECT_EQ(Bag().GetEquipments().size(), bagPieces);
    EXPECT_FALSE(Game().IsOpen(CSceneEquip::kName));
    EXPECT_TRUE(Played("sfx_occupy.wav"));
}

TEST_F(CEquipSlotTest, AReplaceFromTheBagPutsTheOldPieceBackWholeAndSurvivesARestart) {
    CEquipmentInfo* blade = BagPiece(5201);
    // The popup stays open under the picker, so one successful replace has to close two scenes;
    // both are checked after the press.
    ASSERT_NE(OpenInfo(General(1001), 0), nullptr);
    // The popup's Replace opens the candidates over it.
    ASSERT_TRUE(Game().Press("btn_replace"));
    auto* screen = dynamic_cast<CSceneEquip*>(Game()->Top());
    ASSERT_NE(screen, nullptr);
    screen->Select(IndexOfPiece(*screen, blade));
    ASSERT_TRUE(Game().Press("btn_replace"));
    EXPECT_FALSE(Game().IsOpen(CSceneEquip::kName));
    EXPECT_FALSE(Game().IsOpen(CSceneEquipInfo::kName));
    EXPECT_EQ(General(1001)->GetEquipment(0), blade);
    // An assert and not an expect, since the next line dereferences the piece found in the bag.
    ASSERT_EQ(CountPieces(5202), 1);
    // The piece that comes back must still have its setting, not just its id.
    EXPECT_NE(BagPiece(5202)->GetEquipmentSetting(), nullptr);

    // The old harness is destroyed before the new one is built; assigning directly would construct
    // the second while the first still runs. From here on blade and screen dangle, so everything
    // is fetched again by id. Nothing in this test saves explicitly, so the replacement has to
    // reach the stored profile by the game's own path.
    m_game.reset();
    m_game = std::make_unique<CFrontHarness>();
    ASSERT_NE(General(1001)->GetEquipment(0), nullptr);
    EXPECT_EQ(General(1001)->GetEquipment(0)->GetEquipmentId(), 5201);
    EXPECT_EQ(CountPieces(5202), 1);
    // The blade is worn now, so the bag must not have kept a second one through the restart.
    EXPECT_EQ(CountPieces(5201), 0);
}

TEST_F(CEquipSlotTest, EquipFromTheBagThenUnequipInThePopup) {
    CSceneEquip* screen = OpenEquip(General(1002), 2);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(Cells(screen->GetCandidates()), (std::vector<SCell>{{5241, 0}}));
    EXPECT_TRUE(Game().IsShown("btn_equip"));
    // No candidate was selected by the test: for an empty slot the screen has to have chosen the
    // first one itself, or this press would equip nothing.
    ASSERT_TRUE(Game().Press("btn_equip"));
    ASSERT_NE(General(1002)->GetEquipment(2), nullptr);
    EXPECT_EQ(General(1002)->GetEquipment(2)->GetEquipmentId(), 5241);
    EXPECT_EQ(CountPieces(5241), 0);

    ASSERT_NE(OpenInfo(General(1002), 2), nullptr);
    EXPECT_TRUE(Game().IsShown("gbox_equip"));
    ASSERT_TRUE(Game().Press("btn_unequip"));
    EXPECT_EQ(General(1002)->GetEquipment(2), nullptr);
    // The round trip ends where it began, with the one mount in the bag and the slot empty.
    EXPECT_EQ(CountPieces(5241), 1);
    EXPECT_FALSE(Game().IsOpen(CSceneEquipInfo::kName));
}

TEST_F(CEquipSlotTest, TheRuneSlotOffersTheRunesOfTheGeneralsTypeUnderItsOwnTitle) {
    CSceneEquip* screen = OpenEquip(General(1002), EquipSlots::kRuneSlot);
    ASSERT_NE(screen, nullptr);
    // The bag also holds a blade, a helm, a mount and a seal at this point; none of them may
    // appear in the rune slot.
    EXPECT_EQ(Cells(screen->GetCandidates()), (std::vector<SCell>{{5231, 0}}));
    ASSERT_TRUE(Game().Press("btn_equip"));
    ASSERT_NE(General(1002)->GetEquipment(EquipSlots::kRuneSlot), nullptr);
    // The rune was moved and not copied: the bag had one and now has none.
    EXPECT_EQ(CountPieces(5231), 0);
}

TEST_F(CEquipSlotTest, AnAddressThatIsNoGeneralOfThePlayersChangesNothing) {
    // It has the id of one of the player's generals but is a separate object on the stack. A
    // lookup by id would accept it, so the screen has to compare addresses with the bank's
    // generals.
    CGeneralInfo stranger(Data(), 1002);
    CSceneEquip* screen = OpenEquip(&stranger, 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetGeneral(), nullptr);
    EXPECT_TRUE(screen->GetCandidates().empty());
    // The handlers are called directly because a disabled button would stop a press before it
    // reached them. They have to cope with a null general and an empty list on their own.
    screen->OnEquipClicked();
    screen->OnReplaceClicked();
    EXPECT_EQ(stranger.GetEquipment(0), nullptr);
    EXPECT_EQ(CountPieces(5201), 1);
}

TEST_F(CEquipSlotTest, TheDetailsSlotButtonsOpenTheSlotScreensAndShowTheChange) {
    // Opens the details on the tab with the equipment slots. Here the integer goes in before the
    // general, the reverse of OpenEquip. A failed open returns null without touching the tab.
    const auto details = [this](int generalId) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, 0);
        CVarSet::AddPointer(arguments, General(generalId));
        auto* screen = OpenScreen<CSceneGeneralDetails>(CSceneGeneralDetails::kName, arguments);
        if (screen != nullptr) screen->SelectTab(1);
        Game()->Wait(0.3f);
        return screen;
    };
    // An empty rune slot: the candidates, and the rune on the details once equipped.
    ASSERT_NE(details(1002), nullptr);
    EXPECT_FALSE(Game().IsShown("gbox_rune/img_rune_icon"));
    // The box is part of the path because the name btn_equip occurs in several slot boxes and
    // again in the picker.
    ASSERT_TRUE(Game().Press("gbox_rune/btn_equip"));
    auto* picker = dynamic_cast<CSceneEquip*>(Game()->Top());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetSlot(), EquipSlots::kRuneSlot);
    ASSERT_TRUE(Game().Press("btn_equip"));
    // The picker must have closed itself and uncovered the details, which were open all the time
    // and so had to refresh their rune icon in place.
    EXPECT_EQ(TopName(), CSceneGeneralDetails::kName);
    EXPECT_TRUE(Game().IsShown("gbox_rune/img_rune_icon")) << "the details heard the change";
    Close(CSceneGeneralDetails::kName);

    // A held slot: the worn piece's popup.
    ASSERT_NE(details(1001), nullptr);
    ASSERT_TRUE(Game().Press("gbox_equip_0/btn_equip"));
    // The same kind of button leads to a different scene depending on the slot: an empty one
    // opened CSceneEquip above, a held one opens CSceneEquipInfo.
    auto* popup = dynamic_cast<CSceneEquipInfo*>(Game()->Top());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetSlot(), 0);
    EXPECT_TRUE(Game().IsShown("gbox_equip"));
}

}  // namespace
