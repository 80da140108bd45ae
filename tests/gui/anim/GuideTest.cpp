/*
 * Checks the guide in two halves: which touches get through to the target of a step, and what the
 * overlay draws for it. The touch tests feed the shared tracker and a handler side by side and
 * read the handler's answers. The drawing tests give the overlay a target, move its bounce on with
 * OnUpdate(), and sort the vertices logged by the recording device according to their texture.
 * Both halves use the same simple target, whose flags, hint and rectangle are set before the step
 * is drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "anim/CGuideSystem.h"
#include "anim/CGuideTouchHandler.h"
#include "anim/IGuideTouchContext.h"
#include "file/knFileUtils.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "gui/WidgetTestSupport.h"
#include "input/knTouchTracker.h"

namespace {

// A target over a rectangle of pixels, its anchor at the centre.
class CTestTarget : public IGuideTouchContext {
public:
    // x, y, width and height: the target covers 100..300 across and 100..220 down, which puts its
    // anchor at (200, 160).
    float rect[4] = {100.0f, 100.0f, 200.0f, 120.0f};
    int pressed = 0;

    bool HitTest(CKernel*, int, float x, float y) override {
        // The left and top edges belong to the target, the right and bottom ones do not: x = 100
        // hits, x = 300 misses.
        return x >= rect[0] && x < rect[0] + rect[2] && y >= rect[1] && y < rect[1] + rect[3];
    }
    void OnPressed() override { ++pressed; }
    bool GetGuideRect(float out[4], float anchor[2]) override {
        std::copy(rect, rect + 4, out);
        anchor[0] = rect[0] + rect[2] / 2.0f;
        anchor[1] = rect[1] + rect[3] / 2.0f;
        return true;
    }
    std::string Describe() override { return "test target"; }
};

class GuideTouchTest : public ::testing::Test {
protected:
    CTestTarget m_target;
    // Declared after m_target, whose address it is built with, so it is also destroyed first.
    CGuideTouchHandler m_handler{&m_target};

    // The tracker is one shared instance: a touch left down by one test would still be there in
    // the next.
    void TearDown() override { knTouchTracker::GetInstance().Clear(); }

    // Whether the began and the ended event pass (false: dropped).
    static std::pair<bool, bool> Tap(CGuideTouchHandler& handler, float x0, float y0, float x1, float y1) {
        // The tracker hears of each event before the handler, so the touch is already known when
        // the handler is asked. The handler returns true to drop an event, hence the negations.
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        tracker.TouchBegan(x0, y0);
        const bool began = !handler.OnTouchBegan(nullptr, 1, x0, y0);
        tracker.TouchEnded(x1, y1);
        const bool ended = !handler.OnTouchEnded(nullptr, 1, x1, y1);
        return {began, ended};
    }
};

TEST_F(GuideTouchTest, OnlyATapThatStaysWithinNinePixelsOnTheTargetPasses) {
    struct SCase {
        float x0, y0, x1, y1;
        bool began, ended, tapped;
    };
    // In the first four rows both ends lie on the target, so only the distance decides: 9 passes,
    // 10 does not. In the last row the finger does not move, so the miss alone drops both events.
    const SCase cases[] = {
        {150, 150, 159, 150, true, true, true},   // 9 px away: a tap
        {150, 150, 150, 141, true, true, true},   // 9 px on the other axis
        {150, 150, 160, 150, true, false, false},  // 10 px: dropped, no tap
        {150, 150, 150, 160, true, false, false},
        {50, 50, 50, 50, false, false, false},     // beside the target
    };
    for (const SCase& c : cases) {
        // A fresh handler for each case: one that has been tapped lets later ends through, which
        // would hide the drops.
        CGuideTouchHandler handler(&m_target);
        const auto [began, ended] = Tap(handler, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(began, c.began) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_EQ(ended, c.ended) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_EQ(handler.IsTapped(), c.tapped) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST_F(GuideTouchTest, MovesAndSecondFingersNeverPass) {
    knTouchTracker& tracker = knTouchTracker::GetInstance();
    tracker.TouchBegan(150, 150);
    EXPECT_FALSE(m_handler.OnTouchBegan(nullptr, 1, 150, 150));
    // One pixel is well within the distance of a tap, yet the move is dropped: distance only
    // matters for the end.
    EXPECT_TRUE(m_handler.OnTouchMoved(nullptr, 1, 151, 150));
    tracker.TouchBegan(160, 160);
    EXPECT_TRUE(m_handler.OnTouchBegan(nullptr, 2, 160, 160)) << "a second finger";
    // Only the first finger's press reached the target.
    EXPECT_EQ(m_target.pressed, 1);
    // The second finger lifts on the target near the first one's start: the
    // game never saw it begin, so its end is dropped and is no tap.
    tracker.TouchEnded(152, 150);
    EXPECT_TRUE(m_handler.OnTouchEnded(nullptr, 2, 152, 150));
    EXPECT_FALSE(m_handler.IsTapped());
    // The second finger's end has not spoilt the first one's tap: it lifts 1 px from its start, so
    // it passes and counts.
    EXPECT_FALSE(m_handler.OnTouchEnded(nullptr, 1, 151, 150));
    EXPECT_TRUE(m_handler.IsTapped());
    tracker.Clear();
    // Once tapped, every end goes through.
    EXPECT_FALSE(m_handler.OnTouchEnded(nullptr, 1, 10, 10));
    // The tap opens the way for ends only; moves are still dropped.
    EXPECT_TRUE(m_handler.OnTouchMoved(nullptr, 1, 10, 10));
}

// The overlay drawn on the recording device with the packed pictures.
class GuideDrawTest : public WidgetTest {
protected:
    // Holds the address of m_target during a step. TearDown() calls Exit() while both members are
    // still alive.
    CGuideSystem m_guide;
    CTestTarget m_target;

    // A failed ASSERT in here skips the test's body but not TearDown(), so Exit() can run on a
    // guide whose Init() was never reached.
    void SetUp() override {
        WidgetTest::SetUp();
        // The packed bundle's own fonts, read beside the test's bundle.
        knFileUtils::GetInstance()->AllowFile(CPackedBundle::GetRoot() + "/font_resource.xml");
        // The hint is drawn as text, so a font has to be loaded before a test shows one.
        ASSERT_TRUE(knFontManager::GetInstance().LoadFontResource(
            CPackedBundle::GetRoot() + "/font_resource.xml", "en"));
        m_guide.Init(nullptr);
        ASSERT_NE(m_guide.GetShadeTexture(), nullptr);
        ASSERT_NE(m_guide.GetFrameTexture(), nullptr);
        ASSERT_NE(m_guide.GetArrowTexture(), nullptr);
    }
    void TearDown() override {
        m_guide.Exit(nullptr);
        // The content scale is static and one test sets it to 2; left so, it would carry over into
        // later tests.
        CGuiManager::SetContentScale(1.0f);
        WidgetTest::TearDown();
    }

    // The vertices of one drawing, sorted by picture. Whatever uses none of the three pictures,
    // such as the glyphs of the hint, goes to other.
    struct SDrawn {
        std::vector<knVertex> shade, frame, arrow, other;
    };
    // The first flush and ClearLog() get rid of draws still pending from before, and the second
    // flush brings the overlay's own into the log, so the result holds nothing else. The vertices
    // are copied, so a result stays valid when the next call clears the log.
    SDrawn Draw() {
        m_device->Flush();
        m_device->ClearLog();
        m_guide.Render(nullptr);
        m_device->Flush();
        SDrawn drawn;
        for (const auto& flush : m_device->GetFlushes()) {
            for (const knDrawRecord& record : flush.records) {
                const knTexture* texture = record.textures[0];
                std::vector<knVertex>& into = texture == m_guide.GetShadeTexture()   ? drawn.shade
                                              : texture == m_guide.GetFrameTexture() ? drawn.frame
                                              : texture == m_guide.GetArrowTexture() ? drawn.arrow
                                                                                     : drawn.other;
                // first and count refer to the vertices of the record's own flush, not to the log
                // as a whole. The size check stops a range that runs past the end of them.
                for (int i = record.first; i < record.first + record.count && i < int(flush.vertices.size()); ++i)
                    into.push_back(flush.vertices[static_cast<size_t>(i)]);
            }
        }
        return drawn;
    }
    // Gives 1e9 for an empty list, so callers first assert that something was drawn.
    static float MinY(const std::vector<knVertex>& v) {
        float m = 1e9f;
        for (const knVertex& x : v) m = std::min(m, x.y);
        return m;
    }
    // y grows downwards, so this is the lowest point on the screen; for the arrow above the anchor
    // it is the tip.
    static float MaxY(const std::vector<knVertex>& v) {
        float m = -1e9f;
        for (const knVertex& x : v) m = std::max(m, x.y);
        return m;
    }
};

// A start draws no step: the overlay's pictures wait for the first step
// drawn, which then shows them as a guide started with them would.
TEST_F(GuideDrawTest, ThePicturesLoadWithTheFirstStepDrawnNotAtTheStart) {
    // SetUp() has already asked for the textures, so the overlay is ended and started again to get
    // back to the state before any step.
    m_guide.Exit(nullptr);
    m_guide.Init(nullptr);
    EXPECT_FALSE(m_guide.IsArtLoaded());
    m_device->ClearLog();
    m_guide.Render(nullptr);
    m_device->Flush();
    EXPECT_FALSE(m_guide.IsArtLoaded());
    // No flush at all and a first flush without records both count as nothing drawn.
    EXPECT_TRUE(m_device->GetFlushes().empty() || m_device->GetFlushes().front().records.empty());
    m_guide.SetGuide(&m_target);
    m_guide.Render(nullptr);
    // Checked before Draw(), which calls the texture getters itself and would leave it unclear
    // whether Render() did the loading.
    EXPECT_TRUE(m_guide.IsArtLoaded());
    const SDrawn drawn = Draw();
    EXPECT_FALSE(drawn.shade.empty());
}

TEST_F(GuideDrawTest, WithBothArrowFlagsOnlyTheArrowAboveIsDrawn) {
    m_target.guideFlags = IGuideTouchContext::kArrowAbove | IGuideTouchContext::kArrowBelow;
    m_guide.SetGuide(&m_target);
    m_guide.OnUpdate(nullptr, 0.1f);
    const SDrawn drawn = Draw();
    ASSERT_FALSE(drawn.arrow.empty());
    // 100 + 120 / 2 = 160. An arrow below the anchor would reach further down and raise MaxY, so
    // the check of the tip also shows that it is absent.
    const float anchorY = m_target.rect[1] + m_target.rect[3] / 2.0f;
    // The tip rests 20 x phase above the anchor.
    EXPECT_NEAR(MaxY(drawn.arrow), anchorY - 20.0f * m_guide.GetBouncePhase(), 0.5f);
    // The shade comes unless kNoShade is set, while the frame has to be asked for.
    EXPECT_FALSE(drawn.shade.empty());
    EXPECT_TRUE(drawn.frame.empty());
}

TEST_F(GuideDrawTest, FlagEightDrawsOnlyTheHintCentredAtThreeQuartersOfTheHeight) {
    m_strings.SetString("guide_hint", "Tap");
    m_target.guideFlags = IGuideTouchContext::kNoShade;
    m_target.hintKey = "guide_hint";
    m_guide.SetGuide(&m_target);
    const SDrawn drawn = Draw();
    EXPECT_TRUE(drawn.shade.empty());
    EXPECT_TRUE(drawn.frame.empty());
    EXPECT_TRUE(drawn.arrow.empty());
    // The glyphs have a texture of their own, so they are the only thing expected here.
    ASSERT_FALSE(drawn.other.empty());
    // The glyph boxes of the font sit within a line of its height.
    EXPECT_NEAR((MinY(drawn.other) + MaxY(drawn.other)) / 2.0f, 750.0f * 0.75f, 6.0f);
    // The box round all glyph corners: its middle should lie at 1334 / 2 = 667 across, as it does
    // at 750 x 0.75 = 562.5 down.
    float minX = 1e9f, maxX = -1e9f;
    for (const knVertex& v : drawn.other) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    EXPECT_NEAR((minX + maxX) / 2.0f, 1334.0f / 2.0f, 6.0f);
}

TEST_F(GuideDrawTest, TheFramePulsesRoundTheTarget) {
    m_target.guideFlags = IGuideTouchContext::kDrawFrame;
    m_guide.SetGuide(&m_target);
    m_guide.OnUpdate(nullptr, 0.2f);
    // Only this second update moves the phase, by 0.2 x 3 = 0.6; the one before it pins the phase
    // at 0 and sets it rising.
    m_guide.OnUpdate(nullptr, 0.2f);
    ASSERT_NEAR(m_guide.GetBouncePhase(), 0.6f, 1e-5f);
    const SDrawn drawn = Draw();
    ASSERT_FALSE(drawn.frame.empty());
    // Its border lies round the target's rectangle (100..220), centred on it.
    EXPECT_LT(MinY(drawn.frame), 100.0f);
    EXPECT_GT(MaxY(drawn.frame), 220.0f);
    EXPECT_NEAR((MinY(drawn.frame) + MaxY(drawn.frame)) / 2.0f, 160.0f, 0.5f);
    // The top byte of the colour is the alpha, which follows the phase: 0.6 x 255 = 153.
    const uint32_t alpha = drawn.frame.front().colour >> 24;
    EXPECT_NEAR(static_cast<float>(alpha), m_guide.GetBouncePhase() * 255.0f, 1.5f);
}

TEST_F(GuideDrawTest, ASmallTargetGetsTheLeastShadeScaleAndTheShadeFadesAfterTheStep) {
    // Set before the step is drawn, so that the 32 pixels below count as 32 / 2 = 16 units.
    CGuiManager::SetContentScale(2.0f);
    m_target.rect[2] = 32.0f;  // 16 x 16 design units at scale 2
    m_target.rect[3] = 32.0f;
    m_guide.SetGuide(&m_target);
    ASSERT_FALSE(Draw().shade.empty());
    EXPECT_FLOAT_EQ(m_guide.GetShadeScaleX(), 5.0f);
    EXPECT_FLOAT_EQ(m_guide.GetShadeScaleY(), 5.0f);

    // Ends the step but not its shade, which goes on being drawn without a target and gets fainter
    // with each update.
    m_guide.EndGuide(&m_target);
    std::vector<int> alphas;
    for (int frame = 0; frame < 4; ++frame) {
        // Each 1/16 s takes a quarter of the full alpha: 255 x 0.75 = 191, x 0.5 = 127, x 0.25 =
        // 63, then 0. A float holds 1/16 exactly, so the steps add up without a rounding error.
        m_guide.OnUpdate(nullptr, 1.0f / 16.0f);
        const SDrawn drawn = Draw();
        // -1 stands for no shade drawn at all, as distinct from one drawn with alpha 0.
        alphas.push_back(drawn.shade.empty() ? -1 : static_cast<int>(drawn.shade.front().colour >> 24));
    }
    ASSERT_EQ(alphas.size(), 4u);
    EXPECT_NEAR(alphas[0], 191, 1);
    EXPECT_NEAR(alphas[1], 127, 1);
    EXPECT_NEAR(alphas[2], 63, 1);
    EXPECT_EQ(alphas[3], -1);
}

TEST_F(GuideDrawTest, AnotherTargetsEndLeavesTheStepAndClearingEndsIt) {
    CTestTarget other;
    m_guide.SetGuide(&m_target);
    // The target's identity counts, not its looks: other has the same type and rectangle, yet its
    // end leaves the step alone.
    m_guide.EndGuide(&other);
    EXPECT_EQ(m_guide.GetContext(), &m_target);
    // Takes no target: it ends the step whoever it belongs to.
    m_guide.ClearGuide();
    EXPECT_EQ(m_guide.GetContext(), nullptr);
    EXPECT_FALSE(m_guide.HasTarget());
}

}  // namespace
