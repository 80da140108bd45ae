/*
 * Runs the battle AI as behaviour trees, with an agent for each faction and, hung below it, one
 * for each of its legions. Init builds them and the influence maps from the controller's battle;
 * StepFaction and StepLegion then look up an agent, wrap it in a fresh context and tick it. Agents
 * borrow the handlers, the domain and the preference sets, so they are dropped before the handlers
 * or the players' own sets go. Between ticks, controller events swap a unit's preference set or
 * make it sync its task.
 */
#include "CEntityAI.h"

#include <algorithm>

#include "agent/AIBTContext.h"
#include "base/knLog.h"
#include "controller/EBattleEvent.h"
#include "domain/AIBTDomain.h"
#include "domain/BTPrefSet.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "utility/BTUtilitySelector.h"

namespace {

// The tree of each agent level in the domain.
constexpr int32_t kFactionTree = 0;
constexpr int32_t kUnitTree = 2;
}  // namespace

CEntityAI::CEntityAI(CBattleGameController& controller, const AIBTDomain* domain,
                     const CStrategyDefinitions* strategies)
    : m_controller(controller), m_domain(domain), m_strategies(strategies) {}

CEntityAI::~CEntityAI() {
    // The controller was given this object's address, so it must forget it before the object is
    // gone.
    if (m_registered) m_controller.RemoveObserver(this);
    // The units and groups point at the handlers: agents go first.
    m_factions.clear();
    if (m_influence) m_influence->Clear();
}

bool CEntityAI::Init(CKernel* /*kernel*/) {
    CBattleInfo* battle = m_controller.GetBattle();
    if (battle == nullptr) {
        KN_LOG_WARNING("AI: no battle to play");
        return false;
    }
    // OnBattleLoaded calls Init again without Exit, so the handlers may already exist. They are
    // reused, for replacing them would leave an agent built on the old ones pointing at freed
    // memory.
    if (!m_handlers) m_handlers = std::make_unique<AIBTHandlers>();
    m_influence = std::make_unique<AIInfluenceMaps>(*battle);
    for (const auto& [id, faction] : battle->GetFactionMap()) {
        auto agent = std::make_unique<AIBTAgentFaction>(faction.get(), *m_handlers);
        agent->SetDomain(m_domain);
        agent->BuildRoot(kFactionTree);
        m_influence->GetFactionMap(id);
        // The move empties the local pointer but leaves the agent where it is, so this reference
        // stays good. The profile is applied after BuildRoot because ApplyFactionProfile searches
        // the finished tree for the selector.
        AIBTAgentFaction& added = *agent;
        m_factions[id] = std::move(agent);
        ApplyFactionProfile(added, faction->GetAIProfileId());
    }
    // Units come after the factions: AddUnitAgent skips a legion whose faction has no agent yet.
    for (const auto& [id, legion] : battle->GetLegionMap()) AddUnitAgent(*legion);
    m_influence->Update(true);
    // A reload reaches this point still registered; the flag keeps the controller from holding
    // this observer twice.
    if (!m_registered) {
        m_controller.AddObserver(this);
        m_registered = true;
    }
    return true;
}

bool CEntityAI::Exit(CKernel* /*kernel*/) {
    if (m_registered) {
        m_controller.RemoveObserver(this);
        m_registered = false;
    }
    m_allocations.Clear();
    // Without an earlier Init there are no handlers, so a set is made just to be reset. The
    // handlers are freed after the agents that point at them.
    if (!m_handlers) m_handlers = std::make_unique<AIBTHandlers>();
    m_handlers->ResetAll();
    m_factions.clear();
    m_handlers.reset();
    m_playerProfiles.clear();
    return true;
}

// Agents go before the player sets they point at. m_autoPlans and m_attackLevel outlive the
// reload, but the new player sets are plain copies from the domain until ApplyAutoPlans runs
// again.
void CEntityAI::OnBattleLoaded() {
    m_factions.clear();
    m_allocations.Clear();
    m_playerProfiles.clear();
    if (m_handlers) m_handlers->ResetAll();
    Init(nullptr);
}

// Stores the plans as 0 or 1, so a 7 becomes 1. The preference sets do not change until
// ApplyAutoPlans.
void CEntityAI::SetAutoPlans(const uint8_t plans[kAutoPlanCount], float attackLevel) {
    for (int i = 0; i < kAutoPlanCount; ++i) m_autoPlans[i] = plans[i] != 0 ? 1 : 0;
    m_attackLevel = attackLevel;
}

