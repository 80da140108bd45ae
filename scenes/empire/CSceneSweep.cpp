/*
 * Shows what a chapter's sweep gives and carries the sweep out, with a weekly countdown and a
 * reset for expedition chapters. OnEntry looks up the chapter and the daily task entity, and the
 * other methods work from those two pointers, so a failed lookup leaves the form open but inert.
 * Refresh derives the counts, the reward cells and the sweep button's state from current data and
 * runs again after each sweep attempt. OnUpdate rewrites the countdown each frame.
 */
#include "empire/CSceneSweep.h"

#include <string>
#include <utility>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/LocalText.h"
#include "builders/RewardBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "daily/CEntityAchievement.h"
#include "daily/CEntityDailyTask.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "expedition/CEntityExpedition.h"
#include "player/CEntityMultiplayer.h"
#include "util/StringUtils.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kFragmentItem = 3;
constexpr int kWeek = 604800;
// Unix time 0 fell on a Thursday, so the first Monday 00:00 UTC came four days later, at 345600
// seconds. Subtracting this lines the weeks up with Mondays.
constexpr int kWeekOffset = 345600;

// Gives null without a kernel or data system, so the loops below can skip an entry with a single
// test.
const SItemSetting* ItemOf(CKernel* kernel, int id) {
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    return data != nullptr ? GetItemSetting(*data, id) : nullptr;
}

// A cell with an item card and its chance label hidden.
CElement* AddCell(CRepeater& list) {
    // The label is hidden here because these cells hold sure rewards. Chance rewards call AddItems
    // themselves and show it.
    CElement* cell = list.AddItems(1);
    SetVisibleOf(cell, "lbl_rate", false);
    return cell;
}

}  // namespace

bool CSceneSweep::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_get_item",
                     [](CKernel* kernel, CElement* sender, CSceneBase*) { ShowItemTipById(kernel, sender); });
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        OnGeneralSkinTipTouched(kernel, sender);
    });
    // The handlers capture nothing and reach the scene through their argument, so the cast relies
    // on this scene being the one passed in.
    RegisterGuiEvent(kClick, "btn_sweep", [](CKernel*, CElement*, CSceneBase* scene) {
        static_cast<CSceneSweep*>(scene)->SweepOnce();
    });
    RegisterGuiEvent(kClick, "btn_reset_expedition", [](CKernel*, CElement*, CSceneBase* scene) {
        static_cast<CSceneSweep*>(scene)->ResetExpedition();
    });
    return true;
}

// False while no chapter is found, which lets OnUpdate and ResetExpedition use it as their null
// check on the chapter.
bool CSceneSweep::IsExpedition() const {
    return m_chapter != nullptr && m_chapter->Type == kExpeditionChapter;
}

int CSceneSweep::SecondsToWeeklyReset(int64_t serverTime) {
    // The result runs from 1 to 604800 and is never 0: exactly at a reset, into is 0 and a full
    // week is returned.
    int64_t into = (serverTime - kWeekOffset) % kWeek;
    // The remainder of a negative number is negative in C++. Time 0 gives -345600, which becomes
    // 259200, leaving 345600 seconds to the first Monday.
    if (into < 0) into += kWeek;
    return static_cast<int>(kWeek - into);
}

bool CSceneSweep::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    // A missing argument or one of another type counts as chapter 0 instead of being read as an
    // int.
    m_chapterId =
        arguments.GetCount() > 0 && arguments.GetType(0) == IVarSet::kTypeInt ? arguments.GetInt(0) : 0;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    m_chapter = data != nullptr ? FindRow(data->GetChapterTable().Map, m_chapterId) : nullptr;
    m_tasks = m_kernel != nullptr
                  ? dynamic_cast<CEntityDailyTask*>(m_kernel->GetEntity(CEntityDailyTask::kName))
                  : nullptr;
    m_resetLabel = FindElement("lbl_reset_expedition");
    // Both expedition controls are hidden before the early return below, so a failed lookup or an
    // ordinary chapter doesn't show them.
    if (m_resetLabel != nullptr) m_resetLabel->SetVisible(false);
    SetVisibleOf(m_form, "btn_reset_expedition", false);
    if (m_chapter == nullptr || m_tasks == nullptr) {
        KN_LOG_WARNING("SceneSweep: no sweeps for chapter %d", m_chapterId);
        // Entry still succeeds here. Refresh and SweepOnce test the same pointers and do nothing
        // while either is null.
        return true;
    }
    Refresh();
    if (IsExpedition()) {
        if (m_resetLabel != nullptr) m_resetLabel->SetVisible(true);
        SetVisibleOf(m_form, "btn_reset_expedition", true);
        m_expedition = dynamic_cast<CEntityExpedition*>(m_kernel->GetEntity(CEntityExpedition::kName));
        // Writes the countdown at once, so the label just made visible doesn't show its form text
        // until the next frame.
        OnUpdate(m_kernel, 0.0f);
    }
    return true;
}

