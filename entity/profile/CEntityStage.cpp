#include "profile/CEntityStage.h"

#include <cmath>

#include "CKernel.h"
#include "data/CDataSystem.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"

namespace pb = Game::ProtoBuf;

namespace {

const SStageSetting* StageRow(const CKernel* kernel, int stageId) {
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    return data != nullptr ? FindRow(data->GetStageTable().Map, stageId) : nullptr;
}

}  // namespace

void CEntityStage::Load(const pb::ProgressArgs& progress) {
    m_records.clear();
    for (const pb::StageArgs& record : progress.stages()) m_records[record.id()] = record;
}

void CEntityStage::Save(pb::ProgressArgs* progress) const {
    for (const auto& [id, record] : m_records) *progress->add_stages() = record;
}

const CEntityStage::TRecord* CEntityStage::FindRecord(int stageId) const {
    const auto found = m_records.find(stageId);
    return found != m_records.end() ? &found->second : nullptr;
}

CEntityStage::TRecord& CEntityStage::RecordOf(int stageId) {
    TRecord& record = m_records[stageId];
    record.set_id(stageId);
    if (!record.has_status()) record.set_status(-1);
    return record;
}

int CEntityStage::GetStatus(int stageId) const {
    const TRecord* record = FindRecord(stageId);
    return record != nullptr ? record->status() : -1;
}

bool CEntityStage::UnlockStage(int stageId) {
    if (GetStatus(stageId) >= 0) return true;
    if (const SStageSetting* row = StageRow(m_kernel, stageId)) {
        for (int previous : row->PreviousIds) {
            if (!IsStageCleared(previous)) return false;
        }
    }
    RecordOf(stageId).set_status(0);
    return true;
}

bool CEntityStage::RecordStage(int stageId, int countryId, int stars) {
    TRecord& record = RecordOf(stageId);
    const bool first = record.status() <= 0;
    record.set_status((first ? 0 : record.status()) | kClearedBit | stars);
    if (countryId != 0) {
        pb::ItemArgs* country = nullptr;
        for (pb::ItemArgs& entry : *record.mutable_countryrecords()) {
            if (entry.id() == countryId) country = &entry;
        }
        if (country == nullptr) {
            country = record.add_countryrecords();
            country->set_id(countryId);
        }
        country->set_count(country->count() | stars);
    }
    return first;
}

void CEntityStage::MarkStageDone(int stageId) {
    TRecord& record = RecordOf(stageId);
    record.set_status((record.status() > 0 ? record.status() : kClearedBit) | kDoneBit);
}

void CEntityStage::SetChapterUnlocked(int chapterId, bool unlocked) {
    if (unlocked) {
        m_unlockedChapters.insert(chapterId);
    } else {
        m_unlockedChapters.erase(chapterId);
    }
}

bool CEntityStage::IsChapterUnlocked(int chapterId) const {
    if (m_unlockedChapters.count(chapterId) > 0) return true;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return false;
    std::vector<const SStageSetting*> stages;
    data->GetStagesOfChapter(stages, chapterId);
    for (const SStageSetting* stage : stages) {
        if (GetStatus(stage->Id) >= 0) return true;
    }
    return false;
}

bool CEntityStage::IsChapterStageCleared(int chapterId, int index) const {
    const auto found = m_clearedStages.find(chapterId);
    if (found != m_clearedStages.end() && found->second.count(index) > 0) return true;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr || index < 0) return false;
    std::vector<const SStageSetting*> stages;
    data->GetStagesOfChapter(stages, chapterId);
    return static_cast<size_t>(index) < stages.size() && IsStageCleared(stages[index]->Id);
}

void CEntityStage::SetChapterStageCleared(int chapterId, int index, bool cleared) {
    if (cleared) {
        m_clearedStages[chapterId].insert(index);
    } else if (const auto found = m_clearedStages.find(chapterId); found != m_clearedStages.end()) {
        found->second.erase(index);
    }
}

bool CEntityStage::GetStageRewards(int stageId, int /*goalMask*/, int /*countryId*/, SBag& bag) const {
    bag.Clear();
    const SStageSetting* row = StageRow(m_kernel, stageId);
    if (row == nullptr) return false;
    if (row->RewardNums.empty()) return true;
    bag.Add(row->RewardNums.front());
    if (IsStageCleared(stageId)) bag.Multiply(row->RewardRepeatRate);
    return true;
}

bool CEntityStage::LoadBattleSave(int /*gameMode*/, int /*stageId*/) { return false; }
