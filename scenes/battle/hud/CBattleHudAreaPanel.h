#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/hud/CBattleHudPart.h"

class CBattleAreaInfo;
class CElement;
struct STerrainTypeSetting;

// The selected area's panel in the base info: the area's photo or terrain
// names, its gains and entry cost, its legion's strength, morale, mobility
// and buffs, and the terrain tip that its cover button opens; and the debug
// boxes of the area and the legion.
class CBattleHudAreaPanel : public CBattleHudPart {
public:
    explicit CBattleHudAreaPanel(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    // Registers the panel's terrain button with the screen.
    void Bind();
    void RefreshSelectedAreaPanel();
    // The label's box shows the text, or goes when it is empty.
    void ShowUnitDebugInfo(CElement* label, const std::string& text);

    static CElement* AddAreaGainRow(CElement* list, const std::string& icon, const std::string& text,
                                    bool back);
    static CElement* AddAreaBarRow(CElement* list, const std::string& icon, const std::string& text,
                                   uint32_t colour, bool bigFont, float ratio);
    // The area picture of the terrain rows ("" when there is none), else the
    // terrain types to name, in photo order.
    static std::string PickAreaPhoto(const std::vector<const STerrainTypeSetting*>& types,
                                     std::vector<int>* names);

private:
    // The area's terrain pictures or name rows; answers the photo's height.
    float RefreshAreaPhoto(CBattleAreaInfo& area);
    // The terrain tip of the selected area: its terrains and the buffs it gives.
    void OnTerrainClick(CElement* sender);
};
