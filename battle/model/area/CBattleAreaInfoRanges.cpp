// Neighbourhoods, rings, range codes, step distances, entry costs and the
// dirty marking of nearby objects.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "data/MapTables.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

// Last digit of a range of three or more digits that turns the targets from areas into the legions
// standing on them.
constexpr int kLegionTargets = 3;

bool Holds(const CBattleAreaInfo::TAreaList& list, const CBattleAreaInfo* area) {
    return std::find(list.begin(), list.end(), area) != list.end();
}

// Leaves out the area itself because CollectAreasByRangeCode has already added it when its code
// asks for that.
void AppendInPlay(const CBattleAreaInfo::TAreaList& from, const CBattleAreaInfo* self,
                  CBattleAreaInfo::TAreaList& out) {
    for (CBattleAreaInfo* area : from) {
        if (area != self && area->GetStatus() == 0) out.push_back(area);
    }
}

}  // namespace

// Measures from first cell to first cell, so the other cells of a larger area do not count. An
// area without cells gives 0, the same answer as for an area and itself.
int CBattleAreaInfo::GetAreaDistance(const CBattleAreaInfo& a, const CBattleAreaInfo& b) {
    const CBattleGridInfo* from = a.GetFirstCell();
    const CBattleGridInfo* to = b.GetFirstCell();
    if (from == nullptr || to == nullptr) {
        return 0;
    }
    const int64_t r1 = from->GetRow();
    const int64_t dy = std::llabs(static_cast<int64_t>(to->GetRow()) - r1);
    const int64_t dx = static_cast<int64_t>(to->GetColumn()) - from->GetColumn();
    // The extra + 2 keeps the parity right for negative rows: -3 % 2 is -1 in C++, which becomes
    // 1, an odd row.
    const int64_t evenRow = ((r1 % 2) + 2) % 2 == 0 ? 1 : 0;
    // Each row step also shifts half a column, so columns from lo to hi cost nothing beyond the
    // rows. From an even row with dy = 3 the window is -2 to 1: dx = 1 costs 3, and dx = 4 costs 3
    // + 3 = 6. From an odd row it is -1 to 2.
    const int64_t lo = -((dy + evenRow) / 2);
    const int64_t hi = (dy + (1 - evenRow)) / 2;
    int64_t distance = dy;
    if (dx < lo) {
        distance = dy + (lo - dx);
    } else if (dx > hi) {
        distance = dy + (dx - hi);
    }
    return static_cast<int>(std::min<int64_t>(distance, INT32_MAX));
}

// The order is by cell, then direction, at first sighting. The step walks below follow this order,
// so changing it changes the order of their results.
void CBattleAreaInfo::ComputeNeighborAreas(TAreaList& out) const {
    out.clear();
    // While the battle is built, before any link, there is nothing to find.
    if (!m_battle.AreCellsLinked()) return;
    for (const CBattleGridInfo* cell : m_cells) {
        for (int direction = 0; direction < CBattleGridInfo::kDirectionCount; ++direction) {
            const CBattleGridInfo* neighbor = cell->GetNeighbor(direction);
            CBattleAreaInfo* area = neighbor != nullptr ? neighbor->GetArea() : nullptr;
            if (area != nullptr && area != this && !Holds(out, area)) out.push_back(area);
        }
    }
}

const CBattleAreaInfo::TAreaList& CBattleAreaInfo::GetNeighborAreas() {
    if (!m_neighborCacheValid) {
        ComputeNeighborAreas(m_neighborCache);
        // An empty result is not marked valid, so a call made before the cells are linked is
        // repeated later instead of fixing an empty list for good. The reference returned points
        // at the cache itself and changes with it.
        if (!m_neighborCache.empty()) {
            m_neighborCacheValid = true;
            m_battle.NoteAreaLinksUsed();
        }
    }
    return m_neighborCache;
}

// The const counterpart of GetNeighborAreas: it uses a valid cache but neither fills it nor notes
// the use of the links, and it hands out a copy.
int CBattleAreaInfo::GetNeighborAreasCached(TAreaList& out) const {
    if (m_neighborCacheValid) {
        out = m_neighborCache;
    } else {
        ComputeNeighborAreas(out);
    }
    return static_cast<int>(out.size());
}

