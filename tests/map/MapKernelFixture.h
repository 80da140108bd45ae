#pragma once

#include <memory>
#include <string>

#include "CEntityFactory.h"
#include "PackedBundle.h"
#include "RegisterMapCreators.h"
#include "controller/CBattleGameController.h"
#include "kernel/KernelTestSupport.h"
#include "ports/IScriptEntity.h"

// A script entity that does nothing.
class CIdleScript : public IScriptEntity {
public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
};

// The kernel with the map library's creators over the packed bundle, and a
// map of the kind under test registered as its screen registers it.
class MapKernelTest : public KernelTest {
protected:
    CPackedBundle m_bundle;
    CBattleGameController* m_controller = nullptr;

    // Starts the kernel and adds the map with its layers; null (with a
    // failure) without the game controller.
    template <class TMap>
    TMap* StartKernelWithMap() {
        FakeAll({"Camera", "DataSystem", "Script"});
        CEntityFactory::GetInstance().Register<CIdleScript>("Script");
        RegisterMapCreators(CEntityFactory::GetInstance());
        StartKernel();
        for (const char* name : {"GameSpeed", "LastRootSeed", "AreaGrid"}) {
            const int value = std::string(name) == "GameSpeed" ? 1 : 0;
            m_kernel->GetSettings().Add(name, CVariableTable::kTypeInt, &value);
        }
        m_controller = dynamic_cast<CBattleGameController*>(m_kernel->GetBattleGameController());
        EXPECT_NE(m_controller, nullptr);
        if (m_controller == nullptr) return nullptr;
        auto map = std::make_unique<TMap>(m_controller);
        TMap* made = map.get();
        m_kernel->AddEntity(made->GetName(), std::move(map));
        made->BuildLayers();
        return made;
    }
};
