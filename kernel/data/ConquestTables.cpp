// Readers and lookups of the conquest, dominance and challenge conquest tables.

#include "data/CDataSystem.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"
#include "data/TableQuery.h"

namespace {

// The six score members become ScoreGrades, E first and S last.
constexpr TMember<SConquestSetting> kConquestMembers[] = {
    {"Scale", &SConquestSetting::Scale},
    {"RoundMonth", &SConquestSetting::RoundMonth},
    {"InitialYear", &SConquestSetting::InitialYear},
    {"InitialMonth", &SConquestSetting::InitialMonth},
    {"Id", &SConquestSetting::Id},
    {"ScoreRate", &SConquestSetting::ScoreRate},
};

// The loader appends these in array order, so a name's position here is its index in ScoreGrades:
// ScoreE is 0, ScoreC is 2 and ScoreS is 5. Moving, adding or dropping a name shifts the index of
// the grades after it.
constexpr const char* kScoreGradeMembers[] = {"ScoreE", "ScoreD", "ScoreC", "ScoreB", "ScoreA", "ScoreS"};

// Each entry pairs a member name in the JSON with the field it fills. The compiler checks the
// field pointer against the row type but not the string, so renaming a member in the data needs
// the same edit here. FindConquestCountry matches on ConquestId and CountryId together, so both
// entries must stay for that lookup to work.
constexpr TMember<SConquestCountrySetting> kConquestCountryMembers[] = {
    {"RewardNums", &SConquestCountrySetting::RewardNums},
    {"Role", &SConquestCountrySetting::Role},
    {"ChallengeRewardCatalog", &SConquestCountrySetting::ChallengeRewardCatalog},
    {"Difficulty", &SConquestCountrySetting::Difficulty},
    {"ChallengeResetCostNums", &SConquestCountrySetting::ChallengeResetCostNums},
    {"ClaimCatalog", &SConquestCountrySetting::ClaimCatalog},
    {"LeaderId", &SConquestCountrySetting::LeaderId},
    {"Privilege", &SConquestCountrySetting::Privilege},
    {"CostNums", &SConquestCountrySetting::CostNums},
    {"CountryId", &SConquestCountrySetting::CountryId},
    {"ConquestId", &SConquestCountrySetting::ConquestId},
    {"Id", &SConquestCountrySetting::Id},
    {"BuffIds", &SConquestCountrySetting::BuffIds},
    {"Star", &SConquestCountrySetting::Star},
};

// ConquestId is what GetConquestScoreRewards filters on. Many rows may share one value, each with
// its own TotalScore and RewardNums.
constexpr TMember<SConquestScoreRewardSetting> kConquestScoreRewardMembers[] = {
    {"TotalScore", &SConquestScoreRewardSetting::TotalScore},
    {"Id", &SConquestScoreRewardSetting::Id},
    {"RewardNums", &SConquestScoreRewardSetting::RewardNums},
    {"ConquestId", &SConquestScoreRewardSetting::ConquestId},
};

// The two countries of a relation go into separate fields, A and B, just as the data gives them.
// The reader passes no rules for this table, so code that looks for a pair has to consider which
// side each country is on.
constexpr TMember<SConquestRelationSetting> kConquestRelationMembers[] = {
    {"StageId", &SConquestRelationSetting::StageId},
    {"BCountryId", &SConquestRelationSetting::BCountryId},
    {"RoundPlusFavor", &SConquestRelationSetting::RoundPlusFavor},
    {"ACountryId", &SConquestRelationSetting::ACountryId},
    {"InitialFavor", &SConquestRelationSetting::InitialFavor},
    {"InitialAgreement", &SConquestRelationSetting::InitialAgreement},
    {"GiftPlusFavor", &SConquestRelationSetting::GiftPlusFavor},
    {"EndRound", &SConquestRelationSetting::EndRound},
    {"Id", &SConquestRelationSetting::Id},
    {"BeginRound", &SConquestRelationSetting::BeginRound},
};

constexpr TMember<SConquestTradeItemSetting> kConquestTradeItemMembers[] = {
    {"Id", &SConquestTradeItemSetting::Id},
    {"CostCoin", &SConquestTradeItemSetting::CostCoin},
    {"GainBuffIds", &SConquestTradeItemSetting::GainBuffIds},
    {"NeedRank", &SConquestTradeItemSetting::NeedRank},
    {"NeedRole", &SConquestTradeItemSetting::NeedRole},
    {"PreviousId", &SConquestTradeItemSetting::PreviousId},
    {"CostFeat", &SConquestTradeItemSetting::CostFeat},
    {"Tag", &SConquestTradeItemSetting::Tag},
    {"GainExp", &SConquestTradeItemSetting::GainExp},
};

constexpr TMember<SConquestTradeRankSetting> kConquestTradeRankMembers[] = {
    {"NeedExp", &SConquestTradeRankSetting::NeedExp},
    {"Level", &SConquestTradeRankSetting::Level},
    {"GainBuffIds", &SConquestTradeRankSetting::GainBuffIds},
    {"Id", &SConquestTradeRankSetting::Id},
};

constexpr TMember<SConquestFeatRankSetting> kConquestFeatRankMembers[] = {
    {"GainBuffIds", &SConquestFeatRankSetting::GainBuffIds},
    {"NeedFeat", &SConquestFeatRankSetting::NeedFeat},
    {"Level", &SConquestFeatRankSetting::Level},
    {"Id", &SConquestFeatRankSetting::Id},
    {"NeedRole", &SConquestFeatRankSetting::NeedRole},
};

constexpr TMember<SDominanceGradeSetting> kDominanceGradeMembers[] = {
    {"UpPower", &SDominanceGradeSetting::UpPower},
    {"OptionalBuffIds", &SDominanceGradeSetting::OptionalBuffIds},
    {"ConstantBuffIds", &SDominanceGradeSetting::ConstantBuffIds},
    {"Id", &SDominanceGradeSetting::Id},
    {"DownPower", &SDominanceGradeSetting::DownPower},
    {"GeneralCount", &SDominanceGradeSetting::GeneralCount},
    {"JobCount", &SDominanceGradeSetting::JobCount},
};

constexpr TMember<SDominanceJobSetting> kDominanceJobMembers[] = {
    {"CostTech", &SDominanceJobSetting::CostTech}, {"Id", &SDominanceJobSetting::Id},
    {"Ability", &SDominanceJobSetting::Ability},   {"CostCoin", &SDominanceJobSetting::CostCoin},
    {"BuffIds", &SDominanceJobSetting::BuffIds},   {"Sex", &SDominanceJobSetting::Sex},
    {"CostFood", &SDominanceJobSetting::CostFood},
};

constexpr TMember<SCreditSetting> kCreditMembers[] = {
    {"Id", &SCreditSetting::Id},
    {"BuffIds", &SCreditSetting::BuffIds},
    {"NeedValue", &SCreditSetting::NeedValue},
};

constexpr TMember<SIdeaSetting> kIdeaMembers[] = {
    {"SubIds", &SIdeaSetting::SubIds},
    {"BuffIds", &SIdeaSetting::BuffIds},
    {"Id", &SIdeaSetting::Id},
};

constexpr TMember<SClaimSetting> kClaimMembers[] = {
    {"Id", &SClaimSetting::Id},
    {"Catalog", &SClaimSetting::Catalog},
    {"TitleId", &SClaimSetting::TitleId},
    {"BuffIds", &SClaimSetting::BuffIds},
    {"CostTech", &SClaimSetting::CostTech},
    {"CostCoin", &SClaimSetting::CostCoin},
    {"GoalIds", &SClaimSetting::GoalIds},
    {"Level", &SClaimSetting::Level},
};

// "Pos", "IsPlayer" and "ConquestIds" have rules of their own.
constexpr TMember<SChallConquestBuffSetting> kChallConquestBuffMembers[] = {
    {"Icon", &SChallConquestBuffSetting::Icon},       {"BuffIds", &SChallConquestBuffSetting::BuffIds},
    {"BGLevel", &SChallConquestBuffSetting::BGLevel}, {"BaseId", &SChallConquestBuffSetting::BaseId},
    {"Score", &SChallConquestBuffSetting::Score},     {"Id", &SChallConquestBuffSetting::Id},
};

// RewardCatalog groups the rows: GetChallConquestRewards returns those that share one catalog
// value, while Id belongs to the single row.
constexpr TMember<SChallConquestRewardSetting> kChallConquestRewardMembers[] = {
    {"Id", &SChallConquestRewardSetting::Id},
    {"Score", &SChallConquestRewardSetting::Score},
    {"RewardCatalog", &SChallConquestRewardSetting::RewardCatalog},
    {"RewardNums", &SChallConquestRewardSetting::RewardNums},
};

}  // namespace

