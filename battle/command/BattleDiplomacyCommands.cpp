/*
 * Carries out the diplomacy between factions in a conquest battle: gifts, agreements, war,
 * surrender, requests for help and joint action against a third side. A command works out its
 * price, chance or losses in its constructor, usually under a CDiplomacyTrial, which lets buffs
 * alter the faction props and puts the props back afterwards. CanExecute then tests the state of
 * the battle, and OnStart moves the goods, changes the relation and picks the talk. OnStart uses
 * its factions without null checks, so it may run only after CanExecute has returned true.
 * DeclareWarNow, SetFactionGroup and the chance functions are shared rules.
 */
#include "command/BattleDiplomacyCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/legion/CBattleLegionInfo.h"
#include "movie/CMovieActionsMap.h"
#include "movie/CMovieActionsShow.h"

namespace {

constexpr int kMomentDiplomacy = 256;
constexpr int kAlliance = 3;
constexpr int kWarMorale = -200;
constexpr uint32_t kPromptColor = 0xFFFFFF00u;
constexpr float kPromptDistance = 20.0f;
constexpr int kLogWar = 20;
constexpr int kLogSurrender = 23;

// Patterns may use fewer than four numbers, since printf ignores surplus arguments. Text beyond
// 127 characters is cut off, not written past the buffer.
std::string Format(const char* pattern, int a, int b = 0, int c = 0, int d = 0) {
    char text[128];
    std::snprintf(text, sizeof(text), pattern, a, b, c, d);
    return text;
}

std::string Numbered(const char* key, int n) { return std::string(key) + std::to_string(n); }

// 0 stands for no faction. Requests rely on this: an AimFactionId of 0 means that no aim was
// named.
int IdOf(const CBattleFactionInfo* faction) { return faction != nullptr ? faction->GetId() : 0; }

bool IsConquest(const CBattleInfo* battle) {
    return battle != nullptr && battle->GetMode() == EGameMode::kConquest;
}

bool IsLive(const CBattleFactionInfo* faction) { return faction != nullptr && !faction->IsFailed(); }

bool SameGroup(const CBattleFactionInfo& a, const CBattleFactionInfo& b) {
    return a.GetGroupId() == b.GetGroupId();
}

// If the bounds cross, the upper one wins. Transfer depends on it: a payer whose stock is below
// zero gives a negative amount, which its tests for more than 0 then drop.
int Clamp(int value, int low, int high) { return std::min(high, std::max(low, value)); }

// The percentage is applied in whole numbers and the fraction is dropped: 800 at 25 percent
// becomes 1000, 15 at 10 percent becomes 16, and -50 percent halves a price.
int Grow(int price, int percent) { return percent != 0 ? price + price * percent / 100 : price; }

bool CanPay(const CBattleFactionInfo& faction, int coin, int tech, int food) {
    return faction.GetCoin() >= coin && faction.GetTech() >= tech && faction.GetFood() >= food;
}

// Moves goods between factions; never more than the payer holds.
void Transfer(CBattleFactionInfo& from, CBattleFactionInfo& to, int coin, int tech, int food) {
    coin = Clamp(coin, 0, from.GetCoin());
    tech = Clamp(tech, 0, from.GetTech());
    food = Clamp(food, 0, from.GetFood());
    if (coin > 0) {
        from.SetCoin(from.GetCoin() - coin);
        to.SetCoin(to.GetCoin() + coin);
    }
    if (tech > 0) {
        from.SetTech(from.GetTech() - tech);
        to.SetTech(to.GetTech() + tech);
    }
    if (food > 0) {
        from.SetFood(from.GetFood() - food);
        to.SetFood(to.GetFood() + food);
    }
}

void MarkAllBuffs(CBattleInfo& battle) {
    for (const auto& [id, faction] : battle.GetFactionMap()) battle.AddDirtyObject(faction.get());
}

// -1 for no relation differs from 0, an existing relation without an agreement. CanUnite needs the
// difference: a missing relation must not pass its test for 0.
int AgreementOf(CBattleInfo& battle, const CBattleFactionInfo& a, const CBattleFactionInfo& b) {
    const SBattleRelation* relation = battle.GetRelation(a.GetId(), b.GetId());
    return relation != nullptr ? relation->Agreement : -1;
}

void FireDiplomacy(CBattleFactionInfo& faction, CBattleFactionInfo* other, int code) {
    // The code is set only while the buffs run, so that they can tell which diplomatic act is
    // under way, and it is cleared straight after. Setting it later would fire the buffs without
    // it.
    faction.SetDiplomacyProc(code);
    faction.TriggerBuffs(kMomentDiplomacy, other);
    faction.SetDiplomacyProc(0);
}

// One of the diplomacy props of both sides, added.
int BothProps(const CBattleFactionInfo& a, const CBattleFactionInfo& b, int SFactionProps::*prop) {
    return a.GetProps().*prop + b.GetProps().*prop;
}

int SuccPercent(const CBattleFactionInfo& a, const CBattleFactionInfo& b) {
    return BothProps(a, b, &SFactionProps::ExtraDiplomacySuccPercent);
}

// The acting faction of a conquest command toward the other side, null
// outside a conquest, without either side or (when distinct) toward itself;
// their relation goes to relation.
CBattleFactionInfo* ConquestActing(const IBattleCommand& command, const CBattleFactionInfo* other,
                                   SBattleRelation*& relation, bool distinct) {
    CBattleInfo* battle = command.GetBattle();
    CBattleFactionInfo* acting = command.GetActingFaction();
    if (!IsConquest(battle) || acting == nullptr || other == nullptr || (distinct && other == acting))
        return nullptr;
    // The relation is stored only when the acting faction is returned, and it may be null even
    // then. On a null return the caller's pointer is left as it was.
    relation = battle->GetRelation(acting->GetId(), other->GetId());
    return acting;
}

// The request the holder has from the faction; null without one.
const SBattleRequirement* FindRequest(const CBattleFactionInfo& holder, int fromId) {
    const auto& requests = holder.GetRequirements();
    const auto found = requests.find(fromId);
    // The result points into the holder's own container, so it must not be used after that request
    // has been removed.
    return found != requests.end() ? &found->second : nullptr;
}

// A one-clip movie: the speaker's talk, then the sound when given.
void PlayTalk(IBattleCommand& command, const std::string& key, const CBattleFactionInfo* speaker,
              const char* sound) {
    auto movie = std::make_unique<CMovieInfo>(0);
    CMovieClip* clip = movie->NewClip(false, 0.0f);
    clip->AddAction(
        std::make_unique<CMovieActionTalk>(key, speaker != nullptr ? speaker->GetLeaderId() : 0, false),
        0.0f);
    if (sound != nullptr) clip->AddAction(std::make_unique<CMovieActionSound>(sound), 0.0f);
    command.GetController().PlayCommandMovie(std::move(movie), command.IsFast());
}

}  // namespace

