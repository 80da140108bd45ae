#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "resource/CRingBufferBase.h"
#include "resource/ResourceLoaded.h"
#include "resource/ResourceSystemMT.h"

namespace {

using ::testing::ElementsAre;
using Clock = std::chrono::steady_clock;

// A completion large enough that a few hundred fill the completion ring.
struct SBigRecord : vMTLoadOK {
    unsigned char payload[4072] = {};
    explicit SBigRecord(vResourceInfo* request) : vMTLoadOK(kLoaded, request) { size = sizeof(SBigRecord); }
};
static_assert(sizeof(SBigRecord) == 4096);

// Counts the request objects alive, so a test can tell that none is left.
std::atomic<int> g_liveRequests{0};

class CCountedRequest : public vResourceInfo {
public:
    CCountedRequest() { ++g_liveRequests; }
    ~CCountedRequest() override { --g_liveRequests; }
};

// A loader with its own worker thread, stepping far more often than the
// kernel's so the tests run fast.
class ResourceSystemMTTest : public ::testing::Test {
protected:
    ResourceSystemMT m_system;
    std::atomic<int> m_loads{0};
    std::atomic<bool> m_bigRecords{false};
    std::atomic<bool> m_stop{false};
    std::thread m_worker;

    void SetUp() override { g_liveRequests = 0; }
    void TearDown() override {
        StopWorker();
        EXPECT_EQ(m_system.GetRequestCount(), 0);
    }

