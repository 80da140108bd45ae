#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "AIFrameBudget.h"
#include "CBattleMap.h"

class CBattleFactionInfo;
class CBattleGameController;
class CBattleLegionInfo;
class CMapLayer;

// The map of the battle screen: its stack of fifty-one layers and six tools,
// the camera fitted to the battle's grid, the switch between the normal and
// the zoomed-out strategic view, and, every frame, the game controller's
// turn step with extra fast steps of computer turns inside a 30 ms budget.
// The screen that makes it registers it as a kernel entity, hands it to the
// controller and calls BuildLayers once. Main thread only.
class CBattleGameMap final : public CBattleMap {
public:
    // Wall-clock microseconds.
    using Clock = std::function<int64_t()>;
    using LayerCreator = std::unique_ptr<CMapLayer> (*)(CBattleMap* map);
    // The views a layer of the stack shows in: the normal view, the
    // strategic one in every display mode, or the strategic one in the
    // display modes 0 to 2.
    static constexpr unsigned kNormalView = 1u << 0;
    static constexpr unsigned kStrategicView = 1u << 1;
    static constexpr unsigned kStrategicMode0 = 1u << 2;
    static constexpr unsigned kStrategicMode1 = 1u << 3;
    static constexpr unsigned kStrategicMode2 = 1u << 4;
    static constexpr unsigned kAnyStrategicMode = kStrategicMode0 | kStrategicMode1 | kStrategicMode2;
    // One layer of the stack; a layer without a creator yet is a placeholder
    // of its name. views: where ShowViewLayers shows it (0: left alone).
    struct SLayerRow {
        const char* name;
        LayerCreator create;
        unsigned views;
    };
    // The budget of the fast steps of one frame, in microseconds.
    static constexpr int64_t kFastStepBudget = 30000;

private:
    CBattleFactionInfo* m_chosenFaction = nullptr;
    Clock m_clock;
    AIFrameBudget m_fastBudget{kFastStepBudget};

    CBattleGameController* GetGameController() const;
    int64_t Now() const;
    // The tool and the layers for the zoom and the game mode.
    void RefreshView();
    void ShowNormalView();
    void ShowStrategicView();
    void StepTurn(CKernel* kernel, float dt);
    // The reach, attack or exchange marks of the selected legion's targets.
    static void MarkTargets(CBattleGameController& controller, CBattleAreaInfo& area,
                            CBattleLegionInfo& legion);

protected:
    void OnToolChanged(IMapTool* newTool, IMapTool* oldTool) override;
    void OnAreaSelected(CBattleAreaInfo* area, CBattleAreaInfo* previous) override;

public:
    explicit CBattleGameMap(CBattleController* controller = nullptr);

    std::string GetName() const override { return "BattleGameMap"; }
    // The layer states that follow the view alone: the normal view's own
    // layers and the faction fill, and in the strategic view the layers of
    // its display mode (0 to 2; none for another).
    static void ShowViewLayers(ILayer& map, bool strategic, int strategicMode);
    void OnUpdate(CKernel* kernel, float dt) override;
    void BuildLayers() override;
    void SetupCamera() override;
    // Bounds the camera and its zooms to the cell rectangle (columns, rows)
    // without moving it; false without a battle or a camera.
    bool FitCameraToCells(int x, int y, int width, int height);
    // Event 2 (a battle loaded): no legion selected, the camera fitted anew.
    void OnNotify(int eventId, void* data) override;

    // The clock of the fast-step budget (the steady clock by default).
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    CBattleFactionInfo* GetChosenFaction() const { return m_chosenFaction; }
    void SetChosenFaction(CBattleFactionInfo* faction) { m_chosenFaction = faction; }

    static std::span<const SLayerRow> GetLayerRows();
    // The layer of the stack's row of the name, made for the map; null for a
    // name the stack does not hold or a placeholder row.
    static std::unique_ptr<CMapLayer> CreateLayer(CBattleMap* map, const std::string& name);

    // ---- Process-wide ----
    // Set while the strategic view is shown.
    static bool IsStrategicView() { return StrategicFlag(); }
    // Whether the battle's mode can show the strategic view (conquest and rogue).
    static bool HasStrategicView(const CBattleInfo* battle);
    static void SetStrategicView(bool on) { StrategicFlag() = on; }
    // Seconds the last frame's fast steps took, taken off the next turn step.
    static float GetCarriedStepTime() { return CarriedTime(); }
    static void SetCarriedStepTime(float seconds) { CarriedTime() = seconds; }

private:
    // The zooms a fit leaves, for the start-up placement.
    struct SCameraFit {
        float left = 0.0f;
        float top = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float minZoom = 0.0f;
        float maxZoom = 0.0f;
        float strategic = 0.0f;
    };
    bool FitCamera(int x, int y, int width, int height, SCameraFit* fit);

    static bool& StrategicFlag() {
        static bool flag = false;
        return flag;
    }
    static float& CarriedTime() {
        static float seconds = 0.0f;
        return seconds;
    }
};
