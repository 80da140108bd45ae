// The city plates of the demo battles as the plate layer draws them: no
// plate or province line runs into another, its own plate included, at the
// start view and zoomed all the way in and out.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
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
#include "data/MapTables.h"
#include "displays/CBattleBuildingDisplay.h"
#include "graphics/knGraphics.h"
#include "image/knImage.h"
#include "layers/CMapBuildingLayer.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "systems/CCommonRes.h"
#include "systems/CTextSystem.h"
#include "text/knText.h"
#include "util/CVarSet.h"

namespace {

// A box on the screen, in pixels.
struct SBox {
    // Left must not exceed right, nor top exceed bottom, for Meets to work; Project builds its
    // boxes that way.
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    std::string what;

    // Two boxes meet when they overlap on both axes. The comparison is strict, so boxes that
    // merely share an edge do not meet: for 0 to 10 and 10 to 20, the smaller right edge 10 is not
    // greater than the larger left edge 10.
    bool Meets(const SBox& other) const {
        return std::min(right, other.right) > std::max(left, other.left) &&
               std::min(bottom, other.bottom) > std::max(top, other.top);
    }
};

class CityPlateOverlap : public ::testing::Test {
protected:
    std::unique_ptr<CSceneHarness> m_harness;
    // Obtained from the harness and looked up again by OpenBattle for each battle; it must not be
    // used once that harness is reset.
    CMapBattleScreen* m_screen = nullptr;

    void TearDown() override { m_harness.reset(); }

    // The battle on the battle screen alone, drawn headless, played as its
    // stage (whose provinces the plates name); false when it did not open.
    bool OpenBattle(const std::string& path, int stage) {
        // The old harness is destroyed before the next one is built. Assigning the new one
        // directly would have both alive at once.
        m_harness.reset();
        SetScreenCreator("SceneBattleGame", [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CMapBattleScreen>>());
        });
        m_harness = std::make_unique<CSceneHarness>(
            [](CEntityFactory& factory) { RegisterMapCreators(factory); }, true);
        // The harness is kept on this failure, so the test can tell a missing device from a battle
        // that does not open.
        if (!m_harness->HasDevice()) return false;
        CVarSet arguments;
        CVarSet::AddString(arguments, path.c_str());
        m_screen = dynamic_cast<CMapBattleScreen*>(m_harness->Open("SceneBattleGame", arguments));
        if (m_screen == nullptr || m_screen->GetMap() == nullptr) return false;
        m_harness->GetManager()->CloseAllScenes(m_screen);
        auto* controller =
            dynamic_cast<CBattleGameController*>(m_harness->GetKernel()->GetBattleGameController());
        if (controller == nullptr || !controller->StartBattle(path, stage, 0)) return false;
        // The battle is not ready for drawing checks while input is blocked, so the scene is
        // stepped until the block lifts, with 1200 as the limit on the wait.
        return m_harness->StepUntil([controller] { return !controller->IsInputBlocked(); }, 1200);
    }
    CEntityCamera* Camera() const {
        return dynamic_cast<CEntityCamera*>(m_harness->GetKernel()->GetCamera());
    }
    // The pixel box of a billboard rectangle centred at x, h with the half sizes.
    SBox Project(float x, float h, float depth, float halfWidth, float halfHeight, std::string what) const {
        // The camera projects to logical points, and this ratio turns them into pixels of the
        // picture.
        const float pixels = static_cast<float>(CSceneHarness::kWidth) /
                             static_cast<float>(knGraphics::GetInstance()->GetLogicalWidth());
        // The box starts inside out, so the first projected corner sets its four edges.
        SBox box{1e9f, 1e9f, -1e9f, -1e9f, std::move(what)};
        for (const float dx : {-halfWidth, halfWidth}) {
            for (const float dh : {-halfHeight, halfHeight}) {
                // The corners differ in x and height but share one depth, as the billboard stands
                // upright. They are projected one by one because perspective need not keep the
                // rectangle's proportions, and the box takes their extremes.
                const knVec2 p = Camera()->GetEngineCamera(1).WorldToScreen({x + dx, h + dh, depth});
                box.left = std::min(box.left, p.x * pixels);
                box.right = std::max(box.right, p.x * pixels);
                box.top = std::min(box.top, p.y * pixels);
                box.bottom = std::max(box.bottom, p.y * pixels);
            }
        }
        return box;
    }
    // The boards and province lines of the plate layer's last frame.
    std::vector<SBox> DrawnPlates(int* provinces) {
        // A step and a drawn picture come first, so that the layer's records reflect the zoom the
        // caller has just set.
        m_harness->Step();
        m_harness->Screenshot();
        auto* icons =
            dynamic_cast<CMapBuildingIconLayer*>(m_screen->GetMap()->FindLayer("MapBuildingIconLayer"));
        EXPECT_NE(icons, nullptr);
        if (icons == nullptr) return {};
        auto* res = dynamic_cast<CCommonRes*>(m_harness->GetKernel()->GetResource());
        const CTextSystem* strings = m_harness->GetKernel()->GetTextSystem();
        const float k = icons->GetPlateScale();
        const float contentScale = knGraphics::GetContentScale();
        // Half a unit per content pixel: a content scale of 2 gives 0.25. A scale of zero or less
        // counts as 1, which avoids dividing by it.
        const float t = 0.5f / (contentScale > 0.0f ? contentScale : 1.0f);
        knText text;
        text.SetFont("font_text_2o");
        std::vector<SBox> boxes;
        for (const SBuildingIconRecord& record : icons->GetRecords()) {
            if (!record.showsNames) continue;
            const std::string name = "city " + std::to_string(record.building->GetTitleId());
            // A city is a capital when its area is the one its faction names as capital. Without a
            // faction or an area it gets the ordinary board.
            const bool capital = record.faction != nullptr && record.area != nullptr &&
                                 record.faction->GetCapitalId() == record.area->GetId();
            knImage* board = res->GetImage(capital ? "bt15_cityboard_1.png" : "bt15_cityboard.png");
            EXPECT_NE(board, nullptr);
            // An EXPECT does not leave the function, so this check keeps a missing or zero-width
            // board from being used or divided by.
            if (board == nullptr || board->GetSrcW() <= 0.0f) continue;
            const float o = record.display->GetCityNameWidth(&text);
            // The board is stretched to the name's width plus a fixed 0.3 of its own width. With a
            // name 200 wide, a board 100 wide, t at 0.5 and k at 1, the scale is 1.3 and the board
            // is drawn 130 wide: 100 for the name and 30 to spare.
            const float scale = (o / board->GetSrcW() * t + 0.3f) * k;
            const float x = record.point[2];
            // The record's second coordinate is negated to become depth, while its third serves as
            // x.
            const float depth = -record.point[1];
            boxes.push_back(Project(x, record.h, depth, board->GetSrcW() * scale * 0.5f,
                                    board->GetSrcH() * scale * 0.5f, name + "'s plate"));
            if (record.province == nullptr) continue;
            // The caller's count is added to, not reset, so it runs on over the three views.
            ++*provinces;
            const float lift = record.display->GetProvinceNameLift(t, k, capital, &text);
            const std::string key = "province_name_c_" + std::to_string(record.province->ProvinceNameId);
            const char* words = strings != nullptr ? strings->GetString(key.c_str()) : nullptr;
            // The same text object was lent to the display for the measurements above, so the
            // province's words are set only after those calls. A name without a string is measured
            // by its key.
            text.SetText(words != nullptr ? words : key.c_str());
            const float size = 0.8f * k * t;
            const float height = text.GetHeight() * size;
            // The line sits slightly right of the plate's centre, by 4 units times k for an area
            // that covers others and by 2 otherwise.
            const float c = record.area != nullptr && !record.area->GetCoveredAreas().empty() ? 4.0f : 2.0f;
            // Its bottom edge on the line the lift gives, the rest of it away from the plate.
            boxes.push_back(Project(x + c * k, record.h - lift - height * 0.5f, depth,
                                    text.GetLineWidth(0, true) * size * 0.5f, height * 0.5f,
                                    name + "'s province line"));
        }
        return boxes;
    }
};

