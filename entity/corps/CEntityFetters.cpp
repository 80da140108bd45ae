/*
 * Builds a display name for each fetter row from its general ids and separately keeps the player's
 * fetter records, a text with a level, between loading and saving progress. Init fills the names
 * from the kernel's tables; Load replaces the records, while Save appends them and so expects a
 * progress record without any.
 */
#include "corps/CEntityFetters.h"

#include "CKernel.h"
#include "Game.pb.h"
#include "data/TroopTables.h"

namespace pb = Game::ProtoBuf;

// Ids 3, 7 and 12 give "3-7-12", in the row's order.
std::string CEntityFetters::MakeFetterName(const SFetterSetting& row) {
    std::string name;
    for (int id : row.GeneralIds) {
        if (!name.empty()) name += '-';
        name += std::to_string(id);
    }
    return name;
}

bool CEntityFetters::Init(CKernel* kernel) {
    // The first kernel given is kept on later calls.
    if (m_kernel == nullptr) m_kernel = kernel;
    m_names.clear();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return true;
    for (const auto& [id, row] : GetDataTable<SFetterTable>(*data).Map) m_names[id] = MakeFetterName(*row);
    return true;
}

std::string CEntityFetters::GetFetterName(int fetterId) const {
    const auto found = m_names.find(fetterId);
    return found != m_names.end() ? found->second : std::string();
}

void CEntityFetters::Load(const pb::ProgressArgs& progress) {
    m_records.clear();
    for (const pb::FetterArgs& fetter : progress.fetterargs())
        m_records.emplace(fetter.fetters(), fetter.level());
}

void CEntityFetters::Save(pb::ProgressArgs* progress) const {
    for (const auto& [text, level] : m_records) {
        pb::FetterArgs* fetter = progress->add_fetterargs();
        fetter->set_fetters(text);
        fetter->set_level(level);
    }
}
