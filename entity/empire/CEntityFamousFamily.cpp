/*
 * Keeps two saved lists, the ids of passed nodes and of claimed chapters, and works out the rest
 * from them and the node table. Won battles feed the node list, the chain check looks up the one
 * node before, and a claim goes through only while the state check answers ready.
 */
#include "empire/CEntityFamousFamily.h"

#include <algorithm>

#include "CKernel.h"
#include "Game.pb.h"
#include "data/CDataSystem.h"
#include "data/EmpireTables.h"

namespace pb = Game::ProtoBuf;

bool CEntityFamousFamily::Init(CKernel* kernel) {
    m_kernel = kernel;
    return true;
}

// A table given through SetData wins over the kernel's. The kernel is asked on each call, so
// nothing has to be refreshed here when its data system arrives later.
const CDataSystem* CEntityFamousFamily::Data() const {
    if (m_data != nullptr) return m_data;
    return m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
}

void CEntityFamousFamily::Load(const pb::ProgressArgs& progress) {
    m_passNodes.assign(progress.famouspassnodes().begin(), progress.famouspassnodes().end());
    m_chapterRewards.assign(progress.famouschapterrewards().begin(), progress.famouschapterrewards().end());
}

void CEntityFamousFamily::Save(pb::ProgressArgs* progress) const {
    // Save appends, so the message must come in with both lists empty.
    for (int node : m_passNodes) progress->add_famouspassnodes(node);
    for (int chapter : m_chapterRewards) progress->add_famouschapterrewards(chapter);
}

void CEntityFamousFamily::AddWonBattle(int familyId) {
    if (familyId <= 0) return;
    m_wonBattles.insert(familyId);
    PassNode(familyId);
}

bool CEntityFamousFamily::IsNodePassed(int nodeId) const {
    return std::find(m_passNodes.begin(), m_passNodes.end(), nodeId) != m_passNodes.end();
}

void CEntityFamousFamily::PassNode(int nodeId) {
    if (nodeId > 0 && !IsNodePassed(nodeId)) m_passNodes.push_back(nodeId);
}

bool CEntityFamousFamily::IsNodeOpen(int nodeId) const {
    const CDataSystem* data = Data();
    // Without tables no node is open, while a node with no row before it is.
    if (data == nullptr) return false;
    const SFamousFamilyNodeSetting* before = data->FindFamousFamilyNodeBefore(nodeId);
    return before == nullptr || IsNodePassed(before->Id);
}

int CEntityFamousFamily::GetChapterRewardState(int chapterId) const {
    // Checked before the tables, so a claimed chapter stays claimed even with no tables or no node
    // rows.
    if (std::find(m_chapterRewards.begin(), m_chapterRewards.end(), chapterId) != m_chapterRewards.end())
        return kRewardClaimed;
    const CDataSystem* data = Data();
    if (data == nullptr) return 0;
    std::vector<const SFamousFamilyNodeSetting*> nodes;
    data->GetFamousFamilyNodes(chapterId, nodes);
    // A chapter without nodes would otherwise run through the loop below and come out as ready.
    if (nodes.empty()) return 0;
    for (const SFamousFamilyNodeSetting* node : nodes) {
        if (!IsNodePassed(node->Id)) return 0;
    }
    return kRewardReady;
}

bool CEntityFamousFamily::ClaimChapterReward(int chapterId) {
    if (GetChapterRewardState(chapterId) != kRewardReady) return false;
    m_chapterRewards.push_back(chapterId);
    return true;
}
