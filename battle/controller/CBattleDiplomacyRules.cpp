/*
 * Decides the diplomacy between factions: what a computer faction does on its turn, which request
 * the player is shown, and how agreements, vassalage and favour shift. Work on a turn goes out as
 * commands through TryPushCommand, and the first accepted one ends the step, so the order of the
 * checks is their priority. Agreement changes, surrenders and rebellions act on the battle
 * directly instead. The rules object holds just a reference to the controller, so the controller's
 * methods at the end build one for each call, and what must last is kept in the relations and
 * factions.
 */
#include "controller/CBattleDiplomacyRules.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "command/BattleDiplomacyCommands.h"
#include "command/BattleStateCommands.h"
#include "command/BattleTurnCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"

namespace {

constexpr int kAlliance = 3;
constexpr int kTradeDomain = 1;
constexpr int kTradeEnabled = 1;  // trade row Tag bits
constexpr int kTradeBulk = 2;
constexpr int kRebelCode = 13;
constexpr int kDriftCode = 2;

int Clamp(int value, int low, int high) { return std::min(high, std::max(low, value)); }

// What the computer offers or asks of the player: 0.6 of the player's coin
// income and 200 more.
int PlayerOffer(const CBattleFactionInfo& p) { return static_cast<int>(0.6 * p.GetIncomeCoin(true) + 200.0); }

}  // namespace

// ---- Chances ----

int CBattleDiplomacyRules::GetTributeChance(int favor, bool always) {
    // Below 0 the chance grows with the cube of the ill will, so mild dislike rarely leads to a
    // demand: favour -50 gives x = 0.5 and 12 per cent, -100 gives the full 100.
    if (always || favor < -100) return 100;
    if (favor >= 0) return 0;
    const double x = -favor / 100.0;
    return static_cast<int>(x * x * x * 100.0);
}

int CBattleDiplomacyRules::GetAssistChance(int favor, bool always) {
    if (always) return 100;
    // The chance begins above 50 and grows with the square: favour 125 gives x = 0.5 and 25 per
    // cent, 200 gives 100.
    if (favor <= 50) return 0;
    const double x = (favor - 50) / 150.0;
    return static_cast<int>(x * x * 100.0);
}

int CBattleDiplomacyRules::GetPeaceChance(int ownPower, int otherPower) {
    // This test comes first, so two sides without power get 0 and not the 50 below. Power 100
    // against 150 gives 5 per cent; from six times the power on, the cap of 50 holds.
    if (ownPower >= otherPower) return 0;
    if (ownPower <= 0) return 50;
    return std::min(static_cast<int>((static_cast<double>(otherPower) / ownPower - 1.0) * 10.0), 50);
}

// ---- The computer's turn ----

void CBattleDiplomacyRules::DropStaleRequests(CBattleFactionInfo& faction) {
    faction.RemoveObsoleteRequirements();
}

bool CBattleDiplomacyRules::RunFactionRules(CBattleFactionInfo& s) {
    CBattleGameController& c = m_controller;
    CBattleInfo& battle = *c.GetBattle();
    // A computer faction gives up its turn in round 1 when the mode has a deploy phase. If the
    // push is refused, the rules below still get their try.
    if (battle.GetCurrentRound() == 1 && HasEmbattlePhase(battle.GetMode()) && !s.IsPlayer() &&
        c.TryPushCommand(std::make_unique<CBattleEndTurnCommand>(c)))
        return true;
    CBattleFactionInfo* p = battle.GetPlayerFaction();
    if (battle.GetMode() != EGameMode::kConquest || battle.IsEditorMode() || p == nullptr || p == &s)
        return false;
    // A request holds the turn's end and no tree answers one: the computer
    // turns it down, so that its turn can end.
    DropStaleRequests(s);
    // One refusal goes out per call, for the first request in the map, whose key is the asking
    // faction's id. Further requests wait for later calls.
    if (!s.GetRequirements().empty()) {
        CBattleFactionInfo* requester = battle.GetFaction(s.GetRequirements().begin()->first);
        if (c.TryPushCommand(std::make_unique<CBattleRespondAssistCommand>(c, requester, false))) return true;
    }
    if (s.IsDiplomacyPending()) {
        // Cleared before the rules run, so the conquest asks get one try each time the flag is
        // set, even when no roll succeeds.
        s.ClearDiplomacyPending();
        if (s.IsIndependent() && p->IsIndependent() && RunConquestRules(s, *p)) return true;
    }
    return battle.GetDomain() == kTradeDomain && TryTradeOffer(s);
}

