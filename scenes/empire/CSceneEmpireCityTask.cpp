/*
 * Shows the pending task of one city and carries out its answer or starts its battle. OnEntry
 * finds the city's task in the Empire entity, copies it and looks up its table row; that row's
 * type decides which button group appears. Answer reports a talk's choice to the entity, saves,
 * and then announces the finished task, while StartBattle hands over to the Stage entity. Both
 * refuse to act while no row is set.
 */
#include "empire/CSceneEmpireCityTask.h"

#include "CEntityCamera.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/DataTableAccess.h"
#include "data/EmpireTables.h"
#include "data/SBag.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "empire/EmpireCastleRules.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityStage.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr const char* kAnswers[3] = {"btn_action_1", "btn_action_2", "btn_action_3"};
// Option pairs that are no item: favour for her, and a skipped answer.
constexpr int kFavorKind = 1;
// These kinds appear in the first place of an option's (kind, amount) pairs and are left out of
// the reward bag.
constexpr int kSkippedKind = 2;

CSceneEmpireCityTask* Self(CSceneBase* scene) { return static_cast<CSceneEmpireCityTask*>(scene); }

}  // namespace

bool CSceneEmpireCityTask::Init(CKernel* kernel) {
    m_empire = kernel != nullptr ? dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName)) : nullptr;
    RegisterGuiEvent(kClick, "btn_exit", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Close(); });
    RegisterGuiEvent(kClick, "btn_action_cancel", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Close(); });
    RegisterGuiEvent(kClick, "btn_action_confirm",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->StartBattle(); });
    for (const char* answer : kAnswers) {
        RegisterGuiEvent(kClick, answer, [](CKernel*, CElement* sender, CSceneBase* scene) {
            // The tag is the zero-based answer that OnEntry stored on the button.
            if (sender != nullptr) Self(scene)->Answer(sender->GetTag());
        });
    }
    return true;
}

void CSceneEmpireCityTask::Close() {
    // A second tap while the scene is closing must not ask for another close.
    if (IsClosing()) return;
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
}

bool CSceneEmpireCityTask::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // The form still opens when the arguments or entities are missing; m_row then stays null.
    if (arguments.GetCount() != 1 || m_empire == nullptr || data == nullptr) return true;
    m_cityId = arguments.GetInt(0);
    const CEntityEmpire::TTask* task = m_empire->FindTask(m_cityId);
    m_row = task != nullptr ? FindRow(GetDataTable<SCityTaskTable>(*data).Map, task->taskid()) : nullptr;
    // Both groups are hidden before the row is tested, so a city without a known task offers
    // neither answers nor a battle.
    SetVisibleOf(m_form, "group_dialog_action", false);
    SetVisibleOf(m_form, "group_battle_action", false);
    if (m_row == nullptr) return true;
    // Kept as a copy, so the category and data can still be read after DoTask has changed the
    // entity's state.
    m_task = *task;
    ShowGeneral();
    SetTextKey(FindElement("lbl_content"), Format("city_task_%d_desc", m_row->Id));
    if (m_row->Type == kBattle) {
        SetVisibleOf(m_form, "group_battle_action", true);
    } else if (m_row->Type == kTalk) {
        SetVisibleOf(m_form, "group_dialog_action", true);
        const std::vector<int>* options[3] = {&m_row->Option1, &m_row->Option2, &m_row->Option3};
        for (int i = 0; i < 3; ++i) {
            CElement* button = FindElement(kAnswers[i]);
            if (button == nullptr) continue;
            // An answer with an empty option list is not offered.
            button->SetVisible(!options[i]->empty());
            // Tags count from 0, text keys from 1: for row 7 the second button gets tag 1 and the
            // text "city_task_7_2".
            button->SetTag(i);
            SetTextKey(FindChild(button, "lbl_text"), Format("city_task_%d_%d", m_row->Id, i + 1));
        }
    }
    if (m_form != nullptr) m_form->DoLayout();
    return true;
}

