#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../WidgetTestSupport.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "controls/CControlFactory.h"
#include "file/knFileUtilsLinux.h"
#include "ports/ICameraEntity.h"
#include "ports/ICorpsCounts.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"

// A screen that files GUI event handlers and runs them when told.
class CFakeScene : public IScene {
public:
    std::string name = "SceneTest";
    std::map<std::pair<std::string, int>, GuiEventHandler> handlers;

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    std::string GetSceneName() const override { return name; }
    bool RegisterGuiEvent(const std::string& sender, int kind, GuiEventHandler handler) override {
        return handlers.emplace(std::make_pair(sender, kind), std::move(handler)).second;
    }
    // The GUI event as the game system hands it to the top scene.
    void OnGuiEvent(const SGuiEvent& event) override {
        const auto& record = static_cast<const SGuiEventRecord&>(event);
        if (record.sender == nullptr) return;
        auto found = handlers.find({record.sender->GetId(), record.id});
        if (found != handlers.end()) found->second(*this, event);
    }
};

// The scene manager: a stack of fake screens and the closes asked of it.
class CFakeSceneManager : public ISceneManager {
public:
    std::vector<IScene*> stack;
    std::vector<SceneRequest> requests;
    std::vector<std::string> closed;

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    IScene* GetModalScene() const override { return nullptr; }
    const std::vector<SceneRequest>& GetRequests() const override { return requests; }
    const std::vector<IScene*>& GetStack() const override { return stack; }
    IScene* OpenScene(const std::string& /*name*/, const IVarSet& /*arguments*/) override { return nullptr; }
    void ChangeScene(const std::string& /*name*/, const IVarSet& /*arguments*/, int /*mode*/) override {}
    IScene* CloseScene(const std::string& name) override {
        closed.push_back(name);
        return nullptr;
    }
};

// The map camera: a smoothing and a fixed shift from ground to screen.
class CFakeMapCamera : public ICameraEntity {
public:
    float smoothing = 0.1f;
    float shiftX = 0.0f;
    float shiftY = 0.0f;
    std::vector<int> applied;

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void ApplyCamera(int index) override { applied.push_back(index); }
    int GetAppliedCamera() const override { return applied.empty() ? -1 : applied.back(); }
    void GetCorner(int /*index*/, float& x, float& y) const override { x = y = 0.0f; }
    float GetZoom() const override { return 1.0f; }
    bool ScreenToWorld(float& /*x*/, float& /*y*/) const override { return true; }
    void SetSmoothing(float value) override { smoothing = value; }
    float GetSmoothing() const override { return smoothing; }
    void WorldToScreen(float& x, float& y) const override {
        x += shiftX;
        y += shiftY;
    }
};

// The entity that holds the corps, seen through its counts.
class CFakeCorpsHolder : public IEntity, public ICorpsCounts {
public:
    int gold = 0;
    int medal = 0;
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    int GetGold() const override { return gold; }
    int GetMedal() const override { return medal; }
};

// The world the kernel draws: the screen's left and right halves in two
// colours (nothing while both are 0).
class CFakeWorld : public IEntity {
public:
    uint32_t left = 0;
    uint32_t right = 0;
    int draws = 0;
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Render(CKernel* /*kernel*/) override {
        ++draws;
        if (left == 0 && right == 0) return;
        knGraphics* device = knGraphics::GetInstance();
        const float w = static_cast<float>(device->GetLogicalWidth());
        const float h = static_cast<float>(device->GetLogicalHeight());
        device->RenderRect(0.0f, 0.0f, w * 0.5f, h, left, 0);
        device->RenderRect(w * 0.5f, 0.0f, w * 0.5f, h, right, 0);
    }
};

// The game's control factory with the test's colour box.
class CControlTestFactory : public CControlFactory {
public:
    CControlTestFactory() { Register<CColorBox>("ColorBox"); }
};

// The widget fixture with the control factory as the GUI's creator and a
// kernel whose scene manager, camera and corps are fakes. Layout text given
// to UseLayouts is written to a file of the test's bundle and loaded.
class ControlsTest : public WidgetTest {
protected:
    CControlTestFactory m_controls;
    CFakeScene m_scene;
    CKernel* m_kernel = nullptr;

    void SetUp() override {
        WidgetTest::SetUp();
        m_manager->SetCreator(&m_controls);
        m_kernel = FakeKernel();
        // The kernel lives on between cases (its shutdown ends process-wide
        // services the later cases use); its fakes start afresh.
        CFakeSceneManager* scenes = Scenes();
        scenes->stack.assign(1, &m_scene);
        scenes->requests.clear();
        scenes->closed.clear();
        Camera()->smoothing = 0.1f;
        Camera()->shiftX = Camera()->shiftY = 0.0f;
        Camera()->applied.clear();
        Corps()->gold = 0;
        Corps()->medal = 0;
        m_kernel->SetTimeScale(1.0f);
        World()->left = World()->right = 0;
        World()->draws = 0;
    }

    void TearDown() override {
        Scenes()->stack.clear();
        WidgetTest::TearDown();
    }

public:
    // The process-wide kernel with the fake scene manager, camera and corps.
    static CKernel* FakeKernel() {
        if (CKernel* kernel = CKernel::PeekInstance()) {
            if (dynamic_cast<CFakeSceneManager*>(kernel->GetSystem("SceneManager")) != nullptr) return kernel;
            kernel->Shutdown();
        }
        static const std::string writable = [] {
            char pattern[] = "/tmp/mf_gui_controls_XXXXXX";
            const char* made = mkdtemp(pattern);
            return std::string(made != nullptr ? made : "/tmp");
        }();
        knFileUtilsLinux::SetWritableRoot(writable);
        CEntityFactory& factory = CEntityFactory::GetInstance();
        factory.Clear();
        factory.Register<CFakeSceneManager>("SceneManager");
        factory.Register<CFakeMapCamera>("Camera");
        factory.Register<CFakeCorpsHolder>("Multiplayer");
        CKernel* kernel = CKernel::GetInstance();
        kernel->AddSystem("World", std::make_unique<CFakeWorld>());
        factory.Clear();
        knFileUtilsLinux::SetWritableRoot("");
        return kernel;
    }

protected:
    CFakeSceneManager* Scenes() const {
        return dynamic_cast<CFakeSceneManager*>(m_kernel->GetSystem("SceneManager"));
    }
    CFakeMapCamera* Camera() const { return dynamic_cast<CFakeMapCamera*>(m_kernel->GetEntity("Camera")); }
    CFakeWorld* World() const { return dynamic_cast<CFakeWorld*>(m_kernel->GetSystem("World")); }
    CFakeCorpsHolder* Corps() const {
        return dynamic_cast<CFakeCorpsHolder*>(m_kernel->GetEntity("Multiplayer"));
    }

    // The elements of the text under "Layouts" become layouts of the manager.
    void UseLayouts(const std::string& body) {
        const std::filesystem::path file = m_bundle / "ctl" / "layouts.xml";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "<Layouts>" << body << "</Layouts>";
        ASSERT_TRUE(m_manager->LoadLayoutFile("ctl/layouts.xml"));
    }

    // Builds the first element of the text with the control factory.
    CElement* BuildControl(const std::string& xml, CElement* parent = nullptr) {
        return m_controls.Create(Parse(xml), parent != nullptr ? parent : m_manager);
    }
    template <class T>
    T* Find(const std::string& id) const {
        return dynamic_cast<T*>(m_manager->FindElement(id));
    }
};
