#pragma once

#include <map>
#include <memory>

#include "Game.pb.h"
#include "profile/CBankGeneralInfo.h"

class CDataSystem;

// A general travelling with an expedition: its bank record and what its
// legion has left.
struct CExpeditionGeneral {
    CBankGeneralInfo general;
    // Share of full strength left, 0..1; 0 = fallen.
    float strengthRate = 1.0f;
    // The legion's morale after its last battle; -1 = never fought.
    int morale = -1;
    int troopLevel = 0;

    CExpeditionGeneral(const CDataSystem& data, int generalId) : general(data, generalId) {}
};

// One expedition: its record (whose general list stays empty in memory) and
// its generals by id. Owned by the "Expedition" entity. Main thread only.
class CExpedition {
public:
    // A general is living while its strength is above this.
    static constexpr float kAliveRate = 1.1920929e-7f;

private:
    Game::ProtoBuf::ExpeditionArgs m_args;
    std::map<int, std::unique_ptr<CExpeditionGeneral>> m_generals;

public:
    // A fresh expedition of the city.
    explicit CExpedition(int cityId) { m_args.set_cityid(cityId); }

    // The record's generals become live ones, strengths clamped to 0..1.
    void Load(const CDataSystem& data, const Game::ProtoBuf::ExpeditionArgs& args);
    void Save(Game::ProtoBuf::ExpeditionArgs* args) const;

    Game::ProtoBuf::ExpeditionArgs& GetArgs() { return m_args; }
    const Game::ProtoBuf::ExpeditionArgs& GetArgs() const { return m_args; }
    int GetCityId() const { return m_args.cityid(); }

    // ---- Nodes ----
    Game::ProtoBuf::ExpeditionNodeArgs* FindNode(int nodeId);
    const Game::ProtoBuf::ExpeditionNodeArgs* FindNode(int nodeId) const;
    // The node entered last; null before the first.
    Game::ProtoBuf::ExpeditionNodeArgs* GetLastNode();
    bool HasEvent(int eventId) const;
    bool HasBuff(int buffId) const;

    // ---- Generals ----
    const std::map<int, std::unique_ptr<CExpeditionGeneral>>& GetGenerals() const { return m_generals; }
    CExpeditionGeneral* FindGeneral(int generalId) const;
    CExpeditionGeneral& AddGeneral(const CDataSystem& data, const Game::ProtoBuf::BankGeneralArgs& bank);
    // Every living general gains the share of full strength, kept in 0..1;
    // the fallen stay fallen.
    void RaiseLivingStrength(float rise);
    void ClearGenerals() { m_generals.clear(); }

    // Everything but the city, the ever-finished mark and the free resets goes.
    void Reset();
};