// ReadTable takes no arguments, so the table type alone picks the reader. An explicit
// specialization like this must be declared before any code that uses it, or that code would
// instantiate the general template instead. The table type names the container in the store, and
// the matching Setting type names its rows.
template <>
void CDataSystem::ReadTable<SConquestTable>() {
    // The member list ties one JSON member to one field, which cannot express six members going
    // into one vector. This callback fills that vector for the row at the given index.
    auto rules = [](const rapidjson::Document& doc, int index, SConquestSetting& row) {
        // Values are appended, so the row must arrive with ScoreGrades empty for the indexes to
        // hold. With ScoreE 10 and ScoreS 60, ScoreGrades[0] is 10 and ScoreGrades[5] is 60.
        for (const char* member : kScoreGradeMembers)
            row.ScoreGrades.push_back(ReadMemberAs<int>(doc, index, member));
    };
    ReadPlainTable<SConquestSetting>(ReadDataFile("json/ConquestSettings.json"), kConquestMembers,
                                     m_store->conquestTable, rules);
}

template <>
void CDataSystem::ReadTable<SConquestCountryTable>() {
    // FindConquestCountry searches the table filled here, so this read has to come first; on an
    // empty table the lookup returns nullptr.
    ReadPlainTable<SConquestCountrySetting>(ReadDataFile("json/ConquestCountrySettings.json"),
                                            kConquestCountryMembers, m_store->conquestCountryTable);
}

