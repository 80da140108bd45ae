#pragma once

#include <memory>

#include "model/IBattleObject.h"
#include "model/SBattlePoint.h"

class CBattleInfo;
class IBattleDisplay;
struct SRiverSetting;

// One river image placed on the map: its river setting, its position in map
// pixels and its display.
class CBattleRiverInfo final : public IBattleObject {
    std::unique_ptr<IBattleDisplay> m_display;
    CBattleInfo& m_battle;
    const SRiverSetting* m_setting = nullptr;
    SBattlePoint m_position;

public:
    CBattleRiverInfo(CBattleInfo& battle, const SRiverSetting& setting);
    ~CBattleRiverInfo();
    CBattleRiverInfo(const CBattleRiverInfo&) = delete;
    CBattleRiverInfo& operator=(const CBattleRiverInfo&) = delete;

    // The setting of river number n: n up to 1000, else n mod 1000; null when unknown.
    static const SRiverSetting* FindSetting(const CBattleInfo& battle, int number);
    // A river item for the number, registered under its setting's id (replacing
    // an item of the same river); null for an unknown river.
    static CBattleRiverInfo* Create(CBattleInfo& battle, int number);

    std::size_t GetMemorySize() const override { return sizeof(*this); }
    // Queues the display for one redraw.
    void Refresh() override;

    int GetId() const;
    const SRiverSetting& GetSetting() const { return *m_setting; }
    SBattlePoint GetPosition() const { return m_position; }
    void SetPosition(SBattlePoint position) { m_position = position; }
    // The image's box around the position lies outside the battle's pixel rectangle.
    bool IsOutsideBattle() const;
    IBattleDisplay* GetDisplay() const { return m_display.get(); }
};
