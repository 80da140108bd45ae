/*
 * Draws the demo battle through a real GLES2 device without a window and checks single pixels
 * against positions worked out from the same scales and image sizes the layers use. SetUp opens
 * the battle screen and steps it until the controller takes input, so the tests begin with a
 * playable battle. The plate and legion tests switch on one map layer, take a screenshot and turn
 * world points into picture pixels through camera 1. The river test draws a strip by hand and
 * reads the framebuffer directly, and the province name test compares numbers without looking at
 * pixels.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CEntityCamera.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "RegisterMapCreators.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "SkipOrFail.h"
#include "battle/CMapBattleScreen.h"
#include "controller/CBattleGameController.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "displays/CBattleRiverDisplay.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/knImage.h"
#include "layers/CMapBuildingLayer.h"
#include "layers/CMapLegionLayer.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleRiverNodeInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "systems/CCommonRes.h"
#include "text/knText.h"

namespace {

// The demo battle on the battle screen, drawn headless on GLES2.
class DemoPlatePixels : public ::testing::Test {
protected:
    // Owns the kernel and the scenes, so pointers taken from it are good only until TearDown
    // resets it.
    std::unique_ptr<CSceneHarness> m_harness;
    // Borrowed from the harness, and null when Open returns something other than a
    // CMapBattleScreen.
    CMapBattleScreen* m_screen = nullptr;

    void SetUp() override {
        // The creator has to be registered before Open asks for the scene by this name below.
        ASSERT_TRUE(SetScreenCreator("SceneBattleGame", [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CMapBattleScreen>>());
        }));
        m_harness = std::make_unique<CSceneHarness>(
            [](CEntityFactory& factory) { RegisterMapCreators(factory); }, true);
        if (!m_harness->HasDevice()) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
        }
        m_screen = dynamic_cast<CMapBattleScreen*>(m_harness->Open("SceneBattleGame"));
        // The battle screen alone on the stack, its form the only one drawn.
        if (m_screen != nullptr) m_harness->GetManager()->CloseAllScenes(m_screen);
        m_harness->Step();
        ASSERT_NE(m_screen, nullptr);
        ASSERT_NE(m_screen->GetMap(), nullptr);
        // The lambda below copies this raw pointer. That holds because the controller is checked
        // for null first and StepUntil finishes with the lambda before SetUp returns.
        auto* controller =
            dynamic_cast<CBattleGameController*>(m_harness->GetKernel()->GetBattleGameController());
        ASSERT_NE(controller, nullptr);
        // Gives up after 1200 steps, so a battle that never opens for input fails here and not in
        // a later pixel check.
        ASSERT_TRUE(m_harness->StepUntil([controller] { return !controller->IsInputBlocked(); }, 1200));
    }
    void TearDown() override { m_harness.reset(); }

    CEntityCamera* Camera() const {
        return dynamic_cast<CEntityCamera*>(m_harness->GetKernel()->GetCamera());
    }
    // Only the named layer of the stack is drawn.
    void ShowOnly(const char* name) {
        // Names are compared as whole strings, so asking for MapLegionModelLayer switches
        // MapLegionModelLayer_selected off. A name that matches no row would hide every listed
        // layer.
        for (const CBattleGameMap::SLayerRow& row : CBattleGameMap::GetLayerRows())
            m_screen->GetMap()->SetLayerState(row.name, std::string(row.name) == name);
    }
    // The picture's pixel of a billboard point through camera 1.
    void Billboard(float x, float h, float depth, int* sx, int* sy) const {
        // The engine camera answers in logical units, while a screenshot is kWidth pixels wide.
        // With a logical width of half kWidth, for example, a point at 100 lands on pixel 200. The
        // one factor serves both axes, so picture and logical screen must have the same
        // proportions.
        const knVec2 p = Camera()->GetEngineCamera(1).WorldToScreen({x, h, depth});
        const float pixels = static_cast<float>(CSceneHarness::kWidth) /
                             static_cast<float>(knGraphics::GetInstance()->GetLogicalWidth());
        *sx = static_cast<int>(std::lround(p.x * pixels));
        *sy = static_cast<int>(std::lround(p.y * pixels));
    }
    // Writes the picture out for a person to look at, and only when MF_DUMP_FRAME is set. The name
    // is joined straight onto that value, so the folder has to end with a slash. A failed write
    // does not fail the test.
    static void Dump(const CSceneHarness::SPicture& picture, const char* name) {
        const char* dir = std::getenv("MF_DUMP_FRAME");
        if (dir == nullptr) return;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(picture.width);
        image.height = static_cast<png_uint_32>(picture.height);
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> opaque = picture.rgba;
        // Byte 3 of each RGBA group is alpha. It is set to full in a copy, so the file shows the
        // colours as drawn while the tests go on reading the untouched picture.
        for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 0xff;
        png_image_write_to_file(&image, (std::string(dir) + name).c_str(), 0, opaque.data(), 0, nullptr);
    }
};

// Index 0 is the lowest byte, which is red in these pixels. For 0x7f0000ff, index 0 gives 255,
// index 1 gives 0 and index 3 gives 127.
int Channel(uint32_t pixel, int index) { return static_cast<int>((pixel >> (8 * index)) & 0xffu); }

TEST_F(DemoPlatePixels, TheCapitalsPlateShowsItsBoardAndACircleFilledFromTheBottomToItsStrength) {
    CBattleGameMap* map = m_screen->GetMap();
    CBattleInfo* battle = map->GetBattle();
    ASSERT_NE(battle, nullptr);
    CBattleAreaInfo* area = battle->GetArea(101);
    ASSERT_NE(area, nullptr);
    CBattleBuildingInfo* city = area->GetBuilding();
    ASSERT_NE(city, nullptr);
    auto* display = dynamic_cast<CBattleBuildingDisplay*>(city->GetDisplay());
    ASSERT_NE(display, nullptr);
    ASSERT_GT(city->GetMaxStrength(), 0);
    // The division drops the remainder, so a maximum of 101 gives 50 and a ratio of about 0.495.
    // The tolerance below leaves room for that.
    city->SetStrength(city->GetMaxStrength() / 2);
    // Refreshed by hand so that the ratio follows the new strength at once, without waiting for a
    // frame to do it.
    display->OnRefresh();
    ASSERT_NEAR(display->GetStrengthRatio(), 0.5f, 0.01f);

    float point[3];
    display->GetPoint(point);
    CEntityCamera* camera = Camera();
    camera->SetZoom(camera->GetMaxZoom(), false);
    // Element 2 of the point is the map's x and element 1 its y. The plate record below uses the
    // same order.
    camera->LookAt(true, point[2], point[1]);
    // Frames have to run after the zoom and the move, so that the layers work with the new view
    // before the picture is taken.
    for (int i = 0; i < 3; ++i) m_harness->Step();
    auto* icons = dynamic_cast<CMapBuildingIconLayer*>(map->FindLayer("MapBuildingIconLayer"));
    ASSERT_NE(icons, nullptr);
    ShowOnly("MapBuildingIconLayer");
    // One picture per frame: the camera applies its matrices afresh each update.
    const CSceneHarness::SPicture picture = m_harness->Screenshot();
    Dump(picture, "plate.png");
    ASSERT_GT(picture.width, 0);

    const SBuildingIconRecord* plate = nullptr;
    // The plate is found by the display it belongs to, and stays null when the capital got no
    // record in this view.
    for (const SBuildingIconRecord& record : icons->GetRecords())
        if (record.display == display) plate = &record;
    ASSERT_NE(plate, nullptr) << "the capital has no plate in view";
    ASSERT_TRUE(plate->showsStrength);
    ASSERT_TRUE(plate->showsNames);
    const float k = icons->GetPlateScale();
    const float x = plate->point[2];
    // The map's y becomes depth with its sign turned, as Billboard expects.
    const float depth = -plate->point[1];
    auto* res = dynamic_cast<CCommonRes*>(m_harness->GetKernel()->GetResource());
    knImage* circle = res->GetImage("bt15_city_circle.png");
    knImage* board = res->GetImage("bt15_cityboard_1.png");
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(board, nullptr);

    // The circle's ring on its left, clear of the level numeral under it, the
    // goal mark over it and the board beside it: lit in the owner's colour
    // just below its middle, dark just above (the half not filled).
    const float cx = x + plate->dx;
    // Heights grow downwards on the screen here, so taking half a scaled unit away puts the
    // circle's centre slightly above the plate's own height.
    const float ch = plate->h - 0.5f * k;
    // Distance from the centre to the painted ring. For an image 48 wide this is 48 * 20.5 / 48 *
    // 0.5 = 10.25, times the plate scale.
    const float ring = circle->GetSrcW() * (20.5f / 48.0f) * 0.5f * k;
    const uint32_t lit = GetRelationColor(area->GetFaction(), 1);
    int px = 0;
    int py = 0;
    // 0.966 and 0.259 are the cosine and sine of 15 degrees, so the two probes sit on the ring 15
    // degrees below and above its leftmost point. At half strength the edge of the filling runs
    // between them.
    Billboard(cx - ring * 0.966f, ch + ring * 0.259f, depth, &px, &py);
    const uint32_t below = picture.At(px, py);
    // The ring is expected at 0xF0 / 255 of the faction colour. A channel of 255 should read about
    // 240, and one of 0 at most 24. Alpha is left out.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(Channel(below, c), Channel(lit, c) * 0xF0 / 255, 24)
            << "below, channel " << c << " at " << px << "," << py;
    Billboard(cx - ring * 0.966f, ch - ring * 0.259f, depth, &px, &py);
    const uint32_t above = picture.At(px, py);
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(Channel(above, c), 40) << "above, channel " << c << " at " << px << "," << py;

    // The capital's board, right of the name.
    knText text;
    text.SetFont("font_text_2o");
    const float o = display->GetCityNameWidth(&text);
    // The text scale shrinks as the content scale grows: a content scale of 2 gives 0.25. Zero or
    // less counts as 1, which avoids a division by zero.
    const float t = 0.5f / (knGraphics::GetContentScale() > 0.0f ? knGraphics::GetContentScale() : 1.0f);
    // The board is stretched to suit the name. With o = 100, a board 200 wide, t = 0.5 and k = 1,
    // half its width is (0.25 + 0.3) * 200 / 2 = 55, while the name ends 4 + 20 = 24 right of x.
    const float half = (o / board->GetSrcW() * t + 0.3f) * k * board->GetSrcW() * 0.5f;
    const float nameEnd = x + 4.0f * k + 0.4f * o * k * t;
    // The probe goes midway between the name's end and the board's edge. Without a gap there it
    // would land on lettering or beside the board.
    ASSERT_LT(nameEnd, x + half);
    Billboard((nameEnd + x + half) * 0.5f, plate->h, depth, &px, &py);
    const uint32_t wood = picture.At(px, py);
    // The gold of the capital's board over the clear colour.
    EXPECT_GT(Channel(wood, 0), Channel(wood, 2) + 40)
        << std::hex << wood << " at " << std::dec << px << "," << py;
    EXPECT_GT(Channel(wood, 1), Channel(wood, 2) + 20) << std::hex << wood;
}

// Each named city's province line clears its plate: the plate grows with the
// city's name, so a long name must not run its plate into the line above.
TEST_F(DemoPlatePixels, EveryProvinceNameStandsAboveItsCitysPlate) {
    CBattleGameMap* map = m_screen->GetMap();
    ASSERT_NE(map->GetBattle(), nullptr);
    m_harness->Step();
    auto* res = dynamic_cast<CCommonRes*>(m_harness->GetKernel()->GetResource());
    knText text;
    text.SetFont("font_text_2o");
    const float t = 0.5f;
    int named = 0;
    // Walks the whole building map, in view or not, because the check needs measurements and no
    // drawing.
    for (const auto& [id, building] : map->GetBattle()->GetBuildingMap()) {
        auto* display = dynamic_cast<CBattleBuildingDisplay*>(building->GetDisplay());
        if (display == nullptr || building->GetTitleId() == 0) continue;
        // Both board images are tried for each named city, whatever it is in this battle, as their
        // sizes may differ.
        for (const bool capital : {false, true}) {
            knImage* board = res->GetImage(capital ? "bt15_cityboard_1.png" : "bt15_cityboard.png");
            ASSERT_NE(board, nullptr);
            for (const float k : {0.5f, 1.0f, 2.0f}) {
                const float o = display->GetCityNameWidth(&text);
                // Half the height of the stretched board. With a board 200 by 40, o = 100 and k =
                // 2 this is 20 * 0.55 * 2 = 22, so the province line must be lifted at least 22.
                const float top = board->GetSrcH() * 0.5f * (o / board->GetSrcW() * t + 0.3f) * k;
                const float lift = display->GetProvinceNameLift(t, k, capital, &text);
                EXPECT_GE(lift, top - 0.01f) << id << " at " << k;
                // A floor for short names, whose plates are low: at k = 2 the lift must be at
                // least 12 however small the board comes out.
                EXPECT_GE(lift, 6.0f * k - 0.01f) << id << " at " << k;
            }
        }
        ++named;
    }
    // Without this the test would pass on a battle where the loop skipped every building.
    EXPECT_GT(named, 0);
}

TEST_F(DemoPlatePixels, ALegionInViewShowsItsStrengthBarAtItsCameraOnePoint) {
    CBattleGameMap* map = m_screen->GetMap();
    CBattleInfo* battle = map->GetBattle();
    ASSERT_NE(battle, nullptr);
    CBattleLegionInfo* legion = nullptr;
    for (CBattleLegionInfo* each : map->GetVisibleLegions()) {
        // Takes the first visible legion of the player whose area has status 0.
        if (legion == nullptr && each->GetFaction() == battle->GetPlayerFaction() &&
            each->GetAreaLink() != nullptr && each->GetAreaLink()->GetStatus() == 0)
            legion = each;
    }
    ASSERT_NE(legion, nullptr) << "no legion of the player's in view";
    auto* display = dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay());
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->IsShown()) << "a legion in view is seen";
    // At full strength the bar has its whole length, so both the probe inside it and the one past
    // its end have known places.
    legion->SetStrength(legion->GetMaxStrength());
    m_harness->Step();
    ShowOnly("MapLegionModelLayer");
    const CSceneHarness::SPicture picture = m_harness->Screenshot();
    Dump(picture, "legion.png");
    ASSERT_GT(picture.width, 0);

    auto* res = dynamic_cast<CCommonRes*>(m_harness->GetKernel()->GetResource());
    knImage* bar = res->GetImage("bt15_troophp_fore.png");
    ASSERT_NE(bar, nullptr);
    const CEntityCamera* camera = Camera();
    // The scale comes from the layer's own function, so the probes follow the zoom the battle
    // happened to open at.
    const float s = CMapLegionLayer::GetIconScale(camera->GetZoom(), camera->GetPinchLimit());
    // Length of the full bar, which starts 9 * s left of the legion. For an image 50 wide and s =
    // 1 it runs from -9 to 31, so the first probe is at 19 and the second at 34.
    const float run = bar->GetSrcW() * s * 0.8f;
    const uint32_t colour = GetRelationColor(legion->GetFaction(), 1);
    int px = 0;
    int py = 0;
    // Past the middle of the bar, on its upper half (under the morale board's edge).
    Billboard(display->GetMapX() - 9.0f * s + 0.7f * run, 5.0f * s + bar->GetSrcH() * 0.8f * s * 0.25f,
              -10.0f - display->GetMapY(), &px, &py);
    const uint32_t seen = picture.At(px, py);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(Channel(seen, c), Channel(colour, c), 6) << "channel " << c << " at " << px << "," << py;
    // Past its end the bar is not drawn.
    Billboard(display->GetMapX() - 9.0f * s + run + 3.0f, 5.0f * s + bar->GetSrcH() * 0.8f * s * 0.25f,
              -10.0f - display->GetMapY(), &px, &py);
    // The mask drops alpha, so a difference in transparency alone cannot satisfy this check.
    EXPECT_NE(picture.At(px, py) & 0xffffffu, colour & 0xffffffu) << px << "," << py;
}

TEST_F(DemoPlatePixels, TheRiversStripFadesOutOverItsLastStretch) {
    CBattleInfo* battle = m_screen->GetMap()->GetBattle();
    ASSERT_NE(battle, nullptr);
    ASSERT_FALSE(battle->GetRiverCourses().empty());
    CBattleRiverNodeInfo& course = *battle->GetRiverCourses().front();
    // A strip of the demo's course, drawn as a river layer draws it: the
    // sprite program over a white picture, so the strip shows its own alpha.
    CBattleRiverNodeDisplay strip(course);
    const std::vector<CBattleRiverNodeInfo::SNode>& nodes = course.GetNodes();
    // Three nodes make two stretches, the least that lets a fading last stretch be compared with
    // one before it.
    ASSERT_GE(nodes.size(), 3u);
    auto* res = dynamic_cast<CCommonRes*>(m_harness->GetKernel()->GetResource());
    ASSERT_TRUE(res->LoadCommonTextures());
    knTexture* white = res->GetTexture(CCommonRes::kBlank);
    ASSERT_NE(white, nullptr);

    // The whole river in view.
    CEntityCamera* camera = Camera();
    camera->SetZoom(camera->GetMinZoom(), false);
    camera->LookAt(true, static_cast<float>(nodes[1].X), static_cast<float>(nodes[1].Y));
    // The step comes before the drawing by hand. A step after it would draw a new frame over the
    // strip before the pixels are read.
    m_harness->Step();
    knGraphics* device = knGraphics::GetInstance();
    ASSERT_GT(strip.BuildMesh().width, 0.0f);
    device->BindScreenFramebuffer();
    device->BeginFrame(false);
    // Over opaque black a white strip leaves its alpha in each colour channel, so reading green is
    // enough to measure the fade.
    device->ClearBuffers(0.0f, 0.0f, 0.0f, 1.0f, true);
    camera->ApplyCamera(0);
    device->Flush();
    device->UseShaderProgram(device->GetProgram(device->GetDefaultProgramId(knGraphics::kSpriteNormal)));
    white->Bind(0);
    device->ApplyBlendMode(2);
    strip.Draw();
    device->EndFrame();

    // The strip's green t of the way along a stretch, on its middle line.
    const float pixels =
        static_cast<float>(CSceneHarness::kWidth) / static_cast<float>(device->GetLogicalWidth());
    // Reads whatever the framebuffer holds at the time of the call, so nothing else may be drawn
    // before the last use.
    const auto green = [&](std::size_t stretch, float t) {
        const CBattleRiverNodeInfo::SNode& a = nodes[stretch];
        const CBattleRiverNodeInfo::SNode& b = nodes[stretch + 1];
        float x = static_cast<float>(a.X) + t * static_cast<float>(b.X - a.X);
        float y = static_cast<float>(a.Y) + t * static_cast<float>(b.Y - a.Y);
        // Changes x and y in place from map to logical screen coordinates.
        camera->WorldToScreen(x, y);
        const int px = static_cast<int>(std::lround(x * pixels));
        const int py = static_cast<int>(std::lround(y * pixels));
        uint8_t pixel[4] = {0, 0, 0, 0};
        // glReadPixels counts rows from the bottom while py counts from the top, so row 0 is read
        // at kHeight - 1.
        glReadPixels(px, CSceneHarness::kHeight - 1 - py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return static_cast<int>(pixel[1]);
    };
    // Stretch i joins nodes i and i + 1, so the last one starts at the second node from the end.
    const std::size_t last = nodes.size() - 2;
    const int start = green(last, 0.05f);
    const int middle = green(last, 0.5f);
    const int end = green(last, 0.95f);
    // The bounds are loose about the curve of the fade. An even one would read about 242, 128 and
    // 13 at the three points, well within them.
    EXPECT_GT(start, 200) << "the last stretch begins nearly in full";
    EXPECT_LT(end, start / 4) << "and fades out at its end";
    EXPECT_GT(middle, end);
    EXPECT_LT(middle, start);
    // The stretches before it do not fade.
    EXPECT_GE(green(0, 0.5f), 250);
    // Sampled near the end of the first stretch, where a fade repeated on each stretch would show.
    EXPECT_GE(green(0, 0.95f), 250);
}

}  // namespace
