/*
 * Shows the requests waiting for the player as flag buttons and opens the dialogs that answer them
 * or concern a faction. Battle events enter through Listen and clicks through Bind; both need the
 * controller and battle from the screen, and most paths return quietly when one is missing. An
 * incoming request is either listed by RefreshList or, under auto-play, turned into a dialog
 * straight away. A row carries only its request's key as a tag, so a click looks the request up
 * again, and a stale row marks the list dirty for the next Update. The dialogs take positional
 * argument lists, so the order in which values are added is part of the contract with them.
 */
#include "battle/hud/CBattleHudDiplomacyBar.h"

#include <memory>
#include <string>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "base/knLog.h"
#include "battle/diplomacy/CSceneDiplomacyBeRequest.h"
#include "battle/diplomacy/CSceneDiplomacyJoinBattle.h"
#include "battle/diplomacy/CSceneDiplomacyMain.h"
#include "battle/diplomacy/CSceneDominanceGrade.h"
#include "battle/diplomacy/CSceneDominanceJob.h"
#include "battle/diplomacy/CSceneProvinceBuff.h"
#include "battle/hud/CBattleHudAffairs.h"
#include "battle/hud/CBattleHudEvents.h"
#include "battle/hud/CBattleHudMenus.h"
#include "battle/hud/CBattleHudReport.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/SaveInfoBuilders.h"
#include "command/BattleDiplomacyCommands.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "data/MapTables.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "movie/CMovieActionsShow.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

namespace {

// The zoom OpenPanel hands to the camera together with the capital's centre.
constexpr float kFactionZoom = 1.0f;

// The click handlers capture nothing, so they reach the bar through the scene they are given. The
// cast yields null for a null scene or one of another type, and the handler then does nothing.
CBattleHudDiplomacyBar* BarOf(CSceneBase* scene) {
    auto* hud = dynamic_cast<CSceneBattleGame*>(scene);
    return hud != nullptr ? &hud->GetDiplomacyBar() : nullptr;
}

}  // namespace

// Any failed guard leaves both the camera and the dialogs untouched. It tests the player faction
// rather than the one whose turn it is, so this path also works during another side's turn,
// provided input is open.
void CBattleHudDiplomacyBar::OpenPanel(CBattleFactionInfo* faction) {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || battle == nullptr || faction == nullptr) return;
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    if (controller->IsInputBlocked() || controller->IsAutoMode() || player == nullptr || !player->IsPlayer())
        return;
    CBattleGameMap* map = m_hud.GetMap();
    CBattleAreaInfo* capital = battle->GetArea(faction->GetCapitalId());
    // The camera move is optional. Without a map, a capital area or a camera the panel still
    // opens, only the view stays where it was.
    if (map != nullptr && capital != nullptr) {
        if (CEntityCamera* camera = map->GetCamera()) {
            const SBattlePoint centre = capital->GetCenterPos();
            camera->MoveToAndZoom(false, static_cast<float>(centre.X), static_cast<float>(centre.Y),
                                  kFactionZoom);
        }
    }
    // The dialog receives the faction as a raw pointer, not as an id.
    CVarSet items;
    CVarSet::AddPointer(items, faction);
    m_hud.OpenBattleDialog(CSceneDiplomacyMain::kName, items);
    m_hud.GetAffairs().RefreshAffairBoxes();
}

// Picks the dialog from the request's fields, and the order of the tests matters: a non-zero
// AimFactionId makes it a join-battle request even when NewAgreement is also set.
void CBattleHudDiplomacyBar::OpenRequest(const SBattleRequirement& request) {
    CVarSet items;
    if (request.AimFactionId != 0) {
        // The join-battle dialog gets four numbers with no leading kind, unlike the dialog below,
        // whose first number is the kind.
        for (int value : {request.SrcFactionId, request.AimFactionId, request.SendCoin, request.SendFood})
            CVarSet::AddInt(items, value);
        m_hud.OpenBattleDialog(CSceneDiplomacyJoinBattle::kName, items);
        return;
    }
    // An offer shows what the sender gives, a demand what it wants. With NewAgreement 1,
    // SrcFactionId 3, SendCoin 200 and SendFood 50 the dialog gets 4, 3, 200, 50; with
    // NewAgreement 0 the last two come from NeedCoin and NeedFood instead.
    const bool offer = request.NewAgreement >= 1;
    CVarSet::AddInt(items, offer ? 4 : CSceneDiplomacyBeRequest::kKindExtort);
    CVarSet::AddInt(items, request.SrcFactionId);
    CVarSet::AddInt(items, offer ? request.SendCoin : request.NeedCoin);
    CVarSet::AddInt(items, offer ? request.SendFood : request.NeedFood);
    m_hud.OpenBattleDialog(CSceneDiplomacyBeRequest::kName, items);
}