bool CBattleDiplomacyRules::TryTradeOffer(CBattleFactionInfo& s) {
    CBattleGameController& c = m_controller;
    std::vector<const SConquestTradeItemSetting*> options;
    c.GetTradeOptions(s, options);
    const int level = s.GetKoreaTradeLevel();
    const auto owns = [&s](int id) {
        // A record with a count of 0 does not count as owned, so it neither unlocks a follower nor
        // blocks a new purchase.
        const auto held = s.GetTradeRecords().find(id);
        return held != s.GetTradeRecords().end() && held->second > 0;
    };
    const int64_t feat = s.GetFeat();
    std::vector<std::pair<int, int>> offers;  // trade id, count
    for (const SConquestTradeItemSetting* option : options) {
        // An option must be enabled and within the faction's trade level; one with a predecessor
        // also needs that predecessor owned.
        if ((option->Tag & kTradeEnabled) == 0 || option->NeedRank > level) continue;
        if (option->PreviousId > 0 && !owns(option->PreviousId)) continue;
        const int64_t price = option->CostFeat;
        if ((option->Tag & kTradeBulk) != 0) {
            // Bulk goods are offered in the largest lot of 3, 2 or 1 the faction can pay: with
            // feat 250 and a price of 100, 300 is too much and the lot is 2. Other goods are
            // bought once, as single pieces.
            for (int n = 3; n >= 1; --n) {
                if (feat >= n * price) {
                    offers.emplace_back(option->Id, n);
                    break;
                }
            }
        } else if (!owns(option->Id) && feat >= price) {
            offers.emplace_back(option->Id, 1);
        }
    }
    // The random index below needs at least one offer. Each affordable option stands in the list
    // once, whatever its count.
    if (offers.empty()) return false;
    const auto& [id, count] = offers[static_cast<size_t>(c.GetBattle()->GetRandom().Next(static_cast<int>(offers.size())))];
    return c.TryPushCommand(std::make_unique<CBattleKoreaTradeCommand>(c, id, count));
}

bool CBattleDiplomacyRules::RunConquestRules(CBattleFactionInfo& s, CBattleFactionInfo& p) {
    CBattleGameController& c = m_controller;
    CBattleInfo& battle = *c.GetBattle();
    SBattleRelation* r = battle.GetRelation(s.GetId(), p.GetId());
    if (r == nullptr) return false;
    const int f = r->Favor;
    if (r->Agreement > 0) {
        // The limits match the downward steps of NextRelationState: an alliance breaks below
        // favour 50, state 2 below 0. A refused command falls through to the next rule.
        if (((r->Agreement == kAlliance && f <= 49) || (r->Agreement == 2 && f < 0)) &&
            c.TryPushCommand(std::make_unique<CBattleTearAgreementCommand>(c, &p)))
            return true;
        if (f < -100 && c.TryPushCommand(std::make_unique<CBattleDeclareWarCommand>(c, &p))) return true;
        // Tribute is asked only by a near faction with a higher dominance grade index than the
        // player's and only while the player's TributeGuard is negative. The roll comes last, so
        // no random number is drawn when a plain condition already fails.
        if (f < 0 && s.GetDistanceTo(p) <= battle.GetShortRange() &&
            p.GetDominanceGradeIndex() < s.GetDominanceGradeIndex() && p.GetProps().TributeGuard < 0 &&
            battle.GetRandom().Chance(GetTributeChance(f, battle.IsAlwaysTribute()))) {
            // With an income of 500 the base is 500 coin, and a TributePercent of 20 raises it to
            // 600.
            const int coin = PlayerOffer(p) * (100 + p.GetProps().TributePercent) / 100;
            if (c.TryPushCommand(CBattleRequestAssistCommand::ForGoods(c, &p, coin, 0))) return true;
        }
    }
    CBattleFactionInfo* aim = s.GetTargetFaction();
    // The player gets no second request from the same faction while one is waiting. Favour 50
    // passes this test, but GetAssistChance still gives 0 there unless assists are forced.
    if (aim != nullptr && aim != &p && aim != &s && aim->IsIndependent() && !aim->IsFailed() && f > 49 &&
        p.GetRequirements().count(s.GetId()) == 0) {
        const SBattleRelation* sAim = battle.GetRelation(s.GetId(), aim->GetId());
        const SBattleRelation* pAim = battle.GetRelation(p.GetId(), aim->GetId());
        // The call for help is for a target with which this faction has no agreement while the
        // player does have one, so accepting would set the player against a partner.
        if (sAim != nullptr && sAim->Agreement == 0 && pAim != nullptr && pAim->Agreement != 0 &&
            battle.GetRandom().Chance(GetAssistChance(f, battle.IsAlwaysAssist())) &&
            c.TryPushCommand(CBattleRequestAssistCommand::AgainstAim(c, &p, aim, PlayerOffer(p), 0)))
            return true;
    }
    // Peace is sought only in state 0 and by the weaker side. The offer is twice the usual sum: a
    // player income of 500 makes it 1000 coin for agreement 1.
    if (r->Agreement == 0 && battle.GetDomain() == 0 && s.GetOwnPower() < p.GetPower() &&
        battle.GetRandom().Chance(GetPeaceChance(s.GetOwnPower(), p.GetPower())) &&
        c.TryPushCommand(CBattleRequestAssistCommand::ForAgreement(c, &p, 1, 2 * PlayerOffer(p), 0)))
        return true;
    return false;
}

