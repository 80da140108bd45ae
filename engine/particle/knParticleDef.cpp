/*
 * Turns an XML effect file into emitter definitions. Load walks the children of the root, one per
 * emitter, and hands each of their child elements to ReadPart, which picks a reader by the
 * element's "name" attribute through three tables: ranges, colour channels and special handlers.
 * Angles are converted from degrees to radians here, so the emitter code works in radians
 * throughout. Values a lifetrack key leaves out are stored as sentinels, and the key's flags
 * record which ones were given.
 */
#include "particle/knParticleDef.h"

#include <algorithm>
#include <cstring>

#include "image/knAtlasLibrary.h"
#include "util/knMath.h"
#include "xml/CXmlDocument.h"

namespace {

// Lifetrack values at or below this are not given.
constexpr float kNotGiven = -100000.0f;

using Def = knParticleEmitterDef;

// Elements that carry a "min" and a "max".
struct RangeRow {
    const char* name;
    float Def::*min;
    float Def::*max;
    float factor;
};
// The factor converts file units on reading: an angle of 90 is stored as about 1.571. The rotspeed
// row has factor 1, so the file gives it in radians per second, the unit in which it is added to a
// particle's angle.
constexpr RangeRow kRanges[] = {
    {"life", &Def::lifeMin, &Def::lifeMax, 1.0f},
    {"angle", &Def::angleMin, &Def::angleMax, knRadiansPerDegree},
    {"speed", &Def::speedMin, &Def::speedMax, 1.0f},
    {"gravity", &Def::gravityMin, &Def::gravityMax, 1.0f},
    {"scale", &Def::scaleMin, &Def::scaleMax, 1.0f},
    {"rotspeed", &Def::rotSpeedMin, &Def::rotSpeedMax, 1.0f},
};

// Colour channel elements: integers 0..255.
struct ChannelRow {
    const char* name;
    int channel;
};
constexpr ChannelRow kChannels[] = {{"r", 0}, {"g", 1}, {"b", 2}, {"a", 3}};

struct Context {
    CXmlDocument& document;
    const knAtlasLibrary& atlas;
};

// Clamps before the cast, because a plain cast would wrap: 300 gives 255 instead of 44, and -5
// gives 0 instead of 251.
uint8_t ReadByte(const CXmlNode& node, const char* name) {
    return static_cast<uint8_t>(std::clamp(node.GetAttrInt(name, 0), 0, 255));
}

// Only the exact mode "once" makes a one-shot emitter; a missing or different mode loops. A type
// not found in the table leaves the point shape set before the search.
void ReadSettings(Def& def, const CXmlNode& node, Context&) {
    def.loop = std::strcmp(node.GetAttrString("mode", ""), "once") != 0;
    struct ShapeRow {
        const char* type;
        int32_t shape;
        const char* w;
        const char* h;
    };
    static constexpr ShapeRow kShapes[] = {
        {"line", Def::kLine, "len", nullptr},
        {"area", Def::kArea, "width", "height"},
        {"ellipse", Def::kEllipse, "r", nullptr},
    };
    const char* type = node.GetAttrString("type", "");
    def.shape = Def::kPoint;
    for (const ShapeRow& row : kShapes) {
        if (std::strcmp(type, row.type) != 0) continue;
        def.shape = row.shape;
        def.shapeW = node.GetAttrFloat(row.w, 0.0f);
        if (row.h != nullptr) def.shapeH = node.GetAttrFloat(row.h, 0.0f);
    }
}

void ReadImage(Def& def, const CXmlNode& node, Context& context) {
    def.imageW = node.GetAttrFloat("width", 0.0f);
    def.imageH = node.GetAttrFloat("height", 0.0f);
    // Cleared first, so that a name the atlas does not know leaves no earlier sprite in place.
    def.image.reset();
    if (const knAtlasImage* record = context.atlas.FindImage(node.GetAttrString("file", ""))) {
        // The definition owns its own knImage, so the blend mode set on it stays with this
        // emitter's sprite.
        def.image = std::make_unique<knImage>(*record, kExtNatural);
        if (std::strcmp(node.GetAttrString("blend", ""), "add") == 0) def.image->SetBlendMode(1);
    }
}

void ReadRotAngle(Def& def, const CXmlNode& node, Context&) {
    if (std::strcmp(node.GetAttrString("type", ""), "regular") == 0) {
        // Returns without reading min and max: Emit does not look at rotMin and rotMax while this
        // is exactly 1.
        def.rotationRegular = 1.0f;
        return;
    }
    def.rotationRegular = 0.0f;
    def.rotMin = node.GetAttrFloat("min", 0.0f) * knRadiansPerDegree;
    def.rotMax = node.GetAttrFloat("max", 0.0f) * knRadiansPerDegree;
}

// Stores keys in file order without sorting. The emitter walks them forwards by index, so the file
// must list them by rising time. Keys after the eighth are ignored.
void ReadTimetrack(Def& def, const CXmlNode& node, Context& context) {
    def.timetrackCount = 0;
    for (CXmlNode key = context.document.FindChild(node, nullptr);
         !key.IsNull() && def.timetrackCount < Def::kMaxTrack; key = context.document.NextElement(key)) {
        const int i = def.timetrackCount++;
        def.times[i] = key.GetAttrFloat("time", 0.0f);
        // The rate is stored in 16 bits, so larger quantities stop at 65535 instead of wrapping.
        def.quantities[i] = static_cast<uint16_t>(std::clamp(key.GetAttrInt("quantity", 0), 0, 65535));
    }
}

void ReadLifetrack(Def& def, const CXmlNode& node, Context& context) {
    struct ValueRow {
        const char* name;
        float (Def::*values)[Def::kMaxTrack];
        float defaultValue;
        uint8_t flag;
    };
    static constexpr ValueRow kValues[] = {
        {"speed", &Def::speeds, kNotGiven, Def::kLifeSpeed},
        {"gravity", &Def::gravities, kNotGiven, Def::kLifeGravity},
        {"scale", &Def::scales, kNotGiven, Def::kLifeScale},
        {"rotspeed", &Def::rotSpeeds, kNotGiven, Def::kLifeRotSpeed},
    };
    def.lifetrackCount = 0;
    for (CXmlNode key = context.document.FindChild(node, nullptr);
         !key.IsNull() && def.lifetrackCount < Def::kMaxTrack; key = context.document.NextElement(key)) {
        const float life = key.GetAttrFloat("life", -1.0f);
        // A key with a missing or negative life is dropped before it takes a slot, so it does not
        // count towards the limit of eight.
        if (life < 0.0f) continue;
        const int i = def.lifetrackCount++;
        def.lives[i] = life;
        uint8_t flags = 0;
        for (const ValueRow& row : kValues) {
            const float value = key.GetAttrFloat(row.name, row.defaultValue);
            (def.*row.values)[i] = value;
            // The comparison is strict because a missing attribute comes back as kNotGiven itself.
            // Ordinary negative values, such as a factor of -1, still count as given.
            if (value > kNotGiven) flags |= row.flag;
        }
        float(Def::*const channels[4])[Def::kMaxTrack] = {&Def::r, &Def::g, &Def::b, &Def::a};
        const char* const names[4] = {"r", "g", "b", "a"};
        for (int k = 0; k < 4; ++k) {
            const float value = key.GetAttrFloat(names[k], -1.0f);
            (def.*channels[k])[i] = value;
            // Zero is a valid colour factor, so -1 marks a missing channel. One flag covers r, g
            // and b together: a key with only r sets it while g and b stay at -1, so readers of
            // the flag must still test each channel.
            if (value >= 0.0f) flags |= k < 3 ? Def::kLifeColour : Def::kLifeAlpha;
        }
        def.flags[i] = flags;
    }
}

struct HandlerRow {
    const char* name;
    void (*read)(Def& def, const CXmlNode& node, Context& context);
};
constexpr HandlerRow kHandlers[] = {
    {"settings", ReadSettings},   {"image", ReadImage},         {"rotangle", ReadRotAngle},
    {"timetrack", ReadTimetrack}, {"lifetrack", ReadLifetrack},
};

// The first table with the name wins, and an element whose name is in none of them is ignored.
void ReadPart(Def& def, const CXmlNode& node, Context& context) {
    const char* name = node.GetAttrString("name", "");
    for (const RangeRow& row : kRanges) {
        if (std::strcmp(name, row.name) != 0) continue;
        // A bound left out of the element becomes 0, not a copy of the other bound.
        def.*row.min = node.GetAttrFloat("min", 0.0f) * row.factor;
        def.*row.max = node.GetAttrFloat("max", 0.0f) * row.factor;
        return;
    }
    for (const ChannelRow& row : kChannels) {
        if (std::strcmp(name, row.name) != 0) continue;
        def.colourMin[row.channel] = ReadByte(node, "min");
        def.colourMax[row.channel] = ReadByte(node, "max");
        return;
    }
    for (const HandlerRow& row : kHandlers) {
        if (std::strcmp(name, row.name) == 0) {
            row.read(def, node, context);
            return;
        }
    }
}

}  // namespace

