#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CMapLayer.h"

class CBattleAreaInfo;
class CBattleFactionDisplay;
class CBattleFactionInfo;
class knImage;
class knText;
struct SCountrySetting;

// Above the legions, the country plate of each capital in view: relation,
// favour or vassal flag, the banner, the dominance grade and the country's
// name. It keeps its own list of capitals, rebuilt every frame; the text
// objects live between OnCreate and OnRelease. Main thread only.
class CMapAreaCountrySymbolLayer final : public CMapLayer {
public:
    static constexpr uint32_t kOwnTextColour = 0xffeb9025u;
    static constexpr uint32_t kAllyTextColour = 0xff12ba12u;
    static constexpr uint32_t kDominanceColour = 0xff28bbffu;

    struct SCapital {
        CBattleAreaInfo* area = nullptr;
        CBattleFactionInfo* faction = nullptr;
        CBattleFactionInfo* master = nullptr;
        CBattleFactionDisplay* factionDisplay = nullptr;
        CBattleFactionDisplay* masterDisplay = nullptr;
        const SCountrySetting* country = nullptr;
        float position[3] = {0.0f, 0.0f, 0.0f};
        float shift = 1.0f;
    };

private:
    std::unique_ptr<knText> m_nameText;
    std::unique_ptr<knText> m_numberText;
    std::unique_ptr<knText> m_gradeText;
    float m_timer = 0.0f;
    std::vector<SCapital> m_capitals;
    // Grade id to the width of its name.
    std::map<int, float> m_gradeWidths;

    // At the entry's point plus the offset, depth minus its y; nothing for null.
    void DrawImage(knImage* image, const SCapital& entry, float dx, float height, float scale,
                   float alpha) const;
    void DrawText(knText& text, const SCapital& entry, float dx, float height, float scale) const;

protected:
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;
    void Draw() override;
    // Shown again: every faction of the battle is refreshed.
    void OnStateChanged() override;

public:
    explicit CMapAreaCountrySymbolLayer(CBattleMap* map);
    ~CMapAreaCountrySymbolLayer() override;

    std::string GetName() const override { return "MapAreaCountrySymbolLayer"; }
    void OnUpdate(CKernel* kernel, float dt) override;

    float GetFadeTimer() const { return m_timer; }
    const std::vector<SCapital>& GetCapitals() const { return m_capitals; }
};
