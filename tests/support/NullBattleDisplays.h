#pragma once

// A display factory that draws nothing: every object gets no display, and
// every image is 10 pixels wide (passages need their marker's width to lay
// their dots). Header-only: users link the battle library.

#include <memory>
#include <string>

#include "model/IBattleDisplay.h"

class CNullBattleDisplays : public IBattleDisplayFactory {
public:
    std::unique_ptr<IBattleDisplay> CreateGridDisplay(CBattleGridInfo&) override { return nullptr; }
    std::unique_ptr<IBattleDisplay> CreateAreaDisplay(CBattleAreaInfo&) override { return nullptr; }
    std::unique_ptr<IBattleDisplay> CreateRiverDisplay(CBattleRiverInfo&) override { return nullptr; }
    std::unique_ptr<IBattleDisplay> CreateRiverCourseDisplay(CBattleRiverNodeInfo&) override {
        return nullptr;
    }
    bool FindImageWidth(const std::string&, float* width) override {
        *width = 10.0f;
        return true;
    }
};
