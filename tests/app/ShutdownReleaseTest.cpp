#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "HeadlessHost.h"
#include "RegisterCreators.h"
#include "TestPaths.h"
#include "app/AppTestSupport.h"
#include "graphics/knGraphics.h"
#include "input/knSystemLinks.h"
#include "model/CBattlePatchList.h"
#include "particle/knParticleManager.h"
#include "spine/SkeletonCache.h"

namespace {

// Notes at start what the kernel set up before its entities were made.
class CStartProbe : public IEntity {
public:
    static inline bool idleTimerOff = false;
    bool Init(CKernel* /*kernel*/) override {
        idleTimerOff = IsIdleTimerDisabled();
        return true;
    }
    bool Exit(CKernel* /*kernel*/) override { return true; }
};

// The game's own creators and the host's own run and quit, headless.
class ShutdownReleaseTest : public ::testing::Test {
protected:
    CTempWritableFolder m_folder;

    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        // A kernel an earlier case shut down released the cache for good.
        spine::SkeletonCache::AllowRecreateForTests();
        knFileUtilsLinux::SetBundleRoot(testsupport::BinaryDir());
        // As in a fresh process: an earlier quit in this one closed the cache.
        spine::SkeletonCache::AllowRecreateForTests();
        CEntityFactory::GetInstance().Clear();
        RegisterCreators(CEntityFactory::GetInstance());
    }
    void TearDown() override {
        CEntityFactory::GetInstance().Clear();
        spine::SkeletonCache::AllowRecreateForTests();
        SetIdleTimerDisabled(false);
        knFileUtilsLinux::SetBundleRoot("");
    }
};

TEST_F(ShutdownReleaseTest, AStartAndAQuitReleaseTheProcessWideObjects) {
    // Made before the run, as a battle and the map's effects would make them.
    ASSERT_NE(spine::SkeletonCache::instance(), nullptr);
    ASSERT_NE(knParticleManager::GetInstance(), nullptr);
    ASSERT_FALSE(CBattlePatchList::Get().empty());
    CEntityFactory::GetInstance().Register<CStartProbe>("Script");
    CStartProbe::idleTimerOff = false;
    SetIdleTimerDisabled(false);

    EXPECT_EQ(RunHeadless(2, ""), 0);
    EXPECT_TRUE(CStartProbe::idleTimerOff);
    EXPECT_EQ(CKernel::PeekInstance(), nullptr);
    EXPECT_EQ(spine::SkeletonCache::PeekInstance(), nullptr);
    EXPECT_EQ(knParticleManager::PeekInstance(), nullptr);
    EXPECT_FALSE(CBattlePatchList::IsBuilt());
}

}  // namespace
