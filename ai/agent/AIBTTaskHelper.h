#pragma once

struct SAIUnitTask;
class CBattleFactionInfo;
class CBattleLegionInfo;

// Whether a legion's task is done, judged for faction F; the legion U may be
// null (the groups judge tasks before giving them).
class AIBTTaskHelper {
public:
    static bool IsUnitTaskCompleted(const SAIUnitTask& task, const CBattleFactionInfo* faction,
                                    const CBattleLegionInfo* legion);
    // The plan's warning range while the legion follows a plan, else its own.
    static int GetWarningRange(const CBattleLegionInfo& legion);
};
