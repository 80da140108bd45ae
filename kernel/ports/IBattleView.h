#pragma once

#include <string>
#include <vector>

class IEntity;

// What the effect system and the weather read of the battle that runs: the
// battle library installs one while a battle controller exists and removes
// it when the controller goes.
class IBattleView {
public:
    struct SLayer {
        std::string name;
        IEntity* layer = nullptr;
    };

    virtual ~IBattleView() = default;

    // The controller has a battle model.
    virtual bool HasBattleModel() const = 0;
    // Fills the battle map's layers in drawing order; false (nothing filled)
    // when there is no battle map.
    virtual bool GetMapLayers(std::vector<SLayer>& layers) const = 0;
    // The map of the battle model; read only while there is one.
    virtual int GetMapId() const = 0;

    // The installed view or null (process-wide; the installer keeps ownership).
    static IBattleView* GetCurrent() { return Current(); }
    static void SetCurrent(IBattleView* view) { Current() = view; }

private:
    static IBattleView*& Current() {
        static IBattleView* current = nullptr;
        return current;
    }
};