// ---- Shared rules ----

CDiplomacyTrial::CDiplomacyTrial(CBattleFactionInfo& acting, CBattleFactionInfo* other, int code,
                                 bool actingOnly)
    : m_acting(acting),
      m_other(other != &acting ? other : nullptr),
      m_ownActing(!acting.IsSnapshotHeld()),
      m_ownOther(m_other != nullptr && !m_other->IsSnapshotHeld()) {
    // The snapshots must come before the buffs fire, or the altered props would be what is
    // restored. The ownership flags were read earlier, in the initialiser list: a trial that finds
    // a snapshot already held leaves the restoring to whoever holds it.
    m_acting.SnapshotProps();
    if (m_other != nullptr) m_other->SnapshotProps();
    FireDiplomacy(m_acting, m_other, code);
    // The other side fires with the negated code, so its buffs can tell being the target from
    // acting. With actingOnly its buffs stay quiet, though its props are still snapshotted.
    if (m_other != nullptr && !actingOnly) FireDiplomacy(*m_other, &m_acting, -code);
}

CDiplomacyTrial::~CDiplomacyTrial() {
    // The props go back when the trial leaves scope, so callers must read the altered values while
    // the trial object is alive.
    if (m_ownActing) m_acting.RestoreProps();
    if (m_other != nullptr && m_ownOther) m_other->RestoreProps();
}

// The lowest favour that goes with an agreement level. Signing uses it as the threshold for
// certain success and lifts the favour to it afterwards. Levels outside 1 to 3 give -100, so level
// 0 can serve as the starting point when the chance for level 1 is worked out.
int GetAgreementFavorFloor(int level) {
    switch (level) {
        case 1:
            return 0;
        case 2:
            return 50;
        case 3:
            return 150;
        default:
            return -100;
    }
}

int GetDiplomacyBaseCoin(const CBattleFactionInfo& acting) {
    // 0.6 of the coin income plus 200, cut to a whole number: an income of 1000 gives 800. The
    // fused form rounds only once, so splitting it into a multiplication and an addition could
    // change the result by one coin.
    return static_cast<int>(std::fmaf(static_cast<float>(acting.GetIncomeCoin(true)), 0.6f, 200.0f));
}

// Weighs the acting side's own power against half the power of the target's master faction. With
// 1000 against 800, x is 1200 / 600 - 1 = 1 and the chance is 10. The result is held to 0 to 80
// before earlier exhortations are counted.
int ComputePowerChance(CBattleFactionInfo& acting, CBattleFactionInfo& target) {
    const int a = acting.GetOwnPower();
    const int b = target.GetMasterFaction()->GetPower();
    // Half the power or less gives no chance at all. The return is also needed because x would be
    // negative below, and squaring it would turn weakness into a chance.
    if (b / 2 >= a) return 0;
    const double x = (static_cast<double>(a) + 200.0) / (static_cast<double>(b / 2) + 200.0) - 1.0;
    int chance = Clamp(static_cast<int>(x * x * 10.0), 0, 80);
    if (const SBattleRelation* relation = acting.GetBattle().FindRelation(acting.GetId(), target.GetId())) {
        // Each earlier refused exhortation closes a quarter of chance percent of the gap to 100. A
        // chance of 20 with a count of 3 becomes 20 + 80 * 20 * 3 / 400 = 32. Multiplying before
        // dividing keeps the precision in whole numbers.
        chance = chance + (100 - chance) * chance * relation->ExhortedCount / 400;
    }
    return chance;
}

void SetFactionGroup(CBattleFactionInfo& faction, int groupId) {
    // An unchanged group ends here, which spares the walk over the areas.
    if (faction.GetGroupId() == groupId) return;
    faction.SetGroupId(groupId);
    CBattleInfo& battle = faction.GetBattle();
    if (battle.IsEditorMode() || !battle.HasCityCaches()) return;
    std::vector<CBattleAreaInfo*> primaries;
    faction.GetPrimaryAreas(&primaries);
    // The cache maps a city to the group of its faction and has to follow the change, or readers
    // of the cache would still see the old group. In editor mode, or before the caches exist, only
    // the faction itself is changed.
    for (const CBattleAreaInfo* area : primaries)
        battle.GetCityFactionGroupCaches()[area->GetCityId()] = groupId;
}

