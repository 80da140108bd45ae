/*
 * Declares a scene that holds a pair of factions, the favour and gift values worked out for them,
 * and a table of function buttons indexed by function id. Its GUI handlers are static and get the
 * scene as an argument, so the fields of that one object are the state they share with the private
 * methods. Accessors give read access to the selection, the gift choice and the sliding flag.
 * Function ids are plain ints, and the offer dialog's constants 0, 2, 4 and 7 fall inside this
 * panel's range.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "CSceneBase.h"
#include "ports/IController.h"

// Pointers to these types are all the header needs, so declaring them is enough. Code that calls
// through such a pointer must include the full definition itself.
class CBattleFactionInfo;
class CBattleGameController;
class CElement;
class CGUIActionManager;

// The diplomacy panel ("SceneDiplomacyMain"): the relation of the player's
// faction with one other side by side, both sides' allies, partners,
// enemies, defeated countries and vassals or master, and the functions the
// relation allows. Every choice becomes a battle command or opens another
// dialog; the panel never changes the battle itself. It listens to the
// controller from Init to Exit. Main thread only.
class CSceneDiplomacyMain : public CSceneBase, public IObserver {
public:
    static constexpr const char* kName = "SceneDiplomacyMain";
    static constexpr const char* kForm = "form_diplomacy_main";
    // Sizes m_functions and bounds GetFunctionButton(), so valid function ids run from 0 to 14. A
    // new function id needs this count raised with it.
    static constexpr int kFunctionCount = 15;
    // The box ids differ from one another so that a single OK handler can tell which question was
    // answered. A new box needs a number of its own.
    static constexpr int kBoxTearAlliance = 24;
    static constexpr int kBoxTearPassage = 26;
    static constexpr int kBoxDeclareWar = 28;
    static constexpr int kBoxSendResources = 30;
    static constexpr int kBoxActFreely = 31;
    static constexpr float kSlideTime = 0.1f;
    static constexpr float kFavourScale = 69.5f;
    static constexpr float kFavourUnit = 50.0f;

private:
    CBattleFactionInfo* m_player = nullptr;
    CBattleFactionInfo* m_selected = nullptr;
    int m_favour = 0;
    int m_agreement = 0;
    int m_favourChange = 0;
    int m_giftPreview = 0;
    // Starts at -1 rather than 0, so a caller of GetGiftOption() can tell the initial state from
    // option 0.
    int m_giftOption = -1;
    std::array<int, 4> m_marks{-100, 0, 50, 150};
    bool m_sliding = false;
    // The empty braces set each slot to null. GetFunctionButton() can therefore return null even
    // for an id in range, as long as its slot has not been filled.
    std::array<CElement*, kFunctionCount> m_functions{};
    CElement* m_giftBox = nullptr;
    CGUIActionManager* m_actions = nullptr;
    CBattleGameController* m_observed = nullptr;

    CBattleGameController* GetController() const;
    void ReadShownPair();
    void RefreshRelationBox();
    void RefreshFactionBox(CElement* box, CBattleFactionInfo* faction, bool own);
    void FillFlagList(CElement* list, int type, const std::vector<int>& countries);
    void RefreshFunctions();
    void RunFunction(int id);
    void OnConfirmed(int boxId);
    void OpenGiftBox();
    void CloseGiftBox();
    void FillGiftBox();
    void ChooseGift(int option);
    void SendGift();
    void Slide(bool in, CBattleFactionInfo* next);
    void ShowTrendTip(CElement* button);
    void ShowIdeaTip(CElement* button);
    void ShowNameTipAt(CElement* anchor, const std::string& key, float dy);

    // Static members have no this pointer, so each handler has to reach the panel through its
    // scene argument.
    static void GuiEvent_OnBtnReturnClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnFuncClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnGiftClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSendGiftClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCloseGiftClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnTrendTipClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnProtocolClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnFlagClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnTypeClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnAttitudeClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnIdeaClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCreditClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPowerClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnMsgBoxOk(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneDiplomacyMain();
    ~CSceneDiplomacyMain() override;
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnChildSceneClosed(const std::string& name) override;
    void OnNotify(int eventId, void* data) override;
    void Refresh();

    CBattleFactionInfo* GetSelectedFaction() const { return m_selected; }
    int GetGiftPreview() const { return m_giftPreview; }
    int GetGiftOption() const { return m_giftOption; }
    bool IsSliding() const { return m_sliding; }
    // The range is tested before the cast, since a negative id turned into size_t would become a
    // huge index. Id 14 gives the last slot; -1 and 15 give null.
    CElement* GetFunctionButton(int id) const {
        return id >= 0 && id < kFunctionCount ? m_functions[static_cast<size_t>(id)] : nullptr;
    }
    // The functions the pair allows, in the order the list gives them.
    std::vector<int> ListFunctions() const;
};
