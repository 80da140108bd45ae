// Scripted events run from the game flow, captures of areas, arriving aid
// legions, rogue treasure and the provinces of a conquest.

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Game.pb.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "controller/IBattleProfile.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleEventRules.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "movie/AreaGradualChangers.h"
#include "movie/CMovieActionsShow.h"

namespace {

constexpr int kLogTaken = 10;
// Codes for TriggerEvent after a capture: the taking legion gets 33 with the loser, the losing
// faction gets 11 with the legion.
constexpr int kReasonCaptured = 33;
constexpr int kReasonLost = 11;
constexpr int kNoCombatCategory = 3;
constexpr int kEquipmentKind = 1;

// The controller's side of the scripted events.
class CControllerEventHost final : public IBattleEventHost {
    CBattleGameController& m_controller;

public:
    explicit CControllerEventHost(CBattleGameController& controller) : m_controller(controller) {}

    void OpenChoice(int eventId, int x, int y) override {
        // Auto saving goes off before the session is looked up, so it is off even when there is no
        // scene to open.
        m_controller.SetAutoSaveEnabled(false);
        if (IBattleSession* session = m_controller.GetSession()) {
            IBattleSession::SScene scene;
            scene.name = "SceneBattleChoice";
            // The scene receives plain numbers by position: the event id, then x and y.
            scene.values = {eventId, x, y};
            session->OpenScene(scene);
        }
    }
    void SetEmbattlePhase(bool on) override { m_controller.SetDeployPhase(on); }
    // A movie of one talk: the line "battle_talk_<id>" spoken by the general.
    void PlayTalk(int textId, int speaker, bool otherSide) override {
        CBattleInfo* battle = m_controller.GetBattle();
        if (battle == nullptr) return;
        auto movie = std::make_unique<CMovieInfo>(0);
        movie->NewClip(false, 0.0f)
            ->AddAction(
                std::make_unique<CMovieActionTalk>(CMovieActionTalk::LineOf("", textId), speaker, otherSide),
                0.0f);
        // The host takes over the movie, so nothing here may use it afterwards.
        battle->GetHost().PlayMovie(std::move(movie));
    }
    void PlayMovieById(int movieId) override { m_controller.PlayMovieById(movieId); }
    void TryHandleProvinces() override { m_controller.TryHandleProvinces(); }
    void AddConquestLogItem(CBattleFactionInfo& faction) override {
        m_controller.AddConquestLogItem(0, CBattleGameController::GetLogCountryId(faction));
    }
    void BeginSaveTransaction() override { m_controller.BeginSaveTransaction(); }
    void EndSaveTransaction() override { m_controller.EndSaveTransaction(); }
    bool EliminateFaction(CBattleFactionInfo& faction) override {
        return m_controller.EliminateFaction(faction);
    }
    bool ChangeAreaFaction(CBattleAreaInfo& area, int factionId) override {
        // The refusals of CaptureArea hold for scripts too: the area must be primary, have another
        // owner, and hold no legion of a third side. Provinces are in general not recounted by it;
        // the script has TryHandleProvinces for that.
        return m_controller.CaptureArea(area, factionId);
    }
    bool HandleAid(CBattleAreaInfo& area, int aidLegionId) override {
        // An unknown aid id is left to HandleAid, which turns down a null legion.
        return m_controller.HandleAid(area, area.GetBattle().GetAidLegion(aidLegionId));
    }
    bool EnterHeldLegion(CBattleAreaInfo& area, int legionId, int teamId) override {
        if (area.GetLegion() != nullptr) return false;
        std::vector<CBattleLegionInfo*> waiting;
        area.GetSubLegions(waiting);
        CBattleLegionInfo* chosen = nullptr;
        // The exact id wins over the team, so the whole list is searched for it first. With legion
        // 4 of team 2 and legion 7 of team 1 waiting, a call for id 7 and team 2 takes 7, while id
        // 9 and team 2 takes 4.
        for (CBattleLegionInfo* legion : waiting) {
            if (legion->GetId() == legionId) chosen = legion;
        }
        for (CBattleLegionInfo* legion : waiting) {
            if (chosen == nullptr && legion->GetTeamId() == teamId) chosen = legion;
        }
        // Refreshing and announcing the legion come only after it was placed; a failed placement
        // changes nothing more here.
        if (chosen == nullptr || !m_controller.PlaceLegion(&area, chosen, false)) return false;
        chosen->Refresh();
        m_controller.OnLegionAdded(*chosen);
        return true;
    }
    bool TakeOffLegion(CBattleAreaInfo& area) override {
        const CBattleLegionInfo* legion = area.GetLegion();
        return legion != nullptr && area.GetBattle().RemoveLegion(legion->GetId());
    }
};

// The area the faction's capital moves to when it loses the city: its first
// primary area of another city in list order; null for none.
CBattleAreaInfo* NextCapital(const CBattleFactionInfo* faction, int lostCityId) {
    if (faction == nullptr) return nullptr;
    std::vector<CBattleAreaInfo*> primaries;
    faction->GetPrimaryAreas(&primaries);
    for (CBattleAreaInfo* area : primaries) {
        // The faction still owns the lost city when this runs, so that city's areas must be
        // skipped by id. For an area without a city the id is 0, and other areas without a city
        // are skipped as well.
        if (area->GetCityId() != lostCityId) return area;
    }
    return nullptr;
}

// The war a capture in a conquest brings: no agreement and the least favour,
// each side leading its own group when they were one.
void DeclareCaptureWar(CBattleGameController& controller, CBattleFactionInfo& attacker,
                       CBattleFactionInfo& target) {
    CBattleInfo& battle = *controller.GetBattle();
    SBattleRelation* relation = battle.GetRelation(attacker.GetId(), target.GetId());
    // Without a relation there is no agreement to break, so groups stay as they are and the
    // observers hear nothing.
    if (relation == nullptr) return;
    relation->Agreement = 0;
    relation->Favor = SBattleRelation::kMinFavor;
    // Group-held provinces depend on the group ids, so they are counted again once the two have
    // split.
    if (attacker.GetGroupId() == target.GetGroupId()) {
        attacker.SetGroupId(attacker.GetId());
        target.SetGroupId(target.GetId());
        controller.TryHandleProvinces();
    }
    controller.NotifyObservers(BattleEvent::kRelationChanged, &target);
}

// Whether a legion of the faction stands on another primary area of the area's city.
bool OwnerStandsInCity(CBattleInfo& battle, CBattleAreaInfo& area, int factionId) {
    std::vector<CBattleAreaInfo*> cityAreas;
    // An area without a city has no other seats, so the list stays empty and the answer is false.
    if (area.GetCityId() != 0) battle.GetCityAreas(area.GetCityId(), cityAreas);
    return std::any_of(cityAreas.begin(), cityAreas.end(), [&area, factionId](const CBattleAreaInfo* member) {
        const CBattleLegionInfo* legion = member->GetLegion();
        return member != &area && member->IsPrimary() && legion != nullptr &&
               legion->GetFactionId() == factionId;
    });
}

}  // namespace