// Breaks the relation at once, outside any command price or chance. False means that nothing was
// changed: a side or the relation is missing, or there is no agreement left to break. The flag
// chooses whose conduct the other factions judge: the attacker's for 0, otherwise the target's.
bool DeclareWarNow(CBattleGameController& controller, CBattleFactionInfo* attacker,
                   CBattleFactionInfo* target, int flag) {
    CBattleInfo* battle = controller.GetBattle();
    if (battle == nullptr || attacker == nullptr || target == nullptr) return false;
    SBattleRelation* relation = battle->GetRelation(attacker->GetId(), target->GetId());
    if (relation == nullptr) return false;
    const int link = relation->Link;
    const bool leaderAndVassal = link == 1 || link == 2;
    // An agreement of 0 leaves nothing to break, except between a leader and its vassal, who can
    // still part.
    if (relation->Agreement == 0 && !leaderAndVassal) return false;
    // Must be taken before the groups are split further down, since it decides both the punishment
    // and the split.
    const bool grouped = SameGroup(*attacker, *target);

    std::unique_ptr<CMovieInfo> movie;
    if (attacker->IsPlayer() || target->IsPlayer()) {
        std::string key = attacker->IsPlayer() ? "battle_talk_declarewar" : "battle_talk_declarewarn";
        // The link picks a separate set of lines: for link 1 a player's declaration uses
        // battle_talk_declarewar11.
        if (leaderAndVassal) key += std::to_string(link + 10);
        // The talk comes from the side facing the player: the target when a player attacks, the
        // attacker when a player is attacked.
        const CBattleFactionInfo* speaker = attacker->IsPlayer() ? target : attacker;
        movie = std::make_unique<CMovieInfo>(0);
        CMovieClip* clip = movie->NewClip(false, 0.0f);
        clip->AddAction(std::make_unique<CMovieActionTalk>(key, speaker->GetLeaderId(), false), 0.0f);
        clip->AddAction(std::make_unique<CMovieActionSound>("sfx_war.wav"), 0.0f);
    }
    CBattleFactionInfo* chosen = flag != 0 ? target : attacker;
    // Only an independent player who breaks with its own group is punished: the other living,
    // independent factions outside that group each lose 50 favour toward it, if they have a
    // relation with it. One of them, drawn at random, then speaks.
    if (grouped && chosen->IsPlayer() && chosen->IsIndependent()) {
        std::vector<CBattleFactionInfo*> others;
        for (const auto& [id, faction] : battle->GetFactionMap()) {
            CBattleFactionInfo* other = faction.get();
            if (other == chosen || other->IsFailed() || !other->IsIndependent() || SameGroup(*other, *chosen))
                continue;
            if (SBattleRelation* toChosen = battle->GetRelation(other->GetId(), chosen->GetId())) {
                toChosen->AddFavor(-50);
                others.push_back(other);
            }
        }
        if (!others.empty()) {
            // Who speaks is a display choice: the general random numbers.
            const int drawn = battle->GetHost().RandRange(0, static_cast<int>(others.size()) - 1);
            // No movie exists yet when neither side is a player; the talk then gets a new one,
            // otherwise it follows as another clip.
            if (movie == nullptr) movie = std::make_unique<CMovieInfo>(0);
            movie->NewClip(false, 0.0f)
                ->AddAction(std::make_unique<CMovieActionTalk>(
                                "battle_talk_punishplayermaster",
                                others[static_cast<size_t>(drawn)]->GetLeaderId(), false),
                            0.0f);
        }
    }
    if (movie != nullptr) controller.PlayMovie(std::move(movie));

    relation->Agreement = 0;
    relation->Favor = SBattleRelation::kMinFavor;
    if (grouped) {
        // Both sides fall back to groups of their own, named by their ids. Provinces are handled
        // only after both changes, so that they see the final groups.
        SetFactionGroup(*attacker, attacker->GetId());
        SetFactionGroup(*target, target->GetId());
        controller.TryHandleProvinces();
    }
    controller.NotifyObservers(BattleEvent::kRelationChanged, relation);
    LogDiplomacy(controller, kLogWar, *attacker, *target);
    return true;
}

bool LogDiplomacy(CBattleGameController& controller, int type, const CBattleFactionInfo& acting,
                  const CBattleFactionInfo& other, int level) {
    // The log stores country ids, not faction ids, so both sides are translated first.
    return controller.AddConquestLogItem(type, CBattleGameController::GetLogCountryId(acting),
                                         CBattleGameController::GetLogCountryId(other), level);
}

bool CanExhort(CBattleFactionInfo& acting, CBattleFactionInfo& target, const SBattleRelation* relation) {
    if (acting.IsVassal() || SameGroup(acting, target)) return false;
    // The target's group must be within one step of the acting group.
    if (acting.GetAreaShortestDistanceWithGroup(target) > 1) return false;
    if (relation != nullptr) return relation->Agreement == 0;
    // Without a relation passed in, the one with the target's master counts instead, and it must
    // exist with no agreement. CanExecute uses this path, while the constructor passes the direct
    // relation.
    CBattleFactionInfo* master = target.GetMasterFaction();
    const SBattleRelation* toMaster = acting.GetBattle().GetRelation(acting.GetId(), master->GetId());
    return toMaster != nullptr && toMaster->Agreement == 0;
}

int ComputeExhortChance(CBattleFactionInfo& acting, CBattleFactionInfo& target) {
    int chance = ComputePowerChance(acting, target);
    // The bonus from the props is added only to a chance above 0, so buffs cannot create a chance
    // against a side that is too strong. The last clamp also catches a negative bonus.
    if (chance > 0) chance += SuccPercent(acting, target);
    return Clamp(chance, 0, 100);
}

void ApplySurrender(CBattleGameController& controller, CBattleFactionInfo& acting,
                    CBattleFactionInfo& target) {
    std::vector<CBattleFactionInfo*> vassals;
    // The vassals are gathered before any group changes. They become independent first and do not
    // follow their master into the acting group; only the target joins it.
    target.GetAliveSlaveFactions(&vassals);
    for (CBattleFactionInfo* vassal : vassals) SetFactionGroup(*vassal, vassal->GetId());
    SetFactionGroup(target, acting.GetGroupId());
    controller.TryHandleProvinces();
    LogDiplomacy(controller, kLogSurrender, acting, target);
}

// ---- Send gift ----

