#include "profile/CEntityConquest.h"

#include <algorithm>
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

namespace pb = Game::ProtoBuf;

void CEntityConquest::Load(const pb::ProgressArgs& progress) {
    m_logs.clear();
    for (const TLog& log : progress.conquestlogs()) m_logs[log.id()] = log;
    m_maxLogId = progress.conquestmaxlogid();
    m_syncedValue = progress.conquestoldscore();
    m_syncedSecondValue = progress.conquestnewscore();
    m_rankReward = progress.conquestrankreward();
    const std::vector<int> powers = SortedUnique(progress.conquestplaypowers());
    m_playPowers = std::set<int>(powers.begin(), powers.end());
    m_records.clear();
    for (const TRecord& record : progress.conquestrecords()) m_records[record.conquestid()] = record;
}

void CEntityConquest::CapLogs() {
    while (m_logs.size() > kMaxLogs) {
        if (m_logs.begin()->first == m_currentLogId) m_currentLogId = 0;
        m_logs.erase(m_logs.begin());
    }
}

void CEntityConquest::Save(pb::ProgressArgs* progress) const {
    // Save is const to the record's reader; the cap holds in memory too.
    const_cast<CEntityConquest*>(this)->CapLogs();
    for (const auto& [id, log] : m_logs) *progress->add_conquestlogs() = log;
    progress->set_conquestmaxlogid(m_maxLogId);
    progress->set_conquestoldscore(m_syncedValue);
    progress->set_conquestnewscore(m_syncedSecondValue);
    progress->set_conquestrankreward(m_rankReward);
    for (int power : m_playPowers) progress->add_conquestplaypowers(power);
    for (const auto& [id, record] : m_records) *progress->add_conquestrecords() = record;
}

CEntityConquest::TLog& CEntityConquest::CreateLog(int conquestId, int countryId, int64_t time) {
    for (auto it = m_logs.begin(); it != m_logs.end();) {
        if (it->second.conquestid() == conquestId && !it->second.finished()) {
            it = m_logs.erase(it);
        } else {
            ++it;
        }
    }
    m_maxLogId = std::max(m_maxLogId, m_logs.empty() ? 0 : m_logs.rbegin()->first) + 1;
    TLog& log = m_logs[m_maxLogId];
    log.set_id(m_maxLogId);
    log.set_time(static_cast<int32_t>(time));
    log.set_conquestid(conquestId);
    log.set_countryid(countryId);
    m_currentLogId = m_maxLogId;
    return log;
}

void CEntityConquest::UpdateBestScore(int conquestId, int score, int grade) {
    TRecord& record = m_records[conquestId];
    record.set_conquestid(conquestId);
    if (score <= record.bestscore() && record.has_bestscore()) return;
    record.set_bestscore(score);
    record.set_bestgrade(std::max(grade, record.bestgrade()));
}

const CEntityConquest::TRecord* CEntityConquest::GetRecord(int conquestId) const {
    const auto found = m_records.find(conquestId);
    return found != m_records.end() ? &found->second : nullptr;
}

CEntityConquest::TLog* CEntityConquest::GetCurrentLogForWrite() {
    const auto found = m_logs.find(m_currentLogId);
    return found != m_logs.end() ? &found->second : nullptr;
}

void CEntityConquest::CloseCurrentLog() {
    const auto found = m_logs.find(m_currentLogId);
    if (found != m_logs.end() && !found->second.finished()) m_logs.erase(found);
    m_currentLogId = 0;
}
