#pragma once

// The relation record of two factions: agreement, favour, the round it was
// made and how often it was exhorted.
struct SBattleRelation {
    int AFactionId = 0;
    int BFactionId = 0;
    int Agreement = 0;
    int Favor = 0;
    int MadeRound = -100;
    int ExhortedCount = 0;

    bool Joins(int a, int b) const {
        return (AFactionId == a && BFactionId == b) || (AFactionId == b && BFactionId == a);
    }
};
