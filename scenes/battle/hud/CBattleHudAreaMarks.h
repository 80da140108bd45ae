#pragma once

#include <cstdint>
#include <vector>

#include "battle/hud/CBattleHudPart.h"

class CBattleAreaInfo;

// The map's highlight layer fed from the selection: the selected area, the
// areas its legion can reach and the areas it can attack, each in its own
// colour, so that a player sees at a glance what is selected and where it
// can go.
class CBattleHudAreaMarks : public CBattleHudPart {
public:
    static constexpr uint32_t kSelectedMark = 0x6000e0ffu;
    static constexpr uint32_t kReachMark = 0x78ffc060u;
    static constexpr uint32_t kAttackMark = 0x783030ffu;

    explicit CBattleHudAreaMarks(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    // Puts the marks on the areas of the map's highlight layer, each frame.
    void Update(float dt) override;
    // The highlight of the area: the selected one, an attack target, a march
    // target, else none (0).
    static uint32_t AreaMarkColour(const CBattleAreaInfo& area, const CBattleAreaInfo* selected);
    void RefreshAreaMarks();

private:
    std::vector<CBattleAreaInfo*> m_markedAreas;
};
