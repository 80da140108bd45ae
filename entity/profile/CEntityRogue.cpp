#include "CEntityRogue.h"

void CEntityRogue::AddLog(const TLog& log) {
    m_logs.insert(m_logs.begin(), log);
    if (m_logs.size() > kMaxLogs) m_logs.resize(kMaxLogs);
}
