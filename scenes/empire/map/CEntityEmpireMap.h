#pragma once

#include <memory>

#include "CMapScroller.h"
#include "IEntity.h"
#include "empire/map/SPolyMapWorld.h"
#include "movie/MoviePorts.h"

class CPolyMapFeature;
class CPolyMapLayerArea;
class CPolyMapLayerBackground;
class CPolyMapLayerSpot;

// The entity "EmpireMap": the empire's polygon world map while an empire
// screen is open. It owns the ground, province and city layers and the
// scroller the navigation tool drives, sets the markers' states from the
// Empire entity, and answers the movies' empire-city targets while it is the
// installed movie port. Main thread only.
class CEntityEmpireMap final : public IEntity, public IMovieEmpire {
public:
    static constexpr const char* kName = "EmpireMap";

private:
    SPolyMapWorld m_world;
    std::unique_ptr<CPolyMapLayerBackground> m_background;
    std::unique_ptr<CPolyMapLayerArea> m_area;
    std::unique_ptr<CPolyMapLayerSpot> m_spot;
    std::unique_ptr<CMapScroller> m_scroller;
    bool m_loaded = false;
    bool m_moviePort = false;

    template <class Each>
    void ForEachLayer(Each each);

public:
    CEntityEmpireMap();
    ~CEntityEmpireMap() override;

    // ---- IEntity ----
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;

    // Pictures, tiles and labels; the layers update from then on.
    void LoadResources();
    bool IsLoaded() const { return m_loaded; }
    // Every marker's state from the Empire entity (at once), the wonders,
    // the province colours and the country flags.
    void RefreshStates();
    // The first visible city with a state above 0 under the screen point,
    // else the first visible wonder there; null when none.
    CPolyMapFeature* FindFeatureAt(float screenX, float screenY) const;

    // ---- IMovieEmpire ----
    bool HasCity(int cityId) const override;
    bool GetCityPosition(int cityId, SBattlePointF& point) const override;
    bool GetCityRect(int cityId, SMovieRect& rect) const override;
    bool HitTestCity(int cityId, float x, float y) const override;

    CMapScroller& GetScroller() { return *m_scroller; }
    CPolyMapLayerBackground* GetBackgroundLayer() const { return m_background.get(); }
    CPolyMapLayerArea* GetAreaLayer() const { return m_area.get(); }
    CPolyMapLayerSpot* GetSpotLayer() const { return m_spot.get(); }
    const SPolyMapWorld& GetWorld() const { return m_world; }
};
