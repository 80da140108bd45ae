#include "CEntityPurchase.h"

#include <vector>

#include "CEntityMultiplayer.h"
#include "CKernel.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"

bool CEntityPurchase::Init(CKernel* /*kernel*/) { return true; }

bool CEntityPurchase::Exit(CKernel* /*kernel*/) { return true; }

int CEntityPurchase::GetBoughtCount(int productId) const {
    const auto found = m_bought.find(productId);
    return found != m_bought.end() ? found->second : 0;
}

int CEntityPurchase::CheckProduct(int productId) const {
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return -1;
    std::vector<const SPaySetting*> offered;
    data->GetPaySettings(-1, offered);
    for (const SPaySetting* pay : offered) {
        if (pay->Id != productId) continue;
        return pay->SumBuyLimit > 0 && GetBoughtCount(productId) >= pay->SumBuyLimit ? 0 : 1;
    }
    return -1;
}

void CEntityPurchase::ApplyAccountTotals(int totalMedal, const std::vector<std::pair<int, int>>& countsAndIds,
                                         std::vector<int>* granted) {
    if (CCorps* corps = GetCurrentCorps(m_kernel)) {
        if (totalMedal > corps->GetMedal()) corps->SetMedal(totalMedal);
    }
    for (const auto& [count, productId] : countsAndIds) {
        while (GetBoughtCount(productId) < count) {
            RecordPurchase(productId);
            if (granted != nullptr) granted->push_back(productId);
        }
    }
}
