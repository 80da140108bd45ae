/*
 * Draws the round, stocks, gains, scores and turn buttons of the battle HUD and turns clicks on
 * them into controller calls. OnFormLoaded caches the form's elements and OnFormUnloaded clears
 * them, so the refreshers belong between the two. Listen ties battle events to the refreshers,
 * which fetch the controller and the battle afresh from m_hud on each call and leave early when
 * one they need is null. Clicks mostly set a controller flag or push a command, and the events
 * hooked in Listen then bring the buttons up to date. OnTurnBegan runs the wider redraw: base info
 * first, then the buttons, the flag and the round banner.
 */
#include "battle/hud/CBattleHudTurnBar.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "battle/hud/CBattleHudAffairs.h"
#include "battle/hud/CBattleHudDiplomacyBar.h"
#include "battle/hud/CBattleHudEvents.h"
#include "battle/hud/CBattleHudMenus.h"
#include "battle/hud/CSceneBattleGame.h"
#include "battle/hud/HudPartClicks.h"
#include "builders/BuilderTools.h"
#include "builders/LabelBuilders.h"
#include "builders/SaveInfoBuilders.h"
#include "command/BattleChallengeCommand.h"
#include "controller/CBattleGameController.h"
#include "data/ConquestTables.h"
#include "data/ExpeditionTables.h"
#include "data/MapTables.h"
#include "dialogs/CSceneConfirm.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CButton.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;

namespace {

// A lower bound for the zoom when the camera jumps to an idle legion, not a fixed zoom.
constexpr float kDefaultZoom = 1.0f;
constexpr const char* kRelicSelectScene = "SceneRogueRelicSelect";

// Entry i is a stock and entry 3 + i its gain per round. The order must stay coin, food, tech,
// because the refreshers address the labels by index, and there must be six names, because
// OnFormLoaded reads one for each slot of m_resLabels.
const char* const kResLabelNames[] = {"lbl_coin",       "lbl_food",       "lbl_tech",
                                      "lbl_round_coin", "lbl_round_food", "lbl_round_tech"};

}  // namespace

// Null goals are skipped and an empty list counts as done, so a conquest without missions gets no
// mission button from RefreshBaseInfo.
bool CBattleHudTurnBar::AllMissionsDone(const CBattleInfo& battle) {
    std::vector<CBattleGoalInfo*> goals;
    battle.GetMissionGoals(&goals);
    for (const CBattleGoalInfo* goal : goals)
        if (goal != nullptr && !goal->IsFinished()) return false;
    return true;
}

// The handlers capture this, so the bar has to outlive its registrations in events.
void CBattleHudTurnBar::Listen(CBattleHudEvents& events) {
    events.Add(BattleEvent::kTurnBegan, [this](void*) { OnTurnBegan(); });
    for (EBattleEvent event : {BattleEvent::kAutoModeChanged, BattleEvent::kAutoFinishChanged,
                               BattleEvent::kDeploymentEnded, BattleEvent::kExpeditionBegun}) {
        // These events change who controls the turn, so the area selection is dropped before the
        // buttons are redrawn. The map may be null, and the redraw still runs.
        events.Add(event, [this](void*) {
            if (CBattleGameMap* map = m_hud.GetMap()) map->SetSelectedArea(nullptr);
            Refresh();
        });
    }
    events.Add(BattleEvent::kBattleEventRan, [this](void*) { RefreshDayWeather(); });
    for (EBattleEvent event :
         {BattleEvent::kCoinChanged, BattleEvent::kTechChanged, BattleEvent::kFoodChanged}) {
        // The event is captured by value because the loop variable is gone when the handler runs.
        // The payload has to be a CBattleFactionInfo pointer or null, since the cast from void*
        // checks nothing. The scene event is raised for any faction's change, while the label
        // rolls only for the player's.
        events.Add(event, [this, event](void* data) {
            RollResourceLabel(event, static_cast<CBattleFactionInfo*>(data));
            RaiseSceneEvent("SceneEvent_BattleResChanged", data);
        });
    }
    events.Add(BattleEvent::kScoreChanged, [this](void*) { RefreshScores(); });
    events.Add(BattleEvent::kBattleBuffsRan, [this](void*) { RefreshBaseInfo(); });
}

