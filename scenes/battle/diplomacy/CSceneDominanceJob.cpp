/*
 * Turns the job table into a list and repaints that list from the faction's current assignments.
 * OnEntry makes one item per table row and puts the job id in its tag; the tag is how RefreshJobs
 * and the click handlers get back to the job. A click changes nothing in the faction here: select
 * opens another scene and remove pushes a command. The repaint comes later, through FinishCommand,
 * when a job command is done. m_faction is set in OnEntry, so until then both refreshes have no
 * faction to read.
 */
#include "battle/diplomacy/CSceneDominanceJob.h"

#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/LabelBuilders.h"
#include "builders/LocalText.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "controls/CGroupRepeater.h"
#include "data/ConquestTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace BattleDialogs;
using PublicMethod::FindChild;
using PublicMethod::Format;

namespace {

constexpr uint32_t kActiveColour = kPanelText;
constexpr uint32_t kIdleColour = kPanelDim;
// Skills with another ObjType get no row in a held job's description.
constexpr int kSkillOnFaction = 1;

// Gives null for an unknown id instead of failing, so callers test the result before reading the
// row.
template <class Row>
const Row* FindRow(const std::unordered_map<int, Row*>& map, int id) {
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

// The cast yields null for a missing element as well as for one that is not an image, so both are
// passed over quietly.
void SetGray(CElement* element, bool gray) {
    if (auto* image = dynamic_cast<CImage*>(element)) image->SetGray(gray);
}

}  // namespace

CSceneDominanceJob::CSceneDominanceJob() { m_name = kName; }

bool CSceneDominanceJob::Init(CKernel* /*kernel*/) {
    // One handler serves the buttons of all items; the sender's tag tells it which job was meant.
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_select_general", &GuiEvent_OnBtnSelectClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_remove_general", &GuiEvent_OnBtnRemoveClick);
    // The lambda captures nothing and gets the dialog back from userData, whose type must
    // therefore stay CSceneDominanceJob.
    SubscribeSceneEvent("FinishCommand", [](CKernel*, const char*, void* data, void* userData) {
        const auto* command = static_cast<const IBattleCommand*>(data);
        if (command == nullptr) return;
        // Assigning or cancelling one job shifts the held count, which can mask or free all the
        // other unheld jobs, so the whole list is redrawn and not just one item.
        if (command->GetType() == CBattleAssignDominanceJobCommand::kType ||
            command->GetType() == CBattleCancelDominanceJobCommand::kType) {
            auto* dialog = static_cast<CSceneDominanceJob*>(userData);
            dialog->RefreshJobs();
            dialog->RefreshTotalCost();
        }
    });
    return true;
}

bool CSceneDominanceJob::OnEntry(const IVarSet& /*arguments*/) {
    // False is returned only when the form can't be loaded. With data, faction or list missing,
    // the window still opens, with no jobs in it.
    if (!LoadForm(kForm, true)) return false;
    auto* jobs = dynamic_cast<CRepeater*>(FindElement("rpt_job"));
    if (jobs != nullptr) jobs->SetItemCount(0, true);
    CDataSystem* data = GetKernel() != nullptr ? GetKernel()->GetDataSystem() : nullptr;
    CBattleInfo* battle = Battle(GetKernel());
    m_faction = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (data == nullptr || m_faction == nullptr || jobs == nullptr) return true;
    for (const SDominanceJobSetting* job : GetDataTable<SDominanceJobTable>(*data).List) {
        if (job == nullptr) continue;
        CElement* item = jobs->AddItems(1);
        if (item == nullptr) continue;
        item->SetTag(job->Id);
        // The click handlers see only the button, not the item around it, so the buttons carry the
        // job id too.
        for (const char* name : {"btn_select_general", "btn_remove_general", "btn_general_head"}) {
            if (CElement* button = FindChild(item, name)) button->SetTag(job->Id);
        }
    }
    // Has to follow the loop: RefreshJobs makes no items, it only walks those already in the
    // repeater and reads their tags.
    RefreshJobs();
    RefreshTotalCost();
    return true;
}

// Appends a row and never replaces one; RefreshJobs empties the repeater before the first call for
// an item.
void CSceneDominanceJob::AddDescription(CElement* item, const std::string& text, uint32_t colour) {
    auto* rows = dynamic_cast<CVGroupRepeater*>(FindChild(item, "rpt_buff"));
    CElement* row = PublicMethod::AddGroupRows(rows, 1);
    auto* label = dynamic_cast<CLabel*>(FindChild(row, "lbl_buff_desc"));
    SetLabelText(label, text);
    SetLabelColour(label, colour);
    // The layout runs after the text is set and before its height is read, so that the row's
    // height comes from the label as laid out with this text.
    if (m_form != nullptr) m_form->DoLayout();
    if (label != nullptr && row != nullptr) row->SetHeight(label->GetTextHeight());
}

