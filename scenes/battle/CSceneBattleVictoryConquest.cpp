/*
 * Shows a conquest's result, midway or final, on top of the base victory screen's reward, title
 * and busy handling. OnEntry takes the kind of result from its second argument, and FillConquest
 * shows the matching panel: goals for the midway one, counts, score and grade for the final one.
 * Continuing just closes the screen, with the battle kept. Quitting midway first writes the end of
 * the conquest through the log, the recorded result, the battle status and a save, in that order,
 * and then exits.
 */
#include "battle/CSceneBattleVictoryConquest.h"

#include <algorithm>
#include <map>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "base/knLog.h"
#include "battle/BattleScreenParts.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/GoalBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/LocalText.h"
#include "builders/RewardBuilders.h"
#include "controller/CBattleGameController.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/IProgress.h"
#include "profile/CEntityConquest.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

// An area counts as a city in the final result when its building has a facility of this type.
constexpr int kCityFacilityType = 10;
// The conquest log's line of a conquest left midway.
constexpr int kQuitLogBehaviour = 41;

// Passes a missing kernel on as missing data, so callers need to check just one pointer.
const CDataSystem* DataOf(CKernel* kernel) { return kernel != nullptr ? kernel->GetDataSystem() : nullptr; }

}  // namespace

// ---- Conquest ----

bool CSceneBattleVictoryConquest::Init(CKernel* /*kernel*/) {
    // The base Init is not called, so the arena buttons stay unregistered and btn_close leads to
    // OnQuit. Closing the midway result therefore counts as quitting, not as playing on.
    RegisterTipEvents();
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_close", &CSceneBattleVictoryConquest::OnQuit);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_quit", &CSceneBattleVictoryConquest::OnQuit);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_continue", [](CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
        // Continuing records nothing, and like quitting it waits until the title has finished.
        if (static_cast<CSceneBattleVictoryConquest*>(scene)->m_busy) return;
        BattleScreens::CloseSelf(kernel, scene->GetName());
    });
    return true;
}

bool CSceneBattleVictoryConquest::OnEntry(const IVarSet& arguments) {
    BattleScreens::PauseBattle(m_kernel, true);
    if (!LoadForm("form_battle_victory_conquest", true)) {
        KN_LOG_ERROR(
            "SceneBattleVictoryConquest: no form \"form_battle_victory_conquest\"; the battle is left as "
            "won");
        if (CBattleGameController* controller = BattleScreens::GetGameController(m_kernel))
            controller->ExitBattle(1);
        return false;
    }
    TakeReward(arguments);
    // If the argument is missing or not an integer, the kind keeps its present value, which is the
    // final result on a new object.
    if (arguments.GetCount() >= 2 && arguments.GetType(1) == IVarSet::kTypeInt)
        m_resultKind = arguments.GetInt(1);
    if (auto* progress =
            m_kernel != nullptr ? dynamic_cast<IProgress*>(m_kernel->GetEntity("Progress")) : nullptr)
        progress->ClearProgressFlag("conquestTutorial");
    const CBattleInfo* battle = BattleScreens::GetBattle(m_kernel);
    // The inherited OnUpdate reads the mode to decide whether it should keep the scroll arrows up
    // to date.
    m_gameMode = battle != nullptr ? battle->GetMode() : EGameMode::kCampaign;
    FillConquest(battle);
    // Calls RevealContent directly, not the base Reveal, and asks for full alpha when the content
    // is shown without a fade.
    PlayTitle("effect_ui13", false, [this](bool faded) { RevealContent(faded, true); });
    return true;
}

// Looks inside the shown panel first, because a search of the whole form could find a box of the
// same name in the hidden one. The form is the fallback when the panel has none.
void CSceneBattleVictoryConquest::FillRewardOf(CElement* panel) {
    CElement* box = panel != nullptr ? panel->FindElement("gbox_reward") : nullptr;
    FillRewardBox(box != nullptr ? box : FindElement("gbox_reward"));
}

