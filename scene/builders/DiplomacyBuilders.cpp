/*
 * Supplies the diplomacy screens with texts, flags, arrows, bars and tips, and answers what an
 * offer contains. An offer is a list of buff ids whose first entry is looked up in the buff
 * definitions; the effects of that buff show whether it brings a mercenary, a resource or neither.
 * Tip handlers read a code from the touched element's tag, turn it into a string key and open the
 * tip scene. The last functions gather factions for an alliance and send the conquest ranking
 * request.
 */
#include "builders/DiplomacyBuilders.h"

#include <algorithm>

#include "CKernel.h"
#include "PayCenter.pb.h"
#include "buff/CBattleBuffableInfo.h"
#include "builders/BuilderTools.h"
#include "builders/LocalText.h"
#include "builders/SaveInfoBuilders.h"
#include "command/BattleDiplomacyCommands.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/SBuffSetting.h"
#include "dialogs/CSceneTip.h"
#include "model/events/CBattleEventRules.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/ISceneManager.h"
#include "save/CEntityProperty.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

namespace PublicMethod {

namespace {

constexpr int kTypeThree = 3;
constexpr int kCommandSyncRanking = 31;
constexpr const char* kConquestRanking = "Conquest";

// Only the first id decides what the offer is; later ids are not looked at. The null checks here
// also cover the functions that start from this lookup.
const SBuffSetting* OfferBuff(CKernel* kernel, const std::vector<int>& offer) {
    if (offer.empty() || kernel == nullptr || kernel->GetDataSystem() == nullptr) return nullptr;
    return GetBuffDefinitions(*kernel->GetDataSystem()).Find(offer.front());
}

// Uses the kernel and its data system unchecked. The caller reaches it only after
// FindMercenaryEffect found something, which requires both to exist.
const STroopSetting* TroopRow(CKernel* kernel, int troopId) {
    const auto& map = GetDataTable<STroopTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(troopId);
    return found != map.end() ? found->second : nullptr;
}

// Type three in TypeA wins outright; otherwise a positive TypeB overrides TypeA. So the pairs (3,
// 1) and (1, 3) both give 3, (1, 2) gives 2 and (2, 0) gives 2.
int EffectiveTroopType(const STroopSetting& troop) {
    if (troop.TypeA == kTypeThree) return troop.TypeA;
    return troop.TypeB > 0 ? troop.TypeB : troop.TypeA;
}

// The offer's mercenary troop row; null without one.
const STroopSetting* MercenaryTroop(CKernel* kernel, const std::vector<int>& offer) {
    const SBuffResult* effect = FindMercenaryEffect(kernel, offer);
    // The effect's first argument is the troop id.
    return effect != nullptr ? TroopRow(kernel, effect->FirstArg) : nullptr;
}

// "+%d" or "-%d" of each amount above 0 in its key, joined by the comma text.
std::string JoinAmounts(CKernel* kernel, const char* sign, int favour, int credit) {
    std::string text;
    // Amounts of 0 or less are left out, and the comma is added only if a favour text came before
    // it, so a lone credit text starts cleanly.
    if (favour > 0) text = FormatLocal(kernel, "diplomacy_favor", {Format("%s%d", sign, favour)});
    if (credit > 0) {
        if (!text.empty()) text += Localise(kernel, "sign_comma");
        text += FormatLocal(kernel, "diplomacy_credit", {Format("%s%d", sign, credit)});
    }
    return text;
}

void OpenKeyTip(CKernel* kernel, CElement* touched, const std::string* key) {
    ISceneManager* manager = kernel != nullptr ? kernel->GetSceneManager() : nullptr;
    if (manager == nullptr || touched == nullptr) return;
    auto* tip = dynamic_cast<CSceneTip*>(manager->OpenScene("SceneTip", CVarSet()));
    // A null key ends here with the tip scene already open and no name set on it.
    if (tip == nullptr || key == nullptr) return;
    const knVec2 at = touched->GetWorldPosition();
    // Half the touched element's width is added to x, which points the tip at its horizontal
    // middle.
    tip->ShowNameTip(*key, at.x + touched->GetWidth() * 0.5f, at.y, true, 0.0f, 0.0f, 0xFFFFFFFFu);
}

}  // namespace

void ShowCountryNameAndFlag(CElement* panel, const CBattleFactionInfo* faction, bool smallFlag) {
    if (panel == nullptr || faction == nullptr) return;
    const SCountrySetting* country = faction->GetCountry();
    if (country == nullptr) return;
    const SClaimSetting* top = battleevent::FindTopCountry(*faction);
    // The name and the flag can come from different countries: the name prefers the top country
    // found for the faction and falls back to its own, while the flag below is that of its own
    // country.
    SetTextKey(FindChild(panel, "lbl_country_name"),
               Format("country_%d", top != nullptr ? top->Id : country->Id));
    SetCountryFlagImage(FindChild(panel, "img_country_flag"), country->Flag, smallFlag);
}

// Puts the cost of refusing before the gain of accepting. With a favour gain of 5 and a credit
// loss of 2, the refuse text with "-2" comes first, then the comma text, then the accept text with
// "+5". A side without positive amounts is dropped with its comma, and with neither side the text
// is empty.
std::string GetDiplomacyOfferText(CKernel* kernel, int favourGain, int creditGain, int favourLoss,
                                  int creditLoss) {
    const std::string loss = JoinAmounts(kernel, "-", favourLoss, creditLoss);
    const std::string gain = JoinAmounts(kernel, "+", favourGain, creditGain);
    const std::string refuse = loss.empty() ? std::string() : FormatLocal(kernel, "diplomacy_refuse", {loss});
    const std::string accept = gain.empty() ? std::string() : FormatLocal(kernel, "diplomacy_accept", {gain});
    if (!refuse.empty() && !accept.empty()) return refuse + Localise(kernel, "sign_comma") + accept;
    return refuse.empty() ? accept : refuse;
}

void FormatDiplomacyOfferText(CKernel* kernel, CElement* label, int favourGain, int creditGain,
                              int favourLoss, int creditLoss) {
    if (label == nullptr) return;
    SetRawText(label, GetDiplomacyOfferText(kernel, favourGain, creditGain, favourLoss, creditLoss));
}

void SetDiplomacyTrendArrow(CElement* image, int value) {
    if (image == nullptr) return;
    SetImageName(image, value > 0   ? "ui_ico_diplomacy_arrow_up.png"
                        : value < 0 ? "ui_ico_diplomacy_arrow_down.png"
                                    : "ui_ico_diplomacy_arrow.png");
}

void SetRelationLabel(CKernel* kernel, CElement* label, int relation, const std::string& suffix) {
    struct SRelation {
        const char* key;
        uint32_t colour;
    };
    static constexpr SRelation kRelations[] = {
        {"war", kRelationWarColour},
        {"peace", kRelationPeaceColour},
        {"passage", kRelationPassageColour},
        {"alliance", kRelationAllianceColour},
    };
    // The relation is used as an index into the table, so its row order is part of the meaning: 0
    // war, 1 peace, 2 passage, 3 alliance. Other values leave the label untouched.
    if (label == nullptr || relation < 0 || relation >= static_cast<int>(std::size(kRelations))) return;
    SetRawText(label, Localise(kernel, kRelations[relation].key) + suffix);
    label->SetColor(kRelations[relation].colour);
}

// Moves the bar in proportion to the value and returns its sign image for the caller to set. A
// width of 200 with a maximum of 100 puts the value -30 at x = -60.
CElement* PlaceBarSign(CElement* bar, int value, float width, float maximum) {
    if (bar == nullptr) return nullptr;
    // A maximum of 0 would divide by zero, so the bar then keeps its position; the number is still
    // updated.
    if (maximum != 0.0f) bar->SetX(width / maximum * static_cast<float>(value));
    // Zero clears the number instead of showing "0".
    SetRawText(FindChild(bar, "lbl_sign"), value != 0 ? Format("%d", value) : std::string());
    return FindChild(bar, "img_sign");
}

void SetBarMaskRatio(CElement* bar, float value, float maximum) {
    if (bar == nullptr || value < 0.0f) return;
    // The mask covers at most the full bar: 30 of 120 on a bar 200 wide gives 50, and 150 of 120
    // gives 200. A maximum below 1 counts as full, which also avoids dividing by zero.
    const float ratio = maximum < 1.0f ? 1.0f : std::min(value / maximum, 1.0f);
    if (CElement* mask = FindChild(bar, "gbox_bar_mask")) mask->SetWidth(ratio * bar->GetWidth());
}

void SaveDiplomacyPlan(CKernel* kernel, int plan) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr || kernel->GetProperty() == nullptr) return;
    kernel->GetProperty()->SetValue("DiplomacyPlan", plan);
}

