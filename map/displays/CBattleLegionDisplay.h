#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "displays/IAnimatedDisplay.h"
#include "displays/IBuffableDisplay.h"
#include "displays/IDisplay.h"
#include "displays/IEventableDisplay.h"
#include "displays/IFightableDisplay.h"
#include "displays/IPointableDisplay.h"
#include "displays/ISelectableDisplay.h"

class CBattleGeneralInfo;
class CBattleLegionInfo;
class CBattleSpineDisplay;
class CBattleTroopDisplay;
class CBattleTroopInfo;
class knParticleEffect;

// The drawable side of a legion: its map point moved along marches, its
// flag, fading, hit prompts and buff effects. Its troops draw its units.
class CBattleLegionDisplay final : public IDisplay,
                                   public ISelectableDisplay,
                                   public IPointableDisplay,
                                   public IFightableDisplay,
                                   public IEventableDisplay,
                                   public IBuffableDisplay {
public:
    using TroopFilter = std::function<bool(CBattleTroopDisplay&)>;

private:
    CBattleLegionInfo* m_legion;
    std::unique_ptr<CBattleSpineDisplay> m_flag;
    float m_alpha = 1.0f;
    float m_fadeRate = 0.0f;
    float m_fadeDelay = 0.0f;
    bool m_shown = true;
    int m_visibleCount = 0;
    bool m_raised = false;
    // The footprints its march leaves: 0 none, 1 land, 2 water.
    int m_trailMark = 0;
    int m_specialCellFlags = 0;
    bool m_transparent = false;
    // The model's two weakness marks.
    bool m_lowStrength = false;
    bool m_lowMorale = false;
    // Calls the model left for the next refresh, in order (the morale sounds).
    std::vector<std::function<void()>> m_pendingActions;

public:
    explicit CBattleLegionDisplay(CBattleLegionInfo& legion);
    ~CBattleLegionDisplay() override;

    // Runs the pending calls, then rebuilds from the model.
    void OnRefresh() override;
    // Keeps the call and asks for a refresh.
    void QueueAction(std::function<void()> action) override;
    size_t GetPendingActionCount() const { return m_pendingActions.size(); }
    // (height, map Y, map X).
    void GetPoint(float point[3]) const;
    // Hit prompts, the flag and the fade.
    void Update(float dt);
    // Every troop display takes the new point.
    void OnPointChanged() override;
    void GetAnchorPoint(float point[3]) const override { GetPoint(point); }
    void GetBuffEffectSettings(std::vector<const SBuffSetting*>& out) const override;
    const CDataSystem* GetBuffTables() const override;

    // One step of a march; true when the point is the target.
    bool MoveTowards(float x, float y, bool updateFacing, float step, bool follow);
    // Returns how many units took the state.
    int MakeAllUnitsToAnimation(int state, float delay, const TroopFilter& filter = nullptr);
    bool AreAllUnitsWaiting() const;
    int GetDrawOrder() const;
    bool IsOnSpecialCell() const;
    // A fade of the whole legion: rate per second after the delay.
    void StartFade(float rate, float delay) {
        m_fadeRate = rate;
        m_fadeDelay = delay;
    }

    CBattleLegionInfo& GetLegion() const { return *m_legion; }
    // The troop displays of the legion's troops, in slot order.
    std::vector<CBattleTroopDisplay*> GetTroopDisplays() const;
    CBattleSpineDisplay* GetFlag() const { return m_flag.get(); }
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    float GetFadeRate() const { return m_fadeRate; }
    bool IsShown() const { return m_shown; }
    void AddVisibleCount(int delta) { m_visibleCount += delta; }
    int GetVisibleCount() const { return m_visibleCount; }
    // One viewer more; the legion shows at once, without waiting for a refresh.
    void MarkSeen() {
        ++m_visibleCount;
        m_shown = true;
    }
    void SetRaised(bool raised) { m_raised = raised; }
    bool IsRaised() const { return m_raised; }
    void SetTrailMark(int mark) { m_trailMark = mark; }
    int GetTrailMark() const { return m_trailMark; }
    // Bit 0 forces IsOnSpecialCell false, bit 1 true.
    void SetSpecialCellFlags(int flags) { m_specialCellFlags = flags; }
    bool IsTransparent() const { return m_transparent; }
    void SetTransparent(bool transparent) { m_transparent = transparent; }
    void SetWeakMarks(bool lowStrength, bool lowMorale) {
        m_lowStrength = lowStrength;
        m_lowMorale = lowMorale;
    }
    bool HasWeakMark() const { return m_lowStrength || m_lowMorale; }

    // ---- Strategic view: the icon that rides an order arrow ----
    bool IsStrategicShown() const { return m_strategicShown; }
    void SetStrategicShown(bool shown) { m_strategicShown = shown; }
    float GetStrategicAlpha() const { return m_strategicAlpha; }
    void SetStrategicAlpha(float alpha) { m_strategicAlpha = alpha; }
    float GetStrategicX() const { return m_strategicX; }
    float GetStrategicY() const { return m_strategicY; }
    void SetStrategicPosition(float x, float y) {
        m_strategicX = x;
        m_strategicY = y;
    }

private:
    bool m_strategicShown = false;
    float m_strategicAlpha = 0.0f;
    float m_strategicX = 0.0f;
    float m_strategicY = 0.0f;
};

