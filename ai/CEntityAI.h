#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "IEntity.h"
#include "agent/AIBTContext.h"
#include "agent/AIBTAgent.h"
#include "agent/AIBTHandlers.h"
#include "allocation/AIAllocations.h"
#include "controller/CBattleGameController.h"
#include "controller/IController.h"
#include "influence/AIInfluenceMaps.h"

class AIBTDomain;
class BTPrefSet;
class CBattleInfo;
class CBattleLegionInfo;
class CStrategyDefinitions;

// The battle AI of one battle: a faction agent for every faction (the
// player's plays only in auto mode), a unit agent for every legion, the
// factions' budgets and influence maps. It listens to the controller for
// the legion changes that change a unit's task. Main thread only.
class CEntityAI : public IEntity, public IObserver, public IBattleAIDriver {
public:
    // A unit's preference set is 300 + 10 x its attitude for attitudes 0..2.
    static constexpr int kUnitProfileBase = 300;
    // The faction tree's utility selector and the preference key of its threshold.
    static constexpr int32_t kFactionSelectorNode = 2;
    static constexpr int32_t kThresholdKey = 13;
    // The player's automatic play: recruit, build, policy, province buff,
    // then the attack level; the preference keys its own set takes them under.
    static constexpr int kAutoPlanCount = 4;
    static constexpr int32_t kAutoPlanKeys[kAutoPlanCount] = {101, 102, 103, 104};
    static constexpr int32_t kAttackLevelKey = 105;

private:
    CBattleGameController& m_controller;
    const AIBTDomain* m_domain = nullptr;
    const CStrategyDefinitions* m_strategies = nullptr;
    std::unique_ptr<AIBTHandlers> m_handlers;
    AIAllocations m_allocations;
    std::unique_ptr<AIInfluenceMaps> m_influence;
    std::map<int32_t, std::unique_ptr<AIBTAgentFaction>> m_factions;
    // Each player faction's own copy of its preference set, by faction id.
    std::map<int32_t, std::unique_ptr<BTPrefSet>> m_playerProfiles;
    bool m_registered = false;
    // Four consecutive plan bytes, then the attack level.
    uint8_t m_autoPlans[kAutoPlanCount] = {1, 1, 1, 1};
    float m_attackLevel = 0.5f;
    // The time the next faction step may take (microseconds; below 0 none),
    // used up by that step.
    int64_t m_stepTimeLeft = -1;

    AIBTContext MakeContext(AIBTAgent& agent, AIBTContext* parent);
    const BTPrefSet* FindUnitProfile(const CBattleLegionInfo& legion) const;

public:
    // The domain and strategy definitions may be null: no agent then has a tree
    // or a budget.
    CEntityAI(CBattleGameController& controller, const AIBTDomain* domain, const CStrategyDefinitions* strategies);
    ~CEntityAI() override;

    // Builds the agents, budgets and influence maps of the controller's battle
    // and listens to the controller.
    bool Init(CKernel* kernel) override;
    // Stops listening, drops every agent, budget and handler state.
    bool Exit(CKernel* kernel) override;
    void OnNotify(int eventId, void* data) override;

    // IBattleAIDriver: a computer turn's step and the player's auto-finish.
    void StepFaction(CBattleFactionInfo& faction) override;
    void StepLegion(CBattleLegionInfo& legion) override;
    void SetStepTimeLeft(int64_t micros) override { m_stepTimeLeft = micros; }
    bool IsMidStep(const CBattleFactionInfo& faction) const override;
    // Rebuilds everything for the controller's new battle.
    void OnBattleLoaded() override;
    void OnLegionAdded(CBattleLegionInfo& legion) override { AddUnitAgent(legion); }
    void OnLegionRemoved(CBattleLegionInfo& legion) override { RemoveUnitAgent(legion); }

    void ApplyFactionProfile(AIBTAgentFaction& agent, int profileId);
    void AddUnitAgent(CBattleLegionInfo& legion);
    void RemoveUnitAgent(CBattleLegionInfo& legion);
    // One tick of the faction's agent; true when it succeeds, false without an agent.
    bool ThinkFaction(int32_t factionId);

    const uint8_t* GetAutoPlans() const { return m_autoPlans; }
    float GetAttackLevel() const { return m_attackLevel; }
    void SetAutoPlans(const uint8_t plans[kAutoPlanCount], float attackLevel);
    // Writes the plans and the attack level into the player factions' own
    // preference sets (nothing before the player's agent has one).
    void ApplyAutoPlans();
    // The battle's player faction's own set; null before its agent has one.
    const BTPrefSet* GetPlayerProfile() const;
    // The own set of the player faction of that id; null for any other.
    const BTPrefSet* FindPlayerProfile(int32_t factionId) const;

    AIBTAgentFaction* FindFactionAgent(int32_t factionId) const;
    AIBTAgentUnit* FindUnitAgent(const CBattleLegionInfo& legion) const;
    AIAllocations& GetAllocations() { return m_allocations; }
    AIInfluenceMaps* GetInfluenceMaps() const { return m_influence.get(); }
};
