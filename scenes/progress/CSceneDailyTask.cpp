/*
 * Shows the day's dispatch tasks as a row of cards and lets the player staff, start and collect
 * each one. Init hooks up clicks and scene events, OnEntry loads the form, and BuildList sorts the
 * entity's tasks into m_shown and tags each row with its index. A click climbs back through TaskOf
 * to the task behind its card, acts on the entity, and ends in UpdateTask, which redraws that
 * single card. m_shown and the repeater rows must stay index for index in step, because clicks and
 * redraws both depend on it. The pointers in m_shown belong to the entity, so a refresh of its
 * tasks has to be followed by BuildList.
 */
#include "progress/CSceneDailyTask.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/RewardBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "daily/CEntityDailyTask.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/TroopTables.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "progress/ProgressTools.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// The two action ids go to CreateAction, and StartCountdown casts the results with static_cast, so
// each id must keep matching the class it is cast to there.
constexpr int kCallAction = 36;
constexpr int kRepeatForeverAction = 14;
// Tasks whose row has this Type use the single-general card layout; other types use the row of up
// to kMaxSlots slots.
constexpr int kSingleGeneralType = 1;
constexpr int kMaxSlots = 3;
// Distance between the left edges of neighbouring slots, not the gap between them.
constexpr float kSlotStep = 90.0f;

using TTask = CSceneDailyTask::TTask;

// The two timestamps carry the whole task state: both zero means open for choosing generals, a
// start time alone means running or due, and a finish time means collected. Zero is also what an
// unset protobuf number reads as.
bool IsFinished(const TTask& task) { return task.finishtime() > 0; }
bool IsStarted(const TTask& task) { return task.starttime() > 0; }

CSceneDailyTask* Self(CSceneBase* scene) { return static_cast<CSceneDailyTask*>(scene); }

// The general's frame and head on a card's "img_general".
void ShowGeneral(CElement* image, const CBankGeneralInfo* general) {
    // A null general hides the picture, which is how an empty slot is drawn.
    if (image == nullptr) return;
    image->SetVisible(general != nullptr);
    if (general == nullptr || general->GetSetting() == nullptr) return;
    PublicMethod::SetImageName(image, Format("general_quality_%d.png", general->GetSetting()->Quality));
    PublicMethod::SetGeneralHeadImage(FindChild(image, "img_photo"), general);
}

}  // namespace

// Lists stored in a task can name a general that has since been locked or is no longer in the
// bank. Both the task cards and the selection screen filter ids through here, so the sums and the
// pictures agree on who counts.
CBankGeneralInfo* CSceneDailyTask::CountedGeneral(CKernel* kernel, int generalId) {
    const CCorps* corps = GetCurrentCorps(kernel);
    CBankGeneralInfo* general = corps != nullptr ? corps->GetBanks().GetGeneralBank().GetGeneral(generalId) : nullptr;
    return general != nullptr && !general->IsLocked() ? general : nullptr;
}

// Until the start, the sum is worked out afresh from the bank, so a general that gains ability
// changes it at the next redraw. For example, listed abilities of 40 and 35 plus a locked general
// with 30 give 75. After the start the bank is not consulted, and later changes to the generals do
// not move the figure.
int CSceneDailyTask::ShownAbility(CKernel* kernel, const TTask& task) {
    if (IsStarted(task) || IsFinished(task)) return task.ability();
    int sum = 0;
    for (int id : task.generallist()) {
        if (const CBankGeneralInfo* general = CountedGeneral(kernel, id)) sum += general->GetAbility(task.abilitytype());
    }
    return sum;
}

// The time left is the start time plus the row's Times, minus the server time. With a start at
// 1000 and Times 600, a server time of 1300 gives 300 and one of 1700 gives 0 instead of -100. The
// sum is done in 64 bits and clamped before the cast to int, so neither the addition nor the cast
// can overflow.
int CSceneDailyTask::SecondsLeft(CKernel* kernel, const TTask& task, const SDailyTaskSetting& row) {
    if (!IsStarted(task) || IsFinished(task) || kernel == nullptr) return -1;
    const int64_t left = int64_t{task.starttime()} + row.Times - kernel->GetServerTime();
    return static_cast<int>(std::clamp<int64_t>(left, 0, INT32_MAX));
}