CBattleSendGiftCommand::CBattleSendGiftCommand(CBattleGameController& controller, CBattleFactionInfo* target,
                                               int kind)
    : IBattleCommand(controller), m_target(target) {
    CBattleFactionInfo* acting = ConquestActing(*this, target, m_relation, false);
    if (acting == nullptr) return;
    // Stays alive to the end of the constructor, so the incomes and props read below include the
    // effect of the buffs for code 3.
    const CDiplomacyTrial trial(*acting, target, 3);
    if (kind == 0) m_coin = GetDiplomacyBaseCoin(*acting);
    // An income of 1000 food gives a gift of 900. Only the good chosen by kind gets an amount
    // here.
    if (kind == 1) m_food = static_cast<int>(acting->GetIncomeFood(true) * 0.5 + 400.0);
    if (kind == 2) m_tech = static_cast<int>(acting->GetIncomeTech(true) * 0.6 + 50.0);
    const int base =
        m_relation != nullptr && m_relation->Setting != nullptr ? m_relation->Setting->GiftPlusFavor : 0;
    // The difference in dominance grade, but never below the target's MinStance. A target of
    // higher grade is harder to please: each step takes 5 off the gain.
    const int stance = std::max(target->GetProps().MinStance,
                                target->GetDominanceGradeIndex() - acting->GetDominanceGradeIndex());
    // With a base of 10, no bonuses and a stance of 2 the gain is 10 - 10 + 10 = 10. It never
    // falls below 0, so a gift cannot cost favour.
    m_favorGain = std::max(0, base + acting->GetProps().ExtraDiplomacyPlusFavor +
                                  target->GetProps().ExtraDiplomacyPlusFavor - 5 * stance + 10);
    const int cost = BothProps(*acting, *target, &SFactionProps::ExtraDiplomacyCost);
    m_coin = Grow(m_coin, cost);
    m_tech = Grow(m_tech, cost);
    m_food = Grow(m_food, cost);
    // A gift from or to a vassal still moves the goods but earns no favour.
    if (acting->IsVassal() || target->IsVassal()) m_favorGain = 0;
}

std::string CBattleSendGiftCommand::ToString() const {
    return Format("BattleSendGiftCommand(%d, %d, %d, %d)", IdOf(m_target), m_coin, m_tech, m_food);
}

bool CBattleSendGiftCommand::CanExecute() {
    const CBattleFactionInfo* acting = GetActingFaction();
    // The life test also covers a null target, so it must stand before anything that relies on the
    // target.
    return IsConquest(GetBattle()) && acting != nullptr && IsLive(m_target) && m_target != acting &&
           CanPay(*acting, m_coin, m_tech, m_food);
}

void CBattleSendGiftCommand::OnStart() {
    CBattleFactionInfo& acting = *GetActingFaction();
    Transfer(acting, *m_target, m_coin, m_tech, m_food);
    int line = 0;
    if (m_relation != nullptr) {
        m_relation->AddFavor(m_favorGain);
        GetController().NotifyObservers(BattleEvent::kRelationChanged, m_relation);
        line = m_relation->Link != 0 ? m_relation->Link + 10 : m_relation->Agreement;
    }
    PlayTalk(*this, Numbered("battle_talk_thankgift", line), m_target, "sfx_occupy.wav");
    acting.IncreaseActionCount("SendGift");
    GetBattle()->AddDirtyObject(&acting);
    GetBattle()->AddDirtyObject(m_target);
    SetState(kStateFinishing);
}

// ---- Sign agreement ----

CBattleSignAgreementCommand::CBattleSignAgreementCommand(CBattleGameController& controller,
                                                         CBattleFactionInfo* target)
    : IBattleCommand(controller), m_target(target) {
    CBattleFactionInfo* acting = ConquestActing(*this, target, m_relation, false);
    if (acting == nullptr) return;
    // Signing always goes up by one level; without a relation the calculation starts from level 0.
    // An alliance would lead to level 4, which CanExecute refuses.
    const int level = (m_relation != nullptr ? m_relation->Agreement : 0) + 1;
    // Levels 1, 2 and 3 give the buff codes 11, 21 and 31; any other level fires with 0.
    const CDiplomacyTrial trial(*acting, target, level >= 1 && level <= 3 ? 10 * level + 1 : 0);
    m_coin = GetDiplomacyBaseCoin(*acting);
    m_food = 0;
    m_threshold = GetAgreementFavorFloor(level);
    const int favor = m_relation != nullptr ? m_relation->Favor : 0;
    if (favor >= m_threshold) {
        m_chance = 100;
    } else {
        const int previous = GetAgreementFavorFloor(level - 1);
        if (previous < favor) {
            // Between the floors of the previous and the wanted level the chance grows with the
            // square of the progress. For level 2 the floors are 0 and 50, so a favour of 25 gives
            // 0.5 * 0.5 * 100 = 25. Favour lies strictly between the floors here, so the divisor
            // is above 0.
            const double x = static_cast<double>(favor - previous) / (m_threshold - previous);
            m_chance = Clamp(static_cast<int>(x * x * 100.0), 0, 100);
        }
    }
    // Only neighbours can add the pressure of their power to the chance.
    if (acting->GetAreaShortestDistanceWithGroup(*target) <= 1)
        m_chance += ComputePowerChance(*acting, *target);
    m_chance = Clamp(m_chance + SuccPercent(*acting, *target), 0, 100);
    const int cost = BothProps(*acting, *target, &SFactionProps::ExtraDiplomacyCost);
    m_coin = Grow(m_coin, cost);
    m_food = Grow(m_food, cost);
    // Comes last so that it overrides the price and chance worked out above.
    if (GetBattle()->IsFreeAgreement()) {
        m_coin = 0;
        m_food = 0;
        m_threshold = SBattleRelation::kMinFavor;
        m_chance = 100;
    }
}

std::string CBattleSignAgreementCommand::ToString() const {
    return Format("BattleSignAgreementCommand(%d)", IdOf(m_target));
}

bool CBattleSignAgreementCommand::CanExecute() {
    CBattleFactionInfo* acting = GetActingFaction();
    // The cheap and null tests come first: the target is dereferenced only after IsLive has
    // accepted it. OnStart relies on the relation being present and below an alliance.
    return IsConquest(GetBattle()) && acting != nullptr && IsLive(m_target) &&
           CanPay(*acting, m_coin, 0, m_food) && !acting->IsVassal() && !m_target->IsVassal() &&
           !SameGroup(*acting, *m_target) && m_relation != nullptr && m_relation->Agreement < kAlliance;
}