// ---- Events ----

bool CBattleGameController::TryHandleEvents() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return false;
    // The rules work through this host, so it is declared first and outlives them.
    CControllerEventHost host(*this);
    CBattleEventRules rules(*battle, host);
    CBattleEventInfo* event = rules.FindNextEvent();
    if (event == nullptr) return false;
    rules.RunEvent(*event);
    // An event may have changed the battle, so a march made before it can no longer be taken back.
    // One event runs per call, and true tells the caller to look for more.
    ClearMarchUndo();
    return true;
}

// ---- Captures ----

bool CBattleGameController::TryHandleCaptures() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return false;
    bool any = false;
    std::vector<CBattleAreaInfo*> primaries;
    battle->GetPrimaryAreas(&primaries);
    for (CBattleAreaInfo* area : primaries) {
        CBattleLegionInfo* legion = area->GetLegion();
        if (legion == nullptr) continue;
        // Read before the capture, because CaptureArea gives the area a new owner and the events
        // below need the old one.
        CBattleFactionInfo* loser = area->GetFaction();
        // A city of several seats holds while its owner stands on one of them:
        // two sides on two seats would otherwise take it from each other for ever.
        if (loser != nullptr && OwnerStandsInCity(*battle, *area, loser->GetId())) continue;
        // The first seat taken turns the whole city. A second seat held by the same side is then
        // refused as already owned, and one held by a third side is skipped above, since the new
        // owner now stands in the city.
        if (!CaptureArea(*area, legion->GetFactionId())) continue;
        any = true;
        legion->TriggerEvent(kReasonCaptured, loser);
        if (loser != nullptr) loser->TriggerEvent(kReasonLost, legion);
    }
    // The provinces are recounted once after all captures and not after each one.
    if (any) TryHandleProvinces();
    return any;
}

