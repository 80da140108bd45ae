#include "profile/CEntityConquest.h"

#include <vector>

#include "CKernel.h"
#include "systems/CTextSystem.h"
#include "util/StringUtils.h"

const CEntityConquest::TLog* CEntityConquest::GetLog(int id) const {
    const auto found = m_logs.find(id);
    return found != m_logs.end() ? &found->second : nullptr;
}

CEntityConquest::TLog& CEntityConquest::SetLog(const TLog& log) {
    TLog& stored = m_logs[log.id()];
    stored = log;
    return stored;
}

bool CEntityConquest::AddLogEntry(const TLogItem& item) {
    const auto found = m_logs.find(m_currentLogId);
    if (found == m_logs.end()) return false;
    *found->second.add_items() = item;
    return true;
}

std::string CEntityConquest::FormatConquestLogItem(const TLogItem& item, bool coloured) const {
    const std::string key = "conquest_log_" + std::to_string(item.behaviortype());
    const std::string pattern = m_kernel != nullptr && m_kernel->GetTextSystem() != nullptr
                                    ? m_kernel->GetTextSystem()->GetString(key.c_str())
                                    : key;
    std::vector<std::string> values;
    for (int value : item.behaviorargs()) {
        const std::string text = std::to_string(value);
        values.push_back(coloured ? "[#3A4C55#" + text + "]" : text);
    }
    return ReplacePlaceholders(pattern.c_str(), values);
}
