/*
 * Checks a registry that finds creators by class name and owns them. Register takes a creator over
 * and returns the number now held, or 0 when it refuses; Unregister returns the number left.
 * Creators that count themselves and make objects carrying their id show which one answered a
 * lookup and whether each was destroyed in time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "util/CCreatorMgr.h"

namespace {

// The count shows that the creator runs the real constructor and destructor; the tag shows that
// the object was initialised.
struct Widget {
    static inline int live = 0;
    int tag = 7;
    Widget() { ++live; }
    ~Widget() { --live; }
};

struct Gadget {
    int tag = 9;
};

// Counts the creators alive, so ownership faults show as counts (and as leaks
// under ASan).
class CountedCreator : public ICreator {
public:
    static inline int live = 0;
    int id = 0;

    explicit CountedCreator(int creatorId) : id(creatorId) { ++live; }
    ~CountedCreator() override { --live; }
    // The object is an int holding the creator's id, so a caller can tell who made it. Destroy
    // must cast back to the same type, as deleting through void* is undefined.
    void* Create() override { return new int(id); }
    void Destroy(void* object) override { delete static_cast<int*>(object); }
};

// Looks up and creates by the same name, then gives the object back to the creator found, since
// only that one knows its type. Returns -1 for an unknown name, an id no test uses.
int CreatedId(CCreatorMgr& mgr, const char* name) {
    ICreator* creator = mgr.Find(name);
    if (creator == nullptr) return -1;
    void* object = mgr.Create(name);
    const int id = *static_cast<int*>(object);
    creator->Destroy(object);
    return id;
}

class CCreatorMgrTest : public ::testing::Test {
protected:
    // Runs after the test body's locals are gone, so every manager has been destroyed by now and a
    // creator still alive has leaked.
    void TearDown() override { EXPECT_EQ(CountedCreator::live, 0); }
};

TEST_F(CCreatorMgrTest, CreatesObjectsOfTheRegisteredClass) {
    CCreatorMgr mgr;
    EXPECT_EQ(mgr.Register("Widget", std::make_unique<CCreator<Widget>>()), 1);
    EXPECT_EQ(mgr.Register("Gadget", std::make_unique<CCreator<Gadget>>()), 2);

    auto* widget = static_cast<Widget*>(mgr.Create("Widget"));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->tag, 7);
    EXPECT_EQ(Widget::live, 1);
    mgr.Find("Widget")->Destroy(widget);
    EXPECT_EQ(Widget::live, 0);
    // Destroying null must be harmless, as with delete.
    mgr.Find("Widget")->Destroy(nullptr);

    auto* gadget = static_cast<Gadget*>(mgr.Create("Gadget"));
    ASSERT_NE(gadget, nullptr);
    EXPECT_EQ(gadget->tag, 9);
    mgr.Find("Gadget")->Destroy(gadget);

    EXPECT_EQ(mgr.Find("Unknown"), nullptr);
    EXPECT_EQ(mgr.Create("Unknown"), nullptr);
    EXPECT_EQ(mgr.Create(nullptr), nullptr);
}

TEST_F(CCreatorMgrTest, UnregisterDestroysOnlyThatCreator) {
    CCreatorMgr mgr;
    mgr.Register("A", std::make_unique<CountedCreator>(1));
    mgr.Register("B", std::make_unique<CountedCreator>(2));
    mgr.Register("C", std::make_unique<CountedCreator>(3));
    ASSERT_EQ(CountedCreator::live, 3);

    // Three were held, so two are left; A and C must still be found after B is taken out.
    EXPECT_EQ(mgr.Unregister("B"), 2);
    EXPECT_EQ(CountedCreator::live, 2);
    EXPECT_EQ(mgr.Find("B"), nullptr);
    EXPECT_EQ(CreatedId(mgr, "A"), 1);
    EXPECT_EQ(CreatedId(mgr, "C"), 3);

    // An absent or null name removes nothing, and the unchanged count of 2 is returned.
    EXPECT_EQ(mgr.Unregister("B"), 2);
    EXPECT_EQ(mgr.Unregister(nullptr), 2);
    EXPECT_EQ(CountedCreator::live, 2);
}

TEST_F(CCreatorMgrTest, ClearAndDestructorDestroyEveryCreator) {
    {
        CCreatorMgr mgr;
        for (int i = 0; i < 10; ++i)
            mgr.Register(("S" + std::to_string(i)).c_str(), std::make_unique<CountedCreator>(i));
        EXPECT_EQ(CountedCreator::live, 10);
        mgr.Clear();
        EXPECT_EQ(CountedCreator::live, 0);
        EXPECT_EQ(mgr.Find("S1"), nullptr);
        // The count starts again from 1, so a cleared manager can be used like a new one.
        EXPECT_EQ(mgr.Register("After", std::make_unique<CountedCreator>(11)), 1);
        EXPECT_EQ(CreatedId(mgr, "After"), 11);
        // These four are left in place for the destructor at the end of the block.
        for (int i = 0; i < 4; ++i)
            mgr.Register(("T" + std::to_string(i)).c_str(), std::make_unique<CountedCreator>(i));
    }
    EXPECT_EQ(CountedCreator::live, 0);
}

TEST_F(CCreatorMgrTest, NullCreatorOrNameIsNotRegistered) {
    CCreatorMgr mgr;
    EXPECT_EQ(mgr.Register("Null", nullptr), 0);
    // Ownership has already been passed on, so the refused creator must be destroyed and not
    // leaked; the live count checks that.
    EXPECT_EQ(mgr.Register(nullptr, std::make_unique<CountedCreator>(1)), 0);
    EXPECT_EQ(CountedCreator::live, 0);
    EXPECT_EQ(mgr.Find("Null"), nullptr);
}

TEST_F(CCreatorMgrTest, SecondRegistrationOfANameWinsUntilUnregistered) {
    CCreatorMgr mgr;
    EXPECT_EQ(mgr.Register("Scene", std::make_unique<CountedCreator>(1)), 1);
    // The count of 2 shows that the older creator is kept behind the newer one, not replaced.
    EXPECT_EQ(mgr.Register("Scene", std::make_unique<CountedCreator>(2)), 2);
    EXPECT_EQ(CreatedId(mgr, "Scene"), 2);
    // Enough entries to rebuild the table twice; the newer one stays first.
    for (int i = 0; i < 8; ++i)
        mgr.Register(("X" + std::to_string(i)).c_str(), std::make_unique<CountedCreator>(100));
    EXPECT_EQ(CreatedId(mgr, "Scene"), 2);

    // Ten entries are held: two named Scene and eight others. The first call removes creator 2 and
    // uncovers creator 1; the next removes that one too, leaving eight.
    EXPECT_EQ(mgr.Unregister("Scene"), 9);
    EXPECT_EQ(CreatedId(mgr, "Scene"), 1);
    EXPECT_EQ(mgr.Unregister("Scene"), 8);
    EXPECT_EQ(mgr.Find("Scene"), nullptr);
}

TEST_F(CCreatorMgrTest, CollidingNamesFindTheirOwnCreators) {
    // Two short names with one 31-bit hash.
    const char* first = "aqcAv";
    const char* second = "waAla";
    // Guards the test itself: if the hash changed, the names would no longer collide and the
    // checks below would prove little. A lookup by hash alone would give both names the same
    // creator.
    ASSERT_EQ(StrHash(first), StrHash(second));
    CCreatorMgr mgr;
    mgr.Register(first, std::make_unique<CountedCreator>(1));
    mgr.Register(second, std::make_unique<CountedCreator>(2));
    EXPECT_EQ(CreatedId(mgr, first), 1);
    EXPECT_EQ(CreatedId(mgr, second), 2);
    EXPECT_EQ(mgr.Unregister(second), 1);
    EXPECT_EQ(CreatedId(mgr, first), 1);
    EXPECT_EQ(mgr.Find(second), nullptr);
}

}  // namespace