void CSceneBattleVictoryConquest::FillConquest(const CBattleInfo* battle) {
    // Both panels are hidden before anything can return early, so a missing battle, a missing
    // player faction or an unknown kind leaves neither on show.
    SetVisibleOf(m_form, "group_result_midway", false);
    SetVisibleOf(m_form, "group_result_final", false);
    if (battle == nullptr) return;
    const std::string stageName = Localise(m_kernel, Format("stage_name_%d", battle->GetRefStageId()));
    SetRawText(FindElement("lbl_conquest_name_midway"), stageName);
    SetRawText(FindElement("lbl_conquest_name_final"), stageName);
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    if (player == nullptr) return;
    const bool final = m_resultKind == kFinalResult;
    // A kind other than 0 or 1, such as 2, shows no panel.
    if (!final && m_resultKind != kMidwayResult) return;
    CElement* panel = FindElement(final ? "group_result_final" : "group_result_midway");
    if (panel == nullptr) return;
    panel->Show();
    SetVisibleOf(m_form, final ? "img_title_final" : "img_title_midway", BattleScreens::IsEnglish(m_kernel));
    const CDataSystem* data = DataOf(m_kernel);
    if (const SConquestCountrySetting* row =
            data != nullptr ? FindConquestCountry(*data, battle->GetRefStageId(), player->GetCountryId())
                            : nullptr) {
        if (auto* stars = FindChild<CRepeater>(panel, "rpt_select_faction_stars")) {
            // Three stars are added whatever the rating. A Star of 2 gives ui_ico_star_2.png twice
            // and then ui_ico_star_3.png.
            for (int i = 0; i < 3; ++i) {
                if (CElement* star = stars->AddItems(1))
                    SetImageOf(star, "img_star", i < row->Star ? "ui_ico_star_2.png" : "ui_ico_star_3.png");
            }
        }
    }
    ShowCountryNameAndFlag(panel, player, false);
    SetRawText(panel->FindElement("lbl_round"), Format("%d", battle->GetCurrentRound()));
    if (!final) {
        if (auto* rows = FindChild<CRepeater>(panel, "rpt_goal")) {
            rows->SetItemCount(0, true);
            std::vector<CBattleGoalInfo*> goals;
            battle->GetMasterGoals(&goals);
            battle->GetBranchGoals(&goals);
            // Goals are grouped by condition. The map walks its keys in ascending order, and goals
            // within a group keep the order in which they were collected.
            std::map<int, std::vector<CBattleGoalInfo*>> named;
            std::map<int, std::vector<CBattleGoalInfo*>> other;
            for (CBattleGoalInfo* goal : goals) {
                goal->UpdateCurrentValue();
                (IsTargetGoalKind(goal->GetCondition()) ? named : other)[goal->GetCondition()].push_back(
                    goal);
            }
            // Groups that are not target goals come first. If 5 is a target kind and 2 and 3 are
            // not, goals of kinds 5, 2, 5, 3 give the groups 2, 3 and then 5 with two goals.
            for (const auto* groups : {&other, &named}) {
                for (const auto& [kind, list] : *groups)
                    AddConquestGoalGroupRows(m_kernel, list, panel, rows, BattleScreens::kFinishedColour,
                                             BattleScreens::kUnfinishedColour);
            }
        }
        FillRewardOf(panel);
        // The midway result ends here; everything below belongs to the final one.
        return;
    }
    if (battle->HasChallengeOptions()) {
        int sum = 0;
        // A null option adds nothing: scores of 10 and 15 with a null between them give 25.
        for (const auto* option : battle->GetChallengeOptions()) sum += option != nullptr ? option->Score : 0;
        SetRawText(panel->FindElement("lbl_chall_score"),
                   FormatLocal(m_kernel, "challenge_cur_challenge_score", {sum}));
    }
    std::vector<CBattleAreaInfo*> areas;
    player->GetPrimaryAreas(&areas);
    int cities = 0;
    for (const CBattleAreaInfo* area : areas) {
        const CBattleBuildingInfo* building = area->GetBuilding();
        if (building == nullptr) continue;
        std::vector<const SFacilitySetting*> facilities;
        building->GetFacilities(facilities);
        // Asks whether there is any such facility, so an area with two of them still counts as one
        // city.
        if (std::any_of(facilities.begin(), facilities.end(), [](const SFacilitySetting* f) {
                return f != nullptr && f->Type == kCityFacilityType;
            }))
            ++cities;
    }
    SetRawText(panel->FindElement("lbl_city_count"), Format("%d", cities));
    SetRawText(panel->FindElement("lbl_troop_count"), Format("%d", player->GetActionCount("DefeatLegion")));
    std::vector<CBattleFactionInfo*> slaves;
    player->GetAliveSlaveFactions(&slaves);
    // Conquered countries and living slave factions are added together: 3 and 2 show as 5.
    SetRawText(panel->FindElement("lbl_country_count"),
               Format("%d", static_cast<int>(player->GetConquerCountryIds().size() + slaves.size())));
    // These values are shown when there is no log or the log belongs to another conquest.
    int score = 0;
    int grade = 1;
    const auto* conquest =
        m_kernel != nullptr ? dynamic_cast<CEntityConquest*>(m_kernel->GetEntity("Conquest")) : nullptr;
    const CEntityConquest::TLog* log = conquest != nullptr ? conquest->GetCurrentLog() : nullptr;
    const SStageSetting* stage = nullptr;
    if (data != nullptr) {
        const auto found = GetDataTable<SStageTable>(*data).Map.find(battle->GetRefStageId());
        if (found != GetDataTable<SStageTable>(*data).Map.end()) stage = found->second;
    }
    // The current log is used just when its conquest id matches that of this battle's stage;
    // otherwise another conquest's score would appear here.
    if (log != nullptr && stage != nullptr && stage->ConquestId == log->conquestid()) {
        score = log->score();
        grade = log->grade();
    }
    SetRawText(panel->FindElement("lbl_score"), Format("%d", score));
    SetImageOf(panel, "img_grade", Format("ui_battle_result_grade_%d.png", grade));
    FillRewardOf(panel);
}

