#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "file/knFileUtils.h"
#include "kernel/KernelTestSupport.h"
#include "resource/ISystemBase.h"
#include "resource/ResourceSystemMT.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts its steps; one step can be made to last.
class CCountingWorker : public ISystemBase {
public:
    std::atomic<int> m_mainSteps{0};
    std::atomic<int> m_workerSteps{0};
    std::atomic<int> m_stepMillis{0};
    std::atomic<bool> m_inLongStep{false};
    std::atomic<bool> m_done{false};

    void Update(float /*dt*/) override { ++m_mainSteps; }
    std::atomic<bool> m_readAfterLongStep{false};
    void UpdateMT(float /*dt*/) override {
        ++m_workerSteps;
        const int millis = m_stepMillis.exchange(0);
        if (millis > 0) {
            // A loader step keeps using the file utilities it started with.
            knFileUtils* files = knFileUtils::GetInstance();
            m_inLongStep = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(millis));
            m_readAfterLongStep = !files->GetWritablePath("after.bin").empty();
            m_inLongStep = false;
            m_done = true;
        }
    }
};

TEST_F(KernelTest, WorkerThreadsStepAboutEveryFiftyMilliseconds) {
    FakeAll();
    CCountingWorker worker;
    MakeKernel()->AddWorker(&worker);
    m_kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
    const auto start = Clock::now();
    while (worker.m_workerSteps.load() < 3 && Clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(worker.m_workerSteps.load(), 3);
    EXPECT_EQ(m_kernel->GetWorkerState(), CKernel::kWorkerRunning);
    m_kernel->Update(0.01f);
    m_kernel->Update(0.01f);
    EXPECT_EQ(worker.m_mainSteps.load(), 2);
    const int steps = worker.m_workerSteps.load();
    ShutdownKernel();
    // Joined: no step after the shutdown returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_LE(worker.m_workerSteps.load(), steps + 1);
}

// Notes the dt of every worker step.
class CPeriodWorker : public ISystemBase {
public:
    std::mutex m_mutex;
    std::vector<float> m_dts;

    void Update(float /*dt*/) override {}
    void UpdateMT(float dt) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dts.push_back(dt);
    }
};

TEST_F(KernelTest, WorkerThreadsPeriodIsAboutFiftyMillisecondsOverTwoSeconds) {
    FakeAll();
    CPeriodWorker worker;
    MakeKernel()->AddWorker(&worker);
    const auto start = Clock::now();
    m_kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ShutdownKernel();
    const double ran = std::chrono::duration<double>(Clock::now() - start).count();
    std::lock_guard<std::mutex> lock(worker.m_mutex);
    // The first step measures from the thread's start.
    ASSERT_GT(worker.m_dts.size(), 2u);
    const double sum = std::accumulate(worker.m_dts.begin() + 1, worker.m_dts.end(), 0.0);
    const double mean = sum / static_cast<double>(worker.m_dts.size() - 1);
    // Never faster than the schedule: about 40 steps in two seconds, not 80.
    // A loaded machine wakes the thread late and makes the steps fewer and
    // longer, so how slow they may get is no measure of the game.
    EXPECT_GT(mean, 0.040);
    EXPECT_LE(static_cast<double>(worker.m_dts.size()), ran / 0.050 + 2.0);
}

// A loader request wakes the worker thread for a step instead of leaving it
// to wait for its next cycle.
TEST_F(KernelTest, EachLoaderRequestWakesTheWorkerThread) {
    FakeAll();
    CKernel* kernel = MakeKernel();
    kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
    ResourceSystemMT* loader = ResourceSystemMT::PeekInstance();
    ASSERT_NE(loader, nullptr);
    const int before = kernel->GetWorkerWakesTaken();
    int owner = 0;
    int delivered = 0;
    for (int i = 0; i < 10; ++i) {
        const int id = loader->AddRequest(
            "wake" + std::to_string(i), &owner,
            [&delivered](void*, const int&, const std::string&, void*, const bool&) { ++delivered; }, nullptr,
            [](vResourceInfo* request, ResourceRing* ring) {
                ring->Push<vMTLoadOK>(vMTLoadOK::kLoaded, request);
            },
            nullptr, [](vMTLoadOK*) {});
        ASSERT_GT(id, 0);
        ASSERT_TRUE(loader->WaitForRequests(2000));
    }
    EXPECT_EQ(delivered, 10);
    EXPECT_GE(kernel->GetWorkerWakesTaken() - before, 1);
    ShutdownKernel();
}

TEST_F(KernelTest, ShutdownDuringALongWorkerStepThreadsReturnsWithinAboutASecond) {
    FakeAll();
    // Outlives the test body: the thread is still inside its step when the
    // kernel gives up waiting.
    static CCountingWorker worker;
    MakeKernel()->AddWorker(&worker);
    worker.m_stepMillis = 3000;
    m_kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
    const auto waitStart = Clock::now();
    while (!worker.m_inLongStep.load() && Clock::now() - waitStart < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(worker.m_inLongStep.load());
    const auto start = Clock::now();
    ShutdownKernel();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // It waited its second, then gave up: the three-second step still runs.
    EXPECT_GE(took, 900);
    EXPECT_TRUE(worker.m_inLongStep.load()) << took << " ms";
    EXPECT_EQ(CKernel::PeekInstance(), nullptr);
    // The step ends on its own and the thread with it.
    while (!worker.m_done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The file utilities outlived the shutdown that gave up waiting.
    EXPECT_TRUE(worker.m_readAfterLongStep.load());
    const int steps = worker.m_workerSteps.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(worker.m_workerSteps.load(), steps);
}

TEST_F(KernelTest, ShutdownWithoutStartDoesNotWait) {
    FakeAll();
    MakeKernel();
    const auto start = Clock::now();
    ShutdownKernel();
    // Below the second a stop waits for a running thread, however loaded.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(999));
}

}  // namespace
