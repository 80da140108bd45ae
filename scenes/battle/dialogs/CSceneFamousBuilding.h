#pragma once

#include "CSceneBase.h"

// A famous building's name, picture and description ("SceneFamousBuilding",
// form "form_famous_building"). Argument 0 is the building.
class CSceneFamousBuilding : public CSceneBase {
public:
    static constexpr const char* kName = "SceneFamousBuilding";

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
};
