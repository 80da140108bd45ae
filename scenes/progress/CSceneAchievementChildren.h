#pragma once

#include <vector>

#include "CSceneBase.h"
#include "daily/CEntityAchievement.h"

struct SAchievementSetting;

// "SceneAchievementChildren" (form "form_Achievement_Children"): every level
// of one achievement chain (pointer argument 0), those before the current
// one done, the later ones greyed. Main thread only.
class CSceneAchievementChildren : public CSceneBase {
public:
    static constexpr const char* kName = "SceneAchievementChildren";
    static constexpr const char* kForm = "form_Achievement_Children";
    static constexpr uint32_t kLaterTint = 0xff7f7f7fu;

private:
    const CEntityAchievement::SChain* m_chain = nullptr;
    std::vector<const SAchievementSetting*> m_levels;

    void FillLevels();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    const std::vector<const SAchievementSetting*>& GetLevels() const { return m_levels; }
};
