#pragma once

// A kernel whose "Camera" is the map library's own, made through the
// factory as the game makes it, over a recording device of the design size;
// every other system and entity is a logging fake.

#include <gtest/gtest.h>

#include <vector>

#include "CEntityCamera.h"
#include "CGuiManager.h"
#include "IEventReceiver.h"
#include "RegisterMapCreators.h"
#include "SGuiEventRecord.h"
#include "graphics/knGraphics.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "input/knTouchTracker.h"
#include "spine/SkeletonCache.h"
#include "kernel/KernelTestSupport.h"

namespace maptest {

// What reached the GUI manager's receiver: (event type, argument).
class CEventLog : public IEventReceiver {
public:
    std::vector<std::pair<int, int64_t>> events;

    void OnInputEvent(const SGuiEvent& event) override {
        const auto& record = static_cast<const SGuiEventRecord&>(event);
        events.emplace_back(record.GetEventType(), record.value);
    }
    int Count(int type, int64_t value) const {
        int n = 0;
        for (const auto& [t, v] : events) n += (t == type && v == value) ? 1 : 0;
        return n;
    }
};

class MapTest : public KernelTest {
protected:
    knRecordingGraphics m_device;
    knGraphics* m_previousDevice = nullptr;
    CEventLog m_events;

    void SetUp() override {
        KernelTest::SetUp();
        // An earlier kernel of the same run destroyed the skeleton cache.
        spine::SkeletonCache::AllowRecreateForTests();
        m_previousDevice = knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
        FakeAll({"Camera"});
        RegisterMapCreators(CEntityFactory::GetInstance());
        StartKernel();
        // The settings entity is a fake: the speed setting at its default.
        const int speed = 1;
        m_kernel->GetSettings().Add("GameSpeed", CVariableTable::kTypeInt, &speed);
        CGuiManager::GetInstance()->SetReceiver(&m_events);
        knTouchTracker::GetInstance().Clear();
    }
    void TearDown() override {
        knTouchTracker::GetInstance().Clear();
        CGuiManager::DestroyInstance();
        KernelTest::TearDown();
        knGraphics::SetInstance(m_previousDevice);
    }

    CEntityCamera* Camera() const { return dynamic_cast<CEntityCamera*>(m_kernel->GetCamera()); }
    // Frames of 1/60 s through the kernel's own update.
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) m_kernel->Update(1.0f / 60.0f);
    }
};

}  // namespace maptest
