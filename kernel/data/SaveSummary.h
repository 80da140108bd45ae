#pragma once

#include <cstdint>
#include <string>

// What a saved profile shows without being loaded (a cloud record carries it).
struct SSaveSummary {
    int StageId = 0;
    int GeneralCount = 0;
    int Medal = 0;
    int64_t Time = 0;
    int Money = 0;
    int Star = 0;
    int Version = 0;
    std::string PlayerName;
};

// Another player's home, as its summary tells it.
struct SHomeSummary {
    int CityId = 0;
    int PowerA = 0;
    int StageId = 0;
    int LeaderId = 0;
    int NameId = 0;
    int FrameId = 0;
    int Power = 0;
    int CountryId = 0;
};
