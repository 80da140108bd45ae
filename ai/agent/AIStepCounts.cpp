#include "agent/AIStepCounts.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

// Area ids above this are kept out of the flat tables.
constexpr int kMaxDenseId = 1 << 20;
constexpr int kUnreached = -1;

}  // namespace

bool AIStepCounts::Search(CBattleInfo& battle, CBattleAreaInfo& from, CBattleLegionInfo& legion,
                          const std::vector<CBattleAreaInfo*>& targets) {
    const std::vector<CBattleAreaInfo*>& areas = battle.GetAreaList();
    // The id table is built once for the area list the searches walk.
    if (m_list != areas.data() || m_listSize != areas.size() || m_battle != &battle) {
        m_list = areas.data();
        m_listSize = areas.size();
        m_battle = &battle;
        m_top = -1;
        m_areas.clear();
        int top = 0;
        for (const CBattleAreaInfo* area : areas) {
            if (area == nullptr) continue;
            if (area->GetId() < 0 || area->GetId() > kMaxDenseId) {
                top = -1;
                break;
            }
            top = std::max(top, area->GetId());
        }
        if (top >= 0) {
            m_top = top;
            m_areas.assign(static_cast<std::size_t>(top) + 1, nullptr);
            for (CBattleAreaInfo* area : areas) {
                if (area != nullptr) m_areas[static_cast<std::size_t>(area->GetId())] = area;
            }
        }
    }
    if (m_top < 0 || from.GetId() < 0 || from.GetId() > m_top ||
        m_areas[static_cast<std::size_t>(from.GetId())] != &from) {
        m_dense = false;
        return false;
    }
    m_dense = true;
    const int top = m_top;
    const auto size = static_cast<std::size_t>(top) + 1;
    m_costs.assign(size, kUnreached);
    m_steps.assign(size, kUnreached);
    m_wanted.assign(size, 0);
    std::size_t left = 0;
    for (const CBattleAreaInfo* target : targets) {
        if (target == nullptr || target->GetId() < 0 || target->GetId() > top) continue;
        char& wanted = m_wanted[static_cast<std::size_t>(target->GetId())];
        if (wanted == 0) ++left;
        wanted = 1;
    }

    // A min-heap on (cost, id), kept between searches.
    std::vector<TOpen>& open = m_open;
    open.clear();
    const auto later = std::greater<TOpen>();
    const auto start = static_cast<std::size_t>(from.GetId());
    m_costs[start] = 0;
    m_steps[start] = 0;
    open.emplace_back(0.0f, from.GetId());
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const auto [key, id] = open.back();
        open.pop_back();
        // An entry left behind by a cheaper one was expanded at that cost.
        if (key > static_cast<float>(m_costs[static_cast<std::size_t>(id)])) continue;
        // A target's count is final when it first comes off the queue.
        if (char& wanted = m_wanted[static_cast<std::size_t>(id)]; wanted == 1) {
            wanted = 2;
            if (--left == 0) break;
        }
        CBattleAreaInfo* area = m_areas[static_cast<std::size_t>(id)];
        if (area == nullptr) continue;
        const int spent = m_costs[static_cast<std::size_t>(id)];
        const int steps = m_steps[static_cast<std::size_t>(id)];
        battle.SetPathSpentCost(spent);
        for (CBattleAreaInfo* near : area->GetNeighborAreas()) {
            // Areas out of play are neither listed nor entered.
            if (near == nullptr || near->GetStatus() != 0) continue;
            const int nearId = near->GetId();
            if (nearId < 0 || nearId > top) continue;
            // A step costs at least 1, and what is spent before it only
            // raises the sum (a cost capped at the mobility left still ends at
            // the mobility or above): an area already known at spent + 1 or
            // less, settled ones included, cannot come cheaper from here.
            int& known = m_costs[static_cast<std::size_t>(nearId)];
            if (known != kUnreached && known <= spent + 1) continue;
            const int cost = legion.GetMoveCost(*area, *near);
            if (cost < 0) continue;
            const int total = spent + cost;
            if (known == kUnreached || total < known) {
                known = total;
                m_steps[static_cast<std::size_t>(nearId)] = steps + 1;
                open.emplace_back(static_cast<float>(total), nearId);
                std::push_heap(open.begin(), open.end(), later);
            }
        }
    }
    battle.SetPathSpentCost(0);
    return true;
}

int AIStepCounts::StepsTo(const CBattleAreaInfo& to) const {
    if (!m_dense || to.GetId() < 0 || static_cast<std::size_t>(to.GetId()) >= m_steps.size()) return kUnreached;
    return m_steps[static_cast<std::size_t>(to.GetId())];
}
