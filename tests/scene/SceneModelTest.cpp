/*
 * Checks who owns a map that a screen attaches: the kernel holds it under the given name, and it
 * leaves the kernel when the screen is destroyed. The fake map logs its Init, Exit and deletion,
 * so one comparison covers both the calls and their order. Kernel and entity factory are shared by
 * the whole process, so the fixture clears them around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "CSceneMVC.h"

namespace {

std::vector<std::string> g_log;

class CFakeMap : public IEntity {
    std::string m_name;

public:
    explicit CFakeMap(std::string name) : m_name(std::move(name)) {}
    ~CFakeMap() override { g_log.push_back("deleted " + m_name); }
    bool Init(CKernel*) override {
        g_log.push_back("Init " + m_name);
        return true;
    }
    bool Exit(CKernel*) override {
        g_log.push_back("Exit " + m_name);
        return true;
    }
};

// The overrides do nothing, which leaves attaching and releasing to the base class.
class CMapScreen : public CSceneMapContainer {
public:
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const IVarSet&) override { return true; }
};

class SceneModelTest : public ::testing::Test {
protected:
    CKernel* m_kernel = nullptr;

    void SetUp() override {
        CEntityFactory::GetInstance().Clear();
        m_kernel = CKernel::GetInstance();
        g_log.clear();
    }
    void TearDown() override {
        // Skipped when there is no kernel instance to shut down.
        if (CKernel* kernel = CKernel::PeekInstance()) kernel->Shutdown();
        CEntityFactory::GetInstance().Clear();
    }
};

}  // namespace

TEST_F(SceneModelTest, TheFirstMapStaysAttachedAndGoesWithTheScreen) {
    auto screen = std::make_unique<CMapScreen>();
    screen->SetKernel(m_kernel);
    auto first = std::make_unique<CFakeMap>("first");
    IEntity* firstMap = first.get();
    screen->AttachMap("BattleMap", std::move(first));
    screen->AttachMap("OtherMap", std::make_unique<CFakeMap>("second"));
    EXPECT_EQ(screen->GetModelName(), "BattleMap");
    EXPECT_EQ(m_kernel->GetEntity("BattleMap"), firstMap);
    EXPECT_EQ(m_kernel->GetEntity("OtherMap"), nullptr);
    screen.reset();
    EXPECT_EQ(m_kernel->GetEntity("BattleMap"), nullptr);
    // The second map is deleted without ever seeing Init, while the first gets Exit before its
    // deletion.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Init first", "deleted second", "Exit first", "deleted first"}));
}

// The map was added to the kernel directly, so the screen's destructor must not remove it.
TEST_F(SceneModelTest, AScreenWithoutAMapReleasesNothing) {
    m_kernel->AddEntity("BattleMap", std::make_unique<CFakeMap>("kept"));
    {
        CMapScreen screen;
        screen.SetKernel(m_kernel);
    }
    EXPECT_NE(m_kernel->GetEntity("BattleMap"), nullptr);
}