void CBattleHudTurnBar::OnFormLoaded() {
    m_baseInfo = m_hud.Find("gbox_base_info");
    m_playerFaction = m_hud.Find("gbox_player_faction");
    m_otherFaction = m_hud.Find("gbox_other_faction");
    m_curCountryFlag = m_hud.Find("gbox_cur_country_flag");
    m_day = m_hud.Find("btn_day");
    m_auto = m_hud.Find("btn_auto");
    m_idleLegion = m_hud.Find("btn_idle_legion");
    m_idleGroup = m_hud.Find("btn_idle_group");
    m_end = m_hud.Find("btn_end");
    m_challenge = m_hud.Find("btn_challenge");
    m_challengeAutoEmbattle = m_hud.Find("btn_challenge_auto_embattle");
    m_skip = m_hud.Find("btn_skip");
    m_mission = m_hud.Find("btn_mission");
    m_pause = m_hud.Find("btn_pause");
    for (size_t i = 0; i < m_resLabels.size(); ++i) m_resLabels[i] = m_hud.Find(kResLabelNames[i]);
}

// The cached pointers lead into the form, so they must not survive it. An element newly cached in
// OnFormLoaded needs an entry here too. m_idleCursor is kept, as OnIdleLegionClick checks its
// range before use.
void CBattleHudTurnBar::OnFormUnloaded() {
    for (CElement** element :
         {&m_baseInfo, &m_playerFaction, &m_otherFaction, &m_curCountryFlag, &m_day, &m_auto, &m_idleLegion,
          &m_idleGroup, &m_end, &m_challenge, &m_challengeAutoEmbattle, &m_skip, &m_mission, &m_pause})
        *element = nullptr;
    m_resLabels.fill(nullptr);
}

// Redraws the base-info box in two steps: the parts that depend on the mode are set in the switch,
// then the flag, stocks, gains and role badges are filled in for the player's faction. The box
// itself is shown even when there is no battle yet.
void CBattleHudTurnBar::RefreshBaseInfo() {
    CSceneBattleGame::SetShown(m_baseInfo, true);
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || battle == nullptr) return;
    // Written before the player check, so the round number is right even in a battle without a
    // player faction.
    PublicMethod::SetRawText(FindChild(m_baseInfo, "lbl_round"), Format("%d", battle->GetCurrentRound()));
    CBattleFactionInfo* player = battle->GetPlayerFaction();
    if (player == nullptr) return;
    // These three are hidden up front so that a mode only has to show what it uses. A case that
    // needs one of them must show it again itself.
    CSceneBattleGame::SetShown(m_hud.Find("gbox_report_border"), false);
    CSceneBattleGame::SetShown(m_hud.Find("gbox_conquest_menu"), false);
    CSceneBattleGame::SetShown(m_hud.Find("btn_exchange_res"), false);
    // The button's parent is what gets shown or hidden, so whatever else sits in that box goes
    // with it. Without a day button there is no box to switch.
    CElement* dayBox = m_day != nullptr ? m_day->GetParent() : nullptr;
    const bool autoAllowed = controller->IsAutoButtonAllowed();
    switch (battle->GetMode()) {
        case EGameMode::kConquest:
            CSceneBattleGame::SetShown(m_hud.Find("gbox_report_border"), true);
            CSceneBattleGame::SetShown(m_hud.Find("btn_exchange_res"), true);
            CSceneBattleGame::SetShown(dayBox, false);
            // In domain 1 neither the mission button nor the conquest menu is shown from here;
            // that domain gets the role badges of RefreshRoleIcons instead.
            if (battle->GetDomain() != 1) {
                if (!AllMissionsDone(*battle)) CSceneBattleGame::SetShown(m_mission, true);
                CSceneBattleGame::SetShown(m_hud.Find("gbox_conquest_menu"), true);
            }
            RefreshFeatButton();
            // Conquest also keeps the auto button away during the embattle phase, in line with
            // ToggleAutoMode, which refuses to switch auto on then. The default case below tests
            // only the controller's permission.
            CSceneBattleGame::SetShown(m_auto, !controller->IsEmbattlePhase() && autoAllowed);
            break;
        case EGameMode::kRogue:
            CSceneBattleGame::SetShown(m_hud.GetMenus().GetCountryResInfo(), false);
            CSceneBattleGame::SetShown(m_hud.Find("gbox_rogue_res_info"), true);
            CSceneBattleGame::SetShown(dayBox, true);
            CSceneBattleGame::SetShown(m_auto, false);
            CSceneBattleGame::SetShown(m_hud.Find("gbox_report_border"), true);
            break;
        case EGameMode::kArena:
            CSceneBattleGame::SetShown(m_hud.GetMenus().GetCountryResInfo(), false);
            CSceneBattleGame::SetShown(m_hud.Find("gbox_arena_res_info"), true);
            CSceneBattleGame::SetShown(dayBox, true);
            CSceneBattleGame::SetShown(m_auto, false);
            break;
        // Campaign, expedition, challenge and the other modes without a case of their own land
        // here. Only the campaign adds the mission button, and the resource box follows the
        // battle's own asset flag.
        default:
            if (battle->GetMode() == EGameMode::kCampaign) CSceneBattleGame::SetShown(m_mission, true);
            CSceneBattleGame::SetShown(m_hud.GetMenus().GetCountryResInfo(), battle->IsAssetVisible());
            CSceneBattleGame::SetShown(dayBox, true);
            CSceneBattleGame::SetShown(m_auto, autoAllowed);
            break;
    }
    // The expedition's flag is left to the expedition screens; every other mode shows the player's.
    if (battle->GetMode() != EGameMode::kExpedition && player->GetCountry() != nullptr)
        PublicMethod::SetCountryFlagImage(FindChild(m_baseInfo, "img_self_flag"), player->GetCountry()->Flag,
                                          false);
    // Same order as the first three labels. The numbers are set at once here, whereas
    // RollResourceLabel rolls them when a stock changes during play.
    const int stocks[] = {player->GetCoin(), player->GetFood(), player->GetTech()};
    for (size_t i = 0; i < 3; ++i) PublicMethod::SetRawText(m_resLabels[i], Format("%d", stocks[i]));
    RefreshRoundGains();
    RefreshRoleIcons();
}