// The product is cut towards zero, not rounded: 5 pieces at a factor of 1.5 show as 7. The
// selection screen fills its cells through here too, so both screens show the same amounts.
void CSceneDailyTask::FillReward(CKernel* kernel, CElement* cell, int itemId, int amount, float factor,
                                 bool masked) {
    PublicMethod::FillRewardItemCellById(kernel, cell, itemId,
                                         static_cast<int>(factor * static_cast<float>(amount)));
    SetVisibleOf(cell, "img_mask", masked);
}

bool CSceneDailyTask::Init(CKernel* kernel) {
    RegisterGuiEvent(kClick, "btn_equip", [](CKernel* k, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(k, sender);
    });
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* k, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(k, sender);
    });
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel* k, CElement* sender, CSceneBase*) {
        PublicMethod::OnGeneralSkinTipTouched(k, sender);
    });
    // The selection screen may be opened just for a task that has not started. It receives the
    // record's pointer but takes nothing from it except the uid, which it looks up again in the
    // entity.
    RegisterGuiEvent(kClick, "btn_general", [](CKernel*, CElement* sender, CSceneBase* scene) {
        TTask* task = Self(scene)->TaskOf(sender);
        if (task == nullptr || IsStarted(*task) || IsFinished(*task)) return;
        CVarSet arguments;
        CVarSet::AddPointer(arguments, task);
        if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene(kSelectScene, arguments);
    });
    // One button serves two steps: with no generals listed it picks them, otherwise it starts the
    // task. OneKeyOrAccept and UpdateButtons both decide this by generallist_size, so the label
    // and the action have to change together.
    RegisterGuiEvent(kClick, "btn_blue", [](CKernel*, CElement* sender, CSceneBase* scene) {
        Self(scene)->OneKeyOrAccept(Self(scene)->TaskOf(sender));
    });
    RegisterGuiEvent(kClick, "btn_red", [](CKernel*, CElement* sender, CSceneBase* scene) {
        Self(scene)->Collect(Self(scene)->TaskOf(sender));
    });
    // Raised by the selection screen once it has written the chosen generals into the task. The
    // profile is saved only when the entity accepts the start, but the card is redrawn either way,
    // so a refused start still shows the chosen generals.
    SubscribeSceneEvent("SceneEvent_DailyTask_SelectGeneral", [](CKernel*, const char*, void* data, void* user) {
        auto* self = static_cast<CSceneDailyTask*>(user);
        const auto* task = static_cast<const TTask*>(data);
        if (task == nullptr || self->m_entity == nullptr) return;
        if (self->m_entity->StartTask(task->uid())) self->SaveProfile();
        self->UpdateTask(self->IndexOf(task));
    });
    // Sent when the selection screen is closed without starting. The task's list has been emptied
    // by then, so the redraw brings back the empty slots and the one-key label.
    SubscribeSceneEvent("SceneEvent_DailyTask", [](CKernel*, const char*, void* data, void* user) {
        auto* self = static_cast<CSceneDailyTask*>(user);
        self->UpdateTask(self->IndexOf(static_cast<const TTask*>(data)));
    });
    SubscribeSceneEvent("SCENE_EVENT_DAILYTASK_REFRESH", [](CKernel*, const char*, void*, void* user) {
        auto* self = static_cast<CSceneDailyTask*>(user);
        // The events are subscribed in Init, before OnEntry has found the repeater, so a refresh
        // can arrive while there are no rows to fill.
        if (self->m_rows == nullptr) return;
        if (CGUIActionManager* actions = CGUIActionManager::GetCurrent()) {
            // Each countdown holds a bare pointer to its red button. The actions are stopped while
            // the rows still exist, because rebuilding the list can change the row count and the
            // task a row stands for.
            for (int i = 0; i < self->m_rows->GetItemCount(); ++i)
                actions->StopActionsOf(self->m_rows->GetItem(i)->FindElement("btn_red"));
        }
        self->BuildList();
    });
    m_entity = Progress::EntityOf<CEntityDailyTask>(kernel, CEntityDailyTask::kName);
    if (m_entity != nullptr) m_entity->RefreshTasks();
    return true;
}