bool CBattleGameController::CaptureArea(CBattleAreaInfo& area, int factionId) {
    CBattleInfo& battle = *GetBattle();
    const CBattleLegionInfo* standing = area.GetLegion();
    // An empty area may be taken, as scripts do, but a legion standing on it must belong to the
    // taker. An area already owned is refused, which spares it a second movie and log entry.
    if (!area.IsPrimary() || area.GetFactionId() == factionId ||
        (standing != nullptr && standing->GetFactionId() != factionId)) {
        return false;
    }
    CBattleFactionInfo* oldOwner = area.GetFaction();
    CBattleFactionInfo* newOwner = battle.GetFaction(factionId);
    const int cityId = area.GetCityId();
    // The next capital is chosen while the old owner's areas are still its own; the loops below
    // change them.
    CBattleAreaInfo* candidate = NextCapital(oldOwner, cityId);
    std::vector<CBattleAreaInfo*> cityAreas;
    if (cityId != 0) battle.GetCityAreas(cityId, cityAreas);
    // An area without a city changes hands alone; otherwise every area of the city does.
    if (cityAreas.empty()) cityAreas.push_back(&area);
    // The city's areas blink from the old owner's colour to the new one's.
    auto fade = std::make_unique<CMovieInfo>(0);
    CMovieClip* blinks = fade->NewClip(false, 0.0f);
    // Kept as a number because the fade needs the old owner after SetFactionId has replaced it.
    const int oldFactionId = area.GetFactionId();
    for (CBattleAreaInfo* member : cityAreas) {
        auto blink = std::make_unique<CMovieActionGradualChange>();
        // The changer is passed as a bare pointer together with the function that deletes it, so
        // this method must not free it.
        blink->SetChanger(new CBattleAreaFactionGradualChanger(oldFactionId, factionId, *member),
                          &CBattleAreaFactionGradualChanger::Delete);
        // One sound for the whole city; on every blink it would play once per area at the same
        // moment.
        if (member == cityAreas.front()) blink->SetNewSound("sfx_slide.wav");
        blinks->AddAction(std::move(blink), 0.0f);
    }
    for (CBattleAreaInfo* member : cityAreas) {
        // The capital moves on to the old owner's next city.
        if (oldOwner != nullptr && oldOwner->GetCapitalId() == member->GetId())
            oldOwner->SetCapitalId(candidate != nullptr ? candidate->GetId() : 0);
        member->SetFactionId(factionId);
        CBattleLegionInfo* legion = member->GetLegion();
        const CBattleTroopInfo* troop = legion != nullptr ? legion->GetTroop(0) : nullptr;
        // Only legions whose first troop is of this category are reported; a missing legion, troop
        // or setting is passed over.
        if (troop != nullptr && troop->GetSetting() != nullptr &&
            troop->GetSetting()->Category == kNoCombatCategory)
            NotifyObservers(BattleEvent::kLegionFactionChanged, legion);
    }
    PlayMovie(std::move(fade));
    // This concerns a player who takes land in a conquest from a computer faction that was not yet
    // an enemy. Between enemies the war already exists, and domain 1 knows no such consequence.
    if (battle.GetMode() == EGameMode::kConquest && battle.GetDomain() != 1 && newOwner != nullptr &&
        newOwner->IsPlayer() && oldOwner != nullptr && !oldOwner->IsPlayer() &&
        !newOwner->IsEnemyOf(*oldOwner)) {
        CBattleFactionInfo* newLeader = newOwner->GetMasterFaction();
        CBattleFactionInfo* oldLeader = oldOwner->GetMasterFaction();
        // The old owner's leader warns of the war the taking brings.
        auto talk = std::make_unique<CMovieInfo>(0);
        const CBattleFactionInfo& speaker = oldLeader != nullptr ? *oldLeader : *oldOwner;
        talk->NewClip(false, 0.0f)
            ->AddAction(std::make_unique<CMovieActionTalk>("battle_talk_warnoccupy", speaker.GetLeaderId(), false),
                        0.0f);
        PlayMovie(std::move(talk));
        // A vassal player who takes land from someone under another leader falls out with its own
        // master. Otherwise the war is with the old owner's leader, or with the old owner itself
        // when the player is that leader.
        if (newOwner->IsVassal() && oldLeader != newLeader) {
            DeclareCaptureWar(*this, *newLeader, *newOwner);
        } else {
            DeclareCaptureWar(*this, oldLeader == newOwner ? *oldOwner : *oldLeader, *newOwner);
        }
    }
    if (newOwner != nullptr) {
        const CBattleBuildingInfo* building = area.GetBuilding();
        // The log names the city; without one it names the building's setting, and 0 stands for
        // neither.
        const int taken = cityId != 0 ? cityId
                                      : (building != nullptr && building->GetSetting() != nullptr
                                             ? building->GetSetting()->Id
                                             : 0);
        AddConquestLogItem(kLogTaken, GetLogCountryId(*newOwner), taken);
    }
    // A neutral area has no old owner, so there is no last taker to record.
    if (oldOwner != nullptr) {
        oldOwner->SetLastTakerId(factionId);
        battle.AddDirtyObject(oldOwner);
    }
    // The new owner repairs what it took, as at the start of its turn.
    if (CBattleBuildingInfo* building = area.GetBuilding()) {
        building->RepairStrength();
        building->Refresh();
    }
    area.MarkNearbyBuffsDirty();
    battle.SetRefreshPending();
    // The observers are told last, when owner, capital, log and building are up to date.
    NotifyObservers(BattleEvent::kAreaOwnerChanged, &area);
    return true;
}

