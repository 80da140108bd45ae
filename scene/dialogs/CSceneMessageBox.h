#pragma once

#include <string>

#include "CSceneBase.h"

class IVarSet;

// The modal notice with OK and Cancel ("SceneMessageBox", form
// "form_messagebox"). It closes itself and tells the scene beneath it the
// answer as a kind-15 notification: 10000 for OK, 10001 for Cancel; the
// receiver reads "MsgBoxId" to tell its boxes apart. Opening arguments: bool
// single button, bool OK enabled.
class CSceneMessageBox : public CSceneBase {
public:
    static constexpr const char* kName = "SceneMessageBox";
    static constexpr int kAnswerOk = 10000;
    static constexpr int kAnswerCancel = 10001;
    static constexpr int kAnswerKind = 15;
    // The box whose OK restarts the game.
    static constexpr int kRestartBoxId = 7;
    static constexpr const char* kRestartScene = "SceneLogo";

protected:
    std::string m_formName = "form_messagebox";

    // Closes the box and hands the answer to the scene that was beneath it.
    static void Answer(CSceneBase* box, int answer, bool hideFirst);
    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCancelClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneMessageBox();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    // Closes the box; nobody hears an answer.
    bool OnBack(CKernel* kernel) override;
};

// The same box with a grid of required items ("SceneMessageBoxWithItems",
// form "form_messagebox_with_items"); its OK never restarts.
class CSceneMessageBoxWithItems : public CSceneMessageBox {
    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    static constexpr const char* kName = "SceneMessageBoxWithItems";
    // The colour of a count the player does not hold (packed ABGR).
    static constexpr uint32_t kShortColour = 0xFF041BA9u;

    CSceneMessageBoxWithItems();
    bool Init(CKernel* kernel) override;
};

// Opens a box over the scene with its title and text keys; null when the box
// cannot be opened.
CSceneBase* ShowMessageBox(CSceneBase* scene, int id, const std::string& titleKey, const std::string& textKey,
                           bool singleButton, bool okEnabled);
// The same with a literal, already formatted body.
CSceneBase* ShowMessageBoxText(CSceneBase* scene, int id, const std::string& titleKey,
                               const std::string& text, bool singleButton, bool okEnabled);
// The item box; items holds (item id, required count) int pairs.
CSceneBase* ShowMessageBoxWithItems(CSceneBase* scene, int id, const std::string& titleKey,
                                    const std::string& textKey, const IVarSet& items, bool singleButton,
                                    bool okEnabled);
// "MsgBoxId" (not forced), the title and "lbl_info" by key or as given.
void SetupMessageBox(CSceneBase* box, int id, const std::string& titleKey, const std::string& textKey);
void SetupMessageBoxText(CSceneBase* box, int id, const std::string& titleKey, const std::string& text);
void SetupMessageBoxWithItems(CSceneBase* box, int id, const std::string& titleKey,
                              const std::string& textKey);
// Fills "rpt_item" with one cell per pair; an odd or empty list leaves it empty.
void FillMessageBoxItems(CSceneBase* box, const IVarSet& items);