bool CSceneDailyTask::Exit(CKernel* kernel) {
    // A choice of generals that was not started is not kept. The entity is
    // looked up again: at shutdown the entities go before the screens.
    m_entity = Progress::EntityOf<CEntityDailyTask>(kernel, CEntityDailyTask::kName);
    if (m_entity != nullptr) {
        for (const TTask& task : m_entity->GetTasks()) {
            if (IsStarted(task) || IsFinished(task)) continue;
            // GetTasks hands out const records, so the writable one is fetched by uid. Clearing
            // its general list does not alter the task list being walked.
            if (TTask* own = m_entity->FindTask(task.uid())) own->clear_generallist();
        }
    }
    m_entity = nullptr;
    return true;
}

bool CSceneDailyTask::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    // Runs before BuildList because the cards read each task's reward factor while they are drawn.
    if (m_entity != nullptr) m_entity->ApplyActivityFactor();
    m_rows = dynamic_cast<CRepeater*>(FindElement("rpt_task"));
    BuildList();
    return true;
}

// Rebuilds m_shown from the entity and redraws every card. Starting or collecting a task redraws
// its card through UpdateTask alone, so the card keeps its place until this runs again.
void CSceneDailyTask::BuildList() {
    m_shown.clear();
    if (m_entity != nullptr) {
        std::vector<TTask*> waiting;
        std::vector<TTask*> running;
        std::vector<TTask*> claimable;
        for (const TTask& listed : m_entity->GetTasks()) {
            TTask* task = m_entity->FindTask(listed.uid());
            const SDailyTaskSetting* row = m_entity->FindTaskRow(listed.id());
            // Collected tasks get no card here. One collected while the screen is open keeps its
            // card with the complete mark until the next rebuild. Tasks without a table row are
            // dropped as well, which lets the comparison below use FindTaskRow without a null
            // check.
            if (task == nullptr || row == nullptr || IsFinished(*task)) continue;
            if (!IsStarted(*task)) {
                waiting.push_back(task);
            } else if (SecondsLeft(m_kernel, *task, *row) > 0) {
                running.push_back(task);
            } else {
                claimable.push_back(task);
            }
        }
        // Compares by type, then row id, then uid. The uid settles ties between two tasks made
        // from the same row, so the order does not change from one rebuild to the next.
        const auto order = [this](const TTask* a, const TTask* b) {
            const SDailyTaskSetting* ra = m_entity->FindTaskRow(a->id());
            const SDailyTaskSetting* rb = m_entity->FindTaskRow(b->id());
            return std::make_tuple(ra->Type, ra->Id, a->uid()) < std::make_tuple(rb->Type, rb->Id, b->uid());
        };
        for (auto* group : {&claimable, &waiting, &running}) {
            std::sort(group->begin(), group->end(), order);
            m_shown.insert(m_shown.end(), group->begin(), group->end());
        }
    }
    if (m_rows == nullptr) return;
    m_rows->SetItemCount(static_cast<int>(m_shown.size()), true);
    // With one to three cards the row is centred; from kFewRows on it starts at the left.
    m_rows->SetHAlign(m_rows->GetItemCount() < kFewRows ? CElement::kAlignCenter : CElement::kAlignLeft);
    for (int i = 0; i < m_rows->GetItemCount(); ++i) {
        // TaskOf reads this tag to get from a clicked element to its task, so it must be set
        // before the player can touch the card.
        m_rows->GetItem(i)->SetTag(i);
        UpdateTask(i);
    }
}

// Matches by uid instead of by address, so a caller may pass a different record of the same task.
// A null or unlisted task gives -1, which UpdateTask ignores.
int CSceneDailyTask::IndexOf(const TTask* task) const {
    if (task == nullptr) return -1;
    for (size_t i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i]->uid() == task->uid()) return static_cast<int>(i);
    }
    return -1;
}