// Builds rings 1 to 3 breadth first and sets the near-water flags. GetRing and the short ranges of
// GetAreasInRange read what was stored here, so they find nothing until this has run.
void CBattleAreaInfo::ComputeRings() {
    m_rings.clear();
    m_battle.NoteAreaLinksUsed();
    TAreaList ring1 = GetNeighborAreas();
    std::unordered_set<const CBattleAreaInfo*> visited(ring1.begin(), ring1.end());
    const auto next = [this, &visited](const TAreaList& inner) {
        TAreaList outer;
        for (CBattleAreaInfo* area : inner) {
            for (CBattleAreaInfo* neighbor : area->GetNeighborAreas()) {
                // An area belongs to the first ring that reaches it. The visited set starts with
                // ring 1 and grows with each call, so the rings must be built from the inside out.
                if (neighbor != this && visited.insert(neighbor).second) outer.push_back(neighbor);
            }
        }
        return outer;
    };
    TAreaList ring2 = next(ring1);
    TAreaList ring3 = next(ring2);
    // Copied rather than moved, because nearType still reads ring1 below.
    m_rings[1] = ring1;
    m_rings[2] = std::move(ring2);
    m_rings[3] = std::move(ring3);

    // Near means the area itself or a direct neighbour has the type; a sea area is thus near the
    // ocean too.
    const auto nearType = [this, &ring1](int typeId) {
        if (HasTerrainType(typeId)) return true;
        return std::any_of(ring1.begin(), ring1.end(),
                           [typeId](const CBattleAreaInfo* a) { return a->HasTerrainType(typeId); });
    };
    m_nearOcean = nearType(kSeaType);
    m_nearRiver = nearType(kRiverType);
}

// A ring that is not stored, such as 0 or 4, comes back empty rather than as an error.
int CBattleAreaInfo::GetRing(TAreaList& out, int n) const {
    const auto found = m_rings.find(n);
    if (found == m_rings.end()) {
        out.clear();
    } else {
        out = found->second;
    }
    return static_cast<int>(out.size());
}

namespace {

// Every walk of 1..n steps, depth first, each area appended at its first
// visit. Revisits make the plain walk grow as 6^n; two bounds keep it small.
// A visit of an area whose walk of at least as many steps has already ended
// can add nothing and is skipped, which leaves the order unchanged. And a
// very long walk is shortened: its first descent follows each area's first
// neighbour into a cycle, and only its last steps, in that cycle, decide the
// order. Taking whole turns of the cycle off, while the descent still
// reaches far into the cycle, keeps those last steps and so the order.
int ShortenedSteps(CBattleAreaInfo* origin, int n, int areaCount) {
    // Steps that must remain after shortening. With 10 areas base is 22, and walks up to 33 steps
    // are left as they are.
    const int64_t base = 2 * static_cast<int64_t>(areaCount) + 2;
    if (n <= base + areaCount + 1) return n;
    std::unordered_map<const CBattleAreaInfo*, int> seenAt;
    CBattleAreaInfo::TAreaList neighbors;
    CBattleAreaInfo* area = origin;
    // After areaCount + 1 visits some area must have come up twice, so the loop finds the cycle
    // within this bound.
    for (int index = 0; index <= areaCount + 1; ++index) {
        const auto [seen, fresh] = seenAt.emplace(area, index);
        if (!fresh) {
            const int64_t period = index - seen->second;
            // Takes off whole periods while staying at or above base. With base 22, n = 100 and a
            // period of 4, 78 / 4 gives 19 turns, so 100 - 76 = 24 steps remain.
            return static_cast<int>(n - (n - base) / period * period);
        }
        area->GetNeighborAreasCached(neighbors);
        if (neighbors.empty()) return n;  // no walk at all
        area = neighbors.front();
    }
    return n;
}

void CollectWithinStepsOf(CBattleAreaInfo* origin, CBattleAreaInfo::TAreaList& out, int n, int areaCount) {
    if (n <= 0) {
        return;
    }
    n = ShortenedSteps(origin, n, areaCount);
    // Areas already in out are not added again, but the walk still passes through them. The origin
    // is not entered here, so a walk that comes back to it appends it like any other area.
    std::unordered_set<const CBattleAreaInfo*> present(out.begin(), out.end());
    // The largest step count with which an area's walk has ended. It is written when a frame is
    // popped, not when it is pushed, since an unfinished walk has not yet added all it can reach.
    std::unordered_map<const CBattleAreaInfo*, int> finished;
    struct SFrame {
        CBattleAreaInfo* area;
        int steps;
        CBattleAreaInfo::TAreaList neighbors;
        std::size_t next;
    };
    // An explicit stack instead of recursion, since a walk can be several times as deep as there
    // are areas. Each frame keeps its neighbours and the next index, so it resumes where it left
    // off.
    std::vector<SFrame> stack;
    const auto enter = [&](CBattleAreaInfo* area, int steps) {
        if (steps <= 0) return;
        const auto done = finished.find(area);
        if (done != finished.end() && done->second >= steps) return;
        SFrame frame{area, steps, {}, 0};
        area->GetNeighborAreasCached(frame.neighbors);
        stack.push_back(std::move(frame));
    };
    enter(origin, n);
    while (!stack.empty()) {
        SFrame& top = stack.back();
        if (top.next >= top.neighbors.size()) {
            int& best = finished[top.area];
            best = std::max(best, top.steps);
            stack.pop_back();
            continue;
        }
        CBattleAreaInfo* neighbor = top.neighbors[top.next++];
        // Must be read before enter, whose push_back may move the stack's storage and leave top
        // dangling.
        const int steps = top.steps - 1;
        // Added before the descent, which puts an area ahead of those first reached through it.
        if (present.insert(neighbor).second) out.push_back(neighbor);
        enter(neighbor, steps);
    }
}

}  // namespace

