/*
 * Checks that the activity store opens an activity only inside its time window and collects open
 * ones by a range of codes. Adding the progress entity to the kernel also brings the activity
 * store, which is then fetched by name and given records by hand. The kernel's server time decides
 * what is open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "daily/CEntityActivity.h"
#include "progress/CEntityProgress.h"

namespace {

class ActivityEntityTest : public ::testing::Test {
protected:
    CKernel* m_kernel = nullptr;

    void SetUp() override {
        CEntityFactory::GetInstance().Clear();
        m_kernel = CKernel::GetInstance();
    }
    void TearDown() override {
        // The kernel may already be gone at this point, so it is shut down only if one exists.
        if (CKernel* kernel = CKernel::PeekInstance()) kernel->Shutdown();
        CEntityFactory::GetInstance().Clear();
    }

    static IActivities::SRecord Record(int code, int64_t start, int64_t end) {
        IActivities::SRecord record;
        record.code = code;
        record.startTime = start;
        record.endTime = end;
        return record;
    }
};

}  // namespace

TEST_F(ActivityEntityTest, ActivitiesRunInsideTheirWindowAndAreCollectedByCode) {
    ASSERT_NE(m_kernel->AddEntity("Progress", std::make_unique<CEntityProgress>()), nullptr);
    auto* activities = dynamic_cast<CEntityActivity*>(m_kernel->GetEntity("Activity"));
    ASSERT_NE(activities, nullptr) << "the profile makes its activity store";
    activities->SetRecord(Record(905, 1000, 2000));
    activities->SetRecord(Record(120, 1000, 2000));
    activities->SetRecord(Record(3, 3000, 4000));
    m_kernel->SetServerTime(1500);

    std::vector<IActivities::SRecord> found;
    activities->CollectActivities(100, 999, found);
    // 905 was stored first but is found second, because the result is in order of code.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].code, 120);
    EXPECT_EQ(found[1].code, 905);

    const struct {
        int64_t now;
        // Both ends belong to the window: 1000 and 2000 are open, 999 and 2001 are not.
        bool open;
    } times[] = {{999, false}, {1000, true}, {2000, true}, {2001, false}};
    for (const auto& t : times) {
        m_kernel->SetServerTime(t.now);
        EXPECT_EQ(activities->IsActivityOpen(120), t.open) << t.now;
    }
    EXPECT_FALSE(activities->IsActivityOpen(3));
    EXPECT_EQ(activities->GetOpenActivity(77), nullptr);
}