// One unit skeleton of a troop; the main unit (index 0) owns the extra
// units of its layout and passes them every state.
class CBattleTroopDisplay final : public IDisplay,
                                  public IPointableDisplay,
                                  public IFightableDisplay,
                                  public IAnimatedDisplay {
public:
    // Whether no movie plays now (set by the game; idle without one).
    using MovieIdleTest = std::function<bool()>;
    // The style number of a general's skin.
    using SkinStyleSource = std::function<int(const CBattleGeneralInfo& general)>;
    // (height offset, scale, X offset).
    struct SPlacement {
        float height = 0.0f;
        float scale = 1.0f;
        float x = 0.0f;
    };

private:
    CBattleTroopInfo* m_troop;
    int m_unitIndex;
    std::vector<std::unique_ptr<CBattleTroopDisplay>> m_extraUnits;
    int m_keySetting = -1;
    int m_keyStyle = -1;
    int m_keyUnits = -1;
    bool m_keyMirrored = false;
    float m_idleTimer = 0.0f;
    SPlacement m_placement;
    std::vector<CBattleTroopDisplay*> m_drawList;
    bool m_weak = false;
    bool m_visible = true;
    // The dust of a march; null when none runs.
    std::unique_ptr<knParticleEffect> m_movingEffect;
    bool m_suppressMovingEffect = false;

    CBattleLegionDisplay* LegionDisplay() const;
    int ReturnState() const;
    void IdleStep(float dt);
    void LayOut(int unitCount);

public:
    CBattleTroopDisplay(CBattleTroopInfo& troop, int unitIndex);
    ~CBattleTroopDisplay() override;

    void OnRefresh() override;
    bool IsVisible() const override;
    int GetDrawOrder() const override;
    void Update(float dt) override;
    void Draw() override;
    void DrawAt(const float& x, const float& y, const float& rotation, const float& scale) override;
    void UpdateAnimation(int facing, float dt, float alpha) override;
    void PlayAnimation(int state, float rest) override;
    // The moving effect follows the point.
    void OnPointChanged() override;
    // Enters the state now (also on the extra units).
    void EnterStateNow(int state) { EnterState(state, 0.0f); }

    // Reloads the skeleton when the setting, style, unit count or mirroring changed.
    void TrySwitchSkeleton();

    static void SetMovieIdleTest(MovieIdleTest test);
    static void SetSkinStyleSource(SkinStyleSource source);
    // The placements of a legion of c units: entries b .. b + c - 1 of the
    // table (b = 1 for 2, 3 for 3, else 0); entries past the table's end are
    // left out.
    static std::vector<SPlacement> SelectPlacements(const std::vector<std::array<float, 3>>& layout, int count);

    CBattleTroopInfo& GetTroop() const { return *m_troop; }
    int GetUnitIndex() const { return m_unitIndex; }
    const std::vector<std::unique_ptr<CBattleTroopDisplay>>& GetExtraUnits() const { return m_extraUnits; }
    const std::vector<CBattleTroopDisplay*>& GetDrawList() const { return m_drawList; }
    const SPlacement& GetPlacement() const { return m_placement; }
    float GetIdleTimer() const { return m_idleTimer; }
    void SetIdleTimer(float timer) { m_idleTimer = timer; }
    bool IsWeak() const { return m_weak; }
    void SetVisible(bool visible) { m_visible = visible; }
    knParticleEffect* GetMovingEffect() const { return m_movingEffect.get(); }
    void SetSuppressMovingEffect(bool suppress) { m_suppressMovingEffect = suppress; }
    // Advances the moving effect; it goes when it has finished.
    void UpdateMovingEffect(float dt);
};

// A general's speech bubble and portrait.
class CBattleGeneralDisplay final : public IDisplay {
public:
    // The general's words for a speech event; empty when it has none.
    using SpeechSource = std::function<std::string(const CBattleGeneralInfo& general, int event)>;

private:
    CBattleGeneralInfo* m_general;
    std::string m_speech;
    float m_speechAlpha = 1.0f;
    float m_speechAge = 0.0f;
    float m_coolDown = 0.0f;

public:
    explicit CBattleGeneralDisplay(CBattleGeneralInfo& general);

    // A text of parts joined by "|" shows one part chosen at random.
    void SetSpeech(const std::string& text);
    // Starts a speech when the text is not empty and no cool-down runs.
    bool TryStartSpeech(const std::string& text);
    // The speech of the event from the source, when it has one.
    bool TryStartSpeech(int event);
    static void SetSpeechSource(SpeechSource source);
    void ClearSpeech() {
        m_speech.clear();
        m_speechAlpha = 1.0f;
        m_speechAge = 0.0f;
    }
    void Update(float dt);
    // At the depth of the plate it sits on.
    void DrawPortrait(bool mini, float x, float y, float scale, float alpha, float depth = 0.0f);
    // The picture of the general's look (a worn skin's own); "[mini]" in front
    // for the small one; empty without a row.
    std::string GetPortraitName(bool mini) const;

    CBattleGeneralInfo& GetGeneral() const { return *m_general; }
    const std::string& GetSpeech() const { return m_speech; }
    float GetSpeechAlpha() const { return m_speechAlpha; }
    // Seconds until the speech is gone: its showing time, then its fade.
    float GetSpeechTimeLeft() const;
    float GetCoolDown() const { return m_coolDown; }
    void SetCoolDown(float seconds) { m_coolDown = seconds; }
};
