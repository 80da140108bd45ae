#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "IEntity.h"
#include "IRecordsHost.h"
#include "expedition/CExpedition.h"
#include "profile/IStore.h"

namespace Game::ProtoBuf {
class ExpeditionNodeArgs;
class ProgressArgs;
}  // namespace Game::ProtoBuf

class CDataSystem;
struct SExpeditionEventEntry;
struct SExpeditionSetting;

// The entity "Expedition": one expedition per city, keyed and saved in
// ascending city order, the general ids of the last line-up of an expedition
// battle, and the expedition and node being played. The tables come from the
// kernel's data system and the corps from the records' host (both replaceable
// for tests). Main thread only.
class CEntityExpedition : public IEntity, public IStore {
public:
    static constexpr const char* kName = "Expedition";
    // Node states.
    static constexpr int kLocked = 0;
    static constexpr int kOpen = 1;
    static constexpr int kEntered = 2;
    static constexpr int kPassed = 3;
    // Node kinds by their row's Type.
    static constexpr int kStartNode = 1;
    static constexpr int kBuffNode = 2;
    static constexpr int kEventNode = 3;
    static constexpr int kFinalBattleNode = 5;
    static constexpr int kFinalNode = 6;
    // A city of this Type holds a treasure hunt.
    static constexpr int kTreasureHuntCity = 10;
    // A manual reset without free resets left spends one of these.
    static constexpr int kResetItem = 216;
    // Weeks begin on Monday 00:00 UTC.
    static constexpr int64_t kWeekOrigin = 345600;
    static constexpr int64_t kWeekLength = 604800;
    // A treasure hunt's enemies of this country take the node's element.
    static constexpr int kElementCountry = 150;
    static constexpr int kMaxOffers = 3;

    // What a general's legion has left after a battle.
    struct SBattleGeneral {
        int generalId = 0;
        float strengthRate = 0.0f;
        // -1: the legion is no longer on the map.
        int morale = -1;
    };

private:
    CKernel* m_kernel = nullptr;
    const CDataSystem* m_data = nullptr;
    std::unique_ptr<IRecordsHost> m_ownHost;
    IRecordsHost* m_host = &NoRecordsHost();
    std::map<int, std::unique_ptr<CExpedition>> m_expeditions;
    std::vector<int> m_embattled;
    // The expedition (its city) and the node being played; 0 for none.
    int m_currentId = 0;
    int m_currentNode = 0;
    std::mt19937 m_random{std::random_device{}()};

    const SExpeditionSetting* FindNodeRow(int nodeId) const;
    const std::vector<SExpeditionSetting*>& CityRows(int cityId) const;
    // The node's position among its city's rows; -1 when it is not one of them.
    int NodePosition(int cityId, int nodeId) const;
    std::vector<int> MakeElementOrder();
    void FillBuffOffers(CExpedition& expedition, Game::ProtoBuf::ExpeditionNodeArgs& node, int level);
    int DrawFreeBuff(int level);
    void DrawEvent(CExpedition& expedition, Game::ProtoBuf::ExpeditionNodeArgs& node);
    int DrawTreasureStage(CExpedition& expedition, const SExpeditionSetting& row,
                          Game::ProtoBuf::ExpeditionNodeArgs& node);
    void TakeBankGenerals(CExpedition& expedition);
    // The level of the offers a won battle on the node gives.
    int WonBattleBuffLevel(const CExpedition& expedition,
                           const Game::ProtoBuf::ExpeditionNodeArgs& node) const;
    const SExpeditionSetting* FindStartRow(int cityId) const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
    // The server's time starts the week's refresh.
    void OnServerTime(CKernel* /*kernel*/, int64_t /*serverTime*/) override { RefreshWeek(); }

    void SetData(const CDataSystem* data) { m_data = data; }
    // The host is borrowed; null restores the kernel's.
    void SetHost(IRecordsHost* host) {
        m_host = host != nullptr ? host : m_ownHost != nullptr ? m_ownHost.get() : &NoRecordsHost();
    }
    void Seed(uint32_t seed) { m_random.seed(seed); }

