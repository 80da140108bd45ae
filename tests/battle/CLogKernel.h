#pragma once

// A game kernel for battle tests that keeps the conquest log items it is
// handed (or refuses them as a profile without an unfinished log does), the
// movies it is asked to play and the sounds with their delays.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game.pb.h"
#include "controller/CBattleGameController.h"
#include "defs/CMovieInfo.h"

namespace battletest {

class CLogKernel : public IBattleGameKernel {
public:
    bool open = true;
    float speed = 1.0f;
    std::vector<Game::ProtoBuf::ConquestLogItemArgs> items;
    std::vector<std::unique_ptr<CMovieInfo>> movies;
    std::vector<std::pair<std::string, float>> sounds;
    bool AddConquestLogItem(const Game::ProtoBuf::ConquestLogItemArgs& item) override {
        if (open) items.push_back(item);
        return open;
    }
    void PlayMovie(std::unique_ptr<CMovieInfo> movie) override { movies.push_back(std::move(movie)); }
    void PlaySound(const std::string& name, float delay) override { sounds.emplace_back(name, delay); }
    float GetGameSpeedFactor() const override { return speed; }
    // The log items of one kind.
    std::vector<Game::ProtoBuf::ConquestLogItemArgs> Items(int type) const {
        std::vector<Game::ProtoBuf::ConquestLogItemArgs> out;
        for (const auto& item : items) {
            if (item.behaviortype() == type) out.push_back(item);
        }
        return out;
    }
};

}  // namespace battletest