// Rebuilds the badge rows from nothing on each call, so it can be repeated without piling up rows.
void CBattleHudTurnBar::RefreshRoleIcons() {
    auto* roles = dynamic_cast<CRepeater*>(m_hud.Find("rpt_role_icon"));
    if (roles == nullptr) return;
    // Emptied before the checks below, so that a battle without a player, outside domain 1 or
    // without a valid role shows no badges left from an earlier call.
    roles->SetItemCount(0, true);
    CBattleInfo* battle = m_hud.GetBattle();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (player == nullptr || battle->GetDomain() != 1) return;
    const SConquestCountrySetting* role = player->GetRoleSetting();
    if (role == nullptr || role->Role < 1 || role->Role > 5) return;
    // Each of the role's two badges that the sheets draw gets a row.
    for (int tag = 0; tag < 2; ++tag) {
        const std::string image = Format("ui_ico_role_%d_%d.png", role->Role, tag);
        // Tested before a row is added, so a missing picture leaves no blank row. Role 3 tries
        // ui_ico_role_3_0.png and ui_ico_role_3_1.png; if only the first exists, the list has one
        // row.
        if (!PublicMethod::HasImage(image)) continue;
        auto* row = static_cast<CElement*>(roles->AddItems(1));
        auto* button =
            dynamic_cast<GUI::CButton*>(row != nullptr ? row->FindElement("btn_role_desc") : nullptr);
        if (button == nullptr) continue;
        // The tag keeps the badge's number, which can differ from the row's position when the
        // first badge has no picture.
        button->SetTag(tag);
        button->SetNormalImage(image);
        button->SetPressedImage(image);
    }
}

void CBattleHudTurnBar::RefreshRoundGains() {
    int nets[3] = {0, 0, 0};
    CBattleInfo* battle = m_hud.GetBattle();
    // GetRoundNetGains writes nothing without a player, so leaving here keeps the labels as they
    // are instead of showing +0 in all three.
    if (battle == nullptr || battle->GetPlayerFaction() == nullptr) return;
    GetRoundNetGains(&nets[0], &nets[1], &nets[2]);
    for (size_t i = 0; i < 3; ++i) {
        auto* label = dynamic_cast<CLabel*>(m_resLabels[3 + i]);
        if (label == nullptr) continue;
        uint32_t colour = 0;
        // FormatGain fills in the colour as well as the text, so it has to run before the colour
        // is applied.
        label->SetString(FormatGain(nets[i], &colour));
        label->SetTextColor(colour);
    }
}

