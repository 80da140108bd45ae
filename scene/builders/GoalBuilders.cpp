/*
 * Turns a battle's goals into localised, coloured text rows and measures or groups them for the
 * goal panels. Goals whose condition kind points at a city, country or province can be shown as a
 * heading with target names, while the others bring a whole sentence of their own. The list
 * fillers empty their repeaters, refresh each goal's current value and then append rows. The group
 * functions below them only append, so clearing and refreshing must come first. Mission rows with
 * rewards, the invasion stage title and a victory tip are built here as well.
 */
#include "builders/GoalBuilders.h"

#include <map>

#include "CKernel.h"
#include "CSceneBase.h"
#include "builders/BuilderTools.h"
#include "builders/LabelBuilders.h"
#include "builders/LocalText.h"
#include "controller/CBattleGameController.h"
#include "controls/CGroupRepeater.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "dialogs/CSceneTip.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventRules.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/IProfileDots.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace PublicMethod {

namespace {

using TGoals = std::vector<CBattleGoalInfo*>;

// Reads through the host of the goal's own battle, so the text helpers need no kernel.
std::string LocalText(const CBattleGoalInfo& goal, const std::string& key) {
    return goal.GetBattle().GetHost().GetLocalText(key);
}

// A null element or one of another class fails the cast and is left alone, so callers can pass a
// lookup result unchecked.
void ClearRows(CElement* repeater) {
    if (auto* group = dynamic_cast<CVGroupRepeater*>(repeater)) group->ClearItems();
}

float TextHeight(const CElement* label) {
    const auto* typed = dynamic_cast<const CLabel*>(label);
    return typed != nullptr ? typed->GetTextHeight() : 0.0f;
}

// One row holding the text in "lbl_condition", as high as its text; the height.
float AddTextRow(CElement* root, CElement* repeater, const std::string& text) {
    CGroupRepeaterItem* row = AddGroupRows(dynamic_cast<CVGroupRepeater*>(repeater), 1);
    if (row == nullptr) return 0.0f;
    CElement* label = FindChild(row, "lbl_condition");
    SetRawText(label, text);
    // The row alone wraps its text as a layout of the whole form would.
    if (root != nullptr) row->DoLayout();
    // Read only after the text is set and the row laid out, since wrapping decides the height. The
    // row then takes that height, and callers add up the returned values.
    const float height = TextHeight(label);
    row->SetHeight(height);
    return height;
}

// What a goal's X parameter refers to, which selects the lookup in GetTargetName.
enum class ETarget { kNone, kCity, kCountry, kProvince };

// The single place that sorts kinds into target and plain ones. A kind not listed here is shown by
// its own sentence, and its X parameter is never resolved to a name.
ETarget TargetOf(int kind) {
    switch (kind) {
        case 400:
        case 401:
            return ETarget::kCity;
        case 410:
        case 411:
            return ETarget::kCountry;
        case 420:
        case 421:
        case 422:
            return ETarget::kProvince;
        default:
            return ETarget::kNone;
    }
}

// The target's name; false when the target is unknown.
bool GetTargetName(const CBattleGoalInfo& goal, std::string& name) {
    // The X parameter identifies an area for the city and province kinds but a faction for the
    // country kinds. On a false return the name is left unchanged.
    const CBattleInfo& battle = goal.GetBattle();
    const int kind = goal.GetCondition();
    switch (TargetOf(kind)) {
        case ETarget::kCity: {
            CBattleAreaInfo* area = battle.GetArea(goal.GetParameterX());
            if (area == nullptr) return false;
            const CBattleBuildingInfo* building = area->GetBuilding();
            // A building's title id replaces the city id: title 12 in city 5 reads "city_name_12",
            // title 0 or no building reads "city_name_5".
            const int title = building != nullptr ? building->GetTitleId() : 0;
            name = LocalText(goal, Format("city_name_%d", title != 0 ? title : area->GetCityId()));
            return true;
        }
        case ETarget::kCountry: {
            const CBattleFactionInfo* faction = battle.GetFaction(goal.GetParameterX());
            if (faction == nullptr) return false;
            // The top country found for the faction goes before the faction's own country id,
            // which serves only when none is found.
            const SClaimSetting* top = battleevent::FindTopCountry(*faction);
            name = LocalText(goal, Format("country_%d", top != nullptr ? top->Id : faction->GetCountryId()));
            return true;
        }
        case ETarget::kProvince: {
            CBattleAreaInfo* area = battle.GetArea(goal.GetParameterX());
            const SProvinceSetting* province = area != nullptr ? area->GetProvinceSetting() : nullptr;
            if (province == nullptr) return false;
            // For province 7, kind 422 reads "province_name_7", while 420 and 421 read
            // "province_name_c_7".
            name = LocalText(goal,
                             Format(kind == 422 ? "province_name_%d" : "province_name_c_%d", province->Id));
            return true;
        }
        case ETarget::kNone:
            break;
    }
    return false;
}

// The colour strings are openings of a markup span that the "]" closes, so a colour passed in must
// not bring its own closing bracket.
std::string ColouredName(const CBattleGoalInfo& goal, const std::string& name, const std::string& done,
                         const std::string& notDone) {
    return (goal.IsFinished() ? done : notDone) + name + "]";
}

// The coloured names of the group joined by the comma text; unknown targets
// add nothing but keep their separator.
std::string JoinTargetNames(const TGoals& goals, const std::string& done, const std::string& notDone) {
    std::string text;
    // The first goal is used before the loop, so the group must not be empty, and its entries must
    // not be null. AddGroupedGoalRows meets this by dropping nulls while grouping.
    const std::string comma = LocalText(*goals.front(), "sign_comma");
    for (size_t i = 0; i < goals.size(); ++i) {
        if (i > 0) text += comma;
        std::string name;
        if (GetTargetName(*goals[i], name)) text += ColouredName(*goals[i], name, done, notDone);
    }
    return text;
}

// Each sentence is coloured by its own goal's state, so one joined row can mix finished and
// unfinished colours.
std::string JoinSentences(const TGoals& goals, const std::string& done, const std::string& notDone) {
    std::string text;
    const std::string comma = LocalText(*goals.front(), "sign_comma");
    for (size_t i = 0; i < goals.size(); ++i) {
        if (i > 0) text += comma;
        text += GetGoalRowText(*goals[i], done, notDone);
    }
    return text;
}

// Target kinds are only listed while the battle game controller holds a battle.
bool CanListTargets(CKernel* kernel) { return GetRunningBattle(kernel) != nullptr; }

float LabelHeight(const CElement* group, const char* name) {
    const CElement* label = FindChild(group, name);
    // The comparison with itself fails only for NaN. Such a height counts as 0, as it would
    // otherwise turn the whole sum in FillGoalLists into NaN.
    return label != nullptr && label->GetHeight() == label->GetHeight() ? label->GetHeight() : 0.0f;
}

}  // namespace

