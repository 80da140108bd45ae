#pragma once

// A game kernel for battle tests that keeps the conquest log items it is
// handed, or refuses them as a profile without an unfinished log does.

#include <vector>

#include "Game.pb.h"
#include "controller/CBattleGameController.h"

namespace battletest {

class CLogKernel : public IBattleGameKernel {
public:
    bool open = true;
    std::vector<Game::ProtoBuf::ConquestLogItemArgs> items;
    bool AddConquestLogItem(const Game::ProtoBuf::ConquestLogItemArgs& item) override {
        if (open) items.push_back(item);
        return open;
    }
};

}  // namespace battletest
