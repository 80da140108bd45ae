/*
 * Fills a small bubble with three totals of the empire and moves it to a given point of the map.
 * OnEntry counts from the Empire entity's city records and the city table, then turns the world
 * point it was passed into form units and sets the form's margin from it. The button, a tap
 * outside and back all end in Close, which does nothing once the scene is closing.
 */
#include "empire/CSceneEmpireStats.h"

#include <set>

#include "CEntityCamera.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "data/CDataSystem.h"
#include "data/DataTableAccess.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "empire/CEntityEmpire.h"
#include "empire/EmpireScreenRules.h"
#include "ports/ISceneManager.h"

using namespace PublicMethod;

bool CSceneEmpireStats::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_tip",
                     [](CKernel*, CElement*, CSceneBase* scene) { static_cast<CSceneEmpireStats*>(scene)->Close(); });
    return true;
}

void CSceneEmpireStats::Close() {
    if (IsClosing()) return;
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
}

bool CSceneEmpireStats::OnTapOutside(CKernel* /*kernel*/) {
    Close();
    return true;
}

bool CSceneEmpireStats::OnBack(CKernel* /*kernel*/) {
    Close();
    return true;
}

bool CSceneEmpireStats::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, false)) return false;
    const auto* empire =
        m_kernel != nullptr ? dynamic_cast<const CEntityEmpire*>(m_kernel->GetEntity(CEntityEmpire::kName)) : nullptr;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (empire != nullptr && data != nullptr) {
        std::set<int> countries;
        // The set holds a country once, however many of its cities are in the records. A city
        // without a table row adds nothing.
        for (const auto& [id, city] : empire->GetCities())
            if (const SEmpireCitySetting* row = FindRow(GetDataTable<SEmpireCityTable>(*data).Map, id))
                countries.insert(row->CountryId);
        SetRawText(FindElement("lbl_city_num"), Format("%d", empire->CountUnlockedCities()));
        // Records from three distinct countries show as 2, since the empire's own country is taken
        // off.
        SetRawText(FindElement("lbl_country_num"),
                   Format("%d", CountFlaggedCountries(static_cast<int>(countries.size()))));
        SetRawText(FindElement("lbl_gold_num"), Format("%d", empire->GetGoldIncome()));
    }
    // A missing coordinate counts as 0. The world point is then turned into a screen point in the
    // same two variables.
    float sx = arguments.GetCount() > 0 ? static_cast<float>(arguments.GetInt(0)) : 0.0f;
    float sy = arguments.GetCount() > 1 ? static_cast<float>(arguments.GetInt(1)) : 0.0f;
    if (const auto* camera = m_kernel != nullptr ? dynamic_cast<const CEntityCamera*>(m_kernel->GetCamera()) : nullptr)
        camera->WorldToScreen(sx, sy);
    // The camera's result is divided by the device scale, so 600 at a scale of 2 becomes 300. A
    // scale of zero or less is replaced by 1 to keep the division defined.
    const float scale = m_kernel != nullptr && m_kernel->GetScreen().deviceScale > 0.0f ? m_kernel->GetScreen().deviceScale : 1.0f;
    sx /= scale;
    sy /= scale;
    if (m_form == nullptr || m_kernel == nullptr) return true;
    float left = 0.0f;
    float top = 0.0f;
    PlaceStatsBubble(sx, sy, m_form->GetWidth(), m_form->GetHeight(),
                     static_cast<float>(m_kernel->GetScreen().sizeWidth),
                     static_cast<float>(m_kernel->GetScreen().sizeHeight), left, top);
    // Only left and top are replaced, so the form's right and bottom margins stay as loaded.
    SGuiEdges margin = m_form->GetMarginRect();
    margin.left = left;
    margin.top = top;
    m_form->SetMargin(margin);
    return true;
}
