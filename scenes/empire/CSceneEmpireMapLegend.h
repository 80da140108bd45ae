#pragma once

#include "CSceneBase.h"

// "SceneEmpireMapLegend" (form "form_empire_map_legend"): what the map's
// marks mean; touches outside pass to the map.
class CSceneEmpireMapLegend : public CSceneBase {
public:
    static constexpr const char* kName = "SceneEmpireMapLegend";
    static constexpr const char* kForm = "form_empire_map_legend";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& /*arguments*/) override { return LoadForm(kForm, true); }
};
