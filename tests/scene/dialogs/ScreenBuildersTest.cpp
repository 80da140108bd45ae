/*
 * Tests the free builder functions that screens share: fitting a picture to the screen, adding
 * rows to a group list, and loading skeletons into a widget. The functions are called directly on
 * elements, most of them taken from forms opened through the harness, and the results are read
 * back from those elements. Troop and skeleton settings come from the kernel's data system, so the
 * expected files and offsets depend on its tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CElement.h"
#include "SceneHarness.h"
#include "builders/LabelBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "controls/CGroupRepeater.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "defs/SSkeletonSetting.h"
#include "spine/SkeletonCache.h"
#include "util/CVarSet.h"
#include "widgets/CSkeletonAnimation.h"

namespace {

// An earlier kernel of the process has destroyed the skeleton cache.
struct SSkeletonCacheAgain {
    SSkeletonCacheAgain() { spine::SkeletonCache::AllowRecreateForTests(); }
};

class ScreenBuildersTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so this stands before the harness: the
    // cache must be allowed again before a new kernel can ask for it.
    SSkeletonCacheAgain m_cache;
    CSceneHarness m_harness;

    // A skeleton widget on a form of its own.
    CSkeletonAnimation* Widget() {
        // The form to show is argument 0 of "SceneForm". The result is null when the scene does
        // not open or the form has no such widget, so callers assert on it.
        CVarSet arguments;
        CVarSet::AddString(arguments, "form_play_animation");
        CSceneBase* scene = m_harness.Open("SceneForm", arguments);
        return scene != nullptr ? dynamic_cast<CSkeletonAnimation*>(scene->FindElement("skel_anim"))
                                : nullptr;
    }
    const CDataSystem& Data() const { return *m_harness.GetKernel()->GetDataSystem(); }
    // The filter sees null rows too and has to reject them before reading the id. The row returned
    // belongs to the data system; null means that no row has this id.
    const STroopSetting* Troop(int id) const {
        std::vector<const STroopSetting*> found;
        Data().GetTroopSettings(&found,
                                [id](const STroopSetting* row) { return row != nullptr && row->Id == id; });
        return found.empty() ? nullptr : found.front();
    }
};

TEST_F(ScreenBuildersTest, APictureCoversTheScreenOverflowingOneWay) {
    CElement element;
    struct Case {
        float aspectWidth, aspectHeight, width, height;
    };
    // The screen is 1334 by 750. At 2:1 the full height gives 750 * 2 = 1500, wide enough, so the
    // width overflows. At 4:3 it would give only 1000, so the width rules and the height becomes
    // 1334 * 3 / 4 = 1000.5.
    const Case cases[] = {{2.0f, 1.0f, 1500.0f, 750.0f}, {4.0f, 3.0f, 1334.0f, 1000.5f}};
    for (const Case& c : cases) {
        PublicMethod::FitElementToScreen(m_harness.GetKernel(), &element, c.aspectWidth, c.aspectHeight);
        EXPECT_FLOAT_EQ(element.GetWidth(), c.width);
        EXPECT_FLOAT_EQ(element.GetHeight(), c.height);
    }
    // A null element must be ignored; returning at all is the whole check.
    PublicMethod::FitElementToScreen(m_harness.GetKernel(), nullptr, 2.0f, 1.0f);
}

TEST_F(ScreenBuildersTest, RowsAddedToAListComeAfterItsOwn) {
    CVarSet arguments;
    CVarSet::AddString(arguments, "form_controls");
    CSceneBase* scene = m_harness.Open("SceneForm", arguments);
    ASSERT_NE(scene, nullptr);
    auto* rows = dynamic_cast<CVGroupRepeater*>(scene->FindElement("vgr_rows"));
    ASSERT_NE(rows, nullptr);
    // The form brings rows of its own, so the new ones are expected from this index on.
    const size_t before = rows->GetItems().size();
    CGroupRepeaterItem* first = PublicMethod::AddGroupRows(rows, 2);
    ASSERT_EQ(rows->GetItems().size(), before + 2);
    // The first new row is returned, not the first of the list, so a caller can fill its rows from
    // there.
    EXPECT_EQ(first, rows->GetItems()[before]);
    EXPECT_TRUE(rows->IsMeasureDirty());
    // With no rows to add, or no list to add them to, there is no first row and the result is
    // null.
    EXPECT_EQ(PublicMethod::AddGroupRows(rows, 0), nullptr);
    EXPECT_EQ(PublicMethod::AddGroupRows(nullptr, 2), nullptr);
}

TEST_F(ScreenBuildersTest, ATroopShowsItsStandInOnlyWhenTheIndexNamesOne) {
    const STroopSetting* infantry = Troop(11101);
    const STroopSetting* archer = Troop(11201);
    ASSERT_NE(infantry, nullptr);
    ASSERT_NE(archer, nullptr);
    ASSERT_NE(infantry->Skeleton, nullptr);
    STroopSetting troop = *infantry;
    troop.SubDisplayIds = {archer->Id};
    struct Case {
        int index;
        const char* file;
    };
    const Case cases[] = {
        {0, "animation/troop_infantry.json"},
        {1, "animation/troop_archer.json"},
        {2, "animation/troop_infantry.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CSkeletonAnimation* widget = Widget();
        ASSERT_NE(widget, nullptr);
        CSkeletonAnimation* ready = nullptr;
        // The callback stores into a local of this iteration and is checked with no step between,
        // so it has to run before the call returns.
        EXPECT_TRUE(PublicMethod::LoadTroopSkeleton(
            m_harness.GetKernel(), widget, &troop, "Style1", c.index,
            [&ready](CSkeletonAnimation* element) { ready = element; }, 1.0f));
        EXPECT_EQ(widget->GetSkeletonFile(), c.file);
        EXPECT_EQ(ready, widget);
        EXPECT_TRUE(widget->IsVisible());
        // The troop's own skeleton's offsets, whoever stands in.
        EXPECT_FLOAT_EQ(widget->GetOffsetX(), infantry->Skeleton->UiOffsetX);
        EXPECT_FLOAT_EQ(widget->GetOffsetY(), infantry->Skeleton->UiOffsetY);
        // Each case needs a fresh widget, so the form is removed and a frame run before the next
        // one opens.
        m_harness.GetManager()->RemoveScene("SceneForm");
        m_harness.Step();
    }
}

TEST_F(ScreenBuildersTest, ARefSkinSwapsTheSkeletonAndAMissingSettingHidesTheElement) {
    const SSkeletonSetting* cavalry = Data().FindSkeletonSetting("troop_cavalry");
    ASSERT_NE(cavalry, nullptr);
    CSkeletonAnimation* widget = Widget();
    ASSERT_NE(widget, nullptr);
    // The "Elite" skin is not applied to the cavalry's own skeleton: it names another skeleton,
    // and both the json and the atlas file change with it.
    ASSERT_TRUE(PublicMethod::ShowSkeleton(widget, cavalry, "Elite", nullptr, 1.0f));
    EXPECT_EQ(widget->GetSkeletonFile(), "animation/troop_cavalry_elite.json");
    EXPECT_EQ(widget->GetAtlasFile(), "animation/troop_cavalry_elite.atlas");
    EXPECT_GT(PublicMethod::GetSkeletonAnimationDuration(widget, "Wait"), 0.0f);
    // An unknown animation lasts 0 seconds, so a caller can ask without checking the name first.
    EXPECT_EQ(PublicMethod::GetSkeletonAnimationDuration(widget, "NoSuchAnimation"), 0.0f);

    // Without a setting the call fails and hides the widget, yet the tag is still written.
    EXPECT_FALSE(
        PublicMethod::ShowSkeletonEffect(m_harness.GetKernel(), widget, "no_such_effect", "", 3, nullptr));
    EXPECT_FALSE(widget->IsVisible());
    EXPECT_EQ(widget->GetTag(), 3);
    // Restarting shows the widget again after the failed effect hid it, and a null widget is
    // ignored.
    PublicMethod::RestartSkeleton(widget);
    EXPECT_TRUE(widget->IsVisible());
    PublicMethod::RestartSkeleton(nullptr);
}

}  // namespace