bool CBattleDiplomacyRules::TryAskPlayerDiplomacy() {
    CBattleInfo* battle = m_controller.GetBattle();
    CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (player == nullptr || battle->GetCurrentFaction() != player) return false;
    DropStaleRequests(*player);
    // Each pass either removes a request or returns, so one call shows the player at most one
    // request.
    while (SBattleRequirement* request = player->GetNextRequirement(m_controller.IsAutoMode())) {
        const CBattleFactionInfo* requester = battle->GetFaction(request->SrcFactionId);
        if (requester == nullptr || requester->IsVassal() || player->IsVassal()) {
            // Never to be asked, it would hold the player's turn for ever.
            player->RemoveRequirement(request->SrcFactionId);
            continue;
        }
        // Set before the observers are told, so they already see the request as asked.
        request->Asked = true;
        m_controller.NotifyObservers(BattleEvent::kDiplomacyRequest, request);
        return true;
    }
    return false;
}

// ---- Round start ----

int CBattleDiplomacyRules::NextRelationState(const SBattleRelation& relation) {
    // A call moves the state by one step at most, and the gaps between the limits stop it from
    // flickering: state 2 is reached at favour 50 but lost only below 0. From state 3 with favour
    // -120, repeated calls give 2, then 1, then 0. State 4 and above are never reached from below
    // here.
    const int s = relation.Agreement;
    const int f = relation.Favor;
    switch (s) {
        case 0:
            return f >= 0 ? 1 : 0;
        case 1:
            return f >= 50 ? 2 : f < -100 ? 0 : 1;
        case 2:
            return f >= 150 ? 3 : f < 0 ? 1 : 2;
        case 3:
            return f < 50 ? 2 : 3;
        case 4:
            return f < 150 ? 3 : 4;
        default:
            return s >= 5 && f < -100 ? s - 1 : s;
    }
}

void CBattleDiplomacyRules::UpdateRelationState(CBattleFactionInfo& a, CBattleFactionInfo& b,
                                                SBattleRelation& relation) {
    const int next = NextRelationState(relation);
    if (next == relation.Agreement) return;
    // Only state 1 can lead here, since an unchanged 0 has already returned. The Agreement is not
    // written in this method on that path; DeclareWarNow takes over.
    if (next == 0) {
        DeclareWarNow(m_controller, &a, &b, 0);
        return;
    }
    const int old = relation.Agreement;
    relation.Agreement = next;
    // A rise is logged with the new state, a fall with the state that was lost.
    if (next > old) {
        LogDiplomacy(m_controller, kLogAgreementSigned, a, b, next);
    } else {
        LogDiplomacy(m_controller, kLogAgreementTorn, a, b, old);
    }
}

