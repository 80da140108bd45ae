#pragma once

#include <cstdint>

#include "CSceneBase.h"

class CEntityRogue;

// "SceneRogueHandbook" (form "form_rogue_handbook"): every rogue relic with
// its level and experience, the chosen relic's effects now and at its next
// level, and the shrine's progress. Opened from the rogue stage screen
// without arguments. Main thread only.
class CSceneRogueHandbook : public CSceneBase {
public:
    static constexpr const char* kName = "SceneRogueHandbook";
    static constexpr const char* kForm = "form_rogue_handbook";
    static constexpr uint32_t kTitleColour = 0xff040404u;
    static constexpr uint32_t kCurrentColour = 0xff554c3au;
    static constexpr uint32_t kNextColour = 0xff646464u;

private:
    CEntityRogue* m_rogue = nullptr;
    // The chosen relic's type; -1 none.
    int m_selected = -1;

    static void OnGridClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

    void FillBars();
    void RefreshMarks();
    void RefreshDetails();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;

    void Select(int type);
    int GetSelected() const { return m_selected; }
    // The experience bar's width in a bar of the width; 0 hides it.
    static float BarWidth(int exp, int needExp, float barWidth);
};