// Chooses the button set from the faction on turn: nobody, another faction, or the player. In the
// player's turn the controller's auto flags and the embattle phase decide further. It can be
// called at any time, since it reads the current state and sets visibility outright rather than
// toggling it.
void CBattleHudTurnBar::Refresh() {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || battle == nullptr) return;
    PublicMethod::SetImageName(m_auto,
                               controller->IsAutoMode() ? "ui_btn_auto_on.png" : "ui_btn_auto_off.png");
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    // Used when the player is not on turn, so that menus and panels opened during the player's
    // turn do not stay open over someone else's.
    const auto closeAll = [this] {
        m_hud.GetMenus().SlideConquestMenu(false);
        m_hud.GetMenus().SlideRogueMenu(false);
        m_hud.HidePanels();
    };
    if (current == nullptr) {
        CSceneBattleGame::SetShown(m_playerFaction, false);
        CSceneBattleGame::SetShown(m_otherFaction, false);
        closeAll();
    } else if (!current->IsPlayer()) {
        CSceneBattleGame::SetShown(m_playerFaction, false);
        CSceneBattleGame::SetShown(m_otherFaction, true);
        closeAll();
        const EGameMode mode = battle->GetMode();
        // Skipping is offered in another faction's turn unless the mode is the arena, fast forward
        // already runs, or a conquest is on auto. A campaign on auto therefore still shows the
        // button, while a conquest on auto does not.
        CSceneBattleGame::SetShown(m_skip, mode != EGameMode::kArena && !controller->IsFastForward() &&
                                               !(mode == EGameMode::kConquest && controller->IsAutoMode()));
    } else {
        CSceneBattleGame::SetShown(m_otherFaction, false);
        CSceneBattleGame::SetShown(m_playerFaction, true);
        // Both affair boxes hold a child named btn_affair, so each is looked up inside its own
        // box; a search of the whole form could not tell them apart by name.
        CElement* const affairs[] = {FindChild(m_hud.GetAffairs().GetInnerAffair(), "btn_affair"),
                                     FindChild(m_hud.GetAffairs().GetOuterAffair(), "btn_affair"),
                                     m_hud.Find("btn_relation"),
                                     m_hud.Find("btn_faction"),
                                     m_hud.Find("btn_march"),
                                     m_hud.Find("gbox_conquest_dialogs")};
        // While the controller plays or finishes the turn by itself, the player gets no buttons to
        // act with and no selected area.
        if (controller->IsAutoMode() || controller->IsAutoFinish()) {
            if (CBattleGameMap* map = m_hud.GetMap()) map->SetSelectedArea(nullptr);
            for (CElement* button : {m_idleLegion, m_idleGroup, m_end, m_challenge, m_challengeAutoEmbattle})
                CSceneBattleGame::SetShown(button, false);
            for (CElement* affair : affairs) CSceneBattleGame::SetShown(affair, false);
        } else {
            // Embattling and playing exclude each other: the challenge button stands in for the
            // end and idle buttons until the deployment is over.
            const bool embattle = controller->IsEmbattlePhase();
            CSceneBattleGame::SetShown(m_idleLegion, !embattle);
            CSceneBattleGame::SetShown(m_idleGroup, !embattle);
            CSceneBattleGame::SetShown(m_end, !embattle);
            CSceneBattleGame::SetShown(m_challenge, embattle);
            // With nowhere left to embattle the automatic embattle has nothing to do.
            CSceneBattleGame::SetShown(m_challengeAutoEmbattle, embattle && HasEmbattleArea());
            for (CElement* affair : affairs)
                CSceneBattleGame::SetShown(affair, battle->GetMode() == EGameMode::kConquest);
        }
    }
    // The player's branch has already decided about these dialogs, so only the other two cases
    // need them hidden here.
    if (current == nullptr || !current->IsPlayer())
        CSceneBattleGame::SetShown(m_hud.Find("gbox_conquest_dialogs"), false);
    m_hud.GetDiplomacyBar().RefreshProvincePoint();
    // The idle counts.
    PublicMethod::SetRawText(m_hud.Find("lbl_idle_legion_count"),
                             Format("%d", static_cast<int>(m_hud.GetIdleLegions().size())));
}