void CSceneBattleVictoryConquest::OnQuit(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = static_cast<CSceneBattleVictoryConquest*>(scene);
    if (self->m_busy) return;
    CBattleGameController* controller = BattleScreens::GetGameController(kernel);
    if (controller == nullptr) return;
    // The final result skips this block and goes straight to the exit.
    if (self->m_resultKind == kMidwayResult && controller->GetBattle() != nullptr) {
        CBattleInfo* battle = controller->GetBattle();
        // Quitting midway ends the conquest here: the log says so and its save goes.
        auto* conquest = kernel != nullptr
                             ? dynamic_cast<CEntityConquest*>(kernel->GetEntity(CEntityConquest::kName))
                             : nullptr;
        // The entry needs the player's country id as its argument. Without a player faction the
        // entry alone is left out, and the steps below still run.
        if (conquest != nullptr && battle->GetPlayerFaction() != nullptr) {
            CEntityConquest::TLogItem item;
            item.set_round(battle->GetCurrentRound());
            item.set_behaviortype(kQuitLogBehaviour);
            item.add_behaviorargs(battle->GetPlayerFaction()->GetCountryId());
            conquest->AddLogEntry(item);
        }
        controller->RecordConquestResult();
        // The status changes before AutoSave, so that the save step meets a battle already marked
        // as ended.
        controller->GetBattle()->SetStatus(CBattleGameController::kStatusEnded);
        controller->AutoSave(false);
    }
    // Comes last, after the steps above have finished with the battle.
    controller->ExitBattle(1);
}
