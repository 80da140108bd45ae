/*
 * Gives kernel tests a fixture with a temporary folder, an empty entity factory and fakes that
 * record what the kernel does with them. Creators registered through the fixture log the creation
 * and return a CFakeEntity, which logs its later calls to the same SCallLog in the order they
 * happen. Fakes have to be registered before the kernel is made, since its constructor already
 * creates through the factory. TearDown shuts down a kernel that is still there while the log and
 * the folder exist.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "IEntity.h"
#include "file/knFileUtilsLinux.h"

// What the fakes saw, in order: "Create:Name", "Init:Name", "Update:Name",
// "Exit:Name", "Delete:Name".
struct SCallLog {
    std::vector<std::string> calls;

    void Add(const std::string& call) { calls.push_back(call); }
    // The calls with the prefix, prefix removed, in order.
    std::vector<std::string> With(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            // Matches only at the start of the entry, so "Update:" doesn't pick up
            // "PostUpdate:Battle".
            if (call.rfind(prefix, 0) == 0) found.push_back(call.substr(prefix.size()));
        }
        return found;
    }
};

class CFakeEntity : public IEntity {
public:
    std::string m_name;
    // Not owned and may be null, which turns logging off. Otherwise it must outlive the entity,
    // whose destructor still writes to it.
    SCallLog* m_log = nullptr;
    // Negative until the first update, so a test can tell that none has come.
    float m_lastDt = -1.0f;
    int64_t m_serverTime = 0;

    CFakeEntity(std::string name, SCallLog* log) : m_name(std::move(name)), m_log(log) {}
    ~CFakeEntity() override {
        if (m_log != nullptr) m_log->Add("Delete:" + m_name);
    }

    bool Init(CKernel* /*kernel*/) override {
        if (m_log != nullptr) m_log->Add("Init:" + m_name);
        return true;
    }
    bool Exit(CKernel* /*kernel*/) override {
        if (m_log != nullptr) m_log->Add("Exit:" + m_name);
        return true;
    }
    void OnUpdate(CKernel* /*kernel*/, float dt) override {
        m_lastDt = dt;
        if (m_log != nullptr) m_log->Add("Update:" + m_name);
    }
    void OnPostUpdate(CKernel* /*kernel*/, float /*dt*/) override {
        if (m_log != nullptr) m_log->Add("PostUpdate:" + m_name);
    }
    void OnServerTime(CKernel* /*kernel*/, int64_t serverTime) override {
        m_serverTime = serverTime;
        if (m_log != nullptr) m_log->Add("ServerTime:" + m_name);
    }
};

// The 22 names of the kernel's construction, in their order.
inline const std::vector<std::string>& KernelRegistrationOrder() {
    static const std::vector<std::string> names = {
        "AudioSystem",  "Property",      "Camera",     "Multiplayer",  "Resource",         "DataSystem",
        "RenderSystem", "TextSystem",    "GUISystem",  "MotionSystem", "SceneManager",     "GameSystem",
        "Network",      "TimerSystem",   "UserSystem", "GuideSystem",  "UserActionSystem", "WebClient",
        "EffectSystem", "WeatherSystem", "IAPSystem",  "GameStrategy",
    };
    return names;
}

// Entities made after construction: by Start, and by the game system.
inline const std::vector<std::string>& KernelLaterEntities() {
    // FakeAll goes through these as well, so entities made after construction are also fakes
    // unless a test keeps them.
    static const std::vector<std::string> names = {"Script", "Scheduler", "Movie", "Progress",
                                                   "Headquarters"};
    return names;
}

// A fresh writable folder and a clean factory for every test; the kernel, if
// one was made, is shut down afterwards.
class KernelTest : public ::testing::Test {
protected:
    SCallLog m_log;
    std::filesystem::path m_dir;
    // Set by MakeKernel and StartKernel, and null again after ShutdownKernel.
    CKernel* m_kernel = nullptr;

    void SetUp() override {
        // mkdtemp writes the folder's name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/mf_kernel_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_dir = made;
        knFileUtilsLinux::SetWritableRoot(m_dir.string());
        // The factory is shared by the whole process, so creators and releases of an earlier test
        // would still be in it.
        CEntityFactory::GetInstance().Clear();
    }

    void TearDown() override {
        // Peeks so that no kernel is made just to be ended. Shutdown comes before Clear because it
        // runs the releases registered in the factory.
        if (CKernel* kernel = CKernel::PeekInstance()) kernel->Shutdown();
        CEntityFactory::GetInstance().Clear();
        knFileUtilsLinux::SetWritableRoot("");
        std::error_code ignored;
        // With an error code the call reports a failed removal there instead of throwing out of
        // TearDown.
        std::filesystem::remove_all(m_dir, ignored);
    }

    // Registers a logging fake under the name.
    void Fake(const std::string& name) {
        SCallLog* log = &m_log;
        // The creator stays in the factory after this function returns, so it holds copies of the
        // name and of the log's address. "Create:" is written when the kernel asks for the object,
        // not when the fake is registered.
        CEntityFactory::GetInstance().Register(name, [name, log] {
            log->Add("Create:" + name);
            return std::unique_ptr<IEntity>(new CFakeEntity(name, log));
        });
    }
    // Registers fakes for all known names except those in keep, which are left to the classes the
    // kernel registers itself.
    void FakeAll(const std::vector<std::string>& keep = {}) {
        for (const auto* list : {&KernelRegistrationOrder(), &KernelLaterEntities()}) {
            for (const std::string& name : *list) {
                if (std::find(keep.begin(), keep.end(), name) == keep.end()) Fake(name);
            }
        }
    }

    CKernel* MakeKernel() {
        // The first call constructs the kernel, and with it the objects in
        // KernelRegistrationOrder().
        m_kernel = CKernel::GetInstance();
        return m_kernel;
    }
    CKernel* StartKernel() {
        MakeKernel()->Start(1334, 750, 0, 0, nullptr, "x86_64");
        return m_kernel;
    }
    void ShutdownKernel() {
        if (CKernel* kernel = CKernel::PeekInstance()) kernel->Shutdown();
        m_kernel = nullptr;
    }
    CFakeEntity* FakeSystem(const std::string& name) const {
        // Null if there is no such system or if it is a real class instead of a fake.
        return dynamic_cast<CFakeEntity*>(m_kernel->GetSystem(name));
    }
};
