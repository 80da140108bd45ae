/*
 * Lets the player choose the generals for one task by hand. OnEntry finds the task again by uid
 * and fills two lists: m_slots, with a fixed number of places that may be null, and m_candidates,
 * the generals on offer. Toggle moves generals in and out of the slots, after which ShowMarks and
 * ShowPanel redraw what depends on them. The task itself is not written until the end: Start
 * stores the slots and raises the event on which the task list starts it, while Close empties the
 * task's list and has its card redrawn.
 */
#include "progress/CSceneDailyTaskSelectGeneral.h"

#include <algorithm>

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/GeneralSort.h"
#include "builders/RewardBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "daily/CEntityDailyTask.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/TroopTables.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "progress/CSceneDailyTask.h"
#include "progress/ProgressTools.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kSingleGeneralType = 1;
// Sort option preselected for single-general tasks; other tasks start with an option derived from
// their ability type.
constexpr int kFragmentSort = 8;
// Distance between the left edges of neighbouring slots in the panel.
constexpr float kSlotStep = 185.0f;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kSelectedTint = 0xffa9a9a9u;

CSceneDailyTaskSelectGeneral* Self(CSceneBase* scene) { return static_cast<CSceneDailyTaskSelectGeneral*>(scene); }

// Returns 0 for no general or one without a setting. Toggle and the head button tags use the same
// 0 to mean that there is nothing to pick.
int IdOf(const CBankGeneralInfo* general) {
    return general != nullptr && general->GetSetting() != nullptr ? general->GetSetting()->Id : 0;
}

void SetTagOf(const CElement* root, const char* name, int tag) {
    if (CElement* element = FindChild(root, name)) element->SetTag(tag);
}

// A general card of the list or the panel: empty without a general.
void FillCard(CKernel* kernel, CElement* card, const CBankGeneralInfo* general) {
    // The tag on the head button is the general's id, which a click hands to Toggle. It is reset
    // to 0 on an empty card, otherwise a slot that was just cleared would still answer for the
    // general it held before.
    if (card == nullptr) return;
    SetVisibleOf(card, "img_empty", general == nullptr);
    SetVisibleOf(card, "group_general", general != nullptr);
    if (general == nullptr || general->GetSetting() == nullptr) {
        SetTagOf(card, "btn_general_head", 0);
        return;
    }
    SetTagOf(card, "btn_general_head", general->GetSetting()->Id);
    PublicMethod::SetImageOf(card, "img_quality", Format("general_quality_%d.png", general->GetSetting()->Quality));
    PublicMethod::SetGeneralHeadImage(FindChild(card, "img_head_photo"), general);
    PublicMethod::SetRawText(FindChild(card, "lbl_name"), PublicMethod::GetGeneralName(kernel, general));
    PublicMethod::ShowTitleStars(FindChild(card, "rpt_title"), general->GetTitleLevel());
}

// The tint of a card's general group, its labels through their text colour.
void Tint(CElement* element, uint32_t colour) {
    // Colours the element and everything below it. A label takes the colour as its text colour and
    // ends that branch, so its own children are not visited. Passing white undoes the tint of a
    // card that is no longer chosen.
    if (element == nullptr) return;
    if (auto* label = dynamic_cast<CLabel*>(element)) {
        label->SetTextColor(colour);
        return;
    }
    element->SetColor(colour);
    for (const auto& child : element->GetChildren()) Tint(child.get(), colour);
}

}  // namespace

bool CSceneDailyTaskSelectGeneral::Init(CKernel* kernel) {
    // Cards in the list and filled slots in the panel share this button name, so a click on either
    // goes through Toggle: the first adds or removes a general, the second removes it.
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->Toggle(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* k, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(k, sender);
    });
    RegisterGuiEvent(kClick, "btn_equip", [](CKernel* k, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(k, sender);
    });
    RegisterGuiEvent(kClick, "btn_start", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Start(); });
    RegisterGuiEvent(kClick, "inner_winbtn_close", [](CKernel*, CElement*, CSceneBase* scene) {
        Self(scene)->Close();
    });
    RegisterGuiEvent(kClick, "btn_general_sort_option", [](CKernel*, CElement*, CSceneBase* scene) {
        PublicMethod::ToggleGeneralSortDropdown(scene->GetForm());
    });
    RegisterGuiEvent(kClick, "btn_general_sort_option_close", [](CKernel*, CElement*, CSceneBase* scene) {
        PublicMethod::CloseGeneralSortDropdown(scene->GetForm());
    });
    RegisterGuiEvent(kClick, "btn_general_sort_option_item", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->ChooseSortOption(sender->GetTag());
    });
    m_entity = Progress::EntityOf<CEntityDailyTask>(kernel, CEntityDailyTask::kName);
    return true;
}

