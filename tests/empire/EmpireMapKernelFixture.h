#pragma once

// The empire map entity in a started kernel over the packed demo: the real
// camera, data, pictures and texts; the Empire entity of a fresh profile.

#include <gtest/gtest.h>

#include <memory>

#include "CEntityCamera.h"
#include "CEntityFactory.h"
#include "MapKernelFixture.h"
#include "PackedBundle.h"
#include "RegisterMapCreators.h"
#include "empire/CEntityEmpire.h"
#include "empire/RegisterEmpireCreators.h"
#include "empire/map/CEntityEmpireMap.h"
#include "kernel/KernelTestSupport.h"

class EmpireMapKernelTest : public KernelTest {
protected:
    // The demo world: 44 x 26 tiles of 62 units.
    static constexpr float kWorldWidth = 2728.0f;
    static constexpr float kWorldHeight = 1612.0f;
    static constexpr float kThreshold = 0.72f;

    CPackedBundle m_bundle;
    CEntityEmpireMap* m_map = nullptr;

    void StartMap() {
        FakeAll({"Camera", "DataSystem", "Resource", "TextSystem", "Script"});
        CEntityFactory& factory = CEntityFactory::GetInstance();
        factory.Register<CIdleScript>("Script");
        RegisterMapCreators(factory);
        RegisterEmpireCreators(factory);
        StartKernel();
        m_kernel->AddEntity(CEntityEmpire::kName, std::make_unique<CEntityEmpire>());
        CEntityCamera* camera = Camera();
        ASSERT_NE(camera, nullptr);
        camera->SetTiltByZoom(false);
        camera->SetMapBounds(0.0f, 0.0f, kWorldWidth, kWorldHeight, 0.0f);
        camera->SetMinZoom(0.4f);
        camera->SetMaxZoom(1.2f);
        camera->SetStrategicZoom(kThreshold);
        std::unique_ptr<IEntity> made = factory.Create(CEntityEmpireMap::kName);
        ASSERT_NE(made, nullptr) << "the map is registered under its name";
        m_map =
            dynamic_cast<CEntityEmpireMap*>(m_kernel->AddEntity(CEntityEmpireMap::kName, std::move(made)));
        ASSERT_NE(m_map, nullptr);
        m_map->LoadResources();
    }
    CEntityCamera* Camera() const { return dynamic_cast<CEntityCamera*>(m_kernel->GetCamera()); }
    // At the zoom, looking at the world point; one frame of the map.
    void View(float zoom, float x, float y) {
        CEntityCamera* camera = Camera();
        camera->SetZoom(zoom, true);
        camera->LookAt(true, x, y);
        camera->UpdateView();
        m_map->OnUpdate(m_kernel, 0.016f);
    }
    void TearDown() override {
        m_map = nullptr;
        KernelTest::TearDown();
    }
};
