/*
 * Upgrades battles of older versions by running the hooks of the patches that are newer than the
 * battle. The Apply functions each hand ApplyEach a lambda for one hook, and ApplyEach walks the
 * shared list in order. The list is built under a mutex on first use, but the hooks run after the
 * lock is released, so Destroy must not run while patches are being applied.
 */
#include "model/CBattlePatchList.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "base/knLog.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAnnotationInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/area/CBattleRiverInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

// Old battles marked rivers with annotations whose back icon names the river
// ("river12"); they become river items, and every annotation goes.
class CBattlePatchRiver : public IBattlePatch {
    // The number starting at the sixth character, optionally after spaces and
    // a sign; false when there is none or it does not fit an int.
    static bool ParseRiverNumber(const std::string& icon, int* number) {
        // The first five characters are skipped without being checked: "river12" gives 12, and
        // "river" alone is too short.
        if (icon.size() <= 5) return false;
        std::size_t at = 5;
        while (at < icon.size() && std::isspace(static_cast<unsigned char>(icon[at]))) ++at;
        // from_chars accepts neither leading spaces nor a plus sign, so both are stepped over by
        // hand; it reads a minus itself.
        if (at < icon.size() && icon[at] == '+') ++at;
        const char* first = icon.data() + at;
        const char* last = icon.data() + icon.size();
        const auto [end, error] = std::from_chars(first, last, *number);
        // Text after the digits is ignored, so "river12b" also gives 12.
        return error == std::errc() && end != first;
    }

public:
    int GetVersion() const override { return 8; }

    void PatchBattle(CBattleInfo& battle) const override {
        struct SMarker {
            int number;
            SBattlePointF position;
        };
        // Markers are gathered by value before any river is created, so the annotation map is not
        // walked while the battle changes, and nothing here refers to an annotation once they are
        // removed.
        std::vector<SMarker> markers;
        for (const auto& [cellId, annotation] : battle.GetAnnotationMap()) {
            const std::string& icon = annotation->GetBackIcon();
            // Icons without the word are passed over silently; those that have it but give no
            // number are logged.
            if (icon.find("river") == std::string::npos) continue;
            int number = 0;
            if (!ParseRiverNumber(icon, &number)) {
                KN_LOG_WARNING("Battle: river marker \"%s\" on cell %d names no river", icon.c_str(), cellId);
                continue;
            }
            const SBattlePointF center = annotation->GetCell().GetCenter();
            markers.push_back({number,
                               {center.X + static_cast<float>(annotation->GetOffsetX()),
                                center.Y + static_cast<float>(annotation->GetOffsetY())}});
        }
        for (const SMarker& marker : markers) {
            CBattleRiverInfo* river = CBattleRiverInfo::Create(battle, marker.number);
            if (river == nullptr) {
                KN_LOG_WARNING("Battle: a river marker names the unknown river %d", marker.number);
                continue;
            }
            // The fraction is cut toward zero: a centre of 100.5 with an offset of -10 gives 90.5,
            // stored as 90.
            river->SetPosition({static_cast<int>(std::trunc(marker.position.X)),
                                static_cast<int>(std::trunc(marker.position.Y))});
            river->Refresh();
        }
        battle.RemoveAllAnnotations();
    }
};

// The old open sea terrain became the sea.
class CBattlePatchOcean : public IBattlePatch {
public:
    int GetVersion() const override { return 9; }
    void PatchTypeId(int& id) const override {
        // The new id lies outside the camp patch's range, so the later patch leaves it alone.
        if (id == 1010100) id = 1010200;
    }
};

// Legions gained their ship.
class CBattlePatchShip : public IBattlePatch {
public:
    int GetVersion() const override { return 10; }
    void PatchLegion(CBattleLegionInfo& legion) const override {
        // Counts the troops present at the call, so the legion's own troops must be in place
        // first. A legion with two or more is left as it is.
        if (legion.GetTroopCount() < 2) legion.AddTroop(CBattleLegionInfo::kShipTroop);
    }
};

