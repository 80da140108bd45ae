#pragma once

#include <cstdint>
#include <string>

#include "CSceneBase.h"

class CEntityExpedition;
struct SExpeditionEventSetting;
struct SExpeditionSetting;

// "SceneExpeditionEvent" (form "form_expedition_event"): the event an event
// node drew, with its options. Confirming rolls the option's outcome and
// shows it in "SceneExpeditionEventResult"; when that closes, the outcome's
// battle starts or the passed node goes back to the board. Opened by the
// board with the node's row. Main thread only.
class CSceneExpeditionEvent : public CSceneBase {
public:
    static constexpr const char* kName = "SceneExpeditionEvent";
    static constexpr const char* kForm = "form_expedition_event";
    static constexpr const char* kResultScene = "SceneExpeditionEventResult";
    static constexpr uint32_t kChosenColour = 0xFF39BCE7u;
    static constexpr uint32_t kPlainColour = 0xFF554C3Au;

private:
    CEntityExpedition* m_entity = nullptr;
    const SExpeditionSetting* m_row = nullptr;
    const SExpeditionEventSetting* m_event = nullptr;
    CElement* m_options = nullptr;
    int m_selected = -1;
    // The roll is made once; the result's close acts on it.
    bool m_resolved = false;

    static void OnSelectClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnConfirmClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void RefreshHighlight();
    // The outcome's battle through the board, else the passed node back to it.
    void LeaveAfterResult();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnChildSceneClosed(const std::string& name) override;

    void Select(int index);
    // Rolls the selected option and opens its result; false when there is
    // nothing to roll.
    bool Confirm();
    int GetSelected() const { return m_selected; }
    const SExpeditionEventSetting* GetEvent() const { return m_event; }
    // "event_remind_%d_%d_%d" of the event, option and outcome numbers.
    static std::string ResultKey(int eventId, int option, int outcome);
};
