#pragma once

#include "CSceneBase.h"

class CBankGeneralInfo;
class CBattleTroopInfo;
class CTroopBank;

// "SceneTroopInfo" (form "form_troop_info"): one troop kind's card,
// description, property rows and attribute badges, for a level (mode 0, 1
// with a general's bonuses, 3) or a live battle troop (mode 2). Opened with
// (int mode, ...) by the troop screen and others. The general and the battle
// troop belong to their owners. Changes nothing. Main thread only.
class CSceneTroopInfo : public CSceneBase {
public:
    static constexpr const char* kName = "SceneTroopInfo";
    static constexpr const char* kForm = "form_troop_info";

private:
    int m_mode = -1;
    int m_troopId = 0;
    int m_size = 1;
    int m_level = 0;
    const CBankGeneralInfo* m_general = nullptr;
    const CBattleTroopInfo* m_battleTroop = nullptr;
    CTroopBank* m_store = nullptr;
    int m_shownStrength = 0;
    int m_shownStrengthMax = 0;

    void ShowLevelled();
    void ShowBattleTroop();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    int GetMode() const { return m_mode; }
    int GetShownStrength() const { return m_shownStrength; }
    int GetShownStrengthMax() const { return m_shownStrengthMax; }
};
