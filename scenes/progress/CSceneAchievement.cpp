/*
 * Lists the achievement chains of one class and lets the player claim their rewards. OnEntry picks
 * the class and stage from the arguments, BuildList sorts the matching chains into m_shown, and
 * FillRow draws each one. A click finds its way back through RowOf, which turns the touched
 * element into an index of m_shown for claiming or for opening the levels screen. The repeater's
 * rows and m_shown must therefore keep the same order and length.
 */
#include "progress/CSceneAchievement.h"

#include <set>
#include <utility>

#include "CElement.h"
#include "GameMode.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "progress/AchievementText.h"
#include "progress/ProgressTools.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

using SChain = CEntityAchievement::SChain;

// The chain's types of the class in ascending order.
std::set<int> TypesOf(CKernel* kernel, int achievementClass) {
    std::set<int> types;
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return types;
    const auto& byClass = GetDataTable<SAchievementTable>(*data).ByClassType;
    if (const auto found = byClass.find(achievementClass); found != byClass.end()) {
        // The map key is the type, so a type with several levels still gives one entry, and the
        // set hands the types out in ascending order.
        for (const auto& entry : found->second) types.insert(entry.first);
    }
    return types;
}

void Place(std::vector<const SChain*>& group, const SChain* chain, bool front) {
    if (front) {
        group.insert(group.begin(), chain);
    } else {
        group.push_back(chain);
    }
}

}  // namespace

bool CSceneAchievement::Init(CKernel* kernel) {
    m_entity = Progress::EntityOf<CEntityAchievement>(kernel, CEntityAchievement::kName);
    RegisterGuiEvent(kClick, "btn_close", [](CKernel*, CElement* sender, CSceneBase* scene) {
        auto* self = static_cast<CSceneAchievement*>(scene);
        // In this form btn_close is the claim button of a row. RowOf gives -1 for an element
        // outside the rows, which Claim ignores.
        self->Claim(self->RowOf(sender));
    });
    RegisterGuiEvent(kClick, "btn_children", [](CKernel*, CElement* sender, CSceneBase* scene) {
        auto* self = static_cast<CSceneAchievement*>(scene);
        const int index = self->RowOf(sender);
        if (index < 0) return;
        // RowOf has already checked the index against m_shown, so past the -1 test it can be used
        // directly.
        const SChain* chain = self->m_shown[static_cast<size_t>(index)];
        const CDataSystem* data = self->m_kernel != nullptr ? self->m_kernel->GetDataSystem() : nullptr;
        const auto* levels = data != nullptr && chain->row != nullptr
                                 ? FindAchievementLevels(*data, chain->row->Class, chain->row->Type)
                                 : nullptr;
        // A chain with a single level has nothing more to show. FillRow disables the button by the
        // same rule.
        if (levels == nullptr || levels->size() < 2) return;
        CVarSet arguments;
        // The levels screen receives the chain's address, not a copy, and casts it back to a const
        // SChain. The chain has to outlive that screen.
        CVarSet::AddPointer(arguments, const_cast<SChain*>(chain));
        if (ISceneManager* manager = scene->GetSceneManager())
            manager->OpenScene("SceneAchievementChildren", arguments);
    });
    RegisterGuiEvent(kClick, "btn_equip", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::OnGeneralSkinTipTouched(kernel, sender);
    });
    return true;
}

bool CSceneAchievement::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    // The count is tested first, so a call with only the opener never reads arguments 1 and 2.
    // Arguments of opener, 1 and 12 list the conquest chains of stage 12; with another mode the
    // normal class is listed and the stage stays 0.
    const bool conquest = arguments.GetCount() >= 3 && arguments.GetType(1) == IVarSet::kTypeInt &&
                          GameModeFromInt(arguments.GetInt(1)) == EGameMode::kConquest &&
                          arguments.GetType(2) == IVarSet::kTypeInt;
    m_class = conquest ? kConquestClass : kNormalClass;
    m_stageId = conquest ? arguments.GetInt(2) : 0;
    // The list must be complete before the rows are made, since their number and each FillRow come
    // from m_shown.
    BuildList();
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_achievement"));
    if (rows == nullptr) return true;
    rows->SetItemCount(static_cast<int>(m_shown.size()), true);
    for (int i = 0; i < rows->GetItemCount(); ++i) {
        // The tag is the row's index in m_shown, and RowOf reads it back on a click.
        rows->GetItem(i)->SetTag(i);
        FillRow(i);
    }
    return true;
}