template <>
void CDataSystem::ReadTable<SConquestScoreRewardTable>() {
    ReadPlainTable<SConquestScoreRewardSetting>(ReadDataFile("json/ConquestScoreRewardSettings.json"),
                                                kConquestScoreRewardMembers,
                                                m_store->conquestScoreRewardTable);
}

template <>
void CDataSystem::ReadTable<SConquestRelationTable>() {
    ReadPlainTable<SConquestRelationSetting>(ReadDataFile("json/ConquestRelationSettings.json"),
                                             kConquestRelationMembers, m_store->conquestRelationTable);
}

template <>
void CDataSystem::ReadTable<SConquestTradeItemTable>() {
    ReadPlainTable<SConquestTradeItemSetting>(ReadDataFile("json/ConquestTradeItemSettings.json"),
                                              kConquestTradeItemMembers, m_store->conquestTradeItemTable);
}

template <>
void CDataSystem::ReadTable<SConquestTradeRankTable>() {
    ReadPlainTable<SConquestTradeRankSetting>(ReadDataFile("json/ConquestTradeRankSettings.json"),
                                              kConquestTradeRankMembers, m_store->conquestTradeRankTable);
}

template <>
void CDataSystem::ReadTable<SConquestFeatRankTable>() {
    ReadPlainTable<SConquestFeatRankSetting>(ReadDataFile("json/ConquestFeatRankSettings.json"),
                                             kConquestFeatRankMembers, m_store->conquestFeatRankTable);
}

template <>
void CDataSystem::ReadTable<SDominanceGradeTable>() {
    ReadPlainTable<SDominanceGradeSetting>(ReadDataFile("json/DominanceGradeSettings.json"),
                                           kDominanceGradeMembers, m_store->dominanceGradeTable);
}

template <>
void CDataSystem::ReadTable<SDominanceJobTable>() {
    ReadPlainTable<SDominanceJobSetting>(ReadDataFile("json/DominanceJobSettings.json"), kDominanceJobMembers,
                                         m_store->dominanceJobTable);
}

template <>
void CDataSystem::ReadTable<SCreditTable>() {
    ReadPlainTable<SCreditSetting>(ReadDataFile("json/CreditSettings.json"), kCreditMembers,
                                   m_store->creditTable);
}

template <>
void CDataSystem::ReadTable<SIdeaTable>() {
    ReadPlainTable<SIdeaSetting>(ReadDataFile("json/IdeaSettings.json"), kIdeaMembers, m_store->ideaTable);
}

template <>
void CDataSystem::ReadTable<SClaimTable>() {
    ReadPlainTable<SClaimSetting>(ReadDataFile("json/ClaimSettings.json"), kClaimMembers,
                                  m_store->claimTable);
}

template <>
void CDataSystem::ReadTable<SChallConquestBuffTable>() {
    // Three members need converting before they fit the row: an array split over two fields, a
    // number turned into a flag, and an array poured into a container that is searched by value.
    auto rules = [](const rapidjson::Document& doc, int index, SChallConquestBuffSetting& row) {
        const auto pos = ReadMemberAs<std::vector<int>>(doc, index, "Pos");
        // Indexing a vector past its end is undefined, so both elements must exist before either
        // is read. A Pos of [3, 7] gives PosA 3 and PosB 7, and a third element would be ignored.
        // With [3] or an empty array neither field is assigned, and the row keeps the values it
        // was created with.
        if (pos.size() >= 2) {
            row.PosA = pos[0];
            row.PosB = pos[1];
        }
        // Only the number 1 counts as true; 0, 2 or -1 all give false.
        row.IsPlayer = ReadMemberAs<int>(doc, index, "IsPlayer") == 1;
        // The array is kept in a named local because insert needs begin and end from the same
        // vector; two separate reads would give iterators of two different ones.
        const auto conquests = ReadMemberAs<std::vector<int>>(doc, index, "ConquestIds");
        // GetChallConquestBuffsOfConquest tests this container with contains, so one buff can
        // belong to several conquests. An empty array inserts nothing, and the buff then matches
        // no conquest.
        row.ConquestIds.insert(conquests.begin(), conquests.end());
    };
    ReadPlainTable<SChallConquestBuffSetting>(ReadDataFile("json/ChallConquestBuffSettings.json"),
                                              kChallConquestBuffMembers, m_store->challConquestBuffTable,
                                              rules);
}

