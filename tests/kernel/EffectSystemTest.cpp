/*
 * Runs the effect system inside a started kernel on a recording device and checks which render
 * target each pass drew into and which texture it read. Probe entities stand for the world and the
 * map layers and note the target bound when they are drawn; the device notes the full-screen quads
 * that pass one effect's result to the next. Effects belong to a ground, a world or a frame stage,
 * and within a stage they run from the highest order down. The current battle view and the
 * suppression switch are static state, so the fixture resets both after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/CEffectSystem.h"
#include "effects/EffectWithTwoTex.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knRenderTexture.h"
#include "kernel/SystemTestSupport.h"
#include "ports/IBattleView.h"

namespace {

// A recording device that also notes every full-screen quad: which target
// it went into and which texture it read.
class CQuadLog : public knRecordingGraphics {
public:
    // Both pointers serve only for comparison; a null target means that the quad went to the
    // screen.
    struct SQuad {
        knRenderTexture* target = nullptr;
        knTexture* source = nullptr;
    };
    std::vector<SQuad> quads;
    // The highest target count seen at any BeginFrame since the device was made. Frame() clears
    // the quads but not this, so a test that expects 0 covers the kernel's start as well.
    int maxTargets = 0;

    // Target and texture are read at the moment of the draw, because the next pass binds others.
    // The call is then forwarded so that the base class keeps its own record.
    void DrawPositionsUV(const float* vertices, int count) override {
        quads.push_back({GetTopRenderTarget(), GetTextureUnit(0)});
        knRecordingGraphics::DrawPositionsUV(vertices, count);
    }
    void BeginFrame(bool clear) override {
        if (GetRenderTargetCount() > maxTargets) maxTargets = GetRenderTargetCount();
        knRecordingGraphics::BeginFrame(clear);
    }
};

// A system that notes the target its content went into.
class CContentProbe : public IEntity {
public:
    // One entry for each Render call, in order; null stands for the screen.
    std::vector<knRenderTexture*> drawnInto;
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Render(CKernel* /*kernel*/) override {
        drawnInto.push_back(knGraphics::GetInstance()->GetTopRenderTarget());
    }
};

// The battle map's layers as the ground pass sees them.
class CFakeBattle : public IBattleView {
public:
    // Set to false to act as a view without a battle model, in which case the map quad must stay
    // untouched.
    bool model = true;
    std::vector<SLayer> layers;
    bool HasBattleModel() const override { return model; }
    // With no layers this returns false, so a test that sets none has no ground to draw.
    bool GetMapLayers(std::vector<SLayer>& out) const override {
        out = layers;
        return !layers.empty();
    }
    int GetMapId() const override { return 1; }
};

// The real effect system with the other systems faked and a probe as "UserSystem", which plays the
// world. Both pointers below are looked up from the kernel and not deleted here.
class EffectSystemTest : public SystemTest {
protected:
    CQuadLog m_log;
    CEffectSystem* m_effects = nullptr;
    CContentProbe* m_world = nullptr;

    // The order matters: the recording device is installed and sized before the kernel starts, and
    // the probe is registered before the kernel creates its systems. Effect targets are measured
    // against 1334 x 750. Level 2 comes last because effects that need high detail do not run at
    // levels 0 and 1.
    void SetUp() override {
        SystemTest::SetUp();
        knGraphics::SetInstance(&m_log);
        m_log.Init(1334, 750, 0, 1334, 750);
        FakeAll({"EffectSystem"});
        FakeCamera();
        CEntityFactory::GetInstance().Register("UserSystem",
                                               [] { return std::make_unique<CContentProbe>(); });
        StartKernel();
        m_effects = m_kernel->GetEffectSystem();
        ASSERT_NE(m_effects, nullptr);
        m_world = dynamic_cast<CContentProbe*>(m_kernel->GetSystem("UserSystem"));
        ASSERT_NE(m_world, nullptr);
        m_kernel->ApplyGameEffect(2);
    }

    // The battle view is a local of the test body and no longer exists here, so the static pointer
    // to it is cleared before the kernel is taken down. The suppression switch would otherwise
    // carry over into the next test.
    void TearDown() override {
        IBattleView::SetCurrent(nullptr);
        CEffectSystem::SetEffectsSuppressed(false);
        SystemTest::TearDown();
    }