void CBattleDiplomacyRules::TrySurrender(CBattleFactionInfo& a, CBattleFactionInfo& b) {
    const int pa = a.GetPower();
    const int pb = b.GetPower();
    if (pa <= 0 && pb <= 0) return;
    CBattleFactionInfo* stronger = nullptr;
    CBattleFactionInfo* weaker = nullptr;
    // The test for 0 comes first to keep the division from running on it. One side must have more
    // than twice the other's power: 210 against 100 qualifies, 200 against 100 does not.
    if (pb == 0 || static_cast<double>(pa) / pb > 2.0) {
        stronger = &a;
        weaker = &b;
    } else if (static_cast<double>(pa) / pb < 0.5) {
        stronger = &b;
        weaker = &a;
    } else {
        return;
    }
    CBattleInfo& battle = *m_controller.GetBattle();
    SBattleRelation* relation = battle.GetRelation(stronger->GetId(), weaker->GetId());
    if (!CanExhort(*stronger, *weaker, relation)) return;
    int chance = 0;
    {
        // The block ends the trial before the roll and the surrender, so it covers the chance
        // calculation alone.
        const CDiplomacyTrial trial(*stronger, weaker, kExhortCode);
        chance = ComputeExhortChance(*stronger, *weaker);
    }
    // Only a fifth of the exhort chance is used: 60 becomes 12 per cent, and anything below 5
    // becomes 0 by whole division.
    if (chance <= 0 || !battle.GetRandom().Chance(chance / 5)) return;
    ApplySurrender(m_controller, *stronger, *weaker);
    if (relation != nullptr) relation->ExhortedCount = 0;
}

void CBattleDiplomacyRules::TryRebel(CBattleFactionInfo& a, CBattleFactionInfo& b) {
    CBattleFactionInfo* vassal = nullptr;
    CBattleFactionInfo* master = nullptr;
    // The pair may come in either order, but the vassal must belong to this very master. A
    // player's vassal faction never rebels by itself.
    if (a.IsVassal() && b.IsIndependent() && a.GetMasterFaction() == &b) {
        vassal = &a;
        master = &b;
    } else if (b.IsVassal() && a.IsIndependent() && b.GetMasterFaction() == &a) {
        vassal = &b;
        master = &a;
    }
    if (vassal == nullptr || vassal->IsPlayer()) return;
    int chance = 0;
    if (!GetRebelChance(*vassal, *master, &chance)) return;
    // The chance is doubled for the roll: 30 becomes 60 per cent.
    if (m_controller.GetBattle()->GetRandom().Chance(2 * chance))
        DeclareWarNow(m_controller, vassal, master, 0);
}

bool CBattleDiplomacyRules::GetRebelChance(CBattleFactionInfo& vassal, CBattleFactionInfo& master,
                                           int* chance) {
    *chance = 0;
    if (vassal.GetGroupId() != master.GetGroupId() || !vassal.IsVassal() || !master.IsIndependent())
        return false;
    // The trial lives to the end of the method, so both powers are read while it is in place.
    const CDiplomacyTrial trial(vassal, &master, kRebelCode);
    const double v = vassal.GetOwnPower();
    const double m = master.GetOwnPower();
    // A master with at least twice the vassal's power gets no base chance. At equal power x is 1
    // and the chance 40, or 80 when the two are at most 1 apart; a master without power leads to
    // 100. The cap of 1000 keeps the value small before it is cast to int.
    if (m < 2.0 * v) {
        const double x = m > 0.0 ? 2.0 * v / m - 1.0 : 100.0;
        int result = Clamp(static_cast<int>(std::min(x * x * x * 40.0, 1000.0)), 0, 100);
        if (result > 0 && vassal.GetAreaShortestDistance(master) <= 1) result = Clamp(2 * result, 0, 100);
        *chance = result;
    }
    CBattleInfo& battle = *m_controller.GetBattle();
    const CBattleFactionInfo* player = battle.GetPlayerFaction();
    // A player allied with the master adds 10 points, even to a base of 0, provided the player is
    // neither of the two.
    if (player != nullptr && &vassal != player && &master != player) {
        const SBattleRelation* withPlayer = battle.GetRelation(master.GetId(), player->GetId());
        if (withPlayer != nullptr && withPlayer->Agreement == kAlliance)
            *chance = std::min(100, *chance + 10);
    }
    return true;
}

int CBattleDiplomacyRules::GetSurrenderChance(CBattleFactionInfo& a, CBattleFactionInfo& b) {
    return ComputePowerChance(a, b);
}

