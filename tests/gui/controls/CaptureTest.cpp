/*
 * Drives the controls that copy the screen or another element through whole GUI frames and checks
 * how often they captured and what state that left. A case builds its control from layout text,
 * finds it by id, casts it to its class, then moves time with Frame. The shared fake kernel
 * supplies the time scale, the camera shift, the radial blur count and a world that counts its
 * draws. The fixture resets the scale, camera and draw count before a case but not the blur count,
 * so the blur cases must bring that back to 0 themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/CBgMaskElement.h"
#include "controls/CSceneBox.h"
#include "controls/CUICaptureElement.h"
#include "gui/controls/ControlsTestSupport.h"

namespace {

using CaptureTest = ControlsTest;

TEST_F(CaptureTest, ARadialBlurRampsAtTheCameraSmoothingThenHidesItself) {
    CElement* form = BuildControl(
        "<Form id=\"f\"><SceneBox_RadialBlur id=\"b\" visible=\"false\" width=\"200\" "
        "height=\"100\"/></Form>");
    auto* blur = dynamic_cast<CSceneBox_RadialBlur*>(form->FindElement("b"));
    ASSERT_NE(blur, nullptr);
    EXPECT_FLOAT_EQ(CSceneBox_RadialBlur::RampDuration(), 0.3f);
    blur->SetVisible(true);
    EXPECT_EQ(m_kernel->GetRadialBlurCount(), 1);
    // Expected state at an absolute time since the blur was shown. A negative first or second
    // means that value is not checked at that step.
    struct SStep {
        float at;
        float first;
        float second;
        bool visible;
    };
    // The first value rises as 1 - (1 - t / 0.3)^4, the second from 0.38 to 1 over 0.05 s.
    const SStep steps[] = {
        {0.15f, 1.0f - std::pow(0.5f, 4.0f), 0.0f, true},
        {0.29f, 1.0f - std::pow(1.0f - 0.29f / 0.3f, 4.0f), 0.0f, true},
        {0.325f, -1.0f, 1.0f - 0.62f * 0.025f / 0.05f, true},
        {0.36f, -1.0f, -1.0f, false},
    };
    float now = 0.0f;
    for (const SStep& step : steps) {
        // The table holds absolute times while Frame takes a delta, so the frames last 0.15, 0.14,
        // 0.035 and 0.035 s. At 0.15 the first value is 1 - 0.5^4 = 0.9375, at 0.325 the second is
        // 0.69, and 0.36 lies past the end at 0.3 + 0.05, so the blur has hidden itself.
        const float dt = step.at - now;
        now = step.at;
        Frame(dt);
        if (step.first >= 0.0f) {
            EXPECT_NEAR(blur->GetParam()[0], step.first, 1e-4f) << step.at;
        }
        if (step.second >= 0.0f) {
            EXPECT_NEAR(blur->GetParam()[1], step.second, 1e-4f) << step.at;
        }
        EXPECT_EQ(blur->IsVisible(), step.visible) << step.at;
    }
    EXPECT_EQ(m_kernel->GetRadialBlurCount(), 0);
    EXPECT_NE(blur->GetBlurTexture(), nullptr);
    EXPECT_GT(World()->draws, 0) << "each shown frame takes a snapshot of the world";
}

TEST_F(CaptureTest, ARadialBlurHoldsAtTimeScaleZeroAndProjectsItsCentre) {
    CElement* form = BuildControl(
        "<Form id=\"f\"><SceneBox_RadialBlur id=\"b\" visible=\"false\" width=\"200\" "
        "height=\"100\"/></Form>");
    auto* blur = dynamic_cast<CSceneBox_RadialBlur*>(form->FindElement("b"));
    m_kernel->SetTimeScale(0.0f);
    // The fake camera adds these shifts to a ground point. A centre of 333.5 and 375 units on a
    // 1334 by 750 screen gives the fractions 0.25 and 0.5 expected below.
    Camera()->shiftX = 1334.0f * 0.25f;
    Camera()->shiftY = 750.0f * 0.5f;
    blur->SetVisible(true);
    // Three seconds in all, ten times the ramp, yet with the scale at 0 no time may reach the
    // blur.
    for (int i = 0; i < 30; ++i) Frame(0.1f);
    EXPECT_TRUE(blur->IsVisible());
    EXPECT_FLOAT_EQ(blur->GetElapsed(), 0.0f);
    EXPECT_FLOAT_EQ(blur->GetParam()[0], 0.0f);
    EXPECT_NEAR(blur->GetCenter().x, 0.25f, 1e-4f);
    EXPECT_NEAR(blur->GetCenter().y, 0.5f, 1e-4f);
    // Deleted while shown, it no longer counts.
    m_manager->DeleteChild(form);
    EXPECT_EQ(m_kernel->GetRadialBlurCount(), 0);
}

TEST_F(CaptureTest, ABlurryBoxCapturesOncePerLoading) {
    const CXmlNode node = Parse("<BlurryBox id=\"bb\" width=\"100\" height=\"100\"/>");
    CElement* form = BuildControl("<Form id=\"f\"/>");
    auto* box = dynamic_cast<CBlurryBox*>(m_controls.Create(node, form));
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(box->GetCaptureCount(), 1);
    EXPECT_NE(box->GetBlurSprite(), nullptr);
    // Loading the same node again allows one more capture; the frames after it must not add
    // others.
    box->LoadFromXml(node);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(box->GetCaptureCount(), 2);
}

TEST_F(CaptureTest, ACaptureElementCapturesWhenShownAndWithItsSwitchEveryThirdFrame) {
    struct SCase {
        const char* attributes;
        int afterSevenFrames;
        bool destDrawnInPlace;
    };
    const SCase cases[] = {
        {"", 1, false},
        // Shown, then the counts 0, 3 and 6.
        {"screenCaptureFPS=\"true\"", 4, false},
        {"destNotRender=\"false\"", 1, true},
    };
    for (const SCase& c : cases) {
        CElement* form =
            BuildControl(std::string("<Form id=\"f\"><Element id=\"src\" width=\"100\" height=\"50\">"
                                     "<ColorBox id=\"inner\" width=\"100\" height=\"50\"/></Element>"
                                     "<UICaptureElement id=\"cap\" dest_item=\"src\" visible=\"false\" "
                                     "width=\"100\" height=\"50\" ") +
                         c.attributes + "/></Form>");
        auto* copy = dynamic_cast<CUICaptureElement*>(form->FindElement("cap"));
        ASSERT_NE(copy, nullptr);
        // One frame passes while the copy is still hidden, so the seven frames below are counted
        // from the moment it is shown.
        Frame();
        copy->SetVisible(true);
        for (int i = 0; i < 7; ++i) Frame();
        EXPECT_EQ(copy->GetCaptureCount(), c.afterSevenFrames) << c.attributes;
        EXPECT_NE(copy->GetCanvasImage(), nullptr);
        EXPECT_EQ(!form->FindElement("src")->IsRenderSuppressed(), c.destDrawnInPlace) << c.attributes;
        // Hiding the copy must hand the source back to normal drawing, whichever way the case had
        // it drawn.
        copy->SetVisible(false);
        EXPECT_FALSE(form->FindElement("src")->IsRenderSuppressed());
        m_manager->DeleteChild(form);
    }
}

TEST_F(CaptureTest, CapturesOfADeletedSourceDoNothing) {
    CElement* form = BuildControl(
        "<Form id=\"f\"><Element id=\"src\" width=\"100\" height=\"50\"/>"
        "<UICaptureElement id=\"cap\" dest_item=\"src\" screenCaptureFPS=\"true\" width=\"100\" "
        "height=\"50\"/>"
        "<BgMaskElement id=\"mask\" mask_name=\"src\" width=\"100\" height=\"50\"/>"
        "<BgMaskElement id=\"small\" mask_name=\"src\" width=\"15\" height=\"50\"/></Form>");
    auto* copy = dynamic_cast<CUICaptureElement*>(form->FindElement("cap"));
    auto* mask = dynamic_cast<CBgMaskElement*>(form->FindElement("mask"));
    auto* small = dynamic_cast<CBgMaskElement*>(form->FindElement("small"));
    ASSERT_TRUE(copy && mask && small);
    Frame();
    // Toggling forces a change from hidden to shown, which triggers a capture whatever the first
    // frame did. The exact count is left open and only compared with itself later.
    copy->SetVisible(false);
    copy->SetVisible(true);
    Frame();
    const int captured = copy->GetCaptureCount();
    EXPECT_GE(captured, 1);
    EXPECT_TRUE(mask->IsRendered());
    EXPECT_FALSE(small->IsRendered()) << "below 16 units a mask never captures";
    // The source goes; the controls find nothing by its id from then on.
    form->DeleteChild(form->FindElement("src"));
    // Six frames cover two rounds of the every-third-frame capture, so a copy still using the
    // deleted source would raise its count.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(copy->GetCaptureCount(), captured);
    EXPECT_FALSE(copy->Capture());
}

}  // namespace
