/*
 * Builds small GUI trees from XML text, lays them out, feeds them touches and frames, and checks
 * the positions, values and events that come out. A test usually goes through the same path: Build
 * makes the elements, Layout or Frame gives them places, Touch, Tap or Drag act on those places,
 * and m_events holds what was raised. The derived fixtures add a builder for their widget and keep
 * raw pointers into the tree, which stay good only until that tree is deleted. All work on one
 * manager per test, and table cases reuse the same ids, so a case has to clear its elements before
 * the next looks them up.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/CControlFactory.h"
#include "controls/CGroupRepeater.h"
#include "graphics/knGraphics.h"
#include "gui/WidgetTestSupport.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "widgets/CButton.h"
#include "widgets/CHGroup.h"
#include "widgets/CPlaceHolder.h"
#include "widgets/CProgressBar.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"
#include "widgets/CSlideList.h"
#include "widgets/CSlider.h"

namespace {

using Touch = SGuiEventRecord;

class ListWidgetTest : public WidgetTest {
protected:
    CElement* Find(const std::string& id) const { return m_manager->FindElement(id); }
    // The element found is used directly, so the id must be in the tree, and the value is that of
    // the last layout.
    float X(const std::string& id) const { return Find(id)->GetWorldPosition().x; }
    float Y(const std::string& id) const { return Find(id)->GetWorldPosition().y; }
    // Frames of dt until `seconds` have passed.
    void Run(float seconds, float dt = 0.016f) {
        // The small slack absorbs the rounding of the summed steps: 0.1 s in steps of 0.05 is two
        // frames, where a sum a hair below 0.1 would add a third. A time that is no multiple of dt
        // is overrun: 0.5 s at 0.016 takes 32 frames, or 0.512 s.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) Frame(dt);
    }
};

// ---- Stacks ----

TEST_F(ListWidgetTest, StacksRunTheirVisibleChildrenWithGapsAndAlignment) {
    // The expected a, b, c and groupSize are measured along the stack's own axis: y and height for
    // a column, x and width for a row.
    struct SCase {
        const char* name;
        const char* xml;
        bool vertical;
        float a, b, c;
        float groupSize;
    };
    // The three children are 40 + 60 + 20 long with two gaps of 10, so the run is 140. Right
    // aligned in 200 it starts at 60, then 60 + 40 + 10 = 110 and 110 + 60 + 10 = 180. An
    // automatic size adds the extension, 140 + 20 = 160, and starts the run half of it in, at 10.
    // A hidden child takes neither its length nor its gap, so c follows a at 40 + 10 = 50.
    const SCase cases[] = {
        {"right aligned row",
         R"(<HGroup id="g" gap="10" width="200" height="50" hlayoutalign="right">
              <Element id="a" width="40" height="10"/><Element id="b" width="60" height="10"/>
              <Element id="c" width="20" height="10"/></HGroup>)",
         false, 60, 110, 180, 200},
        {"automatic row",
         R"(<HGroup id="g" gap="10" height="50" resizeWByChildren="true" extendW="20">
              <Element id="a" width="40" height="10"/><Element id="b" width="60" height="10"/>
              <Element id="c" width="20" height="10"/></HGroup>)",
         false, 10, 60, 130, 160},
        {"automatic column",
         R"(<VGroup id="g" gap="10" width="50" resizeHByChildren="true" extendH="20">
              <Element id="a" width="10" height="40"/><Element id="b" width="10" height="60"/>
              <Element id="c" width="10" height="20"/></VGroup>)",
         true, 10, 60, 130, 160},
        {"hidden child in a row",
         R"(<HGroup id="g" gap="10" width="200" height="50">
              <Element id="a" width="40" height="10"/><Element id="b" width="60" height="10" visible="false"/>
              <Element id="c" width="20" height="10"/></HGroup>)",
         false, 0, 0, 50, 200},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CElement* group = Build(c.xml);
        ASSERT_NE(group, nullptr);
        // Passes after the first must not move the run.
        for (int pass = 0; pass < 3; ++pass) {
            // Marks the group dirty again so that the later passes have an arrangement to redo;
            // otherwise they would prove little.
            group->SetLayoutDirty();
            Layout();
            const auto at = [&](const char* id) { return c.vertical ? Y(id) : X(id); };
            EXPECT_FLOAT_EQ(at("a"), c.a);
            // A hidden b has no place in the run, so its expected value in the table is only a
            // filler.
            if (Find("b")->IsVisible()) {
                EXPECT_FLOAT_EQ(at("b"), c.b);
            }
            EXPECT_FLOAT_EQ(at("c"), c.c);
            // The arranged size is read because an automatic group has no width or height of its
            // own in the layout.
            const knVec2 size = group->GetArrangedSize();
            EXPECT_FLOAT_EQ(c.vertical ? size.y : size.x, c.groupSize);
        }
        // The next case uses the same ids, and a lookup by id must not meet the elements of this
        // one.
        m_manager->DeleteAllChildren(true);
    }
}

// ---- Repeaters ----

TEST_F(ListWidgetTest, RepeaterPlacesItemsOnItsGrid) {
    // x and y are the expected place of the item with index `item`; width and height are the
    // arranged size of the whole repeater.
    struct SCase {
        const char* name;
        const char* xml;
        int item;
        float x, y;
        float width, height;
    };
    // A width of 350 holds three whole columns of 100, so item 4 is in row 1, column 1, at (100,
    // 40), and seven items need three rows, 120 high. Vertical fills columns first: a height of
    // 120 holds two rows of 50, which puts item 3 in column 1, row 1, at (100, 50). With no item
    // height there is one row that runs on past the width, so item 4 is at 400 although the
    // repeater is 350 wide.
    const SCase cases[] = {
        {"rows of three", R"(<Repeater id="r" itemwidth="100" itemheight="40" width="350" itemcount="7"/>)",
         4, 100, 40, 350, 120},
        {"last row", R"(<Repeater id="r" itemwidth="100" itemheight="40" width="350" itemcount="7"/>)", 6, 0,
         80, 350, 120},
        {"columns of two",
         R"(<Repeater id="r" vertical="true" itemwidth="100" itemheight="50" width="300" height="120" itemcount="4"/>)",
         3, 100, 50, 300, 120},
        {"one row without item height",
         R"(<Repeater id="r" itemwidth="100" width="350" height="60" itemcount="5"/>)", 4, 400, 0, 350, 60},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* repeater = static_cast<CRepeater*>(Build(c.xml));
        // Laid out twice, so the numbers checked are those that hold when the layout runs again on
        // sizes already derived.
        Layout();
        Layout();
        CRepeaterItem* item = repeater->GetItem(c.item);
        ASSERT_NE(item, nullptr);
        EXPECT_FLOAT_EQ(item->GetWorldPosition().x, c.x);
        EXPECT_FLOAT_EQ(item->GetWorldPosition().y, c.y);
        EXPECT_FLOAT_EQ(repeater->GetArrangedSize().x, c.width);
        EXPECT_FLOAT_EQ(repeater->GetArrangedSize().y, c.height);
        m_manager->DeleteAllChildren(true);
    }
}

// Tags serve as marks of identity here: the XML gives none, so an element that still has the tag
// set by the test is the same one, and a tag of 0 means it was built anew.
TEST_F(ListWidgetTest, RepeaterItemsAreBuiltKeptRemovedAndRenumbered) {
    auto* repeater =
        static_cast<CRepeater*>(Build(R"(<Repeater id="r" item="cell" itemwidth="50" itemheight="20"
            width="100" itemcount="5">
        <Element id="heading" width="100" height="10"/>
        <Element id="cell" width="40" height="10"><Element id="mark"/></Element>
    </Repeater>)"));
    ASSERT_EQ(repeater->GetItemCount(), 5);
    // The item node is built in every item; the other nodes once, in the repeater.
    EXPECT_NE(repeater->GetChild("heading"), nullptr);
    // Five items and the one heading, which is a direct child beside them.
    EXPECT_EQ(repeater->GetChildCount(), 6);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(repeater->GetItem(i)->GetChild("cell"), nullptr);
        EXPECT_EQ(repeater->GetItem(i)->GetChild("heading"), nullptr);
        EXPECT_NE(repeater->GetItem(i)->FindElement("mark"), nullptr);
    }
    // Marks an element deep inside an item, so that a rebuild of the item's contents shows as well
    // as one of the item itself.
    repeater->GetItem(2)->FindElement("mark")->SetTag(7);
    repeater->SetItemCount(5, false);
    EXPECT_EQ(repeater->GetItem(2)->FindElement("mark")->GetTag(), 7) << "same count keeps the items";
    repeater->SetItemCount(5, true);
    EXPECT_EQ(repeater->GetItem(2)->FindElement("mark")->GetTag(), 0) << "forced rebuild";

    // Going from five to four without force; the tags are set afterwards, so nothing here depends
    // on which items were kept.
    repeater->SetItemCount(4, false);
    for (int i = 0; i < 4; ++i) repeater->GetItem(i)->SetTag(100 + i);
    repeater->RemoveItem(1);
    ASSERT_EQ(repeater->GetItemCount(), 3);
    // Item 1 had tag 101. The ones behind it move up a place with their contents and take the new
    // index, so 102 is now item 1 and 103 item 2.
    const int tags[] = {100, 102, 103};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(repeater->GetItem(i)->GetIndex(), i);
        EXPECT_EQ(repeater->GetItem(i)->GetTag(), tags[i]);
    }
    // Three items and the heading, which removing an item leaves alone.
    EXPECT_EQ(repeater->GetChildCount(), 4);
    // An index outside the range gives null instead of failing, and adding no items has no new
    // item to return.
    EXPECT_EQ(repeater->GetItem(-1), nullptr);
    EXPECT_EQ(repeater->GetItem(3), nullptr);
    EXPECT_EQ(repeater->AddItems(0), nullptr);
}

// Stands for a screen: on the chosen event of an item's button it rebuilds
// the list that holds that button, while the button is still handling it.
class CListRebuilder : public IEventReceiver {
public:
    // Must be set before the first event arrives, since it is used without a check. It is not
    // owned.
    CEventLog* log = nullptr;
    int trigger = SGuiEventRecord::kEventClick;
    // Given the button that raised the event.
    std::function<void(CElement*)> rebuild;
    int rebuilds = 0;

    // The event is logged before the rebuild, so the log has it even when the rebuild takes its
    // sender out of the list. Events other than the trigger, or from an element not called "pick",
    // are just logged.
    void OnInputEvent(const SGuiEvent& event) override {
        log->OnInputEvent(event);
        const auto& record = static_cast<const SGuiEventRecord&>(event);
        if (record.id != trigger || record.sender == nullptr || record.sender->GetId() != "pick") return;
        // Counted before the rebuild runs, so the count tells how often the trigger came, whatever
        // the rebuild does.
        ++rebuilds;
        rebuild(record.sender);
    }
};

// The danger covered is a button whose own event handler removes it: the code that raised the
// event still runs in the button after the handler returns. The removed item is therefore detached
// at once but freed by a later update, and the test checks both halves.
TEST_F(ListWidgetTest, AnItemButtonMayRebuildItsListFromItsOwnHandler) {
    struct SCase {
        const char* name;
        const char* xml;
        int trigger;
        std::function<void(CElement* list, CElement* button)> rebuild;
        // Clicks the receiver sees for one tap.
        int clicks;
    };
    // pressed_item names a child of the button, so the button has a child of its own to deal with
    // around the press while it is being removed.
    const char* repeaterXml = R"(<Repeater id="list" itemwidth="100" itemheight="40" width="100"
        vertical="true" itemcount="3"><Button id="pick" width="100" height="40" sound=""
        pressed_item="glow"><Element id="glow"/></Button></Repeater>)";
    const char* groupXml = R"(<HGroupRepeater id="list" itemcount="3" resizeItemWByChildren="true"
        resizeItemHByChildren="true"><Button id="pick" width="100" height="40" sound=""
        pressed_item="glow"><Element id="glow"/></Button></HGroupRepeater>)";
    // The force flag matters: the count stays at three, and without it the repeater would keep its
    // items and nothing would be removed.
    const auto refill = [](CElement* list, CElement*) {
        static_cast<CRepeater*>(list)->SetItemCount(3, true);
    };
    const SCase cases[] = {
        {"repeater refilled on click", repeaterXml, Touch::kEventClick, refill, 1},
        {"repeater item removed on click", repeaterXml, Touch::kEventClick,
         [](CElement* list, CElement* button) {
             // The button's parent is the repeater item, and its index is read before the removal.
             // Adding one item afterwards brings the list back to three, so the second tap again
             // has a button to find.
             auto* repeater = static_cast<CRepeater*>(list);
             repeater->RemoveItem(static_cast<CRepeaterItem*>(button->GetParent())->GetIndex());
             repeater->AddItems(1);
         },
         1},
        // The removed button's click that follows reaches no one.
        {"repeater refilled on release", repeaterXml, Touch::kEventReleasedInside, refill, 0},
        {"group repeater refilled on click", groupXml, Touch::kEventClick,
         [](CElement* list, CElement*) {
             // Takes out all items, the one with the pressed button included, and fills the list
             // with three new ones inside the same event.
             auto* group = static_cast<CHGroupRepeater*>(list);
             group->ClearItems();
             for (int i = 0; i < 3; ++i) group->AddItem();
         },
         1},
    };
    // The game's registry, which holds the group repeaters.
    CControlFactory controls;
    // The manager keeps a pointer to this local registry, so the fixture's own creator has to be
    // put back before the test returns.
    m_manager->SetCreator(&controls);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by the cases, and the click counts below are taken from zero.
        m_events.entries.clear();
        CElement* form = controls.Create(
            Parse(std::string(R"(<Form id="form" sound="">)") + c.xml + "</Form>"), m_manager);
        ASSERT_NE(form, nullptr);
        CElement* list = form->FindElement("list");
        ASSERT_NE(list, nullptr);
        // Lives for one case only, so the manager must be given another receiver before the loop
        // body ends.
        CListRebuilder rebuilder;
        rebuilder.log = &m_events;
        rebuilder.trigger = c.trigger;
        rebuilder.rebuild = [&](CElement* button) { c.rebuild(list, button); };
        m_manager->SetReceiver(&rebuilder);
        // The first tap needs the screen bounds that this frame's layout gives the button.
        Frame();

        // The second tap hits an element made by the first rebuild, which shows that the new items
        // are wired up as well as the old.
        for (int tap = 1; tap <= 2; ++tap) {
            // Looked up again for each tap, because the button of the previous one has been freed
            // by then.
            CElement* pressed = list->FindElement("pick");
            const SGuiRect r = pressed->GetScreenBounds();
            Tap(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
            ASSERT_EQ(rebuilder.rebuilds, tap);
            // The log is not cleared between taps, so the count adds up: 1 then 2 where a tap
            // gives one click, and 0 both times where the release already removed the button.
            EXPECT_EQ(m_events.Count(Touch::kEventClick, "pick"), tap * c.clicks);
            // The pressed button lives on, out of the list, until the next update.
            EXPECT_EQ(pressed->GetParent()->GetParent(), nullptr);
            // The first "pick" in the list now belongs to a new item: its grandparent is the list,
            // while that of the pressed button is null.
            EXPECT_EQ(list->FindElement("pick")->GetParent()->GetParent(), list);
            // The new items answer the next tap once laid out.
            Frame();
            EXPECT_EQ(m_manager->GetPendingDeleteCount(), 0u) << "the removed items are freed by the update";
        }
        // Done before the form is deleted and the rebuilder goes out of scope, so no later event
        // can reach a receiver that is gone.
        m_manager->SetReceiver(&m_events);
        m_manager->DeleteChild(form);
    }
    m_manager->SetCreator(&m_creator);
}

// ---- Placeholders ----

TEST_F(ListWidgetTest, PlaceholdersBuildNamedTemplatesWithOverrides) {
    // The templates come from a file written into the test's own bundle folder, so that they take
    // the same loading path as a layout on disk.
    std::filesystem::create_directory(m_bundle / "tpl");
    texttest::WriteFile(m_bundle / "tpl" / "rows.xml", R"(<Layouts>
        <Template id="tpl_row">
            <Element id="bg" width="100" height="20"/>
            <Element id="caption" width="50" height="20" tag="3"/>
        </Template>
    </Layouts>)");
    ASSERT_TRUE(m_manager->LoadLayoutFile("tpl/rows.xml"));

    // The child of the placeholder has the id of an element in the template, so its attributes are
    // laid over that element: the width becomes 70 instead of 50, while the height of 20 and the
    // tag of 3 stay. It adds no element, hence two children and not three.
    auto* holder = static_cast<CPlaceHolder*>(Build(R"(<PlaceHolder id="p" templateid="tpl_row">
        <Element id="caption" width="70"/></PlaceHolder>)"));
    ASSERT_EQ(holder->GetChildCount(), 2);
    EXPECT_FLOAT_EQ(holder->GetChild("bg")->GetWidth(), 100);
    EXPECT_FLOAT_EQ(holder->GetChild("caption")->GetWidth(), 70);
    EXPECT_FLOAT_EQ(holder->GetChild("caption")->GetHeight(), 20);
    EXPECT_EQ(holder->GetChild("caption")->GetTag(), 3);

    // A new template replaces the children; an unknown one leaves none.
    holder->SetTemplate("tpl_none", CXmlNode());
    EXPECT_EQ(holder->GetChildCount(), 0);
    // With no template to apply to, the override is not built as a child in its own right either.
    EXPECT_EQ(Build(R"(<PlaceHolder id="q" templateid="nothing"><Element id="bg"/></PlaceHolder>)")
                  ->GetChildCount(),
              0);

    // A template met as an element keeps its id and nothing else: the width, the visibility and
    // the child in its XML are not applied.
    CElement* tpl = Build(R"(<Template id="t" width="50" visible="false"><Element id="x"/></Template>)");
    EXPECT_EQ(tpl->GetId(), "t");
    EXPECT_EQ(tpl->GetChildCount(), 0);
    // An unset size is NaN, which compares unequal even to itself, so it takes isnan and not an
    // equality check.
    EXPECT_TRUE(std::isnan(tpl->GetWidth()));
    EXPECT_TRUE(tpl->IsVisible());
}

// The template contains a placeholder for itself, so building it would recurse without end if the
// depth were not bounded.
TEST_F(ListWidgetTest, ATemplateThatHoldsItselfStopsAtTheNestingLimit) {
    std::filesystem::create_directory(m_bundle / "tpl");
    texttest::WriteFile(m_bundle / "tpl" / "loop.xml", R"(<Layouts>
        <Template id="tpl_loop">
            <Element id="cell" width="10" height="10"/>
            <PlaceHolder id="inner" templateid="tpl_loop"/>
        </Template>
    </Layouts>)");
    ASSERT_TRUE(m_manager->LoadLayoutFile("tpl/loop.xml"));
    CElement* holder = Build(R"(<PlaceHolder id="p" templateid="tpl_loop"/>)");
    ASSERT_NE(holder, nullptr);
    // Counts the outer holder and then one level for each "inner" below it. More than two shows
    // that the nesting did happen; the upper bound is the creator's limit, and the exact depth
    // reached is left open.
    int depth = 0;
    for (CElement* at = holder; at != nullptr; at = at->GetChild("inner")) ++depth;
    EXPECT_GT(depth, 2);
    EXPECT_LE(depth, CGuiCreatorBase::kMaxNesting);
}

// ---- Scroll viewer ----

class ScrollViewerTest : public ListWidgetTest {
protected:
    // Both point into the manager's tree and are set anew by BuildViewer; deleting the children
    // leaves them stale.
    CScrollViewer* m_viewer = nullptr;
    CElement* m_content = nullptr;

    // A vertical viewer of 200 x 500 at (100, 100) over a content of the
    // height, with a button at its top and masks beside it.
    void BuildViewer(float contentHeight, const std::string& extra = "") {
        // The height is written as a whole number, so a fraction would be cut off.
        const std::string h = std::to_string(static_cast<int>(contentHeight));
        // The text in `extra` lands inside the viewer's tag and so must be attributes. With the
        // viewer's top at 100 and a view of 500, a content of height h can scroll from 0 to 500 -
        // h, which is -300 for 800.
        Build(R"(<Form id="form" sound="">
            <Element id="mask_top" width="10" height="10"/><Element id="mask_bottom" width="10" height="10"/>
            <ScrollViewer id="sv" scrollmode="vertical" width="200" height="500" margin="100,100,0,0"
                mask_up="mask_top" mask_down="mask_bottom" )" +
              extra + R"(>
              <Element id="content" width="200" height=")" +
              h + R"(">
                <Button id="btn" width="200" height="100" sound=""/>
              </Element>
            </ScrollViewer></Form>)");
        m_viewer = static_cast<CScrollViewer*>(Find("sv"));
        m_content = Find("content");
        Frame();
    }
    // Zero at the top of the content and negative further down, as it is the amount the content is
    // shifted.
    float Offset() const { return m_viewer->GetScrollOffset().y; }
    // A finger from (x, y) moved by dy in steps of `step`, a frame after each.
    void Drag(float x, float y, float dy, float step, bool lift = true) {
        // Each move is followed by a frame so that the viewer sees the finger travel over time;
        // its speed at the release comes from step and frame length. With lift false the finger
        // stays down, and the caller has to send the end of the touch.
        Touch(Touch::kTouchBegan, x, y);
        Frame();
        // Rounded to the nearest whole number and at least one, so a drag shorter than half a step
        // is still one move: -150 by 10 is 15 moves, -9 by 100 is one. The points are worked out
        // from the start, so the last is y + dy apart from float rounding.
        const int steps = std::max(1, static_cast<int>(std::fabs(dy / step) + 0.5f));
        for (int i = 1; i <= steps; ++i) {
            Touch(Touch::kTouchMoved, x, y + dy * static_cast<float>(i) / static_cast<float>(steps));
            Frame();
        }
        if (lift) Touch(Touch::kTouchEnded, x, y + dy);
    }
};

// A content of 300 in a view of 500 leaves nothing to scroll. The half second after the drag gives
// a fling or a spring back time to show itself if there were one.
TEST_F(ScrollViewerTest, AShortContentNeverMovesAndShowsNoMask) {
    BuildViewer(300);
    EXPECT_EQ(m_viewer->GetContent(), m_content);
    Drag(200, 400, -150, 10);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Offset(), 0.0f);
    EXPECT_FLOAT_EQ(m_content->GetWorldPosition().y, 100.0f);
    EXPECT_FALSE(Find("mask_top")->IsVisible());
    EXPECT_FALSE(Find("mask_bottom")->IsVisible());
}

// A mask shows when there is content hidden on its side: just the bottom one at the start, just
// the top one at the end.
TEST_F(ScrollViewerTest, MasksFollowTheOffsetAndCodeScrollsClamp) {
    BuildViewer(800);
    EXPECT_FALSE(Find("mask_top")->IsVisible());
    EXPECT_TRUE(Find("mask_bottom")->IsVisible());
    m_viewer->ScrollToEnd(1, true);
    Frame();
    // The end of the content meets the end of the view at 500 - 800 = -300, which puts the
    // content's top at 100 - 300 = -200.
    EXPECT_FLOAT_EQ(Offset(), -300.0f);
    EXPECT_FLOAT_EQ(m_content->GetWorldPosition().y, -200.0f);
    EXPECT_TRUE(Find("mask_top")->IsVisible());
    EXPECT_FALSE(Find("mask_bottom")->IsVisible());
    // The horizontal axis is not scrolled in this mode.
    m_viewer->ScrollToStart(0, true);
    EXPECT_FLOAT_EQ(Offset(), -300.0f);
    m_viewer->ScrollToStart(1, true);
    EXPECT_FLOAT_EQ(Offset(), 0.0f);
    // A span below the view scrolls so that it ends at the bottom edge; a visible one stays.
    m_viewer->ScrollToShow(1, 600, 50);
    EXPECT_FLOAT_EQ(Offset(), -150.0f);
    // At -150 the view covers 150 to 650 of the content. The span 600 to 650 was brought in by its
    // end, 650 - 500 = 150, and 200 to 250 is already inside. The next span starts at 100, above
    // the view, so it is aligned by its start and the offset becomes -100.
    m_viewer->ScrollToShow(1, 200, 50);
    EXPECT_FLOAT_EQ(Offset(), -150.0f);
    m_viewer->ScrollToShow(1, 100, 50);
    EXPECT_FLOAT_EQ(Offset(), -100.0f);
}

TEST_F(ScrollViewerTest, ADragBelowTheThresholdIsLeftToTheButton) {
    struct SCase {
        float drag;
        float offset;
        int clicks;
    };
    // Nine units are still a press, eleven are a scroll, and the scroll then applies the whole 11
    // and not just the part past the threshold. The finger ends at 139, still on the button, which
    // covers 100 to 200, so the missing click is due to the drag and not to leaving the button.
    const SCase cases[] = {{-9, 0, 1}, {-11, -11, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.drag);
        BuildViewer(800);
        auto* button = static_cast<GUI::CButton*>(Find("btn"));
        m_manager->Update(1.0f);  // past any click lock
        m_events.entries.clear();
        // A step of 100 makes the drag a single move, and the finger is left down so that the
        // button's pressed state can be read before the release.
        Drag(200, 150, c.drag, 100, false);
        EXPECT_FLOAT_EQ(Offset(), c.offset);
        EXPECT_EQ(button->IsPressed(), c.clicks == 1) << "a drag takes the press away";
        Touch(Touch::kTouchEnded, 200, 150 + c.drag);
        EXPECT_EQ(m_events.Count(Touch::kEventClick, "btn"), c.clicks);
        m_manager->DeleteAllChildren(true);
    }
}

// Twenty units in a frame of 0.016 s is 1,250 a second, well above the 500 asked for. The content
// of 3000 can scroll to -2500, so the glide starts far from an end.
TEST_F(ScrollViewerTest, AFlingGlidesOnAfterTheFingerLiftsAndStops) {
    BuildViewer(3000);
    Drag(200, 500, -300, 20);
    const float released = Offset();
    EXPECT_NEAR(released, -300.0f, 0.01f);
    EXPECT_GT(m_viewer->GetInertia()->speed, 500.0f);
    // A glide moves the content by its position: once the release has been laid
    // out, gliding frames arrange nothing again.
    Layout();
    // Just the update, without the layout, because laying out would clear the very flags that are
    // checked next.
    m_manager->Update(0.016f);
    EXPECT_FALSE(m_viewer->IsArrangeDirty());
    EXPECT_FALSE(m_content->IsArrangeDirty());
    Layout();
    EXPECT_LT(Offset(), released) << "the content glides on";
    EXPECT_FLOAT_EQ(m_content->GetWorldPosition().y, 100.0f + Offset());
    Run(3.0f);
    EXPECT_FLOAT_EQ(m_viewer->GetInertia()->speed, 0.0f);
    const float rest = Offset();
    // A speed of zero must also mean that nothing else still moves the content.
    Run(0.2f);
    EXPECT_FLOAT_EQ(Offset(), rest);
    // A new touch stops a fling at once.
    Drag(200, 500, -300, 20);
    Touch(Touch::kTouchBegan, 200, 300);
    Frame();
    // The offset is taken one frame after the touch and compared a frame later: a finger that
    // rests must hold the content where it caught it.
    const float held = Offset();
    Frame();
    EXPECT_FLOAT_EQ(Offset(), held);
}

// A viewer over 2,000 rows lays out and lets touch only the rows near its
// view: a row that scrolls in takes the place its cell gives it and a tap
// there reaches its own button, not the one of a row scrolled away from it.
TEST_F(ScrollViewerTest, ALongListLaysOutOnlyTheRowsNearItsView) {
    // A view of 400 over rows of 40 shows ten at a time. A button is 36 high, so there is a gap of
    // 4 between two of them.
    Build(R"(<Form id="form" sound="">
        <ScrollViewer id="sv" scrollmode="vertical" width="200" height="400" margin="100,100,0,0">
          <Repeater id="rows" itemwidth="200" itemheight="40" width="200" itemcount="2000">
            <Button id="btn" width="180" height="36" sound=""/>
          </Repeater>
        </ScrollViewer></Form>)");
    auto* viewer = static_cast<CScrollViewer*>(Find("sv"));
    auto* rows = static_cast<CRepeater*>(Find("rows"));
    ASSERT_EQ(rows->GetItemCount(), 2000);
    Frame();
    // A parked row is one left out of the layout; all 2,000 still exist as items and can be asked
    // for by index.
    const auto laidOut = [rows] {
        std::vector<int> shown;
        for (int i = 0; i < rows->GetItemCount(); ++i) {
            if (!rows->GetItem(i)->IsParked()) shown.push_back(i);
        }
        return shown;
    };
    const auto button = [rows](int row) {
        return static_cast<GUI::CButton*>(rows->GetItem(row)->GetChild("btn"));
    };
    // Ten rows in the view and those within the culling distance below it.
    std::vector<int> shown = laidOut();
    ASSERT_FALSE(shown.empty());
    // Rows 0 to 9 fill the view and three more below it are kept ready. There is nothing above row
    // 0, so the first list has no rows on that side.
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 12);
    EXPECT_FLOAT_EQ(button(3)->GetWorldPosition().y, 220.0f);

    // scrollBy is relative to where the previous case ended, and `top` is the row expected at the
    // view's upper edge: 40000 / 40 = 1000, back to 0, then 40 / 40 = 1.
    struct SCase {
        float scrollBy;
        int top;
    };
    // Far down, back to the start, one row on.
    const SCase cases[] = {{40000.0f, 1000}, {-40000.0f, 0}, {40.0f, 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.top);
        viewer->ScrollBy({0.0f, c.scrollBy}, true);
        Frame();
        shown = laidOut();
        ASSERT_FALSE(shown.empty());
        // The rows laid out must cover the ten in view, and may be at most three more on either
        // side, 16 in all. The exact edges are left open.
        EXPECT_LE(shown.front(), c.top);
        EXPECT_GE(shown.back(), c.top + 9);
        EXPECT_LE(shown.size(), 10u + 2u * 3u);
        // The top row sits at the viewer's own y of 100, and two rows further down is 100 + 2 x 40
        // = 180.
        EXPECT_FLOAT_EQ(rows->GetItem(c.top)->GetWorldPosition().y, 100.0f);
        EXPECT_FLOAT_EQ(button(c.top + 2)->GetWorldPosition().y, 180.0f);
        m_manager->Update(1.0f);  // past any click lock
        m_events.entries.clear();
        Touch(Touch::kTouchBegan, 150.0f, 190.0f);
        // The touch at y 190 falls on the button at 180 to 216. Rows 2 and 1002 were at that same
        // place after other scrolls, so a stale position would show as a press on one of them.
        for (int row : {0, 2, 1000, 1002, c.top + 2}) {
            EXPECT_EQ(button(row)->IsPressed(), row == c.top + 2) << row;
        }
        Touch(Touch::kTouchEnded, 150.0f, 190.0f);
        EXPECT_EQ(m_events.Count(Touch::kEventClick, "btn"), 1);
    }
}

// Until the first layout the sizes are unknown and there is no range to clamp to, so the scrolls
// are held back and added up: 100 + 50 gives -150 once laid out.
TEST_F(ScrollViewerTest, CodeScrollsBeforeTheFirstLayoutAreAppliedByIt) {
    Build(R"(<Form id="form" sound=""><ScrollViewer id="sv" scrollmode="vertical" width="200" height="500">
        <Element id="content" width="200" height="800"/></ScrollViewer></Form>)");
    auto* viewer = static_cast<CScrollViewer*>(Find("sv"));
    viewer->ScrollBy({0.0f, 100.0f}, false);
    viewer->ScrollBy({0.0f, 50.0f}, false);
    EXPECT_FLOAT_EQ(viewer->GetScrollOffset().y, 0.0f);
    Layout();
    EXPECT_FLOAT_EQ(viewer->GetScrollOffset().y, -150.0f);
    EXPECT_FLOAT_EQ(Find("content")->GetWorldPosition().y, -150.0f);
    // Horizontal mode ignores the vertical end.
    viewer->SetScrollMode(CScrollViewer::kScrollHorizontal);
    viewer->ScrollToEnd(1, true);
    EXPECT_FLOAT_EQ(viewer->GetScrollOffset().y, -150.0f);
}

// The bars are children of the viewer too, and with scrollbars on they must not be taken for the
// content. In the case with two children the heights differ, so the end offset also tells which
// one is scrolled: 800 gives -300, where 900 would give -400.
TEST_F(ScrollViewerTest, TheContentIsTheLastLayoutChildAndNeverAnInnerBar) {
    struct SCase {
        const char* name;
        const char* children;
        const char* content;
    };
    const SCase cases[] = {
        {"one child", R"(<Element id="only" width="200" height="800"/>)", "only"},
        {"two children", R"(<Element id="first" width="200" height="900"/><Element id="last" width="200" height="800"/>)",
         "last"},
        {"none", "", nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build(std::string(R"(<Form id="form" sound=""><ScrollViewer id="sv" scrollmode="both" scrollbars="true"
            width="200" height="500">)") +
              c.children + "</ScrollViewer></Form>");
        auto* viewer = static_cast<CScrollViewer*>(Find("sv"));
        EXPECT_EQ(viewer->GetContent(), c.content != nullptr ? Find(c.content) : nullptr);
        // Whatever the content, dragging and code scrolls neither move an inner bar nor fail.
        Frame();
        // The content is already at its end when the finger drags 100 further. After the release
        // it has to be back at -300, and a viewer without content has to stay at 0.
        viewer->ScrollToEnd(1, true);
        Touch(Touch::kTouchBegan, 100, 400);
        Touch(Touch::kTouchMoved, 100, 300);
        Frame();
        Touch(Touch::kTouchEnded, 100, 300);
        Frame();
        EXPECT_FLOAT_EQ(viewer->GetScrollOffset().y, c.content != nullptr ? -300.0f : 0.0f);
        EXPECT_EQ(viewer->GetChildren().front().get(), viewer->GetVBar());
        m_manager->DeleteAllChildren(true);
    }
}

// The viewer keeps the mask's id and not a pointer to it, so a mask may be deleted or replaced
// while the viewer lives.
TEST_F(ScrollViewerTest, MasksAreFoundByIdAtEachUse) {
    Build(R"(<Form id="form" sound=""><Group id="masks" width="100" height="100">
            <Element id="mask_top" width="10" height="10"/></Group>
        <ScrollViewer id="sv" scrollmode="vertical" width="200" height="500" mask_up="mask_top">
          <Element id="content" width="200" height="800"/></ScrollViewer></Form>)");
    m_viewer = static_cast<CScrollViewer*>(Find("sv"));
    Frame();
    // The mask is checked with no frame in between: the scroll itself updates it.
    m_viewer->ScrollBy({0.0f, 100.0f}, true);
    EXPECT_TRUE(Find("mask_top")->IsVisible());
    // The mask goes with its parent's children; scrolling on touches nothing that is gone.
    Find("masks")->DeleteAllChildren(true);
    m_viewer->ScrollBy({0.0f, 50.0f}, true);
    m_viewer->ScrollToStart(1, true);
    Frame();
    // A new element of that id is the mask from then on.
    Build(R"(<Element id="mask_top" width="10" height="10"/>)", Find("masks"));
    m_viewer->ScrollBy({0.0f, 10.0f}, true);
    EXPECT_TRUE(Find("mask_top")->IsVisible());
    // This is the telling check for the new mask: an element is visible by default, so only its
    // hiding proves that the viewer has found it.
    m_viewer->ScrollToStart(1, true);
    EXPECT_FALSE(Find("mask_top")->IsVisible());
}

TEST_F(ScrollViewerTest, BarsAreOffUnlessAskedAndAutoHideFadesThemInASecond) {
    // The default differs by origin: a viewer made in code has its bars on, while one built from a
    // layout has them off unless it asks.
    EXPECT_TRUE(CScrollViewer().HasScrollBars()) << "a viewer made in code";
    BuildViewer(800);
    EXPECT_FALSE(m_viewer->HasScrollBars());
    EXPECT_EQ(m_viewer->GetChildren().front().get(), m_viewer->GetVBar()) << "the vertical bar is drawn last";
    m_manager->DeleteAllChildren(true);

    BuildViewer(800, R"(scrollbars="true")");
    // Longer than the fade takes, so a bar that faded without autohide would be gone by now.
    Run(2.0f);
    EXPECT_EQ(GuiColorAlpha(m_viewer->GetVBar()->GetBarColor()), 255) << "without autohide";
    m_manager->DeleteAllChildren(true);

    BuildViewer(800, R"(scrollbars="true" autohide="true")");
    Drag(200, 500, -100, 20);
    EXPECT_EQ(GuiColorAlpha(m_viewer->GetVBar()->GetBarColor()), 255);
    Run(3.0f);  // the fling ends
    // Sets the bar back to fully opaque, so that the fade is timed from a known start.
    m_viewer->GetVBar()->SetBarColor(0xFFFFFFFFu);
    Run(0.5f);
    // Half a second into a fade of one second the alpha is near 127. The wide bounds leave room
    // for the frame steps, and after 1.1 s in all it must be exactly 0.
    const int half = GuiColorAlpha(m_viewer->GetVBar()->GetBarColor());
    EXPECT_GT(half, 80);
    EXPECT_LT(half, 180);
    Run(0.6f);
    EXPECT_EQ(GuiColorAlpha(m_viewer->GetVBar()->GetBarColor()), 0);
}

// ---- Slide list ----

class SlideListTest : public ListWidgetTest {
protected:
    // Owned by the manager's tree and replaced by BuildList.
    CSlideList* m_list = nullptr;

    void BuildList(int pages, const std::string& attributes) {
        m_list =
            static_cast<CSlideList*>(Build(R"(<SlideList id="sl" GridWidth="100" GridHeight="40" width="1334"
            height="40" )" + attributes + "/>"));
        // The list takes over the box of each page. The pages are laid out once at the end, when
        // all of them are in.
        for (int i = 0; i < pages; ++i) m_list->AddItem(std::make_unique<CGuiBox>(), 20.0f);
        Layout();
    }
};

TEST_F(SlideListTest, ScalesFollowTheDistanceFromTheScreenCentre) {
    BuildList(3, R"(ShowAmount="5")");
    Frame();
    // Five were asked for, but the amount shown cannot exceed the three pages there are.
    EXPECT_EQ(m_list->GetShowAmount(), 3);

    struct SCase {
        float minScale;
        float edge;
    };
    // Page 0 of five sits at 133.4 px: cos(-0.8 x 1.57) x 1.3 - 0.3.
    const float curve = std::cos((133.4f - 667.0f) * 1.57f / 667.0f) * 1.3f - 0.29999995f;
    // The curve gives about 0.10 for page 0. A minimum of 0.2 lies above that and wins, while 0.05
    // lies below it and lets the curve through.
    const SCase cases[] = {{0.2f, 0.2f}, {0.05f, curve}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.minScale);
        // Clears the list built before, the one of three pages included, as all share one id.
        // m_list is stale until BuildList sets it again.
        m_manager->DeleteAllChildren(true);
        BuildList(5, "ShowAmount=\"5\" MinScale=\"" + std::to_string(c.minScale) + "\"");
        Frame();
        ASSERT_NE(m_list->GetCurrent(), nullptr);
        // Five pages share the width of 1334, so the middle one, page 2, is at 667, the centre,
        // where the scale is 1.
        EXPECT_EQ(m_list->GetCurrent()->id, 2);
        EXPECT_NEAR(m_list->GetCurrent()->scale, 1.0f, 1e-4f);
        EXPECT_NEAR(m_list->GetNode(0)->scale, c.edge, 1e-4f);
        // The box is scaled from the grid width of 100.
        EXPECT_NEAR(m_list->GetNode(0)->box->GetWidth(), 100.0f * c.edge, 1e-3f);
    }
}

// In frames of 0.05 s the list is checked after 23 frames (1.15 s), still moving, and after two
// more (1.25 s), at rest, which brackets the 1.2 s.
TEST_F(SlideListTest, AFlingOf1200PixelsASecondStopsIn1Point2Seconds) {
    BuildList(5, R"(ShowAmount="5")");
    m_list->SetVelocity(1200.0f);
    Run(1.15f, 0.05f);
    EXPECT_GT(m_list->GetVelocity(), 0.0f);
    Run(0.1f, 0.05f);
    EXPECT_FLOAT_EQ(m_list->GetVelocity(), 0.0f);
}

// The speed is 800 for each page still to go, and negative when the index goes up, as the pages
// then move left. From 2 to 5 is three pages, so -2400. From 8 to 2 in a ring of ten is four pages
// up, through 9 and 0, or six down, so the shorter way gives -3200.
TEST_F(SlideListTest, SteeringTakesTheShorterWayRound) {
    BuildList(10, R"(ShowAmount="5")");
    Frame();
    ASSERT_EQ(m_list->GetCurrent()->id, 2);
    m_list->SetTargetIndex(5);
    Frame();
    EXPECT_FLOAT_EQ(m_list->GetVelocity(), -3.0f * 800.0f);

    // Set while the list is still on its way to 5: a new target simply replaces the old one.
    m_list->SetTargetIndex(8);
    Run(6.0f);
    ASSERT_EQ(m_list->GetCurrent()->id, 8) << "steering arrives";
    // -1 stands for no target, so steering has let go by itself on arrival.
    EXPECT_EQ(m_list->GetTargetIndex(), -1);
    EXPECT_NEAR(m_list->GetCurrent()->pos, 667.0f, 10.0f);
    m_list->SetTargetIndex(2);
    Frame();
    EXPECT_FLOAT_EQ(m_list->GetVelocity(), -3200.0f);
}

TEST_F(SlideListTest, ATapOnThePageAtTheCentreClicksIt) {
    Build(R"(<Form id="form" sound=""><SlideList id="sl" ShowAmount="3" GridWidth="100" GridHeight="40"
        TouchMove="true" width="1334" height="60" margin="0,100,0,0">
        <Page id="p0"/><Page id="p1"/><Page id="p2"/></SlideList></Form>)");
    m_list = static_cast<CSlideList*>(Find("sl"));
    Frame();
    ASSERT_EQ(m_list->GetCurrent()->id, 1);
    // The pages are read after a second frame, when the list has been laid out and they have had
    // an update to follow it.
    Frame();
    EXPECT_FLOAT_EQ(m_list->GetCurrent()->box->GetY(), 100.0f) << "the pages follow the list's place";
    Tap(667, 130);
    // The total is checked as well as the count, because the page under the finger must not raise
    // an event beside the list's.
    ASSERT_EQ(m_events.entries.size(), 1u);
    EXPECT_EQ(m_events.Count(Touch::kEventClick, "sl"), 1);
    // A drag released outside the list still ends the touch: the next finger is followed.
    Touch(Touch::kTouchBegan, 667, 130, 2);
    Touch(Touch::kTouchMoved, 700, 130, 2);
    Frame();
    // The list covers y 100 to 160, so the finger is let go far below it. Had the list gone on
    // waiting for finger 2, the tap by finger 3 would not count.
    Touch(Touch::kTouchEnded, 700, 400, 2);
    Tap(667, 130, 3);
    Frame();
    EXPECT_EQ(m_events.Count(Touch::kEventClick, "sl"), 2);
}

// ---- Slider ----

TEST_F(ListWidgetTest, SliderSnapsToTicksAndClampsItsValue) {
    // Four ticks put the stops at 0, 25, 50, 75 and 100. Forced, the 60 under a touch at 220 goes
    // to the nearest stop, 50. Not forced, a stop draws just the values close to it: 60 stays, but
    // the 53 under a touch at 206 becomes 50. Without ticks 53 stays as it is.
    struct SCase {
        const char* attributes;
        float touch;
        float value;
    };
    // The slider spans 100..300 (no thumb image): a touch at 220 is 0.6 along.
    const SCase cases[] = {
        {R"(tick="4" forcetick="true")", 220, 50},
        {R"(tick="4")", 220, 60},
        {R"(tick="4")", 206, 50},
        {"", 206, 53},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " at " + std::to_string(c.touch));
        Build(std::string(R"(<Form id="form" sound="">
            <Slider id="s" width="200" height="40" margin="100,100,0,0" )") +
              c.attributes + "/></Form>");
        auto* slider = static_cast<CSlider*>(Find("s"));
        Frame();
        m_events.entries.clear();
        // Touching the track is enough to set the value; no move is needed.
        Touch(Touch::kTouchBegan, c.touch, 120);
        EXPECT_NEAR(slider->GetValue(), c.value, 1e-3f);
        // With no thumb image the thumb travels the full 200, two units for each unit of the
        // value.
        EXPECT_NEAR(slider->GetThumbX(), c.value * 2.0f, 1e-3f);
        EXPECT_EQ(m_events.Count(CSlider::kEventValueChanged, "s"), 1);
        // The right end of the slider, where the value reaches its maximum of 100 whatever the
        // ticks.
        Touch(Touch::kTouchMoved, 300, 120);
        EXPECT_FLOAT_EQ(slider->GetValue(), 100.0f);
        Touch(Touch::kTouchEnded, 300, 120);
        EXPECT_FALSE(slider->IsDragging());
        m_manager->DeleteAllChildren(true);
    }

    auto* slider = static_cast<CSlider*>(
        Build(R"(<Slider id="s" thumbimage="ui_slider_thumb.png" width="200" height="40" value="20"/>)"));
    slider->SetValue(150.0f);
    Layout();
    EXPECT_FLOAT_EQ(slider->GetValue(), 100.0f);
    // With a thumb image the travel is shorter than the slider: at the full value the thumb's x
    // stops 24 before the right edge.
    EXPECT_FLOAT_EQ(slider->GetThumbX(), 200.0f - 24.0f);
}

// ---- Progress bar ----

TEST_F(ListWidgetTest, ProgressBarLengthFollowsTheValue) {
    // The expected length and thickness of the filled part, and the y at which it starts.
    struct SCase {
        const char* attributes;
        float width, height, y;
    };
    // A value of 50 out of 200 is a quarter: 100 of the width of 400. Vertical, it is 10 of the
    // height of 40 and grows from the bottom, so it starts at 30. Equal min and max leave no range
    // to divide by, and the bar is empty. A value past the maximum is held at it and fills the
    // bar.
    const SCase cases[] = {
        {R"(max="200" value="50")", 100, 40, 0},
        {R"(max="200" value="50" orientation="vertical")", 400, 10, 30},
        {R"(min="30" max="30" value="30")", 0, 40, 0},
        {R"(max="200" value="500")", 400, 40, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto* bar = static_cast<CProgressBar*>(
            Build(std::string(R"(<ProgressBar id="p" width="400" height="40" )") + c.attributes + "/>"));
        Layout();
        EXPECT_FLOAT_EQ(bar->GetBarWidth(), c.width);
        EXPECT_FLOAT_EQ(bar->GetBarHeight(), c.height);
        EXPECT_FLOAT_EQ(bar->GetBarY(), c.y);
        m_manager->DeleteAllChildren(true);
    }
    // Without attributes the range is 0 to 100, and values set from code are clamped to it at both
    // ends.
    auto* bar = static_cast<CProgressBar*>(Build(R"(<ProgressBar id="p" width="400" height="40"/>)"));
    bar->SetValue(250.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 100.0f);
    bar->SetValue(-5.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
    // The maximum has to be raised first; in the other order 150 would be cut to 100. Then 150 /
    // 200 of 400 is 300.
    bar->SetMax(200.0f);
    bar->SetValue(150.0f);
    Layout();
    EXPECT_FLOAT_EQ(bar->GetBarWidth(), 300.0f);
}

// ---- Skeleton ----

class SkeletonWidgetTest : public ListWidgetTest {
protected:
    // TearDown destroys the shared skeleton cache, so each test first allows it to be made again.
    void SetUp() override {
        ListWidgetTest::SetUp();
        spine::SkeletonCache::AllowRecreateForTests();
    }
    // The order matters: the skeletons go before the cache they were loaded through, and the base
    // comes last because it looks after the manager used here. The low memory flag is global and
    // would otherwise carry over into the next test.
    void TearDown() override {
        m_manager->DeleteAllChildren(true);
        spine::SkeletonCache::destroy();
        knGraphics::SetLowMemory(false);
        ListWidgetTest::TearDown();
    }
    // The attributes must name the skeleton file, as just the atlas is given here.
    CSkeletonAnimation* BuildSkeleton(const std::string& attributes) {
        return static_cast<CSkeletonAnimation*>(
            Build(R"(<SkeletonAnimation id="sk" resource_mt="false" atlas="animation/flag.atlas" )" +
                  attributes + "/>"));
    }
};

TEST_F(SkeletonWidgetTest, TheExtensionPicksTheReader) {
    struct SCase {
        const char* file;
        bool loaded;
        bool binary;
    };
    // The same animation in both formats, and a name with no extension, for which no reader is
    // picked and no drawable is made.
    const SCase cases[] = {
        {"animation/flag.json", true, false},
        {"animation/flag.skel", true, true},
        {"animation/flag", false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        CSkeletonAnimation* skeleton = BuildSkeleton(std::string("skeleton=\"") + c.file + "\"");
        EXPECT_EQ(skeleton->GetDrawable() != nullptr, c.loaded);
        if (c.loaded) {
            EXPECT_EQ(skeleton->IsBinary(), c.binary);
        }
        // Ready means that loading is over, not that it worked: the file that could not be read is
        // ready as well.
        EXPECT_TRUE(skeleton->IsReady());
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(SkeletonWidgetTest, LowMemoryNamesReplaceOnlyARealAnimationFolder) {
    struct SCase {
        bool lowMemory;
        const char* allow;
        const char* file;
        const char* loaded;
    };
    // The replacement needs three things together: the global low memory flag, the element's
    // permission and a path with a folder below "animation/". Then that folder's name gets the
    // prefix and the file name stays. A bare file name or another root folder is left alone.
    const SCase cases[] = {
        {true, "true", "animation/hero/hero.skel", "animation/[mini]hero/hero.skel"},
        {true, "true", "hero.skel", "hero.skel"},
        {true, "true", "anim/h.skel", "anim/h.skel"},
        {true, "false", "animation/hero/hero.skel", "animation/hero/hero.skel"},
        {false, "true", "animation/hero/hero.skel", "animation/hero/hero.skel"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        // Set before the build, because the name is settled while the element reads its
        // attributes.
        knGraphics::SetLowMemory(c.lowMemory);
        CSkeletonAnimation* skeleton =
            BuildSkeleton(std::string("allowlowmemory=\"") + c.allow + "\" skeleton=\"" + c.file + "\"");
        EXPECT_EQ(skeleton->GetSkeletonFile(), c.loaded);
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(SkeletonWidgetTest, AHiddenSkeletonHoldsStillUnlessAskedToUpdate) {
    for (bool updateWhenInvisible : {false, true}) {
        SCOPED_TRACE(updateWhenInvisible);
        CSkeletonAnimation* skeleton = BuildSkeleton(
            std::string(
                R"(skeleton="animation/flag.json" animation="Wait" skin="Red" updateWhenInvisible=")") +
            (updateWhenInvisible ? "true" : "false") + "\"");
        ASSERT_NE(skeleton->GetDrawable(), nullptr);
        // The skeleton is updated directly, so its clock moves by these steps and not by frames of
        // the manager.
        skeleton->Update(0.1f);
        const float shown = skeleton->GetDrawable()->getAnimationTime();
        // Makes sure that the animation runs at all; a clock stuck at 0 would pass the hidden
        // check below for the wrong reason.
        EXPECT_GT(shown, 0.0f);
        skeleton->Hide();
        skeleton->Update(0.1f);
        const float hidden = skeleton->GetDrawable()->getAnimationTime();
        if (updateWhenInvisible) {
            EXPECT_GT(hidden, shown);
        } else {
            EXPECT_FLOAT_EQ(hidden, shown);
        }
        // Paused before it is shown again, so the clock that stands still in the next step is held
        // by the pause and not by being hidden.
        skeleton->Pause();
        skeleton->Show();
        skeleton->Update(0.1f);
        EXPECT_FLOAT_EQ(skeleton->GetDrawable()->getAnimationTime(), hidden) << "paused";
        // Playing goes on from the time at which it was paused.
        skeleton->Play();
        skeleton->Update(0.1f);
        EXPECT_GT(skeleton->GetDrawable()->getAnimationTime(), hidden);
        m_manager->DeleteAllChildren(true);
    }
}

}  // namespace