// Appends to out without clearing it; callers that want a fresh list clear it first.
void CBattleAreaInfo::CollectWithinSteps(TAreaList& out, int n) {
    CollectWithinStepsOf(this, out, n, static_cast<int>(m_battle.GetAreaList().size()));
}

void CBattleAreaInfo::GetAreasWithin(TAreaList& out, int n) {
    // Up to 3 steps the stored rings answer, nearest first. Beyond that the result comes in
    // depth-first order, so callers cannot rely on sorting by distance.
    if (n <= 3) {
        GetAreasInRange(out, 1, n);
        return;
    }
    out.clear();
    CollectWithinSteps(out, n);
}

void CBattleAreaInfo::GetAreasInRange(TAreaList& out, int minRange, int maxRange) {
    out.clear();
    if (minRange > maxRange) {
        return;
    }
    if (maxRange <= 3) {
        TAreaList ring;
        // A minimum below 1 is raised to 1, so 0 to 2 gives rings 1 and 2 without the area itself.
        for (int n = std::max(minRange, 1); n <= maxRange; ++n) {
            GetRing(ring, n);
            out.insert(out.end(), ring.begin(), ring.end());
        }
        return;
    }
    CollectWithinSteps(out, maxRange);
    // Subtracts what lies nearer than the minimum: for 3 to 5, everything within 5 steps less
    // everything within 2. The erase keeps the order of the rest.
    if (minRange >= 2) {
        TAreaList nearer;
        CollectWithinSteps(nearer, minRange - 1);
        const std::unordered_set<const CBattleAreaInfo*> drop(nearer.begin(), nearer.end());
        std::erase_if(out, [&drop](const CBattleAreaInfo* area) { return drop.contains(area); });
    }
}

// Walks straight from one area in each direction until it meets the target, then returns the area
// one step further the same way.
CBattleAreaInfo* CBattleAreaInfo::GetAreaBeyond(CBattleAreaInfo* from, CBattleAreaInfo* target,
                                                int maxSteps) {
    if (from == nullptr || target == nullptr || maxSteps < 1) {
        return nullptr;
    }
    // A straight walk that has not met the target after visiting every area never will.
    const int limit =
        std::min<int64_t>(maxSteps, static_cast<int64_t>(from->m_battle.GetAreaList().size()) + 1);
    for (int direction = 0; direction < CBattleGridInfo::kDirectionCount; ++direction) {
        CBattleAreaInfo* at = from;
        for (int step = 0; step < limit; ++step) {
            const CBattleGridInfo* first = at->GetFirstCell();
            const CBattleGridInfo* cell = first != nullptr ? first->GetNeighbor(direction) : nullptr;
            // Running off the map ends this direction; the next one is still tried.
            if (cell == nullptr || cell->GetArea() == nullptr) break;
            at = cell->GetArea();
            if (at == target) {
                const CBattleGridInfo* targetFirst = target->GetFirstCell();
                const CBattleGridInfo* beyond =
                    targetFirst != nullptr ? targetFirst->GetNeighbor(direction) : nullptr;
                // The first direction that meets the target decides, even when nothing lies behind
                // it and the result is null.
                return beyond != nullptr ? beyond->GetArea() : nullptr;
            }
        }
    }
    return nullptr;
}