void CSceneDominanceJob::AddCost(CElement* item, int value, uint32_t colour, bool grey) {
    auto* costs = dynamic_cast<CRepeater*>(FindChild(item, "rpt_cost_value"));
    CElement* cost = costs != nullptr ? costs->AddItems(1) : nullptr;
    if (cost == nullptr) return;
    CElement* icon = FindChild(cost, "img_cost_item_icon");
    SetImage(icon, "ui_ico_tech.png");
    SetGray(icon, grey);
    CElement* label = FindChild(cost, "lbl_cost_item_value");
    // A value of 0 or less leaves the number blank and shows the empty mark instead; the icon is
    // drawn in both cases. The colour is not applied then, as there is no text to colour.
    if (value < 1) {
        SetLabelText(label, "");
        SetShown(FindChild(cost, "img_cost_empty"), true);
        return;
    }
    SetLabelText(label, Format("%d", value));
    SetLabelColour(label, colour);
    SetShown(FindChild(cost, "img_cost_empty"), false);
}

// Items are reused from one repaint to the next, so each is first put back to a neutral look and
// then painted as held, masked or free.
void CSceneDominanceJob::RefreshJobs() {
    CKernel* kernel = GetKernel();
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    auto* jobs = dynamic_cast<CRepeater*>(FindElement("rpt_job"));
    if (data == nullptr || m_faction == nullptr || jobs == nullptr) return;
    const SDominanceGradeSetting* grade = m_faction->GetDominanceGrade();
    // Without a grade the limit is 0, and each job nobody holds is masked.
    const int limit = grade != nullptr ? grade->JobCount : 0;
    const int held = static_cast<int>(m_faction->GetDominanceJobs().size());
    for (int i = 0; i < jobs->GetItemCount(); ++i) {
        CElement* item = jobs->GetItem(i);
        const int jobId = item->GetTag();
        const SDominanceJobSetting* job = FindRow(GetDataTable<SDominanceJobTable>(*data).Map, jobId);
        SetLabelColour(FindChild(item, "lbl_job_item_desc"), kActiveColour);
        SetGray(FindChild(item, "img_diplomacy_power_back"), false);
        if (job != nullptr)
            SetImage(FindChild(item, "img_ability_ico"), Format("ui_ico_dominance_job_%d.png", job->Ability));
        SetLabelKey(FindChild(item, "lbl_job_name"), Format("dominance_job_%d", jobId));
        // All four are hidden first; the branches below show just those that fit the job's state.
        for (const char* name : {"img_mask", "btn_select_general", "btn_general_head", "btn_remove_general"})
            SetShown(FindChild(item, name), false);
        // Description and cost rows are appended further down, so without this clearing they would
        // pile up with each refresh.
        if (auto* rows = dynamic_cast<CVGroupRepeater*>(FindChild(item, "rpt_buff"))) rows->ClearItems();
        if (auto* costs = dynamic_cast<CRepeater*>(FindChild(item, "rpt_cost_value")))
            costs->SetItemCount(0, true);

        const auto assigned = m_faction->GetDominanceJobs().find(jobId);
        if (assigned != m_faction->GetDominanceJobs().end()) {
            const SDominanceJob& assignment = assigned->second;
            CElement* head = FindChild(item, "btn_general_head");
            SetShown(head, true);
            SetShown(FindChild(item, "btn_remove_general"), true);
            // The portrait needs both the general in the faction and his row in the table. If
            // either is missing, the head button is still shown but its pictures are not set.
            const bool found = m_faction->FindGeneral(assignment.GeneralId) != nullptr;
            const SGeneralSetting* general =
                FindRow(GetDataTable<SGeneralTable>(*data).Map, assignment.GeneralId);
            if (found && general != nullptr) {
                SetImage(FindChild(head, "img_quality"), Format("general_quality_%d.png", general->Quality));
                PublicMethod::SetTextureOf(FindChild(head, "img_head_photo"), HeadImage(general->Icon));
            }
            const uint32_t colour = assignment.Enabled ? kActiveColour : kIdleColour;
            if (assignment.Enabled)
                AddDescription(item, PublicMethod::Localise(kernel, "dominance_job_active"), kActiveColour);
            bool skillRow = false;
            // A job with Ability 0 is described by the holder's own skills of the right ObjType.
            // Other jobs, and holders with no such skill, fall through to the general job text
            // below.
            if (job != nullptr && found && general != nullptr && job->Ability == 0) {
                for (int skillId : general->SkillIds) {
                    const SSkillSetting* skill = FindRow(GetDataTable<SSkillTable>(*data).Map, skillId);
                    if (skill == nullptr || skill->ObjType != kSkillOnFaction) continue;
                    // The two arguments put into the skill text are the opening of a colour span,
                    // picked by whether the job is enabled, and its closing bracket.
                    const std::string open = assignment.Enabled ? "[#3A4C55#" : "[#646464#";
                    const std::string text = PublicMethod::Localise(kernel, Format("skill_desc_%d", skillId));
                    CVarSet spans;
                    CVarSet::AddString(spans, open.c_str());
                    CVarSet::AddString(spans, "]");
                    const char* filled = FormatWithArgs(text.c_str(), spans);
                    // A null result falls back to the unfilled text, so the row is never built
                    // from a null pointer.
                    AddDescription(item, filled != nullptr ? std::string(filled) : text, colour);
                    skillRow = true;
                }
            }
            if (!skillRow)
                AddDescription(item, PublicMethod::Localise(kernel, Format("dominance_job_func_%d", jobId)),
                               colour);
            int coin = 0, tech = 0, food = 0;
            m_faction->GetJobCost(jobId, coin, tech, food);
            // Of the three costs only tech is displayed. Holding exactly the price is enough: 5
            // tech against a cost of 5 keeps the normal colour, 4 against 5 takes the short one.
            AddCost(item, tech, m_faction->GetTech() < tech ? kPanelShort : kPanelText, false);
            continue;
        }
        // With a limit of 3 and 3 jobs held, each remaining job gets the mask and dim colours;
        // with 2 held, they show the select button instead.
        const bool masked = held >= limit;
        SetShown(FindChild(item, masked ? "img_mask" : "btn_select_general"), true);
        // A free job shows the price in its table row, while a held one above shows what the
        // faction reports through GetJobCost.
        if (job != nullptr) AddCost(item, job->CostTech, masked ? kPanelDim : kPanelText, masked);
        AddDescription(item, PublicMethod::Localise(kernel, Format("dominance_job_func_%d", jobId)),
                       masked ? kIdleColour : kActiveColour);
        SetLabelColour(FindChild(item, "lbl_job_item_desc"), masked ? kIdleColour : kActiveColour);
        SetGray(FindChild(item, "img_diplomacy_power_back"), masked);
    }
    SetLabelText(FindElement("lbl_window_title"),
                 PublicMethod::Localise(kernel, "dominance_job") + Format("(%d/%d)", held, limit));
}

