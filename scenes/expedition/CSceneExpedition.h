#pragma once

#include <cstdint>
#include <string>

#include "CSceneTmpForm.h"

class CElement;
class CEntityExpedition;
class CExpedition;
struct SExpeditionSetting;

// "SceneExpedition" (form "form_expedition"): one city's expedition as a
// board of node buttons joined by roads; a node is entered, fought, or opens
// its event, buff choice or camp. Opened by the empire with the city id, and
// by the end of an expedition battle with the city id and the flag that
// brings back the board's scroll. Main thread only.
class CSceneExpedition : public CSceneTmpForm {
public:
    static constexpr const char* kName = "SceneExpedition";
    static constexpr const char* kForm = "form_expedition";
    static constexpr float kNodeSize = 80.0f;
    static constexpr float kFinalNodeSize = 110.0f;
    static constexpr uint32_t kLitLine = 0xFFFFFFFFu;
    static constexpr uint32_t kDimLine = 0x50FFFFFFu;
    static constexpr int kBattleThroughLoading = 2;

private:
    CEntityExpedition* m_entity = nullptr;
    CExpedition* m_expedition = nullptr;
    CElement* m_nodeGroup = nullptr;
    CElement* m_timerLabel = nullptr;
    int m_cityId = 0;
    float m_tick = 0.0f;
    bool m_battleStarted = false;

    static void OnNodeClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnResetClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnBuffClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnTestStageClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnTreasureResetClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnRewardBoxClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnExpeditionUpdate(CKernel* kernel, const char* name, void* data, void* userData);

    const SExpeditionSetting* RowOf(int nodeId) const;
    bool IsTreasureHunt() const;
    void BuildBoard();
    void BuildLegend();
    void RefreshResetButton();
    void RefreshTimer();
    void NodeClicked(const SExpeditionSetting& row);
    // Opens a child screen with the node's row as its argument.
    void OpenWithRow(const char* sceneName, const SExpeditionSetting& row);
    void TreasureResetAsked();
    void OpenPurchasePage();
    float ScrollOffset() const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;

    // Node buttons placed on their rows, the node pictures and the roads again.
    void RefreshBoard();
    // The node's battle through the loading screen, the board's scroll kept
    // for the return; false when it has none.
    bool StartBattle(int nodeId);
    int GetCityId() const { return m_cityId; }
    CExpedition* GetExpedition() const { return m_expedition; }

    static float NodeSizeOf(int type) { return type == 6 ? kFinalNodeSize : kNodeSize; }
    // A road is lit when it leaves a passed node for one that is not locked.
    static uint32_t LineColour(int fromState, int toState) {
        return fromState == 3 && toState != 0 ? kLitLine : kDimLine;
    }
    // Seconds until the next week begins (Monday 00:00 UTC).
    static int64_t SecondsToWeekEnd(int64_t serverTime);
    // The board offset kept while an expedition battle is fought.
    static float GetSavedScroll();
    static void SetSavedScroll(float offset);
};
