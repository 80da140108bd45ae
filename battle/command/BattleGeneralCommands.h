#pragma once

#include <string>

#include "command/IBattleCommand.h"

class CBattleLegionInfo;
struct SSkillSetting;

// The commands that bind generals to legions and cast skills.

// Binds a bank general to the acting faction's legion that has none.
class CBattleAssignGeneralCommand final : public IBattleGeneralCommand {
    // The legion standing on the area when the command was built.
    int m_legionId = 0;
    // Looked up again by CanExecute.
    CBattleLegionInfo* m_legion = nullptr;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 90;
    CBattleAssignGeneralCommand(CBattleGameController& controller, CBattleAreaInfo* area, int generalId);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};

// A computer faction brings a general into the battle with a new legion.
class CBattleJoinGeneralCommand final : public IBattleGeneralCommand {
protected:
    void OnStart() override;

public:
    static constexpr int kType = 91;
    CBattleJoinGeneralCommand(CBattleGameController& controller, CBattleAreaInfo* area, int generalId)
        : IBattleGeneralCommand(controller, area, generalId) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};

// Casts a general's (or a given) skill from a source area at a target area.
class CBattleCastSkillCommand final : public IBattleDestCommand {
    CBattleLegionInfo* m_caster = nullptr;
    const SSkillSetting* m_skill = nullptr;

    // Pending movies of the area: those tagged 1 would join the skill's movie, the others play.
    void PlayPendingMovies(CBattleAreaInfo* area);

protected:
    void OnStart() override;
    void OnFinish() override;

public:
    static constexpr int kType = 110;
    CBattleCastSkillCommand(CBattleGameController& controller, CBattleAreaInfo* source,
                            CBattleAreaInfo* target, int skillId);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsCameraMove() const override { return true; }
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
    const SSkillSetting* GetSkill() const { return m_skill; }
};
