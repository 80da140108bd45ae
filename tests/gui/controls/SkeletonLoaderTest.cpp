/*
 * Compares the two functions that put a skeleton setting on a widget. GuiInitSkeletonAnimation
 * takes offsets and scale from its caller, while SetSkeletonFile uses the offsets of the setting
 * and can mirror. Both are checked directly after the call, with no frame in between.
 */
#include <gtest/gtest.h>

#include "controls/SkeletonLoaders.h"
#include "defs/SSkeletonSetting.h"
#include "gui/controls/ControlsTestSupport.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "spine/runtime/Skeleton.h"
#include "widgets/CSkeletonAnimation.h"

namespace {

// Holds one setting for the flag skeleton, with values distinct enough to show which source a
// loader used.
class SkeletonLoaderTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        spine::SkeletonCache::AllowRecreateForTests();
        m_setting.Skel = "animation/flag.json";
        m_setting.Atlas = "animation/flag.atlas";
        m_setting.UiScale = 2.0f;
        m_setting.Mix = 0.3f;
        m_setting.Skin = "Red";
        m_setting.OffsetX = 7.0f;
        m_setting.OffsetY = -3.0f;
    }
    void TearDown() override {
        // Widgets release their drawables before the cache is destroyed.
        m_manager->DeleteAllChildren(true);
        spine::SkeletonCache::destroy();
        ControlsTest::TearDown();
    }
    CSkeletonAnimation* Widget() {
        CElement* form = BuildControl(
            "<Form id=\"f\"><SkeletonAnimation id=\"sk\" resource_mt=\"false\" width=\"80\" "
            "height=\"80\"/></Form>");
        return dynamic_cast<CSkeletonAnimation*>(form->FindElement("sk"));
    }
    SSkeletonSetting m_setting;
};

TEST_F(SkeletonLoaderTest, TheScreensLoadScalesOffsetsAndReportsTheElement) {
    CSkeletonAnimation* widget = Widget();
    ASSERT_NE(widget, nullptr);
    CSkeletonAnimation* ready = nullptr;
    // The skin does not exist, yet the load succeeds. The callback writes to a local variable and
    // has run by the time the call returns.
    ASSERT_TRUE(
        PublicMethod::GuiInitSkeletonAnimation(widget, m_setting, "NoSuchSkin", 5.0f, 6.0f, 0.5f,
                                               [&ready](CSkeletonAnimation* element) { ready = element; }));
    EXPECT_EQ(ready, widget);
    // The caller's 5 and 6 win over the 7 and -3 in the setting.
    EXPECT_FLOAT_EQ(widget->GetOffsetX(), 5.0f);
    EXPECT_FLOAT_EQ(widget->GetOffsetY(), 6.0f);
    ASSERT_NE(widget->GetDrawable(), nullptr);
    // "ui-scale" 2 times the caller's 0.5.
    EXPECT_FLOAT_EQ(widget->GetDrawable()->getSkeleton()->scaleX, 1.0f * CGuiManager::GetContentScale());
}

TEST_F(SkeletonLoaderTest, TheBattleLoadMirrorsAndWaits) {
    for (bool mirrored : {false, true}) {
        CSkeletonAnimation* widget = Widget();
        ASSERT_NE(widget, nullptr);
        // A copy, because the load moves the widget itself by the setting's offsets, 7 and -3.
        const knVec2 before = widget->GetPosition();
        ASSERT_TRUE(SetSkeletonFile(widget, m_setting, mirrored));
        spine::SkeletonDrawable* drawable = widget->GetDrawable();
        ASSERT_NE(drawable, nullptr);
        EXPECT_EQ(drawable->getSkeleton()->scaleX < 0.0f, mirrored);
        EXPECT_EQ(drawable->getLastAnimationName(), "Wait");
        EXPECT_FLOAT_EQ(widget->GetPosition().x - before.x, 7.0f);
        EXPECT_FLOAT_EQ(widget->GetPosition().y - before.y, -3.0f);
        // The next pass builds a form with the same ids.
        m_manager->DeleteAllChildren(true);
    }
}

}  // namespace