// Climbs from the clicked element until it reaches the direct child of the repeater, whose tag is
// the row index. A click on btn_blue inside the third card ends at the item with tag 2 and returns
// m_shown[2]. Tags on elements deeper in the card are never read. An element outside the repeater,
// or a tag beyond m_shown, gives null.
TTask* CSceneDailyTask::TaskOf(const CElement* sender) const {
    if (m_rows == nullptr) return nullptr;
    for (const CElement* at = sender; at != nullptr; at = at->GetParent()) {
        if (at->GetParent() != m_rows) continue;
        const int index = at->GetTag();
        return index >= 0 && index < static_cast<int>(m_shown.size()) ? m_shown[static_cast<size_t>(index)]
                                                                       : nullptr;
    }
    return nullptr;
}

// Redraws one card from the current state of its task: header, generals, ability bar, rewards and,
// last, the buttons. Each visibility flag is set both ways, so the card can go from any state to
// any other without being rebuilt.
void CSceneDailyTask::UpdateTask(int index) {
    if (index < 0 || m_rows == nullptr || index >= m_rows->GetItemCount() ||
        index >= static_cast<int>(m_shown.size()) || m_entity == nullptr)
        return;
    CElement* item = m_rows->GetItem(index);
    TTask& task = *m_shown[static_cast<size_t>(index)];
    const SDailyTaskSetting* row = m_entity->FindTaskRow(task.id());
    if (item == nullptr || row == nullptr) return;
    const bool open = !IsStarted(task) && !IsFinished(task);

    PublicMethod::SetTextureOf(FindChild(item, "img_bg"), Format("image/bg_daily_task%d.png", row->Type));
    SetVisibleOf(item, "img_decor", row->Type == kSingleGeneralType);
    PublicMethod::SetTextKey(FindChild(item, "lbl_type"), Format("dailytask_type_%d", row->Type));
    // The badge stands for exactly double rewards; a factor of 1.5 raises the amounts without
    // showing it.
    SetVisibleOf(item, "img_double", task.rewardfactor() == 2.0f);
    PublicMethod::SetImageOf(item, "img_troop_type", Format("ui_ico_general_ability_%d.png", task.abilitytype()));
    PublicMethod::SetTextKey(FindChild(item, "lbl_troop_type"), Format("ability_name_%d", task.abilitytype()));

    // The listed generals that count, in slot order.
    std::vector<CBankGeneralInfo*> counted;
    // Generals that do not count are skipped and the later ones move up: a list of A, a locked B
    // and C fills slots 1 and 2 with A and C.
    for (int id : task.generallist()) {
        if (CBankGeneralInfo* general = CountedGeneral(m_kernel, id)) counted.push_back(general);
    }
    const bool single = row->Type == kSingleGeneralType;
    CElement* fragment = FindChild(item, "group_fragment_general");
    CElement* normal = FindChild(item, "group_normal_general");
    if (fragment != nullptr) fragment->SetVisible(single);
    if (normal != nullptr) normal->SetVisible(!single);
    if (single && fragment != nullptr) {
        if (CElement* button = FindChild(fragment, "btn_general")) button->SetEnable(open);
        SetVisibleOf(fragment, "general_empty", counted.empty());
        ShowGeneral(FindChild(fragment, "img_general"), counted.empty() ? nullptr : counted.front());
    } else if (normal != nullptr) {
        const int slots = std::clamp(row->NeedGeneralCount, 0, kMaxSlots);
        for (int k = 1; k <= kMaxSlots; ++k) {
            CElement* slot = FindChild(normal, Format("general_%d", k).c_str());
            if (slot == nullptr) continue;
            slot->SetVisible(k <= slots);
            // The shown slots sit in the middle of the card.
            const float span = static_cast<float>(slots) * kSlotStep - (kSlotStep - slot->GetWidth());
            slot->SetX((normal->GetWidth() - span) / 2.0f + static_cast<float>(k - 1) * kSlotStep);
            const bool filled = k <= static_cast<int>(counted.size());
            SetVisibleOf(slot, "img_empty", !filled);
            if (CElement* button = FindChild(slot, "btn_general")) button->SetEnable(open);
            ShowGeneral(FindChild(slot, "img_general"), filled ? counted[static_cast<size_t>(k - 1)] : nullptr);
        }
    }
    const int ability = ShownAbility(m_kernel, task);

    Progress::SetProgressBars(item,
                              Progress::ProgressStyle(static_cast<float>(ability), static_cast<float>(row->RandMax),
                                                      kProgressThreshold),
                              static_cast<float>(row->RandMax), static_cast<float>(ability));
    PublicMethod::SetRawText(FindChild(item, "lbl_prog"), Progress::ThresholdText(ability, row->RandMin, row->RandMax));

    if (auto* rewards = FindChild<CRepeater>(item, "rpt_reward")) {
        struct SCell {
            int item;
            int amount;
            bool masked;
        };
        std::vector<SCell> cells;
        const float factor = task.rewardfactor();
        // The fragment reward depends on the chosen general, whose setting id serves as the item
        // id, so there is no such cell until a general is chosen.
        if (row->FragmentNum > 0 && !counted.empty())
            cells.push_back({counted.front()->GetSetting()->Id, row->FragmentNum, false});
        if (const int gold = row->RewardNums.GetCounter(2); gold > 0)
            cells.push_back({PublicMethod::kGoldItemId, gold, false});
        if (const int medals = row->RewardNums.GetCounter(1); medals > 0)
            cells.push_back({PublicMethod::kMedalItemId, medals, false});
        // The index picks one entry of the row's item list. An index outside the list means no
        // item cell, not an error.
        const int itemIndex = task.itemindex();
        if (itemIndex >= 0 && itemIndex < static_cast<int>(row->RewardNums.Items.size())) {
            const SIntTriple& reward = row->RewardNums.Items[static_cast<size_t>(itemIndex)];
            // The item stays masked until the ability reaches RandMax, while RandMin is enough to
            // start. With limits 100 and 200, an ability of 150 can be sent but shows the item
            // masked.
            cells.push_back({reward.Id, reward.Count, ability < row->RandMax});
        }
        rewards->SetItemCount(0, true);
        rewards->SetItemCount(static_cast<int>(cells.size()), true);
        for (size_t i = 0; i < cells.size(); ++i)
            FillReward(m_kernel, rewards->GetItem(static_cast<int>(i)), cells[i].item, cells[i].amount, factor,
                       cells[i].masked);
    }
    UpdateButtons(item, task, *row, ability);
}

