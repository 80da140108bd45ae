#pragma once

#include "IRecordsHost.h"

class CCorps;
class CKernel;

// The records' host on the running game: the kernel's clock and current
// corps, the "Stage" entity. Borrows the kernel (null: answers as empty).
class CKernelRecordsHost final : public IRecordsHost {
    CKernel* m_kernel = nullptr;

    CCorps* Corps() const;

public:
    explicit CKernelRecordsHost(CKernel* kernel) : m_kernel(kernel) {}

    int64_t GetServerTime() const override;
    int GetExpeditionSerial() const override;
    void SetExpeditionSerial(int serial) override;
    int GetInvasionScore() const override;
    int GetGold() const override;
    bool PayGold(int gold) override;
    int GetItemCount(int itemId) const override;
    bool SpendItems(int itemId, int count) override;
    void Grant(const SBag& bag) override;
    void RefreshEmpireTrade(int64_t now) override;
    void GetBankGenerals(std::vector<const CBankGeneralInfo*>& out) const override;
    bool HasGeneral(int generalId) const override;
    int GetGeneralTitleLevel(int generalId) const override;
    int GetTroopLevel(int troopId) const override;
    void UnlockTroop(int troopId) override;
    bool IsStageCleared(int stageId) const override;
    void OpenStage(int stageId) override;
};