// The size of the code picks the group and its sign decides whether this area comes first in it:
// 30 gives the area and three rings, -30 the rings alone. Codes from 10 up come in pairs such as
// 30 and 31 with the same areas; the last digit matters to CollectBuffTargets.
void CBattleAreaInfo::CollectAreasByRangeCode(int code, IBuffableObject* other, TAreaList& out) {
    out.clear();
    // Widened first because the smallest int has no positive counterpart.
    const int64_t b = std::llabs(static_cast<int64_t>(code));
    if (code >= 0) out.push_back(this);
    switch (b) {
        case 1:
        case 2: {
            CBattleAreaInfo* x = other != nullptr ? other->GetArea() : nullptr;
            if (x == nullptr) break;
            if (b == 1) {
                // The area behind this one as seen from the other object, which may stand up to
                // two steps away.
                if (CBattleAreaInfo* beyond = GetAreaBeyond(x, this, 2); beyond != nullptr)
                    out.push_back(beyond);
            } else {
                // Code 2 yields the neighbours that both areas share, in this area's order and
                // without a status check.
                const TAreaList mine = GetNeighborAreas();
                const TAreaList& theirs = x->GetNeighborAreas();
                for (CBattleAreaInfo* area : mine) {
                    if (Holds(theirs, area)) out.push_back(area);
                }
            }
            break;
        }
        case 10:
        case 11:
        case 20:
        case 21:
        case 30:
        case 31: {
            TAreaList within;
            GetAreasWithin(within, static_cast<int>(b / 10));
            for (CBattleAreaInfo* area : within) {
                if (area->GetStatus() == 0) out.push_back(area);
            }
            break;
        }
        case 60:
        case 61: {
            // Without a city nothing is added, so code 60 gives just the area itself.
            if (m_city == nullptr) break;
            TAreaList city;
            m_battle.GetCityAreas(m_city->Id, city);
            AppendInPlay(city, this, out);
            break;
        }
        case 70:
        case 71: {
            const CBattleFactionInfo* owner = GetFaction();
            if (owner == nullptr) break;
            // Whatever their status.
            for (CBattleAreaInfo* area : m_battle.GetAreaList()) {
                if (area != this && area->GetFactionId() == owner->GetId()) out.push_back(area);
            }
            break;
        }
        case 80:
        case 81: {
            // Areas without an owner count as group 0, so an unowned area is grouped with other
            // unowned ones.
            const auto groupOf = [](const CBattleAreaInfo* area) {
                const CBattleFactionInfo* owner = area->GetFaction();
                return owner != nullptr ? owner->GetGroupId() : 0;
            };
            const int group = groupOf(this);
            for (CBattleAreaInfo* area : m_battle.GetAreaList()) {
                if (area != this && area->GetStatus() == 0 && groupOf(area) == group) out.push_back(area);
            }
            break;
        }
        case 90:
        case 91:
            AppendInPlay(m_battle.GetAreaList(), this, out);
            break;
        default:
            break;
    }
}

// Splits the range into a code, a relation and a target kind. 313 becomes code 31 and kind 3, with
// relation 1 from the code's last digit: enemy legions within three rings. Ranges below 100 have
// no kind and target areas.
void CBattleAreaInfo::CollectBuffTargets(const SBuffSetting& setting, IBuffableObject* other,
                                         std::vector<IBuffableObject*>& out) {
    out.clear();
    const int range = setting.Range;
    const int64_t magnitude = std::llabs(static_cast<int64_t>(range));
    int code = range;
    int64_t kind = 0;
    if (magnitude >= 100) {
        code = range / 10;
        kind = magnitude % 10;
    }
    const int relation = code % 10;
    const CBattleFactionInfo* mine = GetFaction();
    // Relations are judged from this area's owner, so an unowned area has no targets.
    if (mine == nullptr) {
        return;
    }
    TAreaList areas;
    CollectAreasByRangeCode(code, other, areas);
    for (CBattleAreaInfo* area : areas) {
        // Repeated here because the area itself and codes 1, 2 and 70 arrive without a status
        // check.
        if (area->GetStatus() != 0) continue;
        IBuffableObject* candidate = area;
        const CBattleFactionInfo* theirs = area->GetFaction();
        if (kind == kLegionTargets) {
            CBattleLegionInfo* legion = area->GetLegion();
            if (legion == nullptr) continue;
            candidate = legion;
            // The legion's own faction is judged, since it may differ from the owner of the area
            // it stands on.
            theirs = legion->GetFaction();
        }
        if (theirs == nullptr) continue;
        // Relation 2 admits targets of any faction, 1 enemies, and 0 the same group.
        const bool allowed = relation == 2 || (relation == 1 && mine->IsEnemyOf(*theirs)) ||
                             (relation == 0 && mine->GetGroupId() == theirs->GetGroupId());
        if (allowed) out.push_back(candidate);
    }
}

