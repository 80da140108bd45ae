#pragma once

class CBattleHudEvents;
class CSceneBattleGame;

// A part of the battle HUD with its own elements and state. The screen owns
// its parts, registers them into its event table once, hands them the form
// as it loads and goes, and the frames. Main thread only.
class CBattleHudPart {
public:
    explicit CBattleHudPart(CSceneBattleGame& hud) : m_hud(hud) {}
    virtual ~CBattleHudPart() = default;
    CBattleHudPart(const CBattleHudPart&) = delete;
    CBattleHudPart& operator=(const CBattleHudPart&) = delete;

    // Adds the part's handlers of the controller's events.
    virtual void Listen(CBattleHudEvents& /*events*/) {}
    // Caches the part's elements of the loaded form.
    virtual void OnFormLoaded() {}
    // The form goes: the part lets go of its elements.
    virtual void OnFormUnloaded() {}
    virtual void Update(float /*dt*/) {}

protected:
    CSceneBattleGame& m_hud;
};