    void StartWorker() {
        m_worker = std::thread([this] {
            while (!m_stop.load()) {
                m_system.UpdateMT(0.001f);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    void StopWorker() {
        m_stop = true;
        if (m_worker.joinable()) m_worker.join();
    }

    ResourceCreator Creator() {
        return [](const int&) -> vResourceInfo* { return new CCountedRequest(); };
    }
    ResourceWorker NullLoader() {
        return [this](vResourceInfo* request, ResourceRing* ring) {
            ++m_loads;
            if (m_bigRecords.load()) {
                ring->Push<SBigRecord>(request);
            } else {
                ring->Push<vMTLoadOK>(vMTLoadOK::kLoaded, request);
            }
        };
    }
    ResourceRelease NoRelease() {
        return [](vMTLoadOK*) {};
    }
    int Request(const std::string& name, void* owner, ResourceCallback callback) {
        return m_system.AddRequest(name, owner, std::move(callback), Creator(), NullLoader(), nullptr,
                                   NoRelease());
    }
    // Runs the main-thread step until the condition holds (or two minutes
    // pass: the bound only stops a hang).
    template <class Condition>
    bool PumpUntil(Condition condition) {
        const auto start = Clock::now();
        while (!condition()) {
            if (Clock::now() - start > std::chrono::minutes(2)) return false;
            m_system.Update(0.0f);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
};

TEST_F(ResourceSystemMTTest, TwoOwnersOfOneNameMakeOneLoadMT) {
    char owners[2];
    std::vector<void*> called;
    auto callback = [&](void* owner, const int& id, const std::string& name, void* result,
                        const bool& immediate) {
        called.push_back(owner);
        EXPECT_EQ(name, "tex_a.png");
        EXPECT_GT(id, 0);
        EXPECT_NE(result, nullptr);
        EXPECT_FALSE(immediate);
    };
    StartWorker();
    // The higher address asks first: owners are still called in address order.
    const int first = Request("tex_a.png", &owners[1], callback);
    const int second = Request("tex_a.png", &owners[0], callback);
    EXPECT_EQ(first, second);
    EXPECT_EQ(m_system.GetRequestCount(), 1);
    ASSERT_TRUE(PumpUntil([&] { return called.size() == 2; }));
    EXPECT_THAT(called, ElementsAre(&owners[0], &owners[1]));
    EXPECT_EQ(m_loads.load(), 1);
    EXPECT_EQ(m_system.GetRequestCount(), 0);
    ASSERT_TRUE(PumpUntil([] { return g_liveRequests.load() == 0; }));
}

TEST_F(ResourceSystemMTTest, SameOwnerTwiceKeepsTheNewerCallbackMT) {
    char owner;
    int older = 0;
    int newer = 0;
    Request("a", &owner, [&](void*, const int&, const std::string&, void*, const bool&) { ++older; });
    Request("a", &owner, [&](void*, const int&, const std::string&, void*, const bool&) { ++newer; });
    StartWorker();
    ASSERT_TRUE(PumpUntil([&] { return newer == 1; }));
    EXPECT_EQ(older, 0);
}

TEST_F(ResourceSystemMTTest, CancellingTheLastOwnerWhilePendingGivesNoCallbackMT) {
    char owners[2];
    int callbacks = 0;
    auto callback = [&](void*, const int&, const std::string&, void*, const bool&) { ++callbacks; };
    Request("a", &owners[0], callback);
    Request("a", &owners[1], callback);
    m_system.RemoveOwner(&owners[0], "a");
    EXPECT_EQ(m_system.GetRequestCount(), 1);
    m_system.RemoveOwner(&owners[1]);
    EXPECT_EQ(m_system.GetRequestCount(), 0);
    StartWorker();
    ASSERT_TRUE(PumpUntil([] { return g_liveRequests.load() == 0; }));
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(m_loads.load(), 0);
}

TEST_F(ResourceSystemMTTest, RandomRequestsAndCancelsLeaveNothingBehindMT) {
    constexpr int kOperations = 100000;
    constexpr int kNames = 300;
    constexpr int kOwners = 40;
    char owners[kOwners];
    // What the test expects to be waiting: name -> owners.
    std::map<std::string, std::set<void*>> waiting;
    int strayCallbacks = 0;
    int delivered = 0;
    auto callback = [&](void* owner, const int&, const std::string& name, void*, const bool&) {
        auto it = waiting.find(name);
        if (it == waiting.end() || it->second.count(owner) == 0) {
            ++strayCallbacks;
            return;
        }
        ++delivered;
        it->second.erase(owner);
        // Every owner of the name is served by this one completion.
        if (it->second.empty()) waiting.erase(it);
    };
    std::mt19937 random(12345);
    StartWorker();
    for (int i = 0; i < kOperations; ++i) {
        const std::string name = "res_" + std::to_string(random() % kNames);
        void* owner = &owners[random() % kOwners];
        const unsigned roll = random() % 100;
        if (roll < 70) {
            // Noted first: a push that waits for room delivers completions.
            waiting[name].insert(owner);
            Request(name, owner, callback);
        } else if (roll < 95) {
            m_system.RemoveOwner(owner, name);
            auto it = waiting.find(name);
            if (it != waiting.end()) {
                it->second.erase(owner);
                if (it->second.empty()) waiting.erase(it);
            }
        } else {
            m_system.RemoveOwner(owner);
            for (auto it = waiting.begin(); it != waiting.end();) {
                it->second.erase(owner);
                it = it->second.empty() ? waiting.erase(it) : std::next(it);
            }
        }
        if (i % 64 == 0) m_system.Update(0.0f);
    }
    ASSERT_TRUE(PumpUntil([&] { return m_system.GetRequestCount() == 0; }));
    EXPECT_TRUE(waiting.empty());
    EXPECT_EQ(strayCallbacks, 0);
    EXPECT_GT(delivered, 0);
    ASSERT_TRUE(PumpUntil([] { return g_liveRequests.load() == 0; }));
}

TEST_F(ResourceSystemMTTest, FullRingsDoNotDeadlockTheTwoThreadsMT) {
    // Each completion takes 4 KiB, so the worker soon waits for room in the
    // completion ring while the main thread fills the command ring without
    // ever calling Update.
    m_bigRecords = true;
    constexpr int kRequests = 90000;
    int delivered = 0;
    auto callback = [&](void*, const int&, const std::string&, void*, const bool&) { ++delivered; };
    char owner;
    // A deadlock would hang the pushes below: end the run with a message instead.
    std::atomic<bool> finished{false};
    std::thread watchdog([&finished] {
        const auto start = Clock::now();
        while (!finished.load()) {
            if (Clock::now() - start > std::chrono::seconds(60)) {
                std::fprintf(stderr, "FullRingsDoNotDeadlock: the two threads deadlocked\n");
                std::abort();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    StartWorker();
    for (int i = 0; i < kRequests; ++i) Request("big_" + std::to_string(i), &owner, callback);
    finished = true;
    watchdog.join();
    ASSERT_TRUE(PumpUntil([&] { return delivered == kRequests; }));
    EXPECT_EQ(m_loads.load(), kRequests);
    ASSERT_TRUE(PumpUntil([] { return g_liveRequests.load() == 0; }));
}

TEST_F(ResourceSystemMTTest, CallbacksMayRequestAndRemoveOwnersMT) {
    char owners[2];
    std::vector<std::string> calls;
    StartWorker();
    // The first owner's callback asks for another load and sends the second
    // owner away: the second owner is not called afterwards.
    Request("first", &owners[0], [&](void*, const int&, const std::string& name, void*, const bool&) {
        calls.push_back("owner0:" + name);
        Request("second", &owners[0], [&](void*, const int&, const std::string& next, void*, const bool&) {
            calls.push_back("owner0:" + next);
        });
        m_system.RemoveOwner(&owners[1]);
    });
    Request("first", &owners[1], [&](void*, const int&, const std::string& name, void*, const bool&) {
        calls.push_back("owner1:" + name);
    });
    ASSERT_TRUE(PumpUntil([&] { return calls.size() == 2; }));
    EXPECT_THAT(calls, ElementsAre("owner0:first", "owner0:second"));
}

TEST_F(ResourceSystemMTTest, ACallbackMayRemoveItsOwnOwnerMT) {
    char owner;
    std::vector<std::string> calls;
    // Captures too large for the function's inline room: a callback freed while
    // it runs reads freed memory below (ASan reports it).
    const std::string label(200, 'x');
    StartWorker();
    Request("self", &owner, [&, label](void*, const int&, const std::string& name, void*, const bool&) {
        m_system.RemoveOwner(&owner);
        calls.push_back(label.substr(0, 1) + name);
    });
    ASSERT_TRUE(PumpUntil([&] { return calls.size() == 1; }));
    EXPECT_THAT(calls, ElementsAre("xself"));
}

TEST_F(ResourceSystemMTTest, RefusedRequests) {
    char owner;
    EXPECT_EQ(Request(std::string(260, 'n'), &owner, nullptr), -1);
    EXPECT_GT(Request(std::string(259, 'n'), &owner, nullptr), 0);
    EXPECT_EQ(m_system.AddRequest("x", &owner, nullptr, nullptr, nullptr, nullptr, NoRelease()), -1);
    EXPECT_EQ(m_system.AddRequest("x", &owner, nullptr, nullptr, NullLoader(), nullptr, nullptr), -1);
    m_system.RemoveOwner(&owner);
}

TEST_F(ResourceSystemMTTest, DispatchFunctionGetsTheWaitersOrNull) {
    char owner;
    std::vector<bool> withWaiters;
    auto dispatch = [&](vMTLoadOK* record, WaitingLoadInfo* waiting) {
        EXPECT_EQ(record->type, vMTLoadOK::kLoaded);
        withWaiters.push_back(waiting != nullptr);
    };
    m_system.AddRequest("kept", &owner, nullptr, Creator(), NullLoader(), dispatch, NoRelease());
    m_system.AddRequest("left", &owner, nullptr, Creator(), NullLoader(), dispatch, NoRelease());
    // Already loading when the owner leaves: the completion reaches nobody.
    m_system.UpdateMT(0.0f);
    m_system.RemoveOwner(&owner, "left");
    m_system.Update(0.0f);
    EXPECT_THAT(withWaiters, ElementsAre(true, false));
    EXPECT_EQ(g_liveRequests.load(), 0);
}

TEST(ResourceRingTest, WriterWaitsAtTheEndForTheReaderThenWraps) {
    CRingBufferBase<64> ring;
    struct SRecord {
        uint64_t value;
        uint64_t pad;
    };
    for (uint64_t i = 1; i <= 4; ++i) ASSERT_TRUE(ring.Push<SRecord>(SRecord{i, 0}));
    std::vector<uint64_t> read;
    auto readOne = [&] {
        const void* head = ring.Peek();
        ASSERT_NE(head, nullptr);
        read.push_back(static_cast<const SRecord*>(head)->value);
        ring.Advance(sizeof(SRecord));
    };
    int waits = 0;
    // No room before the end and the reader at 0: the writer waits; once the
    // reader moved, it wraps to 0, and waits again until its record would not
    // reach the reader.
    ring.PushWaiting<SRecord>(
        [&] {
            ++waits;
            readOne();
        },
        SRecord{5, 0});
    EXPECT_EQ(waits, 2);
    EXPECT_THAT(read, ElementsAre(1u, 2u));
    readOne();
    readOne();
    readOne();
    EXPECT_THAT(read, ElementsAre(1u, 2u, 3u, 4u, 5u));
    EXPECT_EQ(ring.Peek(), nullptr);
}

TEST(ResourceRingTest, OversizedRecordIsRefused) {
    CRingBufferBase<64> ring;
    struct SHuge {
        unsigned char bytes[128];
    };
    EXPECT_FALSE(ring.Push<SHuge>());
    EXPECT_EQ(ring.Peek(), nullptr);
}

TEST(ResourceSystemSingletonTest, ShutdownEndsTheLoaderForGood) {
    // A kernel shut down earlier in this process has already ended it.
    int callbacks = 0;
    if (ResourceSystemMT* system = ResourceSystemMT::GetInstance()) {
        char owner;
        system->AddRequest(
            "late", &owner, [&](void*, const int&, const std::string&, void*, const bool&) { ++callbacks; },
            nullptr,
            [](vResourceInfo* request, ResourceRing* ring) {
                ring->Push<vMTLoadOK>(vMTLoadOK::kLoaded, request);
            },
            nullptr, [](vMTLoadOK*) {});
        system->UpdateMT(0.0f);
        ResourceSystemMT::Shutdown();
    }
    EXPECT_EQ(ResourceSystemMT::GetInstance(), nullptr);
    EXPECT_EQ(ResourceSystemMT::PeekInstance(), nullptr);
    EXPECT_EQ(callbacks, 0);
    {
        ResourceLoaded goneAfterShutdown;  // its destructor must not revive the loader
    }
    EXPECT_EQ(ResourceSystemMT::PeekInstance(), nullptr);
}

}  // namespace