bool CSceneDailyTaskSelectGeneral::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    // The argument is read as a pointer only after its count and type have been checked; anything
    // else opens the screen without a task.
    const auto* given = arguments.GetCount() > 0 && arguments.GetType(0) == IVarSet::kTypePointer
                            ? static_cast<const CSceneDailyTask::TTask*>(arguments.GetPointer(0))
                            : nullptr;
    // Nothing but the uid is taken from the given record. All later reads and writes go to the
    // entity's own record, found by that uid.
    const CSceneDailyTask::TTask* task =
        given != nullptr && m_entity != nullptr ? m_entity->FindTask(given->uid()) : nullptr;
    const SDailyTaskSetting* row = task != nullptr ? m_entity->FindTaskRow(task->id()) : nullptr;
    m_slots.clear();
    m_candidates.clear();
    // Without a task row the screen still opens, with no candidates and no slots.
    if (row == nullptr) {
        if (given != nullptr) KN_LOG_WARNING("DailyTaskSelectGeneral: task %d is not today's", given->uid());
        ShowCandidates();
        ShowPanel();
        return true;
    }
    m_uid = task->uid();
    const int type = task->abilitytype();
    PublicMethod::SetImageOf(m_form, "img_troop_type", Format("ui_ico_general_ability_%d.png", type));
    PublicMethod::SetTextKey(FindElement("lbl_troop_type"), Format("ability_name_%d", type));
    // Ability types 1 to 4 become options 0, 2, 4 and 6, so type 3 starts at option 4. The clamp
    // keeps types outside that range within the same four options.
    m_sortOption = row->Type == kSingleGeneralType ? kFragmentSort : std::clamp(type - 1, 0, 3) * 2;
    PublicMethod::FillGeneralSortOptions(FindElement("gbox_general_sort_content"), m_sortOption);
    PublicMethod::FillGeneralSortOptions(GetForm(), m_sortOption);
    PublicMethod::SetGeneralSortIcon(FindElement("btn_general_sort_option"), m_sortOption);
    if (CElement* button = FindElement("btn_general_sort_option")) button->SetTag(m_sortOption);

    // Every slot starts out null, and the vector keeps this size while the screen is open; an
    // empty place is a null entry, not a shorter list.
    m_slots.assign(static_cast<size_t>(std::clamp(row->NeedGeneralCount, 0, kMaxSlots)), nullptr);
    for (int i = 0; i < task->generallist_size() && i < static_cast<int>(m_slots.size()); ++i) {
        // Generals already listed in the task keep their slot. One that no longer counts leaves
        // its slot null, so the player can fill it again.
        CBankGeneralInfo* general = CSceneDailyTask::CountedGeneral(m_kernel, task->generallist(i));
        m_slots[static_cast<size_t>(i)] = general;
        // Those already chosen enter the candidates before the owned ones, so they are on offer
        // even if the dispatch check below would leave them out. The search in the loop keeps them
        // from being listed twice.
        if (general != nullptr) m_candidates.push_back(general);
    }
    if (const CCorps* corps = GetCurrentCorps(m_kernel)) {
        std::vector<CBankGeneralInfo*> owned;
        corps->GetBanks().GetGeneralBank().GetGenerals(owned, true);
        for (CBankGeneralInfo* general : owned) {
            if (general == nullptr || general->IsLocked() || m_entity->IsGeneralDispatched(IdOf(general))) continue;
            if (std::find(m_candidates.begin(), m_candidates.end(), general) == m_candidates.end())
                m_candidates.push_back(general);
        }
    }
    ShowCandidates();
    ShowPanel();
    return true;
}

// Sorts the candidates and refills all cards, so that row i shows candidate i. ShowMarks relies on
// this pairing, which means the candidates must not be reordered anywhere without refilling the
// rows.
void CSceneDailyTaskSelectGeneral::ShowCandidates() {
    PublicMethod::SortGenerals(m_candidates, m_sortOption, false, false);
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_generals"));
    if (rows == nullptr) return;
    rows->SetItemCount(static_cast<int>(m_candidates.size()), true);
    for (int i = 0; i < rows->GetItemCount(); ++i)
        FillCard(m_kernel, FindChild(rows->GetItem(i), "tpl_general"), m_candidates[static_cast<size_t>(i)]);
    ShowMarks();
}

