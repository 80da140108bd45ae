/*
 * Shows the text for an event option's outcome and lists the buffs it gave. OnEntry reads
 * everything from its arguments and changes nothing in the expedition. Its ok button closes the
 * scene, and the event scene below continues from that close.
 */
#include "expedition/CSceneExpeditionEventResult.h"

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "expedition/CSceneExpeditionEvent.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

bool CSceneExpeditionEventResult::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", [](CKernel*, CElement*, CSceneBase* scene) {
        if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
    });
    return true;
}

bool CSceneExpeditionEventResult::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    const int count = arguments.GetCount();
    // A missing argument or one that is not an int reads as 0, so a short argument list still
    // yields a text key.
    const auto intAt = [&arguments, count](int index) {
        return index < count && arguments.GetType(index) == IVarSet::kTypeInt ? arguments.GetInt(index) : 0;
    };
    m_buffs.clear();
    // Arguments 7, 2, 1, 12, 15 give the key "event_remind_7_2_1" and the buffs 12 and 15; values
    // of 0 or less are dropped.
    for (int i = 3; i < count; ++i)
        if (intAt(i) > 0) m_buffs.push_back(intAt(i));
    CElement* info = FindElement("gbox_info");
    SetTextKey(FindChild(info, "lbl_info"), CSceneExpeditionEvent::ResultKey(intAt(0), intAt(1), intAt(2)));
    if (auto* list = FindChild<CRepeater>(info, "rpt_buff")) {
        list->SetItemCount(static_cast<int>(m_buffs.size()), true);
        for (int i = 0; i < list->GetItemCount(); ++i)
            SetTextKey(FindChild(list->GetItem(i), "lbl_buff"),
                       Format("expedition_buff_%d", m_buffs[static_cast<size_t>(i)]));
    }
    return true;
}
