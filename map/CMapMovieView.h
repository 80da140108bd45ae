#pragma once

#include <map>
#include <memory>

#include "movie/MoviePorts.h"

class CBattleMap;
class CKernel;

// The movie actions' view of the battle map: the displays of the kernel's
// current battle map ("BattleGameMap", else the fame or sum map), looked up
// on every call, so the port outlives maps and battles. Main thread only.
class CMapMovieView final : public IMovieMapView {
    class CLegionView;
    // One view per legion id, kept so that an action may hold it while it runs.
    std::map<int, std::unique_ptr<CLegionView>> m_legionViews;
    // The effects put on the map, by handle.
    std::map<int, const void*> m_effects;
    int m_nextEffect = 0;

public:
    CMapMovieView();
    ~CMapMovieView() override;

    // The kernel's current battle map; null without one.
    static CBattleMap* GetMap();

    bool GetAreaPosition(const CBattleAreaInfo& area, SBattlePointF& point) const override;
    bool GetBuildingPosition(const CBattleAreaInfo& area, SBattlePointF& point) const override;
    IMovieLegionView* GetLegionView(const CBattleLegionInfo& legion) override;
    int PlayEffect(SBattlePointF point, const std::string& name, int animation, int zorder,
                   float speed) override;
    void SetEffectFacing(int effect, int facing) override;
    bool IsEffectPlaying(int effect) const override;
    void SetAreaHighlight(const CBattleAreaInfo& area, bool on, uint32_t color) override;
    void AddBuildingPrompt(const CBattleAreaInfo& area, const std::string& text, uint32_t color,
                           const std::string& icon, float distance) override;
    void AddLegionPrompt(const CBattleLegionInfo& legion, const std::string& text, uint32_t color,
                         const std::string& icon, float distance) override;
    void FitCameraToCells(int x, int y, int width, int height) override;
    CBattleAreaInfo* GetAreaAtScreen(float x, float y) const override;
    bool GetAreaRect(const CBattleAreaInfo& area, SMovieRect& rect) const override;
    bool GetFactionRect(const CBattleFactionInfo& faction, SMovieRect& rect) const override;
};
