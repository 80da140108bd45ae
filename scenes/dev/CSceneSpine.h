#pragma once

#include <string>
#include <unordered_map>

#include "CSceneBase.h"

class CLabel;
class CRepeater;
class CSkeletonAnimation;
struct SSkeletonSetting;

namespace spine {
class SkeletonDrawable;
}

// "SceneSpine" ("form_spine"): the developer's skeleton viewer. Lists the
// skeleton settings (a second data file gives a further "_r" row), loads the
// chosen one into "skel_animation" and plays its animations and skins at a
// chosen speed and scale; a finger pans the figure. The form owns every
// control; the screen keeps plain links to them. Main thread only.
class CSceneSpine : public CSceneBase {
    // ---- Controls of the form ----
    CSkeletonAnimation* m_skeleton = nullptr;
    std::string m_animationName;
    std::string m_skeletonName;
    CRepeater* m_animations = nullptr;
    CRepeater* m_skeletons = nullptr;
    CRepeater* m_skins = nullptr;
    CLabel* m_infoAnimation = nullptr;
    CLabel* m_infoScale = nullptr;
    CLabel* m_infoTimeScale = nullptr;
    CLabel* m_infoSkin = nullptr;
    CLabel* m_infoBoneCount = nullptr;
    // ---- Touch and filter ----
    float m_lastX = 0.0f;
    float m_lastY = 0.0f;
    float m_designScale = 0.0f;
    std::string m_filter;
    // Entry name -> its setting.
    std::unordered_map<std::string, const SSkeletonSetting*> m_rows;

    static void GuiEvent_OnBtnSlowClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnFastClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPlayClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPauseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnZoomOutClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnZoomInClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPmaClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnAnimItemClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSkinItemClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSkeletonClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnTxtFilterClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnScaleClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnScaleValueClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSkinsToXmlClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

    // Multiplies the playing speed of the control and of its drawable.
    void ScaleSpeed(float factor);
    void ChooseSkeleton(CElement* row);
    void FillAnimations(spine::SkeletonDrawable* drawable);
    void FillSkins(spine::SkeletonDrawable* drawable);
    void HighlightSkeleton(const std::string& name);

public:
    static constexpr const char* kName = "SceneSpine";
    static constexpr uint32_t kHighlight = 0xFF00FF00u;
    static constexpr uint32_t kPlain = 0xFFFFFFFFu;
    static constexpr int kScalePresets = 11;

    CSceneSpine() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnTouchBegan(CKernel* kernel, int id, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int id, float x, float y) override;
    // Back to the main menu through the loading screen.
    bool OnBack(CKernel* kernel) override;

    // Lists the settings passing the filter and loads the first entry.
    void UpdateSkeletonList();
    // The figure's name, animation, skin, bones, scale and speed, and the list highlights.
    void RefreshInfo();
    // The completion of a load: the lists of the new figure, the kept animation again.
    void OnSkeletonLoaded(const std::string& name, spine::SkeletonDrawable* drawable);

    CSkeletonAnimation* GetSkeleton() const { return m_skeleton; }
    const std::string& GetSkeletonName() const { return m_skeletonName; }
    const std::string& GetAnimationName() const { return m_animationName; }
};

// Loads the skeleton into the control under the name; on completion sets its
// mix and skin and refreshes "SceneSpine" when it is open.
void SetSkeletonFile(CSkeletonAnimation* control, const std::string& name, const std::string& data,
                     const std::string& atlas, float scale, float mix, const std::string& skin);
