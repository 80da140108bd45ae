/*
 * Offers an expedition's chapter reward once a week without playing it, or sends the player to the
 * city's board. OnEntry resolves the chapter and city from its arguments, checks them with Serves
 * and fills the list through FillItems. TakeReward repeats that check before it claims, while
 * Enter needs only an expedition chapter and a city. The claim itself is recorded by the
 * expedition entity, so the button's state and the refusal of a second claim both come from there.
 */
#include "expedition/CSceneExpeditionGetFastReward.h"

#include <utility>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "anim/CGuideSystem.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/RewardBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "daily/CEntityAchievement.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "expedition/CEntityExpedition.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kFragmentCategory = 3;
constexpr const char* kBoardScene = "SceneExpedition";

// Gives null both without a data system and for an unknown id, so callers need a single test.
const SItemSetting* ItemOf(CKernel* kernel, int id) {
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    return data != nullptr ? GetItemSetting(*data, id) : nullptr;
}

CSceneExpeditionGetFastReward* Self(CSceneBase* scene) {
    return static_cast<CSceneExpeditionGetFastReward*>(scene);
}

}  // namespace

bool CSceneExpeditionGetFastReward::Init(CKernel* kernel) {
    m_entity = kernel != nullptr
                   ? dynamic_cast<CEntityExpedition*>(kernel->GetEntity(CEntityExpedition::kName))
                   : nullptr;
    RegisterGuiEvent(kClick, "btn_get_item",
                     [](CKernel* kernel, CElement* sender, CSceneBase*) { ShowItemTipById(kernel, sender); });
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        OnGeneralSkinTipTouched(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_enter",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Enter(); });
    RegisterGuiEvent(kClick, "btn_get_reward",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->TakeReward(); });
    return true;
}

bool CSceneExpeditionGetFastReward::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    m_chapter = nullptr;
    m_cityId = 0;
    // Disabled first, because both early returns below leave the form open. It is enabled again
    // only once the chapter serves the city and this week's reward is still there.
    if (CElement* take = FindElement("btn_get_reward")) take->SetEnable(false);
    const int count = arguments.GetCount();
    if (count < 2 || arguments.GetType(0) != IVarSet::kTypeInt || arguments.GetType(1) != IVarSet::kTypeInt) {
        KN_LOG_WARNING("Expedition: the quick reward needs a chapter and a city");
        return true;
    }
    m_cityId = arguments.GetInt(1);
    SetTitle(Format("expedition_%d", m_cityId));
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    m_chapter = data != nullptr ? FindRow(data->GetChapterTable().Map, arguments.GetInt(0)) : nullptr;
    // Serves also establishes that m_entity is not null, which the weekly check further down
    // depends on.
    if (!Serves()) {
        KN_LOG_WARNING("Expedition: chapter %d is no expedition chapter of city %d", arguments.GetInt(0),
                       m_cityId);
        return true;
    }
    FillItems();
    if (CElement* take = FindElement("btn_get_reward"))
        take->SetEnable(!m_entity->IsWeekFastRewardTaken(m_cityId));
    return true;
}

// The chapter must exist and be of the expedition type, and the entity must hold an expedition for
// the city. TakeReward and OnEntry use m_chapter and m_entity unchecked once this returns true.
bool CSceneExpeditionGetFastReward::Serves() const {
    return m_chapter != nullptr && m_chapter->Type == kExpeditionChapter && m_cityId > 0 &&
           m_entity != nullptr && m_entity->GetExpedition(m_cityId) != nullptr;
}

void CSceneExpeditionGetFastReward::FillItems() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_items"));
    if (list == nullptr || m_chapter == nullptr) return;
    // The list starts empty and each reward appends its own cell, so the order of the code below
    // is the order on screen: fragments, gold, medals, other items, generals.
    list->SetItemCount(0, true);
    const SBag& bag = m_chapter->SuccessRewardNums;
    // Two buckets put the fragments first while keeping the bag's order within each. With
    // fragments F1 and F2 and another item X stored as X, F1, F2, the cells come out as F1, F2, X.
    std::vector<std::pair<const SItemSetting*, int>> fragments;
    std::vector<std::pair<const SItemSetting*, int>> others;
    for (const SIntTriple& entry : bag.Items) {
        // Entries with a count of 0 or less and ids without an item row get no cell.
        const SItemSetting* item = entry.Count > 0 ? ItemOf(m_kernel, entry.Id) : nullptr;
        if (item == nullptr) continue;
        (item->Category == kFragmentCategory ? fragments : others).emplace_back(item, entry.Count);
    }
    for (const auto& [item, count] : fragments) FillRewardItemCell(m_kernel, list->AddItems(1), item, count);
    // Gold and medals are counters of the bag, not entries of its item list, so they borrow their
    // picture from an item id and are left out at 0.
    if (const int gold = bag.GetCounter(2); gold > 0)
        FillRewardItemCell(m_kernel, list->AddItems(1), ItemOf(m_kernel, kGoldItemId), gold);
    if (const int medals = bag.GetCounter(1); medals > 0)
        FillRewardItemCell(m_kernel, list->AddItems(1), ItemOf(m_kernel, kMedalItemId), medals);
    for (const auto& [item, count] : others) FillRewardItemCell(m_kernel, list->AddItems(1), item, count);
    // Generals come as bare ids without a count, so each one gets a cell that shows its general
    // card instead of an item.
    for (int id : bag.GetIdSet(3)) {
        CElement* cell = list->AddItems(1);
        SetVisibleOf(cell, "gbox_general", true);
        FillGeneralCardByGeneralId(m_kernel, FindChild(cell, "gbox_general"), id);
    }
    if (m_form != nullptr) m_form->DoLayout();
}

bool CSceneExpeditionGetFastReward::TakeReward() {
    CCorps* corps = GetCurrentCorps(m_kernel);
    // The claim stands last on purpose: it uses up the week's reward, and the short circuit keeps
    // it from running while the scene is closing, without a corps or for a chapter that does not
    // fit.
    if (IsClosing() || corps == nullptr || !Serves() || !m_entity->ClaimWeekFastReward(m_cityId))
        return false;
    // The event carries a pointer to this local, so a listener must read the city during the call
    // and not keep the pointer.
    int city = m_cityId;
    RaiseSceneEvent("SceneEvent_EmpireEventChanged", &city);
    corps->ApplyBag(m_chapter->SuccessRewardNums);
    corps->ShowBagReward(m_chapter->SuccessRewardNums);
    if (auto* achievements =
            dynamic_cast<CEntityAchievement*>(m_kernel->GetEntity(CEntityAchievement::kName)))
        achievements->AddProgress(kAchievementClass, kAchievement, 1);
    // Saved after the claim, the reward and the achievement step, so the three are stored together
    // and not a claim without its goods.
    if (CDataSystem* data = m_kernel->GetDataSystem()) data->SaveAll();
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
    return true;
}

bool CSceneExpeditionGetFastReward::Enter() {
    // Looser than Serves: the entity need not hold an expedition for the city, and a reward
    // already taken this week does not block the way to the board.
    if (m_chapter == nullptr || m_chapter->Type != kExpeditionChapter || m_cityId <= 0) return false;
    ISceneManager* manager = GetSceneManager();
    if (manager == nullptr) return false;
    // A running guide is cleared before the scene changes, since its steps belong to the scenes
    // being left.
    if (auto* guide = dynamic_cast<CGuideSystem*>(m_kernel != nullptr ? m_kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
    CVarSet arguments;
    CVarSet::AddInt(arguments, m_cityId);
    manager->ChangeScene(kBoardScene, arguments, 1);
    return true;
}
