#pragma once

#include <memory>
#include <vector>

#include "model/IBattleObject.h"

namespace Game::ProtoBuf {
class BattleRiverNodeArgs;
}

class CBattleInfo;
class IBattleDisplay;

// One river course: its nodes (X, Y and width W), their bounding box and the
// display that draws the ribbon. Courses of the template battle carry the
// template flag and are never written back.
class CBattleRiverNodeInfo final : public IBattleObject {
public:
    struct SNode {
        int X = 0;
        int Y = 0;
        int W = 0;

        bool operator==(const SNode&) const = default;
    };
    // Whole pixels; -1 without nodes.
    struct SBox {
        int left = -1;
        int top = -1;
        int right = -1;
        int bottom = -1;
    };

private:
    std::unique_ptr<IBattleDisplay> m_display;
    CBattleInfo& m_battle;
    bool m_template = false;
    std::vector<SNode> m_nodes;
    SBox m_box;

public:
    CBattleRiverNodeInfo(CBattleInfo& battle, bool isTemplate);
    ~CBattleRiverNodeInfo();
    CBattleRiverNodeInfo(const CBattleRiverNodeInfo&) = delete;
    CBattleRiverNodeInfo& operator=(const CBattleRiverNodeInfo&) = delete;

    // A course with the nodes of the record, appended to the battle's courses.
    static CBattleRiverNodeInfo* Create(CBattleInfo& battle, bool isTemplate,
                                        const Game::ProtoBuf::BattleRiverNodeArgs& args);
    static std::vector<SNode> NodesOf(const Game::ProtoBuf::BattleRiverNodeArgs& args);

    std::size_t GetMemorySize() const override { return sizeof(*this) + m_nodes.capacity() * sizeof(SNode); }
    void Refresh() override;

    CBattleInfo& GetBattle() const { return m_battle; }
    IBattleDisplay* GetDisplay() const { return m_display.get(); }
    bool IsTemplate() const { return m_template; }
    // Stores the nodes in order and recomputes the box.
    void SetNodes(const std::vector<SNode>& nodes);
    const std::vector<SNode>& GetNodes() const { return m_nodes; }
    const SBox& GetBox() const { return m_box; }
    // The ribbon needs two nodes.
    bool HasRibbon() const { return m_nodes.size() >= 2; }
    void SaveToArgs(Game::ProtoBuf::BattleRiverNodeArgs* args) const;
};