    // (t - 345600) / 604800, truncated toward zero.
    static int WeekNumber(int64_t serverTime) {
        return static_cast<int>((serverTime - kWeekOrigin) / kWeekLength);
    }
    bool IsTreasureHuntCity(int cityId) const;

    // ---- Expeditions ----
    CExpedition* GetExpedition(int cityId) const;
    // The city's expedition, made the first time it is opened; null without data.
    CExpedition* OpenExpedition(int cityId);
    const std::map<int, std::unique_ptr<CExpedition>>& GetExpeditions() const { return m_expeditions; }
    CExpedition* GetCurrentExpedition() const { return GetExpedition(m_currentId); }
    int GetCurrentExpeditionId() const { return m_currentId; }
    void SetCurrentExpeditionId(int cityId) { m_currentId = cityId; }
    int GetCurrentNodeId() const { return m_currentNode; }
    const std::vector<int>& GetEmbattled() const { return m_embattled; }
    void SetEmbattled(std::vector<int> generals) { m_embattled = std::move(generals); }

    // ---- Nodes ----
    int GetNodeStatus(const CExpedition& expedition, int nodeId) const;
    // Enters an open node of the city's expedition; false when it is not open.
    bool EnterNode(int cityId, int nodeId);
    // Takes a buff (refused: an Only buff already held); a buff of Type 4
    // raises the living generals' strength at once instead.
    bool GainBuff(CExpedition& expedition, int buffId);
    // Takes one of the node's offered buffs and passes the node.
    bool ChooseOfferedBuff(int cityId, int nodeId, int buffId);
    // The outcome a roll of 0..99 falls on: each weight is taken off the roll
    // until it drops below one; -1 when none is reached.
    static int PickEventOutcome(const std::vector<SExpeditionEventEntry>& outcomes, int roll);
    // Rolls the event node's option 1..3: its outcome may name a battle and
    // give buffs (appended to gained when taken); no battle passes the node.
    // The outcome's position, -1 without the node, its event or the option.
    int ChooseEventOption(int cityId, int nodeId, int option, std::vector<int>* gained = nullptr);
    // The stage an entered node fights (a treasure hunt draws and keeps it); 0 for none.
    int GetNodeStage(int cityId, int nodeId);
    // The battle file of a stage.
    static std::string GetBattleFile(int stageId) {
        return "battle/battle" + std::to_string(stageId) + ".btlx";
    }
    // Makes the node current for its battle (the start node takes the bank's
    // generals first); the stage, 0 when the battle cannot start.
    int StartNodeBattle(int cityId, int nodeId);
    // A battle of the current node ended: every listed general takes what its
    // legion has left; a won battle offers its buffs or passes the node.
    void UpdateFromBattle(const std::vector<SBattleGeneral>& generals, bool won);
    bool PassNode(CExpedition& expedition, int nodeId);
    // The element of the node's layer (1..5 in a treasure hunt); 0 for none.
    int GetNodeElement(const CExpedition& expedition, int nodeId) const;
    // The current node's element.
    int GetNodeElement() const;
    // The country an enemy faction of the current node fights as.
    int GetNodeCountry(int countryId) const;

    // The city's weekly (not treasure-hunt) expedition is finished this week.
    bool IsWeekFinished(int cityId) const;
    // The city's expedition was finished once (any week).
    bool IsComplete(int cityId) const;
    // The city's start node is passed.
    bool IsStarted(int cityId) const;
    bool IsWeekFastRewardTaken(int cityId) const;
    // Marks this week's quick reward of the city's expedition claimed;
    // false when it was claimed already.
    bool ClaimWeekFastReward(int cityId);

    // ---- Resets ----
    // With the start node passed, spends a free reset or item 216.
    bool ManualReset(int cityId);
    // At a new week (server time known): resets every expedition but the
    // treasure hunts, which get a free reset back when they have none.
    bool RefreshWeek();
};
