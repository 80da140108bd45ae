#pragma once

#include <string>
#include <vector>

#include "CSceneBase.h"

class CDataSystem;

// "SceneFamousFamily" (form "form_famous_family"): the entrance of the
// famous families, one card per country that has family chapters, the
// country whose first chapter is the latest first. A card marks a country
// never opened and one with a chapter reward to claim; opening it records
// that it was seen and changes to its map, "SceneBattleFame" with [int
// country id]. Opened from the library's entrance with no arguments. Main
// thread only.
class CSceneFamousFamily : public CSceneBase {
public:
    static constexpr const char* kName = "SceneFamousFamily";
    static constexpr const char* kForm = "form_famous_family";
    static constexpr const char* kClickTip = "FamousFamilyClick%d";
    // The list is narrowed to its cards below this many.
    static constexpr int kFullListCards = 4;

private:
    std::vector<int> m_countries;

    static void OnCountryClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneFamousFamily() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnChildSceneClosed(const std::string& name) override;

    // The countries in list order.
    const std::vector<int>& GetCountries() const { return m_countries; }
    void Refresh();
    // Marks the country seen and changes to its map; false for no country.
    bool OpenCountry(int countryId);

    // The family countries, the one whose first chapter id is the largest first.
    static std::vector<int> ListCountries(const CDataSystem& data);
};
