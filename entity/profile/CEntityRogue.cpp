#include "CEntityRogue.h"

void CEntityRogue::AddLog(const TLog& log) {
    m_logs.insert(m_logs.begin(), log);
    if (m_logs.size() > kMaxLogs) m_logs.resize(kMaxLogs);
}

void CEntityRogue::Load(const Game::ProtoBuf::ProgressArgs& progress) {
    m_logs.assign(progress.roguelogs().begin(), progress.roguelogs().end());
    if (m_logs.size() > kMaxLogs) m_logs.resize(kMaxLogs);
    m_relics.assign(progress.roguerelics().begin(), progress.roguerelics().end());
    m_bonuses.assign(progress.roguebonuses().begin(), progress.roguebonuses().end());
}

void CEntityRogue::Save(Game::ProtoBuf::ProgressArgs* progress) const {
    for (const TLog& log : m_logs) *progress->add_roguelogs() = log;
    for (const auto& relic : m_relics) *progress->add_roguerelics() = relic;
    for (const auto& bonus : m_bonuses) *progress->add_roguebonuses() = bonus;
}
