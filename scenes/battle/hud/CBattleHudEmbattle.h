#pragma once

#include "battle/hud/CBattleHudPart.h"

class CBattleFactionInfo;
class CBattleGameController;
class CBattleInfo;

// The deploy phase's automatic embattle: the player's strongest generals not
// yet on the field go to the free embattle areas, one each, in area order
// (a rogue stage's hero first); an expedition sends its fit generals.
class CBattleHudEmbattle : public CBattleHudPart {
public:
    explicit CBattleHudEmbattle(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    // Registers the auto-embattle button with the screen.
    void Bind();
    // Nothing outside the player's turn of the embattle phase, or while a command runs.
    void AutoEmbattle();

private:
    // The expedition's automatic embattle: its fit generals, the best first.
    void AutoEmbattleExpedition(CBattleGameController& controller, CBattleInfo& battle,
                                CBattleFactionInfo& player);
};
