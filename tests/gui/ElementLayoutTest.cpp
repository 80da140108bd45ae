/*
 * Checks how a CElement turns its size, margins, alignment, scale and rotation into arranged
 * sizes, offsets, screen bounds, corners and clip rectangles. Cases about a single element or a
 * hand-built parent run the three passes through Place, while the rest build a tree from XML under
 * the manager and call Layout. Setters leave dirty flags behind, so most cases run Layout again
 * between a change and the check of its result. Loops that build a tree per case delete the
 * manager's children at the end of each turn, which gives the next case an empty manager.
 */
#include <cmath>

#include "gui/GuiTestSupport.h"

namespace {

class ElementLayoutTest : public GuiFixture {
protected:
    // One measure, arrange and transform pass of a parentless element in a room.
    static void Place(CElement& element, float width, float height) {
        // Desired sizes come first, then the arranged size and offset, then the world transform.
        // The room doubles as the rectangle given to the last pass, with its origin at zero, so
        // layout offsets can be read as distances from the room's top left corner.
        element.Measure({width, height});
        element.Arrange({width, height}, false);
        element.UpdateTransform({0.0f, 0.0f}, {0.0f, 0.0f, width, height}, false);
    }
};

}  // namespace

// The width is never set, so it fills the room less both side margins: 300 - 10 - 10 = 280. That
// leaves no free space across, and x stays 10 even for the centred case. The height is fixed at
// 40, so vertical alignment does move the element: bottom gives 200 - 10 - 40 = 150, and middle
// gives 10 + (180 - 40) / 2 = 80.
TEST_F(ElementLayoutTest, AlignmentPlacesAnAutomaticWidthElementInsideItsMargins) {
    struct Case {
        const char* name;
        int32_t vAlign;
        int32_t hAlign;
        float x, y;
    };
    const Case cases[] = {
        {"top left", CElement::kAlignTop, CElement::kAlignLeft, 10.0f, 10.0f},
        {"bottom", CElement::kAlignBottom, CElement::kAlignLeft, 10.0f, 150.0f},
        {"centre", CElement::kAlignMiddle, CElement::kAlignCenter, 10.0f, 80.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CElement element;
        element.SetHeight(40.0f);
        element.SetMargin({10.0f, 10.0f, 10.0f, 10.0f});
        element.SetVAlign(c.vAlign);
        element.SetHAlign(c.hAlign);
        Place(element, 300.0f, 200.0f);
        EXPECT_FLOAT_EQ(element.GetArrangedSize().x, 280.0f);
        EXPECT_FLOAT_EQ(element.GetArrangedSize().y, 40.0f);
        EXPECT_FLOAT_EQ(element.GetLayoutOffset().x, c.x);
        EXPECT_FLOAT_EQ(element.GetLayoutOffset().y, c.y);
    }
}

// With a fixed width the free space goes to the left: 300 - 5 - 100 = 195. The outer desired size
// counts the margins as well, 100 + 5 = 105, whereas the plain desired size leaves them out.
TEST_F(ElementLayoutTest, RightAlignedFixedWidthEndsAtTheRightMargin) {
    CElement element;
    element.SetSize(100.0f, 20.0f);
    element.SetMargin({0.0f, 0.0f, 5.0f, 0.0f});
    element.SetHAlign(CElement::kAlignRight);
    Place(element, 300.0f, 200.0f);
    EXPECT_FLOAT_EQ(element.GetLayoutOffset().x, 195.0f);
    EXPECT_FLOAT_EQ(element.GetDesiredOuterSize().x, 105.0f);
}

// The two limits contradict each other on purpose. A result of 50 means the maximum of 30 is
// applied first and the minimum last; the other order would give 30. Both the measured and the
// arranged width must agree on this. The height has no upper limit and is not checked.
TEST_F(ElementLayoutTest, TheMinimumWinsOverTheMaximum) {
    CElement element;
    element.SetMinSize(50.0f, 0.0f);
    element.SetMaxSize(30.0f, CElement::kUnlimited);
    Place(element, 300.0f, 200.0f);
    EXPECT_FLOAT_EQ(element.GetDesiredSize().x, 50.0f);
    EXPECT_FLOAT_EQ(element.GetArrangedSize().x, 50.0f);
}

TEST_F(ElementLayoutTest, AHiddenElementMeasuresToNothingAndCollapsesItsSubtree) {
    CElement* root = Build(R"(<Element><Element id="panel" width="200" height="100">
        <Element id="leaf" width="50" height="50"/>
    </Element></Element>)");
    Layout();
    CElement* panel = root->FindElement("panel");
    CElement* leaf = root->FindElement("leaf");
    // Proves that the leaf had a size before the panel is hidden. Without this check the zeros
    // expected below could also come from a tree that was never laid out.
    ASSERT_FLOAT_EQ(leaf->GetArrangedSize().x, 50.0f);

    panel->Hide();
    Layout();
    EXPECT_FLOAT_EQ(panel->GetDesiredSize().x, 0.0f);
    EXPECT_FLOAT_EQ(panel->GetArrangedSize().x, 0.0f);
    // The leaf itself is not hidden and still has its width and height of 50 from the XML. Its
    // zeros show that the collapse is carried down the subtree, instead of leaving the sizes of
    // the previous pass in place.
    EXPECT_FLOAT_EQ(leaf->GetArrangedSize().x, 0.0f);
    EXPECT_FLOAT_EQ(leaf->GetDesiredSize().y, 0.0f);

    // A collapsed subtree does not keep the tree dirty frame after frame.
    Layout();
    EXPECT_FALSE(root->IsMeasureDirty());
    EXPECT_FALSE(root->IsArrangeDirty());

    // The leaf gets its 50 back with no setter called on it, so hiding must change the results of
    // the layout and not the sizes that were asked for.
    panel->Show();
    Layout();
    EXPECT_FLOAT_EQ(leaf->GetArrangedSize().x, 50.0f);
}

// The wanted width is the right edge of the farthest visible child plus the extend value: 30 + 150
// + 10 = 190. It does not shrink the parent below its own 100: 10 + 50 + 10 = 70 leaves 100. Small
// growth is skipped too, as 51 + 50 = 101 differs by one unit and is dropped, while 52 + 50 = 102
// is taken.
TEST_F(ElementLayoutTest, ResizeByChildrenFollowsTheFarthestVisibleChild) {
    struct Case {
        const char* name;
        float childMargin;
        float childWidth;
        float extend;
        float expected;
    };
    const Case cases[] = {
        {"children end at 180", 30.0f, 150.0f, 10.0f, 190.0f},
        {"children end at 60", 10.0f, 50.0f, 10.0f, 100.0f},
        {"a change of one unit is ignored", 51.0f, 50.0f, 0.0f, 100.0f},
        {"a change of two units is taken", 52.0f, 50.0f, 0.0f, 102.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CElement parent;
        parent.SetSize(100.0f, 40.0f);
        parent.SetResizeByChildren(true, false);
        parent.SetExtend(c.extend, 0.0f);
        CElement* child = parent.AddChild(std::make_unique<CElement>(), false);
        child->SetSize(c.childWidth, 20.0f);
        child->SetMargin({c.childMargin, 0.0f, 0.0f, 0.0f});
        // Were the hidden child counted, its 900 units would decide the width in each case and
        // none of the expected values could hold.
        CElement* hidden = parent.AddChild(std::make_unique<CElement>(), false);
        hidden->SetSize(900.0f, 20.0f);
        hidden->Hide();
        // The room is wider than the 900 units of the hidden child, so a wrongly counted child
        // would not be masked by the room's width.
        Place(parent, 1334.0f, 750.0f);
        EXPECT_FLOAT_EQ(parent.GetArrangedSize().x, c.expected);
    }
}

// The parent starts at a height of 100 and the room given to Place is 750 high, yet both heights
// end at 1024. The child's automatic height is therefore resolved against the tall room of the
// first pass, and the parent then grows to fit it. A child with a fixed height would not stretch
// the parent this way.
TEST_F(ElementLayoutTest, ResizeByHeightFirstArrangesChildrenInATallRoom) {
    CElement parent;
    parent.SetSize(200.0f, 100.0f);
    parent.SetResizeByChildren(false, true);
    CElement* child = parent.AddChild(std::make_unique<CElement>(), false);
    child->SetWidth(50.0f);
    // An automatic height fills the 1024-high room of the first pass.
    Place(parent, 1334.0f, 750.0f);
    EXPECT_FLOAT_EQ(parent.GetArrangedSize().y, 1024.0f);
    EXPECT_FLOAT_EQ(child->GetArrangedSize().y, 1024.0f);
}

// The position is kept as a distance from the place the layout chose, not as an absolute point.
// The margin puts the box at 20, so setting x to 25 stores a shift of 5. When the margin becomes
// 30, the same shift gives 30 + 5 = 35. An absolute position would have stayed at 25.
TEST_F(ElementLayoutTest, APositionSetByCodeStaysRelativeToTheLayout) {
    CElement* root =
        Build(R"(<Element><Element id="box" width="100" height="50" margin="20,30,0,0"/></Element>)");
    Layout();
    CElement* box = root->FindElement("box");
    box->SetPosition(25.0f, 40.0f);
    Layout();
    EXPECT_FLOAT_EQ(box->GetWorldPosition().x, 25.0f);
    EXPECT_FLOAT_EQ(box->GetWorldPosition().y, 40.0f);
    box->SetMargin({30.0f, 30.0f, 0.0f, 0.0f});
    Layout();
    EXPECT_FLOAT_EQ(box->GetWorldPosition().x, 35.0f);
}

// Layout works in design units, and pixels are design units times the content scale. At 0.5 a
// screen 667 pixels wide is 667 / 0.5 = 1334 units wide. The box keeps its XML numbers in units,
// and its screen bounds are half of them: x 100 * 0.5 = 50, width 200 * 0.5 = 100.
TEST_F(ElementLayoutTest, ContentScaleTurnsDesignUnitsIntoPixels) {
    CGuiManager::SetContentScale(0.5f);
    m_manager->SetScreenSize(667, 375);
    EXPECT_FLOAT_EQ(m_manager->GetScreenDesignSize().x, 1334.0f);
    CElement* root =
        Build(R"(<Element><Element id="box" width="200" height="100" margin="100,50,0,0"/></Element>)");
    Layout();
    const SGuiRect& bounds = root->FindElement("box")->GetScreenBounds();
    EXPECT_FLOAT_EQ(bounds.x, 50.0f);
    EXPECT_FLOAT_EQ(bounds.y, 25.0f);
    EXPECT_FLOAT_EQ(bounds.w, 100.0f);
    EXPECT_FLOAT_EQ(bounds.h, 50.0f);
}

// The square turns about its centre (250, 250). Half its diagonal is 70.71, so the tips of the
// diamond lie at about 179.29 and 320.71 on each axis. The points at 185 and 315 are inside a tip
// although the unrotated box spans 200 to 300, and 175 is just past a tip. The point (205, 205) is
// 45 + 45 = 90 away from the centre, counted along both axes, which is more than 70.71 and so
// outside.
TEST_F(ElementLayoutTest, ARotatedElementIsHitInsideItsQuadNotItsBox) {
    CElement* root = Build(R"(<Element><Element id="square" width="100" height="100" margin="200,200,0,0"
        rotate="45"/></Element>)");
    Layout();
    CElement* square = root->FindElement("square");
    // The bounds come from two corners: a diamond gets bounds of zero width.
    EXPECT_NEAR(square->GetScreenBounds().w, 0.0f, 1e-3f);
    // The two corners that were top left and bottom right end up one above the other, so the
    // height is the full diagonal, 100 * 1.4142. The tolerances leave room for rounding in the
    // rotation.
    EXPECT_NEAR(square->GetScreenBounds().h, 141.42f, 0.01f);
    // The centre and a point inside a tip of the diamond hit; a corner of
    // the unrotated square lies outside the diamond.
    EXPECT_TRUE(square->HitTest(250.0f, 250.0f));
    EXPECT_TRUE(square->HitTest(250.0f, 185.0f));
    EXPECT_TRUE(square->HitTest(315.0f, 250.0f));
    EXPECT_FALSE(square->HitTest(205.0f, 205.0f));
    EXPECT_FALSE(square->HitTest(250.0f, 175.0f));
}

// The box covers 10 up to but not including 110 across, and 20 up to but not including 70 down.
// With half-open ranges, two boxes that share an edge cannot both claim a point on it.
TEST_F(ElementLayoutTest, AnAxisAlignedHitTestIncludesTheTopLeftEdgeOnly) {
    CElement* root = Build(R"(<Element clipped="true" width="600" height="400">
        <Element id="box" width="100" height="50" margin="10,20,0,0"/>
        <Element id="outside" width="100" height="50" margin="700,20,0,0"/>
    </Element>)");
    Layout();
    CElement* box = root->FindElement("box");
    EXPECT_TRUE(box->HitTest(10.0f, 20.0f));
    EXPECT_FALSE(box->HitTest(110.0f, 30.0f));
    EXPECT_FALSE(box->HitTest(50.0f, 70.0f));
    // The root hits through its children unless clipped.
    EXPECT_FALSE(root->HitTest(720.0f, 30.0f));
    // The point (720, 30) is beyond the root's width of 600 but inside the child that starts at
    // 700. Clearing the flag takes effect on hit tests at once, with no Layout in between.
    root->SetClipped(false);
    EXPECT_TRUE(root->HitTest(720.0f, 30.0f));
}

// Culling leaves a slack of about 100 units around the clip, which spans 200 to 500 across. A box
// starting at 49 ends at 99, a gap of 101, and is culled; one starting at 51 leaves a gap of 99
// and is kept. On the right the gap runs from 500 to the box's left edge.
TEST_F(ElementLayoutTest, ElementsFarOutsideTheParentClipAreCulled) {
    struct Case {
        const char* name;
        float left;
        bool culled;
    };
    // The clip rectangle starts at x = 200; each box is 50 wide.
    const Case cases[] = {
        {"101 units left", 200.0f - 101.0f - 50.0f, true},
        {"99 units left", 200.0f - 99.0f - 50.0f, false},
        {"99 units right", 200.0f + 300.0f + 99.0f, false},
        {"101 units right", 200.0f + 300.0f + 101.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CElement* clip = Build(R"(<Element clipped="true" width="300" height="300" margin="200,200,0,0">
            <Element id="inner" width="800" height="800" margin="-300,-300,0,0">
                <Element id="box" width="50" height="50"/>
            </Element>
        </Element>)");
        // The inner element starts at 200 - 300 = -100 in world units, so a box wanted at 49 needs
        // a margin of 49 + 100 = 149. The top margin of 350 puts it at y = 250, well inside the
        // clip, so the horizontal distance alone decides the outcome.
        CElement* box = clip->FindElement("box");
        // Relative to "inner", which starts 300 units up-left of the clip's origin.
        box->SetMargin({c.left - 200.0f + 300.0f, 350.0f, 0.0f, 0.0f});
        Layout();
        EXPECT_EQ(box->IsCulled(), c.culled);
        // The inner element starts outside the clip but overlaps it. Culling it would be wrong,
        // since its children may still be visible.
        EXPECT_FALSE(clip->FindElement("inner")->IsCulled());
        m_manager->DeleteAllChildren(true);
    }
}

// The child is not marked as clipped, so the rectangle it hands to its own children is the one it
// got from its parent: the parent's box at (100, 50), 300 by 200.
TEST_F(ElementLayoutTest, AClippedElementNarrowsTheClipOfItsChildren) {
    CElement* root =
        Build(R"(<Element><Element id="clip" clipped="true" width="300" height="200" margin="100,50,0,0">
        <Element id="child"/>
    </Element></Element>)");
    Layout();
    const SGuiRect& rect = root->FindElement("child")->GetChildClipRect();
    EXPECT_FLOAT_EQ(rect.x, 100.0f);
    EXPECT_FLOAT_EQ(rect.y, 50.0f);
    EXPECT_FLOAT_EQ(rect.w, 300.0f);
    EXPECT_FLOAT_EQ(rect.h, 200.0f);
}

TEST_F(ElementLayoutTest, ACleanTreeSkipsMeasureAndArrange) {
    CElement* root =
        Build(R"(<Element><Element id="a" height="40"><Element id="b" width="10"/></Element></Element>)");
    // Two passes bring the tree to a clean state, so that any flag seen later comes from the
    // setter under test.
    Layout();
    Layout();
    EXPECT_FALSE(root->IsMeasureDirty());
    CElement* b = root->FindElement("b");
    // A width change two levels down has to mark the ancestors as well. If the root stayed clean,
    // the next pass would stop there and never reach the changed element.
    b->SetWidth(20.0f);
    EXPECT_TRUE(root->IsMeasureDirty());
    EXPECT_TRUE(root->FindElement("a")->IsArrangeDirty());
    Layout();
    EXPECT_FLOAT_EQ(b->GetArrangedSize().x, 20.0f);
    // Alignment dirties arrangement only.
    Layout();
    b->SetHAlign(CElement::kAlignRight);
    EXPECT_FALSE(root->IsMeasureDirty());
    EXPECT_TRUE(root->IsArrangeDirty());
    Layout();
    // The parent has no width of its own and fills the screen's 1334 units, so a right-aligned
    // element 20 wide starts at 1334 - 20 = 1314.
    EXPECT_FLOAT_EQ(b->GetLayoutOffset().x, 1314.0f);
}

TEST_F(ElementLayoutTest, APassAfterOneChangeMatchesAFreshLayoutOfTheChangedTree) {
    // Rows of cells under a clipped panel; each change is made once on a tree
    // laid out until clean and once on a new tree before its first pass.
    const char* xml = R"(<Element id="root"><Element id="panel" clipped="true" width="900" height="500" margin="50,40,0,0">
        <Element id="row0" height="60" resizeWByChildren="true">
            <Element id="a" width="80" height="40"><Element id="a1" width="20" height="20"/></Element>
            <Element id="b" width="80" height="40" margin="100,0,0,0" halign="right"/>
        </Element>
        <Element id="row1" height="60" margin="0,70,0,0">
            <Element id="c" width="80" height="40"><Element id="c1" width="20" height="20" margin="30,10,0,0"/></Element>
            <Element id="d" width="80" height="40" margin="100,0,0,0"/>
        </Element>
    </Element></Element>)";
    struct SCase {
        const char* name;
        // The lambdas below capture nothing, which is what lets them convert to a plain function
        // pointer. Each one finds its target by id, so the same change can be applied to either
        // tree.
        void (*change)(CElement& root);
    };
    const SCase cases[] = {
        {"a cell's width", [](CElement& r) { r.FindElement("a")->SetWidth(130.0f); }},
        {"a row's margin", [](CElement& r) { r.FindElement("row1")->SetMargin({25.0f, 90.0f, 0.0f, 0.0f}); }},
        {"a row's rotation", [](CElement& r) { r.FindElement("row1")->SetRotation(0.4f); }},
        {"the panel's scale", [](CElement& r) { r.FindElement("panel")->SetScale(1.5f); }},
        {"a row's position by code", [](CElement& r) { r.FindElement("row0")->SetPosition(-30.0f, 220.0f); }},
        {"a row's anchor", [](CElement& r) { r.FindElement("row1")->SetAnchor(0.0f, 1.0f); }},
        {"the panel's clip", [](CElement& r) { r.FindElement("panel")->SetClipped(false); }},
        {"a row clipped", [](CElement& r) { r.FindElement("row1")->SetClipped(true); }},
        {"a row hidden", [](CElement& r) { r.FindElement("row1")->SetVisible(false); }},
    };
    // A lambda cannot name itself, so it receives itself as the last argument in order to recurse.
    // Each element is listed before its children, in child list order, which makes equal indexes
    // in the two lists stand for the same element.
    const auto collect = [](CElement& element, std::vector<const CElement*>& out, auto&& self) -> void {
        out.push_back(&element);
        for (const std::unique_ptr<CElement>& child : element.GetChildren()) self(*child, out, self);
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both trees stay under the manager until the end of the turn. This one is clean when it
        // is changed, so its next pass may skip whatever is not marked dirty; a setter that marks
        // too little shows up as a difference from the fresh tree.
        CElement* laidOut = Build(xml);
        Layout();
        Layout();
        c.change(*laidOut);
        Layout();
        CElement* fresh = Build(xml);
        c.change(*fresh);
        Layout();
        std::vector<const CElement*> a;
        std::vector<const CElement*> b;
        collect(*laidOut, a, collect);
        collect(*fresh, b, collect);
        // The loop indexes both lists with one counter, so a difference in length has to stop the
        // test before it reads past the shorter one.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(a[i]->GetId());
            const SGuiRect& ra = a[i]->GetScreenBounds();
            const SGuiRect& rb = b[i]->GetScreenBounds();
            EXPECT_FLOAT_EQ(ra.x, rb.x);
            EXPECT_FLOAT_EQ(ra.y, rb.y);
            EXPECT_FLOAT_EQ(ra.w, rb.w);
            EXPECT_FLOAT_EQ(ra.h, rb.h);
            const SGuiRect& ca = a[i]->GetChildClipRect();
            const SGuiRect& cb = b[i]->GetChildClipRect();
            EXPECT_FLOAT_EQ(ca.x, cb.x);
            EXPECT_FLOAT_EQ(ca.w, cb.w);
            EXPECT_FLOAT_EQ(ca.h, cb.h);
            const knMtx32& ma = a[i]->GetRenderMatrix();
            const knMtx32& mb = b[i]->GetRenderMatrix();
            for (const auto& [x, y] : {std::pair{ma.a, mb.a}, std::pair{ma.b, mb.b}, std::pair{ma.c, mb.c},
                                       std::pair{ma.d, mb.d}, std::pair{ma.tx, mb.tx}, std::pair{ma.ty, mb.ty}}) {
                EXPECT_FLOAT_EQ(x, y);
            }
            // The corners are compared apart from the bounds, because the bounds come from two
            // corners and can agree for shapes that are rotated differently.
            for (int k = 0; k < 4; ++k) {
                EXPECT_FLOAT_EQ(a[i]->GetCorners()[k].x, b[i]->GetCorners()[k].x);
                EXPECT_FLOAT_EQ(a[i]->GetCorners()[k].y, b[i]->GetCorners()[k].y);
            }
            EXPECT_EQ(a[i]->IsCulled(), b[i]->IsCulled());
        }
        // The lists hold raw pointers into both trees, so they must not be read after this call.
        m_manager->DeleteAllChildren(true);
    }
}
