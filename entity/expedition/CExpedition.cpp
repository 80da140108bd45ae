/*
 * Holds one expedition in two parts: a protobuf record with the city, nodes, events and buffs, and
 * a map of live generals by id. Load splits a saved record into these parts and Save joins them
 * again; in between, a general's state lives in the map. Lookups give null or false for what is
 * absent, and pointers they return must not be kept across Load or Reset.
 */
#include "expedition/CExpedition.h"

#include <algorithm>

namespace pb = Game::ProtoBuf;

// The loop reads args after the member's general list was cleared, so args must not be this
// expedition's own record.
void CExpedition::Load(const CDataSystem& data, const pb::ExpeditionArgs& args) {
    m_args = args;
    m_args.clear_generals();
    m_generals.clear();
    for (const pb::ExpeditionGeneralArgs& saved : args.generals()) {
        CExpeditionGeneral& general = AddGeneral(data, saved.bank());
        general.strengthRate = std::clamp(saved.strengthrate(), 0.0f, 1.0f);
        // NaN is not inside the range either.
        if (!(general.strengthRate >= 0.0f)) general.strengthRate = 0.0f;
        general.morale = saved.morale();
        general.troopLevel = saved.trooplv();
    }
}

void CExpedition::Save(pb::ExpeditionArgs* args) const {
    *args = m_args;
    args->clear_generals();
    for (const auto& [id, general] : m_generals) {
        pb::ExpeditionGeneralArgs* saved = args->add_generals();
        general->general.SaveBankGeneral(saved->mutable_bank());
        saved->set_strengthrate(general->strengthRate);
        saved->set_morale(general->morale);
        saved->set_trooplv(general->troopLevel);
    }
}

pb::ExpeditionNodeArgs* CExpedition::FindNode(int nodeId) {
    for (pb::ExpeditionNodeArgs& node : *m_args.mutable_nodes()) {
        if (node.id() == nodeId) return &node;
    }
    return nullptr;
}

const pb::ExpeditionNodeArgs* CExpedition::FindNode(int nodeId) const {
    for (const pb::ExpeditionNodeArgs& node : m_args.nodes()) {
        if (node.id() == nodeId) return &node;
    }
    return nullptr;
}

pb::ExpeditionNodeArgs* CExpedition::GetLastNode() {
    return m_args.nodes_size() > 0 ? m_args.mutable_nodes(m_args.nodes_size() - 1) : nullptr;
}

bool CExpedition::HasEvent(int eventId) const {
    return std::find(m_args.events().begin(), m_args.events().end(), eventId) != m_args.events().end();
}

bool CExpedition::HasBuff(int buffId) const {
    return std::find(m_args.buff().begin(), m_args.buff().end(), buffId) != m_args.buff().end();
}

CExpeditionGeneral* CExpedition::FindGeneral(int generalId) const {
    const auto it = m_generals.find(generalId);
    return it != m_generals.end() ? it->second.get() : nullptr;
}

// Adding an id already held destroys the old object, which ends pointers FindGeneral gave for it.
// The returned reference survives the move, since only the owning pointer goes into the map.
CExpeditionGeneral& CExpedition::AddGeneral(const CDataSystem& data, const pb::BankGeneralArgs& bank) {
    auto general = std::make_unique<CExpeditionGeneral>(data, bank.id());
    general->general.LoadBankGeneral(bank);
    CExpeditionGeneral& added = *general;
    // A repeated id keeps the later element.
    m_generals[bank.id()] = std::move(general);
    return added;
}

void CExpedition::RaiseLivingStrength(float rise) {
    for (const auto& [id, general] : m_generals) {
        // A negative rise can bring a living general to 0, and later rises then skip it: 0.5 with
        // -0.6 gives 0, while 0.9 with 0.2 stops at 1.
        if (general->strengthRate > kAliveRate)
            general->strengthRate = std::clamp(general->strengthRate + rise, 0.0f, 1.0f);
    }
}

void CExpedition::Reset() {
    pb::ExpeditionArgs kept;
    kept.set_cityid(m_args.cityid());
    // Copied only when set, so that an unset field stays unset instead of becoming an explicit
    // default.
    if (m_args.has_haveeverfinished()) kept.set_haveeverfinished(m_args.haveeverfinished());
    if (m_args.has_leftresetcount()) kept.set_leftresetcount(m_args.leftresetcount());
    m_args = std::move(kept);
    m_generals.clear();
}
