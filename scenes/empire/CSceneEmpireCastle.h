#pragma once

#include "CSceneTmpForm.h"

class CEntityEmpire;

// "SceneEmpireCastle" (form "form_empire_castle"): the capital as a picture
// of its eight buildings with the mode buttons. A tapped building opens its
// screen when owned, else the construction screen or the tip of what it
// needs. Back returns to the empire map. Main thread only.
class CSceneEmpireCastle : public CSceneTmpForm {
public:
    static constexpr const char* kName = "SceneEmpireCastle";
    static constexpr const char* kForm = "form_empire_castle";
    static constexpr const char* kChangedEvent = "SceneEvent_EmpireBuildingChanged";
    static constexpr int kAllTasksDoneBox = 0;
    static constexpr float kDotsPeriod = 60.0f;
    // How long the burst over a new building shows.
    static constexpr float kBuildBurstTime = 1.0f;
    enum EType : int {
        kCastle = 1,
        kSmithy,
        kOffice,
        kLibrary,
        kCollection,
        kTreasure,
        kArena,
        kPrincess,
    };

private:
    CEntityEmpire* m_empire = nullptr;
    CElement* m_background = nullptr;
    CElement* m_buildings = nullptr;
    CElement* m_smoke = nullptr;
    CElement* m_build = nullptr;
    float m_buildLeft = 0.0f;
    // The legend chapter whose library opens once the castle is ready.
    int m_libraryChapter = 0;
    // Back from a famous family's map: the library and the family list open once entered.
    bool m_openFamilies = false;
    // One accumulator for every castle screen.
    static float s_dotsTime;

    static void OnBuildingClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void Layout();
    void RefreshBuildings();
    void PlayBuilt(int type);
    void OpenOwned(int type);
    void OpenLibrary(int chapterId);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnReady() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnChildSceneClosed(const std::string& name) override;
    bool OnBack(CKernel* kernel) override;

    // The building's tap: its screen, the construction or the requirement's tip.
    void TapBuilding(int type);
    void RefreshCastleDots();
    static const char* ImageButton(int type);
    static const char* LabelButton(int type);
};