void CBattleSignAgreementCommand::OnStart() {
    CBattleFactionInfo& acting = *GetActingFaction();
    CBattleInfo& battle = *GetBattle();
    const int level = m_relation->Agreement + 1;
    // The price is paid before the answer is drawn, so a refusal does not bring it back.
    Transfer(acting, *m_target, m_coin, 0, m_food);
    // Drawn from the battle's own generator because it decides the course of the battle, unlike
    // the choice of a speaker in DeclareWarNow.
    m_accepted = battle.GetRandom().Chance(m_chance);
    if (m_accepted) {
        m_relation->Agreement = level;
        m_relation->MadeRound = battle.GetCurrentRound();
        // Raises the favour to the floor of the new level when the agreement was won with less,
        // and leaves a higher favour alone.
        m_relation->Favor = std::max(m_relation->Favor, GetAgreementFavorFloor(level));
    }
    GetController().NotifyObservers(BattleEvent::kRelationChanged, m_relation);
    if (m_accepted) {
        PlayTalk(*this, Numbered("battle_talk_acceptagreement", level), m_target, "sfx_lvup3.wav");
        acting.IncreaseActionCount("SignAgreement");
        LogDiplomacy(GetController(), kLogAgreementSigned, acting, *m_target, level);
    } else {
        PlayTalk(*this, Numbered("battle_talk_refuseagreement", level), m_target, "sfx_down.wav");
    }
    MarkAllBuffs(battle);
    SetState(kStateFinishing);
}

// ---- Tear agreement ----

CBattleTearAgreementCommand::CBattleTearAgreementCommand(CBattleGameController& controller,
                                                         CBattleFactionInfo* target)
    : IBattleCommand(controller), m_target(target) {
    CBattleFactionInfo* acting = ConquestActing(*this, target, m_relation, false);
    if (acting == nullptr) return;
    const int level = m_relation != nullptr ? m_relation->Agreement : 0;
    // Only levels 2 and 3 can be torn, with codes 22 and 32; for the others no buffs are fired and
    // no losses worked out.
    if (level != 2 && level != 3) return;
    const CDiplomacyTrial trial(*acting, target, level == 2 ? 22 : 32);
    m_favorLoss = BothProps(*acting, *target, &SFactionProps::ExtraDiplomacyMinusFavor);
    m_creditLoss = BothProps(*acting, *target, &SFactionProps::ExtraDiplomacyMinusCredit);
}

std::string CBattleTearAgreementCommand::ToString() const {
    return Format("BattleTearAgreementCommand(%d)", IdOf(m_target));
}

bool CBattleTearAgreementCommand::CanExecute() {
    const CBattleFactionInfo* acting = GetActingFaction();
    return IsConquest(GetBattle()) && acting != nullptr && IsLive(m_target) && !acting->IsVassal() &&
           !m_target->IsVassal() && !SameGroup(*acting, *m_target) && m_relation != nullptr &&
           m_relation->Agreement > 1;
}

void CBattleTearAgreementCommand::OnStart() {
    CBattleFactionInfo& acting = *GetActingFaction();
    // Tearing goes down a single level, so an alliance becomes an agreement of level 2 and not
    // war.
    m_relation->Agreement -= 1;
    m_relation->MadeRound = -100;
    m_relation->AddFavor(-m_favorLoss);
    // Credit is a matter for players only; a loss of 0 or less is skipped, so it cannot add
    // credit.
    if (acting.IsPlayer() && m_creditLoss > 0) acting.SetCredit(acting.GetCredit() - m_creditLoss);
    if (SameGroup(acting, *m_target)) {
        SetFactionGroup(acting, acting.GetId());
        SetFactionGroup(*m_target, m_target->GetId());
    }
    GetController().NotifyObservers(BattleEvent::kRelationChanged, m_relation);
    // One is added back to get the level that was torn, which picks the talk line and goes into
    // the log.
    const int line = m_relation->Agreement + 1;
    if (acting.IsPlayer()) {
        PlayTalk(*this, Numbered("battle_talk_tearagreement", line), m_target, "sfx_burn.wav");
    } else {
        PlayTalk(*this, Numbered("battle_talk_tearagreementn", line), &acting, "sfx_burn.wav");
    }
    LogDiplomacy(GetController(), kLogAgreementTorn, acting, *m_target, line);
    MarkAllBuffs(*GetBattle());
    SetState(kStateFinishing);
}

// ---- Declare war ----

CBattleDeclareWarCommand::CBattleDeclareWarCommand(CBattleGameController& controller,
                                                   CBattleFactionInfo* target)
    : IBattleCommand(controller), m_target(target) {
    CBattleFactionInfo* acting = ConquestActing(*this, target, m_relation, true);
    if (acting == nullptr) return;
    // War needs something to break: a shared group or an agreement. The answer is kept from
    // construction, and CanExecute does not work it out again.
    m_valid = SameGroup(*acting, *target) || (m_relation != nullptr && m_relation->Agreement != 0);
    if (!m_valid) return;
    const CDiplomacyTrial trial(*acting, target, 12);
    m_creditLoss = BothProps(*acting, *target, &SFactionProps::ExtraDiplomacyMinusCredit);
}

std::string CBattleDeclareWarCommand::ToString() const {
    return Format("BattleDeclareWarCommand(%d)", IdOf(m_target));
}

bool CBattleDeclareWarCommand::CanExecute() {
    return IsConquest(GetBattle()) && GetActingFaction() != nullptr && IsLive(m_target) && m_valid;
}

