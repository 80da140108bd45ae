/*
 * Follows a motion through its life: taken from the free list, held for its delay, raised and
 * faded until its alpha reaches 0.2, then put back. Most tests move time with the kernel's Update
 * and read the outcome from the motion list; one calls the static step directly.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "kernel/SystemTestSupport.h"
#include "systems/CMotionSystem.h"

namespace {

class MotionSystemTest : public SystemTest {
protected:
    CMotionSystem* m_motion = nullptr;

    void SetUp() override {
        SystemTest::SetUp();
        FakeAll({"MotionSystem"});
        FakeCamera();
        StartKernel();
        m_motion = dynamic_cast<CMotionSystem*>(m_kernel->GetSystem("MotionSystem"));
        ASSERT_NE(m_motion, nullptr);
    }

    // Needs a live motion, as front() on an empty list is undefined.
    const CMotionSystem::SMotion& First() const { return m_motion->GetMotionList()->live.front(); }
};

TEST_F(MotionSystemTest, InitMakesTenFreeMotions) {
    const CMotionSystem::SMotionList* list = m_motion->GetMotionList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->freeCount, 10);
    EXPECT_EQ(list->free.size(), 10u);
    EXPECT_TRUE(list->live.empty());
    ASSERT_NE(list->text, nullptr);
}

TEST_F(MotionSystemTest, AMotionWaitsThenRisesAndFadesToItsEnd) {
    m_motion->AddMotion(100.0f, 200.0f, "-25", 0xFF0000FFu, 2.0f, 0.5f);
    EXPECT_EQ(m_motion->GetMotionList()->freeCount, 9);
    // The delay only counts down.
    m_kernel->Update(0.25f);
    EXPECT_FLOAT_EQ(First().alpha, 1.0f);
    EXPECT_FLOAT_EQ(First().y, 200.0f);
    m_kernel->Update(0.25f);
    m_kernel->Update(0.25f);
    // Two updates used up the 0.5 s delay, so only the third counts: alpha is 1 - 0.125 = 0.875
    // and y is 200 - 20 = 180.
    EXPECT_FLOAT_EQ(First().alpha, 1.0f - 0.5f * 0.25f);
    EXPECT_FLOAT_EQ(First().y, 200.0f - 40.0f * 2.0f * 0.25f);
    // From 0.875 the alpha reaches 0.2 after 1.35 s more.
    for (int i = 0; i < 5; ++i) m_kernel->Update(0.25f);
    // Five more steps take off 0.625 and leave 0.25, still above the end; the sixth passes it.
    ASSERT_EQ(m_motion->GetMotionList()->live.size(), 1u);
    m_kernel->Update(0.25f);
    EXPECT_TRUE(m_motion->GetMotionList()->live.empty());
    EXPECT_EQ(m_motion->GetMotionList()->freeCount, 10);
}

// False means the motion has ended: 0.25 - 0.25 would give 0, but alpha stops at 0.2.
TEST_F(MotionSystemTest, TheStepClampsAlphaAtItsEnd) {
    CMotionSystem::SMotion motion;
    motion.alpha = 0.3f;
    EXPECT_TRUE(CMotionSystem::StepMotion(motion, 0.1f));
    EXPECT_FLOAT_EQ(motion.alpha, 0.25f);
    EXPECT_FALSE(CMotionSystem::StepMotion(motion, 0.5f));
    EXPECT_FLOAT_EQ(motion.alpha, 0.2f);
}

TEST_F(MotionSystemTest, MoreMotionsThanFreeOnesGrowTheList) {
    for (int i = 0; i < 12; ++i) m_motion->AddMotion(0.0f, 0.0f, "1", 0xFFFFFFFFu, 1.0f, 0.0f);
    EXPECT_EQ(m_motion->GetMotionList()->live.size(), 12u);
    EXPECT_EQ(m_motion->GetMotionList()->freeCount, 0);
    // Fading from 1 to 0.2 at 0.5 a second takes 1.6 s, so four half-second steps end all twelve.
    // The two extra motions stay in the free list.
    for (int i = 0; i < 4; ++i) m_kernel->Update(0.5f);
    EXPECT_TRUE(m_motion->GetMotionList()->live.empty());
    EXPECT_EQ(m_motion->GetMotionList()->freeCount, 12);
}

TEST_F(MotionSystemTest, DrawingAppliesTheMapCameraOne) {
    m_motion->AddMotion(10.0f, 10.0f, "7", 0xFFFFFFFFu, 1.0f, 0.0f);
    // Drops earlier entries so that only this Draw is counted.
    Camera()->m_applyLog.clear();
    m_kernel->Draw();
    // The motion system is drawn twice, the second time over the rest.
    EXPECT_EQ(Camera()->m_applyLog, (std::vector<int>{1, 1}));
    ShutdownKernel();
}

}  // namespace
