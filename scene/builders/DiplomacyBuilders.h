#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBattleBuffableInfo;
class CBattleFactionInfo;
class CElement;
class CKernel;
class IScene;
struct SBuffResult;

// Small helpers of the battle screens and the diplomacy popups: country
// names and flags, what an answer gains or costs, trend arrows, relation
// names, bar signs and masks, the tests on exchange offers, buff rounds,
// challenge buff scores and the stored diplomacy plan.
namespace PublicMethod {

// Relation label colours (packed ABGR).
inline constexpr uint32_t kRelationWarColour = 0xff041da1u;
inline constexpr uint32_t kRelationPeaceColour = 0xff554c3au;
inline constexpr uint32_t kRelationPassageColour = 0xff3fcefdu;
inline constexpr uint32_t kRelationAllianceColour = 0xff048b04u;

void ShowCountryNameAndFlag(CElement* panel, const CBattleFactionInfo* faction, bool smallFlag);
// "" when nothing is gained or lost.
std::string GetDiplomacyOfferText(CKernel* kernel, int favourGain, int creditGain, int favourLoss,
                                  int creditLoss);
void FormatDiplomacyOfferText(CKernel* kernel, CElement* label, int favourGain, int creditGain,
                              int favourLoss, int creditLoss);
inline void DescribeAnswerEffects(CKernel* kernel, CElement* label, int favourGain, int creditGain,
                                  int favourLoss, int creditLoss) {
    FormatDiplomacyOfferText(kernel, label, favourGain, creditGain, favourLoss, creditLoss);
}
void SetDiplomacyTrendArrow(CElement* image, int value);
inline void ShowFavourTrendIcon(CElement* image, int value) { SetDiplomacyTrendArrow(image, value); }
// Codes 0 war, 1 peace, 2 passage, 3 alliance; others leave the label.
void SetRelationLabel(CKernel* kernel, CElement* label, int relation, const std::string& suffix);
inline void ShowRelationName(CKernel* kernel, CElement* label, int relation, const std::string& suffix) {
    SetRelationLabel(kernel, label, relation, suffix);
}
// Places the sign at width / maximum x value; returns its "img_sign".
CElement* PlaceBarSign(CElement* bar, int value, float width, float maximum);
inline CElement* PlaceFavourArrow(CElement* arrow, int value, float scale, float unit) {
    return PlaceBarSign(arrow, value, scale, unit);
}
void SetBarMaskRatio(CElement* bar, float value, float maximum);
void SaveDiplomacyPlan(CKernel* kernel, int plan);

// Exchange offers: the first entry names the buff whose effects count.
const SBuffResult* FindMercenaryEffect(CKernel* kernel, const std::vector<int>& offer);
const SBuffResult* FindResourceEffect(CKernel* kernel, const std::vector<int>& offer);
bool IsMercenaryOfFieldTroop(CKernel* kernel, const std::vector<int>& offer);
bool IsMercenaryOfTypeThreeTroop(CKernel* kernel, const std::vector<int>& offer);
bool IsPlainExchangeOffer(CKernel* kernel, const std::vector<int>& offer);

// The most rounds left among the object's buffs of the ids; 0 for none.
int GetBuffRoundsLeft(const CBattleBuffableInfo* object, const std::vector<int>& buffIds);
int SumChallengeBuffScores(CKernel* kernel, const std::vector<int>& ids);

// Tip callbacks: the touched element's user value names the country or relation.
void OnCountryTipTouched(CKernel* kernel, CElement* touched);
void OnRelationTipTouched(CKernel* kernel, CElement* touched);

// The living factions of other groups than the faction's, but the other
// one, that may be named in a request between the two (the three-faction
// test of uniting against a third); false without a battle controller or
// without any.
bool CollectRelationTargets(CKernel* kernel, CBattleFactionInfo* faction, CBattleFactionInfo* other,
                            std::vector<CBattleFactionInfo*>& out);
// Sends the conquest ranking's two values (SyncRanking, not silent).
bool SendConquestRankingSync(CKernel* kernel, int value, int secondValue, IScene* receiver);

}  // namespace PublicMethod
