#pragma once

// Hands the in-battle dialogs their names in the scene registry.
void RegisterBattleDialogs();
