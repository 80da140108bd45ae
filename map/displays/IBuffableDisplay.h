#pragma once

#include <map>
#include <memory>
#include <vector>

class CBattleBuffDisplay;
class CDataSystem;
struct SBuffSetting;

// A display that shows the effects of the buffs on its object: one buff
// display per buff display setting, kept in line with the buff ids.
class IBuffableDisplay {
protected:
    // Filled by the owner's refresh.
    std::vector<int> m_buffIds;
    // By buff display setting id.
    std::map<int, std::unique_ptr<CBattleBuffDisplay>> m_buffDisplays;

public:
    IBuffableDisplay();
    virtual ~IBuffableDisplay();
    IBuffableDisplay(const IBuffableDisplay&) = delete;
    IBuffableDisplay& operator=(const IBuffableDisplay&) = delete;

    // (height, map Y, map X) where the owner stands.
    virtual void GetAnchorPoint(float point[3]) const = 0;
    // Where buff effects are drawn; the anchor by default.
    virtual void GetEffectPoint(float point[3]) const { GetAnchorPoint(point); }
    // The settings of the buff ids that name a display setting, in order.
    virtual void GetBuffEffectSettings(std::vector<const SBuffSetting*>& out) const;

    // In setting id order; returns the count.
    int GetBuffDisplays(std::vector<CBattleBuffDisplay*>& out) const;
    // By layer: negative below, 0 middle, positive above; each by layer.
    void GetLayeredBuffDisplays(std::vector<CBattleBuffDisplay*>& below, std::vector<CBattleBuffDisplay*>& middle,
                                std::vector<CBattleBuffDisplay*>& above) const;
    // Makes, updates and drops buff displays to match the present buffs.
    void SyncBuffDisplays();

    const std::vector<int>& GetBuffIds() const { return m_buffIds; }
    void SetBuffIds(std::vector<int> ids) { m_buffIds = std::move(ids); }

protected:
    // The tables the buff ids are looked up in (the kernel's by default).
    virtual const CDataSystem* GetBuffTables() const;
    // The setting of a buff id, or null.
    const SBuffSetting* FindBuffSetting(int id) const;
};
