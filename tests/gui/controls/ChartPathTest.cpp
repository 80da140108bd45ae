/*
 * Checks the controls that draw charts, paths and effects, partly by their stored geometry and
 * partly by what reaches the recording device. Radar, blink and snow cases run frames and read the
 * control's own state. The drawing cases run a frame, call Flush so that batched vertices are
 * recorded, and then search the device's list of flushes. The curve and name helpers are static,
 * so their tests need no fixture, form or frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/CAttackPowerBox.h"
#include "controls/CLinesBox.h"
#include "controls/CSnowElement.h"
#include "controls/CTreeLinesBox.h"
#include "controls/CTwoImage.h"
#include "gui/controls/ControlsTestSupport.h"

namespace {

using ChartPathTest = ControlsTest;

// Points are offsets from the radar's centre, so the length of the offset is the corner's current
// radius.
float Distance(const CAttackPowerBox::SPoint& point) { return std::hypot(point.x, point.y); }

TEST_F(ChartPathTest, ARadarIsFullUntilAValueGrowsPastItAndBouncesBack) {
    CElement* form = BuildControl(
        "<Form id=\"f\"><AttackPowerBox id=\"r\" pointcount=\"4\" maxvalue=\"10\" arrayradius=\"100\" "
        "anim=\"true\""
        " linetex=\"ui.png\" width=\"10\" height=\"10\"/></Form>");
    auto* radar = dynamic_cast<CAttackPowerBox*>(form->FindElement("r"));
    ASSERT_NE(radar, nullptr);
    // Full values, no animation step yet: settle the growth first.
    for (int i = 0; i < 200; ++i) Frame(0.01f);
    for (const CAttackPowerBox::SPoint& point : radar->GetPoints())
        EXPECT_NEAR(Distance(point), 100.0f, 0.01f);
    EXPECT_NEAR(radar->GetPoints()[1].y, 100.0f, 0.01f) << "the second corner lies a quarter turn on";

    // 150 of 300 is half, so the corner must come to rest at half the radius of 100, which is 50,
    // after swinging out to 1.5 times that, 75.
    radar->SetPointValue(2, 150.0f, 300.0f);
    float widest = 0.0f;
    // Steps of 1 ms sample the swing finely enough to catch its peak within the 0.5 allowed below;
    // coarse frames could step over it.
    for (int i = 0; i < 1000; ++i) {
        Frame(0.001f);
        widest = std::max(widest, Distance(radar->GetPoints()[2]));
    }
    EXPECT_NEAR(widest, 75.0f, 0.5f) << "1.5 times the value before the bounces";
    EXPECT_EQ(radar->GetPoints()[2].phase, CAttackPowerBox::kSettled);
    EXPECT_EQ(radar->GetPoints()[2].bounces, 4);
    EXPECT_NEAR(Distance(radar->GetPoints()[2]), 50.0f, 0.01f);

    // Bad calls change nothing.
    for (int index : {-1, 4, 2}) radar->SetPointValue(index, 1.0f, index == 2 ? 0.0f : 10.0f);
    EXPECT_FLOAT_EQ(radar->GetPoints()[2].value, 150.0f);
}

TEST_F(ChartPathTest, RadarsAndLineTreesWithoutTextureOrRadiusDrawNothing) {
    struct SCase {
        const char* xml;
    };
    const SCase cases[] = {
        {"<AttackPowerBox id=\"x\" pointcount=\"4\" arrayradius=\"10\" width=\"10\" height=\"10\"/>"},
        {"<AttackPowerBox id=\"x\" pointcount=\"4\" arrayradius=\"0\" linetex=\"ui.png\" width=\"10\""
         " height=\"10\"/>"},
        {"<TreeLinesBox id=\"x\" width=\"10\" height=\"10\"/>"},
    };
    for (const SCase& c : cases) {
        CElement* form = BuildControl(std::string("<Form id=\"f\">") + c.xml + "</Form>");
        // The tree gets a real record, so that an empty result comes from the absent texture and
        // not from having no line to draw.
        if (auto* tree = dynamic_cast<CTreeLinesBox*>(form->FindElement("x")))
            tree->GetGroups()[0].push_back({0, 0, 5, 5});
        Frame();
        m_device->Flush();
        // The device's list keeps growing, so the first frame is flushed and its length noted;
        // only flushes added by the second frame are counted.
        const size_t before = m_device->GetFlushes().size();
        Frame();
        m_device->Flush();
        size_t primitives = 0;
        for (size_t i = before; i < m_device->GetFlushes().size(); ++i)
            primitives += m_device->GetFlushes()[i].vertices.size();
        EXPECT_EQ(primitives, 0u) << c.xml;
        m_manager->DeleteChild(form);
    }
}

TEST_F(ChartPathTest, LineTreesDrawEachRecordFromItsOwnStartToItsOwnEnd) {
    CElement* form = BuildControl(
        "<Form id=\"f\"><TreeLinesBox id=\"t\" linetex=\"ui.png\" linewidth=\"3\" anchor=\"0,0\" width=\"10\""
        " height=\"10\"/></Form>");
    auto* tree = dynamic_cast<CTreeLinesBox*>(form->FindElement("t"));
    // Both records go into the same group, which would show a line wrongly joined to the one
    // before it.
    tree->GetGroups()[1].push_back({0, 0, 100, 0, 0xFF0000FFu});
    tree->GetGroups()[1].push_back({0, 50, 100, 80, 0xFF00FF00u});
    Frame();
    m_device->Flush();
    std::vector<knVertex> lines;
    for (const auto& flush : m_device->GetFlushes())
        if (flush.primitiveMode == knGraphics::kLines)
            lines.insert(lines.end(), flush.vertices.begin(), flush.vertices.end());
    // Two vertices for each of the two records. Index 3 is therefore the end of the second record,
    // with that record's own colour.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_FLOAT_EQ(lines[3].x, 100.0f);
    EXPECT_FLOAT_EQ(lines[3].y, 80.0f);
    EXPECT_EQ(lines[3].colour, 0xFF00FF00u);
}

TEST(LinesBoxCurve, DotsFollowTheBentCurve) {
    // Straight: a row of dots on the axis.
    const std::vector<knVec2> straight = CLinesBox::DotsAlong({0, 0}, {100, 0}, 0, 10.0f);
    // A length of 100 at a spacing of 10 gives dots at 0, 10 and so on up to 90; the end point
    // itself gets none.
    ASSERT_EQ(straight.size(), 10u);
    for (size_t i = 0; i < straight.size(); ++i) {
        EXPECT_NEAR(straight[i].x, 10.0f * static_cast<float>(i), 0.05f);
        EXPECT_NEAR(straight[i].y, 0.0f, 1e-4f);
    }
    // The control point sits over the middle of the line, moved aside by half the bend: 50 gives
    // 25.
    const knVec2 control = CLinesBox::ControlPoint({0, 0}, {100, 0}, 50);
    EXPECT_FLOAT_EQ(control.x, 50.0f);
    EXPECT_FLOAT_EQ(control.y, 25.0f);
    // The middle of the bent path lies 18.75 aside.
    const std::vector<knVec2> bent = CLinesBox::DotsAlong({0, 0}, {100, 0}, 50, 1.0f);
    float highest = 0.0f;
    for (const knVec2& dot : bent) highest = std::max(highest, dot.y);
    EXPECT_NEAR(highest, 18.75f, 0.05f);
    EXPECT_TRUE(CLinesBox::DotsAlong({0, 0}, {5, 0}, 0, 10.0f).empty()) << "shorter than one spacing";
    EXPECT_TRUE(CLinesBox::DotsAlong({0, 0}, {50, 0}, 0, 0.0f).empty());
}

TEST_F(ChartPathTest, ALinesBoxIsAnchoredTopLeftAndBlinksBetweenItsBounds) {
    CElement* form = BuildControl("<Form id=\"f\"><LinesBox id=\"l\" width=\"100\" height=\"100\"/></Form>");
    auto* lines = dynamic_cast<CLinesBox*>(form->FindElement("l"));
    ASSERT_NE(lines, nullptr);
    EXPECT_FLOAT_EQ(lines->GetAnchor().x, 0.0f);
    EXPECT_FLOAT_EQ(lines->GetAnchor().y, 0.0f);
    CLinesBox::SPath path;
    path.state = CLinesBox::kBlinking;
    // Starting at 0.45, one step of 0.1 s reaches the upper bound, where the value is held at 0.5
    // and the direction turns to -1. Six more steps bring it down to 0 and turn it again.
    path.blink = 0.45f;
    path.to = {200.0f, 0.0f};
    lines->SetLines({path});
    // The dots are laid out by SetLines itself, before a frame has run. State is read back through
    // GetLines because the braces copied the local path.
    EXPECT_FALSE(lines->GetLines()[0].dots.empty()) << "the demo dot is in the UI sheet";
    Frame(0.1f);
    EXPECT_FLOAT_EQ(lines->GetLines()[0].blink, 0.5f);
    EXPECT_EQ(lines->GetLines()[0].blinkDir, -1);
    for (int i = 0; i < 6; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(lines->GetLines()[0].blink, 0.0f);
    EXPECT_EQ(lines->GetLines()[0].blinkDir, 1);
}

TEST_F(ChartPathTest, SnowNeedsRoomAndAProgram) {
    struct SCase {
        const char* xml;
        bool target;
        bool tried;
    };
    // Widths 63 and 64 lie on either side of the smallest size that gets a target. The failing
    // program has ample room, which shows that the program is needed too and that its failure does
    // not count as a creation attempt.
    const SCase cases[] = {
        {"<SnowElement id=\"s\" shader=\"sprite_normal\" width=\"63\" height=\"400\"/>", false, false},
        {"<SnowElement id=\"s\" shader=\"no_such_program\" width=\"400\" height=\"400\"/>", false, false},
        {"<SnowElement id=\"s\" shader=\"sprite_normal\" width=\"64\" height=\"400\"/>", true, true},
    };
    m_device->FailShader("no_such_program");
    for (const SCase& c : cases) {
        CElement* form = BuildControl(std::string("<Form id=\"f\">") + c.xml + "</Form>");
        Frame();
        Frame();
        auto* snow = dynamic_cast<GUI::CSnowElement*>(form->FindElement("s"));
        ASSERT_NE(snow, nullptr);
        EXPECT_EQ(snow->GetTarget() != nullptr, c.target) << c.xml;
        EXPECT_EQ(snow->HasTriedCreate(), c.tried) << c.xml;
        m_manager->DeleteChild(form);
    }
}

TEST(TwoImageName, TheSecondTextureNameHasAnNBeforeTheLastDot) {
    EXPECT_EQ(GUI::CTwoImage::SecondName("icon.png"), "iconn.png");
    // The folder's dot comes first in the string, so this tells the last dot from the first.
    EXPECT_EQ(GUI::CTwoImage::SecondName("a.b/icon.webp"), "a.b/iconn.webp");
    EXPECT_EQ(GUI::CTwoImage::SecondName("icon"), "");
}

TEST_F(ChartPathTest, ATwoTextureImageBindsItsDerivedCompanionOnUnitOne) {
    // Both files must exist before the form is built, since the second texture is checked straight
    // after building, with no frame in between.
    texttest::WritePng(m_bundle / "icon.png", 8, 8);
    texttest::WritePng(m_bundle / "iconn.png", 8, 8);
    CElement* form = BuildControl(
        "<Form id=\"f\"><TwoImage id=\"t\" texture=\"icon.png\" resource_mt=\"false\" width=\"8\" "
        "height=\"8\"/></Form>");
    auto* image = dynamic_cast<GUI::CTwoImage*>(form->FindElement("t"));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->GetSecondTexture(), nullptr);
    EXPECT_EQ(image->GetSecondTexture()->GetName(), "iconn.png");
    Frame();
    m_device->Flush();
    bool bound = false;
    for (const auto& flush : m_device->GetFlushes())
        for (const knDrawRecord& record : flush.records)
            bound |= record.textures[1] == image->GetSecondTexture();
    EXPECT_TRUE(bound);
}

}  // namespace