template <>
void CDataSystem::ReadTable<SChallConquestRewardTable>() {
    ReadPlainTable<SChallConquestRewardSetting>(ReadDataFile("json/ChallConquestRewardSettings.json"),
                                                kChallConquestRewardMembers,
                                                m_store->challConquestRewardTable);
}

// ---- Lookups ----

void CDataSystem::GetConquestScoreRewards(int conquestId,
                                          std::vector<const SConquestScoreRewardSetting*>& out) const {
    // The results are pointers to rows, not copies, and the caller does not own them. They can be
    // used only as long as the store keeps those rows.
    Collect(
        m_store->conquestScoreRewardTable.List, out,
        [conquestId](const SConquestScoreRewardSetting* reward) { return reward->ConquestId == conquestId; });
}

// Selects by catalog rather than by conquest, so the caller must pass a RewardCatalog value here
// and not a conquest id.
void CDataSystem::GetChallConquestRewards(int catalog,
                                          std::vector<const SChallConquestRewardSetting*>& out) const {
    // Whatever the caller left in the vector is dropped first, so one vector can be reused for
    // several catalogs without mixing their rewards.
    out.clear();
    Collect(
        m_store->challConquestRewardTable.List, out,
        [catalog](const SChallConquestRewardSetting* reward) { return reward->RewardCatalog == catalog; });
}

// A buff is picked when its ConquestIds holds the given id. For a buff with ids 1 and 4, calls
// with 1 and with 4 both return it, and a call with 2 does not.
void CDataSystem::GetChallConquestBuffsOfConquest(int conquestId,
                                                  std::vector<const SChallConquestBuffSetting*>& out) const {
    Collect(m_store->challConquestBuffTable.List, out, [conquestId](const SChallConquestBuffSetting* buff) {
        return buff->ConquestIds.contains(conquestId);
    });
}

// Both ids must match, since the same country may have a row in more than one conquest. The scan
// is linear and stops at the first match; without one the result is nullptr, which callers must
// check for.
const SConquestCountrySetting* CDataSystem::FindConquestCountry(int conquestId, int countryId) const {
    // The loop takes each owning pointer by reference and hands out only the raw pointer from
    // get(), so ownership stays with the store.
    for (const auto& row : m_store->conquestCountryTable.Owned) {
        if (row->ConquestId == conquestId && row->CountryId == countryId) return row.get();
    }
    return nullptr;
}

// The arguments x and y are compared with the first and second element of Pos, so their order
// matters. A row with BaseId 2 and Pos [3, 7] is found by (2, 3, 7) but not by (2, 7, 3). If
// several rows fit, the first in List is returned.
const SChallConquestBuffSetting* CDataSystem::FindChallConquestBuff(int baseId, int x, int y) const {
    for (const SChallConquestBuffSetting* buff : m_store->challConquestBuffTable.List) {
        if (buff->BaseId == baseId && buff->PosA == x && buff->PosB == y) return buff;
    }
    return nullptr;
}

// ---- Lookups over the data system ----

void GetConquestScoreRewards(const CDataSystem& data, int conquestId,
                             std::vector<const SConquestScoreRewardSetting*>& out) {
    // The work is done by the member of the same name, so a change to the filter there reaches
    // callers of both forms.
    data.GetConquestScoreRewards(conquestId, out);
}

void GetChallConquestRewards(const CDataSystem& data, int catalog,
                             std::vector<const SChallConquestRewardSetting*>& out) {
    data.GetChallConquestRewards(catalog, out);
}

void GetChallConquestBuffsOfConquest(const CDataSystem& data, int conquestId,
                                     std::vector<const SChallConquestBuffSetting*>& out) {
    data.GetChallConquestBuffsOfConquest(conquestId, out);
}

// A nullptr from the member passes straight through, so callers have to handle a position that has
// no buff.
const SChallConquestBuffSetting* FindChallConquestBuff(const CDataSystem& data, int baseId, int x, int y) {
    return data.FindChallConquestBuff(baseId, x, y);
}

// The returned row still belongs to the store behind data, and nullptr means that no row has this
// pair of ids.
const SConquestCountrySetting* FindConquestCountry(const CDataSystem& data, int conquestId, int countryId) {
    return data.FindConquestCountry(conquestId, countryId);
}