    // Clears the records first, so that they describe this frame alone.
    void Frame() {
        m_log.quads.clear();
        m_world->drawnInto.clear();
        m_kernel->Update(1.0f / 60.0f);
    }
    EffectBase* Effect(const char* name) const { return m_effects->FindEffect(name); }
    std::vector<std::string> ListNames() const {
        std::vector<std::string> names;
        for (const CEffectSystem::SListEntry& entry : m_effects->GetEffectList())
            names.push_back(entry.effect->GetName());
        return names;
    }
};

TEST_F(EffectSystemTest, InitMakesTheThreeEffectsSwitchedOff) {
    struct SRow {
        const char* name;
        float scale;
        int stage;
        int order;
    };
    // Rows stand in ascending order number, as the effect list does, whatever the stage. The
    // expected target width is cut to a whole number: 0.75 * 1334 = 1000.5 gives 1000.
    const SRow rows[] = {{"effect_sepia", 1.0f, 1, 999999},
                         {"effect_sharpen_hsl", 1.0f, 0, 1000000},
                         {"normal_draw", 0.75f, 2, 1000000}};
    for (const SRow& row : rows) {
        EffectBase* effect = Effect(row.name);
        ASSERT_NE(effect, nullptr) << row.name;
        EXPECT_FALSE(effect->IsEnabled()) << row.name;
        EXPECT_TRUE(effect->NeedsHighDetail()) << row.name;
        EXPECT_FALSE(effect->IsProjected()) << row.name;
        EXPECT_FLOAT_EQ(effect->GetScale(), row.scale) << row.name;
        EXPECT_EQ(effect->GetStage(), row.stage) << row.name;
        EXPECT_EQ(effect->GetOrder(), row.order) << row.name;
        // Made when first switched on, and kept when switched off again.
        EXPECT_EQ(effect->GetTarget(), nullptr) << row.name;
        EXPECT_EQ(effect->GetProgram(), 0) << row.name;
        effect->SetEnabled(true);
        ASSERT_NE(effect->GetTarget(), nullptr) << row.name;
        EXPECT_NE(effect->GetProgram(), 0) << row.name;
        EXPECT_EQ(effect->GetTarget()->GetWidth(), static_cast<int>(row.scale * 1334.0f)) << row.name;
        knRenderTexture* target = effect->GetTarget();
        effect->SetEnabled(false);
        EXPECT_EQ(effect->GetTarget(), target) << row.name;
    }
    // Both effects with order 1000000 keep the sequence in which they were added.
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"effect_sepia", "effect_sharpen_hsl", "normal_draw"}));
    EXPECT_EQ(knGlobalUniforms::GetInstance().Find("u_Effect_Screen_X")->type, knGlobalUniform::kVec2);
    const float scale = 1.0f;
    const bool on = true;
    const int stage = 1;
    const int order = 5;
    // A name already in use is refused, and the existing effect is left alone: the call asked for
    // an enabled one, yet "normal_draw" stays off.
    EXPECT_FALSE(m_effects->AddEffect("normal_draw", scale, on, stage, on, on, order));
    EXPECT_FALSE(Effect("normal_draw")->IsEnabled());
}

TEST_F(EffectSystemTest, RegisteringMovesOnlyOnANewOrderAndGoesAfterEqualOrders) {
    const float scale = 1.0f;
    const bool off = false;
    const int stage = 1;
    const int order = 999999;
    // Order 999999 equals that of "effect_sepia", so the newcomer lands behind it and before the
    // two at 1000000.
    ASSERT_TRUE(m_effects->AddEffect("late", scale, off, stage, off, off, order));
    EXPECT_EQ(ListNames(),
              (std::vector<std::string>{"effect_sepia", "late", "effect_sharpen_hsl", "normal_draw"}));
    m_effects->RegisterEffect(Effect("late"), 999999);
    EXPECT_EQ(ListNames(),
              (std::vector<std::string>{"effect_sepia", "late", "effect_sharpen_hsl", "normal_draw"}));
    // A different order takes the effect out of its place and inserts it anew: 1 moves it to the
    // front, 2000000 below moves it past the 1000000 pair to the end.
    m_effects->RegisterEffect(Effect("late"), 1);
    EXPECT_EQ(ListNames(),
              (std::vector<std::string>{"late", "effect_sepia", "effect_sharpen_hsl", "normal_draw"}));
    EXPECT_EQ(Effect("late")->GetOrder(), 1);
    m_effects->RegisterEffect(Effect("late"), 2000000);
    EXPECT_EQ(ListNames().back(), "late");
}

