#pragma once

#include <string>

#include "model/SBattlePoint.h"

class CBankGeneral;
class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleGameController;
class CBattleInfo;
class CBattleLegionInfo;

// One battle action. A command is built with its arguments, validated once,
// executed in its start step (every model change happens there) and finished
// (refreshes, observers, the movie hooked to its type). The game controller
// owns it from the push until it is done; main thread only.
class IBattleCommand {
public:
    enum EState { kStateNew = 0, kStateRunning = 1, kStateFinishing = 2, kStateDone = 3 };

private:
    CBattleGameController& m_controller;
    bool m_fast = false;
    CBattleInfo* m_battle = nullptr;
    // The faction on turn at construction; may be null.
    CBattleFactionInfo* m_faction = nullptr;
    float m_lastStep = 0.0f;
    float m_elapsed = 0.0f;
    bool m_computer = false;
    int m_state = kStateNew;
    bool m_validated = false;

    // A computer's march or attack in a conquest leaves a mark for the map.
    void RecordComputerMove();

protected:
    // Clears the controller's march-undo record.
    virtual void Prepare();
    // Executes the command; ends by setting state 2.
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnFinish() {}
    // The legion of the id while it is in the battle, else null. A command
    // that waits behind others keeps its legion by id: one of them may beat it.
    CBattleLegionInfo* FindLegion(int id) const;

public:
    explicit IBattleCommand(CBattleGameController& controller);
    virtual ~IBattleCommand() = default;
    IBattleCommand(const IBattleCommand&) = delete;
    IBattleCommand& operator=(const IBattleCommand&) = delete;

    // Validates (a faction off turn or a refusal ends the command in state 3
    // with no effect; asked again even after a validated push), decides fast
    // mode, prepares and executes.
    void Begin(float dt);
    void Update(float dt);
    void Finish(float dt);

    virtual int GetType() const = 0;
    virtual std::string ToString() const = 0;
    virtual bool NeedsCameraMove() const { return false; }
    virtual bool NeedsFullRefresh() const { return false; }
    virtual bool NeedsLightRefresh() const { return false; }
    virtual SBattlePointF GetFocusPoint() const { return {}; }
    virtual bool CanExecute() { return true; }
    // Fast in a conquest exactly for the computer, elsewhere while the
    // computer plays fast-forward; a slow computer command gets a camera move first.
    void DecideFast();

    CBattleGameController& GetController() const { return m_controller; }
    CBattleInfo* GetBattle() const { return m_battle; }
    CBattleFactionInfo* GetActingFaction() const { return m_faction; }
    bool IsFast() const { return m_fast; }
    bool IsComputer() const { return m_computer; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    bool IsValidated() const { return m_validated; }
    void SetValidated(bool validated) { m_validated = validated; }
    float GetElapsedTime() const { return m_elapsed; }
    float GetLastStepTime() const { return m_lastStep; }
};

// A command on one area; its focus is the area's centre.
class IBattleAreaCommand : public IBattleCommand {
protected:
    CBattleAreaInfo* m_area = nullptr;

public:
    IBattleAreaCommand(CBattleGameController& controller, CBattleAreaInfo* area)
        : IBattleCommand(controller), m_area(area) {}
    CBattleAreaInfo* GetArea() const { return m_area; }
    SBattlePointF GetFocusPoint() const override;
};

// A command from a source area to a destination; its focus is the midpoint.
class IBattleDestCommand : public IBattleAreaCommand {
protected:
    CBattleAreaInfo* m_dest = nullptr;

public:
    IBattleDestCommand(CBattleGameController& controller, CBattleAreaInfo* source, CBattleAreaInfo* dest)
        : IBattleAreaCommand(controller, source), m_dest(dest) {}
    CBattleAreaInfo* GetDest() const { return m_dest; }
    SBattlePointF GetFocusPoint() const override;
};

// A command with one of the acting faction's bank generals (null when the
// faction has none of the id).
class IBattleGeneralCommand : public IBattleAreaCommand {
protected:
    int m_generalId = 0;
    bool m_hasGeneral = false;

public:
    IBattleGeneralCommand(CBattleGameController& controller, CBattleAreaInfo* area, int generalId);
    int GetGeneralId() const { return m_generalId; }
    bool HasGeneral() const { return m_hasGeneral; }
};