TEST_F(CityPlateOverlap, NoCityPlateOrProvinceLineRunsIntoAnotherInTheDemoBattles) {
    struct SBattle {
        const char* path;
        int stage;
    };
    for (const SBattle& battle : {SBattle{"battle/battle1.btlx", 1}, SBattle{"battle/battle5.btlx", 2}}) {
        SCOPED_TRACE(battle.path);
        if (!OpenBattle(battle.path, battle.stage)) {
            if (m_harness != nullptr && !m_harness->HasDevice())
                MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
            FAIL() << "the battle does not open";
        }
        CEntityCamera* camera = Camera();
        ASSERT_NE(camera, nullptr);
        // The three zooms are read before the loop changes any of them, so the start view keeps
        // the zoom the battle opened with.
        const std::pair<const char*, float> views[] = {
            {"the start view", camera->GetZoom()},
            {"zoomed in", camera->GetMaxZoom()},
            {"zoomed out", camera->GetMinZoom()},
        };
        int plates = 0;
        int provinces = 0;
        for (const auto& [view, zoom] : views) {
            SCOPED_TRACE(view);
            camera->SetZoom(zoom, false);
            const std::vector<SBox> boxes = DrawnPlates(&provinces);
            plates += static_cast<int>(boxes.size());
            // Starting j after i compares each pair once and never a box with itself. A plate and
            // its own province line are separate boxes, so they are compared too.
            for (size_t i = 0; i < boxes.size(); ++i) {
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(boxes[i].Meets(boxes[j])) << boxes[i].what << " runs into " << boxes[j].what;
            }
        }
        // With nothing drawn the comparisons above would pass without testing anything, so the
        // totals over the three views must show that plates and province lines were there.
        EXPECT_GT(plates, 1) << "named cities are drawn";
        EXPECT_GT(provinces, 0) << "their provinces are named";
    }
}

}  // namespace