TEST_F(EffectSystemTest, WithNoEffectOnNoTargetIsBoundAndNothingReplacesTheContent) {
    Frame();
    EXPECT_EQ(m_log.maxTargets, 0);
    EXPECT_TRUE(m_log.quads.empty());
    for (int stage = 0; stage < CEffectSystem::kStageCount; ++stage)
        EXPECT_EQ(m_effects->GetStageResult(stage), nullptr);
    // False tells the caller that no result was drawn, so the content itself still has to be.
    EXPECT_FALSE(m_effects->DrawStageResult(CEffectSystem::kStageFrame));
}

TEST_F(EffectSystemTest, AWorldChainRunsFromTheHighestOrderDown) {
    const float scale = 1.0f;
    const bool on = true;
    const bool off = false;
    const int stage = 1;
    const int order = 1000000;
    // Same stage as "effect_sepia" but one order higher, so this effect must come first in the
    // chain.
    ASSERT_TRUE(m_effects->AddEffect("weather_wet", scale, on, stage, off, off, order));
    m_effects->SetEffectEnabled("effect_sepia", true);
    Frame();
    EffectBase* first = Effect("weather_wet");
    EffectBase* second = Effect("effect_sepia");
    // The 1000000 effect took the world; the 999999 one its result.
    ASSERT_FALSE(m_world->drawnInto.empty());
    // The world is drawn only into the first effect's target; the second then reads that target's
    // texture through a quad.
    EXPECT_EQ(m_world->drawnInto.front(), first->GetTarget());
    ASSERT_FALSE(m_log.quads.empty());
    EXPECT_EQ(m_log.quads.front().target, second->GetTarget());
    EXPECT_EQ(m_log.quads.front().source, first->GetTarget()->GetTexture(0));
    EXPECT_EQ(m_effects->GetStageResult(CEffectSystem::kStageWorld), second);
    // Active holds only while an effect's pass runs; after the frame neither may remain so.
    EXPECT_FALSE(first->IsActive());
    EXPECT_FALSE(second->IsActive());

    // The frame pass's world is the stage-1 result, not the world again.
    m_effects->SetEffectEnabled("effect_sharpen_hsl", true);
    Frame();
    EffectBase* frame = Effect("effect_sharpen_hsl");
    EXPECT_EQ(m_effects->GetStageResult(CEffectSystem::kStageFrame), frame);
    // The frame pass may record other quads too, so the log is searched for the one that reads the
    // sepia result into the frame target.
    bool drewWorldResult = false;
    for (const CQuadLog::SQuad& quad : m_log.quads)
        drewWorldResult |=
            quad.target == frame->GetTarget() && quad.source == second->GetTarget()->GetTexture(0);
    EXPECT_TRUE(drewWorldResult);
    // If the world had been drawn a second time for the frame pass, its probe would have noted the
    // frame target.
    for (knRenderTexture* target : m_world->drawnInto) EXPECT_NE(target, frame->GetTarget());
}