// Camps lost their stages: every camp id names its first stage.
class CBattlePatchCamp : public IBattlePatch {
public:
    int GetVersion() const override { return 11; }
    void PatchTypeId(int& id) const override {
        // Integer division drops the last three digits: 1230300 becomes 1230000, then 1230100. An
        // id already patched comes out unchanged.
        if (id >= 1210100 && id <= 1250300) id = id / 1000 * 1000 + 100;
    }
};

// Guards building, testing and resetting g_patches, not the running of the patches.
std::mutex g_patchesMutex;
std::unique_ptr<CBattlePatchList::TPatches> g_patches;

// A battle of version 9 gets the patches 10 and 11 but not 8 or 9. The version is read again for
// each patch, so it must keep its old value until the hooks have run; raising it earlier would
// skip the rest.
template <class Hook>
void ApplyEach(const CBattleInfo& battle, Hook hook) {
    for (const auto& patch : CBattlePatchList::Get()) {
        if (patch->GetVersion() > battle.GetVersion()) hook(*patch);
    }
}

}  // namespace

const CBattlePatchList::TPatches& CBattlePatchList::Get() {
    // Held across the test and the filling, so two first callers cannot both build the list or see
    // it half filled.
    std::lock_guard<std::mutex> lock(g_patchesMutex);
    if (g_patches == nullptr) {
        g_patches = std::make_unique<TPatches>();
        g_patches->push_back(std::make_unique<CBattlePatchRiver>());
        g_patches->push_back(std::make_unique<CBattlePatchOcean>());
        g_patches->push_back(std::make_unique<CBattlePatchShip>());
        g_patches->push_back(std::make_unique<CBattlePatchCamp>());
    }
    return *g_patches;
}

void CBattlePatchList::Destroy() {
    std::lock_guard<std::mutex> lock(g_patchesMutex);
    // References obtained from Get dangle after this; a later Get builds a new list.
    g_patches.reset();
}

bool CBattlePatchList::IsBuilt() {
    std::lock_guard<std::mutex> lock(g_patchesMutex);
    return g_patches != nullptr;
}

int CBattlePatchList::ApplyTypeId(const CBattleInfo& battle, int id) {
    // The id is captured by reference, so each patch sees the result of the one before it.
    ApplyEach(battle, [&id](const IBattlePatch& patch) { patch.PatchTypeId(id); });
    return id;
}

void CBattlePatchList::ApplyBattle(CBattleInfo& battle) {
    // The river patch works here and reads the annotations, so they must already be loaded.
    ApplyEach(battle, [&battle](const IBattlePatch& patch) { patch.PatchBattle(battle); });
}

void CBattlePatchList::ApplyFaction(const CBattleInfo& battle, CBattleFactionInfo& faction) {
    // None of the four patches overrides the faction, area, building or troop hook, so those calls
    // reach the IBattlePatch versions.
    ApplyEach(battle, [&faction](const IBattlePatch& patch) { patch.PatchFaction(faction); });
}

void CBattlePatchList::ApplyArea(const CBattleInfo& battle, CBattleAreaInfo& area) {
    ApplyEach(battle, [&area](const IBattlePatch& patch) { patch.PatchArea(area); });
}

void CBattlePatchList::ApplyBuilding(const CBattleInfo& battle, CBattleBuildingInfo& building) {
    ApplyEach(battle, [&building](const IBattlePatch& patch) { patch.PatchBuilding(building); });
}

void CBattlePatchList::ApplyLegion(const CBattleInfo& battle, CBattleLegionInfo& legion) {
    ApplyEach(battle, [&legion](const IBattlePatch& patch) { patch.PatchLegion(legion); });
}

void CBattlePatchList::ApplyTroop(const CBattleInfo& battle, CBattleTroopInfo& troop) {
    ApplyEach(battle, [&troop](const IBattlePatch& patch) { patch.PatchTroop(troop); });
}
