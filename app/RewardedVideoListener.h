#pragma once

// Makes the game's listener of the ad package's answers: a loaded or lost ad
// marks its unit in the entity "RewardedAd", a rewarded one is counted there
// and its reward shown.
void InstallRewardedVideoListener();