TEST_F(EffectSystemTest, TheGroundTargetFollowsTheChainScale) {
    CFakeBattle battle;
    CContentProbe ground;
    CContentProbe above;
    // The sea layer has no entity, so the ground pass has to skip a null one. The terrain effect
    // layer is present but is not part of the ground, and its probe must stay empty.
    battle.layers = {
        {"MapSeaLayer", nullptr}, {"MapGroundLayer", &ground}, {"MapTerrainEffectLayer", &above}};
    IBattleView::SetCurrent(&battle);
    m_effects->SetEffectEnabled("normal_draw", true);
    m_effects->SetEffectEnabled("effect_sharpen_hsl", true);
    Frame();
    EXPECT_EQ(Effect("normal_draw")->GetTarget()->GetWidth(), static_cast<int>(0.75f * 1334.0f));
    // 0.75 * 750 = 562.5, cut to 562.
    EXPECT_EQ(Effect("normal_draw")->GetTarget()->GetHeight(), static_cast<int>(0.75f * 750.0f));
    EXPECT_EQ(Effect("effect_sharpen_hsl")->GetTarget()->GetWidth(), 1334);
    EXPECT_EQ(m_effects->GetStageResult(CEffectSystem::kStageGround), Effect("normal_draw"));
    // Only the ground layers drew, into the ground target.
    EXPECT_EQ(ground.drawnInto, std::vector<knRenderTexture*>{Effect("normal_draw")->GetTarget()});
    // The pass flag is static and must be down again once the frame is over.
    EXPECT_TRUE(above.drawnInto.empty());
    EXPECT_FALSE(CEffectSystem::IsGroundPassActive());

    // A frame effect at half scale ahead of the chain makes the ground target smaller.
    const float half = 0.5f;
    const bool on = true;
    const bool off = false;
    const int stage = 0;
    const int order = 1;
    m_effects->AddEffect("half_frame", half, on, stage, off, off, order);
    Frame();
    // Scales multiply along the chain: 0.5 from the new frame effect times 0.75 gives 0.375, and
    // the existing target is made again at 0.375 * 1334 = 500.25, cut to 500. The sharpen effect
    // has scale 1.0 of its own and so ends at 0.5.
    EXPECT_FLOAT_EQ(Effect("normal_draw")->GetChainScale(), 0.375f);
    EXPECT_EQ(Effect("normal_draw")->GetTarget()->GetWidth(), static_cast<int>(0.375f * 1334.0f));
    EXPECT_FLOAT_EQ(Effect("effect_sharpen_hsl")->GetChainScale(), 0.5f);
}

TEST_F(EffectSystemTest, LowDetailStopsTheHighDetailEffectsOnly) {
    const float scale = 1.0f;
    const bool on = true;
    const bool off = false;
    const int stage = 1;
    const int order = 999999;
    // Added with both flags off, so it does not ask for high detail and should go on running at
    // every level.
    m_effects->AddEffect("weather_wet", scale, on, stage, off, off, order);
    for (int level : {0, 1}) {
        m_kernel->ApplyGameEffect(level);
        // Switched on after each level change, so that a missing result comes from the detail
        // level and not from a switch that is off.
        for (const char* name : {"effect_sepia", "effect_sharpen_hsl", "normal_draw"})
            m_effects->SetEffectEnabled(name, true);
        Frame();
        // The sepia effect shares this stage and order, but at a low level it drops out and leaves
        // the other as the result.
        EXPECT_EQ(m_effects->GetStageResult(CEffectSystem::kStageWorld), Effect("weather_wet")) << level;
        EXPECT_EQ(m_effects->GetStageResult(CEffectSystem::kStageFrame), nullptr) << level;
    }
    m_kernel->ApplyGameEffect(2);
    m_effects->SetEffectEnabled("effect_sharpen_hsl", true);
    Frame();
    EXPECT_EQ(m_effects->GetStageResult(CEffectSystem::kStageFrame), Effect("effect_sharpen_hsl"));
}

TEST_F(EffectSystemTest, TheStrategicViewLeavesOnlyTheFramePass) {
    CFakeBattle battle;
    CContentProbe ground;
    battle.layers = {{"MapGroundLayer", &ground}};
    IBattleView::SetCurrent(&battle);
    for (const char* name : {"effect_sepia", "effect_sharpen_hsl", "normal_draw"})
        m_effects->SetEffectEnabled(name, true);
    // All three effects stay enabled; suppression alone must stop the ground and world stages, and
    // with them the drawing of the ground layer.
    CEffectSystem::SetEffectsSuppressed(true);
    Frame();
    EXPECT_EQ(m_effects->GetStageResult(CEffectSystem::kStageGround), nullptr);
    EXPECT_EQ(m_effects->GetStageResult(CEffectSystem::kStageWorld), nullptr);
    EXPECT_EQ(m_effects->GetStageResult(CEffectSystem::kStageFrame), Effect("effect_sharpen_hsl"));
    EXPECT_TRUE(ground.drawnInto.empty());
}

// Four ground corners, and the values that a frame must derive from them: the second component of
// "u_Effect_Screen_X" and the factor r stored with the bottom vertices of the projected quad.
struct SCornerCase {
    float corners[4][2];
    float expectedSecond;
    float expectedR;
};

