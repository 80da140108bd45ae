#pragma once

#include <map>

#include "IEntity.h"
#include "ports/IBattlePause.h"
#include "ports/ICorpsCounts.h"
#include "ports/IMultiplayer.h"
#include "ports/IPlayerItems.h"
#include "ports/IPurchaseOffers.h"

// The entity that holds the corps, seen through its counts.
class CFakeCorpsEntity : public IMultiplayer, public ICorpsCounts, public IPlayerItems {
public:
    int gold = 0;
    int medal = 0;
    std::map<int, int> items;
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void InitPlayerCorps() override {}
    void UpdatePlayerCorps(float /*dt*/) override {}
    int GetGold() const override { return gold; }
    int GetMedal() const override { return medal; }
    int GetItemCount(int itemId) const override {
        const auto found = items.find(itemId);
        return found != items.end() ? found->second : 0;
    }
};

// The store's first offer, as the test says.
class CFakePurchase : public IEntity, public IPurchaseOffers {
public:
    bool available = false;
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool IsPurchaseProduct201Available() const override { return available; }
};

// A running battle that records its pauses; installed for the test's lifetime.
class CFakeBattle : public IBattlePause {
public:
    bool computerActing = false;
    int pauses = 0;
    int resumes = 0;
    bool paused = false;

    CFakeBattle() { IBattlePause::SetCurrent(this); }
    ~CFakeBattle() override { IBattlePause::SetCurrent(nullptr); }
    CFakeBattle(const CFakeBattle&) = delete;
    CFakeBattle& operator=(const CFakeBattle&) = delete;

    void SetPaused(bool on) override {
        paused = on;
        ++(on ? pauses : resumes);
    }
    bool IsComputerActing() const override { return computerActing; }
};
