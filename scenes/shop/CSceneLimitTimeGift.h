#pragma once

#include <cstdint>
#include <vector>

#include "CSceneBase.h"

class CEntityActivity;
class CEntityPurchase;
struct SLimitTimeGetGiftSetting;

// "SceneLimitTimeGift" (window "form_limit_time_gift"): the gifts of the
// first running time-limited activity (codes 900 to 999), one element per
// gift row of its type, in a chain: a gift opens once the one before it is
// taken. Free gifts are taken here, paid ones bought as store products.
// Main thread only.
class CSceneLimitTimeGift : public CSceneBase {
public:
    static constexpr const char* kName = "SceneLimitTimeGift";
    static constexpr const char* kForm = "form_limit_time_gift";
    static constexpr int kFirstCode = 900;
    static constexpr int kLastCode = 999;

    // The states of a gift.
    enum EState {
        kStateOpen = 0,
        kStateCanTake = 1,
        kStateTaken = 2,
        kStateLocked = 3,
    };

private:
    CEntityActivity* m_activity = nullptr;
    CEntityPurchase* m_purchase = nullptr;
    int m_code = 0;
    std::vector<const SLimitTimeGetGiftSetting*> m_gifts;
    // The money product bought from here and its count when it began; 0: none.
    int m_buyingProduct = 0;
    int m_buyingCount = 0;

    bool IsConditionMet(const SLimitTimeGetGiftSetting* gift) const;
    // Once the product bought from here is credited: the box, then the list.
    void OnPurchaseChanged();
    void OnGet(CElement* sender);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    // The gift rows of the activity and their buttons.
    void FillGifts();
    EState GetState(const SLimitTimeGetGiftSetting* gift) const;
    int GetActivityCode() const { return m_code; }
    const std::vector<const SLimitTimeGetGiftSetting*>& GetGifts() const { return m_gifts; }
    // Whether the gift's purchase or taking ran: only a gift that can be taken.
    bool Take(int index);
};
