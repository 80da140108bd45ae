/*
 * Feeds short XML texts to the river, icon and polygon-map readers through LoadText and checks
 * what their getters and Find answer afterwards. The texts cover repeated keys, absent attributes,
 * counts that disagree with the children, a wrong root element and text that breaks off. Find
 * answers null for an unknown key, so the tests dereference it just for keys they have loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "defs/CIconDefinitions.h"
#include "defs/CPolyMapDefinitions.h"
#include "defs/CRiverDefinitions.h"

namespace {

TEST(RiverDefinitionsTest, RiversByIdALaterOneWins) {
    CRiverDefinitions rivers;
    rivers.LoadText(R"(<rivers><river id="1" path="a.png" width="64" height="32"/><river id="2"/>
                       <river id="1" path="b.png"/></rivers>)");
    // Three elements give two rivers, since id 1 occurs twice.
    ASSERT_EQ(rivers.GetRivers().size(), 2u);
    EXPECT_EQ(rivers.Find(1)->Path, "b.png");
    // The later river 1 replaces the whole record and is not merged into it: the width of 64 from
    // the first one is gone.
    EXPECT_EQ(rivers.Find(1)->Width, 0);
    EXPECT_EQ(rivers.Find(2)->Path, "");
    EXPECT_EQ(rivers.Find(3), nullptr);
    rivers.Clear();
    EXPECT_TRUE(rivers.GetRivers().empty());
}

TEST(IconDefinitionsTest, IconsByNameALaterOneWins) {
    CIconDefinitions icons;
    icons.LoadText(R"(<icons><icon name="a" body-scale="0.5" body-offset-x="2" body-offset-y="-3"/>
                      <icon name="b"/><icon name="a" body-scale="0.25"/></icons>)");
    ASSERT_EQ(icons.GetIcons().size(), 2u);
    EXPECT_FLOAT_EQ(icons.Find("a")->BodyScale, 0.25f);
    // The offset of 2 belonged to the first icon a and does not carry over to the second.
    EXPECT_FLOAT_EQ(icons.Find("a")->BodyOffsetX, 0.0f);
    EXPECT_FLOAT_EQ(icons.Find("b")->BodyScale, 0.0f);
    EXPECT_EQ(icons.Find("c"), nullptr);
}

// gtest builds a new fixture object for each test, so the map starts empty there; Clear matters
// between loads within one test.
class PolyMapDefinitionsTest : public ::testing::Test {
protected:
    CPolyMapDefinitions map;

    // Pairs can be compared with == and printed by gtest, so one check covers a whole point list,
    // its order included.
    static std::vector<std::pair<int, int>> Pairs(const std::vector<SPolyMapVertex>& points) {
        std::vector<std::pair<int, int>> pairs;
        for (const SPolyMapVertex& point : points) pairs.emplace_back(point.X, point.Y);
        return pairs;
    }
};

using PairList = std::vector<std::pair<int, int>>;

TEST_F(PolyMapDefinitionsTest, PolygonsPointsAndCurves) {
    // Two kinds of points element occur here: the one inside polygons is the vertex list, the one
    // under root holds the map's points with ids.
    map.LoadText(R"(<root>
        <polygons num="2">
          <points num="3"><p x="1" y="2"/><p x="3" y="4"/><p x="5" y="6"/></points>
          <polygon id="7" num="3" indices="0,1,2"/><polygon id="8" indices="2,1"/>
        </polygons>
        <points num="1"><point id="4" x="10" y="20" polygon="7"/><point id="5"/></points>
        <curves num="1"><curve id="9" from="4" to="5" num="2"><p x="1" y="1"/><p x="2" y="2"/></curve></curves>
      </root>)");
    // The parentheses round the expected list keep its commas from splitting the macro's
    // arguments.
    EXPECT_EQ(Pairs(map.GetVertices()), (PairList{{1, 2}, {3, 4}, {5, 6}}));
    ASSERT_EQ(map.GetPolygons().size(), 2u);
    const SPolyMapPolygon& polygon = *map.GetPolygons().at(7);
    EXPECT_EQ(polygon.Indices, (std::vector<int>{0, 1, 2}));
    // Compared by address: a polygon refers to the map's own vertex list, and its indices count
    // into that.
    EXPECT_EQ(polygon.Vertices, &map.GetVertices());
    // Polygon 8 has no num, yet both of its indices are read.
    EXPECT_EQ(map.GetPolygons().at(8)->Indices, (std::vector<int>{2, 1}));
    ASSERT_EQ(map.GetPoints().size(), 2u);
    const SPolyMapPoint& point = *map.GetPoints().at(4);
    EXPECT_EQ(point.X, 10);
    EXPECT_EQ(point.Y, 20);
    EXPECT_EQ(point.Polygon, 7);
    ASSERT_EQ(map.GetCurves().size(), 1u);
    const SPolyMapCurve& curve = *map.GetCurves().at(9);
    EXPECT_EQ(curve.From, 4);
    EXPECT_EQ(curve.To, 5);
    EXPECT_EQ(Pairs(curve.Points), (PairList{{1, 1}, {2, 2}}));
}

TEST_F(PolyMapDefinitionsTest, PointListsHoldNumPointsAndGrowForMoreChildren) {
    struct Row {
        // The rest of a start tag, with its closing bracket, and then the children; the loop adds
        // the element name and the end tag.
        const char* points;
        PairList expected;
    };
    // num is a minimum length, filled up with (0, 0): three with one child gives one real point
    // and two zeros, while one with two children grows to two.
    const Row rows[] = {
        {R"(num="3"><p x="1" y="1"/>)", {{1, 1}, {0, 0}, {0, 0}}},
        {R"(num="1"><p x="1" y="1"/><p x="2" y="2"/>)", {{1, 1}, {2, 2}}},
        {R"(><p x="1" y="1"/>)", {{1, 1}}},
        {R"(num="-4">)", {}},
        // A damaged count sizes nothing in advance; the children still load.
        {R"(num="2000000000"><p x="1" y="1"/>)", {{1, 1}}},
    };
    for (const Row& row : rows) {
        map.Clear();
        // The same fragment serves as vertex list and as curve, so both must follow the same
        // rules.
        map.LoadText((std::string("<root><polygons><points ") + row.points + "</points></polygons><curves>" +
                      "<curve id=\"1\" " + row.points + "</curve></curves></root>")
                         .c_str());
        EXPECT_EQ(Pairs(map.GetVertices()), row.expected) << row.points;
        ASSERT_EQ(map.GetCurves().size(), 1u);
        EXPECT_EQ(Pairs(map.GetCurves().at(1)->Points), row.expected) << row.points;
    }
}

TEST_F(PolyMapDefinitionsTest, EachPartIsOptionalAndIndependent) {
    map.LoadText(R"(<root><curves><curve id="3"/></curves></root>)");
    EXPECT_TRUE(map.GetVertices().empty());
    EXPECT_TRUE(map.GetPolygons().empty());
    EXPECT_TRUE(map.GetPoints().empty());
    EXPECT_EQ(map.GetCurves().size(), 1u);
    map.Clear();
    map.LoadText(R"(<other><polygons><polygon id="1"/></polygons></other>)");
    EXPECT_TRUE(map.GetPolygons().empty());
    // The root is never closed, so the text defines nothing, although the polygon in it is
    // complete.
    map.LoadText(R"(<root><polygons><polygon id="1"/>)");
    EXPECT_TRUE(map.GetPolygons().empty());
}

TEST_F(PolyMapDefinitionsTest, AnIndexOutsideTheVertexListIsReported) {
    testing::internal::CaptureStderr();
    // num="2" without children makes vertices 0 and 1, so index 2 is the first one outside.
    map.LoadText(R"(<root><polygons><points num="2"/><polygon id="5" indices="0,1,2"/></polygons></root>)");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("polygon 5 names vertex 2 of 2"), std::string::npos) << log;
    // Kept as written: the reader does not judge the map.
    EXPECT_EQ(map.GetPolygons().at(5)->Indices, (std::vector<int>{0, 1, 2}));
}

}  // namespace