// Returns null when the dialog is refused, which lets a caller tell a refusal from an opened
// scene.
IScene* CBattleHudDiplomacyBar::OpenOwnDialog(const char* scene) {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || battle == nullptr || controller->IsInputBlocked()) return nullptr;
    // The null test is needed beside the comparison: with neither a current nor a player faction
    // the two pointers would be equal and the dialog would open.
    if (battle->GetCurrentFaction() == nullptr || battle->GetCurrentFaction() != battle->GetPlayerFaction())
        return nullptr;
    return m_hud.OpenBattleDialog(scene, CVarSet());
}

// Computes the point from scratch at each call. It starts as hidden, so a missing controller,
// battle, player or data system, or a mode other than conquest, turns it off.
void CBattleHudDiplomacyBar::RefreshProvincePoint() {
    CElement* point = m_hud.Find("btn_province_buff") != nullptr
                          ? m_hud.Find("btn_province_buff")->FindElement("img_red_point")
                          : nullptr;
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    CKernel* kernel = m_hud.GetKernel();
    if (point == nullptr) return;
    bool shown = false;
    CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    ISceneManager* manager = m_hud.GetSceneManager();
    const bool open = manager != nullptr && manager->FindScene(CSceneProvinceBuff::kName) != nullptr;
    if (controller != nullptr && player != nullptr && kernel != nullptr &&
        kernel->GetDataSystem() != nullptr && !open && battle->GetMode() == EGameMode::kConquest) {
        const int conquestId = controller->GetStageConquestId();
        // Stops at the first province that qualifies, since one is enough to light the point.
        // Provinces of other conquests and those without cities are passed over.
        for (const SProvinceSetting* province : GetDataTable<SProvinceTable>(*kernel->GetDataSystem()).List) {
            if (province == nullptr || province->ConquestId != conquestId || province->CityIds.empty())
                continue;
            if (!CBattleManageProvinceCommand::CanManageProvince(*player, *province)) continue;
            // The command is built only to ask its price and is never pushed, so nothing is bought
            // here. Coin equal to the price is enough.
            if (player->GetCoin() >= CBattleManageProvinceCommand(*controller, province->Id).GetCoinPrice()) {
                shown = true;
                break;
            }
        }
    }
    point->SetVisible(shown);
}

// The events carry an untyped pointer, so each cast here must match what the sender of that event
// passes.
void CBattleHudDiplomacyBar::Listen(CBattleHudEvents& events) {
    events.Add(BattleEvent::kOuterAffairFaction,
               [this](void* data) { OpenWithFaction(static_cast<CBattleFactionInfo*>(data)); });
    events.Add(BattleEvent::kRelationsUpdated, [this](void*) { PlayInvasionWarning(); });
    events.Add(BattleEvent::kDiplomacyRequest, [this](void* data) {
        // A request whose faction the battle does not hold opens nothing.
        const auto* request = static_cast<const SBattleRequirement*>(data);
        // This test comes before OnRequest, which checks the sender again because it is public and
        // can be called without passing through here. A null request is logged as faction 0.
        CBattleInfo* battle = m_hud.GetBattle();
        if (request == nullptr || battle == nullptr || !IsKnownFaction(*battle, request->SrcFactionId)) {
            KN_LOG_WARNING("SceneBattleGame: diplomacy request from unknown faction %d dropped",
                           request != nullptr ? request->SrcFactionId : 0);
            return;
        }
        OnRequest(request);
    });
}

