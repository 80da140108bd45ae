/*
 * Feeds small XML texts to the particle definition loader and compares the parsed fields, covering
 * units, clamping, defaults, entry limits and images found in an atlas. The fixture supplies a
 * recording graphics device and a temporary atlas holding a single image, so no real renderer is
 * needed. Most tests load a knParticleDef directly, while one goes through the manager and the
 * shared library to see what is cached and whether emitter records come back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/element/AtlasFiles.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "image/knAtlasLibrary.h"
#include "particle/knParticleDef.h"
#include "particle/knParticleEffect.h"
#include "particle/knParticleLibrary.h"
#include "particle/knParticleManager.h"

namespace {

// Degrees to radians: angle and rotangle are written in degrees but stored in radians, so 90 is
// expected as about 1.571.
constexpr float kRadians = static_cast<float>(3.141592653589793 / 180.0);

class knParticleDefTest : public ::testing::Test {
protected:
    knRecordingGraphics m_device;
    atlastest::TempDir m_dir;
    knAtlasLibrary m_atlas;

    // The device becomes the global instance before the atlas is loaded. The sheet is 4 by 2
    // pixels, hence eight white values, and dot.png is its 2 by 2 corner at 0, 0.
    void SetUp() override {
        ASSERT_TRUE(m_dir.IsValid());
        knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
        m_device.CreateDefaultShaders();
        ASSERT_TRUE(
            atlastest::WriteWebp(m_dir.Path("sprites.webp"), 4, 2, std::vector<uint32_t>(8, 0xFFFFFFFFu)));
        ASSERT_TRUE(atlastest::WriteAtlas(m_dir.Path("sprites.xml"), m_dir.Path("sprites.webp"),
                                          {{"dot.png", 0, 0, 2, 2, 1, 1}}));
        ASSERT_TRUE(m_atlas.Load(m_dir.Path("sprites.xml"), false, 1.0f));
    }

    // The library is a singleton and would carry cached definitions into the next test, so they
    // are cleared, and that happens before the atlas their images come from. The global device
    // pointer is reset because the device dies with the fixture.
    void TearDown() override {
        knParticleLibrary::GetInstance()->ClearDefinitions();
        m_atlas.Clear();
        knGraphics::SetInstance(nullptr);
    }

    // EXPECT is used since ASSERT returns without a value and so can't stand in a function
    // returning a string. After a failed write the path is still returned.
    std::string Write(const std::string& name, const std::string& xml) {
        const std::string path = m_dir.Path(name);
        EXPECT_TRUE(atlastest::WriteText(path, xml));
        return path;
    }

    // Each call overwrites the same def.xml. That works because the definition reads the file
    // itself rather than being looked up in the library by path.
    bool Load(knParticleDef& def, const std::string& xml) { return def.Load(Write("def.xml", xml), m_atlas); }
};

}  // namespace

TEST_F(knParticleDefTest, ReadsEveryElementOfAnEmitter) {
    knParticleDef def;
    // An emitter element may have any tag name, as "whatever" shows. The entry named "unknown" is
    // passed over without failing the load.
    ASSERT_TRUE(Load(def, R"(<effect>
      <whatever life="0.5" offsetx="3" offsety="-4">
        <a name="settings" mode="once" type="area" width="20" height="10"/>
        <a name="image" file="dot.png" blend="add" width="8" height="6"/>
        <a name="life" min="1" max="2"/>
        <a name="angle" min="-90" max="90"/>
        <a name="rotangle" min="10" max="20"/>
        <a name="speed" min="3" max="4"/>
        <a name="gravity" min="5" max="6"/>
        <a name="scale" min="0.5" max="1.5"/>
        <a name="rotspeed" min="-1" max="1"/>
        <a name="r" min="10" max="300"/>
        <a name="a" min="-5" max="7"/>
        <a name="unknown" min="1" max="1"/>
      </whatever>
    </effect>)"));
    ASSERT_EQ(def.emitterCount, 1);
    const knParticleEmitterDef& e = def.emitters[0];
    EXPECT_FLOAT_EQ(e.life, 0.5f);
    EXPECT_FLOAT_EQ(e.offsetX, 3.0f);
    EXPECT_FLOAT_EQ(e.offsetY, -4.0f);
    EXPECT_FALSE(e.loop);
    EXPECT_EQ(e.shape, knParticleEmitterDef::kArea);
    EXPECT_FLOAT_EQ(e.shapeW, 20.0f);
    EXPECT_FLOAT_EQ(e.shapeH, 10.0f);
    ASSERT_NE(e.image, nullptr);
    // The entry's blend="add" arrives at the image as mode 1.
    EXPECT_EQ(e.image->GetBlendMode(), 1);
    EXPECT_FLOAT_EQ(e.imageW, 8.0f);
    EXPECT_FLOAT_EQ(e.imageH, 6.0f);
    EXPECT_FLOAT_EQ(e.lifeMin, 1.0f);
    EXPECT_FLOAT_EQ(e.lifeMax, 2.0f);
    EXPECT_FLOAT_EQ(e.angleMin, -90.0f * kRadians);
    EXPECT_FLOAT_EQ(e.angleMax, 90.0f * kRadians);
    EXPECT_FLOAT_EQ(e.rotationRegular, 0.0f);
    EXPECT_FLOAT_EQ(e.rotMin, 10.0f * kRadians);
    EXPECT_FLOAT_EQ(e.speedMax, 4.0f);
    EXPECT_FLOAT_EQ(e.gravityMin, 5.0f);
    EXPECT_FLOAT_EQ(e.scaleMax, 1.5f);
    EXPECT_FLOAT_EQ(e.rotSpeedMin, -1.0f);  // radians already
    // Colour bounds are clamped to 0 to 255: the red maximum of 300 becomes 255 and the alpha
    // minimum of -5 becomes 0, while 10 and 7 pass unchanged.
    EXPECT_EQ(e.colourMin[0], 10);
    EXPECT_EQ(e.colourMax[0], 255);
    EXPECT_EQ(e.colourMin[3], 0);
    EXPECT_EQ(e.colourMax[3], 7);
}

// The shape's size shares two fields: a line puts its len and an ellipse its r in the first and
// leaves the second at 0. Without a mode the emitter loops, and matching is case-sensitive, so
// "ONCE" loops too. An unknown type such as "star" falls back to a point.
TEST_F(knParticleDefTest, SettingsPickTheShapeAndTheLoop) {
    struct Case {
        const char* settings;
        bool loop;
        int32_t shape;
        float w;
        float h;
    } cases[] = {
        {R"(mode="loop")", true, knParticleEmitterDef::kPoint, 0, 0},
        {R"(mode="once" type="line" len="12")", false, knParticleEmitterDef::kLine, 12, 0},
        {R"(type="ellipse" r="7")", true, knParticleEmitterDef::kEllipse, 7, 0},
        {R"(type="area" width="3" height="4")", true, knParticleEmitterDef::kArea, 3, 4},
        {R"(mode="ONCE" type="star")", true, knParticleEmitterDef::kPoint, 0, 0},
    };
    for (const Case& c : cases) {
        knParticleDef def;
        ASSERT_TRUE(
            Load(def, std::string("<effect><e><i name=\"settings\" ") + c.settings + "/></e></effect>"));
        const knParticleEmitterDef& e = def.emitters[0];
        EXPECT_EQ(e.loop, c.loop) << c.settings;
        EXPECT_EQ(e.shape, c.shape) << c.settings;
        EXPECT_FLOAT_EQ(e.shapeW, c.w) << c.settings;
        EXPECT_FLOAT_EQ(e.shapeH, c.h) << c.settings;
    }
}

TEST_F(knParticleDefTest, TracksKeepEightEntriesAndLifetracksSkipNegativeLives) {
    std::string xml = "<effect><e><i name=\"timetrack\">";
    // Ten entries plus the one at time 99 make eleven. The first eight are kept, so the last slot
    // holds time 7 with quantity 70, and the 70000 is never stored.
    for (int i = 0; i < 10; ++i)
        xml += "<k time=\"" + std::to_string(i) + "\" quantity=\"" + std::to_string(i * 10) + "\"/>";
    xml += "<k time=\"99\" quantity=\"70000\"/></i><i name=\"lifetrack\">";
    xml += R"(<k speed="2"/>)";  // no life: skipped
    xml += R"(<k life="0" speed="1" gravity="1" scale="1" rotspeed="1" r="1" g="1" b="1" a="1"/>)";
    xml += R"(<k life="0.5" scale="2" g="0.5"/>)";
    xml += R"(<k life="-1" scale="9"/>)";                // skipped
    xml += R"(<k life="1" a="0" rotspeed="-100000"/>)";  // -100000 is "not given"
    // Three entries with a usable life came before, so these eight bring the total to eleven,
    // again above the limit of eight.
    for (int i = 0; i < 8; ++i) xml += R"(<k life="1" speed="1"/>)";
    xml += "</i></e></effect>";
    knParticleDef def;
    ASSERT_TRUE(Load(def, xml));
    const knParticleEmitterDef& e = def.emitters[0];
    ASSERT_EQ(e.timetrackCount, 8);
    EXPECT_FLOAT_EQ(e.times[7], 7.0f);
    EXPECT_EQ(e.quantities[7], 70);
    ASSERT_EQ(e.lifetrackCount, 8);
    using D = knParticleEmitterDef;
    EXPECT_EQ(e.flags[0], D::kLifeSpeed | D::kLifeGravity | D::kLifeScale | D::kLifeRotSpeed |
                              D::kLifeColour | D::kLifeAlpha);
    // Giving g alone is enough to set the colour flag. The channels left out are marked with -1,
    // as the check on r shows.
    EXPECT_EQ(e.flags[1], D::kLifeScale | D::kLifeColour);
    EXPECT_FLOAT_EQ(e.lives[1], 0.5f);
    EXPECT_FLOAT_EQ(e.r[1], -1.0f);
    EXPECT_FLOAT_EQ(e.g[1], 0.5f);
    // Skipped entries take no slot, so index 2 is the entry with a="0". A zero alpha counts as
    // given, while the -100000 rotation speed sets no flag.
    EXPECT_EQ(e.flags[2], D::kLifeAlpha);
    EXPECT_EQ(e.flags[3], D::kLifeSpeed);
}

TEST_F(knParticleDefTest, AtMostFourEmittersAndOnlyAtlasImagesDraw) {
    std::string xml = "<effect>";
    for (int i = 0; i < 6; ++i)
        xml += "<e life=\"" + std::to_string(i) + "\"><i name=\"image\" file=\"none.png\"/></e>";
    xml += "</effect>";
    knParticleDef def;
    ASSERT_TRUE(Load(def, xml));
    // Of six emitters the first four stay, so the last one has life 3. An image name the atlas
    // lacks leaves a null image but doesn't fail the load.
    EXPECT_EQ(def.emitterCount, 4);
    EXPECT_FLOAT_EQ(def.emitters[3].life, 3.0f);
    EXPECT_EQ(def.emitters[0].image, nullptr);
}

TEST_F(knParticleDefTest, UnreadableDefinitionsMakeNoEffect) {
    knParticleManager manager;
    knParticleLibrary* library = knParticleLibrary::GetInstance();
    // The library is shared by the whole process, so the checks compare with the count at the
    // start instead of with zero.
    const int cached = library->GetDefinitionCount();
    EXPECT_EQ(manager.CreateEffect(m_dir.Path("missing.xml")), nullptr);
    EXPECT_EQ(manager.CreateEffect(Write("root.xml", "<particles><e/></particles>")), nullptr);
    EXPECT_EQ(manager.CreateEffect(Write("broken.xml", "<effect><e>")), nullptr);
    EXPECT_EQ(library->GetDefinitionCount(), cached);
    // A readable file without emitters is cached, but makes no effect.
    EXPECT_EQ(manager.CreateEffect(Write("empty.xml", "<effect/>")), nullptr);
    EXPECT_EQ(library->GetDefinitionCount(), cached + 1);
    // None of the failed creations may keep an emitter record, so every record must be free again.
    EXPECT_EQ(manager.GetFreeCount(), manager.GetRecordCount());

    const std::string path = Write("one.xml", "<effect><e/></effect>");
    auto effect = manager.CreateEffect(path);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetEmitterCount(), 1);
    EXPECT_EQ(library->GetDefinition(path)->useCount, 2);
    // Hands the emitter's record back while the effect object still exists, which the free count
    // then confirms.
    effect->ReturnEmitters();
    EXPECT_EQ(manager.GetFreeCount(), manager.GetRecordCount());
}

TEST_F(knParticleDefTest, ClearingTheImagesTakesTheSpritesOffTheDefinitions) {
    knParticleDef def;
    ASSERT_TRUE(Load(def, R"(<effect><e><i name="image" file="dot.png"/></e></effect>)"));
    ASSERT_NE(def.emitters[0].image, nullptr);
    // The atlas still holds dot.png at this point, so the null image afterwards comes from this
    // call alone.
    def.DropImages();
    EXPECT_EQ(def.emitters[0].image, nullptr);
}