// Shows the flag and name of the faction on turn, only for factions other than the player and only
// once the embattle phase is over.
void CBattleHudTurnBar::RefreshCurrentCountryFlag() {
    // Hidden first, so that each early return below leaves no flag of the previous faction on
    // screen.
    CSceneBattleGame::SetShown(m_curCountryFlag, false);
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || battle == nullptr || controller->IsEmbattlePhase()) return;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    if (current == nullptr || current->IsPlayer()) return;
    CSceneBattleGame::SetShown(m_curCountryFlag, true);
    auto* flag = FindChild<CImage>(m_curCountryFlag, "img_cur_country_flag");
    if (current->GetCountry() != nullptr)
        PublicMethod::SetCountryFlagImage(flag, current->GetCountry()->Flag, true);
    auto* name = FindChild<CLabel>(m_curCountryFlag, "lbl_cur_country_name");
    if (name != nullptr) {
        // An expedition shows the flag without a name. Elsewhere the name goes in as a text key
        // built from the id, so country 7 gives country_7.
        if (battle->GetMode() == EGameMode::kExpedition)
            name->SetString("");
        else
            name->SetText(Format("country_%d", current->GetCountryId()));
    }
    // The flag and the name have just changed, so the layout runs before their widths are measured
    // for the backing.
    if (m_hud.GetForm() != nullptr) m_hud.GetForm()->DoLayout();
    // The backing is half the flag's width plus the text's width plus 200. A flag 80 wide and a
    // name 120 wide give 40 + 120 + 200 = 360; a missing flag or name counts as 0.
    if (CElement* back = FindChild(m_curCountryFlag, "img_cur_country_back"))
        back->SetWidth((flag != nullptr ? flag->GetWidth() * 0.5f : 0.0f) +
                       (name != nullptr ? name->GetTextWidth(true) : 0.0f) + 200.0f);
}

void CBattleHudTurnBar::RefreshDayWeather() {
    CBattleInfo* battle = m_hud.GetBattle();
    if (battle == nullptr) return;
    // A time other than 0 or 1 leaves the button's picture as it was.
    if (battle->GetTime() == 0) PublicMethod::SetImageName(m_day, "ui_ico_day.png");
    if (battle->GetTime() == 1) PublicMethod::SetImageName(m_day, "ui_ico_night.png");
    auto* weather = FindChild<CImage>(m_day, "img_weather");
    if (weather == nullptr) return;
    // A value without a case keeps the picture set before, and the visibility below then follows
    // that picture.
    switch (battle->GetWeather()) {
        case 2:
            weather->SetImage("ui_ico_terrain_10200.png");
            break;
        case 1:
            weather->SetImage("ui_ico_terrain_11500.png");
            break;
        case 0:
            weather->SetImage("");
            break;
        default:
            break;
    }
    // Clear weather leaves the corner empty, not an empty frame.
    weather->SetVisible(!weather->GetSourceName().empty());
}

// Changes of other factions and a null faction are ignored. An event that is neither coin nor tech
// is treated as food, so a fourth resource would need its own branch here.
void CBattleHudTurnBar::RollResourceLabel(int eventId, CBattleFactionInfo* faction) {
    if (faction != nullptr && faction->IsPlayer()) {
        const bool coin = eventId == BattleEvent::kCoinChanged;
        const bool tech = eventId == BattleEvent::kTechChanged;
        const char* name = coin ? "lbl_coin" : tech ? "lbl_tech" : "lbl_food";
        const int value = coin ? faction->GetCoin() : tech ? faction->GetTech() : faction->GetFood();
        PublicMethod::RollLabelNumber(dynamic_cast<CLabel*>(m_hud.Find(name)), value);
        // The gains depend on the stocks too: in a conquest, GetRoundNetGains takes off the cost
        // of jobs only when the stock can bear it, so a changed stock can change a gain.
        RefreshRoundGains();
    }
}

void CBattleHudTurnBar::RefreshScores() {
    CBattleInfo* battle = m_hud.GetBattle();
    if (battle == nullptr) return;
    if (battle->GetMode() == EGameMode::kRogue) {
        CElement* box = m_hud.Find("gbox_rogue_res_info");
        PublicMethod::RollLabelNumber(FindChild<CLabel>(box, "lbl_rogue_score"), battle->GetScore());
        // The rows are walked from the last to the first and the first one whose Score is reached
        // wins, which needs the table sorted by rising Score. With rows at 0, 100 and 300 and a
        // score of 150, the row at 300 is passed over and the one at 100 is taken; its Level 1
        // gives ui_battle_result_grade_2.png. If no row is reached, the picture stays.
        const auto& grades = GetDataTable<SRogueGradeTable>(battle->GetData()).List;
        for (auto row = grades.rbegin(); row != grades.rend(); ++row) {
            if (*row == nullptr || (*row)->Score > battle->GetScore()) continue;
            PublicMethod::SetImageName(FindChild(box, "img_rogue_score"),
                                       Format("ui_battle_result_grade_%d.png", (*row)->Level + 1));
            break;
        }
    } else if (battle->GetMode() == EGameMode::kArena) {
        PublicMethod::RollLabelNumber(FindChild<CLabel>(m_hud.Find("gbox_arena_res_info"), "lbl_arena_score"),
                                      battle->GetScore());
    }
}