// Returns the first mercenary effect of the offer's buff. The pointer still belongs to the buff
// definitions, so callers must not delete it.
const SBuffResult* FindMercenaryEffect(CKernel* kernel, const std::vector<int>& offer) {
    const SBuffSetting* buff = OfferBuff(kernel, offer);
    if (buff == nullptr) return nullptr;
    for (const auto& result : buff->Results) {
        if (result != nullptr && result->Func == "Mercenary+") return result.get();
    }
    return nullptr;
}

// The buff's own order of effects decides, not the order of the names tested: if "Food+" is listed
// before "Coin+", the food effect is returned.
const SBuffResult* FindResourceEffect(CKernel* kernel, const std::vector<int>& offer) {
    const SBuffSetting* buff = OfferBuff(kernel, offer);
    if (buff == nullptr) return nullptr;
    for (const auto& result : buff->Results) {
        if (result != nullptr &&
            (result->Func == "Coin+" || result->Func == "Tech+" || result->Func == "Food+"))
            return result.get();
    }
    return nullptr;
}

// Not the plain opposite of the type-three test below: an offer without a known mercenary troop
// makes both return false.
bool IsMercenaryOfFieldTroop(CKernel* kernel, const std::vector<int>& offer) {
    const STroopSetting* troop = MercenaryTroop(kernel, offer);
    return troop != nullptr && EffectiveTroopType(*troop) != kTypeThree;
}