// Hides both buttons first and then shows at most one: blue for an open task, red for a started
// one, none for a collected one.
void CSceneDailyTask::UpdateButtons(CElement* item, TTask& task, const SDailyTaskSetting& row, int ability) {
    CElement* blue = FindChild(item, "btn_blue");
    CElement* red = FindChild(item, "btn_red");
    if (blue != nullptr) blue->Hide();
    if (red != nullptr) red->Hide();
    SetVisibleOf(item, "img_complete", IsFinished(task));
    if (IsFinished(task)) return;
    if (!IsStarted(task)) {
        if (blue == nullptr) return;
        blue->Show();
        const bool none = task.generallist_size() == 0;
        PublicMethod::SetTextKey(FindChild(blue, "lbl_blue"), none ? "daily_task_onekey" : "daily_task_accept");
        blue->SetSound(none ? "sfx_click3.wav" : "sfx_occupy.wav");
        // Picking is possible at any time, while accepting needs the minimum. The test for an
        // empty list looks at the raw ids, so a list holding nothing but locked generals shows the
        // accept label with an ability of 0.
        blue->SetEnable(none || ability >= row.RandMin);
        return;
    }
    if (red == nullptr) return;
    red->Show();
    // A card can be redrawn many times while its task runs. Without this stop each redraw would
    // leave another endless countdown on the same button.
    if (CGUIActionManager* actions = CGUIActionManager::GetCurrent()) actions->StopActionsOf(red);
    if (SecondsLeft(m_kernel, task, row) > 0) {
        red->SetEnable(false);
        StartCountdown(red, task.uid());
    } else {
        red->SetEnable(true);
        PublicMethod::SetTextKey(FindChild(red, "lbl_red"), "daily_task_get");
    }
}

