#pragma once

#include <cstdint>
#include <string>

#include "model/SBattlePoint.h"

class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleInfo;
class CBattleLegionInfo;
class CVarSet;
class IMovieHooks;

// The ports through which movie actions reach the game around them. The
// battle, the map view, the camera, the screens and the empire map each
// fill one; an empty port makes the actions that need it skip or finish on
// their timing alone, so a headless battle plays every movie to its end.

struct SMovieRect {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool Contains(float x, float y) const {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
};

// The current battle game controller and its battle.
class IMovieBattle {
public:
    virtual ~IMovieBattle() = default;
    // Null when no battle is current.
    virtual CBattleInfo* GetBattle() const = 0;
    virtual CBattleAreaInfo* GetFocusArea() const { return nullptr; }
    // The controller's full refresh, now.
    virtual void RefreshAll() {}
    // Sets the battle's full or light refresh request, carried out later.
    virtual void RequestRefresh(bool /*full*/) {}
    virtual void PlayBattleSound(const std::string& /*name*/) {}
    // The battle's animation speed factor.
    virtual float GetGameSpeedFactor() const { return 1.0f; }
};

// A legion's display on the battle map.
class IMovieLegionView {
public:
    virtual ~IMovieLegionView() = default;
    virtual SBattlePointF GetPosition() const = 0;
    // Places the display and handles its position change.
    virtual void PlaceAt(SBattlePointF point) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetTopmost(bool topmost) = 0;
    virtual float GetOpacity() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    // Every unit plays the animation state.
    virtual void PlayAllUnits(int state) = 0;
    // One straight-line step that never overshoots; true on arrival.
    virtual bool MoveTowards(bool autoTurn, bool cameraFollow, SBattlePointF target, float step) = 0;
    virtual void SetTrailMark(int mark) = 0;
};

// The battle map view: display positions, effects, highlights, prompts.
class IMovieMapView {
public:
    virtual ~IMovieMapView() = default;
    virtual bool GetAreaPosition(const CBattleAreaInfo& area, SBattlePointF& point) const = 0;
    // The display of the area's building; false when it has none.
    virtual bool GetBuildingPosition(const CBattleAreaInfo& area, SBattlePointF& point) const = 0;
    // Null when the legion has no display.
    virtual IMovieLegionView* GetLegionView(const CBattleLegionInfo& legion) = 0;
    // Puts a skeleton effect on the map, which keeps it; answers a handle,
    // 0 for a name that is no known effect.
    virtual int PlayEffect(SBattlePointF point, const std::string& name, int animation, int zorder,
                           float speed) = 0;
    virtual void SetEffectFacing(int /*effect*/, int /*facing*/) {}
    // The effect's animation has not completed yet.
    virtual bool IsEffectPlaying(int /*effect*/) const { return false; }
    virtual void SetAreaHighlight(const CBattleAreaInfo& area, bool on, uint32_t color) = 0;
    // A floating prompt over the area's building or over the legion.
    virtual void AddBuildingPrompt(const CBattleAreaInfo& area, const std::string& text, uint32_t color,
                                   const std::string& icon, float distance) = 0;
    virtual void AddLegionPrompt(const CBattleLegionInfo& legion, const std::string& text, uint32_t color,
                                 const std::string& icon, float distance) = 0;
    // Fits the camera to the cell rectangle without repositioning it.
    virtual void FitCameraToCells(int x, int y, int width, int height) = 0;
    // The area of the grid cell at a screen point, or null.
    virtual CBattleAreaInfo* GetAreaAtScreen(float x, float y) const = 0;
    // Display rectangles in map coordinates.
    virtual bool GetAreaRect(const CBattleAreaInfo& area, SMovieRect& rect) const = 0;
    virtual bool GetFactionRect(const CBattleFactionInfo& faction, SMovieRect& rect) const = 0;
};

// The map camera (entity "Camera").
class IMovieCamera {
public:
    virtual ~IMovieCamera() = default;
    virtual void MoveTo(bool strict, float x, float y) = 0;
    virtual void MoveToAndZoom(bool strict, float x, float y, float zoom) = 0;
    virtual bool IsMoving() const = 0;
    virtual float GetMinZoom() const = 0;
    virtual float GetMaxZoom() const = 0;
    virtual SBattlePointF GetCenter() const = 0;
    // Nothing while a shake runs.
    virtual void Shake(float range, float speed, int count) = 0;
    virtual void WorldToScreen(float& x, float& y) const = 0;
    virtual bool ScreenToWorld(float& x, float& y) const = 0;
};

// A screen's answer to an "invoke" action.
class IMovieInvokeHandler {
public:
    virtual ~IMovieInvokeHandler() = default;
    virtual bool OnMovieInvoke(const std::string& func) = 0;
};

// The scene stack and the widgets of its screens. A scene name left empty
// means the top screen.
class IMovieScreens {
public:
    virtual ~IMovieScreens() = default;
    // False when no screen of that name can be created.
    virtual bool OpenScene(const std::string& name, const CVarSet& arguments) = 0;
    virtual bool IsSceneOpen(const std::string& name) const = 0;
    // "" when no screen is open.
    virtual std::string GetTopSceneName() const = 0;
    virtual IMovieInvokeHandler* FindInvokeHandler(const std::string& scene) = 0;
    // The screen holds a visible element of that name.
    virtual bool HasVisibleElement(const std::string& scene, const std::string& element) const = 0;
    // An element by name and tag (0: any), skipping hidden ones with their
    // children when onlyVisible; its rectangle in screen pixels.
    virtual bool FindElementRect(const std::string& scene, const std::string& element, int tag,
                                 bool onlyVisible, SMovieRect& rect) const = 0;
    // The element's own hit test (a button's, else the generic one).
    virtual bool HitTestElement(const std::string& scene, const std::string& element, int tag,
                                bool onlyVisible, float x, float y) const = 0;
    virtual float GetContentScale() const { return 1.0f; }
    // The distance from the first item of the element's repeater to the
    // element's item, divided by the content scale, with the axes the
    // container does not scroll dropped; false when element or container
    // (a visible scroll viewer) is missing.
    virtual bool GetScrollDistance(const std::string& scene, const std::string& element, int tag,
                                   const std::string& container, float& dx, float& dy) const = 0;
    // Shifts the container's content by minus the amounts.
    virtual void ScrollContainer(const std::string& scene, const std::string& container, float dx,
                                 float dy) = 0;
    // "SceneConfirm" with the text, its cancel button hidden; false when it cannot open.
    virtual bool OpenConfirm(const std::string& text) = 0;
};

// Receives the button of a platform alert.
class IMovieAlertReceiver {
public:
    virtual void OnAlertAnswered() = 0;

protected:
    ~IMovieAlertReceiver() = default;
};

// The platform's alert view and review prompt.
class IMovieAlerts {
public:
    virtual ~IMovieAlerts() = default;
    virtual void ShowAlert(const std::string& title, const std::string& message, const std::string& button,
                           IMovieAlertReceiver* receiver) = 0;
    // The receiver no longer hears an answer.
    virtual void Detach(IMovieAlertReceiver* receiver) = 0;
    virtual void RequestReview() = 0;
};

class IGuideTouchContext;

// Kernel services: sound, saving, the tutorial guidance and its touch gate.
class IMovieSystems {
public:
    virtual ~IMovieSystems() = default;
    virtual void PlayMusic(const std::string& src, bool loop) = 0;
    virtual void PlaySound(const std::string& src) = 0;
    virtual void BeginSaveTransaction() = 0;
    virtual void EndSaveTransaction() = 0;
    virtual void SetGuideHold(bool hold) = 0;
    // Closes the "Progress" entity's current guidance (only that one).
    virtual void CloseCurrentGuidance() = 0;
    virtual void SetGuideTouchBlock(bool block) = 0;
    // Makes the context current with a fresh touch handler.
    virtual void SetTouchContext(IGuideTouchContext* context) = 0;
    // Removes context and handler; null removes whatever is current.
    virtual void ClearTouchContext(IGuideTouchContext* context) = 0;
    virtual IGuideTouchContext* GetTouchContext() const = 0;
    virtual bool HasTouchHandler() const = 0;
    // The handler has seen a completed tap.
    virtual bool IsTapComplete() const = 0;
    virtual std::string GetLocalText(const std::string& key) const { return key; }
};

// The empire map's cities (entity "EmpireMap").
class IMovieEmpire {
public:
    virtual ~IMovieEmpire() = default;
    virtual bool HasCity(int cityId) const = 0;
    virtual bool GetCityPosition(int cityId, SBattlePointF& point) const = 0;
    // Map coordinates.
    virtual bool GetCityRect(int cityId, SMovieRect& rect) const = 0;
    // The marker's own hit test at a map point, edges included.
    virtual bool HitTestCity(int cityId, float x, float y) const = 0;
};

// Every port; process-wide, main thread only. The installer keeps ownership.
struct SMovieWorld {
    IMovieBattle* battle = nullptr;
    IMovieMapView* map = nullptr;
    IMovieCamera* camera = nullptr;
    IMovieScreens* screens = nullptr;
    IMovieAlerts* alerts = nullptr;
    IMovieSystems* systems = nullptr;
    IMovieEmpire* empire = nullptr;
    IMovieHooks* hooks = nullptr;

    CBattleInfo* GetBattle() const;
};

SMovieWorld& MovieWorld();
