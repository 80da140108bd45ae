#include "controller/CBattleGameController.h"

// The provinces of a conquest change hands with their cities; nothing to do
// until the province rules are in.
bool CBattleGameController::TryHandleProvinces() { return false; }
