/*
 * Checks how shape masks are loaded from a .shp file of cell bytes and an .xml list of names and
 * sizes, then looked up, hit-tested and shared. The fixture writes both files into a temporary
 * folder and hands back their common path without extension, which is what Load and Acquire take.
 * Images use up the mask bytes in list order, so one bad entry ends the list for those after it.
 * The last tests follow reference counts through a registry that lists resources without holding a
 * count itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/knShapeRes.h"
#include "support/GameFolders.h"

namespace {

class knShapeResTest : public ::testing::Test {
protected:
    std::string m_dir;

    void SetUp() override {
        m_dir = testsupport::MakeGameTempFolder("mf_shapes_").string();
        // Stops the test here if no folder was made, since the paths of the tests are built on
        // this one.
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    // Writes <name>.shp and <name>.xml; returns the resource name (an absolute path).
    std::string Write(const std::string& name, const std::vector<uint8_t>& masks, const std::string& xml) {
        const std::string base = m_dir + "/" + name;
        // Both streams are temporaries that close at the end of their statement, so the files are
        // complete on disk before the name is returned.
        std::ofstream(base + ".shp", std::ios::binary)
            .write(reinterpret_cast<const char*>(masks.data()), static_cast<std::streamsize>(masks.size()));
        std::ofstream(base + ".xml") << xml;
        return base;
    }

    std::string WriteButtons() {
        // "round" 2 x 2 cells, "bar" 3 x 1, "late" runs past the end, "after" would fit.
        return Write("buttons", {0, 1, 1, 0, 1, 0, 1},
                     "<Images>"
                     "<Image name=\"round\" w=\"2\" h=\"2\"/>"
                     "<Image name=\"bar\" w=\"3\" h=\"1\"/>"
                     "<Image name=\"late\" w=\"2\" h=\"2\"/>"
                     "<Image name=\"after\" w=\"0\" h=\"0\"/>"
                     "</Images>");
    }
};

}  // namespace

TEST_F(knShapeResTest, MasksFollowEachOtherAndStopAtTheEnd) {
    knShapeRes shapes;
    ASSERT_TRUE(shapes.Load(WriteButtons()));
    const knShapeRes::Shape* round = shapes.GetShape("round");
    const knShapeRes::Shape* bar = shapes.GetShape("bar");
    ASSERT_NE(round, nullptr);
    ASSERT_NE(bar, nullptr);
    // round takes 2 x 2 = 4 bytes, so bar starts at byte 4 and its 3 cells use up the 7 bytes.
    // late then asks for 4 more and ends the list, which also loses after, although it needs no
    // bytes.
    EXPECT_EQ(bar->mask - round->mask, 4);
    EXPECT_EQ(bar->width, 3);
    EXPECT_EQ(bar->height, 1);
    EXPECT_EQ(shapes.GetShape("late"), nullptr);
    EXPECT_EQ(shapes.GetShape("after"), nullptr);
    EXPECT_EQ(shapes.GetShapeCount(), 2u);
}

TEST_F(knShapeResTest, HitTestReadsFourByFourCells) {
    knShapeRes shapes;
    ASSERT_TRUE(shapes.Load(WriteButtons()));
    // A point maps to cell (x / 4, y / 4): (7, 3) is cell (1, 0), which is set. In row order (8,
    // 0) would run on to the first cell of the second row, also set, so it takes the width check
    // to make it a miss.
    const knShapeRes::Shape* round = shapes.GetShape("round");  // cells 0 1 / 1 0
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {
        {7, 3, true},                   // cell (1, 0)
        {3, 3, false},                  // cell (0, 0)
        {0, 4, true},                   // cell (0, 1)
        {7, 7, false},                  // cell (1, 1)
        {-1, 0, false},                 // never a hit
        {0, -1, false}, {8, 0, false},  // past the width
        {0, 8, false},                  // past the height
    };
    for (const Case& c : cases) {
        EXPECT_EQ(knShapeRes::HitTest(round, c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    EXPECT_FALSE(knShapeRes::HitTest(nullptr, 0, 0));
    EXPECT_TRUE(knShapeRes::HitTest(shapes.GetShape("bar"), 8, 0));  // bar: 1 0 1
}

TEST_F(knShapeResTest, ARepeatedNameEndsTheList) {
    knShapeRes shapes;
    ASSERT_TRUE(shapes.Load(Write(
        "twice", {1, 1, 1}, "<Images><Image name=\"a\"/><Image name=\"a\"/><Image name=\"b\"/></Images>")));
    // The first a stays usable; reading ends at the second, so b is absent although its own name
    // is new.
    EXPECT_NE(shapes.GetShape("a"), nullptr);
    EXPECT_EQ(shapes.GetShape("b"), nullptr);
}

TEST_F(knShapeResTest, NegativeSizesAreNotShapes) {
    knShapeRes shapes;
    ASSERT_TRUE(
        shapes.Load(Write("negative", {1, 1, 1, 1},
                          "<Images><Image name=\"a\" w=\"-2\" h=\"-2\"/><Image name=\"b\"/></Images>")));
    // -2 x -2 gives 4, exactly the number of mask bytes, so a test of the product alone would
    // accept this entry.
    EXPECT_EQ(shapes.GetShape("a"), nullptr);
    EXPECT_EQ(shapes.GetShape("b"), nullptr);
}

// Sizes no int holds, on masks of no cells: the list ends before them.
TEST_F(knShapeResTest, SidesPastTheMasksEndTheList) {
    // Several of these cover no cells, so a cell count alone would let them through. Each side has
    // to fit as well: 5 is already more than the 4 bytes in the file.
    for (const char* sizes :
         {"w=\"1e30\" h=\"0\"", "w=\"0\" h=\"inf\"", "w=\"5\" h=\"0\"", "w=\"nan\" h=\"1\""}) {
        SCOPED_TRACE(sizes);
        knShapeRes shapes;
        ASSERT_TRUE(
            shapes.Load(Write("wide", {1, 1, 1, 1},
                              std::string("<Images><Image name=\"a\" w=\"2\" h=\"1\"/><Image name=\"b\" ") +
                                  sizes + "/></Images>")));
        EXPECT_NE(shapes.GetShape("a"), nullptr);
        EXPECT_EQ(shapes.GetShape("b"), nullptr);
        EXPECT_EQ(shapes.GetShapeCount(), 1u);
    }
}

TEST_F(knShapeResTest, MissingOrMalformedFilesGiveNoResource) {
    knShapeRes::Registry registry;
    EXPECT_EQ(knShapeRes::Acquire(registry, m_dir + "/nothing"), nullptr);
    const std::string bad = Write("bad", {1}, "<Images><Image name=\"a\"");
    EXPECT_EQ(knShapeRes::Acquire(registry, bad), nullptr);
    const std::string noXml = Write("noxml", {1}, "");
    // Write makes both files, so the list is removed afterwards to leave masks without one.
    std::remove((noXml + ".xml").c_str());
    EXPECT_EQ(knShapeRes::Acquire(registry, noXml), nullptr);
    EXPECT_EQ(registry.GetSize(), 0u);
}

TEST_F(knShapeResTest, RegistrySharesByNameAndForgetsAtTheLastRelease) {
    knShapeRes::Registry registry;
    const std::string name = WriteButtons();
    knRefPtr<knShapeRes> first = knShapeRes::Acquire(registry, name);
    ASSERT_NE(first, nullptr);
    knRefPtr<knShapeRes> second = knShapeRes::Acquire(registry, name);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetRefCount(), 2);

    // The raw pointer adds no count, so the next lines can watch it fall from 2 to 1. It may be
    // used only until second is cleared.
    knShapeRes* const shared = first.Get();
    first = nullptr;
    EXPECT_EQ(registry.Find(name), shared);
    EXPECT_EQ(shared->GetRefCount(), 1);
    second = nullptr;
    EXPECT_EQ(registry.Find(name), nullptr);
    EXPECT_EQ(registry.GetSize(), 0u);

    // Not listed: a resource of the same name going leaves the listed one.
    knRefPtr<knShapeRes> listed = knShapeRes::Acquire(registry, name);
    {
        knShapeRes outsider;
        ASSERT_TRUE(outsider.Load(name));
    }
    EXPECT_EQ(registry.Find(name), listed);
}

TEST_F(knShapeResTest, AResourceOutlivingItsRegistryGoesWithItsHolder) {
    knRefPtr<knShapeRes> held;
    {
        knShapeRes::Registry registry;
        held = knShapeRes::Acquire(registry, WriteButtons());
        ASSERT_NE(held, nullptr);
    }
    EXPECT_NE(held->GetShapeCount(), 0u);
    held = nullptr;  // must not touch the registry that went
}