void CSceneSweep::Refresh() {
    if (m_chapter == nullptr || m_tasks == nullptr) return;
    // Two limits apply together. With 6 sweeps left today but a chapter count of 3 already used
    // up, chapterLeft is 0 and the button is disabled.
    const int dayLeft = m_tasks->GetDailySweepTotal() - m_tasks->GetSweepsUsedToday();
    const int chapterLeft = m_chapter->DailySweepCount - m_tasks->GetSweepTimes(m_chapterId);
    SetRawText(FindElement("lbl_times"), FormatLocal(m_kernel, "sweep_times", {dayLeft}));
    SetRawText(FindElement("lbl_times_chapter"), FormatLocal(m_kernel, "sweep_times_chapter", {chapterLeft}));
    FillItems();
    if (CElement* button = FindElement("btn_sweep")) button->SetEnable(chapterLeft > 0 && dayLeft > 0);
}

// Cells go in a fixed order: fragments, gold, medals, other items, generals, then chance rewards.
// It reads m_chapter unchecked, so it must be reached through Refresh, which tests it.
void CSceneSweep::FillItems() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_items"));
    if (list == nullptr) return;
    // Refresh runs repeatedly while the form is open, so without this the old cells would stay and
    // the rewards would be listed twice.
    list->SetItemCount(0, true);
    const SBag& bag = m_chapter->SweepRewardNums;
    std::vector<std::pair<const SItemSetting*, int>> fragments;
    std::vector<std::pair<const SItemSetting*, int>> others;
    for (const SIntTriple& entry : bag.Items) {
        // Entries with a count of 0 or less, or with an id missing from the item table, get no
        // cell.
        const SItemSetting* item = entry.Count > 0 ? ItemOf(m_kernel, entry.Id) : nullptr;
        if (item == nullptr) continue;
        (item->Category == kFragmentItem ? fragments : others).emplace_back(item, entry.Count);
    }
    for (const auto& [item, count] : fragments) FillRewardItemCell(m_kernel, AddCell(*list), item, count);
    if (const int gold = bag.GetCounter(2); gold > 0)
        FillRewardItemCell(m_kernel, AddCell(*list), ItemOf(m_kernel, kGoldItemId), gold);
    if (const int medals = bag.GetCounter(1); medals > 0)
        FillRewardItemCell(m_kernel, AddCell(*list), ItemOf(m_kernel, kMedalItemId), medals);
    for (const auto& [item, count] : others) FillRewardItemCell(m_kernel, AddCell(*list), item, count);
    // A general uses the same cell template as an item, so its card group has to be made visible
    // before it is filled.
    for (int id : bag.GetIdSet(3)) {
        CElement* cell = AddCell(*list);
        SetVisibleOf(cell, "gbox_general", true);
        FillGeneralCardByGeneralId(m_kernel, FindChild(cell, "gbox_general"), id);
    }
    // In these triples First is the chance shown on the label, Id the item and Count its amount.
    for (const SIntTriple& chance : m_chapter->SweepRewardStrsPercent) {
        const SItemSetting* item = ItemOf(m_kernel, chance.Id);
        if (item == nullptr) continue;
        CElement* cell = list->AddItems(1);
        FillRewardItemCell(m_kernel, cell, item, chance.Count);
        if (CElement* rate = FindChild(cell, "lbl_rate")) {
            rate->SetVisible(true);
            SetRawText(rate, FormatLocal(m_kernel, "reward_rate", {chance.First}));
        }
    }
    // Laid out once after the last cell is added, as the cells change the size of the list's
    // content.
    if (m_form != nullptr) m_form->DoLayout();
}

void CSceneSweep::SweepOnce() {
    if (IsClosing() || m_tasks == nullptr || m_chapter == nullptr) return;
    SBag reward;
    // A refused sweep shows no reward, but the counts and the button are still brought into line
    // with the task entity.
    if (m_tasks->Sweep(m_chapterId, &reward) != CEntityDailyTask::kSwept) {
        Refresh();
        return;
    }
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ShowBagReward(reward);
    // Sweeping an expedition chapter also advances an achievement by 1 and announces the change to
    // other listeners.
    if (IsExpedition()) {
        if (auto* achievements =
                dynamic_cast<CEntityAchievement*>(m_kernel->GetEntity(CEntityAchievement::kName)))
            achievements->AddProgress(kSweepAchievementClass, kSweepAchievement, 1);
        // The event carries the address of this local, which ends with the block, so a listener
        // must copy the id and not keep the pointer.
        int chapter = m_chapterId;
        RaiseSceneEvent("SceneEvent_EmpireEventChanged", &chapter);
    }
    Refresh();
}

void CSceneSweep::ResetExpedition() {
    // m_expedition is set on entry for expedition chapters alone, so both tests are needed before
    // it is used.
    if (!IsExpedition() || m_expedition == nullptr) return;
    // When the reset is refused nothing is saved. When it succeeds all data is saved at once, so
    // the reset doesn't wait for a later save.
    if (!m_expedition->ManualReset(m_chapter->CityId)) return;
    if (CDataSystem* data = m_kernel->GetDataSystem()) data->SaveAll();
}

void CSceneSweep::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    // The label is null until OnEntry has found it, so updates before that do nothing.
    if (!IsExpedition() || m_resetLabel == nullptr || m_kernel == nullptr) return;
    SetRawText(m_resetLabel, FormatLocal(m_kernel, "reset_expedition",
                                         {FormatClock(SecondsToWeeklyReset(m_kernel->GetServerTime()))}));
}