// The element names must match those in the form, and "btn_diplomacy_item" is also the name
// RefreshRequests looks for when it tags a row.
void CBattleHudDiplomacyBar::Bind() {
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_diplomacy_item",
                           [](CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
                               if (CBattleHudDiplomacyBar* bar = BarOf(scene)) bar->OnItemClick(sender);
                           });
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_dominance_grade",
                           [](CKernel*, CElement*, CSceneBase* scene) {
                               if (CBattleHudDiplomacyBar* bar = BarOf(scene))
                                   bar->OpenOwnDialog(CSceneDominanceGrade::kName);
                           });
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_dominance_job",
                           [](CKernel*, CElement*, CSceneBase* scene) {
                               if (CBattleHudDiplomacyBar* bar = BarOf(scene))
                                   bar->OpenOwnDialog(CSceneDominanceJob::kName);
                           });
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_province_buff",
                           [](CKernel*, CElement*, CSceneBase* scene) {
                               CBattleHudDiplomacyBar* bar = BarOf(scene);
                               // A refused dialog leaves the red point as it was; only an opened
                               // one hides it.
                               if (bar == nullptr || bar->OpenOwnDialog(CSceneProvinceBuff::kName) == nullptr)
                                   return;
                               // The point waits while the dialog is open.
                               if (CElement* button = bar->m_hud.Find("btn_province_buff"))
                                   CSceneBattleGame::SetShown(button->FindElement("img_red_point"), false);
                           });
    // The scene event brings the screen as userData instead of a scene argument. The cast is
    // static, so whatever is registered there has to be a CSceneBattleGame.
    m_hud.SubscribeSceneEvent(
        "SceneEvent_GoToFaction", [](CKernel* /*kernel*/, const char* /*name*/, void* data, void* userData) {
            auto* hud = static_cast<CSceneBattleGame*>(userData);
            if (hud != nullptr) hud->GetDiplomacyBar().OpenPanel(static_cast<CBattleFactionInfo*>(data));
        });
}

// Several stale clicks before a frame cost one rebuild. The flag is cleared before the rebuild, so
// a mark set while it runs would survive to the next frame.
void CBattleHudDiplomacyBar::Update(float /*dt*/) {
    if (!m_listDirty) return;
    m_listDirty = false;
    RefreshList();
}

// Unlike OpenPanel this leaves the camera alone and looks at the faction whose turn it is. With no
// current faction it goes on; with one, it needs a human side and no auto-play.
void CBattleHudDiplomacyBar::OpenWithFaction(CBattleFactionInfo* faction) {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || battle == nullptr) return;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    if (current != nullptr && (controller->IsAutoMode() || !current->IsPlayer())) return;
    // The report, the resource info, the panels and both sliding menus are put away before the
    // dialog opens.
    CSceneBattleGame::SetShown(m_hud.Find("gbox_report_border"), false);
    CSceneBattleGame::SetShown(m_hud.GetMenus().GetCountryResInfo(), false);
    m_hud.HidePanels();
    m_hud.GetMenus().SlideConquestMenu(false);
    m_hud.GetMenus().SlideRogueMenu(false);
    CVarSet arguments;
    CVarSet::AddPointer(arguments, faction);
    m_hud.OpenBattleDialog("SceneDiplomacyMain", arguments);
    m_hud.GetAffairs().RefreshAffairBoxes();
}

// Plays a movie of one clip with one talk line. Without a current faction the speaker's id is 0.
void CBattleHudDiplomacyBar::PlayInvasionWarning() {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || battle == nullptr || controller->GetKernel() == nullptr) return;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    auto movie = std::make_unique<CMovieInfo>(0);
    // The clip belongs to the movie, so it has to be filled before the movie is moved into the
    // kernel; the reference must not be used after that.
    CMovieClip& clip = *movie->NewClip(false, 0.0f);
    clip.AddAction(std::make_unique<CMovieActionTalk>("battle_talk_warninvade",
                                                      current != nullptr ? current->GetLeaderId() : 0, true),
                   0.0f);
    controller->GetKernel()->PlayMovie(std::move(movie));
}