// ---- Rogue treasure ----

bool CBattleGameController::TryHandleRogueAreas() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || battle->GetMode() != EGameMode::kRogue) return false;
    for (CBattleAreaInfo* area : battle->GetAreaList()) {
        CBattleLegionInfo* legion = area->GetLegion();
        CBattleFactionInfo* faction = legion != nullptr ? legion->GetFaction() : nullptr;
        // One treasure is collected per call; the caller learns by true that another call may find
        // more.
        if (faction != nullptr && CollectRogueTreasure(*area, *faction)) return true;
    }
    return false;
}

bool CBattleGameController::CollectRogueTreasure(CBattleAreaInfo& area, CBattleFactionInfo& faction) {
    // Only the player collects. A computer legion on the area leaves the treasure where it is.
    if (!faction.IsPlayer() || area.GetTreasureItems().empty()) return false;
    CBattleInfo& battle = *GetBattle();
    for (const SItemSetting* item : area.GetTreasureItems()) {
        if (item == nullptr) continue;
        // Equipment is kept in the pack as it was rolled; anything else is one more of its kind.
        if (item->Category != kEquipmentKind) battle.GetPack().AddItem(item, 1);
    }
    // A treasure cannot be put back, so the march that led to it cannot be undone.
    ClearMarchUndo();
    // Sent before the items are cleared, so an observer can still read them from the area.
    NotifyObservers(BattleEvent::kTreasureTaken, &area);
    area.ClearTreasureItems();
    area.Refresh();
    return true;
}

// ---- Aid ----

bool CBattleGameController::HandleAid(CBattleAreaInfo& area, CBattleLegionInfo* aidLegion) {
    CBattleInfo& battle = *GetBattle();
    // The pointer must be the very legion the battle keeps as waiting aid under that id, and the
    // area must be free.
    if (aidLegion == nullptr || battle.GetAidLegion(aidLegion->GetId()) != aidLegion ||
        area.GetLegion() != nullptr)
        return false;
    const CBattleFactionInfo* faction = battle.GetFaction(aidLegion->GetFactionId());
    if (faction == nullptr || faction->IsFailed()) return false;
    // On another faction's land the aid may enter only an area that is not primary and has no
    // building with strength left. Its own and neutral areas, with faction 0, skip this test.
    if (area.GetFactionId() != faction->GetId() && area.GetFactionId() != 0) {
        const CBattleBuildingInfo* building = area.GetBuilding();
        if (area.IsPrimary() || (building != nullptr && building->GetStrength() > 0)) return false;
    }
    Game::ProtoBuf::BattleLegionArgs args;
    // The aid becomes an ordinary legion by way of its saved form: a new object is loaded from the
    // arguments, with the aid mark off and the area set.
    aidLegion->SaveToArgs(&args);
    args.set_isaid(false);
    args.set_areaid(area.GetId());
    auto legion = std::make_unique<CBattleLegionInfo>(battle, 0, false);
    // A failed load returns before the aid is removed, so it stays available.
    if (!legion->LoadFromArgs(args, false)) return false;
    // The aid arrives once: it leaves the waiting aid.
    const int aidId = aidLegion->GetId();
    battle.RemoveAidLegion(aidId);
    // The battle owns the legion from here on, so the work goes on through the returned pointer.
    CBattleLegionInfo* arrived = battle.AddLegion(std::move(legion));
    arrived->SetArea(&area);
    arrived->Refresh();
    OnLegionAdded(*arrived);
    SetRefreshRequested();
    return true;
}

