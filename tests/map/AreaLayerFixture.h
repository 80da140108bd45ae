/*
 * Starts a kernel with a loaded battle and its map for each case, and gives the cases short ways
 * to reach areas, cells, layers and recorded vertices. SetUp installs the drawing device first,
 * then the kernel, resources, map and battle, and runs one frame. TearDown goes back in the
 * opposite direction, with the device removed last. A derived fixture changes the device by
 * overriding InstallDevice and RemoveDevice together.
 */
#pragma once

// The demo battle on the game map with the real camera and shared
// resources, over a drawing device the case chooses (the recording one by
// default). Every other system and entity is a logging fake.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CEntityCamera.h"
#include "CGuiManager.h"
#include "PackedBundle.h"
#include "RegisterMapCreators.h"
#include "controller/CBattleGameController.h"
#include "displays/CBattleAreaDisplay.h"
#include "graphics/knGraphics.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "input/knTouchTracker.h"
#include "kernel/KernelTestSupport.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "ports/IScriptEntity.h"
#include "spine/SkeletonCache.h"
#include "systems/CCommonRes.h"

namespace arealayers {

class CQuietScript : public IScriptEntity {
public:
    // Succeeds without running any script, so that the kernel has a script entity to start with.
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
};

class AreaLayerFixture : public KernelTest {
protected:
    CPackedBundle m_bundle;
    knRecordingGraphics m_recorder;
    knGraphics* m_previousDevice = nullptr;
    CBattleGameController* m_controller = nullptr;
    // Borrowed pointers: the kernel owns the map, so neither this nor the controller is deleted by
    // the fixture.
    CBattleGameMap* m_map = nullptr;

    // The device the kernel draws through; the recorder unless a case
    // installs another before SetUp runs.
    virtual bool InstallDevice() {
        // SetInstance hands back the device that was in place. It is kept for RemoveDevice, since
        // the recorder dies with the fixture and must not stay installed after it.
        m_previousDevice = knGraphics::SetInstance(&m_recorder);
        m_recorder.Init(1334, 750, 0, 1334, 750);
        return true;
    }
    virtual void RemoveDevice() { knGraphics::SetInstance(m_previousDevice); }

    void SetUp() override {
        KernelTest::SetUp();
        spine::SkeletonCache::AllowRecreateForTests();
        // Without a device nothing below is created, and m_controller and m_map stay null.
        // TearDown still runs after this return, so RemoveDevice must also cope with a failed
        // install.
        if (!InstallDevice()) return;
        // These four names are the exceptions that are not replaced by logging fakes. Script then
        // gets the quiet class below, and the map creators are registered before the kernel
        // starts.
        FakeAll({"Camera", "DataSystem", "Script", "Resource"});
        CEntityFactory::GetInstance().Register<CQuietScript>("Script");
        RegisterMapCreators(CEntityFactory::GetInstance());
        StartKernel();
        for (const char* name : {"GameSpeed", "LastRootSeed", "AreaGrid"}) {
            // GameSpeed starts at 1 and the other two settings at 0.
            const int value = std::string(name) == "GameSpeed" ? 1 : 0;
            m_kernel->GetSettings().Add(name, CVariableTable::kTypeInt, &value);
        }
        knTouchTracker::GetInstance().Clear();
        // Textures are loaded only now, when both the device and the resource entity exist.
        if (CCommonRes* res = Resources()) {
            res->LoadCommonTextures();
            res->LoadAtlases();
        }
        m_controller = dynamic_cast<CBattleGameController*>(m_kernel->GetBattleGameController());
        ASSERT_NE(m_controller, nullptr);
        auto map = std::make_unique<CBattleGameMap>(m_controller);
        // The plain pointer is taken before the move, which leaves map empty. The name below is
        // read through m_map as well, because the order in which the arguments are evaluated is
        // not fixed.
        m_map = map.get();
        m_kernel->AddEntity(m_map->GetName(), std::move(map));
        m_map->BuildLayers();
        // These two are set through the class and not through this map, so each case sets them
        // again instead of relying on what an earlier one left.
        CBattleGameMap::SetStrategicView(false);
        CBattleGameMap::SetCarriedStepTime(0.0f);
        ASSERT_TRUE(m_controller->StartBattle("battle/battle1.btlx", 0, 0));
        Frames(1);
    }
    void TearDown() override {
        if (m_kernel != nullptr) {
            // Shared resources are released while the kernel that leads to them and the device
            // that drew them are both still there.
            if (CCommonRes* res = Resources()) res->ReleaseAll();
        }
        knTouchTracker::GetInstance().Clear();
        KernelTest::TearDown();
        CGuiManager::DestroyInstance();
        RemoveDevice();
    }

    CCommonRes* Resources() const { return dynamic_cast<CCommonRes*>(m_kernel->GetResource()); }
    CEntityCamera* Camera() const { return dynamic_cast<CEntityCamera*>(m_kernel->GetCamera()); }
    CBattleInfo& Battle() const { return *m_controller->GetBattle(); }
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) m_kernel->Update(dt);
    }
    CBattleAreaInfo& Area(int id) const {
        CBattleAreaInfo* area = Battle().GetArea(id);
        EXPECT_NE(area, nullptr) << id;
        return *area;
    }
    CBattleGridInfo& Cell(int id) const {
        CBattleGridInfo* cell = Battle().GetGrid(id);
        EXPECT_NE(cell, nullptr) << id;
        return *cell;
    }
    static CBattleAreaDisplay& Display(const CBattleAreaInfo& area) {
        auto* display = dynamic_cast<CBattleAreaDisplay*>(area.GetDisplay());
        EXPECT_NE(display, nullptr);
        return *display;
    }
    ILayer& Layer(const char* name) const {
        ILayer* layer = m_map->FindLayer(name);
        EXPECT_NE(layer, nullptr) << name;
        return *layer;
    }
    // The layer drawn as the map draws it.
    void RenderLayer(const char* name) { Layer(name).Render(m_kernel); }
    // Everything the recorder was given since the last call.
    std::vector<knVertex> Recorded() {
        // Vertices still waiting in the batch reach the log only through a flush. The log is
        // cleared afterwards, so the next call returns only newer drawing.
        m_recorder.Flush();
        std::vector<knVertex> out;
        for (const auto& flush : m_recorder.GetFlushes())
            out.insert(out.end(), flush.vertices.begin(), flush.vertices.end());
        m_recorder.ClearLog();
        return out;
    }
    // The area with one cell left: the others join the other area.
    void Isolate(CBattleAreaInfo& area, int keptCell, CBattleAreaInfo& into) {
        // This is a copy of the list, so moving cells to the other area inside the loop cannot
        // disturb the iteration.
        const std::vector<CBattleGridInfo*> cells = area.GetCells();
        for (CBattleGridInfo* cell : cells) {
            if (cell->GetId() != keptCell) cell->SetArea(&into);
        }
    }
};

}  // namespace arealayers
