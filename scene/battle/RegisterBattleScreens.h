#pragma once

// Hands the battle's screens to the scene registry; before the scene manager starts.
void RegisterBattleScreens();
// Leaves the battle's screens to placeholders again (a harness that had them).
void ForgetBattleScreens();