void CEntityAI::ApplyAutoPlans() {
    for (const auto& [id, profile] : m_playerProfiles) {
        for (int i = 0; i < kAutoPlanCount; ++i)
            profile->Set(kAutoPlanKeys[i], "auto_plan", kAutoPlanKeys[i], m_autoPlans[i] != 0 ? 1.0f : 0.0f);
        profile->Set(kAttackLevelKey, "attack_level", kAttackLevelKey, m_attackLevel);
    }
}

const BTPrefSet* CEntityAI::GetPlayerProfile() const {
    const CBattleInfo* battle = m_controller.GetBattle();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    return player != nullptr ? FindPlayerProfile(player->GetId()) : nullptr;
}

const BTPrefSet* CEntityAI::FindPlayerProfile(int32_t factionId) const {
    const auto found = m_playerProfiles.find(factionId);
    return found != m_playerProfiles.end() ? found->second.get() : nullptr;
}

void CEntityAI::ApplyFactionProfile(AIBTAgentFaction& agent, int profileId) {
    if (m_domain == nullptr) return;
    // Ids below 2, negative ones included, mean set 1. An id such as 7 without a set falls back to
    // set 1; if that is absent too, the agent gets no profile, budget or threshold here.
    const BTPrefSet* profile = m_domain->FindPrefSet(profileId < 2 ? 1 : profileId);
    if (profile == nullptr && profileId >= 2) {
        KN_LOG_WARNING("AI: no preference set %d; the side plays set 1", profileId);
        profile = m_domain->FindPrefSet(1);
    }
    if (profile == nullptr) return;
    CBattleFactionInfo* faction = agent.GetFaction();
    // A player faction's set is its own copy: auto mode may change it. Each
    // player faction keeps one, refilled in place, for its agents point at it.
    if (faction != nullptr && faction->IsPlayer()) {
        std::unique_ptr<BTPrefSet>& own = m_playerProfiles[faction->GetId()];
        if (own == nullptr) {
            own = std::make_unique<BTPrefSet>(*profile);
        } else if (own.get() != profile) {
            *own = *profile;
        }
        profile = own.get();
    }
    agent.SetProfile(profile);
    if (faction != nullptr && m_strategies != nullptr) m_allocations.Create(*m_strategies, *faction, profile);
    BTTask* root = agent.GetRoot();
    // The cast yields null when the tree or node is absent or the node is of another type, and the
    // threshold is then skipped. The value is handed over once: a later change of that key in the
    // set reaches the selector when the profile is applied again.
    if (auto* selector = dynamic_cast<BTUtilitySelectorTask*>(root != nullptr ? root->FindTask(kFactionSelectorNode)
                                                                              : nullptr)) {
        const SBTPref* threshold = profile->FindByKey(kThresholdKey);
        selector->SetThreshold(threshold != nullptr ? threshold->value : 0.0f);
    }
}

const BTPrefSet* CEntityAI::FindUnitProfile(const CBattleLegionInfo& legion) const {
    if (m_domain == nullptr) return nullptr;
    // Group mode decides which attitude counts. Attitudes 0, 1 and 2 give sets 300, 310 and 320;
    // from 3 up the attitude is itself the set's id, so 5 gives set 5.
    const int attitude = legion.IsGroupMode() ? legion.GetGroupAIAttitude() : legion.GetAIAttitude();
    return m_domain->FindPrefSet(attitude < 3 ? kUnitProfileBase + 10 * attitude : attitude);
}

void CEntityAI::AddUnitAgent(CBattleLegionInfo& legion) {
    AIBTAgentFaction* faction = FindFactionAgent(legion.GetFactionId());
    // A legion that already has a unit agent here is left alone, so repeated calls add nothing.
    // Finding a faction agent also proves that m_handlers exists, since the factions are dropped
    // before the handlers.
    if (faction == nullptr || faction->FindUnit(&legion) != nullptr) return;
    auto unit = std::make_unique<AIBTAgentUnit>(faction, &legion, *m_handlers);
    unit->SetDomain(m_domain);
    unit->BuildRoot(kUnitTree);
    const BTPrefSet* profile = FindUnitProfile(legion);
    unit->SetProfile(profile != nullptr ? profile : faction->GetProfile());
    faction->AddUnitAgent(std::move(unit));
}

