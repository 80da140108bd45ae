/*
 * Loads the real layout file, builds its form_controls layout and uses it as a player would.
 * Elements are found by id, frames are run so that they have screen bounds, and taps at the centre
 * of those bounds travel from the manager through SToScene to the scene. The results are read from
 * the radio buttons and from the list of closed scenes.
 */
#include <gtest/gtest.h>

#include "controls/CCheckButton.h"
#include "controls/CTmpForm.h"
#include "controls/CTmpWindow.h"
#include "gui/controls/ControlsTestSupport.h"
#include "widgets/CButton.h"

namespace {

using DemoFormTest = ControlsTest;

// The GUI events reach the top scene as the game system hands them on.
struct SToScene : IEventReceiver {
    IScene* scene = nullptr;
    void OnInputEvent(const SGuiEvent& event) override { scene->OnGuiEvent(event); }
};

TEST_F(DemoFormTest, TheControlsFormBuildsItsRadiosWorkAndItsWindowCloses) {
    ASSERT_TRUE(m_manager->LoadLayoutFile("layout.xml"));
    CElement* form = m_manager->CreateLayout("form_controls");
    ASSERT_NE(dynamic_cast<CTmpForm*>(form), nullptr);
    for (const char* id : {"sb_scene",  "bb_backdrop", "sb_radial", "ss_picture",  "te_panel", "cap_copy",
                           "bg_mask",   "apb_radar",   "tlb_tree",  "img_two",     "rb_one",   "cb_sound",
                           "ebr_panel", "lb_route",    "snow_fall", "fx_glow",     "vgr_rows", "hgr_icons",
                           "nsv_list",  "tw_popup",    "lbl_title", "gb_purchase", "mask_up",  "mask_down"}) {
        EXPECT_NE(form->FindElement(id), nullptr) << id;
    }
    SToScene toScene;
    toScene.scene = &m_scene;
    m_manager->SetReceiver(&toScene);
    for (int i = 0; i < 3; ++i) Frame();

    auto* second = dynamic_cast<GUI::CRadioButton*>(form->FindElement("rb_two"));
    auto* third = dynamic_cast<GUI::CRadioButton*>(form->FindElement("rb_three"));
    ASSERT_TRUE(second && third);
    EXPECT_TRUE(second->IsChecked());
    // Bounds are read only after the frames above, and the tap goes to the middle of the box.
    const SGuiRect& box = third->GetScreenBounds();
    Tap(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
    EXPECT_TRUE(third->IsChecked());
    EXPECT_FALSE(second->IsChecked());

    CElement* popup = form->FindElement("tw_popup");
    popup->SetVisible(true);
    // The popup was just made visible, so it gets a frame before its button is measured and
    // tapped.
    Frame();
    auto* close = dynamic_cast<GUI::CButton*>(popup->FindElement("inner_winbtn_close"));
    ASSERT_NE(close, nullptr);
    const SGuiRect& closeBox = close->GetScreenBounds();
    Tap(closeBox.x + closeBox.w * 0.5f, closeBox.y + closeBox.h * 0.5f);
    EXPECT_EQ(Scenes()->closed, std::vector<std::string>{"SceneTest"});
    // The relay is a local object, so the manager must let go of it before the test returns.
    m_manager->SetReceiver(&m_events);
}

}  // namespace