// Ends in one of three ways: a defeated sender's request is withdrawn, a request outside auto-play
// is listed, and one under auto-play opens its dialog at once.
void CBattleHudDiplomacyBar::OnRequest(const SBattleRequirement* request) {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (request == nullptr || controller == nullptr || battle == nullptr) return;
    CBattleFactionInfo* requester = battle->GetFaction(request->SrcFactionId);
    // A sender that is no faction of the battle asks nothing.
    if (requester == nullptr) {
        KN_LOG_WARNING("SceneBattleGame: diplomacy request from unknown faction %d dropped",
                       request->SrcFactionId);
        return;
    }
    if (requester->IsFailed()) {
        // The withdrawal is made on the faction whose turn it is, by the sender's id. The list is
        // not rebuilt here.
        if (CBattleFactionInfo* current = battle->GetCurrentFaction())
            current->RemoveRequirement(requester->GetId());
        return;
    }
    // Outside auto-play the request itself is not passed on: RefreshList reads the current
    // faction's stored requirements, so it must already be among them to appear.
    if (!controller->IsAutoMode()) {
        RefreshList();
        return;
    }
    CVarSet arguments;
    const char* scene = "SceneDiplomacyBeRequest";
    // The cases are tested in the same order as in OpenRequest, and the argument positions must
    // stay in step with it because the same kinds of dialog read them.
    if (request->AimFactionId != 0) {
        scene = "SceneDiplomacyJoinBattle";
        for (int value : {request->SrcFactionId, request->AimFactionId, request->SendCoin, request->SendFood})
            CVarSet::AddInt(arguments, value);
    } else if (request->NewAgreement >= 1) {
        for (int value : {4, request->SrcFactionId, request->SendCoin, request->SendFood})
            CVarSet::AddInt(arguments, value);
    } else {
        for (int value : {8, request->SrcFactionId, request->NeedCoin, request->NeedFood})
            CVarSet::AddInt(arguments, value);
    }
    m_hud.OpenBattleDialog(scene, arguments);
}

// The report reads the same diplomacy state, so it is refreshed with the requests, but only while
// it is shown.
void CBattleHudDiplomacyBar::RefreshList() {
    RefreshRequests();
    if (m_hud.GetReport().IsShown()) m_hud.GetReport().RefreshDiplomacyReport();
}

void CBattleHudDiplomacyBar::OnItemClick(CElement* sender) {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || battle == nullptr || sender == nullptr || controller->IsBusy()) return;
    CBattleFactionInfo* player = battle->GetPlayerFaction();
    if (player == nullptr) return;
    // The tag is the key RefreshRequests stored on the button. The request may have been answered
    // or withdrawn since the row was made, so the lookup can fail.
    const auto& requests = player->GetRequirements();
    const auto found = requests.find(sender->GetTag());
    if (found == requests.end()) {
        // The rebuild waits for Update because it empties the list that holds the button whose
        // click is being handled.
        m_listDirty = true;
        return;
    }
    m_hud.HidePanels();
    OpenRequest(found->second);
}

// Rebuilds all rows from nothing. On a computer side's turn, or with no current faction, it
// returns before touching anything, so the box keeps its last state.
void CBattleHudDiplomacyBar::RefreshRequests() {
    CElement* box = m_hud.Find("gbox_diplomacy");
    auto* list = dynamic_cast<CRepeater*>(m_hud.Find("rpt_diplomacy_list"));
    CBattleInfo* battle = m_hud.GetBattle();
    if (box == nullptr || list == nullptr || battle == nullptr) return;
    CBattleFactionInfo* current = battle->GetCurrentFaction();
    if (current == nullptr || !current->IsPlayer()) return;
    // The old rows go first; otherwise each refresh would append the same requests again.
    list->SetItemCount(0, true);
    const auto& requests = current->GetRequirements();
    box->SetVisible(!requests.empty());
    for (const auto& [id, request] : requests) {
        CElement* row = static_cast<CElement*>(list->AddItems(1));
        if (row == nullptr) continue;
        // Set only for a request that got a row; one whose row could not be made is skipped above.
        // The const_cast is there because the loop sees the requests as const.
        const_cast<SBattleRequirement&>(request).Asked = true;
        if (CElement* button = row->FindElement("btn_diplomacy_item")) button->SetTag(id);
        const CBattleFactionInfo* from = battle->GetFaction(request.SrcFactionId);
        // A sender without a faction or country keeps its row and stays clickable, but no flag
        // image is set on it.
        if (from != nullptr && from->GetCountry() != nullptr)
            PublicMethod::SetCountryFlagImage(row->FindElement("img_flag"), from->GetCountry()->Flag, true);
    }
}

// An id that is in the map with a null faction counts as unknown, so both the key and the value
// are tested.
bool CBattleHudDiplomacyBar::IsKnownFaction(const CBattleInfo& battle, int factionId) {
    const auto& factions = battle.GetFactionMap();
    const auto found = factions.find(factionId);
    return found != factions.end() && found->second != nullptr;
}