void CBattleDeclareWarCommand::OnStart() {
    CBattleFactionInfo& acting = *GetActingFaction();
    CBattleInfo& battle = *GetBattle();
    const int targetGroup = m_target->GetGroupId();
    // A declaration that fails, or one by a faction that is not a player, goes straight to
    // kStateDone: no legion is weakened and no credit is lost.
    if (!DeclareWarNow(GetController(), &acting, m_target, 0) || !acting.IsPlayer()) {
        SetState(kStateDone);
        return;
    }
    auto movie = std::make_unique<CMovieInfo>(0);
    CMovieClip* clip = movie->NewClip(false, 0.0f);
    bool prompted = false;
    for (CBattleAreaInfo* area : battle.GetAreaList()) {
        const CBattleFactionInfo* owner = area->GetFaction();
        CBattleLegionInfo* legion = area->GetLegion();
        if (owner == nullptr || owner->GetGroupId() != targetGroup || legion == nullptr ||
            legion->GetFactionId() != acting.GetId())
            continue;
        // A legion of the acting faction caught on such an area loses 200 morale, all its mobility
        // and its right to attack.
        legion->SetMorale(legion->GetMorale() + kWarMorale, false);
        legion->SetMobility(0);
        legion->SetCanAttack(false);
        auto prompt = std::make_unique<CMovieActionLegionPrompt>();
        prompt->SetLegionId(legion->GetId());
        SMoviePrompt& values = prompt->GetPrompt();
        values.number = kWarMorale;
        values.color = kPromptColor;
        values.distance = kPromptDistance;
        clip->AddAction(std::move(prompt), 0.0f);
        prompted = true;
    }
    // With no legion affected the clip is empty, and the movie is dropped unplayed.
    if (prompted) GetController().PlayCommandMovie(std::move(movie), IsFast());
    if (m_creditLoss > 0) acting.SetCredit(acting.GetCredit() - m_creditLoss);
    MarkAllBuffs(battle);
    SetState(kStateFinishing);
}

// ---- Exhort surrender ----

CBattleExhortSurrenderCommand::CBattleExhortSurrenderCommand(CBattleGameController& controller,
                                                             CBattleFactionInfo* target)
    : IBattleCommand(controller), m_target(target) {
    CBattleFactionInfo* acting = ConquestActing(*this, target, m_relation, true);
    if (acting == nullptr) return;
    m_valid = CanExhort(*acting, *target, m_relation);
    const CDiplomacyTrial trial(*acting, target, kExhortCode);
    // Twice the base price, raised only by the acting side's own cost percentage; gifts and
    // agreements add the percentages of both sides.
    m_coin = Grow(2 * GetDiplomacyBaseCoin(*acting), acting->GetProps().ExtraDiplomacyCost);
    m_food = 0;
    // Must run while the trial is alive, since the bonus comes from the altered props.
    m_chance = ComputeExhortChance(*acting, *target);
    if (GetBattle()->IsFreeSurrender()) {
        m_coin = 0;
        m_food = 0;
        m_chance = 100;
    }
}

std::string CBattleExhortSurrenderCommand::ToString() const {
    return Format("BattleExhortSurrenderCommand(%d)", IdOf(m_target));
}

bool CBattleExhortSurrenderCommand::CanExecute() {
    CBattleFactionInfo* acting = GetActingFaction();
    // The null asks CanExhort to judge by the relation with the target's master. Everything is
    // tested anew, as groups, distances and funds may have changed since construction.
    return IsConquest(GetBattle()) && acting != nullptr && IsLive(m_target) && m_target != acting &&
           CanPay(*acting, m_coin, 0, m_food) && CanExhort(*acting, *m_target, nullptr);
}

void CBattleExhortSurrenderCommand::OnStart() {
    CBattleFactionInfo& acting = *GetActingFaction();
    CBattleInfo& battle = *GetBattle();
    Transfer(acting, *m_target, m_coin, 0, m_food);
    const bool accepted = battle.GetRandom().Chance(m_chance);
    if (accepted) {
        ApplySurrender(GetController(), acting, *m_target);
        // Success clears the count of refusals. Each refusal raises it, up to 3, and
        // ComputePowerChance turns it into a better chance next time.
        if (m_relation != nullptr) m_relation->ExhortedCount = 0;
    } else if (m_relation != nullptr && m_relation->ExhortedCount <= 2) {
        ++m_relation->ExhortedCount;
    }
    // Exhorting warms the target either way, past the usual ceiling.
    if (m_relation != nullptr) m_relation->Favor += 10;
    PlayTalk(*this, accepted ? "battle_talk_acceptexhort" : "battle_talk_refuseexhort", m_target, nullptr);
    SetState(kStateFinishing);
}

// ---- Request assistance ----

CBattleRequestAssistCommand::CBattleRequestAssistCommand(CBattleGameController& controller,
                                                         CBattleFactionInfo* target)
    : IBattleCommand(controller), m_target(target) {
    const CBattleFactionInfo* acting = GetActingFaction();
    if (acting == nullptr || target == nullptr) return;
    m_existing = FindRequest(*target, acting->GetId());
}

std::unique_ptr<CBattleRequestAssistCommand> CBattleRequestAssistCommand::AgainstAim(
    CBattleGameController& controller, CBattleFactionInfo* target, CBattleFactionInfo* aim, int sendCoin,
    int sendFood) {
    std::unique_ptr<CBattleRequestAssistCommand> command(new CBattleRequestAssistCommand(controller, target));
    command->m_aim = aim;
    command->m_sendCoin = sendCoin;
    command->m_sendFood = sendFood;
    return command;
}

std::unique_ptr<CBattleRequestAssistCommand> CBattleRequestAssistCommand::ForGoods(
    CBattleGameController& controller, CBattleFactionInfo* target, int needCoin, int needFood) {
    std::unique_ptr<CBattleRequestAssistCommand> command(new CBattleRequestAssistCommand(controller, target));
    command->m_needCoin = needCoin;
    command->m_needFood = needFood;
    return command;
}

std::unique_ptr<CBattleRequestAssistCommand> CBattleRequestAssistCommand::ForAgreement(
    CBattleGameController& controller, CBattleFactionInfo* target, int newAgreement, int sendCoin,
    int sendFood) {
    std::unique_ptr<CBattleRequestAssistCommand> command(new CBattleRequestAssistCommand(controller, target));
    command->m_newAgreement = newAgreement;
    command->m_sendCoin = sendCoin;
    command->m_sendFood = sendFood;
    return command;
}

