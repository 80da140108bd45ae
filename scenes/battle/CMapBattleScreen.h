#pragma once

#include <string>

#include "CMapGameTool.h"
#include "CSceneBase.h"

class CBattleGameMap;

// A small screen that plays one battle on the game map until the battle
// screens exist: it starts the battle, registers the map as the kernel
// entity "BattleGameMap", hands it to the game controller and gives the
// map's current tool the touches the GUI leaves. The mouse wheel zooms.
// Main thread only.
class CMapBattleScreen final : public CSceneBase {
    CBattleGameMap* m_map = nullptr;
    CMapToolFeed m_feed;

public:
    static constexpr const char* kDefaultBattle = "battle/battle1.btlx";
    static constexpr const char* kMapName = "BattleGameMap";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* kernel) override;
    // False when the battle does not start.
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnTouchBegan(CKernel* kernel, int id, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int id, float x, float y) override;
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;
    // A wheel step of `a` notches: the zoom moves by a tenth a notch within
    // the pinch limit, about the view's centre.
    void OnZoom(CKernel* kernel, float& a, float& b, float& c) override;

    // The screen's map while the kernel holds it; null before and after.
    CBattleGameMap* GetMap() const;

    // The battle the screen plays: a battle of the bundle ("battle1" or
    // "battle/battle1.btlx") or a readable regular .btlx file.
    static void SetBattle(const std::string& path) { BattlePath() = path; }
    static const std::string& GetBattle() { return BattlePath(); }
    // The path for a name of the command line; "" when it names no battle.
    static std::string ResolveBattle(const std::string& name);

private:
    static std::string& BattlePath() {
        static std::string path = kDefaultBattle;
        return path;
    }
};
