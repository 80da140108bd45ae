#include <gtest/gtest.h>

#include <string>

#include "ArtGen.h"

namespace {

// A sheet of two images, the second at the given place.
std::string TwoImages(int x, int y) {
    return "texture t.png 64 32\n"
           "atlas t.xml\n"
           "image a.png 0 0 32 32\n"
           "  fill #FF0000\n"
           "image b.png " +
           std::to_string(x) + " " + std::to_string(y) +
           " 16 16\n"
           "  fill #00FF00\n";
}

TEST(ArtGenTest, AnImageOverlappingAnotherIsRefusedAndOneBesideItIsDrawn) {
    struct SCase {
        int x;
        int y;
        bool built;
    };
    const SCase cases[] = {
        {32, 0, true},    // touching the right edge
        {40, 16, true},   // clear of it
        {31, 0, false},   // one column inside
        {16, 16, false},  // a corner inside
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        artgen::Sheet sheet;
        std::string error;
        EXPECT_EQ(artgen::Build(TwoImages(c.x, c.y), "t.art", sheet, error), c.built) << error;
        if (!c.built) {
            EXPECT_NE(error.find("image b.png overlaps a.png"), std::string::npos) << error;
        }
    }
}

}  // namespace
