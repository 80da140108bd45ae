#pragma once

#include "Game.pb.h"
#include "model/faction/CBattleFactionInfo.h"

// One of the faction's generals as its record holds it, with its level in
// this battle (1..30). Apart from the faction's header, so that only the
// code that reads a general's record reads the generated schema.
struct CBattleFactionInfo::SGeneral {
    Game::ProtoBuf::BankGeneralArgs Args;
    int Level = 1;
    bool Locked = false;
};
