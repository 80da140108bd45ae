#pragma once

// Hands the battle's screens to the scene registry; before the scene manager starts.
void RegisterBattleScreens();
