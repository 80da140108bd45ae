#pragma once

#include "CSceneBase.h"

class CExpedition;

// "SceneExpeditionBuff" (form "form_expedition_buff"): the buffs an
// expedition holds, those of the whole expedition above those that end with
// the next won battle. Opened by the board with the expedition; back closes
// it. Main thread only.
class CSceneExpeditionBuff : public CSceneBase {
public:
    static constexpr const char* kName = "SceneExpeditionBuff";
    static constexpr const char* kForm = "form_expedition_buff";
    static constexpr int kGroups = 2;
    // The items start this far into the title's height.
    static constexpr float kTitleShare = 0.8f;

private:
    const CExpedition* m_expedition = nullptr;

    void Fill();

public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    // A group's height: its title's share and its items, 0 without items.
    static int GroupHeight(float titleHeight, float itemHeight, int items) {
        return items > 0
                   ? static_cast<int>(titleHeight * kTitleShare + itemHeight * static_cast<float>(items))
                   : 0;
    }
};