bool IsTargetGoalKind(int kind) { return TargetOf(kind) != ETarget::kNone; }

// Null without a kernel, without a controller, or when the controller is of another class, so one
// null check covers all these cases.
CBattleInfo* GetRunningBattle(CKernel* kernel) {
    auto* controller = kernel != nullptr
                           ? dynamic_cast<CBattleGameController*>(kernel->PeekBattleGameController())
                           : nullptr;
    return controller != nullptr ? controller->GetBattle() : nullptr;
}

// The goal text holds two pairs of markers, placeholders 8 and 9 for the finished look and 10 and
// 11 for the unfinished one. The pair that fits the state becomes the colour and its closing
// bracket, and the other pair is replaced with empty text so that it doesn't show.
std::string GetGoalRowText(const CBattleGoalInfo& goal, const std::string& doneColour,
                           const std::string& notDoneColour) {
    const std::string text = goal.GetText();
    if (goal.IsFinished()) {
        const std::string marked = ReplacePlaceholderRange(text.c_str(), 8, 9, {doneColour, "]"});
        return ReplacePlaceholderRange(marked.c_str(), 10, 11, {"", ""});
    }
    const std::string marked = ReplacePlaceholderRange(text.c_str(), 10, 11, {notDoneColour, "]"});
    return ReplacePlaceholderRange(marked.c_str(), 8, 9, {"", ""});
}

