#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CKernel.h"
#include "SceneHarness.h"
#include "SkipOrFail.h"
#include "builders/GeneralBuilders.h"
#include "builders/RewardBuilders.h"
#include "data/CDataSystem.h"
#include "data/StageTables.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

// Pixels of the element's screen rectangle within 8 of the colour #RRGGBB;
// scale turns screen units into the picture's pixels.
int CountNear(const CSceneHarness::SPicture& shot, const CElement* element, uint32_t rgb, float scale) {
    const SGuiRect& box = element->GetScreenBounds();
    int count = 0;
    for (int y = int(box.y * scale); y < int((box.y + box.h) * scale); ++y) {
        for (int x = int(box.x * scale); x < int((box.x + box.w) * scale); ++x) {
            const uint32_t pixel = shot.At(x, y);
            const int r = int(pixel & 0xff), g = int((pixel >> 8) & 0xff), b = int((pixel >> 16) & 0xff);
            if (std::abs(r - int(rgb >> 16)) <= 8 && std::abs(g - int((rgb >> 8) & 0xff)) <= 8 &&
                std::abs(b - int(rgb & 0xff)) <= 8)
                ++count;
        }
    }
    return count;
}

}  // namespace

// The demo stage's reward and a demo general drawn through the game's own frame.
TEST(RewardPanelPixelTest, DemoStageRewardAndGeneralCardAreDrawn) {
    CSceneHarness harness({}, true);
    if (!harness.HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << harness.GetDeviceError());
    CKernel* kernel = harness.GetKernel();
    CVarSet arguments;
    CVarSet::AddString(arguments, "form_reward_demo");
    ASSERT_NE(harness.Open(CSceneTestHost::kName, arguments), nullptr);
    harness.Wait(1.0f);
    CElement* panel = harness.Find("gbox_reward_panel");
    CElement* card = harness.Find("gbox_general_card");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(card, nullptr);

    const SStageSetting* stage = kernel->GetDataSystem()->GetStageTable().Map.at(1);
    ASSERT_FALSE(stage->RewardNums.empty());
    const SBag& bag = stage->RewardNums.front();
    FillRewardList(kernel, panel, &bag);
    FillGeneralCardById(kernel, card, 1001);
    harness.Wait(0.2f);

    const auto* list = dynamic_cast<const CRepeater*>(panel->FindElement("rpt_get_items"));
    ASSERT_NE(list, nullptr);
    // The first group of the stage: its medals and gold.
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItem(0)->GetTag(), 1001);
    EXPECT_EQ(list->GetItem(1)->GetTag(), 1002);

    // Until the cells' pictures are in.
    const auto loaded = [](const CElement* element) {
        const auto* image = dynamic_cast<const CImage*>(element);
        return image != nullptr && image->GetSprite() != nullptr && !image->IsLoading();
    };
    const CElement* medalIcon = list->GetItem(0)->FindElement("gbox_item")->FindElement("img_icon");
    const CElement* quality = card->FindElement("img_quality");
    ASSERT_TRUE(harness.StepUntil([&] { return loaded(medalIcon) && loaded(quality); }));
    harness.Step();

    const CSceneHarness::SPicture shot = harness.Screenshot();
    ASSERT_EQ(shot.width, CSceneHarness::kWidth);
    // The panel is 1000 design units wide.
    const float scale = 1000.0f / panel->GetScreenBounds().w;
    // The medal's own icon, not the stand-in of an item without a picture.
    EXPECT_GT(CountNear(shot, medalIcon, 0x2A3448, scale), 500);
    EXPECT_LT(CountNear(shot, medalIcon, 0x404850, scale), 50);
    // The general's quality frame.
    EXPECT_GT(CountNear(shot, quality, 0xC060E0, scale), 200);
    // The card's box beside the list is empty before it is filled, so the frame is the card's own.
    EXPECT_EQ(CountNear(shot, panel->FindElement("lbl_reward_title"), 0xC060E0, scale), 0);
}