// Updates the tint and the click sound alone, so a toggle does not have to refill the whole list.
// A chosen card gets the cancel sound because the next click on it takes the general out.
void CSceneDailyTaskSelectGeneral::ShowMarks() {
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_generals"));
    if (rows == nullptr) return;
    for (int i = 0; i < rows->GetItemCount() && i < static_cast<int>(m_candidates.size()); ++i) {
        CElement* card = FindChild(rows->GetItem(i), "tpl_general");
        const bool chosen =
            std::find(m_slots.begin(), m_slots.end(), m_candidates[static_cast<size_t>(i)]) != m_slots.end();
        Tint(FindChild(card, "group_general"), chosen ? kSelectedTint : kWhite);
        if (CElement* head = FindChild(card, "btn_general_head"))
            head->SetSound(chosen ? "sfx_cancel2.wav" : "sfx_click3.wav");
    }
}

// Adds up the abilities of the filled slots, read from the generals at the time of the call. Slots
// holding 45, nothing and 30 give 75. A task that is gone gives 0.
int CSceneDailyTaskSelectGeneral::GetSum() const {
    const CSceneDailyTask::TTask* task = m_entity != nullptr ? m_entity->FindTask(m_uid) : nullptr;
    if (task == nullptr) return 0;
    int sum = 0;
    for (const CBankGeneralInfo* general : m_slots) {
        if (general != nullptr) sum += general->GetAbility(task->abilitytype());
    }
    return sum;
}

// Redraws the slots, the ability bar, the rewards and the start button from m_slots. It has to
// follow every change of the slots, since nothing else switches btn_start on or off.
void CSceneDailyTaskSelectGeneral::ShowPanel() {
    const CSceneDailyTask::TTask* task = m_entity != nullptr ? m_entity->FindTask(m_uid) : nullptr;
    const SDailyTaskSetting* row = task != nullptr ? m_entity->FindTaskRow(task->id()) : nullptr;
    const bool one = m_slots.size() == 1;
    for (int k = 0; k <= kMaxSlots; ++k) {
        CElement* group = FindElement(Format("group_general_%d", k));
        if (group == nullptr) continue;
        // Group 0 is the layout for a single slot, and groups 1 and up serve the others. With one
        // slot, group 0 shows slot 0 and the rest get -1 and are hidden; with three slots, group 0
        // is hidden and groups 1, 2 and 3 show slots 0, 1 and 2.
        const int slot = one ? (k == 0 ? 0 : -1) : k - 1;
        const bool shown = slot >= 0 && slot < static_cast<int>(m_slots.size());
        group->SetVisible(shown);
        if (!shown) continue;
        // The shown slots sit in the middle of the panel.
        if (CElement* panel = group->GetParent(); panel != nullptr && !one) {
            const float count = static_cast<float>(m_slots.size());
            // Leaves out the gap after the last slot. Two slots 165 wide span 370 - 20 = 350, so
            // in a panel of 700 they start at 175 and 360, with 175 free on both sides.
            const float span = count * kSlotStep - (kSlotStep - group->GetWidth());
            group->SetX((panel->GetWidth() - span) / 2.0f + static_cast<float>(slot) * kSlotStep);
        }
        SetVisibleOf(group, "img_close", m_slots[static_cast<size_t>(slot)] != nullptr);
        FillCard(m_kernel, group, m_slots[static_cast<size_t>(slot)]);
    }
    const int sum = GetSum();
    CElement* progress = FindElement("group_progress");
    CElement* start = FindElement("btn_start");
    if (row == nullptr) {
        if (start != nullptr) start->SetEnable(false);
        return;
    }
    Progress::SetProgressBars(progress,
                              Progress::ProgressStyle(static_cast<float>(sum), static_cast<float>(row->RandMax),
                                                      kProgressThreshold),
                              static_cast<float>(row->RandMax), static_cast<float>(sum));
    PublicMethod::SetRawText(FindChild(progress, "lbl_prog"), Progress::ThresholdText(sum, row->RandMin, row->RandMax));
    if (auto* rewards = dynamic_cast<CRepeater*>(FindElement("rpt_reward"))) {
        struct SCell {
            int item;
            int amount;
            bool masked;
        };
        std::vector<SCell> cells;
        if (const int gold = row->RewardNums.GetCounter(2); gold > 0)
            cells.push_back({PublicMethod::kGoldItemId, gold, false});
        if (const int medals = row->RewardNums.GetCounter(1); medals > 0)
            cells.push_back({PublicMethod::kMedalItemId, medals, false});
        const int itemIndex = task->itemindex();
        if (itemIndex >= 0 && itemIndex < static_cast<int>(row->RewardNums.Items.size())) {
            const SIntTriple& reward = row->RewardNums.Items[static_cast<size_t>(itemIndex)];
            // Masked below RandMax, as on the task's card, so the player sees the item uncovered
            // as soon as the chosen generals reach the maximum.
            cells.push_back({reward.Id, reward.Count, sum < row->RandMax});
        }
        // The fragments follow the general in the first slot, so this cell comes and goes with
        // that choice.
        if (row->FragmentNum > 0 && !m_slots.empty() && m_slots.front() != nullptr)
            cells.push_back({IdOf(m_slots.front()), row->FragmentNum, false});
        rewards->SetItemCount(0, true);
        rewards->SetItemCount(static_cast<int>(cells.size()), true);
        for (size_t i = 0; i < cells.size(); ++i)
            CSceneDailyTask::FillReward(m_kernel, rewards->GetItem(static_cast<int>(i)), cells[i].item,
                                        cells[i].amount, task->rewardfactor(), cells[i].masked);
    }
    // The minimum is enough to start; a sum between RandMin and RandMax starts the task with the
    // item still masked.
    if (start != nullptr) start->SetEnable(sum >= row->RandMin);
}

