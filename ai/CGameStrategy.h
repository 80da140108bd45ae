#pragma once

#include <map>
#include <string>
#include <vector>

#include "GameStrategyGeometry.h"
#include "IEntity.h"
#include "StrategyArrows.h"
#include "controller/IBattleStrategyPlans.h"
#include "model/faction/CGameStrategyPlans.h"
#include "ports/IController.h"

class CBattleAreaInfo;
class CBattleInfo;
class CBattleLegionInfo;

// The player's standing orders to legions and groups of a conquest battle
// (system "GameStrategy"). A plan writes its order into the plan fields of
// its legions and puts them in plan mode; the unit agents then take their
// tasks from those fields. The plans watch the battle through the
// controller's events and end orders that can no longer be carried out.
class CGameStrategy : public IEntity, public IObserver, public IBattleStrategyPlans {
public:
    static constexpr int kGroupCount = 10;

    // Which plan an operation means: a group id 0..9, else the single plan
    // of the legion.
    struct SPlan {
        int group = -1;
        int legionId = 0;
    };

    CGameStrategy();
    ~CGameStrategy() override;

    // The process-wide strategy, set while one exists.
    static CGameStrategy* GetInstance();

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    // Evaluates the plans while a battle is attached.
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnNotify(int eventId, void* data) override;

    // IBattleStrategyPlans: the game controller's battle.
    void LoadPlans(IController& controller, CBattleInfo& battle, const Game::ProtoBuf::BattleArgs& args) override;
    void SavePlans(Game::ProtoBuf::BattleArgs* args) const override { SaveToArgs(args); }
    void ReapplyPlans() override { ReapplyAll(); }
    void DropPlans(IController& controller) override;

    // Watches the controller's battle (null: none); the plans stay as they are.
    void Attach(IController* controller, CBattleInfo* battle);
    CBattleInfo* GetBattle() const { return m_battle; }

    const CGameStrategyPlans& GetPlans() const { return m_plans; }
    const CGameStrategyBase* FindOrder(SPlan plan) const;

    // Empties the plans without touching the legions.
    void ClearAll();
    // Pushes every plan's order into its legions' plan fields again.
    void ReapplyAll();
    // The legions of the saved plans return to plan mode; their plan fields
    // wait for ReapplyAll.
    void LoadFromArgs(CBattleInfo& battle, const Game::ProtoBuf::BattleArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattleArgs* args) const;

    // A single plan for a legion of the player faction; false otherwise.
    bool AddSingle(CBattleLegionInfo& legion);

    void OrderDefeatLegion(SPlan plan, int legionId);
    void OrderOccupyArea(SPlan plan, CBattleAreaInfo* area);
    void OrderDefendArea(SPlan plan, CBattleAreaInfo* area);
    void OrderGuardArea(SPlan plan, CBattleAreaInfo* area, int range);
    void OrderGotoArea(SPlan plan, CBattleAreaInfo* area);
    void ClearOrder(SPlan plan);
    // Whether the plan's order can still be carried out; a defend order on an
    // area an enemy took turns into an occupy order.
    bool UpdatePlan(SPlan plan);
    // A legion reported its task done. For a group: true when the group's
    // order moved on (or the legion was no member).
    bool CompleteTask(CBattleLegionInfo& legion);

    bool CreateGroupFromLegions(const std::vector<CBattleLegionInfo*>& legions);
    bool MoveLegionToGroup(int groupId, CBattleLegionInfo& legion);
    void RemoveLegionFromGroup(CBattleLegionInfo& legion);
    bool AddLegion(int groupId, CBattleLegionInfo& legion);
    void RemoveLegion(int groupId, CBattleLegionInfo& legion);
    void DeleteGroup(int groupId);
    int GetGroupsWithoutOrder(std::vector<int>& out) const;

    // The lasso the screen draws; completing it makes a group of the
    // player's ungrouped land legions whose areas it encloses.
    CStrategyLasso& GetLasso() { return m_lasso; }
    bool IsLassoActive() const { return m_lassoActive; }
    void SetLassoActive(bool active) { m_lassoActive = active; }
    void CompleteLasso();

    // The plan being edited on the screen: at most one.
    void SelectLegion(CBattleLegionInfo& legion);
    void SelectGroup(int groupId);
    // A single plan left without an order goes.
    void DeselectAll();
    bool IsSelected(SPlan plan) const;

    // Per frame at the layers' zoom scale: drops plans left with nothing,
    // lets defeat orders follow their target and rebuilds the arrows when the
    // legion count or the zoom changed. `zoom` is the camera's factor.
    void Draw(float scale, float zoom = 1.0f);
    // The arrow's quads of the plan as last built; empty without one.
    const std::vector<knVertex>& GetArrow(SPlan plan) const;

    // The arrows and fight marks of the strategic view, per strategy node.
    std::vector<SStrategyArrowNode>& GetArrowNodes() { return m_arrowNodes; }

private:
    std::vector<SStrategyArrowNode> m_arrowNodes;
    struct SArrowKey {
        int group;
        int legionId;
        bool operator<(const SArrowKey& other) const {
            return group != other.group ? group < other.group : legionId < other.legionId;
        }
    };
    struct SArrow {
        SPointF start;
        SPointF end;
        std::vector<knVertex> quads;
    };
    std::map<SArrowKey, SArrow> m_arrows;
    SPlan m_selected;
    std::size_t m_lastLegionCount = 0;
    float m_lastScale = 0.0f;

    bool GetPosition(SPlan plan, SPointF& out) const;
    // Rebuilds the plan's arrow when forced or when its ends moved.
    void RefreshArrow(SPlan plan, float zoom, bool force);
    CStrategyLasso m_lasso;
    bool m_lassoActive = false;
    CGameStrategyPlans m_plans;
    IController* m_controller = nullptr;
    CBattleInfo* m_battle = nullptr;

    CGameStrategyBase* Order(SPlan plan);
    // A new order of a single legion first takes it out of its group; the
    // plan's order record, null without one.
    CGameStrategyBase* BeginOrder(SPlan plan);
    // A begun order on the area with its strategy, attitude and range, no
    // follow-up and no target legion; null without a record.
    CGameStrategyBase* BeginAreaOrder(SPlan plan, CBattleAreaInfo* area, int attitude, int strategy, int range);
    // The legions a plan drives.
    std::vector<CBattleLegionInfo*> LegionsOf(SPlan plan) const;
    bool IsPlayerLegion(const CBattleLegionInfo& legion) const;
    bool IsEnemyArea(const CBattleAreaInfo* area) const;
    void Push(SPlan plan);
    void PushInto(CBattleLegionInfo& legion, const CGameStrategyBase& order) const;
    static void ClearFields(CBattleLegionInfo& legion);
    void SetTargetLegion(SPlan plan, CGameStrategyBase& order, int legionId);
    void LeaveSingle(CBattleLegionInfo& legion);
    void LeaveGroup(CBattleLegionInfo& legion);
    void Notify(int eventId, void* data);
    // The player's leader tells of the group's order: "<key>", "<key>_temp"
    // for a temporary group, with the group's number.
    void ShowMessage(const CGameStrategyGroup& group, const std::string& key);
};
