#pragma once

#include <vector>

#include "CSceneBase.h"

struct SConquestFeatRankSetting;

// The arrogance of a conquest role ("SceneBattleArrogance", form
// "form_battle_arrogance"): the current value, a bar per level of the role
// and each level's name and effects, the level reached in colour and the
// others grey. It only shows; the battle goes on while it is open.
class CSceneBattleArrogance : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattleArrogance";
    static constexpr float kBarWidth = 210.0f;
    static constexpr uint32_t kCurrentColour = 0xff524937u;
    static constexpr uint32_t kOtherColour = 0xff6a6a6au;

    struct SLevel {
        const SConquestFeatRankSetting* row = nullptr;
        int lower = 0;
        int upper = 0;
    };

private:
    std::vector<SLevel> m_levels;

    static void GuiEvent_OnBtnInfoClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    const std::vector<SLevel>& GetLevels() const { return m_levels; }
    // The last level whose threshold the value reaches; null below the first.
    static const SConquestFeatRankSetting* CurrentLevel(const std::vector<SLevel>& levels, int value);
};