std::string CBattleRequestAssistCommand::ToString() const {
    // The order of the tests tells the three kinds of request apart: an aim first, then a new
    // agreement, and otherwise plain goods.
    if (m_aim != nullptr)
        return Format("BattleRequestAssistCommand(%d, %d, %d, %d)", IdOf(m_target), IdOf(m_aim), m_sendCoin,
                      m_sendFood);
    if (m_newAgreement > 0)
        return Format("BattleRequestAssistCommand(%d, %d, %d, %d)", IdOf(m_target), m_newAgreement,
                      m_sendCoin, m_sendFood);
    return Format("BattleRequestAssistCommand(%d, %d, %d)", IdOf(m_target), m_needCoin, m_needFood);
}

bool CBattleRequestAssistCommand::CanExecute() {
    const CBattleFactionInfo* acting = GetActingFaction();
    if (!IsConquest(GetBattle()) || acting == nullptr || !IsLive(m_target) || m_target == acting)
        return false;
    // Asked again at the start: a request queued behind this one may have landed first.
    m_existing = FindRequest(*m_target, acting->GetId());
    // A bare new agreement level is a request too: the answer side handles it.
    return m_existing == nullptr &&
           (m_aim != nullptr || m_needCoin > 0 || m_needFood > 0 || m_newAgreement > 0);
}

void CBattleRequestAssistCommand::OnStart() {
    const CBattleFactionInfo& acting = *GetActingFaction();
    // The request is stored with the target under the requester's id, which is where
    // CBattleRespondAssistCommand looks it up. Nothing is paid yet: promised goods move only on
    // acceptance, limited by Transfer to what the requester then holds.
    SBattleRequirement* request = m_target->AddRequirement(acting.GetId());
    request->AimFactionId = IdOf(m_aim);
    request->NewAgreement = m_newAgreement;
    request->NeedCoin = m_needCoin;
    request->NeedFood = m_needFood;
    IBattleGameKernel* kernel = GetController().GetKernel();
    // Without a kernel there is no clock, and the time is recorded as 0.
    request->SendTime = kernel != nullptr ? kernel->GetClockSeconds() : 0;
    request->SendCoin = m_sendCoin;
    request->SendFood = m_sendFood;
    m_existing = request;
    SetState(kStateFinishing);
}

// ---- Respond to a request ----

CBattleRespondAssistCommand::CBattleRespondAssistCommand(CBattleGameController& controller,
                                                         CBattleFactionInfo* requester, bool accept)
    : IBattleCommand(controller), m_requester(requester), m_accept(accept) {
    CBattleFactionInfo* acting = ConquestActing(*this, requester, m_relation, false);
    if (acting == nullptr) return;
    m_request = FindRequest(*acting, requester->GetId());
    // An aim gives 51, a new agreement 53, and a plain request for goods or no request at all 52.
    // The aim is tested first, as in OnStart, so the buffs fit the branch that will run.
    const int code = m_request == nullptr           ? 52
                     : m_request->AimFactionId != 0 ? 51
                     : m_request->NewAgreement != 0 ? 53
                                                    : 52;
    // The last argument keeps the requester's buffs from firing: only the side that answers is
    // weighed.
    const CDiplomacyTrial trial(*acting, requester, code, true);
    const SFactionProps& props = acting->GetProps();
    m_plusFavor = props.ExtraDiplomacyPlusFavor;
    m_plusCredit = props.ExtraDiplomacyPlusCredit;
    m_minusFavor = props.ExtraDiplomacyMinusFavor;
    m_minusCredit = props.ExtraDiplomacyMinusCredit;
}

std::string CBattleRespondAssistCommand::ToString() const {
    char text[96];
    std::snprintf(text, sizeof(text), "BattleRespondAssistCommand(%d, %s)", IdOf(m_requester),
                  m_accept ? "true" : "false");
    return text;
}

bool CBattleRespondAssistCommand::CanExecute() {
    const CBattleFactionInfo* acting = GetActingFaction();
    if (!IsConquest(GetBattle()) || acting == nullptr || !IsLive(m_requester)) return false;
    // Looked up again, since the pointer from the constructor may be out of date by now. OnStart
    // depends on this fresh one.
    m_request = FindRequest(*acting, m_requester->GetId());
    if (m_request == nullptr) return false;
    // Refusing costs no goods, so the means are checked only for an acceptance.
    return !m_accept || CanPay(*acting, m_request->NeedCoin, 0, m_request->NeedFood);
}

void CBattleRespondAssistCommand::OnStart() {
    CBattleFactionInfo& acting = *GetActingFaction();
    CBattleInfo& battle = *GetBattle();
    // A copy, because the stored request is removed before the method ends.
    const SBattleRequirement request = *m_request;
    std::string line;
    if (request.AimFactionId != 0) {
        if (m_accept) {
            // War on the aim is queued as a command of its own and not declared here. If the aim
            // no longer exists no war is queued, but the promised goods still change hands.
            if (CBattleFactionInfo* aim = battle.GetFaction(request.AimFactionId))
                GetController().PushCommand(std::make_unique<CBattleDeclareWarCommand>(GetController(), aim));
            Transfer(*m_requester, acting, request.SendCoin, 0, request.SendFood);
            if (m_plusCredit != 0) acting.SetCredit(acting.GetCredit() + m_plusCredit);
            line = "battle_talk_thankforuniting";
        } else {
            if (m_relation != nullptr) m_relation->AddFavor(-m_minusFavor);
            if (m_minusCredit != 0) acting.SetCredit(acting.GetCredit() - m_minusCredit);
            line = "battle_talk_blameforuniting";
        }
    } else if (request.NewAgreement != 0) {
        if (m_accept) {
            if (m_relation != nullptr) {
                // An accepted request sets the asked level directly, without a draw, and then
                // lifts the favour to that level's floor.
                m_relation->Agreement = request.NewAgreement;
                m_relation->Favor = std::max(m_relation->Favor, GetAgreementFavorFloor(request.NewAgreement));
            }
            Transfer(*m_requester, acting, request.SendCoin, 0, request.SendFood);
            line = Numbered("battle_talk_thankforsigning", request.NewAgreement);
        } else {
            if (m_relation != nullptr) m_relation->AddFavor(-acting.GetProps().ExtraDiplomacyMinusFavor);
            line = Numbered("battle_talk_blameforsigning", m_relation != nullptr ? m_relation->Agreement : 0);
        }
    } else if (m_accept) {
        if (m_relation != nullptr) m_relation->AddFavor(m_plusFavor);
        // Here the goods flow from the answering side to the requester, opposite to the two
        // branches above.
        Transfer(acting, *m_requester, request.NeedCoin, 0, request.NeedFood);
        line = "battle_talk_thankforrobbing";
    } else {
        if (m_relation != nullptr) m_relation->AddFavor(-m_minusFavor);
        line = "battle_talk_blameforrobbing";
    }
    acting.RemoveRequirement(m_requester->GetId());
    // Cleared because the entry it pointed to has just been removed.
    m_request = nullptr;
    PlayTalk(*this, line, m_requester, nullptr);
    SetState(kStateFinishing);
}