void CBattleHudTurnBar::RefreshFeatButton() {
    // The role settings of a faction are not yet part of the battle model:
    // the button keeps what the form gives it.
}

// Each net is the income less what leaves every round: tribute for coin and tech, the food cost
// for food. Callers should set their variables beforehand, as nothing is written without a player,
// and may pass null for a value they do not need.
void CBattleHudTurnBar::GetRoundNetGains(int* coin, int* food, int* tech) const {
    CBattleInfo* battle = m_hud.GetBattle();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (player == nullptr) return;
    int nets[] = {player->GetIncomeCoin(true) - player->GetTributeCoin(),
                  player->GetIncomeFood(true) - player->GetFoodCost(),
                  player->GetIncomeTech(true) - player->GetTributeTech()};
    if (battle->GetMode() == EGameMode::kConquest) {
        int jobs[3] = {0, 0, 0};
        // The call takes tech before food, while the arrays here run coin, food, tech; hence index
        // 2 comes before index 1.
        player->GetJobsCost(jobs[0], jobs[2], jobs[1]);
        const int stocks[] = {player->GetCoin(), player->GetFood(), player->GetTech()};
        // Each resource is judged by itself, and a job cost that cannot be met is left out whole.
        // With a stock of 50, a net of 20 and jobs at 60, 70 covers 60 and the net becomes -40;
        // with jobs at 80, it stays at 20.
        for (int i = 0; i < 3; ++i)
            if (stocks[i] + nets[i] >= jobs[i]) nets[i] -= jobs[i];
    }
    if (coin != nullptr) *coin = nets[0];
    if (food != nullptr) *food = nets[1];
    if (tech != nullptr) *tech = nets[2];
}

std::string CBattleHudTurnBar::FormatGain(int value, uint32_t* colour) {
    // The longest 32-bit result, -2147483648, takes 11 characters and the terminator, so 24 bytes
    // leave room to spare.
    char text[24];
    std::snprintf(text, sizeof(text), value >= 0 ? "+%d" : "%d", value);
    if (colour != nullptr) *colour = value >= 0 ? kGainColour : kLossColour;
    return text;
}

// A narrower refresh than Refresh: it touches only the challenge, end and automatic embattle
// buttons, only in the five modes listed, and only in the player's turn. In conquest and campaign
// it changes nothing.
void CBattleHudTurnBar::RefreshChallengeButtons() {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || battle == nullptr) return;
    const EGameMode mode = battle->GetMode();
    if (!IsGameModeIn(mode, {EGameMode::kChallenge, EGameMode::kRogue, EGameMode::kExpedition,
                             EGameMode::kArena, EGameMode::kFamily}))
        return;
    if (!m_hud.IsPlayerTurn()) return;
    const bool embattle = controller->IsEmbattlePhase();
    if (controller->IsAutoMode() || controller->IsAutoFinish()) {
        CSceneBattleGame::SetShown(m_challenge, false);
        CSceneBattleGame::SetShown(m_end, false);
    } else {
        CSceneBattleGame::SetShown(m_challenge, embattle);
        CSceneBattleGame::SetShown(m_end, !embattle);
    }
    CSceneBattleGame::SetShown(m_challengeAutoEmbattle, embattle && HasEmbattleArea());
}

// Stops at the first area that passes, but asks the controller about the whole list when none
// does. Callers therefore test the embattle phase first, so the scan is skipped during normal
// turns.
bool CBattleHudTurnBar::HasEmbattleArea() const {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || battle == nullptr) return false;
    for (const CBattleAreaInfo* area : battle->GetAreaList())
        if (area != nullptr && controller->CanEmbattleArea(*area)) return true;
    return false;
}

