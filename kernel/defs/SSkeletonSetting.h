#pragma once

#include <string>
#include <unordered_map>

// One Spine skeleton of "config/def_skels.xml" with its placement on the map
// and in screens.
struct SSkeletonSetting {
    float UiScale = 1.0f;
    // Skeleton data file of the mirrored form.
    std::string SkelR;
    // Animation mix time.
    float Mix = 0.0f;
    std::string Name;
    float OffsetZ = 0.0f;
    float OffsetY = 0.0f;
    float OffsetX = 0.0f;
    // The default skin.
    std::string Skin;
    std::string Atlas;
    float Scale = 1.0f;
    std::string Skel;
    float UiOffsetZ = 0.0f;
    float UiOffsetY = 0.0f;
    float UiOffsetX = 0.0f;
    // Skin name -> the name it stands for ("ref-skins" pairs).
    std::unordered_map<std::string, std::string> RefSkins;
};
