// The cure items over the demo battle: used on the legion of an area, or
// bought first when none is held.
#include <gtest/gtest.h>

#include <string>

#include "battle/dialogs/CSceneCure.h"
#include "controller/IBattleProfile.h"
#include "data/SBag.h"
#include "scene/battle_dialogs/BattleDialogFixture.h"
#include "scene/dialogs/DialogTestSupport.h"

namespace {

// The profile's bag, as the corps holds it.
class CBagProfile : public IBattleProfile {
public:
    CFakeCorpsEntity* corps = nullptr;
    bool CanAfford(const SBag& cost) const override {
        for (const SIntTriple& item : cost.Items) {
            if (corps == nullptr || corps->GetItemCount(item.Id) < item.Count) return false;
        }
        return true;
    }
    bool Pay(const SBag& cost) override {
        if (!CanAfford(cost)) return false;
        for (const SIntTriple& item : cost.Items) corps->items[item.Id] -= item.Count;
        return true;
    }
};

class CureDialogTest : public BattleDialogTest {
protected:
    CBagProfile profile;

    void RegisterEntities(CEntityFactory& factory) override {
        factory.Register<CFakeCorpsEntity>("Multiplayer");
    }
    CFakeCorpsEntity* Corps() const {
        return dynamic_cast<CFakeCorpsEntity*>(kernel->GetEntity("Multiplayer"));
    }
    void SetUp() override {
        BattleDialogTest::SetUp();
        ASSERT_NE(Corps(), nullptr);
        profile.corps = Corps();
        controller->SetProfile(&profile);
    }
    void TearDown() override {
        if (controller != nullptr) controller->SetProfile(nullptr);
        BattleDialogTest::TearDown();
    }
};

// With none held the button buys: box 19, then the shop on the item.
TEST_F(CureDialogTest, NoneHeldLeadsThroughBoxNineteenToTheShop) {
    // As opened, and with the second item chosen.
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second);
        TearDown();
        SetUp();
        auto* cure = dynamic_cast<CSceneCure*>(OpenWith(CSceneCure::kName, Area(101)));
        ASSERT_NE(cure, nullptr);
        EXPECT_EQ(cure->GetSelectedItemId(), 501);
        if (second) {
            CRepeater* grid = Repeater("rpt_item");
            ASSERT_NE(grid, nullptr);
            ASSERT_EQ(grid->GetItemCount(), 2);
            harness->Top()->DispatchGuiEvent(2, grid->GetItem(1)->FindElement("btn_grid"), 0);
            EXPECT_EQ(cure->GetSelectedItemId(), 502);
        }
        EXPECT_EQ(TextAt("btn_ok"), "buy_item");
        ASSERT_TRUE(harness->Click("btn_ok"));
        ASSERT_FALSE(harness->GetBoxes().empty());
        EXPECT_EQ(harness->GetBoxes().back().id, CSceneCure::kShopBox);
        // The server time is known: the store opens at once.
        kernel->SetServerTime(1700000000);
        ASSERT_TRUE(harness->Click("btn_ok"));
        ASSERT_TRUE(harness->StepUntil([&] { return IsOpen("ScenePurchase"); }, 60));
        EXPECT_TRUE(IsOpen(CSceneCure::kName));
        EXPECT_EQ(kernel->GetSettings().GetInt("MsgBoxId"), CSceneCure::kShopBox);
    }
}

// The area bar's cure button: a held item heals the legion, is spent, and
// the dialog closes.
TEST_F(CureDialogTest, AHeldItemHealsTheLegionAndIsSpent) {
    Corps()->items[501] = 2;
    CBattleLegionInfo* legion = Area(101)->GetLegion();
    ASSERT_NE(legion, nullptr);
    legion->SetStrength(legion->GetMaxStrength() / 2);
    const int before = legion->GetStrength();
    ASSERT_NE(OpenWith(CSceneCure::kName, Area(101)), nullptr);
    EXPECT_EQ(TextAt("btn_ok"), "use");
    ASSERT_TRUE(harness->Click("btn_ok"));
    EXPECT_TRUE(WaitClosed(CSceneCure::kName));
    EXPECT_EQ(Corps()->items[501], 1);
    EXPECT_GT(legion->GetStrength(), before);
}

}  // namespace