void CEntityAI::RemoveUnitAgent(CBattleLegionInfo& legion) {
    // Searches all factions and not the legion's current one, so the agent is found even if the
    // legion's faction id has changed since it was added. The return matters, as the unit pointer
    // is dead after the removal.
    for (auto& [id, faction] : m_factions) {
        if (AIBTAgentUnit* unit = faction->FindUnit(&legion)) {
            faction->RemoveUnitAgent(unit);
            return;
        }
    }
}

AIBTAgentFaction* CEntityAI::FindFactionAgent(int32_t factionId) const {
    const auto it = m_factions.find(factionId);
    return it != m_factions.end() ? it->second.get() : nullptr;
}

AIBTAgentUnit* CEntityAI::FindUnitAgent(const CBattleLegionInfo& legion) const {
    for (const auto& [id, faction] : m_factions) {
        if (AIBTAgentUnit* unit = faction->FindUnit(&legion)) return unit;
    }
    return nullptr;
}

// The context borrows what it points at, so it is built for one tick and not kept.
AIBTContext CEntityAI::MakeContext(AIBTAgent& agent, AIBTContext* parent) {
    AIBTContext context;
    context.agent = &agent;
    context.inputHandler = agent.GetInputHandler();
    context.outputHandler = agent.GetOutputHandler();
    context.allocations = &m_allocations;
    context.workingMemory = &agent.GetWorkingMemory();
    context.blackboard = &agent.GetBlackboard();
    context.influenceMaps = m_influence.get();
    context.parent = parent;
    return context;
}

bool CEntityAI::ThinkFaction(int32_t factionId) {
    AIBTAgentFaction* agent = FindFactionAgent(factionId);
    if (agent == nullptr) return false;
    // A step that goes on keeps the memories and influence of its start.
    if (m_influence && !agent->midStep) m_influence->Update(false);
    AIBTContext context = MakeContext(*agent, nullptr);
    // A limit of 5000 lets the tree yield 5000 microseconds from now; 0 is raised to 1, so the
    // deadline still lies ahead. Below 0 no deadline is set. The limit serves one step and is then
    // put back to -1.
    if (m_stepTimeLeft >= 0)
        context.yieldAfter = BTContext::NowMicros() + std::max<int64_t>(m_stepTimeLeft, 1);
    m_stepTimeLeft = -1;
    const EBTStatus status = BTAgent::Tick(agent, context);
    // Running alone is not enough: a tree that is still running but did not yield has finished its
    // step, and the next one refreshes the influence maps again.
    agent->midStep = status == EBTStatus::Running && context.yielded;
    return status == EBTStatus::Success;
}

bool CEntityAI::IsMidStep(const CBattleFactionInfo& faction) const {
    const AIBTAgentFaction* agent = FindFactionAgent(faction.GetId());
    return agent != nullptr && agent->midStep;
}

void CEntityAI::StepFaction(CBattleFactionInfo& faction) { ThinkFaction(faction.GetId()); }

// Sets no deadline and leaves m_stepTimeLeft untouched, so a limit set beforehand still waits for
// the next faction step.
void CEntityAI::StepLegion(CBattleLegionInfo& legion) {
    AIBTAgentUnit* unit = FindUnitAgent(legion);
    if (unit == nullptr) return;
    AIBTContext context = MakeContext(*unit, nullptr);
    BTAgent::Tick(unit, context);
}

void CEntityAI::OnNotify(int eventId, void* data) {
    switch (eventId) {
        case BattleEvent::kNewRound:
            if (m_influence) m_influence->Update(true);
            break;
        case BattleEvent::kLegionAttitudeChanged:
            if (data != nullptr) {
                auto* legion = static_cast<CBattleLegionInfo*>(data);
                if (AIBTAgentUnit* unit = FindUnitAgent(*legion)) {
                    // Without a set for the new attitude the unit keeps its present one; the
                    // faction's set is a fallback in AddUnitAgent alone.
                    if (const BTPrefSet* profile = FindUnitProfile(*legion)) unit->SetProfile(profile);
                }
            }
            break;
        case BattleEvent::kLegionStrategyChanged:
        case BattleEvent::kLegionTargetAreaChanged:
        case BattleEvent::kLegionTargetLegionChanged:
        case BattleEvent::kLegionTargetTeamChanged:
            if (data != nullptr) {
                if (AIBTAgentUnit* unit = FindUnitAgent(*static_cast<CBattleLegionInfo*>(data))) unit->SyncTask();
            }
            break;
        default:
            break;
    }
}
