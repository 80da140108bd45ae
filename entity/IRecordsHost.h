#pragma once

#include <cstdint>
#include <vector>

class CBankGeneralInfo;
struct SBag;

// What the expedition and empire records ask of the rest of the profile: the
// server clock, the corps' purse, bag and banks, and the stage progress.
// CKernelRecordsHost answers from the kernel's current corps; tests give
// their own. Every answer defaults to a profile that holds nothing.
class IRecordsHost {
public:
    virtual ~IRecordsHost() = default;

    // Server time in whole seconds; 0 while the server has not answered.
    virtual int64_t GetServerTime() const { return 0; }

    // The corps' invasion score (its ScoreC).
    virtual int GetInvasionScore() const { return 0; }

    // The last expedition week kept with the corps.
    virtual int GetExpeditionSerial() const { return 0; }
    virtual void SetExpeditionSerial(int /*serial*/) {}

    // ---- Purse and bag ----
    virtual int GetGold() const { return 0; }
    // False (nothing taken) when the corps holds less.
    virtual bool PayGold(int /*gold*/) { return false; }
    virtual int GetItemCount(int /*itemId*/) const { return 0; }
    // False (nothing taken) when the bag holds fewer.
    virtual bool SpendItems(int /*itemId*/, int /*count*/) { return false; }
    // Grants the bag to the corps.
    virtual void Grant(const SBag& /*bag*/) {}
    // The item bank draws the empire trade shop's offer of a new day.
    virtual void RefreshEmpireTrade(int64_t /*now*/) {}

    // ---- Banks ----
    // The generals of the bank in their order, locked ones left out.
    virtual void GetBankGenerals(std::vector<const CBankGeneralInfo*>& /*out*/) const {}
    virtual bool HasGeneral(int /*generalId*/) const { return false; }
    // The title level of the bank's general; 0 when it has none.
    virtual int GetGeneralTitleLevel(int /*generalId*/) const { return 0; }
    // The troop's level in the troop bank; 0 when it has none.
    virtual int GetTroopLevel(int /*troopId*/) const { return 0; }
    virtual void UnlockTroop(int /*troopId*/) {}

    // ---- Stages ----
    virtual bool IsStageCleared(int /*stageId*/) const { return false; }
    // Opens a locked stage of the stage progress.
    virtual void OpenStage(int /*stageId*/) {}
};

// The host that holds nothing, for records without a kernel.
inline IRecordsHost& NoRecordsHost() {
    static IRecordsHost none;
    return none;
}
