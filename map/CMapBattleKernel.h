#pragma once

#include <memory>

#include "controller/CBattleGameController.h"
#include "controller/IBattleProfile.h"

class CKernel;
class IController;
class IMap;

// What the game controller asks of the kernel, answered by the kernel's
// camera, profile entities, screens, files and data. Main thread only.
class CMapBattleKernel final : public IBattleGameKernel, public IBattleSession {
    CKernel* m_kernel = nullptr;

    // The map that shows the game controller's battle; null without one.
    IMap* Map() const;
    // The profile entity; null without one.
    const IBattleProfile* Profile() const;
    IBattleProfile* Profile();

public:
    explicit CMapBattleKernel(CKernel* kernel) : m_kernel(kernel) {}

    bool IsCameraMoving() const override;
    void MoveCamera(SBattlePointF point) override;
    void FocusCamera(SBattlePointF point, float zoom) override;
    void GetZoomLimits(float* low, float* high) const override;
    int GetChapterAlternative(int chapterId) const override;
    // The movie entity ("Movie") plays, pauses and fires command hooks.
    bool IsMoviePlaying() const override;
    void PlayMovie(std::unique_ptr<CMovieInfo> movie) override;
    void SetMoviePaused(bool paused) override;
    // Through the kernel; a delayed sound waits in the entity "Scheduler".
    void PlaySound(const std::string& name, float delay) override;
    void FireCommandHook(int type) override;
    float GetGameSpeedFactor() const override;
    int GetClockSeconds() const override;

    void OpenScene(const SScene& scene) override;
    void ChangeScene(const SScene& scene, int mode) override;
    std::string GetWritableFolder() const override;
    void SaveAll() override;
    // To the kernel's statistics, when it has them.
    void PostStageAction(int kind, int id, int country, int stageDo, int extra) override;
    int64_t GetTime() const override;
    IBattleStrategyPlans* GetStrategyPlans() const override;
    bool AddConquestLogItem(const Game::ProtoBuf::ConquestLogItemArgs& item) override;
    // The general's display on the battle map takes the speech.
    void ShowGeneralSpeech(int legionId, const std::string& key, float visibility, float time) override;

    // The rogue, expedition and empire records answer through the profile
    // entity ("Progress"); without it, as a kernel without them.
    int GetRogueRelicLimit() const override;
    int GetRogueDesignatedGeneral(int stageId) const override;
    bool FindRogueRelic(int id, SRogueRelicRecord* out) const override;
    bool GetExpeditionBlessings(std::vector<SBlessing>* out) const override;
    bool GetEmpireBattleBuffIds(int stageId, std::vector<int>* out) const override;
    bool StoreExpeditionFormation(const std::vector<int>& generalIds) override;
    bool GetExpeditionGenerals(std::vector<int>* generalIds) const override;
    int GetMapTool() const override;
    void SetMapTool(int toolId) override;

    // The kernel's maker of battle controllers: a plain or a game controller
    // over the kernel's data and variables.
    static std::unique_ptr<IController> CreateController(CKernel* kernel, bool game);
};