void CBattleHudTurnBar::OnTurnBegan() {
    RefreshBaseInfo();
    Refresh();
    RefreshCurrentCountryFlag();
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || battle == nullptr) return;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    if (current != nullptr)
        KN_LOG_DEBUG("Battle: round %d, the turn of faction %d%s", battle->GetCurrentRound(),
                     current->GetId(), current == battle->GetPlayerFaction() ? " (the player)" : "");
    // The refreshes above have already run in the arena as well; only the banner is left out
    // there.
    if (battle->GetMode() == EGameMode::kArena || current == nullptr) return;
    // The banner announces a turn the player is about to play, so the embattle phase and replays
    // go without it.
    if (current == battle->GetPlayerFaction() && !controller->IsEmbattlePhase() && !controller->IsReplay()) {
        // An expedition plays a clip on an element of this form, while the other modes open a
        // separate scene.
        if (battle->GetMode() == EGameMode::kExpedition) {
            // The banner's clip hides it again when it ends.
            if (CElement* back = m_hud.Find("img_round_back")) {
                back->SetVisible(true);
                CSceneBattleGame::SetShown(m_hud.Find("img_round_tips"), true);
                if (!back->PlayAnim("img_round_tips"))
                    KN_LOG_WARNING("SceneBattleGame: img_round_tips: no such clip on img_round_back");
            }
        } else if (ISceneManager* manager = m_hud.GetSceneManager()) {
            manager->OpenScene("SceneBattleRound", CVarSet());
        }
    }
}

// Ends the turn by asking the controller to finish it and calls no Refresh itself; Listen hooks
// kAutoFinishChanged for that.
void CBattleHudTurnBar::EndTurn() {
    CBattleGameController* controller = m_hud.GetController();
    if (controller == nullptr) return;
    if (CBattleGameMap* map = m_hud.GetMap()) map->SetSelectedArea(nullptr);
    controller->SetAutoFinish(true);
}

void CBattleHudTurnBar::ToggleAutoMode() {
    CBattleGameController* controller = m_hud.GetController();
    if (controller == nullptr) return;
    m_hud.LeaveSkillTool();
    const bool on = !controller->IsAutoMode();
    // Only switching on is refused in the embattle phase; switching off goes through at any time.
    // The panels are closed and the buttons redrawn in either case.
    if (!(on && controller->IsEmbattlePhase())) controller->SetAutoMode(on);
    m_hud.HidePanels();
    Refresh();
}

void CBattleHudTurnBar::Bind() {
    using Click = void (CBattleHudTurnBar::*)();
    BindPartClicks<CBattleHudTurnBar, Click>(m_hud, &CSceneBattleGame::GetTurnBar,
                                             {
                                                 {"btn_auto", &CBattleHudTurnBar::OnAutoClick},
                                                 {"btn_end", &CBattleHudTurnBar::OnEndClick},
                                                 {"btn_skip", &CBattleHudTurnBar::OnSkipClick},
                                                 {"btn_idle_legion", &CBattleHudTurnBar::OnIdleLegionClick},
                                                 {"btn_challenge", &CBattleHudTurnBar::OnChallengeClick},
                                             });
    // The handler captures nothing and gets the screen back through userData, which must be the
    // CSceneBattleGame. It toggles directly, without the conquest dialog of OnAutoClick, so
    // raising the event while auto is on switches it off.
    m_hud.SubscribeSceneEvent("SceneEvent_StartAuto",
                              [](CKernel* /*kernel*/, const char* /*name*/, void* /*data*/, void* userData) {
                                  if (auto* hud = static_cast<CSceneBattleGame*>(userData))
                                      hud->GetTurnBar().ToggleAutoMode();
                              });
}

void CBattleHudTurnBar::OnAutoClick() {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || battle == nullptr) return;
    // A conquest asks for options before auto starts, so this click changes no mode yet. Switching
    // off needs no options and goes straight to the toggle.
    if (battle->GetMode() == EGameMode::kConquest && !controller->IsAutoMode()) {
        m_hud.OpenBattleDialog("SceneBattleAutoOption", CVarSet());
        return;
    }
    ToggleAutoMode();
}

// Ends the turn at once when no legion is idle, and otherwise asks first. If the dialog cannot be
// opened, the turn simply goes on.
void CBattleHudTurnBar::OnEndClick() {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || !m_hud.InputGate() || battle == nullptr) return;
    CBattleFactionInfo* player = battle->GetPlayerFaction();
    if (player == nullptr) return;
    m_hud.LeaveSkillTool();
    if (m_hud.GetIdleLegions().empty()) {
        EndTurn();
        return;
    }
    CVarSet arguments;
    CVarSet::AddBool(arguments, false);
    auto* confirm = dynamic_cast<CSceneConfirm*>(m_hud.OpenBattleDialog("SceneConfirm", arguments));
    if (confirm == nullptr) return;
    if (auto* info = dynamic_cast<CLabel*>(confirm->GetInfoLabel())) info->SetText("endturn_desc");
    // The HUD may be gone by the answer: reach it again through the manager.
    ISceneManager* manager = m_hud.GetSceneManager();
    // The action captures the manager and not this, so the manager has to outlive the dialog. If
    // the battle screen is no longer found under its name, the answer does nothing.
    confirm->SetApplyAction(
        [manager] {
            auto* top = manager != nullptr
                            ? dynamic_cast<CSceneBattleGame*>(manager->FindScene(CSceneBattleGame::kName))
                            : nullptr;
            if (top != nullptr) top->GetTurnBar().EndTurn();
        },
        "");
}

