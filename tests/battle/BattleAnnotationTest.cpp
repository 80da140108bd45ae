// Map annotations: their record with its bounds and defaults, the cast
// skeleton lookup, one annotation per cell, and their display.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "battle/BattleTestSupport.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAnnotationInfo.h"

namespace {

using namespace battletest;

// The displays made here share one counter, so refreshes is the sum over the annotations of a
// battle. Each display points into this object, which must therefore outlive the battle that owns
// the displays.
class CAnnotationDisplays : public CRecordingDisplays {
    class CDisplay : public IBattleDisplay {
        int* m_counter;

    public:
        explicit CDisplay(int* counter) : m_counter(counter) {}
        void RequestRefresh() override { ++*m_counter; }
    };

public:
    int made = 0;
    int refreshes = 0;
    std::unique_ptr<IBattleDisplay> CreateAnnotationDisplay(CBattleAnnotationInfo&) override {
        ++made;
        return std::make_unique<CDisplay>(&refreshes);
    }
};

class BattleAnnotationTest : public ::testing::Test {
protected:
    CTableBundle m_bundle;
    CTestHost m_host;
    CAnnotationDisplays m_displays;
    // Declared after the bundle, the host and the displays it points to, so it is destroyed before
    // them. TearDown lets go of it earlier still.
    std::unique_ptr<CBattleInfo> m_battle;
    pb::BattleArgs m_args;

    void SetUp() override {
        LoadStandardTables(m_bundle);
        const char* skeletons = R"(<skeletons><skeleton name="arrow" skel="arrow.skel"/></skeletons>)";
        // LoadSkeletonSettings takes ownership of a writable buffer, so the literal is copied
        // first, with one byte more for the terminating zero.
        auto text = std::make_unique<char[]>(std::strlen(skeletons) + 1);
        std::strcpy(text.get(), skeletons);
        m_bundle.data.LoadSkeletonSettings(std::move(text));
        m_host.data = &m_bundle.data;
        m_args = FieldBattle(7, SField{});
    }
    void TearDown() override { m_battle.reset(); }

    // The returned record lives inside m_args, so whatever a test sets on it before Build reaches
    // the battle. The back icon matters as well: a note with neither an icon nor a known skeleton
    // is left out when saving.
    pb::BattleAnnotationArgs* Add(int cell) {
        pb::BattleAnnotationArgs* note = m_args.add_annotations();
        note->set_gridid(cell);
        note->set_backicon("arrow.png");
        return note;
    }
    CBattleInfo& Build() {
        // The old battle goes first. With the assignment alone, the new one would be built while
        // the old one and its displays were still alive.
        m_battle.reset();
        m_battle = std::make_unique<CBattleInfo>(m_host, &m_displays);
        m_battle->BuildFromArgs(m_args);
        return *m_battle;
    }
    pb::BattleArgs Save() const {
        pb::BattleArgs saved;
        m_battle->SaveToArgs(&saved);
        return saved;
    }
};

TEST_F(BattleAnnotationTest, OffsetsStayWithinTheCell) {
    struct SCase {
        int given;
        int kept;
    };
    // Offsets are clamped to -32..32 on both axes: 50 becomes 32 and -40 becomes -32, while the
    // limit 32 itself and -5 pass unchanged. The save then holds the clamped number, not the given
    // one.
    for (const SCase c : {SCase{50, 32}, SCase{-40, -32}, SCase{32, 32}, SCase{-5, -5}}) {
        m_args.clear_annotations();
        Add(1)->set_offsetx(c.given);
        m_args.mutable_annotations(0)->set_offsety(c.given);
        CBattleInfo& battle = Build();
        EXPECT_EQ(battle.GetAnnotation(1)->GetOffsetX(), c.kept) << c.given;
        EXPECT_EQ(battle.GetAnnotation(1)->GetOffsetY(), c.kept) << c.given;
        EXPECT_EQ(Save().annotations(0).offsetx(), c.kept);
    }
}

TEST_F(BattleAnnotationTest, FullRecordSavesAsItCame) {
    pb::BattleAnnotationArgs* note = Add(0);
    note->set_cameramode(1);
    note->set_foreicon("fight.png");
    note->set_backcolor(0);
    note->set_forecolor(-16776961);
    note->set_castskel("arrow");
    note->set_castskin("Red");
    // Zero is a real value here and in the back colour, since both default to -1. A pause of 0
    // makes the cast play, and both zeros have to come back as set fields.
    note->set_castmintime(0.0f);
    note->set_castmaxtime(2.5f);
    note->set_offsetx(4);
    note->set_offsety(-3);
    note->set_zorder(2);
    note->set_scale(0.5f);
    note->set_rotation(90);
    note->set_curvature(-20);
    note->set_foreposx(7);
    note->set_foreposy(-8);
    CBattleInfo& battle = Build();
    const CBattleAnnotationInfo* annotation = battle.GetAnnotation(0);
    ASSERT_NE(annotation, nullptr);
    EXPECT_TRUE(annotation->PlaysCast());
    ASSERT_EQ(Save().annotations_size(), 1);
    // Comparing the serialized bytes also catches a field that was added, dropped or written as a
    // default, which a check of single values would miss.
    EXPECT_EQ(Save().annotations(0).SerializeAsString(), note->SerializeAsString())
        << Save().annotations(0).DebugString();
}

TEST_F(BattleAnnotationTest, DefaultsAndUnknownSkeletonsAreNotWritten) {
    // Built without Add, because the icon set there would be enough to get this note saved.
    pb::BattleAnnotationArgs* unknown = m_args.add_annotations();
    unknown->set_gridid(2);
    unknown->set_castskel("nothing");
    unknown->set_castmintime(1.0f);
    pb::BattleAnnotationArgs* plain = Add(3);
    plain->set_castskel("arrow");
    // A back colour of -1 and a scale of 1 equal the defaults, so the saved note must not have
    // these fields although they were given.
    plain->set_backcolor(-1);
    plain->set_scale(1.0f);
    CBattleInfo& battle = Build();
    EXPECT_EQ(battle.GetAnnotation(2)->GetCastSkeleton(), nullptr);
    EXPECT_FALSE(battle.GetAnnotation(3)->PlaysCast()) << "a pause of -1 never plays";
    const pb::BattleArgs saved = Save();
    // The note without icons or a known skeleton is not saved at all.
    ASSERT_EQ(saved.annotations_size(), 1);
    EXPECT_EQ(saved.annotations(0).gridid(), 3);
    EXPECT_EQ(saved.annotations(0).castskel(), "arrow");
    EXPECT_FALSE(saved.annotations(0).has_backcolor());
    EXPECT_FALSE(saved.annotations(0).has_scale());
    EXPECT_FALSE(saved.annotations(0).has_castmintime());
}

TEST_F(BattleAnnotationTest, OnePerCellAndEachRefreshesItsDisplay) {
    Add(5);
    Add(5)->set_foreicon("second.png");
    CBattleInfo& battle = Build();
    EXPECT_EQ(battle.GetAnnotationMap().size(), 1u);
    EXPECT_EQ(battle.GetAnnotation(5)->GetForeIcon(), "second.png");
    // Both notes got a display while loading, although the second then replaced the first in the
    // map under cell 5.
    EXPECT_EQ(m_displays.made, 2);
    // The counter includes the loading and the replaced note, so the single refresh is measured
    // against a baseline.
    const int before = m_displays.refreshes;
    EXPECT_GE(before, 1) << "loading asks for a redraw";
    battle.GetAnnotation(5)->Refresh();
    EXPECT_EQ(m_displays.refreshes, before + 1);
}

}  // namespace