// Two passes over the class's types: the first takes the claimable chains, the second sorts the
// rest into running and finished. The pointers lead into the entity's own chains, so the rows
// follow a claim without a new list.
void CSceneAchievement::BuildList() {
    m_shown.clear();
    if (m_entity == nullptr) return;
    const bool conquest = m_class == kConquestClass;
    const auto matches = [this, conquest](const SChain& chain) {
        // In a conquest battle a chain counts only while its current row's Level equals the stage,
        // so a chain standing at another stage is left out.
        return chain.row != nullptr && chain.row->Class == m_class &&
               (!conquest || chain.row->Level == m_stageId);
    };
    std::vector<const SChain*> claimable;
    std::vector<const SChain*> running;
    std::vector<const SChain*> finished;
    std::set<int> listed;
    const std::set<int> types = TypesOf(m_kernel, m_class);
    for (int type : types) {
        const SChain* chain = m_entity->GetChain(m_class, type);
        if (chain == nullptr || chain->finished || !m_entity->CanClaim(m_class, type) || !matches(*chain))
            continue;
        Place(claimable, chain, !conquest && type == Progress::kFirstListedType);
        // Remembered so that the second pass does not list a claimable chain again among the
        // running ones.
        listed.insert(type);
    }
    for (int type : types) {
        const SChain* chain = m_entity->GetChain(m_class, type);
        if (chain == nullptr || listed.count(type) != 0 || !matches(*chain)) continue;
        // Each group keeps the ascending order of the types except for the first listed one:
        // running types 3, 5 and 62 come out as 62, 3, 5.
        Place(chain->finished ? finished : running, chain, type == Progress::kFirstListedType);
    }
    m_shown = std::move(claimable);
    m_shown.insert(m_shown.end(), running.begin(), running.end());
    m_shown.insert(m_shown.end(), finished.begin(), finished.end());
}

int CSceneAchievement::RowOf(const CElement* sender) const {
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_achievement"));
    if (rows == nullptr || sender == nullptr) return -1;
    // The sender may sit deep inside a row. The climb stops at the ancestor whose parent is the
    // repeater, because only that element carries the row tag.
    for (const CElement* at = sender; at != nullptr; at = at->GetParent()) {
        if (at->GetParent() != rows) continue;
        const int index = at->GetTag();
        return index >= 0 && index < static_cast<int>(m_shown.size()) ? index : -1;
    }
    return -1;
}

void CSceneAchievement::FillRow(int index) {
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_achievement"));
    if (rows == nullptr || index < 0 || index >= rows->GetItemCount()) return;
    CElement* item = rows->GetItem(index);
    const SChain* chain = m_shown[static_cast<size_t>(index)];
    if (chain->row == nullptr) return;
    Progress::FillAchievementRow(m_kernel, item, *chain, *chain->row);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const auto* levels =
        data != nullptr ? FindAchievementLevels(*data, chain->row->Class, chain->row->Type) : nullptr;
    if (CElement* children = FindChild(item, "btn_children"))
        children->SetEnable(levels != nullptr && levels->size() > 1);
    CElement* claim = FindChild(item, "btn_close");
    SetVisibleOf(item, "img_finished", chain->finished);
    if (claim == nullptr) return;
    claim->SetVisible(!chain->finished);
    // A finished chain has its claim button hidden, so the button's image and label need no
    // update.
    if (chain->finished) return;
    const bool can = m_entity != nullptr && m_entity->CanClaim(chain->row->Class, chain->row->Type);
    PublicMethod::SetImageName(claim, can ? "ui_btn_1.png" : "ui_btn_2.png");
    claim->SetEnable(can);
    PublicMethod::SetTextKey(FindChild(item, "lbl_complete"), can ? "complete_string" : "no_complete_string");
}

void CSceneAchievement::Claim(int index) {
    if (index < 0 || m_entity == nullptr) return;
    const SChain* chain = m_shown[static_cast<size_t>(index)];
    if (chain->row == nullptr) return;
    // Kept from before the claim, so the reward box shows the level that was claimed even when the
    // claim moves chain->row on to the next one.
    const SAchievementSetting* claimed = chain->row;
    SBag bag;
    if (!m_entity->Claim(claimed->Class, claimed->Type, &bag)) return;
    // Only this row is redrawn. The order stays as it was until the screen is entered again, which
    // keeps the tags and m_shown in step.
    FillRow(index);
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ShowBagReward(claimed->RewardNums);
}