void CBattleHudTurnBar::OnSkipClick() {
    CBattleGameController* controller = m_hud.GetController();
    if (controller == nullptr) return;
    controller->SetFastForward(true);
    // Hidden straight away rather than at the next refresh; Refresh then keeps it hidden for as
    // long as fast forward is on.
    CSceneBattleGame::SetShown(m_skip, false);
}

void CBattleHudTurnBar::OnIdleLegionClick() {
    if (!m_hud.InputGate()) return;
    m_hud.LeaveSkillTool();
    const std::vector<CBattleLegionInfo*> idle = m_hud.GetIdleLegions();
    if (idle.empty()) return;
    // The list is fetched anew on each click and may have shrunk, so the cursor is a position in
    // it and not a particular legion. With three idle legions the clicks visit 0, 1 and 2; the
    // cursor is then 3 and goes back to 0.
    if (m_idleCursor < 0 || m_idleCursor >= static_cast<int>(idle.size())) m_idleCursor = 0;
    // The cursor moves on before the map and area checks, so a legion without an area costs one
    // click and does not block the round.
    CBattleLegionInfo* legion = idle[static_cast<size_t>(m_idleCursor++)];
    CBattleGameMap* map = m_hud.GetMap();
    CBattleAreaInfo* area = legion->GetArea();
    if (map == nullptr || area == nullptr) return;
    if (CEntityCamera* camera = map->GetCamera()) {
        // The camera zooms in if needed but never out: 0.6 becomes 1.0, while 1.8 stays.
        const float zoom = std::max(camera->GetZoom(), kDefaultZoom);
        const SBattlePoint centre = area->GetCenterPos();
        camera->MoveToAndZoom(false, static_cast<float>(centre.X), static_cast<float>(centre.Y), zoom);
    }
    map->SetSelectedArea(area);
}

void CBattleHudTurnBar::OnChallengeClick() {
    CBattleGameController* controller = m_hud.GetController();
    if (controller == nullptr || !m_hud.InputGate() || m_hud.GetMap() == nullptr ||
        m_hud.GetBattle() == nullptr)
        return;
    // A command still waiting or running blocks the click, so a quick second press cannot queue
    // the start twice. StartChallenge has no such check, and other callers must see to it
    // themselves.
    if (controller->GetPendingCount() > 0 || controller->GetCurrentCommand() != nullptr) return;
    StartChallenge();
}

void CBattleHudTurnBar::StartChallenge() {
    CBattleGameController* controller = m_hud.GetController();
    const CBattleInfo* battle = m_hud.GetBattle();
    if (controller != nullptr && battle != nullptr && battle->GetMode() == EGameMode::kRogue) {
        // Relics to take: their choice starts the battle itself.
        const IBattleGameKernel* hooks = controller->GetKernel();
        ISceneManager* manager = m_hud.GetSceneManager();
        // The choice opens only if no relic is held, the kernel allows at least one and there is a
        // manager to open the scene. If one of these fails, the battle starts directly with the
        // command below.
        if (battle->GetRelics().empty() && hooks != nullptr && hooks->GetRogueRelicLimit() > 0 &&
            manager != nullptr) {
            manager->OpenScene(kRelicSelectScene, CVarSet());
            return;
        }
        controller->PushCommand(std::make_unique<CBattleChallengeCommand>(*controller));
        return;
    }
    if (controller == nullptr || battle == nullptr) return;
    switch (battle->GetMode()) {
        case EGameMode::kChallenge:
        case EGameMode::kArena:
        case EGameMode::kFamily:
            controller->PushCommand(std::make_unique<CBattleChallengeCommand>(*controller));
            break;
        case EGameMode::kExpedition:
            // The expedition's blessings and the empire's buffs take effect as it begins.
            controller->PushCommand(std::make_unique<CBattleBeginExpeditionCommand>(*controller));
            break;
        // Conquest and campaign have no challenge to start, so the call has no effect there.
        default:
            break;
    }
}