// Called only after OnEntry has checked the kernel and its data system. The task's data is a
// princess or blueprint id depending on its category; other categories leave generalId at 0, which
// hides the general's box.
void CSceneEmpireCityTask::ShowGeneral() {
    const CDataSystem& data = *m_kernel->GetDataSystem();
    int generalId = 0;
    if (m_task.category() == CEntityEmpire::kPrincessTask) {
        if (const SPrincessSetting* row = FindRow(GetDataTable<SPrincessTable>(data).Map, m_task.data()))
            generalId = row->GeneralId;
    } else if (m_task.category() == CEntityEmpire::kBlueprintTask) {
        if (const SBlueprintSetting* row = FindRow(GetDataTable<SBlueprintTable>(data).Map, m_task.data()))
            generalId = row->GeneralId;
    }
    const SGeneralSetting* general =
        generalId > 0 ? FindRow(GetDataTable<SGeneralTable>(data).Map, generalId) : nullptr;
    SetVisibleOf(m_form, "gbox_general", general != nullptr);
    if (general == nullptr) return;
    ShowGeneralBodyImage(m_kernel, FindElement("gbox_general"), general, nullptr);
    SetTextKey(FindElement("lbl_general_name"), general->Text);
}

// Turns the zero-based index into the entity's one-based option. For row 7, index 1 shows
// "city_task_7_2_resp" and calls DoTask with 2. Saving and the finished event follow only when
// DoTask accepts.
bool CSceneEmpireCityTask::Answer(int index) {
    if (m_row == nullptr || m_row->Type != kTalk || index < 0 || index > 2 || m_empire == nullptr) return false;
    SetVisibleOf(m_form, "group_dialog_action", false);
    SetTextKey(FindElement("lbl_content"), Format("city_task_%d_%d_resp", m_row->Id, index + 1));
    if (!m_empire->DoTask(m_cityId, index + 1)) return false;
    if (CDataSystem* data = m_kernel->GetDataSystem()) data->SaveAll();
    OnTaskFinished(m_task, index + 1);
    return true;
}

void CSceneEmpireCityTask::OnTaskFinished(const CEntityEmpire::TTask& task, int option) {
    // The event takes a non-const pointer, hence the cast; it refers to the scene's own copy of
    // the task.
    RaiseSceneEvent(kFinishedEvent, const_cast<CEntityEmpire::TTask*>(&task));
    // A princess's task shows the items its answer gave.
    if (task.category() != CEntityEmpire::kPrincessTask || m_row == nullptr) return;
    const std::vector<int>& pairs = option == 1 ? m_row->Option1 : option == 2 ? m_row->Option2 : m_row->Option3;
    SBag bag;
    // Walks the list two by two, and the i + 1 test ignores an unpaired last value. For {1, 5, 20,
    // 3} the pair (1, 5) is favour and is skipped, while (20, 3) goes into the bag.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] != kFavorKind && pairs[i] != kSkippedKind) bag.AddByType(pairs[i], pairs[i + 1]);
    // An empty bag shows no reward window.
    if (CCorps* corps = GetCurrentCorps(m_kernel); corps != nullptr && !bag.IsEmpty()) corps->ShowBagReward(bag);
}

// Zero stands for no battle, and StartBattle refuses it.
int CSceneEmpireCityTask::GetBattleStage() const {
    return m_row != nullptr ? CityTaskStage(m_row->Option1, m_row->Option2, m_row->Option3) : 0;
}

bool CSceneEmpireCityTask::StartBattle() {
    auto* stages = m_kernel != nullptr ? dynamic_cast<CEntityStage*>(m_kernel->GetEntity(CEntityStage::kName)) : nullptr;
    if (m_row == nullptr || m_row->Type != kBattle || stages == nullptr || IsClosing()) return false;
    const int stage = GetBattleStage();
    if (stage <= 0) return false;
    // Unlocked before the status is read, because a negative status refuses the battle.
    stages->UnlockStage(stage);
    if (stages->GetStatus(stage) < 0) return false;
    // Stores the map's view before the stage takes over. m_empire needs no test: m_row is set only
    // when OnEntry had the entity.
    if (const auto* camera = dynamic_cast<const CEntityCamera*>(m_kernel->GetCamera()))
        m_empire->SaveCameraPosition(camera->GetCenterX(), camera->GetCenterY(), camera->GetZoom());
    return stages->StartStage(stage);
}