// Answers true just for a primary area of the player in rogue mode, outside the embattle phase. A
// neighbour is free when no legion stands on it, whoever owns it.
bool CBattleAreaInfo::HasFreeNeighbor() {
    if (m_battle.GetHost().IsEmbattlePhase() || m_battle.GetMode() != EGameMode::kRogue || !m_primary) {
        return false;
    }
    const CBattleFactionInfo* owner = GetFaction();
    if (owner == nullptr || !owner->IsPlayer()) {
        return false;
    }
    const TAreaList& neighbors = GetNeighborAreas();
    return std::any_of(neighbors.begin(), neighbors.end(),
                       [](const CBattleAreaInfo* area) { return area->GetLegion() == nullptr; });
}

int CBattleAreaInfo::GetEntryCost() const {
    // Stands for an area without terrain types, which thus costs 3 - 1 = 2 before other changes.
    int64_t extra = -1;
    for (std::size_t i = 0; i < m_terrainTypes.size(); ++i) {
        const int64_t value = m_terrainTypes[i]->ExtraCostMobility;
        // The first type replaces the starting -1 outright, so a single type with -2 counts as -2;
        // after that the costliest type wins.
        extra = i == 0 ? value : std::max(extra, value);
    }
    int64_t cost = static_cast<int64_t>(m_props.ExtraMarchCostMobility) + 3 + extra;
    if (m_battle.GetMode() == EGameMode::kConquest && !m_battle.IsEditorMode()) {
        CBattleFactionInfo* player = m_battle.GetPlayerFaction();
        CBattleFactionInfo* owner = GetFaction();
        if (player != nullptr && owner != nullptr) {
            CBattleFactionInfo* playerMaster = player->GetMasterFaction();
            CBattleFactionInfo* ownerMaster = owner->GetMasterFaction();
            const SBattleRelation* relation =
                playerMaster != nullptr && ownerMaster != nullptr
                    ? m_battle.GetRelation(playerMaster->GetId(), ownerMaster->GetId())
                    : nullptr;
            // One point less when the two masters' agreement is 2 or higher, and also when there
            // is no relation to read, as when a master is missing.
            if (relation == nullptr || relation->Agreement >= 2) --cost;
        }
    }
    // Entering costs at least 1, however large the reductions; the sum is 64-bit so that it cannot
    // overflow before the clamp.
    return static_cast<int>(std::clamp<int64_t>(cost, 1, INT32_MAX));
}

// Covers the area, its building and its owner but not the legion, which MarkBuffsDirtyInRange
// marks separately.
void CBattleAreaInfo::MarkBuffsDirty() {
    m_battle.AddDirtyObject(this);
    m_battle.AddDirtyObject(m_building);
    m_battle.AddDirtyObject(GetFaction());
}

void CBattleAreaInfo::MarkBuffsDirtyInRange(int code) {
    TAreaList areas;
    // No other object is given, so codes 1 and 2 would yield this area alone.
    CollectAreasByRangeCode(code, nullptr, areas);
    for (CBattleAreaInfo* area : areas) {
        area->MarkBuffsDirty();
        if (CBattleLegionInfo* legion = area->GetLegion(); legion != nullptr) legion->MarkBuffsDirty();
    }
}

void CBattleAreaInfo::MarkNearbyBuffsDirty() {
    // Code 30 is not negative, so the area itself is marked along with its three rings.
    MarkBuffsDirtyInRange(30);
    if (m_battle.GetMode() == EGameMode::kRogue) MarkBuffsDirtyInRange(60);
}

// Drops the stored pointers to areas that are going away. The pointers are compared, not followed.
void CBattleAreaInfo::ForgetAreas(const std::unordered_set<const CBattleAreaInfo*>& gone) {
    const auto drop = [&gone](TAreaList& list) {
        std::erase_if(list, [&gone](const CBattleAreaInfo* area) { return gone.contains(area); });
    };
    drop(m_neighborCache);
    // Keeps the rule that a valid cache is not empty; the next GetNeighborAreas then computes it
    // anew.
    if (m_neighborCache.empty()) m_neighborCacheValid = false;
    // The rings are thinned out, not rebuilt, so the remaining areas keep the ring they had.
    for (auto& [n, ring] : m_rings) drop(ring);
    std::erase_if(m_coveredAreas, [&gone](const CBattleAreaInfo* area) { return gone.contains(area); });
    if (gone.contains(m_protector)) m_protector = nullptr;
}
