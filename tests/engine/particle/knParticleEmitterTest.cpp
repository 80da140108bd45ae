/*
 * Drives particle effects with fixed time steps and reads the emitter records directly, to pin
 * down emission, motion, removal and drawing. The fixture tests adjust a definition, call Start,
 * which first binds the effect to a record from the manager, and then Update, after which counts
 * and fields are compared with values worked out by hand. The random generator is shared state, so
 * it is put into a known state before each of them. The last two tests do without the fixture and
 * look at the manager's record pool and layers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graphics/knTexture.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "particle/knParticleDef.h"
#include "particle/knParticleEffect.h"
#include "particle/knParticleEmitter.h"
#include "particle/knParticleManager.h"
#include "particle/knParticleRandom.h"

namespace {

using Def = knParticleEmitterDef;

// One looping point emitter of long-lived, motionless particles at a
// constant rate; the tests change what they look at.
class knParticleEmitterTest : public ::testing::Test {
protected:
    // The order of these three matters: members are destroyed in reverse, so the effect goes first
    // and can still give its record back to the manager.
    knParticleDef m_def;
    knParticleManager m_manager;
    knParticleEffect m_effect;

    void SetUp() override {
        // The generator's state outlives a test; without this reset the draws would depend on
        // which tests ran before.
        knParticleRandom::SetState(0);
        m_def.emitterCount = 1;
        Def& def = Emitter();
        def.lifeMin = def.lifeMax = 100.0f;
        def.scaleMin = def.scaleMax = 1.0f;
        SetRate(1);
    }

    Def& Emitter() { return m_def.emitters[0]; }
    knParticleEmitter& Record() { return *m_effect.GetEmitter(0); }

    // A timetrack of one entry holds its quantity from time 0 on. The quantity is particles per
    // second: 10 gives 5 in an update of 0.5 s.
    void SetRate(uint16_t rate) {
        Emitter().timetrackCount = 1;
        Emitter().times[0] = 0.0f;
        Emitter().quantities[0] = rate;
    }

    // A failed assertion in here returns from Start only; the calling test carries on with an
    // effect that was not started.
    void Start(float x = 0.0f, float y = 0.0f) {
        ASSERT_TRUE(m_effect.Init(&m_def, &m_manager));
        m_effect.Start(x, y, 1.0f, 0.0f);
    }
};

}  // namespace

// The end of the emitter's life is tested before emission, or 1000 a second over 0.1 s would give
// 100 particles. With none alive the effect is finished after the same update.
TEST_F(knParticleEmitterTest, OneShotWithLifeZeroStopsInItsFirstUpdateAndEmitsNothing) {
    Emitter().loop = false;
    Emitter().life = 0.0f;
    SetRate(1000);
    Start();
    EXPECT_TRUE(m_effect.IsAlive());
    m_effect.Update(0.1f);
    EXPECT_EQ(Record().particleCount, 0);
    EXPECT_FALSE(Record().emitting);
    EXPECT_FALSE(m_effect.IsAlive());
}

TEST_F(knParticleEmitterTest, FractionsOfAParticleCarryOverToTheNextUpdate) {
    Start();
    // At 1 particle a second each step adds a quarter, so the fourth and eighth updates complete
    // one. Quarters are exact in binary and sum without rounding.
    const int expected[] = {0, 0, 0, 1, 1, 1, 1, 2};
    for (int count : expected) {
        m_effect.Update(0.25f);
        EXPECT_EQ(Record().particleCount, count);
    }
}

TEST_F(knParticleEmitterTest, AnEmitterHoldsAtMostAHundredParticles) {
    SetRate(1000);
    Start();
    m_effect.Update(0.05f);
    EXPECT_EQ(Record().particleCount, 50);
    m_effect.Update(0.1f);  // 100 more asked, 50 room
    EXPECT_EQ(Record().particleCount, knParticleEmitter::kMaxParticles);
    EXPECT_NEAR(Record().fraction, 0.0f, 1e-3f);  // the dropped ones are not owed
    m_effect.Update(1.0f);
    EXPECT_EQ(Record().particleCount, knParticleEmitter::kMaxParticles);
}

TEST_F(knParticleEmitterTest, ATimetrackRampsTheRateAndHoldsItsLastQuantity) {
    Def& def = Emitter();
    def.timetrackCount = 2;
    def.times[0] = 0.0f;
    def.times[1] = 1.0f;
    def.quantities[0] = 0;
    def.quantities[1] = 10;
    Start();
    EXPECT_FLOAT_EQ(Record().rate, 0.0f);
    float previous = 0.0f;
    float step = -1.0f;
    // The first two updates only collect values, as step starts out as a placeholder. From the
    // third on, each increase of the rate must equal the one before it.
    for (int i = 1; i < 8; ++i) {
        m_effect.Update(0.125f);
        if (i >= 3) {
            EXPECT_NEAR(Record().rate - previous, step, 1e-4f) << i;  // linear
        }
        step = Record().rate - previous;
        previous = Record().rate;
    }
    // Eight steps of 0.125 s land exactly on the second entry, so the rate is its quantity and,
    // with no later entry to head for, the slope is 0.
    m_effect.Update(0.125f);  // one second
    EXPECT_FLOAT_EQ(Record().rate, 10.0f);
    EXPECT_FLOAT_EQ(Record().rateSlope, 0.0f);
    for (int i = 0; i < 8; ++i) m_effect.Update(0.125f);
    EXPECT_FLOAT_EQ(Record().rate, 10.0f);
}

TEST_F(knParticleEmitterTest, NoTimetrackMeansNoEmission) {
    Emitter().timetrackCount = 0;
    Start();
    for (int i = 0; i < 10; ++i) m_effect.Update(1.0f);
    EXPECT_EQ(Record().particleCount, 0);
    EXPECT_TRUE(m_effect.IsAlive());
}

TEST_F(knParticleEmitterTest, MovingWithCarryTakesTheParticlesAlong) {
    SetRate(10);
    Start(100.0f, 100.0f);
    m_effect.Update(0.5f);
    ASSERT_EQ(Record().particleCount, 5);
    const float x = Record().particles[0].x;
    const float y = Record().particles[0].y;
    // With true the emitter's displacement, 130 - 100 = 30 and 90 - 100 = -10, is added to the
    // particles and prevX moves along. With false the particles stay and only the emitter moves.
    m_effect.MoveTo(true, 130.0f, 90.0f);
    EXPECT_FLOAT_EQ(Record().particles[0].x, x + 30.0f);
    EXPECT_FLOAT_EQ(Record().particles[0].y, y - 10.0f);
    EXPECT_FLOAT_EQ(Record().prevX, 130.0f);
    m_effect.MoveTo(false, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(Record().particles[0].x, x + 30.0f);
    EXPECT_FLOAT_EQ(Record().curX, 0.0f);
}

// Until the next update prevX keeps the place of the last emission and curX the new one, both with
// offsetX added: 0 + 5 and 100 + 5. The update then draws a place on that stretch for each of its
// 50 new particles.
TEST_F(knParticleEmitterTest, NewParticlesFillThePathMovedAlong) {
    SetRate(100);
    Emitter().offsetX = 5.0f;
    Start(0.0f, 0.0f);
    m_effect.MoveTo(false, 100.0f, 0.0f);
    EXPECT_FLOAT_EQ(Record().prevX, 5.0f);
    EXPECT_FLOAT_EQ(Record().curX, 105.0f);
    m_effect.Update(0.5f);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < Record().particleCount; ++i) {
        lo = std::min(lo, Record().particles[i].x);
        hi = std::max(hi, Record().particles[i].x);
    }
    // Spread over the path, give or take the point jitter of 2.
    EXPECT_LT(lo, 25.0f);
    // The outer limits below are hard, 5 - 2 and 105 + 2. The inner ones, 25 and 85, are loose
    // because the places are random draws and need not touch the ends.
    EXPECT_GT(hi, 85.0f);
    EXPECT_GE(lo, 3.0f);
    EXPECT_LE(hi, 107.0f);
    // Once emitted the path starts again where the emitter is.
    EXPECT_FLOAT_EQ(Record().prevX, 105.0f);
    // A stopped emitter jumps.
    m_effect.Stop(false);
    m_effect.MoveTo(false, 300.0f, 0.0f);
    EXPECT_FLOAT_EQ(Record().prevX, 305.0f);
}

TEST_F(knParticleEmitterTest, StopWithClearDropsTheParticles) {
    SetRate(10);
    Start();
    m_effect.Update(1.0f);
    m_effect.Stop(false);
    EXPECT_EQ(Record().particleCount, 10);
    EXPECT_TRUE(m_effect.IsAlive());
    m_effect.Stop(true);
    EXPECT_EQ(Record().particleCount, 0);
    EXPECT_FALSE(m_effect.IsAlive());
}

TEST_F(knParticleEmitterTest, ParticlesMoveWithTheValuesOfTheStartOfTheStep) {
    Def& def = Emitter();
    def.speedMin = def.speedMax = 10.0f;  // angle 0: along +x
    def.gravityMin = def.gravityMax = 4.0f;
    def.rotSpeedMin = def.rotSpeedMax = 2.0f;
    SetRate(1);
    Start();
    m_effect.Update(1.0f);
    ASSERT_EQ(Record().particleCount, 1);
    m_effect.Stop(false);
    const knParticle before = Record().particles[0];
    m_effect.Update(0.5f);
    const knParticle& p = Record().particles[0];
    // The position is advanced before the velocity, so x gains 10 * 0.5 = 5 and y nothing. With
    // gravity added first, y would move by 2 * 0.5 = 1.
    EXPECT_FLOAT_EQ(p.x, before.x + 5.0f);
    EXPECT_FLOAT_EQ(p.y, before.y);  // vy was 0 at the start of the step
    EXPECT_FLOAT_EQ(p.vy, 2.0f);     // gravity 4 for half a second
    EXPECT_FLOAT_EQ(p.angle, before.angle + 1.0f);
    EXPECT_FLOAT_EQ(p.age, 0.5f);
}

// Removal moves the last particle into the free slot, so that slot has to be handled again in the
// same pass. Otherwise the moved particle would miss the step and keep age 0.
TEST_F(knParticleEmitterTest, DeadParticlesAreReplacedByTheLastOneUpdatedInTheSamePass) {
    Def& def = Emitter();
    def.lifeMin = 0.5f;
    def.lifeMax = 10.0f;
    SetRate(100);
    Start();
    m_effect.Update(0.1f);
    m_effect.Stop(false);
    const int before = Record().particleCount;
    int survivors = 0;
    for (int i = 0; i < before; ++i) survivors += Record().particles[i].life > 1.0f ? 1 : 0;
    m_effect.Update(1.0f);
    ASSERT_EQ(Record().particleCount, survivors);
    for (int i = 0; i < survivors; ++i) {
        EXPECT_FLOAT_EQ(Record().particles[i].age, 1.0f) << i;  // each aged exactly once
    }
}

// Entry times are fractions of the particle's life: 0.25 and 0.5 of 4 s are 1 s and 2 s. The flags
// tell which values an entry gives; a value it leaves out has slope 0 on the way there.
TEST_F(knParticleEmitterTest, LifetrackSlopesHeadForTheNextEntry) {
    Def& def = Emitter();
    def.speedMin = def.speedMax = 10.0f;
    def.scaleMin = def.scaleMax = 2.0f;
    def.colourMax[3] = def.colourMin[3] = 200;
    def.lifeMin = def.lifeMax = 4.0f;
    def.lifetrackCount = 3;
    // Entry 0 gives everything, entry 1 (at 1 s) no speed, entry 2 (at 2 s) a speed.
    def.lives[0] = 0.0f;
    def.speeds[0] = 1.0f;
    def.scales[0] = 1.0f;
    def.a[0] = 1.0f;
    def.flags[0] = Def::kLifeSpeed | Def::kLifeScale | Def::kLifeAlpha;
    def.lives[1] = 0.25f;
    def.scales[1] = 3.0f;
    def.a[1] = 0.0f;
    def.flags[1] = Def::kLifeScale | Def::kLifeAlpha;
    def.lives[2] = 0.5f;
    def.speeds[2] = 0.0f;
    def.flags[2] = Def::kLifeSpeed;
    def.r[1] = def.g[1] = def.b[1] = -1.0f;
    def.r[2] = def.g[2] = def.b[2] = def.a[2] = -1.0f;
    SetRate(1);
    Start();
    m_effect.Update(1.0f);
    m_effect.Stop(false);
    ASSERT_EQ(Record().particleCount, 1);
    knParticle& p = Record().particles[0];
    // Emitted at the end of the update: entry 0 at once.
    EXPECT_FLOAT_EQ(p.scale, 2.0f);
    EXPECT_EQ(p.lifetrackIndex, 0);
    m_effect.Update(0.5f);
    // Heading for entry 1: scale 2 -> 6 over 1 s, alpha 1 -> 0, speed left alone.
    EXPECT_EQ(p.lifetrackIndex, 1);
    // The slope is taken at age 0.5, so the whole change is spread over the 0.5 s left before
    // entry 1: (2 * 3 - 2) / 0.5 = 8. The next step adds 8 * 0.5 = 4 and lands on 6.
    EXPECT_FLOAT_EQ(p.scaleSlope, 4.0f / 0.5f);
    EXPECT_FLOAT_EQ(p.colourSlope[3], -1.0f / 0.5f);
    EXPECT_FLOAT_EQ(p.speedFactorSlope, 0.0f);
    m_effect.Update(0.5f);
    EXPECT_FLOAT_EQ(p.scale, 6.0f);
    EXPECT_FLOAT_EQ(p.colourFactor[3], 0.0f);
    m_effect.Update(0.5f);
    // Entry 2 omits the scale: its slope is 0 for this segment.
    EXPECT_EQ(p.lifetrackIndex, 2);
    EXPECT_FLOAT_EQ(p.scaleSlope, 0.0f);
    // The divisor is the second between age 1 and entry 2 at 2 s, though the particle is now 1.5 s
    // old. The slope is fixed on entering the segment; worked out now, it would be -1 / 0.5.
    EXPECT_FLOAT_EQ(p.speedFactorSlope, -1.0f / 1.0f);
}

TEST_F(knParticleEmitterTest, EmissionDrawsFromTheSharedGeneratorInOrder) {
    Def& def = Emitter();
    def.lifeMin = 1.0f;
    def.lifeMax = 3.0f;
    def.colourMin[0] = 10;
    def.colourMax[0] = 20;
    def.colourMin[1] = 7;
    def.colourMax[1] = 6;  // an empty range gives its minimum
    def.colourMin[2] = def.colourMax[2] = 99;
    Start();
    knParticleRandom::SetState(12345);
    // Replay the draws: life, path, x, y, direction, speed, gravity, scale, rotation, spin, four colours.
    uint32_t state = 12345;
    // A linear congruential generator, whose unsigned overflow wraps modulo 2^32 as part of the
    // formula. The uniform draw below takes the upper 16 bits and scales 0..65535 to 0..1.
    auto step = [&state] { return state = state * 214013u + 2531011u; };
    auto uniform = [&] { return static_cast<float>(step() >> 16) * 1.5259022e-05f; };
    const float life = 1.0f + uniform() * 2.0f;
    // These nine run from path to spin. A value whose minimum equals its maximum still costs a
    // draw, so none can be left out.
    for (int i = 0; i < 9; ++i) uniform();
    const uint32_t w = step();
    const uint8_t red = static_cast<uint8_t>(10 + (w ^ (w >> 15)) % 11);
    m_effect.Update(1.0f);
    ASSERT_EQ(Record().particleCount, 1);
    const knParticle& p = Record().particles[0];
    EXPECT_FLOAT_EQ(p.life, life);
    EXPECT_EQ(p.baseColour[0], red);
    EXPECT_EQ(p.baseColour[1], 7);
    EXPECT_EQ(p.baseColour[2], 99);
    // Green, blue and alpha cost one draw each, even with green's empty range. That makes 14 in
    // all; one more or less would leave a different state.
    step();
    step();
    step();
    EXPECT_EQ(knParticleRandom::GetState(), state);
}

TEST_F(knParticleEmitterTest, RenderTintsEachParticleAndSkipsEmittersWithoutImage) {
    knRecordingGraphics device;
    knGraphics::SetInstance(&device);
    device.Init(1334, 750, 0, 1334, 750);
    device.CreateDefaultShaders();
    const std::vector<uint8_t> pixels(8 * 8 * 4, 255);
    knRefPtr<knTexture> texture = device.CreateTextureFromPixels(pixels.data(), 256, 1, 8, 8);
    ASSERT_NE(texture, nullptr);

    Def& def = Emitter();
    for (int c = 0; c < 4; ++c) def.colourMin[c] = def.colourMax[c] = 200;
    SetRate(3);
    Start();
    m_effect.Update(1.0f);
    ASSERT_EQ(Record().particleCount, 3);
    // Each factor multiplies the base of 200, so the three results before clamping are 100, 400
    // and -200.
    Record().particles[0].colourFactor[0] = 0.5f;
    Record().particles[1].colourFactor[1] = 2.0f;   // past 1: clamped to 255
    Record().particles[2].colourFactor[2] = -1.0f;  // below 0: clamped to 0

    device.BeginFrame(false);
    m_effect.Render();  // no image: nothing
    device.EndFrame();
    EXPECT_TRUE(device.GetFlushes().empty());

    // An 8 x 8 sprite drawn 16 x 4 at scale 1, centred on its hot spot.
    def.image = std::make_unique<knImage>(texture.Get(), 1.0f, 0.0f, 0.0f, 8.0f, 8.0f, 4.0f, 4.0f);
    def.image->SetBlendMode(1);
    def.imageW = 16.0f;
    def.imageH = 4.0f;
    // Starting again keeps the three particles and their colour factors, which the checks below
    // rely on. The loop then puts them on the emitter, unrotated, so that their corners are known.
    m_effect.Start(50.0f, 60.0f, 1.0f, 0.0f);
    for (int i = 0; i < 3; ++i) {
        Record().particles[i].x = 50.0f;
        Record().particles[i].y = 60.0f;
        Record().particles[i].angle = 0.0f;
    }
    device.ClearLog();
    device.BeginFrame(false);
    m_effect.Render();
    device.EndFrame();
    ASSERT_EQ(device.GetFlushes().size(), 1u);
    const auto& flush = device.GetFlushes()[0];
    ASSERT_EQ(flush.vertices.size(), 18u);
    EXPECT_EQ(flush.records.back().blendMode, 1);
    EXPECT_EQ(flush.vertices[0].colour, knPackColour(100, 200, 200, 200));
    EXPECT_EQ(flush.vertices[6].colour, knPackColour(200, 255, 200, 200));
    EXPECT_EQ(flush.vertices[12].colour, knPackColour(200, 200, 0, 200));
    // The hot spot 4, 4 is the middle of the 8 x 8 image and stays the middle when stretched, so
    // the box is 50 plus or minus 8 by 60 plus or minus 2.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int i = 0; i < 6; ++i) {
        x0 = std::min(x0, flush.vertices[i].x);
        x1 = std::max(x1, flush.vertices[i].x);
        y0 = std::min(y0, flush.vertices[i].y);
        y1 = std::max(y1, flush.vertices[i].y);
    }
    EXPECT_FLOAT_EQ(x0, 42.0f);
    EXPECT_FLOAT_EQ(x1, 58.0f);
    EXPECT_FLOAT_EQ(y0, 58.0f);
    EXPECT_FLOAT_EQ(y1, 62.0f);

    // m_def outlives the local device, so its image is dropped by hand, and then the texture,
    // while the device still exists and is the instance.
    def.image.reset();
    texture = nullptr;
    knGraphics::SetInstance(nullptr);
}

TEST(knParticleManagerTest, ThePoolGrowsBySeventeenAndTakesRecordsBack) {
    knParticleManager manager;
    EXPECT_EQ(manager.GetRecordCount(), 33);
    std::vector<knParticleEmitter*> taken;
    // The 34th request finds all 33 records taken and adds 17, which leaves 50 - 34 = 16 free.
    // Returned records stay in the pool, so the total does not shrink.
    for (int i = 0; i < 34; ++i) taken.push_back(manager.TakeEmitter());
    EXPECT_EQ(manager.GetRecordCount(), 50);
    EXPECT_EQ(manager.GetFreeCount(), 16);
    for (knParticleEmitter* emitter : taken) manager.ReturnEmitter(emitter);
    EXPECT_EQ(manager.GetFreeCount(), 50);
}

TEST(knParticleManagerTest, FinishedAutoReleaseEffectsLeaveTheirLayer) {
    knParticleRandom::SetState(0);
    knParticleDef def;
    def.emitterCount = 2;
    for (knParticleEmitterDef& emitter : def.emitters) {
        emitter.loop = false;
        emitter.life = 0.5f;
        emitter.lifeMin = emitter.lifeMax = 1.0f;
        emitter.timetrackCount = 1;
        emitter.quantities[0] = 10;
    }
    knParticleManager manager;
    auto effect = std::make_unique<knParticleEffect>();
    ASSERT_TRUE(effect->Init(&def, &manager));
    EXPECT_TRUE(effect->IsAutoRelease());
    EXPECT_EQ(manager.GetFreeCount(), 31);
    effect->Start(0, 0, 1, 0);
    manager.AddEffect(2, std::move(effect));
    manager.AddEffect(7, std::make_unique<knParticleEffect>());  // no such layer: dropped
    EXPECT_EQ(manager.GetLayerSize(2), 1);
    manager.Update(0.25f);
    manager.Update(0.25f);  // stops emitting; particles live on
    EXPECT_EQ(manager.GetLayerSize(2), 1);
    // Emission ended at 0.5 s, so one more second brings even the youngest particle to its life of
    // 1 s. The manager then deletes the effect, which returns its two records.
    manager.Update(1.0f);
    EXPECT_EQ(manager.GetLayerSize(2), 0);
    EXPECT_EQ(manager.GetFreeCount(), 33);

    // An effect without emitters is refused.
    knParticleDef none;
    knParticleEffect empty;
    EXPECT_FALSE(empty.Init(&none, &manager));
    EXPECT_FALSE(empty.Init(nullptr, &manager));
    EXPECT_EQ(manager.GetFreeCount(), 33);

    // Clear deletes live effects too and gives their records back.
    auto live = std::make_unique<knParticleEffect>();
    ASSERT_TRUE(live->Init(&def, &manager));
    live->Start(0, 0, 1, 0);
    manager.AddEffect(0, std::move(live));
    manager.Clear();
    EXPECT_EQ(manager.GetLayerSize(0), 0);
    EXPECT_EQ(manager.GetFreeCount(), 33);
}