bool CBattleDiplomacyRules::CanUniteAgainst(CBattleFactionInfo& a, CBattleFactionInfo& b,
                                            CBattleFactionInfo& c) {
    return CBattleUniteAllianceCommand::CanUnite(a, b, c);
}

int CBattleDiplomacyRules::GetFavorChange(CBattleFactionInfo& a, CBattleFactionInfo& b,
                                          const SBattleRelation* relation, bool withBuffs) {
    CBattleInfo& battle = *m_controller.GetBattle();
    // Without a relation (outside a conquest) there is nothing to drift.
    if (relation == nullptr || a.GetCountry() == nullptr || b.GetCountry() == nullptr) return 0;
    if (a.GetDistanceTo(b) > battle.GetShortRange()) return 0;
    std::unique_ptr<CDiplomacyTrial> trial;
    // Held by a pointer outside the if, so the trial lasts until the properties are read in the
    // return.
    if (withBuffs) trial = std::make_unique<CDiplomacyTrial>(a, &b, kDriftCode);
    int drift = 0;
    if (relation->Setting != nullptr) {
        const SConquestRelationSetting& setting = *relation->Setting;
        // A limit of 0 or less drifts for the whole battle.
        const bool over = setting.EndRound > 0 && battle.GetCurrentRound() > setting.EndRound;
        drift = over ? 0 : setting.RoundPlusFavor;
    }
    // The extras of both factions count even when the relation has no setting or its rounds are
    // over. With a RoundPlusFavor of 2 and extras of 1 and 3 the result is 6, and 4 after the last
    // round.
    return drift + a.GetProps().ExtraDiplomacyPlusFavor + b.GetProps().ExtraDiplomacyPlusFavor;
}

// ---- The controller's side ----

bool CBattleGameController::RunAIFactionStep() {
    CBattleInfo* battle = GetBattle();
    CBattleFactionInfo* faction = battle != nullptr ? battle->GetCurrentFaction() : nullptr;
    if (faction == nullptr) return false;
    // The diplomacy rules go before the behaviour tree; once they push a command, the tree does
    // not step in this call.
    if (CBattleDiplomacyRules(*this).RunFactionRules(*faction)) return true;
    if (m_ai == nullptr) return false;
    if (battle->GetMode() != EGameMode::kRogue) {
        m_ai->StepFaction(*faction);
        // True tells the caller that a command is running or waiting, whether this step or an
        // earlier one brought it.
        return m_currentCommand != nullptr || !m_pendingCommands.empty();
    }
    // The rogue computer thinks again until it acts, within a bound; a turn
    // that never acts still ends with a command.
    for (int tick = 0; tick < kRethinkLimit; ++tick) {
        m_ai->StepFaction(*faction);
        // A tree in the middle of a step counts as progress even without a command. A busy one
        // returns false below, and the turn is not ended for it.
        if (m_ai->IsMidStep(*faction)) return true;
        if (m_currentCommand != nullptr || !m_pendingCommands.empty()) return true;
        if (m_ai->IsBusy()) return false;
    }
    PushEndTurn();
    return true;
}

bool CBattleGameController::TryAskPlayerDiplomacy() {
    return CBattleDiplomacyRules(*this).TryAskPlayerDiplomacy();
}

int CBattleGameController::GetFavorChange(CBattleFactionInfo& d, CBattleFactionInfo& e) {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return 0;
    // The trial's effects count only while a round is starting; at other times the drift is worked
    // out without them.
    return CBattleDiplomacyRules(*this).GetFavorChange(d, e, battle->GetRelation(d.GetId(), e.GetId()),
                                                       m_roundStarting);
}

void CBattleGameController::SettleAgreement(CBattleFactionInfo& d, CBattleFactionInfo& e,
                                            SBattleRelation& relation) {
    CBattleDiplomacyRules(*this).UpdateRelationState(d, e, relation);
}

void CBattleGameController::ConsiderWar(CBattleFactionInfo& d, CBattleFactionInfo& e) {
    // The pair is tested for a surrender here; no war is declared on this path.
    CBattleDiplomacyRules(*this).TrySurrender(d, e);
}

void CBattleGameController::ConsiderLeavingGroup(CBattleFactionInfo& d, CBattleFactionInfo& e) {
    CBattleDiplomacyRules(*this).TryRebel(d, e);
}
