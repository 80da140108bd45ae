#pragma once

// A small battle of the test's own tables under the map library's displays,
// a map whose visible lists the test fills, and the kernel's own camera and
// "Resource" entity over the packed demo art, drawing onto a recording
// device (or a device the test installs).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CBattleMap.h"
#include "CEntityCamera.h"
#include "CEntityFactory.h"
#include "PackedBundle.h"
#include "RegisterMapCreators.h"
#include "battle/BattleTestSupport.h"
#include "displays/CDisplayRefreshQueue.h"
#include "displays/CMapDisplayFactory.h"
#include "font/knFontManager.h"
#include "graphics/knGraphics.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "image/knImage.h"
#include "kernel/KernelTestSupport.h"
#include "model/CBattleInfo.h"
#include "spine/SkeletonCache.h"
#include "systems/CCommonRes.h"

namespace layertest {

namespace pb = Game::ProtoBuf;

// A map without a stack of its own: the test says what is in view.
class CListMap final : public CBattleMap {
public:
    using CBattleMap::CBattleMap;
    std::string GetName() const override { return "BattleListMap"; }
    std::vector<CBattleLegionInfo*>& Legions() { return m_visibleLegions; }
    std::vector<CBattleBuildingInfo*>& Buildings() { return m_visibleBuildings; }
    void Select(CBattleAreaInfo* area) { m_selectedArea = area; }
};

// One drawn quad (two triangles) of format 0.
struct SQuad {
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    float u = 0.0f, v = 0.0f;
    uint32_t colour = 0;
    knTexture* texture = nullptr;
    float Width() const { return right - left; }
};

class StandingLayers : public KernelTest {
protected:
    knRecordingGraphics m_recorder;
    knGraphics* m_previousDevice = nullptr;
    battletest::CTableBundle m_bundle;
    battletest::CTestHost m_host;
    CMapDisplayFactory m_factory;
    CDisplayRefreshQueue m_queue;
    std::unique_ptr<CBattleInfo> m_battle;
    std::unique_ptr<CListMap> m_map;

    // Called before the kernel starts, over the packed bundle: a test may
    // put its own device in (null: none could be had, the case stops).
    virtual knGraphics* Device() { return &m_recorder; }
    // The test's own tables, read while the bundle is the tables' one.
    virtual void LoadTables() {}