bool knParticleDef::Load(const std::string& file, const knAtlasLibrary& atlas) {
    CXmlDocument document;
    if (!document.LoadFile(file)) return false;
    const CXmlNode root = document.FindChild(CXmlNode(), "effect");
    if (root.IsNull()) return false;
    Context context{document, atlas};
    // Reset only after both failure checks, so a failed load leaves the previous emitters and
    // their count as they were.
    emitterCount = 0;
    for (CXmlNode node = document.FindChild(root, nullptr); !node.IsNull() && emitterCount < kMaxEmitters;
         node = document.NextElement(node)) {
        // The tag name of an emitter element is not checked; each child element of the root takes
        // a slot, even an empty one.
        Def& def = emitters[emitterCount++];
        def.life = node.GetAttrFloat("life", 0.0f);
        def.offsetX = node.GetAttrFloat("offsetx", 0.0f);
        def.offsetY = node.GetAttrFloat("offsety", 0.0f);
        for (CXmlNode part = document.FindChild(node, nullptr); !part.IsNull();
             part = document.NextElement(part)) {
            ReadPart(def, part, context);
        }
    }
    return true;
}

void knParticleDef::DropImages() {
    // Goes over all four slots instead of emitterCount. Running effects keep pointing at these
    // definitions; their emitters test the image before drawing, so they go on simulating unseen.
    for (Def& def : emitters) def.image.reset();
}
