/*
 * Checks forms, groups and box pages with the widgets, the loader and the recording device in
 * place. Forms are built from XML, Frame drives the tree, RunLoader completes pending loads, and
 * results are read from the event log, the widget state or the vertices that reached the device.
 * Loads stay pending until RunLoader is called, which lets a case look at a form between the
 * request and the arrival.
 */
#include <string>

#include "gui/WidgetTestSupport.h"
#include "image/knImage.h"
#include "widgets/CGroup.h"
#include "widgets/CGuiBox.h"
#include "widgets/CImage.h"

namespace {

using Touch = SGuiEventRecord;

class FormBoxTest : public WidgetTest {
protected:
    // Counts the vertices of one render. The log is cleared first to keep earlier frames out, and
    // the flush pushes out what the render has batched, since the count is taken from flushes.
    int DrawnVertices() {
        m_device->ClearLog();
        m_manager->Render();
        m_device->Flush();
        int count = 0;
        for (const auto& flush : m_device->GetFlushes()) count += flush.vertexCount;
        return count;
    }
};

TEST_F(FormBoxTest, AHiddenModalFormStillBlocksTheFormsBelow) {
    Build(R"(<Form id="below" sound="">
        <Button id="button" normalimage="ui_btn_normal.png" width="192" height="64" margin="100,100,0,0"/>
    </Form>)");
    // Built after the other form, so it lies on top. The tap point (150, 130) is inside the
    // button, which spans 100 to 292 across and 100 to 164 down, so a missing click can only be
    // due to the modal form.
    CElement* modal = Build(R"(<Form id="modal" modal="true" visible="false" sound=""/>)");
    Frame();
    Tap(150, 130);
    EXPECT_EQ(m_events.Count(Touch::kEventClick, "button"), 0);
    // The modal pointer is dangling from here on. The same tap now reaches the button, which
    // proves that the point was right the first time.
    m_manager->DeleteChild(modal);
    Tap(150, 130);
    EXPECT_EQ(m_events.Count(Touch::kEventClick, "button"), 1);
}

// At first only one of the two images has a texture to load, so that load alone holds the form
// back. The second image gets its texture later, to make the form unready again.
TEST_F(FormBoxTest, AFormShowsOnceItsLoadsArriveAndThenStaysShown) {
    auto* form = static_cast<CForm*>(Build(R"(<Form id="form" sound="">
        <Image id="one" texture="ui_icons.png"/><Image id="two"/></Form>)"));
    auto* one = static_cast<CImage*>(form->FindElement("one"));
    auto* two = static_cast<CImage*>(form->FindElement("two"));
    EXPECT_FALSE(form->IsShowing());
    RunLoader();
    EXPECT_TRUE(form->IsShowing());
    // Before the first update the form follows its readiness both ways.
    two->SetTexture("ui.png");
    EXPECT_FALSE(form->IsShowing());
    RunLoader();
    EXPECT_TRUE(form->IsShowing());
    // This frame contains the first update, after which the form keeps showing whatever its
    // readiness does. IsReady still goes false and true with the new load.
    Frame();
    // After it a new load leaves the form on screen.
    one->SetTexture("blank.png");
    EXPECT_TRUE(one->IsLoading());
    EXPECT_FALSE(form->IsReady());
    EXPECT_TRUE(form->IsShowing());
    RunLoader();
    EXPECT_TRUE(form->IsReady());
}

// A Group draws its back image nine-sliced unless drawmode says otherwise, while a GroupBox stays
// nine-sliced even when drawmode asks for stretching.
TEST_F(FormBoxTest, GroupsDrawTheirBackImageInTheirModeAndGroupBoxesNineSliced) {
    struct SCase {
        const char* xml;
        EExtMode mode;
    };
    const SCase cases[] = {
        {R"(<Group id="g" backimage="border_1.png" width="100" height="100"/>)", kExtNineSlice},
        {R"(<Group id="g" backimage="border_1.png" drawmode="stretch" width="100" height="100"/>)",
         kExtStretch},
        {R"(<GroupBox id="g" backimage="border_1.png" drawmode="stretch" width="100" height="100"/>)",
         kExtNineSlice},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.xml);
        CElement* form = Build(std::string(R"(<Form id="form" sound="">)") + c.xml + "</Form>");
        Frame();
        auto* group = static_cast<CGroup*>(form->FindElement("g"));
        ASSERT_NE(group->GetBackImage(), nullptr);
        EXPECT_EQ(group->GetBackImage()->GetExtMode(), c.mode);
        m_manager->DeleteAllChildren(true);
    }
}

// A position below one unit on both axes counts as the origin, so (0.5, 0.9) draws nothing. One
// axis is enough to leave it: (10, 0) is drawn although y is zero.
TEST_F(FormBoxTest, APageAtItsParentsOriginDrawsNothing) {
    struct SCase {
        float x, y;
        bool drawn;
    };
    const SCase cases[] = {{0.0f, 0.0f, false}, {0.5f, 0.9f, false}, {10.0f, 0.0f, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        CElement* form = Build(R"(<Form id="form" sound=""/>)");
        auto page = std::make_unique<CGuiBox>();
        auto item = std::make_unique<SGuiBoxItem>();
        item->kind = SGuiBoxItem::kImage;
        item->image = CImageResource::GetInstance()->CreateImage("ui_sel_frame.png", kExtNatural);
        page->AddItem(std::move(item));
        // The page has been moved into the form, so the returned pointer is the way to reach it
        // afterwards.
        CElement* added = form->AddChild(std::move(page), false);
        added->SetPosition(c.x, c.y);
        Frame();
        EXPECT_EQ(DrawnVertices() > 0, c.drawn);
        m_manager->DeleteAllChildren(true);
    }
}

// The three areas share one rectangle, and the last one added is on top. It has just one of the
// two click flags and is passed over, so index 1 is called. The rectangle covers 10 up to but not
// including 10 + 50 = 60: x = 60 misses and x = 10 hits, which leaves two calls in the list.
TEST_F(FormBoxTest, APageCallsTheTopmostClickableAreaUnderThePoint) {
    CElement* form = Build(R"(<Form id="form" sound=""/>)");
    auto* page = static_cast<CGuiBox*>(form->AddChild(std::make_unique<CGuiBox>(), false));
    std::vector<int> hits;
    for (int i = 0; i < 3; ++i) {
        auto item = std::make_unique<SGuiBoxItem>();
        item->kind = SGuiBoxItem::kClickArea;
        item->flags = i == 2 ? SGuiBoxItem::kFlagClickA : SGuiBoxItem::kFlagClickA | SGuiBoxItem::kFlagClickB;
        item->x = 10.0f;
        item->y = 10.0f;
        item->width = 50.0f;
        item->height = 50.0f;
        // The callback refers to the local hits, so it must not run after this test body has
        // ended.
        item->callback = [&hits](void*, int32_t, int32_t index, const SGuiRect&) { hits.push_back(index); };
        page->AddItem(std::move(item));
    }
    EXPECT_TRUE(page->HitItem(30.0f, 30.0f));
    EXPECT_FALSE(page->HitItem(60.0f, 30.0f));
    EXPECT_TRUE(page->HitItem(10.0f, 10.0f));
    EXPECT_EQ(hits, (std::vector<int>{1, 1}));
}

}  // namespace