// Takes the general out if a slot holds it, otherwise puts it into the first empty slot. A removal
// leaves a hole instead of moving the others up: taking B out of A, B, C and then choosing D gives
// A, D, C.
void CSceneDailyTaskSelectGeneral::Toggle(int generalId) {
    // An empty slot also has id 0 under IdOf, so without this check a click on an empty card would
    // match the first empty slot as if it were held.
    if (generalId == 0) return;
    const auto held = std::find_if(m_slots.begin(), m_slots.end(),
                                   [generalId](const CBankGeneralInfo* general) { return IdOf(general) == generalId; });
    if (held != m_slots.end()) {
        *held = nullptr;
    } else {
        const auto candidate = std::find_if(m_candidates.begin(), m_candidates.end(), [generalId](const auto* general) {
            return IdOf(general) == generalId;
        });
        const auto empty = std::find(m_slots.begin(), m_slots.end(), nullptr);
        // With all slots full a further choice changes nothing; the player has to take a general
        // out first.
        if (candidate == m_candidates.end() || empty == m_slots.end()) return;
        *empty = *candidate;
    }
    ShowMarks();
    ShowPanel();
}

// Changes the order of the list and leaves the slots alone. The marks are found by comparing
// general pointers, so chosen cards stay marked wherever they move to.
void CSceneDailyTaskSelectGeneral::ChooseSortOption(int option) {
    if (option < 0 || option >= PublicMethod::kGeneralSortOptionCount) return;
    m_sortOption = option;
    if (CElement* button = FindElement("btn_general_sort_option")) button->SetTag(option);
    ShowCandidates();
    // The icon, the option list and the button's tag each hold the current option separately, so
    // all of them are brought up to date here.
    PublicMethod::SetGeneralSortIcon(FindElement("btn_general_sort_option"), option);
    PublicMethod::FillGeneralSortOptions(GetForm(), option);
    if (CElement* dropdown = FindElement("gbox_general_sort_option")) dropdown->Hide();
}

// Writes the slots into the task and leaves the actual start to the task list screen, whose
// handler calls StartTask and saves the profile. The sum is not compared here, as ShowPanel keeps
// btn_start disabled below RandMin.
void CSceneDailyTaskSelectGeneral::Start() {
    CSceneDailyTask::TTask* task = m_entity != nullptr ? m_entity->FindTask(m_uid) : nullptr;
    if (task == nullptr) return;
    task->clear_generallist();
    for (const CBankGeneralInfo* general : m_slots) {
        // Holes are dropped, so slots holding A, nothing and C are stored as A and C.
        if (general != nullptr) task->add_generallist(IdOf(general));
    }
    RaiseSceneEvent("SceneEvent_DailyTask_SelectGeneral", task);
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
}

// Leaving without a start empties the task's list, including generals that were picked before this
// screen opened. The event then lets the task list redraw the card with empty slots.
void CSceneDailyTaskSelectGeneral::Close() {
    CSceneDailyTask::TTask* task = m_entity != nullptr ? m_entity->FindTask(m_uid) : nullptr;
    if (task != nullptr) {
        task->clear_generallist();
        RaiseSceneEvent("SceneEvent_DailyTask", task);
    }
    if (m_kernel != nullptr) m_kernel->PlaySound(kBackSound);
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
}

// The back key takes the same path as the close button, so both drop the choice in the same way.
bool CSceneDailyTaskSelectGeneral::OnBack(CKernel* /*kernel*/) {
    Close();
    return false;
}