    void SetUp() override {
        KernelTest::SetUp();
        spine::SkeletonCache::AllowRecreateForTests();
        battletest::LoadStandardTables(m_bundle);
        m_bundle.Load("Troop", R"([
            {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "RateA": 1.0, "RateB": 2.0, "Strength": 1000},
            {"Id": 11201, "Category": 1, "TypeA": 3, "TypeB": 4, "RateA": 1.0, "RateB": 1.0, "Strength": 1000}])");
        m_bundle.Load("TroopLevel", R"([
            {"Id": 1, "TroopId": 11101, "Level": 4}, {"Id": 2, "TroopId": 11101, "Level": 5},
            {"Id": 3, "TroopId": 11101, "Level": 9}, {"Id": 4, "TroopId": 11101, "Level": 10},
            {"Id": 5, "TroopId": 11101, "Level": 14}])");
        m_bundle.Load("General", R"([{"Id": 101, "Quality": 1, "Icon": "no_portrait"},
            {"Id": 102, "Quality": 2, "Icon": "no_portrait"}])");
        LoadTables();
        m_host.data = &m_bundle.data;
        CPackedBundle::Use(CPackedBundle::GetRoot());
        m_previousDevice = knGraphics::GetInstance();
        knGraphics* device = Device();
        if (device == nullptr) return;
        knGraphics::SetInstance(device);
        device->Init(1334, 750, 0, 1334, 750);
        FakeAll({"Camera", "Resource"});
        RegisterMapCreators(CEntityFactory::GetInstance());
        StartKernel();
        const int speed = 1;
        m_kernel->GetSettings().Add("GameSpeed", CVariableTable::kTypeInt, &speed);
        CDisplayRefreshQueue::SetCurrent(&m_queue);
        ASSERT_TRUE(knFontManager::GetInstance().LoadFontResource(
            CPackedBundle::GetRoot() + "/font_resource.xml", "en"));
        ASSERT_NE(Res(), nullptr);
        ASSERT_TRUE(Res()->LoadAtlases());
        m_map = std::make_unique<CListMap>();
        m_map->SetKernel(m_kernel);
    }
    void TearDown() override {
        m_map.reset();
        m_battle.reset();
        knFontManager::GetInstance().Clear();
        CDisplayRefreshQueue::SetCurrent(nullptr);
        KernelTest::TearDown();
        CPackedBundle::Use("");
        knGraphics::SetInstance(m_previousDevice);
    }

    CCommonRes* Res() const { return dynamic_cast<CCommonRes*>(m_kernel->GetResource()); }
    CEntityCamera* Camera() const { return dynamic_cast<CEntityCamera*>(m_kernel->GetCamera()); }

    // A field of 2 x 2 areas, 6 x 4 cells (areas 1-3 above 4-6).
    static pb::BattleArgs Field() {
        battletest::SField field;
        return battletest::FieldBattle(7, field);
    }
    CBattleInfo& Build(const pb::BattleArgs& args) {
        m_battle.reset();
        m_battle = std::make_unique<CBattleInfo>(m_host, &m_factory);
        m_battle->BuildFromArgs(args);
        m_battle->PostLoad();
        m_battle->Refresh();
        m_queue.Drain();
        return *m_battle;
    }
    // The camera over the field at the zoom, untilted.
    void Look(float zoom, float x = 100.0f, float y = 80.0f) {
        CEntityCamera* camera = Camera();
        camera->SetMapBounds(-2000.0f, -2000.0f, 4000.0f, 4000.0f, 0.0f);
        camera->SetMinZoom(0.1f);
        camera->SetMaxZoom(8.0f);
        camera->SetZoom(zoom, false);
        camera->LookAt(true, x, y);
        camera->UpdateView();
    }

    // The quads of format 0 flushed since the mark.
    std::vector<SQuad> QuadsSince(std::size_t firstFlush) const {
        std::vector<SQuad> quads;
        for (std::size_t f = firstFlush; f < m_recorder.GetFlushes().size(); ++f) {
            const knRecordingGraphics::FlushRecord& flush = m_recorder.GetFlushes()[f];
            const std::vector<knVertex>& v = flush.vertices;
            for (std::size_t i = 0; i + 6 <= v.size(); i += 6) {
                SQuad quad{v[i].x, v[i].x, v[i].y, v[i].y, v[i].u, v[i].v, v[i].colour, nullptr};
                for (std::size_t j = i; j < i + 6; ++j) {
                    quad.left = std::min(quad.left, v[j].x);
                    quad.right = std::max(quad.right, v[j].x);
                    quad.bottom = std::min(quad.bottom, v[j].y);
                    quad.top = std::max(quad.top, v[j].y);
                    quad.u = std::min(quad.u, v[j].u);
                    quad.v = std::min(quad.v, v[j].v);
                }
                for (const knDrawRecord& run : flush.records) {
                    if (static_cast<int>(i) >= run.first && static_cast<int>(i) < run.first + run.count)
                        quad.texture = run.textures[0];
                }
                quads.push_back(quad);
            }
        }
        return quads;
    }
    std::size_t Mark() {
        m_recorder.Flush();
        return m_recorder.GetFlushes().size();
    }
    // The quads a render call made.
    template <class F>
    std::vector<SQuad> Record(F&& draw) {
        const std::size_t mark = Mark();
        draw();
        m_recorder.Flush();
        return QuadsSince(mark);
    }
    // Whether the quad shows the image (its texture corner).
    bool Shows(const SQuad& quad, knImage* image) {
        if (image == nullptr) return false;
        const float u = image->GetSrcX() / image->GetTexW();
        const float v = image->GetSrcY() / image->GetTexH();
        return quad.texture == image->GetTexture() && std::fabs(quad.u - u) < 1e-3f &&
               std::fabs(quad.v - v) < 1e-3f;
    }
    int CountShowing(const std::vector<SQuad>& quads, knImage* image) {
        return static_cast<int>(
            std::count_if(quads.begin(), quads.end(), [&](const SQuad& quad) { return Shows(quad, image); }));
    }
};

}  // namespace layertest
