#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "displays/IDisplay.h"
#include "displays/IFightableDisplay.h"

class CBattleAreaInfo;
class CBattleBuildingDisplay;
class CBattleBuildingInfo;
class CBattleFactionInfo;
class CBattleSpineDisplay;
class knImage;
class knText;
struct SProvinceSetting;
struct STerrainTypeSetting;

// What one building's plate needs for the drawing steps after the first.
struct SBuildingIconRecord {
    CBattleBuildingInfo* building = nullptr;
    CBattleBuildingDisplay* display = nullptr;
    CBattleAreaInfo* area = nullptr;
    const SProvinceSetting* province = nullptr;
    bool showsNames = false;
    bool showsStrength = false;
    // (height, map Y, map X): X is the plate's reference; depth is -Y.
    float point[3] = {0.0f, 0.0f, 0.0f};
    float dx = 0.0f;
    float h = 0.0f;
    CBattleFactionInfo* faction = nullptr;
};

// The drawable side of a building: its flag and model skeletons, the
// strength its plate shows, its hit prompts, and the drawing steps of the
// plate (board, strength circle, troop icons, arc, names, numeral, goal).
class CBattleBuildingDisplay final : public IDisplay, public IFightableDisplay {
public:
    static constexpr const char* kMiniPrefix = "[mini]";

private:
    CBattleBuildingInfo* m_building;
    float m_strengthRatio = 0.0f;
    int m_cachedTerrainId = -1;
    const STerrainTypeSetting* m_typeSetting = nullptr;
    std::unique_ptr<CBattleSpineDisplay> m_flag;
    std::unique_ptr<CBattleSpineDisplay> m_ornament;
    bool m_zoomedIn = false;
    bool m_specialTroops = false;
    struct SNameWidth {
        int terrainId = -1;
        float width = 0.0f;
    };
    std::map<knText*, SNameWidth> m_nameWidths;

    void UpdateTypeSetting();
    void UpdateOrnament();

public:
    explicit CBattleBuildingDisplay(CBattleBuildingInfo& building);
    ~CBattleBuildingDisplay() override;

    void OnRefresh() override;
    // (height, cell Y + OffsetY, cell X + OffsetX).
    virtual void GetPoint(float point[3]) const;
    // Swaps the ornament for its "[mini]" form when the zoom crosses 1.
    void UpdateModel(float dt);
    // The flag's skin from the faction the area shows; hidden without one.
    void UpdateFlagStyle();
    float GetCityNameWidth(knText* text);
    // How far above the plate's middle the province name stands: above the
    // top edge of the plate, which grows with the city's name.
    float GetProvinceNameLift(float textScale, float k, bool capital, knText* text);

    bool PrepareIconRecord(const float& textScale, const float& k, SBuildingIconRecord& record, knText* text,
                           const int& mode);
    void DrawStrengthArc(const float& k, const SBuildingIconRecord& record);
    void DrawNames(const float& textScale, const float& k, const SBuildingIconRecord& record, knText* text);
    void DrawLevelIcon(const float& k, const SBuildingIconRecord& record);
    void DrawGoalMarker(const float& k, const SBuildingIconRecord& record);

    // The numerals, flags and plate images, once (again after a display went).
    static void PrepareSharedImages();
    static knImage* GetLevelImage(int level);
    static knImage* GetFlagImage(int index, bool mini);
    static bool AreSharedImagesPrepared();

    CBattleBuildingInfo& GetBuilding() const { return *m_building; }
    float GetStrengthRatio() const { return m_strengthRatio; }
    const STerrainTypeSetting* GetTypeSetting() const { return m_typeSetting; }
    CBattleSpineDisplay* GetFlag() const { return m_flag.get(); }
    CBattleSpineDisplay* GetOrnament() const { return m_ornament.get(); }
    bool IsZoomedIn() const { return m_zoomedIn; }
    bool HasSpecialTroops() const { return m_specialTroops; }
};

// The name without a leading "[mini]".
std::string StripMiniPrefix(const std::string& name);
// The relation colour of a faction as the player sees it: entry 0 the
// darker, 1 the lighter.
uint32_t GetRelationColor(const CBattleFactionInfo* faction, int entry);
// A faction's colour as the draw calls take it: the battle stores it as
// 0xAARRGGBB, the renderer packs 0xAABBGGRR.
uint32_t GetFactionDrawColor(const CBattleFactionInfo& faction);