// ---- Provinces ----

void CBattleGameController::TryHandleProvinces() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || battle->GetMode() != EGameMode::kConquest || GetData() == nullptr) return;
    // All holdings are cleared first and built anew, so a province that was lost does not linger.
    for (const auto& [id, faction] : battle->GetFactionMap()) faction->ClearHeldProvinces();
    const SStageSetting* stage = nullptr;
    if (const auto found = GetDataTable<SStageTable>(*GetData()).Map.find(battle->GetRefStageId());
        found != GetDataTable<SStageTable>(*GetData()).Map.end()) {
        stage = found->second;
    }
    // A stage that is not in the table gives conquest id 0, and only provinces with that id would
    // then match.
    const int conquestId = stage != nullptr ? stage->ConquestId : 0;
    for (const SProvinceSetting* province : GetDataTable<SProvinceTable>(*GetData()).List) {
        if (province->ConquestId != conquestId || province->CityIds.empty()) continue;
        std::set<int> owners;
        std::set<int> groups;
        bool whole = true;
        for (int cityId : province->CityIds) {
            const CBattleAreaInfo* primary = battle->GetPrimaryArea(cityId);
            const CBattleFactionInfo* owner = primary != nullptr ? primary->GetFaction() : nullptr;
            // One city without an owner is enough to leave the province without a holder.
            if (owner == nullptr) {
                whole = false;
                continue;
            }
            owners.insert(owner->GetId());
            groups.insert(owner->GetGroupId());
        }
        if (!whole) continue;
        // One owner holds the province itself; one group holds it through its independent members.
        // With cities owned by 4, 4 and 7, all in group 4, no faction holds it alone, but faction
        // 4 gets it as group-held if it is independent. A sole owner may receive both.
        if (owners.size() == 1) battle->GetFaction(*owners.begin())->AddHeldProvince(province->Id);
        if (groups.size() == 1) {
            for (const auto& [id, faction] : battle->GetFactionMap()) {
                if (faction->IsIndependent() && faction->GetGroupId() == *groups.begin())
                    faction->AddGroupHeldProvince(province->Id);
            }
        }
    }
    // Managers follow from the same ownership, so they are updated after each recount.
    UpdateProvinceManagement();
}

void CBattleGameController::UpdateProvinceManagement() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || battle->GetMode() != EGameMode::kConquest ||
        battle->GetPlayerFaction() == nullptr || GetData() == nullptr) {
        return;
    }
    const SStageSetting* stage = nullptr;
    if (const auto found = GetDataTable<SStageTable>(*GetData()).Map.find(battle->GetRefStageId());
        found != GetDataTable<SStageTable>(*GetData()).Map.end()) {
        stage = found->second;
    }
    const int conquestId = stage != nullptr ? stage->ConquestId : 0;
    for (const auto& [id, faction] : battle->GetFactionMap()) {
        for (const SProvinceSetting* province : GetDataTable<SProvinceTable>(*GetData()).List) {
            if (province->ConquestId != conquestId) continue;
            // A failed faction loses its managers in this conquest's provinces without any city
            // being counted.
            if (faction->IsFailed()) {
                faction->RemoveProvinceManager(province->Id);
                continue;
            }
            int held = 0;
            for (int cityId : province->CityIds) {
                const CBattleAreaInfo* primary = battle->GetPrimaryArea(cityId);
                // Only the primary area of a city counts, so a city adds at most 1 however many
                // areas it has.
                if (primary != nullptr && primary->GetFactionId() == faction->GetId()) ++held;
            }
            // A manager is lost only with the last city, so a province held in part keeps the one
            // it has. New ones come in rounds divisible by 5, for computer factions with the whole
            // province: of 3 cities, 3 held in round 10 brings a manager, 3 held in round 11 does
            // not, and falling to 1 later takes nothing away.
            if (held == 0) {
                faction->RemoveProvinceManager(province->Id);
            } else if (!faction->IsPlayer() && held == static_cast<int>(province->CityIds.size()) &&
                       battle->GetCurrentRound() % 5 == 0) {
                faction->AddProvinceManager(province->Id);
            }
        }
    }
}
