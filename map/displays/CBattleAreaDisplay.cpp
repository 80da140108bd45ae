/*
 * Holds what the map shows of one area, which can differ from the model's current state. OnRefresh
 * copies the model's values, recomputes the centre and marks, and requests ground redraws;
 * SetShownFaction and SetShownStatus change one shown value between refreshes. Cell displays and
 * the building's flag are updated directly, while the ground is reached through one callback
 * shared by all area displays. The last faction and status sent to the ground are kept separately,
 * so an unchanged value doesn't invalidate it twice.
 */
#include "displays/CBattleAreaDisplay.h"

#include <algorithm>
#include <set>
#include <vector>

#include "CKernel.h"
#include "controller/CBattleController.h"
#include "data/MapTables.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleGridDisplay.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/ICameraEntity.h"

namespace {

// Half a cell's width and height around each centre.
constexpr float kHalfCellWidth = 55.0f;
constexpr float kHalfCellHeight = 64.0f;

// The static lives inside the function, so it is built at first use. Until a callback is set it is
// empty, and InvalidateGround then does nothing.
CBattleAreaDisplay::GroundInvalidator& Invalidator() {
    static CBattleAreaDisplay::GroundInvalidator invalidator;
    return invalidator;
}

CBattleGridDisplay* GridDisplayOf(const CBattleGridInfo* cell) {
    return cell != nullptr ? dynamic_cast<CBattleGridDisplay*>(cell->GetDisplay()) : nullptr;
}

// Which id the goal's parameter X holds depends on the condition: the area's for 400 and 401, the
// province's for 420 to 422. An area without a province can't match the latter.
bool TargetsArea(const CBattleGoalInfo& goal, CBattleAreaInfo& area) {
    switch (goal.GetCondition()) {
        case 400:
        case 401:
            return goal.GetParameterX() == area.GetId();
        case 420:
        case 421:
        case 422: {
            const SProvinceSetting* province = area.GetProvinceSetting();
            return province != nullptr && goal.GetParameterX() == province->Id;
        }
        default:
            return false;
    }
}

}  // namespace

CBattleAreaDisplay::CBattleAreaDisplay(CBattleAreaInfo& area) : m_area(&area) {}

const CDataSystem* CBattleAreaDisplay::GetBuffTables() const { return &m_area->GetBattle().GetData(); }

void CBattleAreaDisplay::SetGroundInvalidator(GroundInvalidator invalidator) {
    Invalidator() = std::move(invalidator);
}

void CBattleAreaDisplay::OnRefresh() {
    const std::vector<CBattleGridInfo*>& cells = m_area->GetCells();
    float sum[3] = {0.0f, 0.0f, 0.0f};
    int counted = 0;
    for (const CBattleGridInfo* cell : cells) {
        const CBattleGridDisplay* grid = GridDisplayOf(cell);
        if (grid == nullptr) continue;
        for (int i = 0; i < 3; ++i) sum[i] += grid->GetPosition()[i];
        ++counted;
    }
    // Only cells with a grid display count, so the average divides by their number and not by the
    // number of cells; with none the centre is zero. The height is then cleared whatever the cells
    // gave.
    for (int i = 0; i < 3; ++i) m_centre[i] = counted > 0 ? sum[i] / static_cast<float>(counted) : 0.0f;
    m_centre[0] = 0.0f;

    // This runs first because the goal mark further down depends on the shown faction, and because
    // it compares with the previous value to decide whether the cells and the flag need work.
    SetShownFaction(m_area->GetFactionId());
    m_ownerFactionId = m_area->GetFactionId();
    m_shownStatus = m_area->GetStatus();
    m_key = m_area->IsKey();
    m_symbolFlags = m_area->GetSymbol();
    m_treasure = !m_area->GetTreasureItems().empty();

    m_embattleable = false;
    if (const CKernel* kernel = CKernel::PeekInstance()) {
        if (const auto* controller = dynamic_cast<const CBattleController*>(kernel->PeekBattleController()))
            m_embattleable = controller->CanEmbattleArea(*m_area);
    }

    // Starting at -1, the stored status differs from a status of 0 at the first refresh. A change
    // also redraws the neighbours' ground, not just this area's.
    if (m_groundStatus != m_shownStatus) {
        m_groundStatus = m_shownStatus;
        InvalidateGround();
        CBattleAreaInfo::TAreaList neighbors;
        m_area->GetNeighborAreasCached(neighbors);
        for (CBattleAreaInfo* neighbor : neighbors) {
            if (auto* display = dynamic_cast<CBattleAreaDisplay*>(neighbor->GetDisplay())) display->InvalidateGround();
        }
    }

    std::vector<int> ids;
    for (const auto& buff : m_area->GetBuffs()) ids.push_back(buff->Id);
    SetBuffIds(std::move(ids));
    SyncBuffDisplays();

    RefreshEventIds(&m_area->GetBattle(), 2, m_area->GetId(), m_area->GetTeamId());
    m_goalMarked = FindGoalMark();
}