// ---- Unite alliance ----

bool CBattleUniteAllianceCommand::CanUnite(CBattleFactionInfo& acting, CBattleFactionInfo& ally,
                                           CBattleFactionInfo& aim) {
    CBattleInfo& battle = acting.GetBattle();
    // All three factions must be different ones. The loop below also wants each of them alive and
    // independent.
    if (!IsConquest(&battle) || &acting == &ally || &acting == &aim || &ally == &aim) return false;
    for (const CBattleFactionInfo* faction : {&acting, &ally, &aim}) {
        if (faction->IsFailed() || faction->IsVassal()) return false;
    }
    if (SameGroup(aim, acting) || SameGroup(aim, ally)) return false;
    const int withAim = AgreementOf(battle, ally, aim);
    // The acting side must be allied with the ally and have no agreement with the aim, while the
    // ally must still have one with the aim to give up. A missing relation reads as -1 and fails
    // each of these tests.
    return AgreementOf(battle, acting, ally) == kAlliance && AgreementOf(battle, acting, aim) == 0 &&
           withAim > 0;
}

CBattleUniteAllianceCommand::CBattleUniteAllianceCommand(CBattleGameController& controller,
                                                         CBattleFactionInfo* ally, CBattleFactionInfo* aim,
                                                         int multiplier)
    : IBattleCommand(controller), m_ally(ally), m_aim(aim), m_multiplier(multiplier) {
    CBattleInfo* battle = GetBattle();
    CBattleFactionInfo* acting = GetActingFaction();
    if (!IsConquest(battle) || acting == nullptr || ally == nullptr || aim == nullptr) return;
    m_valid = CanUnite(*acting, *ally, *aim);
    const CDiplomacyTrial trial(*acting, ally, 33);
    const int cost = acting->GetProps().ExtraDiplomacyCost;
    m_coin = Grow(GetDiplomacyBaseCoin(*acting), cost);
    m_food = 0;
    m_favorCost = acting->GetProps().ExtraDiplomacyMinusFavor;
    const double c = acting->GetOwnPower();
    const double d = ally->GetPower();
    const double e = aim->GetPower();
    // There is a chance only when both powers together exceed the aim's; otherwise g would not be
    // positive and its square would mislead.
    if (e < d + c) {
        // Each agreement level above 1 between ally and aim takes a fifth off the chance: the
        // factor is 1 at level 1 and 0.64 at level 3.
        const double f = std::pow(0.8, AgreementOf(*battle, *ally, *aim) - 1);
        const double g = (d + c + 200.0) / (e + 200.0) - 1.0;
        // With own power 600, ally 400 and aim 400, g is 1200 / 600 - 1 = 1. That gives 20 at
        // agreement level 1 and, with the fraction dropped, 12 at level 3, before the bonus.
        m_chance = Clamp(static_cast<int>(g * g * 20.0 * f), 0, 100) + SuccPercent(*acting, *ally);
    }
    if (m_multiplier > 0) {
        // Paying more buys a better chance: a multiplier of 2 triples the price and raises a
        // chance of 20 by 8 to 28. A chance of 0 stays 0.
        m_coin *= m_multiplier + 1;
        m_food *= m_multiplier + 1;
        if (m_chance > 0) m_chance += static_cast<int>(m_multiplier * m_chance * 0.2);
    }
    m_chance = Clamp(m_chance, 0, 100);
}

std::string CBattleUniteAllianceCommand::ToString() const {
    return Format("BattleUniteAllianceCommand(%d, %d)", IdOf(m_ally), IdOf(m_aim));
}

bool CBattleUniteAllianceCommand::CanExecute() {
    const CBattleFactionInfo* acting = GetActingFaction();
    // Only the funds are asked again; the rules of CanUnite were judged at construction.
    return m_valid && acting != nullptr && CanPay(*acting, m_coin, 0, m_food);
}

void CBattleUniteAllianceCommand::OnStart() {
    CBattleFactionInfo& acting = *GetActingFaction();
    CBattleInfo& battle = *GetBattle();
    // Paid before the draw, so the ally keeps the coin even when it refuses.
    Transfer(acting, *m_ally, m_coin, 0, m_food);
    m_accepted = battle.GetRandom().Chance(m_chance);
    if (m_accepted) {
        // The ally's favour pays for the call, past the usual floor.
        SBattleRelation* toAlly = battle.GetRelation(acting.GetId(), m_ally->GetId());
        if (m_favorCost > 0 && toAlly != nullptr) toAlly->Favor -= m_favorCost;
        if (SBattleRelation* allyAim = battle.GetRelation(m_ally->GetId(), m_aim->GetId())) {
            // The ally gives up its agreement with the aim, and their favour drops to the lowest
            // value.
            allyAim->Agreement = 0;
            allyAim->Favor = SBattleRelation::kMinFavor;
        }
    }
    PlayTalk(*this, m_accepted ? "battle_talk_acceptunitedagainst" : "battle_talk_refuseunitedagainst",
             m_ally, nullptr);
    SetState(kStateFinishing);
}
