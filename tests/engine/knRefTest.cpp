/*
 * Checks intrusive reference counting with objects that raise an int when they are destroyed.
 * Plain Retain and Release calls come first, then the knRefPtr handle that makes such calls for
 * its owner, and last conversions between handle types and a cache sharing one object. The int
 * lives outside the counted object, so it can still be read once the object is gone.
 */
#include <gtest/gtest.h>

#include <utility>

#include "base/knRef.h"

namespace {

// Counts how often objects were destroyed, so double deletes and leaks show.
struct Tracked : knRef {
    int* destroyed = nullptr;
    explicit Tracked(int* counter) : destroyed(counter) {}
    // The override compiles only because knRef's destructor is virtual, so a last release through
    // a base handle still reaches this increment.
    ~Tracked() override { ++*destroyed; }
};

struct TrackedChild : Tracked {
    using Tracked::Tracked;
};

TEST(knRefTest, NewObjectHasOneReferenceAndOneReleaseDestroysIt) {
    int destroyed = 0;
    Tracked* object = new Tracked(&destroyed);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(knRefTest, EachRetainNeedsItsOwnRelease) {
    int destroyed = 0;
    Tracked* object = new Tracked(&destroyed);
    object->Retain();
    object->Retain();
    EXPECT_EQ(object->GetRefCount(), 3);
    object->Release();
    object->Release();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release();
    EXPECT_EQ(destroyed, 1);
}

// The pointer handle: every way of making and dropping handles must leave
// the count where the owners expect it and destroy the object exactly once.
class knRefPtrTest : public ::testing::Test {
protected:
    int destroyed = 0;
    // One reference owned by the test, as a loader would hand it out.
    Tracked* object = new Tracked(&destroyed);
};

TEST_F(knRefPtrTest, AdoptTakesOverTheOwnedReference) {
    {
        knRefPtr<Tracked> handle = knRefPtr<Tracked>::Adopt(object);
        EXPECT_EQ(object->GetRefCount(), 1);
        EXPECT_EQ(handle.Get(), object);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST_F(knRefPtrTest, ConstructingFromRawPointerSharesTheObject) {
    {
        knRefPtr<Tracked> handle(object);
        // One reference is the test's own and one the handle's. Leaving the block drops only the
        // second, so the test must still release its own.
        EXPECT_EQ(object->GetRefCount(), 2);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(knRefPtrTest, CopiesAddAndMovesHandOver) {
    knRefPtr<Tracked> first = knRefPtr<Tracked>::Adopt(object);
    knRefPtr<Tracked> copy = first;
    EXPECT_EQ(object->GetRefCount(), 2);

    knRefPtr<Tracked> moved = std::move(copy);
    // The move leaves the count at 2, because the reference changes hands and the source handle
    // ends up empty.
    EXPECT_EQ(object->GetRefCount(), 2);
    EXPECT_FALSE(copy);
    EXPECT_EQ(moved.Get(), object);

    knRefPtr<Tracked> assigned;
    assigned = first;
    EXPECT_EQ(object->GetRefCount(), 3);
    // All three handles share one object here. The target gives up its own reference and takes
    // over the moved one, so the count goes from 3 to 2.
    assigned = std::move(moved);
    EXPECT_EQ(object->GetRefCount(), 2);

    first.Reset();
    assigned = nullptr;
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(assigned);
}

TEST_F(knRefPtrTest, SelfAssignmentKeepsTheReference) {
    knRefPtr<Tracked> handle = knRefPtr<Tracked>::Adopt(object);
    knRefPtr<Tracked>& alias = handle;
    // This handle holds the only reference, so an assignment that released the old pointer before
    // securing the new one would destroy the object here.
    handle = alias;
    EXPECT_EQ(object->GetRefCount(), 1);
    handle = std::move(alias);
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(handle.Get(), object);
    handle.Reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(knRefPtrTest, AssigningAnotherObjectReleasesTheOldOne) {
    int otherDestroyed = 0;
    knRefPtr<Tracked> handle = knRefPtr<Tracked>::Adopt(object);
    // The old object's count falls from 1 to 0 during the assignment, while the new one passes
    // from the temporary into the handle.
    handle = knRefPtr<Tracked>::Adopt(new Tracked(&otherDestroyed));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(otherDestroyed, 0);
    handle.Reset();
    EXPECT_EQ(otherDestroyed, 1);
}

TEST_F(knRefPtrTest, DetachHandsTheReferenceToTheCaller) {
    knRefPtr<Tracked> handle = knRefPtr<Tracked>::Adopt(object);
    Tracked* raw = handle.Detach();
    EXPECT_FALSE(handle);
    EXPECT_EQ(raw->GetRefCount(), 1);
    EXPECT_EQ(destroyed, 0);
    raw->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(knRefPtrConversionTest, DerivedHandlesConvertToBaseHandles) {
    int destroyed = 0;
    knRefPtr<TrackedChild> child = knRefPtr<TrackedChild>::Adopt(new TrackedChild(&destroyed));
    knRefPtr<Tracked> base = child;
    EXPECT_EQ(child->GetRefCount(), 2);
    // The moved reference becomes the root handle's, so base and root make up the 2.
    knRefPtr<knRef> root = std::move(child);
    EXPECT_EQ(base->GetRefCount(), 2);
    base.Reset();
    EXPECT_EQ(destroyed, 0);
    root.Reset();
    EXPECT_EQ(destroyed, 1);
}

// A cache that hands its object to several holders adds one reference per
// holder; every holder then releases exactly once.
TEST(knRefPtrConversionTest, CacheHitsGiveEachHolderItsOwnReference) {
    int destroyed = 0;
    knRefPtr<Tracked> cache = knRefPtr<Tracked>::Adopt(new Tracked(&destroyed));
    // Adopt adds no reference, so the lambda retains first. With the cache's own reference, two
    // hits make 3, and both are gone at the end of the block.
    auto hit = [&cache]() {
        cache->Retain();
        return cache.Get();
    };
    {
        knRefPtr<Tracked> a = knRefPtr<Tracked>::Adopt(hit());
        knRefPtr<Tracked> b = knRefPtr<Tracked>::Adopt(hit());
        EXPECT_EQ(cache->GetRefCount(), 3);
    }
    EXPECT_EQ(cache->GetRefCount(), 1);
    cache.Reset();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