// Refreshes the red button's label on every pass of an endless action, and switches the button on
// when the time is up. The uid is captured instead of the task pointer, because the entity may
// replace its records while the action lives; a uid that is no longer found makes the step do
// nothing.
void CSceneDailyTask::StartCountdown(CElement* button, int uid) {
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    if (actions == nullptr || button == nullptr) return;
    // The screen may be gone when the action runs its last step.
    const auto tick = [alive = GetAliveHandle(), button, uid] {
        auto* screen = alive.Get<CSceneDailyTask>();
        if (screen == nullptr) return;
        const TTask* task = screen->m_entity != nullptr ? screen->m_entity->FindTask(uid) : nullptr;
        const SDailyTaskSetting* row = task != nullptr ? screen->m_entity->FindTaskRow(task->id()) : nullptr;
        if (row == nullptr) return;
        const int left = SecondsLeft(screen->m_kernel, *task, *row);
        CElement* label = FindChild(button, "lbl_red");
        if (left < 1) {
            button->SetEnable(true);
            PublicMethod::SetTextKey(label, "daily_task_get");
        } else {
            PublicMethod::SetRawText(label, FormatClock(left));
        }
    };
    // The first step runs at once, so the button does not show an old label until the action gets
    // its turn.
    tick();
    auto* call = static_cast<CUICallFunc*>(actions->CreateAction(kCallAction));
    auto* forever = static_cast<CUIRepeatForever*>(actions->CreateAction(kRepeatForeverAction));
    if (call == nullptr || forever == nullptr) return;
    call->callback = tick;
    CVarSet steps;
    CVarSet::AddPointer(steps, call);
    forever->inner = actions->CreateSequence(steps);
    forever->Run(button);
}

// The first press fills the list and the second starts the task, so the player sees the choice
// before committing to it. The automatic choice is not saved to the profile here, and Exit clears
// it again if the task was not started.
void CSceneDailyTask::OneKeyOrAccept(TTask* task) {
    if (task == nullptr || m_entity == nullptr || IsStarted(*task) || IsFinished(*task)) return;
    const SDailyTaskSetting* row = m_entity->FindTaskRow(task->id());
    if (row == nullptr) return;
    if (task->generallist_size() == 0) {
        const CCorps* corps = GetCurrentCorps(m_kernel);
        std::vector<CBankGeneralInfo*> generals;
        if (corps != nullptr) corps->GetBanks().GetGeneralBank().GetGenerals(generals, true);
        const int type = task->abilitytype();
        // Strongest first in the task's ability; the stable sort leaves equals in the order the
        // bank gave them.
        std::stable_sort(generals.begin(), generals.end(), [type](const CBankGeneralInfo* a, const CBankGeneralInfo* b) {
            return a->GetAbility(type) > b->GetAbility(type);
        });
        task->clear_generallist();
        int sum = 0;
        for (const CBankGeneralInfo* general : generals) {
            if (general == nullptr || general->IsLocked() || general->GetSetting() == nullptr) continue;
            // Picking ends when the slots are full or the sum reaches RandMax, since more ability
            // would not unmask anything further. With 3 slots, RandMax 100 and abilities of 60, 50
            // and 40, the first two give 110 and the third general stays free for another task.
            if (task->generallist_size() >= row->NeedGeneralCount) break;
            const int id = general->GetSetting()->Id;
            // A general already sent on a task is passed over and the next strongest takes the
            // place.
            if (m_entity->IsGeneralDispatched(id)) continue;
            task->add_generallist(id);
            sum += general->GetAbility(type);
            if (sum >= row->RandMax) break;
        }
    } else if (m_entity->StartTask(task->uid())) {
        SaveProfile();
    }
    UpdateTask(IndexOf(task));
}

// The bag is shown and the profile saved only when the entity grants the claim. The card is
// redrawn after a refusal too, so its button again matches the task's real state.
void CSceneDailyTask::Collect(TTask* task) {
    if (task == nullptr || m_entity == nullptr) return;
    SBag bag;
    if (m_entity->ClaimTask(task->uid(), &bag)) {
        if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ShowBagReward(bag);
        SaveProfile();
    }
    UpdateTask(IndexOf(task));
}

void CSceneDailyTask::SaveProfile() {
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
}
