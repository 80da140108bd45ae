/*
 * Runs the kernel with its real GUI and guide systems and checks how they work together over whole
 * frames: screen size by orientation, clips and tweens on a packed form, touch filtering by a
 * guidance step, and the order of updating and drawing. Start brings the kernel up, WaitShown runs
 * frames until a form is visible, and Tap sends a touch through the same kernel entry points for
 * press and release. The last test needs no kernel and checks recursive colouring on bare
 * elements.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CForm.h"
#include "CGUISystem.h"
#include "PackedBundle.h"
#include "RegisterGuiCreators.h"
#include "anim/CGuideSystem.h"
#include "anim/CGuideTouchHandler.h"
#include "anim/CUI_ANIM.h"
#include "anim/IGuideTouchContext.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "gui/WidgetTestSupport.h"
#include "input/knTouchTracker.h"
#include "kernel/KernelTestSupport.h"
#include "util/CVarSet.h"

namespace {

// A guidance target on an element of the GUI, hit-tested by its screen bounds.
class CElementTarget : public IGuideTouchContext {
public:
    // Not owned, and used without a null check, so it must be set before the target is passed to
    // SetGuide and stay alive while the guide is active.
    CElement* element = nullptr;
    bool HitTest(CKernel*, int, float x, float y) override { return element->HitTest(x, y); }
    void OnPressed() override {}
    bool GetGuideRect(float rect[4], float anchor[2]) override {
        const SGuiRect& b = element->GetScreenBounds();
        rect[0] = b.x;
        rect[1] = b.y;
        rect[2] = b.w;
        rect[3] = b.h;
        // The anchor is the centre of the element's bounds.
        anchor[0] = b.x + b.w / 2.0f;
        anchor[1] = b.y + b.h / 2.0f;
        return true;
    }
    std::string Describe() override { return element->GetId(); }
};

// The kernel with the real GUI and guide systems on the packed bundle; every
// other system is a fake.
class GuiSystemTest : public KernelTest {
protected:
    CPackedBundle m_bundle;
    CEventLog m_events;

    CKernel* Start(int width, int height, int orientation) {
        FakeAll({"GUISystem", "GuideSystem"});
        // Comes before the kernel starts, so the creators are registered by the time a layout is
        // built.
        RegisterGuiCreators(CEntityFactory::GetInstance());
        MakeKernel()->Start(width, height, orientation, 0, nullptr, "x86_64");
        CGuiManager::GetInstance()->SetReceiver(&m_events);
        return m_kernel;
    }
    void TearDown() override {
        // The tracker is a process-wide singleton; a touch left in it would carry over into the
        // next test.
        knTouchTracker::GetInstance().Clear();
        KernelTest::TearDown();
    }
    // The downcasts here and in Guide are valid because Start leaves exactly these two systems
    // real. Adding either to the fakes would make its cast wrong.
    CGUISystem* Gui() const { return static_cast<CGUISystem*>(m_kernel->GetSystem("GUISystem")); }
    CGuideSystem* Guide() const { return static_cast<CGuideSystem*>(m_kernel->GetSystem("GuideSystem")); }

    // Runs frames until the form's pictures have loaded and it shows.
    void WaitShown(CElement* form) {
        auto* shown = static_cast<CForm*>(form);
        // The deadline only bounds a hang: a loaded machine loads them late.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!shown->IsShowing() && std::chrono::steady_clock::now() < deadline) {
            // Zero time per frame lets loading proceed without moving clips or tweens on, so a
            // test starts from the same state however long the wait was.
            m_kernel->Update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(shown->IsShowing()) << "the form's pictures never loaded";
    }

    // The tracker issues the touch id, and press and release must reach the kernel with the same
    // one. The tracker is told first both times, and a frame of a quarter second follows.
    void Tap(float x, float y) {
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        const int id = tracker.TouchBegan(x, y);
        m_kernel->OnTouchBegan(id, x, y);
        tracker.TouchEnded(x, y);
        m_kernel->OnTouchEnded(id, x, y);
        m_kernel->Update(0.25f);
    }
};

// With orientation 2 the GUI's width is the design height and the reverse; with 0 the sides stay
// as they are.
TEST_F(GuiSystemTest, PortraitOrientationsExchangeTheScreensSides) {
    for (int orientation : {0, 2}) {
        Start(1024, 768, orientation);
        const SScreenLayout& screen = m_kernel->GetScreen();
        const knVec2 size = CGuiManager::GetInstance()->GetScreenPixelSize();
        if (orientation == 2) {
            EXPECT_EQ(size.x, static_cast<float>(screen.designHeight));
            EXPECT_EQ(size.y, static_cast<float>(screen.designWidth));
        } else {
            EXPECT_EQ(size.x, static_cast<float>(screen.designWidth));
            EXPECT_EQ(size.y, static_cast<float>(screen.designHeight));
        }
        EXPECT_NE(m_kernel->GetGuiActionManager(), nullptr);
        EXPECT_EQ(m_kernel->GetGuiActionManager(), Gui()->GetGuiActionManager());
        // The loop starts a second kernel within one test, and Start registers the creators again,
        // so both the kernel and the factory are emptied between passes.
        ShutdownKernel();
        CEntityFactory::GetInstance().Clear();
    }
}

TEST_F(GuiSystemTest, TheWidgetsFormPlaysItsClipsAndATweenAndAGuideLetsOnlyATapOnItsButton) {
    Start(1334, 750, 0);
    CElement* form = CGuiManager::GetInstance()->CreateLayout("form_widgets");
    ASSERT_NE(form, nullptr);
    WaitShown(form);
    CElement* panel = form->FindElement("grp_panel");
    CElement* title = form->FindElement("lbl_title");
    CElement* ok = form->FindElement("btn_ok");
    ASSERT_NE(panel->GetAnimPlayer(), nullptr);
    EXPECT_EQ(panel->GetAnimPlayer()->clipNames, (std::vector<std::string>{"slide_in", "pulse"}));

    // The default clip: the panel fades in while its title drops to its place.
    ASSERT_TRUE(panel->PlayAnim(""));
    // Read before any frame has run: PlayAnim itself puts the clip's first pose on the panel and
    // on the title below it.
    EXPECT_FLOAT_EQ(panel->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(title->GetMargin().top, -40.0f);
    for (int i = 0; i < 30; ++i) m_kernel->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(panel->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(title->GetMargin().top, 12.0f);
    EXPECT_FALSE(panel->GetAnimPlayer()->playing);

    // The looping pulse swells the OK button.
    ASSERT_TRUE(panel->PlayAnim("pulse"));
    float largest = 1.0f;
    for (int i = 0; i < 20; ++i) {
        m_kernel->Update(1.0f / 30.0f);
        // The pulse grows and shrinks again, so the peak is tracked across the frames; the last
        // frame alone could show any phase.
        largest = std::max(largest, ok->GetRequestedScale().x);
    }
    EXPECT_GT(largest, 1.04f);
    panel->StopAnim("");

    // A tween sequence: the round button fades out and back in.
    CElement* round = form->FindElement("btn_round");
    CGUIActionManager* actions = Gui()->GetGuiActionManager();
    auto* fade = static_cast<CUIFade*>(actions->CreateAction(6));
    fade->Prepare(0.2f);
    fade->from = 255;
    fade->to = 55;
    // The signed change from start to end, 55 - 255 = -200, set by hand along with the two ends.
    fade->delta = -200;
    CVarSet list;
    CVarSet::AddPointer(list, fade);
    CVarSet::AddPointer(list, actions->Reverse(fade));
    actions->CreateSequence(list)->Run(round);
    // The fade lasts six frames of 1/30 and its reverse another six, so 20 frames cover both. The
    // minimum catches the turning point at 55/255, about 0.216, and the final alpha shows that the
    // reverse ran to its end.
    float lowest = 1.0f;
    for (int i = 0; i < 20; ++i) {
        m_kernel->Update(1.0f / 30.0f);
        lowest = std::min(lowest, round->GetAlpha());
    }
    EXPECT_NEAR(lowest, 55.0f / 255.0f, 0.02f);
    EXPECT_NEAR(round->GetAlpha(), 1.0f, 1e-4f);
    m_kernel->Update(0.1f);
    EXPECT_TRUE(actions->GetRunning().empty());

    // A guidance step on the OK button: a tap beside it never reaches the GUI.
    CElementTarget target;
    target.element = ok;
    Guide()->SetGuide(&target);
    ASSERT_NE(m_kernel->GetTouchFilter(), nullptr);
    const SGuiRect& okBounds = ok->GetScreenBounds();
    const SGuiRect& roundBounds = round->GetScreenBounds();
    Tap(roundBounds.x + roundBounds.w / 2.0f, roundBounds.y + roundBounds.h / 2.0f);
    // Counts presses, not clicks, because a click could be missing for other reasons. No press at
    // all shows that the touch was stopped before it reached the button.
    EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventPressed, "btn_round"), 0);
    EXPECT_FALSE(static_cast<CGuideTouchHandler*>(m_kernel->GetTouchFilter())->IsTapped());
    Tap(okBounds.x + okBounds.w / 2.0f, okBounds.y + okBounds.h / 2.0f);
    EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventClick, "btn_ok"), 1);
    EXPECT_TRUE(static_cast<CGuideTouchHandler*>(m_kernel->GetTouchFilter())->IsTapped());

    // Clearing the step also takes the filter away, so it never calls a target that is gone.
    Guide()->ClearGuide();
    EXPECT_EQ(m_kernel->GetTouchFilter(), nullptr);
    Tap(roundBounds.x + roundBounds.w / 2.0f, roundBounds.y + roundBounds.h / 2.0f);
    // The same tap at the same place now clicks, so it was the filter that stopped the first one
    // and not a wrong position.
    EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventClick, "btn_round"), 1);
}

// Writes down, each time it is drawn, how many guidance shades the device
// has drawn so far.
class CShadeCounter : public CElement {
public:
    // Neither pointer is owned. Both must be set before the first draw, since OnRender uses the
    // device unchecked.
    knRecordingGraphics* device = nullptr;
    const knTexture* shade = nullptr;
    std::vector<int> seen;

    // A draw counts as a shade when its first texture is the shade texture. The total covers
    // everything recorded since the last ClearLog.
    int Shades() const {
        int n = 0;
        for (const auto& flush : device->GetFlushes()) {
            for (const knDrawRecord& record : flush.records) n += record.textures[0] == shade ? 1 : 0;
        }
        return n;
    }

protected:
    void OnRender() override {
        // Draws still waiting in the batch are not in the record yet, so they are flushed before
        // counting; otherwise a shade drawn earlier in the frame could be missed.
        device->Flush();
        seen.push_back(Shades());
    }
};

TEST_F(GuiSystemTest, AFrameDrawsTheGuiAndThenTheGuidanceOnceEach) {
    knRecordingGraphics device;
    // The recording device is installed and set up before the kernel starts, so that whatever the
    // kernel draws goes to it.
    knGraphics::SetInstance(&device);
    device.Init(1334, 750, 0, 1334, 750);
    device.CreateDefaultShaders();
    Start(1334, 750, 0);
    CElement* form = CGuiManager::GetInstance()->CreateLayout("form_widgets");
    ASSERT_NE(form, nullptr);
    auto* counter = static_cast<CShadeCounter*>(
        CGuiManager::GetInstance()->AddChild(std::make_unique<CShadeCounter>(), true));
    counter->device = &device;
    counter->shade = Guide()->GetShadeTexture();
    counter->SetWidth(40.0f);
    counter->SetHeight(40.0f);
    CElementTarget target;
    target.element = form->FindElement("btn_ok");
    Guide()->SetGuide(&target);
    m_kernel->Update(0.1f);
    // Drops what was recorded during start-up, so the counts below cover one Draw alone.
    device.ClearLog();
    m_kernel->Draw();
    // One entry means that the GUI was drawn once, and its value 0 means that no shade had been
    // drawn by then. The count of 1 below therefore comes from after the GUI.
    EXPECT_EQ(counter->seen, (std::vector<int>{0})) << "the GUI is drawn once, before the guidance";
    EXPECT_EQ(counter->Shades(), 1) << "the guidance is drawn once";
    // The target and the device are locals, so the kernel that uses them is shut down first, and
    // the global device pointer is reset before the device goes out of scope.
    ShutdownKernel();
    knGraphics::SetInstance(nullptr);
}

TEST_F(GuiSystemTest, TweensRunAfterTheTreeSoTheirValueIsTheOneDrawn) {
    Start(1334, 750, 0);
    CElement* form = CGuiManager::GetInstance()->CreateLayout("form_widgets");
    ASSERT_NE(form, nullptr);
    WaitShown(form);
    CElement* panel = form->FindElement("grp_panel");
    // The clip holds the panel's alpha at 1 once it has ended its fade.
    panel->PlayAnim("");
    for (int i = 0; i < 20; ++i) m_kernel->Update(1.0f / 30.0f);
    // Started again so that the clip and the tween both write the panel's alpha in the same
    // frames. The one that runs later decides what is drawn.
    panel->PlayAnim("");
    auto* fade = static_cast<CUIFade*>(Gui()->GetGuiActionManager()->CreateAction(6));
    fade->Prepare(10.0f);
    // Equal ends make the tween write the same value in each frame, 51/255 = 0.2, and ten seconds
    // keep it running past both steps below. Any other alpha would mean that the clip wrote last.
    fade->from = 51;
    fade->to = 51;
    fade->Run(panel);
    m_kernel->Update(0.1f);
    m_kernel->Update(0.1f);
    EXPECT_NEAR(panel->GetAlpha(), 0.2f, 1e-4f);
}

}  // namespace

// Multiplying by 0x80 in each colour channel turns 0xFF into 0x80 and leaves 0 at 0. The
// grandchild also ends at 0x80: had the tint built up from level to level, it would be darker than
// its parent. With false, the given colour simply replaces the one each element had.
TEST(ColorRecursiveTest, MultiplyTintsEachElementFromItsOwnColour) {
    CElement parent;
    auto* child = parent.AddChild(std::make_unique<CElement>(), false);
    auto* grandchild = child->AddChild(std::make_unique<CElement>(), false);
    parent.SetColor(0xFF0000FFu);
    child->SetColor(0xFF00FF00u);
    grandchild->SetColor(0xFFFF0000u);
    parent.SetColorRecursive(0xFF808080u, true);
    EXPECT_EQ(parent.GetColor(), 0xFF000080u);
    EXPECT_EQ(child->GetColor(), 0xFF008000u);
    EXPECT_EQ(grandchild->GetColor(), 0xFF800000u);
    parent.SetColorRecursive(0xFF336699u, false);
    for (const CElement* e : {static_cast<const CElement*>(&parent), static_cast<const CElement*>(child),
                              static_cast<const CElement*>(grandchild)}) {
        EXPECT_EQ(e->GetColor(), 0xFF336699u);
    }
}