// Does not refresh the goal, so callers that need the present value call UpdateCurrentValue first,
// as FillMissionList does.
void FormatGoalRow(const CBattleGoalInfo* goal, CElement* label, const std::string& doneColour,
                   const std::string& notDoneColour) {
    if (goal == nullptr || label == nullptr) return;
    SetRawText(label, GetGoalRowText(*goal, doneColour, notDoneColour));
}

float AddGoalRows(CElement* root, CElement* repeater, const std::vector<CBattleGoalInfo*>& goals) {
    if (repeater == nullptr) return 0.0f;
    ClearRows(repeater);
    float height = 0.0f;
    for (CBattleGoalInfo* goal : goals) {
        if (goal == nullptr) continue;
        // Comes before the text is built, so that the row is made from the refreshed goal.
        goal->UpdateCurrentValue();
        height += AddTextRow(root, repeater, GetGoalRowText(*goal, kGoalDoneColour, kGoalNotDoneColour));
    }
    return height;
}

// Returns the height of the titles plus all rows, so a caller can size the panel. With titles of
// 20, two main rows of 30, one failure row of 30 and no branch goals it is 20 + 20 + 60 + 30 =
// 130.
float FillGoalLists(CKernel* /*kernel*/, CElement* root, CElement* group, const CBattleInfo* battle) {
    if (group == nullptr || battle == nullptr) return 0.0f;
    CElement* master = FindChild(group, "rpt_victory_condition");
    CElement* branch = FindChild(group, "rpt_victory_branch_condition");
    CElement* failure = FindChild(group, "rpt_failure_condition");
    ClearRows(master);
    ClearRows(branch);
    ClearRows(failure);
    TGoals masterGoals;
    TGoals branchGoals;
    TGoals failureGoals;
    battle->GetMasterGoals(&masterGoals);
    battle->GetBranchGoals(&branchGoals);
    battle->GetFailureGoals(&failureGoals);
    const bool branchShown = !branchGoals.empty();
    SetVisibleOf(group, "lbl_branch_goal_title", branchShown);
    float height = LabelHeight(group, "lbl_main_goal_title") + LabelHeight(group, "lbl_failure_goal_title");
    // A hidden branch title takes no part in the sum, so this test has to match the visibility set
    // above.
    if (branchShown) height += LabelHeight(group, "lbl_branch_goal_title");
    height += AddGoalRows(root, master, masterGoals);
    height += AddGoalRows(root, branch, branchGoals);
    height += AddGoalRows(root, failure, failureGoals);
    return height;
}

// Differs from FillGoalLists in that goals of one kind share rows, the failure list is not touched
// and no height is returned.
void FillGroupedGoalLists(CKernel* kernel, CElement* root, CElement* group, const CBattleInfo* battle) {
    if (group == nullptr || battle == nullptr) return;
    CElement* master = FindChild(group, "rpt_victory_condition");
    CElement* branch = FindChild(group, "rpt_victory_branch_condition");
    // Needed here because AddGroupedGoalRows appends to whatever rows are present.
    ClearRows(master);
    ClearRows(branch);
    TGoals masterGoals;
    TGoals branchGoals;
    battle->GetMasterGoals(&masterGoals);
    battle->GetBranchGoals(&branchGoals);
    SetVisibleOf(group, "lbl_branch_goal_title", !branchGoals.empty());
    AddGroupedGoalRows(kernel, root, master, masterGoals);
    AddGroupedGoalRows(kernel, root, branch, branchGoals);
}

void AddGroupedGoalRows(CKernel* kernel, CElement* root, CElement* repeater,
                        const std::vector<CBattleGoalInfo*>& goals) {
    if (repeater == nullptr) return;
    // Maps keep the kinds in ascending order, and goals of one kind stay in list order. Kinds 410,
    // 5, 400, 5 come out as one joined row for 5, then the rows for 400, then those for 410.
    std::map<int, TGoals> plain;
    std::map<int, TGoals> targets;
    for (CBattleGoalInfo* goal : goals) {
        if (goal == nullptr) continue;
        goal->UpdateCurrentValue();
        (IsTargetGoalKind(goal->GetCondition()) ? targets : plain)[goal->GetCondition()].push_back(goal);
    }
    // Plain kinds go first whatever their number, which is why there are two maps and not one.
    for (const auto* groups : {&plain, &targets}) {
        for (const auto& [kind, group] : *groups) {
            AddGoalGroupRows(kernel, group, root, repeater, kGoalDoneColour, kGoalNotDoneColour);
        }
    }
}

