/*
 * Keeps one effect display per buff display setting, in step with an object's buff ids. The ids
 * are resolved through the data tables, and SyncBuffDisplays matches the owned map to the result.
 * New ids show only after the next sync. The getters hand out raw pointers that the map still
 * owns, so a later sync may destroy what they point to.
 */
#include "displays/IBuffableDisplay.h"

#include <algorithm>
#include <set>

#include "CKernel.h"
#include "data/EmpireTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/SBuffSetting.h"
#include "displays/CBattleBuffDisplay.h"

IBuffableDisplay::IBuffableDisplay() = default;

IBuffableDisplay::~IBuffableDisplay() = default;

const CDataSystem* IBuffableDisplay::GetBuffTables() const {
    const CKernel* kernel = CKernel::PeekInstance();
    return kernel != nullptr ? kernel->GetDataSystem() : nullptr;
}

const SBuffSetting* IBuffableDisplay::FindBuffSetting(int id) const {
    const CDataSystem* data = GetBuffTables();
    return data != nullptr ? GetBuffDefinitions(*data).Find(id) : nullptr;
}

void IBuffableDisplay::GetBuffEffectSettings(std::vector<const SBuffSetting*>& out) const {
    out.clear();
    for (int id : m_buffIds) {
        const SBuffSetting* setting = FindBuffSetting(id);
        // Unknown ids and buffs without a display are skipped; repeated ones are kept, and the
        // sync merges them.
        if (setting != nullptr && setting->Display != nullptr) out.push_back(setting);
    }
}

int IBuffableDisplay::GetBuffDisplays(std::vector<CBattleBuffDisplay*>& out) const {
    out.clear();
    for (const auto& entry : m_buffDisplays) out.push_back(entry.second.get());
    return static_cast<int>(out.size());
}

void IBuffableDisplay::GetLayeredBuffDisplays(std::vector<CBattleBuffDisplay*>& below,
                                              std::vector<CBattleBuffDisplay*>& middle,
                                              std::vector<CBattleBuffDisplay*>& above) const {
    below.clear();
    middle.clear();
    above.clear();
    for (const auto& entry : m_buffDisplays) {
        CBattleBuffDisplay* display = entry.second.get();
        const int layer = display->GetLayer();
        (layer < 0 ? below : layer == 0 ? middle : above).push_back(display);
    }
    // The stable sort keeps setting id order among equal layers. Layers 3, 0, -2, 1 give below -2,
    // middle 0, above 1, 3; the middle needs no sort, as its layers are all 0.
    const auto byLayer = [](const CBattleBuffDisplay* a, const CBattleBuffDisplay* b) {
        return a->GetLayer() < b->GetLayer();
    };
    std::stable_sort(below.begin(), below.end(), byLayer);
    std::stable_sort(above.begin(), above.end(), byLayer);
}

void IBuffableDisplay::SyncBuffDisplays() {
    std::vector<const SBuffSetting*> settings;
    GetBuffEffectSettings(settings);
    std::set<int> kept;
    for (const SBuffSetting* setting : settings) {
        // Keyed by the display setting, not the buff, so two buffs that share one get a single
        // display, and the later buff's Quality becomes its level.
        const int id = setting->Display->Id;
        kept.insert(id);
        const auto found = m_buffDisplays.find(id);
        if (found != m_buffDisplays.end()) {
            found->second->SetLevel(setting->Quality);
        } else {
            m_buffDisplays.emplace(
                id, std::make_unique<CBattleBuffDisplay>(this, setting->Display, setting->Quality));
        }
    }
    // Erase returns the next valid iterator. With no buff ids, or no tables to look them up in,
    // nothing is kept and the map empties.
    for (auto it = m_buffDisplays.begin(); it != m_buffDisplays.end();) {
        it = kept.count(it->first) != 0 ? std::next(it) : m_buffDisplays.erase(it);
    }
}
