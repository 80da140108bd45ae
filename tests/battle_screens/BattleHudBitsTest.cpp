/*
 * Drives the battle screen's smaller pieces through a running demo battle and checks what they
 * show or set. Each test starts from the player's first open turn, changes a kernel property,
 * raises a HUD click or sends a battle event by hand, and then reads the camera, the elements or
 * the data tables back. Effects that take time are followed by stepping the harness until a
 * condition holds, with a frame limit so that a stuck effect fails rather than hangs. The item
 * tests share one table, read through the kernel's data system.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "anim/CUI_ANIM.h"
#include "battle/hud/CBattleHudReplayBar.h"
#include "battle_screens/BattleHudFixture.h"
#include "builders/ItemBuilders.h"
#include "controller/EBattleEvent.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"

namespace {

class BattleHudBits : public BattleHudFixture {
protected:
    // Start asserts inside a helper, which returns only from that helper; gtest then sees the
    // fatal failure after SetUp and skips the test body, so the bodies may use m_hud unchecked.
    void SetUp() override { Start(); }

    static std::string ImageOf(const CElement* element) {
        const auto* image = dynamic_cast<const CImage*>(element);
        return image != nullptr ? image->GetSourceName() : "<none>";
    }
    // Some item of the game's own table with a quality back.
    const SItemSetting* SomeItem() const {
        std::vector<const SItemSetting*> all;
        Kernel()->GetDataSystem()->GetAllItemSettings(all);
        for (const SItemSetting* item : all) {
            // The first match in table order wins; with no match the result is null, which the
            // caller has to assert on.
            if (item != nullptr && item->Quality > 0 && !PublicMethod::GetItemIconName(item).empty())
                return item;
        }
        return nullptr;
    }
};

// The camera follows the game speed: 1.25^(speed - 1) x 50, kept within 1..100, thousandths.
TEST_F(BattleHudBits, TheGameSpeedSetsTheCamerasMoveSpeed) {
    // Speed 3 gives 1.25^2 x 50 = 78.125, so 0.078125. Speed 9 gives about 298 and is held at 100,
    // and speed -30 gives about 0.05 and is held at 1. The last row checks that a plain value
    // returns after both limits.
    const struct {
        int speed;
        float smoothing;
    } rows[] = {{1, 0.05f}, {3, 0.078125f}, {9, 0.1f}, {-30, 0.001f}, {2, 0.0625f}};
    for (const auto& row : rows) {
        Kernel()->SetIntProperty("GameSpeed", row.speed);
        EXPECT_FLOAT_EQ(Camera()->GetSmoothing(), row.smoothing) << row.speed;
    }
}

// A dropped item flies with its own quality back and icon, not the template's.
TEST_F(BattleHudBits, ADroppedItemShowsItsQualityBackAndIcon) {
    const SItemSetting* item = SomeItem();
    ASSERT_NE(item, nullptr);
    CBattleLegionInfo* legion = nullptr;
    for (CBattleLegionInfo* idle : m_hud->GetIdleLegions()) {
        // An idle legion off the screen is passed over, and the last one that qualifies is kept.
        if (IsOnScreen(*idle->GetArea())) legion = idle;
    }
    ASSERT_NE(legion, nullptr);
    CBattleAreaInfo* area = legion->GetArea();
    area->AddTreasureItem(item);
    Controller()->NotifyObservers(BattleEvent::kTreasureTaken, area);
    // The area's list is emptied straight after the event, so the flight has to work from what it
    // took while being notified.
    area->ClearTreasureItems();

    CElement* layer = m_hud->FindElement("gbox_drop_item");
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(m_harness->StepUntil([layer] { return !layer->GetChildren().empty(); }, 120));
    std::vector<std::string> icons;
    for (const auto& child : layer->GetChildren().front()->GetChildren()) {
        // The quality back and the icon carry the same id, so both are gathered in child order,
        // back first. An item of quality 3 expects "ui_ico_equip_back_3.png" and then its icon.
        if (child->GetId() == "img_icon_back") icons.push_back(ImageOf(child.get()));
    }
    const std::vector<std::string> expected = {"ui_ico_equip_back_" + std::to_string(item->Quality) + ".png",
                                               PublicMethod::GetItemIconName(item)};
    EXPECT_EQ(icons, expected);
    ASSERT_TRUE(m_harness->StepUntil([layer] { return layer->GetChildren().empty(); }, 240));
    // Once the flown item has left the layer, the input must be free again.
    EXPECT_FALSE(Kernel()->IsInputLocked());
}

// Every item the game's table names shows its own icon and large picture,
// never the stand-ins: the table's icon names and the image sheets agree.
TEST_F(BattleHudBits, EveryItemOfTheGamesTableShowsItsOwnIcon) {
    std::vector<const SItemSetting*> all;
    Kernel()->GetDataSystem()->GetAllItemSettings(all);
    ASSERT_FALSE(all.empty());
    for (const SItemSetting* item : all) {
        ASSERT_NE(item, nullptr);
        const std::string icon = PublicMethod::GetItemIconName(item);
        EXPECT_NE(icon, PublicMethod::kItemTempIcon) << item->Id << " (" << item->Icon << ")";
        EXPECT_EQ(icon.find(".png.png"), std::string::npos) << item->Id;
        const std::string photo = PublicMethod::GetItemPhotoName(item);
        EXPECT_NE(photo, PublicMethod::kItemTempPhoto) << item->Id << " (" << item->Icon << ")";
        EXPECT_EQ(photo.find(".png_photo"), std::string::npos) << item->Id;
    }
}

// In an expedition the new turn's banner plays its clip on its back, then goes.
TEST_F(BattleHudBits, TheExpeditionRoundTipsPlayOnTheirBackAndHideWhenDone) {
    Battle()->SetGameMode(5);
    CElement* back = m_hud->FindElement("img_round_back");
    CElement* tips = m_hud->FindElement("img_round_tips");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(tips, nullptr);
    ASSERT_NE(back->GetAnimPlayer(), nullptr);
    Controller()->NotifyObservers(BattleEvent::kTurnBegan, Battle()->GetCurrentFaction());
    m_harness->Step();
    // In this mode the turn is announced on the HUD itself, so the separate round scene must not
    // open.
    EXPECT_EQ(m_harness->GetManager()->FindScene("SceneBattleRound"), nullptr);
    EXPECT_TRUE(back->GetAnimPlayer()->playing);
    EXPECT_TRUE(back->IsVisible());
    EXPECT_TRUE(tips->IsVisible());
    // An alpha below 1 after a single step shows that the clip already drives the element, not
    // just that its player is flagged as playing.
    EXPECT_LT(back->GetAlpha(), 1.0f);
    ASSERT_TRUE(m_harness->StepUntil([back] { return !back->GetAnimPlayer()->playing; }, 300));
    EXPECT_FALSE(back->IsVisible());
    EXPECT_FALSE(tips->IsVisible());
}

// Many presses hold the replay speed at its ends, and the label says where it stopped.
TEST_F(BattleHudBits, TheReplaySpeedLabelShowsTheSpeedAtItsLimits) {
    const auto* label = dynamic_cast<const CLabel*>(m_hud->FindElement("lbl_replay_speed"));
    ASSERT_NE(label, nullptr);
    const struct {
        const char* button;
        float speed;
        const char* text;
    } rows[] = {{"btn_replay_inc", 32.0f, "x32"}, {"btn_replay_dec", 0.03125f, "x0.03125"}};
    for (const auto& row : rows) {
        // The limits are 2^5 and 2^-5. The second row starts from the 32 the first one left, so
        // its twenty presses must cross the whole range and still stop at the lower end.
        for (int i = 0; i < 20; ++i) m_harness->Raise(SGuiEventRecord::kEventClick, row.button);
        EXPECT_FLOAT_EQ(m_hud->GetReplayBar().GetSpeed(), row.speed) << row.button;
        EXPECT_EQ(label->GetStringValue(), row.text) << row.button;
    }
}

}  // namespace