// Expects goals of a single kind, since the first one decides the form and the heading for all. A
// target group gives two rows, the heading and the joined names; a plain group gives one.
void AddGoalGroupRows(CKernel* kernel, const std::vector<CBattleGoalInfo*>& goals, CElement* root,
                      CElement* repeater, const std::string& doneColour, const std::string& notDoneColour) {
    if (goals.empty() || goals.front() == nullptr || repeater == nullptr) return;
    const CBattleGoalInfo& first = *goals.front();
    const int kind = first.GetCondition();
    if (!IsTargetGoalKind(kind)) {
        AddTextRow(root, repeater, JoinSentences(goals, doneColour, notDoneColour));
        return;
    }
    // Without a running battle a target group adds no row at all, not even its heading.
    if (!CanListTargets(kernel)) return;
    AddTextRow(root, repeater, LocalText(first, Format("goal_condition_%d", kind)));
    AddTextRow(root, repeater, JoinTargetNames(goals, doneColour, notDoneColour));
}

// Heading and target name share one label here. If the target is unknown, the heading stands
// alone.
void FormatGoalWithTarget(const CBattleGoalInfo* goal, CElement* label, const std::string& doneColour,
                          const std::string& notDoneColour) {
    if (goal == nullptr || label == nullptr) return;
    std::string text = LocalText(*goal, Format("goal_condition_%d", goal->GetCondition()));
    std::string name;
    if (IsTargetGoalKind(goal->GetCondition()) && GetTargetName(*goal, name))
        text += ColouredName(*goal, name, doneColour, notDoneColour);
    SetRawText(label, text);
}

// The short form of AddGoalGroupRows: a target group takes one row that names just its first
// goal's target, with dots for the rest.
void AddConquestGoalGroupRows(CKernel* kernel, const std::vector<CBattleGoalInfo*>& goals, CElement* root,
                              CElement* repeater, const std::string& doneColour,
                              const std::string& notDoneColour) {
    if (goals.empty() || goals.front() == nullptr || repeater == nullptr) return;
    const CBattleGoalInfo& first = *goals.front();
    const int kind = first.GetCondition();
    if (!IsTargetGoalKind(kind)) {
        AddTextRow(root, repeater, JoinSentences(goals, doneColour, notDoneColour));
        return;
    }
    if (!CanListTargets(kernel)) return;
    std::string text = LocalText(first, Format("goal_condition_%d", kind));
    std::string name;
    if (GetTargetName(first, name)) text += ColouredName(first, name, doneColour, notDoneColour);
    // Two or more goals add the dots, in the done colour whatever the goals' state. The kernel can
    // be used unchecked, because CanListTargets is false for a null one.
    if (goals.size() > 1) text += doneColour + (kernel->IsLanguage("cn") ? "......]" : "...]");
    AddTextRow(root, repeater, text);
}

// The title changes only when each lookup succeeds: the battle's stage, then that stage's chapter,
// which must be of type 4, then an invader country above 0. Otherwise the scene keeps the title it
// has.
void SetInvasionStageTitle(CKernel* kernel, const CBattleInfo* battle, CSceneBase* scene) {
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (data == nullptr || battle == nullptr) return;
    const auto& stages = GetDataTable<SStageTable>(*data).Map;
    const auto stage = stages.find(battle->GetRefStageId());
    if (stage == stages.end()) return;
    const auto& chapters = GetDataTable<SChapterTable>(*data).Map;
    const auto chapter = chapters.find(stage->second->ChapterId);
    if (chapter == chapters.end() || chapter->second->Type != 4) return;
    const auto* empire = dynamic_cast<const IEmpireDots*>(kernel->GetEntity("Empire"));
    const int country = empire != nullptr ? empire->GetInvaderCountry() : 0;
    if (country <= 0 || scene == nullptr) return;
    scene->SetTitle(
        FormatLocal(kernel, "invasion_stage_title", {Localise(kernel, Format("country_%d", country))}));
}

