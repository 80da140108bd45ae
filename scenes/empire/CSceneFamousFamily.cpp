/*
 * Fills a row of cards, one per country from ListCountries, and turns a click on a card into a
 * scene change. Refresh rebuilds the row from the data tables, the progress tips and the reward
 * states, on entry and again after a child scene closes. The country id travels in the tag of the
 * card's button: Refresh writes it, OnCountryClick reads it and hands it to OpenCountry.
 */
#include "empire/CSceneFamousFamily.h"

#include <algorithm>
#include <set>
#include <utility>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGuideSystem.h"
#include "builders/BuilderTools.h"
#include "data/CDataSystem.h"
#include "data/EmpireTables.h"
#include "empire/CEntityFamousFamily.h"
#include "ports/IProgress.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

constexpr const char* kFameScene = "SceneBattleFame";

IProgress* ProgressOf(CKernel* kernel) {
    return dynamic_cast<IProgress*>(kernel != nullptr ? kernel->GetEntity("Progress") : nullptr);
}

}  // namespace

// Pairs each country with the id of its first chapter and sorts on that id, descending. Countries
// 1 and 2 with first chapters 10 and 30 become (10, 1) and (30, 2), so the result is 2, 1. A
// country for which no chapter row is found is left out.
std::vector<int> CSceneFamousFamily::ListCountries(const CDataSystem& data) {
    std::set<int> countries;
    data.GetFamousFamilyCountryIds(countries);
    std::vector<std::pair<int, int>> keyed;
    for (int country : countries) {
        if (const SFamousFamilyChapterSetting* first = data.FindFamousFamilyChapterOfCountry(country))
            keyed.emplace_back(first->Id, country);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> list;
    for (const auto& [key, country] : keyed) list.push_back(country);
    return list;
}

bool CSceneFamousFamily::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_famous_family", &CSceneFamousFamily::OnCountryClick);
    return true;
}

bool CSceneFamousFamily::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    Refresh();
    return true;
}

// The marks are computed only in Refresh, so whatever changed under the child scene shows after a
// rebuild.
void CSceneFamousFamily::OnChildSceneClosed(const std::string& /*name*/) { Refresh(); }

void CSceneFamousFamily::Refresh() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_country"));
    if (data == nullptr || list == nullptr) return;
    m_countries = ListCountries(*data);
    const IProgress* progress = ProgressOf(m_kernel);
    const auto* family =
        dynamic_cast<const IFamousFamilyDots*>(m_kernel->GetEntity(CEntityFamousFamily::kName));
    // Empty the list first; AddItems below appends, and a second Refresh would otherwise double
    // the cards.
    list->SetItemCount(0, true);
    for (int country : m_countries) {
        CElement* card = list->AddItems(1);
        if (card == nullptr) continue;
        if (CElement* button = card->FindElement("btn_famous_family")) button->SetTag(country);
        // Without a progress entity nothing counts as seen, so every card shows the new mark.
        const bool seen = progress != nullptr && progress->HasProgressTip(Format(kClickTip, country));
        SetVisibleOf(card, "img_new", !seen);
        std::set<int> chapters;
        data->GetFamousFamilyChapterIds(country, chapters);
        // One claimable chapter is enough for the dot.
        const bool ready =
            family != nullptr && std::any_of(chapters.begin(), chapters.end(), [family](int id) {
                return family->GetChapterRewardState(id) == CEntityFamousFamily::kRewardReady;
            });
        SetVisibleOf(card, "img_red_dot", ready);
        SetTextureOf(card->FindElement("img_back"), Format("image/ui_bg_famous_c_%d.png", country));
        SetTextKey(card->FindElement("lbl_country"), Format("country_%d", country));
    }
    const int count = static_cast<int>(m_countries.size());
    // Three cards make the list three item widths wide, and as 3 is below kFullListCards the view
    // shrinks to the same width. From four cards on the view's width is not touched here.
    list->SetWidth(list->GetItemWidth() * static_cast<float>(count));
    if (CElement* view = FindElement("sclv_country"); view != nullptr && count < kFullListCards)
        view->SetWidth(list->GetItemWidth() * static_cast<float>(count));
    if (m_form != nullptr) m_form->DoLayout();
}

bool CSceneFamousFamily::OpenCountry(int countryId) {
    if (countryId <= 0 || m_kernel == nullptr) return false;
    if (IProgress* progress = ProgressOf(m_kernel)) {
        const std::string tip = Format(kClickTip, countryId);
        // The tip is added and saved only on the first opening, before the scene change; later
        // openings skip the write.
        if (!progress->HasProgressTip(tip)) {
            progress->AddProgressTip(tip);
            if (CDataSystem* data = m_kernel->GetDataSystem()) data->SaveAll();
        }
    }
    if (auto* guide = dynamic_cast<CGuideSystem*>(m_kernel->GetGuideSystem())) guide->ClearGuide();
    CVarSet arguments;
    CVarSet::AddInt(arguments, countryId);
    if (ISceneManager* manager = GetSceneManager()) manager->ChangeScene(kFameScene, arguments, 2);
    return true;
}

// The cast relies on this handler being registered only by CSceneFamousFamily itself, in Init.
void CSceneFamousFamily::OnCountryClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) static_cast<CSceneFamousFamily*>(scene)->OpenCountry(sender->GetTag());
}
