#pragma once

#include <memory>

#include "displays/CBattleAreaDisplay.h"
#include "displays/IDisplay.h"

class CBattleFactionInfo;
class CBattleSpineDisplay;

// A faction's flag skeleton and its standing toward the player, read by the
// country symbol layer.
class CBattleFactionDisplay final : public IDisplay {
    CBattleFactionInfo* m_faction;
    std::unique_ptr<CBattleSpineDisplay> m_flag;
    int m_agreement = 0;
    int m_favor = 0;
    int m_favorChange = 0;

public:
    static constexpr const char* kSymbolLayer = "MapAreaCountrySymbolLayer";

    explicit CBattleFactionDisplay(CBattleFactionInfo& faction);
    ~CBattleFactionDisplay() override;

    void OnRefresh() override;
    // Around the centres of all cells of the faction's areas; empty without cells.
    SDisplayRect GetAreaBounds() const;
    SDisplayRect GetScreenBounds(float offsetX, float offsetY, float shrinkX, float shrinkY) const;

    CBattleFactionInfo& GetFaction() const { return *m_faction; }
    CBattleSpineDisplay* GetFlag() const { return m_flag.get(); }
    int GetAgreement() const { return m_agreement; }
    int GetFavor() const { return m_favor; }
    int GetFavorChange() const { return m_favorChange; }
};
