/*
 * Turns a record of river nodes into a course owned by the battle, and back into a record.
 * Creation registers the course first and fills it afterwards through SetNodes, the one place
 * where nodes and box change, so the two stay in step. Each such change also queues a redraw when
 * a display exists.
 */
#include "model/area/CBattleRiverNodeInfo.h"

#include <algorithm>

#include "Game.pb.h"
#include "model/CBattleInfo.h"
#include "model/IBattleDisplay.h"

namespace pb = Game::ProtoBuf;

CBattleRiverNodeInfo::CBattleRiverNodeInfo(CBattleInfo& battle, bool isTemplate)
    : m_battle(battle), m_template(isTemplate) {
    if (IBattleDisplayFactory* displays = battle.GetDisplayFactory(); displays != nullptr) {
        m_display = displays->CreateRiverCourseDisplay(*this);
    }
}

CBattleRiverNodeInfo::~CBattleRiverNodeInfo() = default;

CBattleRiverNodeInfo* CBattleRiverNodeInfo::Create(CBattleInfo& battle, bool isTemplate,
                                                   const pb::BattleRiverNodeArgs& args) {
    CBattleRiverNodeInfo* course =
        battle.AddRiverCourse(std::make_unique<CBattleRiverNodeInfo>(battle, isTemplate));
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
    // The bounds start from the first node, so negative values count too.
    m_box = SBox();
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const SNode& node = m_nodes[i];
        // W is spread evenly around X and the edges are cut toward zero: X 10 with W 5 gives 7 and
        // 12. Y takes no width, so top and bottom are plain node heights.
        const double half = node.W / 2.0;
        const int left = static_cast<int>(node.X - half);
        const int right = static_cast<int>(node.X + half);
        // Merging the first node into the default box would leave -1 as the left and top of a
        // course with only positive coordinates.
        if (i == 0) {
            m_box = {left, node.Y, right, node.Y};
            continue;
        }
        m_box.left = std::min(m_box.left, left);
        m_box.right = std::max(m_box.right, right);
        m_box.top = std::min(m_box.top, node.Y);
        m_box.bottom = std::max(m_box.bottom, node.Y);
    }
    Refresh();
}

void CBattleRiverNodeInfo::SaveToArgs(pb::BattleRiverNodeArgs* args) const {
    // Nodes are appended in course order and nothing is cleared, so the record should come in
    // without nodes.
    for (const SNode& node : m_nodes) {
        // All three always, zeros included.
        pb::RiverNodeArgs* record = args->add_nodes();
        record->set_x(node.X);
        record->set_y(node.Y);
        record->set_w(node.W);
    }
}
