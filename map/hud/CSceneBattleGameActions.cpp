#include "base/knLog.h"
#include "hud/CSceneBattleGame.h"

// The area actions of the function bar; until they exist a press is logged.
void CSceneBattleGame::RunFunction(int index) { KN_LOG_DEBUG("function %d has no action yet", index); }
