#pragma once

#include <string>
#include <vector>

// The empire screens' arithmetic and choices, apart from any widget: the
// camera's zoom range, the city dispatch, the event icons, the invasion
// score bar and ladder and the statistics bubble's place.

// The empire camera's zoom range before the fill clamps.
struct SEmpireZoomRange {
    float maxZoom = 0.0f;  // also the zoom step cap
    float minZoom = 0.0f;
    float threshold = 0.0f;
};
// The range at an interface scale (1 is the high-definition preset).
SEmpireZoomRange EmpireZoomRange(float interfaceScale);
// A zoom step: nothing while locked, else zoom + amount x 0.1 capped at the
// cap when it is above 0.
float EmpireZoomStep(float zoom, float amount, float cap, bool locked);

// What a tapped city leads to.
struct SEmpireCityTap {
    int cityId = 0;
    int type = 0;
    bool unlocked = false;
    bool home = false;
    int invasionRoot = 0;
    int castleLevel = 0;
    bool arenaOpen = false;
    bool taskOpen = false;
    // An expedition city (Type 5): its week and its sweep chapter (0: none).
    bool weekFinished = false;
    int sweepStage = 0;
    bool complete = false;
    bool started = false;
    bool fastRewardTaken = false;
};
struct SEmpireDispatch {
    enum EHow : int { kNothing, kOpen, kOpenWithTime, kChange, kMessageBox };
    EHow how = kNothing;
    std::string scene;
    int box = 0;                  // message box id
    std::string text;             // message box text key
    bool hidePanel = false;       // the events panel goes first
    bool cityArgument = false;    // (int city id)
    bool sweepArgument = false;   // (int sweep stage id, int city id)
    bool recordArgument = false;  // (int 0, pointer city record)
    bool pointArgument = false;   // (int x, int y)
};
SEmpireDispatch DispatchEmpireCity(const SEmpireCityTap& tap);
inline constexpr int kExpeditionCityType = 5;
inline constexpr int kCastleBuildingType = 1;
inline constexpr int kCastleLevelForThreeKingdoms = 5;
inline constexpr int kArenaBox = 37;
inline constexpr int kBuildingBox = 19;

// The icon number of an event of the type in a city of the type (-1: no icon).
int EmpireEventIcon(int eventType, int cityType, bool cityHasRow);

// What an expedition event's status dot depends on.
struct SEventDotFacts {
    int eventType = 0;
    bool treasureHunt = false;
    bool hasSweepStage = false;
    bool weekFinished = false;
    bool hasExpedition = false;
    bool complete = false;
    bool fastRewardTaken = false;
    // The day's sweeps of the city's sweep stage are all done.
    bool sweepDone = false;
};
enum class EEventDot { kHidden, kGrey, kLit };
// The dot of an expedition event (type 6) whose week is over or whose quick
// reward is taken: grey until the day's sweeps are done; hidden otherwise.
EEventDot EmpireEventDot(const SEventDotFacts& facts);

// The invasion score bar: its width and each row's dot ("" for none).
struct SScoreBar {
    bool shown = false;
    int shownScore = 0;
    float width = 0.0f;
    std::vector<std::string> dots;
};
inline constexpr float kScoreBarWidth = 192.0f;
SScoreBar ComputeScoreBar(int score, const std::vector<int>& needs);

// The ladder's label colours of a step (lbl_no, lbl_desc).
struct SLadderColours {
    unsigned number = 0;
    unsigned desc = 0;
};
SLadderColours LadderColours(int score, int need);

// The bubble's top-left from the projected point, its size and the screen's.
void PlaceStatsBubble(float sx, float sy, float w, float h, float screenW, float screenH, float& left,
                      float& top);
