/*
 * Keeps bank records made from battle generals in step with the faction records they came from, so
 * a picker can sort or show the first and act on the second. Two free functions beside the class
 * read the battle's sort option and a general's expedition strength.
 */
#include "battle/dialogs/BattleGeneralRecords.h"

#include "CKernel.h"
#include "builders/GeneralSort.h"
#include "expedition/CEntityExpedition.h"
#include "expedition/CExpedition.h"
#include "model/CBattleInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "profile/CBankGeneralInfo.h"

namespace BattleDialogs {

// Constructor and destructor are defined here because the header only forward-declares
// CBankGeneralInfo, and unique_ptr needs the complete type to delete it.
CBattleGeneralRecords::CBattleGeneralRecords() = default;
CBattleGeneralRecords::~CBattleGeneralRecords() = default;

CBankGeneralInfo* CBattleGeneralRecords::Add(const CDataSystem& data,
                                             const CBattleFactionInfo::SGeneral& general) {
    auto record = std::make_unique<CBankGeneralInfo>(data, general.Args.id());
    if (record->GetSetting() == nullptr) return nullptr;
    record->LoadBattleGeneral(general.Args);
    m_owned.push_back(std::move(record));
    // The two vectors grow together and share their index, which SourceOf relies on. The address
    // of the general is stored, so it must stay in place until Clear. The returned pointer
    // survives later Adds, since growth moves the unique_ptr and not the record.
    m_sources.push_back(&general);
    return m_owned.back().get();
}

void CBattleGeneralRecords::Clear() {
    m_owned.clear();
    m_sources.clear();
}

const CBattleFactionInfo::SGeneral* CBattleGeneralRecords::SourceOf(const CBankGeneralInfo* record) const {
    for (size_t i = 0; i < m_owned.size(); ++i)
        if (m_owned[i].get() == record) return m_sources[i];
    return nullptr;
}

int RememberedSortOption(CBattleInfo* battle) {
    if (battle == nullptr) return PublicMethod::kGeneralSortDefault;
    // The reset is written back to the battle, so the next opening reads the corrected option too.
    if (battle->GetGeneralSortOption() > PublicMethod::kGeneralSortOptionCount - 1)
        battle->SetGeneralSortOption(PublicMethod::kGeneralSortDefault);
    return battle->GetGeneralSortOption();
}

bool FindExpeditionStrength(CKernel* kernel, int generalId, float& rate) {
    const auto* entity =
        kernel != nullptr
            ? dynamic_cast<const CEntityExpedition*>(kernel->GetEntity(CEntityExpedition::kName))
            : nullptr;
    const CExpedition* expedition = entity != nullptr ? entity->GetCurrentExpedition() : nullptr;
    const CExpeditionGeneral* general = expedition != nullptr ? expedition->FindGeneral(generalId) : nullptr;
    // On failure rate keeps whatever the caller put in it.
    if (general == nullptr) return false;
    rate = general->strengthRate;
    return true;
}

}  // namespace BattleDialogs
