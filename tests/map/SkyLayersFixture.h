#pragma once

// The kernel's own camera, tables, shared textures and game controller over
// the packed demo battle, a map that holds only the layers a case adds, and
// a screen with the night picture on top, over the device a case installs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CBattleMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CGuiManager.h"
#include "PackedBundle.h"
#include "RegisterMapCreators.h"
#include "controller/CBattleGameController.h"
#include "displays/CMapDisplayFactory.h"
#include "graphics/knGraphics.h"
#include "kernel/KernelTestSupport.h"
#include "model/CBattleInfo.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "ports/IScriptEntity.h"

namespace skytest {

constexpr const char* kDemo = "battle/battle1.btlx";

class CTestScript : public IScriptEntity {
public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
};

// A screen whose form holds the night picture.
class CNightScene : public IScene {
public:
    std::unique_ptr<CElement> form = std::make_unique<CElement>();
    CElement* night = nullptr;

    CNightScene() {
        auto picture = std::make_unique<CElement>();
        picture->SetId("img_night");
        night = form->AddChild(std::move(picture), false);
    }
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    CElement* GetCurrentForm() const override { return form.get(); }
};

inline CNightScene* g_scene = nullptr;

class CNightScenes : public ISceneManager {
    std::vector<IScene*> m_stack;
    std::vector<SceneRequest> m_requests;

public:
    bool Init(CKernel* /*kernel*/) override {
        m_stack = {g_scene};
        return true;
    }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    IScene* GetModalScene() const override { return nullptr; }
    const std::vector<SceneRequest>& GetRequests() const override { return m_requests; }
    const std::vector<IScene*>& GetStack() const override { return m_stack; }
    IScene* OpenScene(const std::string& /*name*/, const IVarSet& /*arguments*/) override { return nullptr; }
    void ChangeScene(const std::string& /*name*/, const IVarSet& /*arguments*/, int /*mode*/) override {}
};

// A map that holds only the layers a case adds.
class CSkyMap final : public CBattleMap {
public:
    using CBattleMap::CBattleMap;
    std::string GetName() const override { return "BattleSkyMap"; }
};

// The kernel's own camera, tables, shared textures and game controller over
// the packed demo battle, a recording device, and a screen with the night
// picture on top.
class SkyLayersBase : public KernelTest {
protected:
    CPackedBundle m_bundle;
    knGraphics* m_previousDevice = nullptr;
    CMapDisplayFactory m_displays;
    CNightScene m_scene;
    CBattleGameController* m_controller = nullptr;
    CSkyMap* m_map = nullptr;

    // The device the case draws on, installed and initialised; null stops the case.
    virtual knGraphics* StartDevice() = 0;
    virtual void StopDevice() {}

    void SetUp() override {
        KernelTest::SetUp();
        g_scene = &m_scene;
        m_previousDevice = knGraphics::GetInstance();
        if (StartDevice() == nullptr) return;
        FakeAll({"Camera", "DataSystem", "Script", "Resource", "SceneManager"});
        CEntityFactory::GetInstance().Register<CTestScript>("Script");
        CEntityFactory::GetInstance().Register<CNightScenes>("SceneManager");
        RegisterMapCreators(CEntityFactory::GetInstance());
        StartKernel();
        for (const char* name : {"GameSpeed", "LastRootSeed"}) {
            const int value = std::string(name) == "GameSpeed" ? 1 : 0;
            m_kernel->GetSettings().Add(name, CVariableTable::kTypeInt, &value);
        }
        m_controller = dynamic_cast<CBattleGameController*>(m_kernel->GetBattleGameController());
        ASSERT_NE(m_controller, nullptr);
        m_controller->SetDisplays(&m_displays);
        auto map = std::make_unique<CSkyMap>(m_controller);
        m_map = map.get();
        m_kernel->AddEntity(m_map->GetName(), std::move(map));
    }
    void TearDown() override {
        KernelTest::TearDown();
        CGuiManager::DestroyInstance();
        StopDevice();
        knGraphics::SetInstance(m_previousDevice);
        g_scene = nullptr;
    }

    CBattleInfo& Start() {
        EXPECT_TRUE(m_controller->StartBattle(kDemo, 0, 0));
        return *m_controller->GetBattle();
    }
    CEntityCamera* Camera() const { return dynamic_cast<CEntityCamera*>(m_kernel->GetCamera()); }
    template <class T>
    T* Add(std::unique_ptr<T> layer) {
        return m_map->AddLayer(std::move(layer));
    }
    // The layer's frames as the map's update runs them.
    static void Run(ILayer& layer, CKernel* kernel, float seconds, float step) {
        const int steps = std::max(1, static_cast<int>(std::lround(seconds / step)));
        for (int i = 0; i < steps; ++i) layer.Update(kernel, seconds / static_cast<float>(steps));
    }
};

}  // namespace skytest
