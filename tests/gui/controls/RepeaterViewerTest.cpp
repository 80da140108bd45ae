/*
 * Covers two controls that add elements beyond those in the XML. A group repeater takes its XML
 * children as a template and copies them into numbered rows, from an item count or through
 * AddItem. A scroll viewer adds edge masks beside itself in its parent, taken from default
 * templates. Each table row builds a form, checks it and deletes it.
 */
#include <gtest/gtest.h>

#include "controls/CGroupRepeater.h"
#include "controls/CNewScrollViewer.h"
#include "gui/controls/ControlsTestSupport.h"

namespace {

using RepeaterViewerTest = ControlsTest;

TEST_F(RepeaterViewerTest, AVerticalRepeaterMakesRowsOfItsTemplate) {
    struct SCase {
        const char* reverse;
        bool lastFirst;
    };
    // With reverserender off the last row is the first child, so child order runs against the
    // index; with it on, that is no longer so. GetItems stays in index order in both cases.
    for (const SCase& c : {SCase{"false", true}, SCase{"true", false}}) {
        CElement* form =
            BuildControl(std::string("<Form id=\"f\"><VGroupRepeater id=\"v\" itemcount=\"3\" "
                                     "reverserender=\"") +
                         c.reverse +
                         "\"><Element id=\"a\" width=\"10\" height=\"10\"/>"
                         "<Element id=\"b\" width=\"10\" height=\"10\"/></VGroupRepeater></Form>");
        auto* repeater = dynamic_cast<CVGroupRepeater*>(form->FindElement("v"));
        ASSERT_NE(repeater, nullptr);
        ASSERT_EQ(repeater->GetChildCount(), 3);
        ASSERT_EQ(repeater->GetItems().size(), 3u);
        for (int i = 0; i < 3; ++i) {
            CGroupRepeaterItem* row = repeater->GetItems()[static_cast<size_t>(i)];
            EXPECT_EQ(row->GetIndex(), i);
            EXPECT_EQ(row->GetTypeName(), "GroupRepeaterItem");
            // Children are listed in the opposite order to the XML: "a" is written first and comes
            // last.
            EXPECT_EQ(Ids(*row), (std::vector<std::string>{"b", "a"}));
        }
        EXPECT_EQ(repeater->GetFirstChild() == repeater->GetItems().back(), c.lastFirst) << c.reverse;
        Frame();
        // Each row lays its two elements out side by side.
        CGroupRepeaterItem* row = repeater->GetItems()[0];
        // In spite of the child order "a" lies on the left, and "b" starts after its width of 10.
        EXPECT_FLOAT_EQ(
            row->FindElement("b")->GetWorldPosition().x - row->FindElement("a")->GetWorldPosition().x, 10.0f);
        m_manager->DeleteChild(form);
    }
}

TEST_F(RepeaterViewerTest, RowsAddedByCodeTakeTheNextIndex) {
    CElement* form = BuildControl(
        "<Form id=\"f\"><HGroupRepeater id=\"h\" resizeItemWByChildren=\"true\"><Label "
        "id=\"l\"/></HGroupRepeater>"
        "</Form>");
    auto* repeater = dynamic_cast<CHGroupRepeater*>(form->FindElement("h"));
    ASSERT_NE(repeater, nullptr);
    // Without an item count no row is made, and the label does not remain as a child: it only
    // serves as the template.
    EXPECT_EQ(repeater->GetChildCount(), 0);
    CGroupRepeaterItem* first = repeater->AddItem();
    CGroupRepeaterItem* second = repeater->AddItem();
    EXPECT_EQ(first->GetIndex(), 0);
    EXPECT_EQ(second->GetIndex(), 1);
    // The repeater's resizeItemWByChildren setting is handed on to the rows it makes.
    EXPECT_TRUE(second->IsResizeWByChildren());
    EXPECT_NE(second->FindElement("l"), nullptr);
}

TEST_F(RepeaterViewerTest, ScrollViewersTakeTheDefaultMasksOnlyForEdgesTheyLeaveUnnamed) {
    UseLayouts(
        "<Template id=\"tpl_ScrollViewer_lf\"><Element id=\"mask_left\"/><Element "
        "id=\"mask_right\"/></Template>"
        "<Template id=\"tpl_ScrollViewer_ud\"><Element id=\"mask_up\"/><Element "
        "id=\"mask_down\"/></Template>");
    struct SCase {
        const char* attributes;
        const char* left;
        const char* right;
        const char* up;
        const char* down;
        int siblings;
    };
    // Defaults come in pairs, left with right and up with down, and only for directions that
    // scroll. In the second row naming the left mask keeps the right one empty too, while the
    // vertical pair is still taken.
    const SCase cases[] = {
        {"scrollmode=\"vertical\"", "", "", "mask_up", "mask_down", 3},
        {"scrollmode=\"both\" mask_left=\"own\"", "own", "", "mask_up", "mask_down", 3},
        {"scrollmode=\"horizontal\"", "mask_left", "mask_right", "", "", 3},
        {"scrollmode=\"both\"", "mask_left", "mask_right", "mask_up", "mask_down", 5},
    };
    for (const SCase& c : cases) {
        CElement* form = BuildControl(std::string("<Form id=\"f\"><NewScrollViewer id=\"s\" ") +
                                      c.attributes + "/></Form>");
        auto* viewer = dynamic_cast<CNewScrollViewer*>(form->FindElement("s"));
        ASSERT_NE(viewer, nullptr) << c.attributes;
        // Mask numbers go round the viewer: 0 left, 1 up, 2 right, 3 down.
        EXPECT_EQ(viewer->GetMaskName(0), c.left) << c.attributes;
        EXPECT_EQ(viewer->GetMaskName(2), c.right) << c.attributes;
        EXPECT_EQ(viewer->GetMaskName(1), c.up) << c.attributes;
        EXPECT_EQ(viewer->GetMaskName(3), c.down) << c.attributes;
        // Masks are siblings of the viewer, not children: the viewer alone plus one pair makes 3,
        // plus both pairs 5.
        EXPECT_EQ(form->GetChildCount(), c.siblings) << c.attributes;
        m_manager->DeleteChild(form);
    }
}

}  // namespace
