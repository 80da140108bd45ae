#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "TestPaths.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "resource/ResourceSystemMT.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "texture/knTextureData.h"

// A recording device, the demo content as the bundle and a fresh skeleton
// cache for every case. The resource loader's two steps are run by hand.
class SpineRecordingTest : public ::testing::Test {
protected:
    std::unique_ptr<knRecordingGraphics> m_device;
    spine::SkeletonCache* m_cache = nullptr;

    void SetUp() override {
        knFileUtilsLinux::SetBundleRoot(testsupport::SourceDir() + "/content");
        // The file utilities remember the thread that makes them as the main
        // thread, as the game's start-up does before the worker runs.
        knFileUtils::GetInstance();
        m_device = std::make_unique<knRecordingGraphics>();
        knGraphics::SetInstance(m_device.get());
        m_device->Init(1334, 750, 0, 1334, 750);
        m_device->CreateDefaultShaders();
        knTextureData::RebuildExtensionList();
        spine::SkeletonCache::AllowRecreateForTests();
        m_cache = spine::SkeletonCache::instance();
        spine::SkeletonDrawable::PrepareBuffers();
    }

    void TearDown() override {
        Pump();
        spine::SkeletonCache::destroy();
        spine::SkeletonDrawable::FreeBuffers();
        knGraphics::SetInstance(nullptr);
        m_device.reset();
        knFileUtilsLinux::SetBundleRoot("");
    }

    // One worker step and one main-thread step.
    static void Step() {
        ResourceSystemMT* loader = ResourceSystemMT::GetInstance();
        loader->UpdateMT(0.0f);
        loader->Update(0.0f);
    }
    static void Pump() {
        for (int i = 0; i < 4; ++i) Step();
    }
    static int Requests() { return ResourceSystemMT::GetInstance()->GetRequestCount(); }

    spine::SkeletonDrawable* Soldier(bool async, spine::SkeletonCache::Completion completion = {}) {
        return m_cache->CreateDrawable("animation/soldier.json", "animation/soldier.atlas", false, completion,
                                       "", async, 1.0f);
    }
};
