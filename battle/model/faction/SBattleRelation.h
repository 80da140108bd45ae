#pragma once

struct SConquestRelationSetting;

// The relation record of two factions: agreement, favour, the round it was
// made and how often it was exhorted; one record serves both orders of the pair.
struct SBattleRelation {
    static constexpr int kMinFavor = -200;
    static constexpr int kMaxFavor = 200;

    int AFactionId = 0;
    int BFactionId = 0;
    int Agreement = 0;
    // How the two stand in their groups, seen from whoever asked last: 0
    // different groups, 1 the asker leads, 2 the other leads, 3 both vassals.
    int Link = 0;
    int Favor = 0;
    int MadeRound = -100;
    int ExhortedCount = 0;
    const SConquestRelationSetting* Setting = nullptr;

    bool Joins(int a, int b) const {
        return (AFactionId == a && BFactionId == b) || (AFactionId == b && BFactionId == a);
    }
    // Favour moved by an amount, kept within -200..200.
    void AddFavor(int amount) {
        const long long favor = static_cast<long long>(Favor) + amount;
        Favor = static_cast<int>(favor < kMinFavor ? kMinFavor : favor > kMaxFavor ? kMaxFavor : favor);
    }
};
