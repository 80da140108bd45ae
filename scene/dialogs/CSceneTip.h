#pragma once

#include <cstdint>
#include <string>

#include "CSceneBase.h"

class CLabel;

// The small pop-up that explains a pressed element ("SceneTip"). The opener
// fills it with one show operation, which loads a tip form, sizes it to its
// texts and places it beside a point, always inside the screen. It closes on
// a tap anywhere but on the tip itself, on its "btn_tip", or after an
// optional time; touches off it fall through to the scene below.
class CSceneTip : public CSceneBase {
public:
    static constexpr const char* kName = "SceneTip";
    static constexpr float kScreenGap = 10.0f;
    static constexpr float kMinWidth = 100.0f;

private:
    // Seconds left before the tip closes itself; -1: never.
    float m_autoCloseTime = -1.0f;

    void Close();
    // Loads the form without centring; false when none can be had.
    bool Load(const char* formName);
    CLabel* SetLabel(const char* name, const std::string& text, bool isKey);
    static void GuiEvent_OnBtnTipClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneTip();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnTapOutside(CKernel* kernel) override;

    void SetAutoCloseTime(float seconds) { m_autoCloseTime = seconds; }
    // Clamps the form's position 10 units inside the screen.
    void PlaceInsideScreen(float x, float y);

    // A name centred above (x, y); 0 for a size measures the text.
    void ShowNameTip(const std::string& text, float x, float y, bool isKey, float width, float height,
                     uint32_t colour);
    void ShowNameDescTip(const std::string& name, const std::string& desc, float x, float y, bool nameIsKey,
                         bool descIsKey, float width, float height);
    // Anchors: horizontal 1 centred on x, 2 ending at x, else starting at x;
    // vertical 0 above y, 1 centred on y, else starting at y.
    void ShowTextTip(const std::string& text, float x, float y, bool isKey, int hAnchor, int vAnchor);
    void ShowTitledTip(const std::string& name, const std::string& desc, const std::string& extra, float x,
                       float y, bool nameIsKey, bool descIsKey, bool extraIsKey, float width, float height);
};
