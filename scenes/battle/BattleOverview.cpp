/*
 * Fills the conquest side of a battle overview form and opens the tip of a single challenge
 * option. FillConquestOverview writes the heading values first and then takes one of two paths,
 * grouped goals or a scored list of challenge options. The two halves meet in the element tag: a
 * listed option's button carries the option id, and ShowChallengeTip reads that id back from the
 * pressed element. The functions keep no state of their own, so a fill reads the battle, the data
 * tables and the form afresh.
 */
#include "battle/BattleOverview.h"

#include "CElement.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "CSceneBase.h"
#include "builders/BuilderTools.h"
#include "builders/GoalBuilders.h"
#include "builders/LocalText.h"
#include "builders/StageTextBuilders.h"
#include "data/ConquestTables.h"
#include "data/StageTables.h"
#include "dialogs/CSceneTip.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace BattleScreens {

namespace {

constexpr int kLevelImages = 4;

// Answers 0 without a kernel or data system and for a stage the table lacks. The year label passes
// that 0 on as the conquest id.
int StageConquestId(CKernel* kernel, int stageId) {
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return 0;
    const auto found = GetDataTable<SStageTable>(*data).Map.find(stageId);
    return found != GetDataTable<SStageTable>(*data).Map.end() ? found->second->ConquestId : 0;
}

}  // namespace

// Without a player faction the label keeps the text it already has.
void ShowGeneralCount(CElement* label, const CBattleInfo& battle) {
    const CBattleFactionInfo* player = battle.GetPlayerFaction();
    if (player != nullptr) SetRawText(label, Format("%d", static_cast<int>(player->GetGeneralList().size())));
}

// A missing goal group does not stop the heading: title, round, year and general count are written
// before the group is needed.
void FillConquestOverview(CKernel* kernel, CSceneBase& scene, const CBattleInfo& battle) {
    CElement* form = scene.GetForm();
    SetVisibleOf(form, "group_condition_campaign", false);
    CElement* group = scene.FindElement("group_condition_conquest");
    if (group != nullptr) group->Show();
    // The button is shown here but not hidden: in domain 1 it keeps the state the form gave it.
    if (battle.GetDomain() != 1) SetVisibleOf(form, "btn_conquest_victory_tips", true);
    scene.SetTitle(Format("stage_name_%d", GetStageBaseId(kernel, battle.GetRefStageId())));
    SetRawText(scene.FindElement("lbl_round"), Format("%d", battle.GetCurrentRound()));
    if (CElement* year = scene.FindElement("lbl_conquest_year")) {
        year->Show();
        SetRawText(year, FormatConquestRoundTime(kernel, StageConquestId(kernel, battle.GetRefStageId()),
                                                 battle.GetCurrentRound()));
    }
    SetVisibleOf(form, "gbox_general_num", true);
    ShowGeneralCount(scene.FindElement("lbl_generals"), battle);
    if (group == nullptr) return;
    // Exactly one of the two subgroups ends up visible, and each path sets both, so the form's
    // initial state does not matter.
    if (!battle.HasChallengeOptions()) {
        SetVisibleOf(group, "group_normal", true);
        SetVisibleOf(group, "group_challenge", false);
        FillGroupedGoalLists(kernel, form, group, &battle);
        return;
    }
    SetVisibleOf(group, "group_normal", false);
    CElement* challenge = group->FindElement("group_challenge");
    if (challenge == nullptr) return;
    challenge->Show();
    // The total counts every non-null option, while the list below takes only those with a score
    // above 0. Scores 3, 0 and 2 give a total of 5 and two rows.
    int sum = 0;
    for (const SChallConquestBuffSetting* option : battle.GetChallengeOptions())
        sum += option != nullptr ? option->Score : 0;
    if (CElement* score = challenge->FindElement("lbl_score"))
        SetRawText(score, FormatLocal(kernel, "challenge_cur_challenge_score", {sum}));
    auto* rows = FindChild<CRepeater>(challenge, "rpt_items");
    if (rows == nullptr) return;
    // Emptied first, because the rows are appended one by one and a second fill would otherwise
    // add to the old ones.
    rows->SetItemCount(0, true);
    for (const SChallConquestBuffSetting* option : battle.GetChallengeOptions()) {
        if (option == nullptr || option->Score <= 0) continue;
        CElement* row = rows->AddItems(1);
        if (row == nullptr) continue;
        // The tag is the link to ShowChallengeTip, which treats 0 as no option.
        if (CElement* button = row->FindElement("btn_challenge_item")) button->SetTag(option->Id);
        SetImageOf(row, "img_buff_icon", option->Icon + ".png");
        // At most one level image stays visible. BGLevel 2 shows img_level_2 and hides 1, 3 and 4;
        // a level outside 1 to 4 hides all four.
        for (int level = 1; level <= kLevelImages; ++level) {
            const std::string name = Format("img_level_%d", level);
            SetVisibleOf(row, name.c_str(), level == option->BGLevel);
        }
        SetRawText(row->FindElement("lbl_buff_score"), Format("%d", option->Score));
    }
}

void ShowChallengeTip(CKernel* kernel, CElement* sender) {
    if (kernel == nullptr || sender == nullptr || sender->GetTag() == 0) return;
    ISceneManager* manager = kernel->GetSceneManager();
    // The cast gives null when no tip scene comes back, and then nothing more is done.
    auto* tip =
        manager != nullptr ? dynamic_cast<CSceneTip*>(manager->OpenScene("SceneTip", CVarSet())) : nullptr;
    if (tip == nullptr) return;
    const CGuiManager* gui = CGuiManager::PeekInstance();
    // Without a GUI manager the tip is placed at 0, 0.
    const float x = gui != nullptr ? gui->GetLastTouch().x : 0.0f;
    const float y = gui != nullptr ? gui->GetLastTouch().y : 0.0f;
    tip->ShowNameTip(Format("challenge_effect_%d", sender->GetTag()), x, y, true, 0.0f, 0.0f, 1);
}

}  // namespace BattleScreens
