/*
 * Fills the reward window once, during entry, from a loosely typed argument list, and then lays
 * out the grid. Each argument is tested for presence and type before it is read, so a short list
 * simply skips the optional parts. The marking step comes after the cards are filled, because it
 * walks the finished grid and recognises each card by its button tag. The branch rewards are
 * gathered by a static method that needs only the kernel, not an open window.
 */
#include "progress/CSceneRewardInfo.h"

#include <string>

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/RewardBuilders.h"
#include "builders/TipBuilders.h"
#include "data/CDataSystem.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "progress/RewardGrid.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kMedalType = 1;
constexpr int kGoldType = 2;

// An index past the end counts as a mismatch, which is what lets callers leave out trailing
// arguments.
bool IsType(const IVarSet& arguments, int index, int type) {
    return index < arguments.GetCount() && arguments.GetType(index) == type;
}

// The id a card shows: the tag of its item or troop button.
int CardId(const CElement* cell) {
    // Only a visible group counts, so the tag comes from the button the player sees. A card with
    // neither group visible yields 0 and is never marked.
    for (const char* box : {"gbox_item", "gbox_troop"}) {
        const CElement* group = FindChild(cell, box);
        if (group == nullptr || !group->IsVisible()) continue;
        if (const CElement* button = FindChild(group, "btn_get_item")) return button->GetTag();
    }
    return 0;
}

}  // namespace

bool CSceneRewardInfo::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::OnGeneralSkinTipTouched(kernel, sender);
    });
    return true;
}

bool CSceneRewardInfo::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    if (arguments.GetCount() == 0) return true;
    // The pointer carries no type of its own, so argument 0 must really be an SBag that stays
    // alive for this call.
    const SBag* bag = IsType(arguments, 0, IVarSet::kTypePointer)
                          ? static_cast<const SBag*>(arguments.GetPointer(0))
                          : nullptr;
    CElement* tip = FindElement("lbl_tip");
    const char* tipKey = IsType(arguments, 1, IVarSet::kTypeString) ? arguments.GetString(1) : nullptr;
    if (tipKey != nullptr && tipKey[0] != '\0') {
        PublicMethod::SetTextKey(tip, tipKey);
        if (tip != nullptr) tip->SetVisible(true);
    } else if (tip != nullptr) {
        tip->SetVisible(false);
    }
    if (IsType(arguments, 3, IVarSet::kTypeString)) {
        const char* title = arguments.GetString(3);
        if (title != nullptr && title[0] != '\0') SetTitle(title);
    }
    if (bag != nullptr) PublicMethod::FillRewardList(m_kernel, FindElement("gbox_reward_info"), bag);
    const int stageId = IsType(arguments, 2, IVarSet::kTypeInt) ? arguments.GetInt(2) : 0;
    if (stageId > 0) MarkBranchRewards(stageId);
    Progress::LayRewardGrid(m_form, kExtraHeight);
    return true;
}

SBag CSceneRewardInfo::GetBranchRewards(CKernel* kernel, int stageId) {
    SBag branch;
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    const SStageSetting* stage = data != nullptr ? FindStageById(*data, stageId) : nullptr;
    if (stage == nullptr) return branch;
    // Starts at 1 to leave out the first goal: with three goals, entries 1 and 2 are summed. A
    // stage with one goal or none gives an empty bag.
    for (size_t i = 1; i < stage->RewardNums.size(); ++i) branch.Add(stage->RewardNums[i]);
    return branch;
}

void CSceneRewardInfo::MarkBranchRewards(int stageId) {
    auto* grid = FindChild<CRepeater>(FindElement("gbox_reward_info"), "rpt_get_items");
    if (grid == nullptr) return;
    const SBag branch = GetBranchRewards(m_kernel, stageId);
    for (int i = 0; i < grid->GetItemCount(); ++i) {
        CElement* cell = grid->GetItem(i);
        CElement* mark = FindChild(cell, "img_branch");
        if (mark == nullptr) continue;
        const int id = CardId(cell);
        bool shown = false;
        // Medals and gold are held as counters in the bag, not in Items, so their card ids are
        // matched to a counter type instead of searched for.
        if (id == PublicMethod::kMedalItemId) {
            shown = branch.GetCounter(kMedalType) > 0;
        } else if (id == PublicMethod::kGoldItemId) {
            shown = branch.GetCounter(kGoldType) > 0;
        } else if (id > 0) {
            for (const SIntTriple& item : branch.Items) shown = shown || (item.Id == id && item.Count > 0);
        }
        mark->SetVisible(shown);
    }
}