bool CBattleAreaDisplay::FindGoalMark() const {
    CBattleInfo& battle = m_area->GetBattle();
    const CBattleFactionInfo* player = battle.GetPlayerFaction();
    // An area already shown as the player's own gets no mark, nor does any area when there is no
    // player faction.
    if (!m_area->IsPrimary() || player == nullptr || m_shownFactionId == player->GetId()) return false;
    std::vector<CBattleGoalInfo*> goals;
    battle.GetGoals(goals);
    for (const CBattleGoalInfo* goal : goals) {
        if (goal->GetCategory() != 0 || goal->IsFinished()) continue;
        if (TargetsArea(*goal, *m_area)) return true;
    }
    return false;
}

void CBattleAreaDisplay::GetPosition(float point[3]) const {
    const SBattlePoint centre = m_area->GetCenterPos();
    point[0] = 0.0f;
    point[1] = static_cast<float>(centre.Y);
    point[2] = static_cast<float>(centre.X);
}

void CBattleAreaDisplay::GetEffectPosition(float point[3]) const {
    const CBattleBuildingInfo* building = m_area->GetBuilding();
    const auto* display =
        building != nullptr ? dynamic_cast<const CBattleBuildingDisplay*>(building->GetDisplay()) : nullptr;
    if (display != nullptr) {
        display->GetPoint(point);
    } else {
        GetPosition(point);
    }
}

CBattleFactionInfo* CBattleAreaDisplay::GetShownFaction() const {
    return m_shownFactionId != 0 ? m_area->GetBattle().GetFaction(m_shownFactionId) : nullptr;
}

CBattleFactionInfo* CBattleAreaDisplay::GetOwnerFaction() const {
    return m_ownerFactionId != 0 ? m_area->GetBattle().GetFaction(m_ownerFactionId) : nullptr;
}

// Cells centred at (100, 200) and (210, 200) give x 45, y 136, width 220 and height 128: the span
// of the centres plus half a cell on each side.
SDisplayRect CBattleAreaDisplay::GetBounds() const {
    bool any = false;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    for (const CBattleGridInfo* cell : m_area->GetCells()) {
        const SBattlePointF c = cell->GetCenter();
        if (!any) {
            minX = maxX = c.X;
            minY = maxY = c.Y;
            any = true;
            continue;
        }
        minX = std::min(minX, c.X);
        maxX = std::max(maxX, c.X);
        minY = std::min(minY, c.Y);
        maxY = std::max(maxY, c.Y);
    }
    if (!any) return {};
    return {minX - kHalfCellWidth, minY - kHalfCellHeight, maxX - minX + 2 * kHalfCellWidth,
            maxY - minY + 2 * kHalfCellHeight};
}

SDisplayRect CBattleAreaDisplay::GetScreenBounds(float offsetX, float offsetY, float shrinkX, float shrinkY) const {
    const SDisplayRect r = GetBounds();
    // The offset moves both corners and the shrink pulls in the far one before projection, so
    // these amounts are in map units. From x 45 and width 220, offset 10 and shrink 20 give 55 to
    // 255. Without a camera the result stays in map units.
    float x0 = r.x + offsetX, y0 = r.y + offsetY;
    float x1 = r.x + offsetX + r.width - shrinkX, y1 = r.y + offsetY + r.height - shrinkY;
    if (const CKernel* kernel = CKernel::PeekInstance()) {
        if (const auto* camera = dynamic_cast<const ICameraEntity*>(kernel->GetCamera())) {
            camera->WorldToScreen(x0, y0);
            camera->WorldToScreen(x1, y1);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void CBattleAreaDisplay::InvalidateGround() {
    if (Invalidator()) Invalidator()(*m_area);
}

void CBattleAreaDisplay::RefreshCellsNow() {
    // Neighbours are shared between cells, so the set makes sure that each display refreshes once.
    std::set<CBattleGridInfo*> cells;
    for (CBattleGridInfo* cell : m_area->GetCells()) {
        cells.insert(cell);
        for (int d = 0; d < CBattleGridInfo::kDirectionCount; ++d) {
            if (CBattleGridInfo* neighbor = cell->GetNeighbor(d)) cells.insert(neighbor);
        }
    }
    for (CBattleGridInfo* cell : cells) {
        if (CBattleGridDisplay* grid = GridDisplayOf(cell)) grid->OnRefresh();
    }
}

void CBattleAreaDisplay::SetShownFaction(int factionId) {
    if (m_shownFactionId == factionId) return;
    // The id must be stored before the cells and the flag update, since UpdateFlagStyle reads it
    // back through GetShownFaction.
    m_shownFactionId = factionId;
    RefreshCellsNow();
    if (m_groundFaction != factionId) {
        m_groundFaction = factionId;
        InvalidateGround();
    }
    if (CBattleBuildingInfo* building = m_area->GetBuilding()) {
        if (auto* display = dynamic_cast<CBattleBuildingDisplay*>(building->GetDisplay())) display->UpdateFlagStyle();
    }
}

void CBattleAreaDisplay::SetShownStatus(int status) {
    if (m_shownStatus == status) return;
    m_shownStatus = status;
    RefreshCellsNow();
    if (m_groundStatus != status) {
        m_groundStatus = status;
        InvalidateGround();
    }
}