void CSceneDominanceJob::RefreshTotalCost() {
    int coin = 0, tech = 0, food = 0;
    // Without a faction the sums stay at 0 and the line is still written.
    if (m_faction != nullptr) m_faction->GetJobsCost(coin, tech, food);
    SetLabelText(FindElement("lbl_total_cost"),
                 PublicMethod::FormatLocal(GetKernel(), "dominance_job_desc_2", {tech}));
}

void CSceneDominanceJob::GuiEvent_OnBtnSelectClick(CKernel* kernel, CElement* sender, CSceneBase* scene) {
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (sender == nullptr || data == nullptr || sender->GetTag() <= 0) return;
    // The job is looked up again from the tag because the selection scene also needs its Ability;
    // an id no longer in the table opens nothing.
    const SDominanceJobSetting* job = FindRow(GetDataTable<SDominanceJobTable>(*data).Map, sender->GetTag());
    if (job == nullptr) return;
    CVarSet items;
    CVarSet::AddInt(items, 1);
    CVarSet::AddInt(items, job->Id);
    CVarSet::AddInt(items, job->Ability);
    OpenOver(scene, "SceneGeneralBattleSelect", items);
}

void CSceneDominanceJob::GuiEvent_OnBtnRemoveClick(CKernel* kernel, CElement* sender, CSceneBase* /*scene*/) {
    CBattleGameController* controller = Controller(kernel);
    if (sender == nullptr || sender->GetTag() <= 0 || controller == nullptr) return;
    // The item keeps its look until the command finishes and the subscription made in Init
    // repaints the list.
    controller->PushCommand(
        std::make_unique<CBattleCancelDominanceJobCommand>(*controller, sender->GetTag()));
}
