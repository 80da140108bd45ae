#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CGuiCreatorBase.h"
#include "CGuiManager.h"
#include "CSceneBase.h"
#include "CSceneManager.h"
#include "SceneHarness.h"
#include "TestPaths.h"
#include "anim/CGUIActionManager.h"
#include "support/GameFolders.h"
#include "util/CVarSet.h"

// A screen that writes what happens to it into a shared log. Scenes named
// with a trailing "*" load the animated window form, others a plain one.
class CLogScene : public CSceneBase {
public:
    static inline std::vector<std::string>* log = nullptr;

    static void Note(const std::string& line) {
        if (log != nullptr) log->push_back(line);
    }

    ~CLogScene() override { Note(m_name + ": deleted"); }
    bool Init(CKernel* /*kernel*/) override {
        Note(m_name + ": Init");
        return true;
    }
    bool Exit(CKernel* /*kernel*/) override {
        Note(m_name + ": Exit");
        return true;
    }
    bool OnEntry(const IVarSet& /*arguments*/) override {
        Note(m_name + ": OnEntry");
        return LoadForm(m_name.back() == '*' ? "form_anim" : "form_plain", true);
    }
    void OnAfterEntry(bool /*entered*/) override { Note(m_name + ": OnAfterEntry"); }
    void OnExit() override {
        Note(m_name + ": OnExit");
        CSceneBase::OnExit();
    }
    void OnChildSceneClosed(const std::string& name) override {
        Note(m_name + ": OnChildSceneClosed(" + name + ")");
    }
};

// A scene manager with its registry and screens that log, a GUI manager
// with two small forms and a live action manager; no kernel.
class SceneStackFixture : public ::testing::Test {
protected:
    std::vector<std::string> m_log;
    std::filesystem::path m_folder;
    std::unique_ptr<CGUIActionManager> m_actions;
    CSceneManager m_manager;

    void SetUp() override {
        CGuiManager::DestroyInstance();
        CGuiManager* gui = CGuiManager::GetInstance();
        gui->SetCreator(CGuiCreatorBase::GetInstance());
        gui->SetScreenSize(1334, 750);
        m_folder =
            testsupport::GameTempRoot() /
            ("mf_scene_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(m_folder);
        const std::filesystem::path layout = m_folder / "layout.xml";
        std::ofstream(layout) << R"(<Layouts>
  <Form id="form_plain" width="400" height="200" sound=""/>
  <Form id="form_anim" anim="true" width="400" height="200" sound=""/>
</Layouts>)";
        // The game's own layout file, read from the sources.
        knFileUtils::GetInstance()->AllowFile(testsupport::SourceDir() + "/content/layout/layout.xml");
        gui->SetLayoutFiles({layout.string(), testsupport::SourceDir() + "/content/layout/layout.xml"});
        gui->LoadLayouts();
        m_actions = std::make_unique<CGUIActionManager>();
        CLogScene::log = &m_log;
        UseHarnessScreens();
        m_manager.Init(nullptr);
        for (const char* name : {"A", "B", "C", "X", "Y", "B*"}) {
            m_manager.GetRegistry().Register(name, std::make_unique<CSceneCreator<CLogScene>>());
        }
    }

    void TearDown() override {
        m_manager.Exit(nullptr);
        CLogScene::log = nullptr;
        m_actions.reset();
        CGuiManager::DestroyInstance();
        std::filesystem::remove_all(m_folder);
    }

    // Opens the scenes and lets them join the stack.
    void Build(const std::vector<std::string>& names) {
        CVarSet none;
        for (const std::string& name : names) m_manager.OpenScene(name, none);
        Step(0.0f);
        m_log.clear();
    }

    // One frame: the GUI's actions, then the manager's step.
    void Step(float dt) {
        m_actions->Update(dt);
        m_manager.OnUpdate(nullptr, dt);
    }

    std::vector<std::string> Stack() const {
        std::vector<std::string> names;
        for (IScene* scene : m_manager.GetStack()) names.push_back(static_cast<CSceneBase*>(scene)->GetName());
        return names;
    }
};
