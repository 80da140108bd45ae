/*
 * Keeps a river course as a list of nodes with a bounding box around them. Create registers a
 * course with the battle and fills it from the record; SetNodes replaces the nodes, rebuilds the
 * box and asks for a redraw. Without a display, Refresh does nothing.
 */
#include "model/CBattleRiverNodeInfo.h"

#include "model/CBattleInfo.h"
#include "model/IBattleDisplay.h"

namespace pb = Game::ProtoBuf;

CBattleRiverNodeInfo::CBattleRiverNodeInfo(CBattleInfo& battle, bool isTemplate)
    : m_battle(battle), m_template(isTemplate) {
    if (IBattleDisplayFactory* displays = battle.GetDisplayFactory(); displays != nullptr) {
        // The display receives this object while it is still being constructed and has no nodes
        // yet; they come later through SetNodes.
        m_display = displays->CreateRiverCourseDisplay(*this);
    }
}

CBattleRiverNodeInfo::~CBattleRiverNodeInfo() = default;

CBattleRiverNodeInfo* CBattleRiverNodeInfo::Create(CBattleInfo& battle, bool isTemplate,
                                                   const pb::BattleRiverNodeArgs& args) {
    CBattleRiverNodeInfo* course =
        battle.AddRiverCourse(std::make_unique<CBattleRiverNodeInfo>(battle, isTemplate));
    // The course was handed over as a unique_ptr, so the pointer returned to the caller does not
    // own it.
    course->SetNodes(NodesOf(args));
    return course;
}

std::vector<CBattleRiverNodeInfo::SNode> CBattleRiverNodeInfo::NodesOf(const pb::BattleRiverNodeArgs& args) {
    std::vector<SNode> nodes;
    nodes.reserve(static_cast<std::size_t>(args.nodes_size()));
    for (const pb::RiverNodeArgs& node : args.nodes()) nodes.push_back({node.x(), node.y(), node.w()});
    return nodes;
}

void CBattleRiverNodeInfo::Refresh() {
    if (m_display != nullptr) m_display->RequestRefresh();
}

void CBattleRiverNodeInfo::SetNodes(const std::vector<SNode>& nodes) {
    m_nodes = nodes;
    // A running bound below 0 counts as unset and takes the next value.
    m_box = SBox();
    const auto widen = [](int value, int* low, int* high) {
        if (*low < 0 || value < *low) *low = value;
        if (*high < 0 || value > *high) *high = value;
    };
    for (const SNode& node : m_nodes) {
        // The width spreads half to each side along X only: X 100 with W 15 gives 92.5 and 107.5,
        // cut to 92 and 107.
        const double half = node.W / 2.0;
        widen(static_cast<int>(node.X - half), &m_box.left, &m_box.right);
        widen(static_cast<int>(node.X + half), &m_box.left, &m_box.right);
        widen(node.Y, &m_box.top, &m_box.bottom);
    }
    Refresh();
}

void CBattleRiverNodeInfo::SaveToArgs(pb::BattleRiverNodeArgs* args) const {
    // Nodes are appended, so a record that already holds some keeps them in front.
    for (const SNode& node : m_nodes) {
        // All three always, zeros included.
        pb::RiverNodeArgs* record = args->add_nodes();
        record->set_x(node.X);
        record->set_y(node.Y);
        record->set_w(node.W);
    }
}
