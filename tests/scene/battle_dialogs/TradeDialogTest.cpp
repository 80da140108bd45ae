// The role's trade offers over the demo conquest, its role set up by the test.
#include <gtest/gtest.h>

#include <vector>

#include "battle/dialogs/CSceneBattleTrade.h"
#include "scene/battle_dialogs/BattleDialogFixture.h"
#include "widgets/CRepeaterItem.h"

namespace {

class TradeDialogTest : public ConquestDialogTest {
protected:
    int Role() const override { return 1; }
    void SetUp() override {
        ConquestDialogTest::SetUp();
        if (HasFatalFailure()) return;
        player->SetCoin(250);
        player->SetFeat(0);
    }
    CElement* BuyButton(int offer) const {
        CRepeaterItem* row = ItemTagged(Repeater("rpt_trade"), offer);
        return row != nullptr ? row->FindElement("btn_buy") : nullptr;
    }
};

// The trade button: the offers of the role, buyable as the trade command
// allows; a purchase pays, is recorded and closes the dialog.
TEST_F(TradeDialogTest, TheRolesOffersAreBoughtWithTheTradeCommand) {
    auto* trade = dynamic_cast<CSceneBattleTrade*>(harness->Open(CSceneBattleTrade::kName));
    ASSERT_NE(trade, nullptr);
    EXPECT_TRUE(controller->IsPaused());
    ASSERT_EQ(trade->GetOffers().size(), 3u);
    const struct {
        int offer;
        bool enabled;
    } cases[] = {
        {901, true},   // 200 coin, held
        {902, false},  // 50 feat, none held
        {903, false},  // needs 901 first
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.offer);
        CElement* buy = BuyButton(row.offer);
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(buy->IsEnabled(), row.enabled);
    }
    harness->Top()->DispatchGuiEvent(2, BuyButton(901), 0);
    EXPECT_TRUE(WaitClosed(CSceneBattleTrade::kName));
    EXPECT_FALSE(controller->IsPaused());
    EXPECT_EQ(player->GetCoin(), 50);
    ASSERT_EQ(player->GetTradeRecords().count(901), 1u);
    EXPECT_EQ(player->GetTradeRecords().at(901), 1);
}

TEST_F(TradeDialogTest, WithoutARoleNothingIsOffered) {
    Countries().Owned.back()->Role = 0;
    auto* trade = dynamic_cast<CSceneBattleTrade*>(harness->Open(CSceneBattleTrade::kName));
    ASSERT_NE(trade, nullptr);
    EXPECT_TRUE(trade->GetOffers().empty());
    EXPECT_TRUE(Visible("lbl_empty"));
}

}  // namespace