// Needs a running battle. Without one it returns before clearing, so rows from an earlier call
// remain.
void FillMissionList(CKernel* kernel, CElement* repeater) {
    auto* rows = dynamic_cast<CVGroupRepeater*>(repeater);
    CBattleInfo* battle = GetRunningBattle(kernel);
    if (rows == nullptr || battle == nullptr) return;
    rows->ClearItems();
    // Factions carry no role setting yet: every mission title uses role 0.
    const int role = 0;
    TGoals missions;
    battle->GetMissionGoals(&missions);
    // Pairs a reward getter with its icon, so a new reward needs only a new table entry. The table
    // order is the order of the cells.
    struct SReward {
        int (CBattleGoalInfo::*amount)() const;
        const char* icon;
    };
    static constexpr SReward kRewards[] = {
        {&CBattleGoalInfo::GetRewardCoin, "ui_ico_coin.png"},
        {&CBattleGoalInfo::GetRewardFood, "ui_ico_food.png"},
        {&CBattleGoalInfo::GetRewardTech, "ui_ico_tech.png"},
        {&CBattleGoalInfo::GetRewardMana, "ui_ico_mana.png"},
        {&CBattleGoalInfo::GetRewardFeat, "ui_ico_feat.png"},
    };
    for (CBattleGoalInfo* goal : missions) {
        if (goal == nullptr) continue;
        goal->UpdateCurrentValue();
        CGroupRepeaterItem* row = AddGroupRows(rows, 1);
        if (row == nullptr) continue;
        SetVisibleOf(row, "img_ok", goal->IsFinished());
        SetTextKey(FindChild(row, "lbl_mission_title"), Format("mission_title_%d_%d", role, goal->GetId()));
        CElement* sentence = FindChild(row, "lbl_mission_str");
        // Target kinds get the heading with a name; for other kinds the goal's own text is used.
        // Both rely on the refresh above.
        if (IsTargetGoalKind(goal->GetCondition())) {
            FormatGoalWithTarget(goal, sentence, kGoalDoneColour, kGoalNotDoneColour);
        } else {
            FormatGoalRow(goal, sentence, kGoalDoneColour, kGoalNotDoneColour);
        }
        // The layout may use either repeater class under this name, so both are looked up and the
        // group repeater is preferred when cells are added.
        auto* rewards = FindChild<CVGroupRepeater>(row, "rpt_mission_reward");
        auto* rewardCells = FindChild<CRepeater>(row, "rpt_mission_reward");
        if (rewards != nullptr) rewards->ClearItems();
        if (rewardCells != nullptr) rewardCells->SetItemCount(0, true);
        for (const SReward& reward : kRewards) {
            const int amount = (goal->*reward.amount)();
            // Only positive amounts get a cell: coin 100, food 0 and feat 5 give two cells, coin
            // and then feat.
            if (amount <= 0) continue;
            CElement* cell = rewards != nullptr
                                 ? static_cast<CElement*>(rewards->AddItem())
                                 : (rewardCells != nullptr ? rewardCells->AddItems(1) : nullptr);
            SetImageOf(cell, "img_mission_reward_icon", reward.icon);
            SetRawText(FindChild(cell, "lbl_mission_reward_value"), Format("%d", amount));
        }
    }
}

void OnConquestVictoryTipsTouched(CKernel* kernel, CElement* touched) {
    ISceneManager* manager = kernel != nullptr ? kernel->GetSceneManager() : nullptr;
    if (manager == nullptr || touched == nullptr) return;
    auto* tip = dynamic_cast<CSceneTip*>(manager->OpenScene("SceneTip", CVarSet()));
    if (tip == nullptr) return;
    const knVec2 at = touched->GetWorldPosition();
    // Half the width is added to x and y is kept: an element at x 200 with width 60 puts the tip
    // at 230.
    tip->ShowNameTip("conquest_victory_tips", at.x + touched->GetWidth() * 0.5f, at.y, true, 0.0f, 0.0f,
                     0xFFFFFFFFu);
}

}  // namespace PublicMethod