bool IsMercenaryOfTypeThreeTroop(CKernel* kernel, const std::vector<int>& offer) {
    const STroopSetting* troop = MercenaryTroop(kernel, offer);
    return troop != nullptr && EffectiveTroopType(*troop) == kTypeThree;
}

// An empty offer or an unknown buff counts as plain too, since neither effect is found.
bool IsPlainExchangeOffer(CKernel* kernel, const std::vector<int>& offer) {
    return FindMercenaryEffect(kernel, offer) == nullptr && FindResourceEffect(kernel, offer) == nullptr;
}

int GetBuffRoundsLeft(const CBattleBuffableInfo* object, const std::vector<int>& buffIds) {
    if (object == nullptr) return 0;
    int rounds = 0;
    for (const auto& buff : object->GetBuffs()) {
        if (buff != nullptr && std::find(buffIds.begin(), buffIds.end(), buff->Id) != buffIds.end())
            rounds = std::max(rounds, buff->Round);
    }
    return rounds;
}

int SumChallengeBuffScores(CKernel* kernel, const std::vector<int>& ids) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return 0;
    const auto& map = GetDataTable<SChallConquestBuffTable>(*kernel->GetDataSystem()).Map;
    int64_t sum = 0;
    for (int id : ids) {
        const auto found = map.find(id);
        // Unknown ids add nothing, and an id listed twice is counted twice. The sum is kept in 64
        // bits and clamped to int at the end.
        if (found != map.end()) sum += found->second->Score;
    }
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void OnCountryTipTouched(CKernel* kernel, CElement* touched) {
    if (touched == nullptr) return;
    // The tag holds the country id, so a tag of 7 looks up "country_7".
    const std::string key = Format("country_%d", touched->GetTag());
    OpenKeyTip(kernel, touched, &key);
}

// Tags 0 to 3 follow the relation numbers of SetRelationLabel, though 1 is worded "armistice" here
// instead of "peace". Tags 9, 11 and 12 name further ties that the label table does not have.
void OnRelationTipTouched(CKernel* kernel, CElement* touched) {
    if (touched == nullptr) return;
    std::string key;
    switch (touched->GetTag()) {
        case 0:
            key = "war";
            break;
        case 1:
            key = "armistice";
            break;
        case 2:
            key = "passage";
            break;
        case 3:
            key = "alliance";
            break;
        case 9:
            key = "conquest";
            break;
        case 11:
            key = "master";
            break;
        case 12:
            key = "slave";
            break;
        default:
            break;
    }
    // An unlisted tag is passed on as a null key, so no name is looked up for it.
    OpenKeyTip(kernel, touched, key.empty() ? nullptr : &key);
}

bool CollectRelationTargets(CKernel* kernel, CBattleFactionInfo* faction, CBattleFactionInfo* other,
                            std::vector<CBattleFactionInfo*>& out) {
    // Emptied before the checks, so a false result leaves no targets from an earlier call.
    out.clear();
    if (kernel == nullptr || kernel->GetBattleGameController() == nullptr || faction == nullptr ||
        other == nullptr)
        return false;
    std::vector<CBattleFactionInfo*> alive;
    faction->GetAliveOtherFactions(&alive);
    for (CBattleFactionInfo* candidate : alive) {
        // The other party itself is skipped, and the alliance command's own rule picks the rest,
        // so the list offers what that command accepts. The pointers are borrowed, not owned by
        // the list.
        if (candidate != other && CBattleUniteAllianceCommand::CanUnite(*faction, *other, *candidate))
            out.push_back(candidate);
    }
    return !out.empty();
}

// The first value is sent as the old score and the second as the new one, so their order matters.
// The result is what SendRequest reports, or false without a kernel.
bool SendConquestRankingSync(CKernel* kernel, int value, int secondValue, IScene* receiver) {
    if (kernel == nullptr) return false;
    PayCenter::SyncRankingArgs args;
    args.set_domain(kConquestRanking);
    args.set_oldscore(value);
    args.set_newscore(secondValue);
    return kernel->SendRequest(kCommandSyncRanking, &args, receiver, false);
}

}  // namespace PublicMethod