TEST_F(EffectSystemTest, TheMapQuadFollowsTheCameraCorners) {
    CFakeBattle battle;
    IBattleView::SetCurrent(&battle);
    // Corners 0..3 are (a, b), (e, f), (g, h), (c, d): top left, bottom
    // left, bottom right, top right of the ground under the screen.
    const SCornerCase cases[] = {
        // A parallelogram: r = 1 leaves (e - a) * 0.2 undivided.
        {{{100, 200}, {150, 600}, {350, 600}, {300, 200}}, 10.0f, 1.0f},
        // Widening towards the bottom: r = (g - e) / (c - a) = 2.
        {{{100, 200}, {50, 600}, {450, 600}, {300, 200}}, -10.0f / (1.0f - 2.0f), 2.0f},
        // A top edge of no width: taken as r = 1 rather than dividing by zero.
        {{{100, 200}, {50, 600}, {150, 600}, {100, 200}}, -10.0f, 1.0f},
    };
    for (const SCornerCase& row : cases) {
        for (int i = 0; i < 4; ++i) {
            Camera()->m_corners[i][0] = row.corners[i][0];
            Camera()->m_corners[i][1] = row.corners[i][1];
        }
        Frame();
        EXPECT_EQ(Camera()->GetAppliedCamera(), 0);
        const knGlobalUniform* screen = knGlobalUniforms::GetInstance().Find("u_Effect_Screen_X");
        EXPECT_FLOAT_EQ(screen->values[0], 20.0f);
        EXPECT_FLOAT_EQ(screen->values[1], row.expectedSecond);
        const SEffectQuads& quads = m_effects->GetQuads();
        // A projected vertex takes eight floats, the last being its factor: vertex 2 carries r,
        // while vertex 0 on the top edge stays at 1.
        EXPECT_FLOAT_EQ(quads.projected[2 * 8 + 7], row.expectedR);
        EXPECT_FLOAT_EQ(quads.projected[0 * 8 + 7], 1.0f);
        // The top edge's width times 0.2: (300 - 100) * 0.2 = 40 in the first two cases, and 0
        // where the edge has no width.
        EXPECT_FLOAT_EQ(quads.projected[0 * 8 + 5], (row.corners[3][0] - 100.0f) * 0.2f);
    }
    // These values come from the last case, whose corners span x 50 to 150 and y 200 to 600. A
    // ground vertex takes five floats, with the texture position in the last two.
    const SEffectQuads& quads = m_effects->GetQuads();
    // Vertex 0 is (maxX, minY) of the ground under the camera, in 1024ths.
    EXPECT_FLOAT_EQ(quads.ground[3], 150.0f / 1024.0f);
    EXPECT_FLOAT_EQ(quads.ground[4], 200.0f / 1024.0f);
    EXPECT_FLOAT_EQ(quads.ground[1 * 5 + 3], 50.0f / 1024.0f);
    EXPECT_FLOAT_EQ(quads.ground[4 * 5 + 4], 600.0f / 1024.0f);

    // Without a battle model the quad is left as it is.
    battle.model = false;
    // A mark that the frame would overwrite with 0 if it applied the camera for the map quad;
    // finding it unchanged shows that the step was left out.
    Camera()->m_applied = -1;
    Frame();
    EXPECT_EQ(Camera()->GetAppliedCamera(), -1);
}

TEST_F(EffectSystemTest, AnEffectWithTwoTexturesBindsTheSecondOnUnitOne) {
    const float scale = 1.0f;
    const bool on = true;
    const int stage = 0;
    const int order = 3;
    // An effect has no target until it is first switched on, so this is what supplies a texture to
    // use as the second one.
    Effect("effect_sepia")->SetEnabled(true);
    knTexture* second = Effect("effect_sepia")->GetTarget()->GetTexture(0);
    ASSERT_TRUE(m_effects->AddEffectWithTwoTex("two", second, scale, on, stage, on, on, order));
    EffectBase* two = Effect("two");
    ASSERT_NE(dynamic_cast<EffectWithTwoTex*>(two), nullptr);
    // Drawn directly instead of through a frame, so that no later pass changes the texture units
    // before they are checked.
    two->Render(m_effects->GetQuads());
    EXPECT_EQ(m_log.GetTextureUnit(1), second);
    EXPECT_EQ(m_log.GetTextureUnit(0), two->GetTarget()->GetTexture(0));
    EXPECT_EQ(m_log.GetBlendMode(), 13);
}

}  // namespace
