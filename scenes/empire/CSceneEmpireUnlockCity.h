#pragma once

#include "CSceneBase.h"
#include "empire/CEntityEmpire.h"

// "SceneEmpireUnlockCity" (form "form_empire_unlock_city"): an advisor
// telling what a city that is not the player's (or is invaded) is, with the
// siege that takes it or its price; or a plain notice. Opened by the empire
// map with (int 0, pointer to the city record) or (int 1, string text key).
// Main thread only.
class CSceneEmpireUnlockCity : public CSceneBase {
public:
    static constexpr const char* kName = "SceneEmpireUnlockCity";
    static constexpr const char* kForm = "form_empire_unlock_city";
    static constexpr int kAdvisorId = 20070;
    enum EMode : int { kCityMode = 0, kNoticeMode = 1 };

private:
    CEntityEmpire* m_empire = nullptr;
    // The city's record, for a locked city the one the empire map made.
    const CEntityEmpire::TCity* m_city = nullptr;
    int m_cityId = 0;
    int m_mode = -1;
    int m_targetStage = 0;
    int m_remaining = 0;

    void Close();
    void ShowAdvisor();
    void ShowCity();
    std::string TypeText(const struct SEmpireCitySetting& row) const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    // The siege's battle; false when none starts.
    bool Siege();
    void BuildCity();
    int GetTargetStage() const { return m_targetStage; }
    int GetRemaining() const { return m_remaining; }
};
