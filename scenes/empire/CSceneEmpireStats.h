#pragma once

#include "CSceneBase.h"

// "SceneEmpireStats" (form "form_empire_stats"): the bubble over the home
// city with the cities held, the countries reached and the gold of a
// collection; opened with the home city's world point (int x, int y).
// Touches outside pass to the map; a tap anywhere or back closes it.
class CSceneEmpireStats : public CSceneBase {
public:
    static constexpr const char* kName = "SceneEmpireStats";
    static constexpr const char* kForm = "form_empire_stats";

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    bool OnTapOutside(CKernel* kernel) override;
    bool OnBack(CKernel* kernel) override;

    // Countries where the empire holds a city, its own aside.
    static int CountFlaggedCountries(int flagged) { return flagged - 1; }

private:
    void Close();
};
