/*
 * Decides whether a text names a battle action counter by comparing it with a fixed table of
 * patterns. The table is also handed out as a span, so the listing and the check share one source.
 */
#include "model/BattleActionNames.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr const char* kActionNames[] = {
    "CaptureCity",      "DefeatLegion",  "DestroyTower",          "EmbattleLegion",     "AssignGeneral",
    "RecruitLegion",    "SupplyTroop",   "SupplyTroop%d",         "UpgradeFacility%d",  "UpgradeAnyFacility",
    "CreateBuilding%d", "CreateAnyCamp", "CreateAnyTower",        "CastSkill",          "SendGift",
    "SignAgreement",    "ApplyTactic",   "ChooseDominanceOption", "AssignDominanceJob",
};

// "-12" or "7": an optional sign and at least one digit.
bool IsWholeNumber(const std::string& text) {
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool Matches(const char* pattern, const std::string& name) {
    const size_t length = std::strlen(pattern);
    // Only a trailing %d is a placeholder; any other pattern must equal the name. The bare
    // SupplyTroop passes through its own entry, SupplyTroop12 through the one with %d.
    if (length < 2 || std::strcmp(pattern + length - 2, "%d") != 0) return name == pattern;
    const size_t stem = length - 2;
    // The name must be longer than the stem, so CreateBuilding without an id fails, and so does
    // CreateBuilding1x.
    return name.size() > stem && name.compare(0, stem, pattern, stem) == 0 &&
           IsWholeNumber(name.substr(stem));
}

}  // namespace

std::span<const char* const> GetBattleActionNames() { return kActionNames; }

bool IsBattleActionName(const std::string& name) {
    return std::any_of(std::begin(kActionNames), std::end(kActionNames),
                       [&name](const char* pattern) { return Matches(pattern, name); });
}
