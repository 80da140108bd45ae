#include "CCorps.h"

#include "CKernel.h"

CCorps::CCorps(CKernel* kernel) : m_kernel(kernel), m_banks(kernel) {
    m_bag.SetChangeListener(
        [this](int itemId, int count) { Publish("Item" + std::to_string(itemId), count); });
}

void CCorps::Publish(const std::string& name, int value) const {
    if (m_kernel == nullptr) return;
    CVariableTable& settings = m_kernel->GetSettings();
    // Not among the stored settings, so never written to the settings file.
    if (settings.GetType(name.c_str()) != CVariableTable::kTypeInt) {
        const int zero = 0;
        settings.Add(name.c_str(), CVariableTable::kTypeInt, &zero);
    }
    m_kernel->SetIntProperty(name.c_str(), value);
}

void CCorps::SetGold(int gold) {
    m_gold = gold;
    Publish("Gold", gold);
}

void CCorps::SetMedal(int medal) {
    m_medal = medal;
    Publish("Medal", medal);
}
