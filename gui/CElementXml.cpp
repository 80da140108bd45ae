// CElement: the common layout attributes and the children of a layout node.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "CElement.h"
#include "CGuiCreatorBase.h"
#include "CGuiManager.h"
#include "anim/CUI_ANIM.h"
#include "image/knImage.h"
#include "util/StringUtils.h"
#include "util/knMath.h"

namespace {

struct SNameValue {
    const char* name;
    int32_t value;
};

const SNameValue kDrawModes[] = {
    {"hextend", kExtHorizontal},    {"hextend_vstretch", kExtHorizontalStretch},
    {"vextend", kExtVertical},      {"vextend_hstretch", kExtVerticalStretch},
    {"extend", kExtNineSlice},      {"stretch", kExtStretch},
    {"uniform_scale", kExtUniform}, {"tile", kExtTile},
};

const SNameValue kHAligns[] = {
    {"left", CElement::kAlignLeft}, {"center", CElement::kAlignCenter}, {"right", CElement::kAlignRight}};
// The word "center" is shared with the horizontal table but maps to a different constant, so the
// two tables cannot be merged.
const SNameValue kVAligns[] = {
    {"top", CElement::kAlignTop}, {"center", CElement::kAlignMiddle}, {"bottom", CElement::kAlignBottom}};

// The value of the row whose name matches (any case); `fallback` for none.
template <size_t N>
int32_t LookUp(const SNameValue (&rows)[N], const char* text, int32_t fallback) {
    // Rows are tried in order and the first match wins.
    for (const SNameValue& row : rows) {
        if (StrEqualNoCase(row.name, text)) return row.value;
    }
    return fallback;
}

}  // namespace

void CElement::ReadTiltAttributes(const CXmlNode& node) {
    m_fov3D = node.GetAttrFloat("FOV3D", 60.0f);
    m_camAngle = node.GetAttrFloat("camAngle", 0.0f);
    m_tiltX = node.GetAttrFloat("radian3DX", 0.0f);
    m_tiltY = node.GetAttrFloat("radian3DY", 0.0f);
    const CXmlNode::Vec4 center = node.GetAttrVec4("radian3DCenter", {0.0f, 0.0f, 0.0f, 0.0f});
    m_tiltCenter = {center[0], center[1], center[2]};
    // A camera from an earlier load is kept. The model is built last, once all the tilt fields are
    // set.
    if (!m_camera3D) m_camera3D = std::make_unique<knCamera>();
    BuildTiltModel();
}

// An explicit alpha attribute replaces the alpha of the color. Without one, a color alpha of 128
// gives 128 / 255, about 0.502.
void CElement::ApplyAlphaRule(bool hasAlpha, float alpha, uint32_t color) {
    m_color = color;
    m_alpha = hasAlpha ? alpha : static_cast<float>(GuiColorAlpha(color)) / 255.0f;
    UpdateAlpha();
}

// Reads the element's own attributes first and creates the children near the end, because children
// take defaults from their parent's fields. Most fields are written directly instead of through
// setters; the single SetLayoutDirty after them covers the layout.
void CElement::LoadFromXml(const CXmlNode& node) {
    // The flags read one after the other at the start of the table.
    struct SFlag {
        const char* name;
        bool* field;
        bool defaultValue;
    };
    // The default of toCanvas is the field's current value, so a choice made before loading
    // survives a missing attribute. The other flags are reset to fixed defaults.
    const SFlag flags[] = {
        {"clipped", &m_clipped, false},
        {"toCanvas", &m_toCanvas, m_toCanvas},
        {"visible", &m_visible, true},
        {"enable", &m_enabled, true},
        {"canCopy", &m_canCopy, false},
        {"prohibitParentDependency", &m_prohibitParentDependency, false},
        {"resizeWByChildren", &m_resizeWByChildren, false},
        {"resizeHByChildren", &m_resizeHByChildren, false},
    };
    m_id = node.GetAttrString("id", "");
    for (const SFlag& flag : flags) *flag.field = node.GetAttrBool(flag.name, flag.defaultValue);
    if (m_canCopy) m_layoutNode = node;
    // The extra extent is read only when its axis resizes by children; otherwise the field keeps
    // its value.
    if (m_resizeWByChildren) m_extendW = node.GetAttrFloat("extendW", 0.0f);
    if (m_resizeHByChildren) m_extendH = node.GetAttrFloat("extendH", 0.0f);
    m_tilt3D = node.GetAttrBool("Radian3D", false);
    if (m_tilt3D) ReadTiltAttributes(node);
    m_resourceMT = node.GetAttrBool("resource_mt", true);
    m_font = node.GetAttrString("font", "");
    m_text = node.GetAttrString("text", "");
    m_sound = node.GetAttrString("sound", "");
    m_tag = node.GetAttrInt("tag", 0);
    // A missing attribute inherits the parent's setting, and a root defaults to false.
    m_grayWhenDisabled =
        node.GetAttrBool("graywhendisabled", m_parent != nullptr && m_parent->m_grayWhenDisabled);
    m_grayChildWhenDisabled =
        node.GetAttrBool("graychildwhendisabled", m_parent != nullptr && m_parent->m_grayChildWhenDisabled);
    m_alphaFromParent = node.GetAttrBool("alphafromparent", true);
    m_setBrightToChild = node.GetAttrBool("setBrightToChild", false);
    // Presence is recorded separately, because a missing alpha and an explicit 1 both read as 1.0
    // but are treated differently by ApplyAlphaRule.
    const bool hasAlpha = node.FindAttribute("alpha") != nullptr;
    // fmax returns the other operand for a NaN, so even that ends up in the range 0 to 1, as 0.
    const float alpha = std::fmin(std::fmax(node.GetAttrFloat("alpha", 1.0f), 0.0f), 1.0f);
    const CXmlNode::Vec2 anchor = node.GetAttrVec2("anchor", 0.5f, 0.5f);
    m_anchor = {anchor[0], anchor[1]};
    const CXmlNode::Vec2 skew = node.GetAttrVec2("skew", 0.0f, 0.0f);
    SetSkew(skew[0], skew[1]);
    m_canvasExtraWidth = node.GetAttrFloat("canvas_ew", 0.0f);
    m_canvasExtraHeight = node.GetAttrFloat("canvas_eh", 0.0f);
    // Without the attribute the axis is automatic and gets its size from the layout.
    m_width = node.GetAttrFloat("width", kAuto);
    m_height = node.GetAttrFloat("height", kAuto);
    // The attribute is in degrees, the field in radians. UpdateRotation runs only for a noticeable
    // change.
    const float rotation = node.GetAttrFloat("rotate", 0.0f) * knRadiansPerDegree;
    if (std::fabs(rotation - m_rotation) >= 0.001f) {
        m_rotation = rotation;
        UpdateRotation();
    }
    const float scale = node.GetAttrFloat("scale", 1.0f);
    // A uniform scale other than 1 wins over the per-axis attributes: scale 2 with scalex 3 gives
    // 2 on both axes.
    if (scale == 1.0f) {
        m_requestedScale = {node.GetAttrFloat("scalex", 1.0f), node.GetAttrFloat("scaley", 1.0f)};
    } else {
        m_requestedScale = {scale, scale};
    }
    m_scale = m_requestedScale;
    // A missing attribute means left, while an unknown word keeps the current alignment.
    m_hAlign = LookUp(kHAligns, node.GetAttrString("halign", "left"), m_hAlign);
    m_vAlign = LookUp(kVAligns, node.GetAttrString("valign", "top"), m_vAlign);
    const CXmlNode::Vec4 margin = node.GetAttrMargin("margin", {0.0f, 0.0f, 0.0f, 0.0f});
    const CXmlNode::Vec4 unsafe = node.GetAttrMargin("unsafemargin", {0.0f, 0.0f, 0.0f, 0.0f});
    const SGuiEdges& insets = CGuiManager::GetUnsafeInsets();
    // The unsafe margin is a factor on the screen inset of that side: margin 10, factor 0.5 and an
    // inset of 44 give 10 + 22 = 32.
    m_margin = {margin[0] + unsafe[0] * insets.left, margin[1] + unsafe[1] * insets.top,
                margin[2] + unsafe[2] * insets.right, margin[3] + unsafe[3] * insets.bottom};
    m_minWidth = node.GetAttrFloat("minwidth", 0.0f);
    m_minHeight = node.GetAttrFloat("minheight", 0.0f);
    m_maxWidth = node.GetAttrFloat("maxwidth", kUnlimited);
    m_maxHeight = node.GetAttrFloat("maxheight", kUnlimited);
    ApplyAlphaRule(hasAlpha, alpha, node.GetAttrRGBA("color", 0xFFFFFFFFu));
    const char* drawMode = node.GetAttrString("drawmode", "");
    // A missing or empty mode keeps the current one; an unknown name selects kExtNatural.
    if (drawMode[0] != '\0') m_drawMode = LookUp(kDrawModes, drawMode, kExtNatural);
    SetLayoutDirty();
    CreateChildren(node);
    ReadClips(node);
}

void CElement::ReadClips(const CXmlNode& node) {
    const char* clips = node.GetAttrString("clips", "");
    if (clips[0] == '\0') return;
    std::vector<std::string> names;
    std::string list = clips;
    // For "idle,,run" this yields "idle" and "run". With no comma left, the end of the string is
    // used, so start becomes size + 1 and ends the loop. Empty pieces are dropped, but spaces are
    // kept as part of a name.
    for (size_t start = 0; start <= list.size();) {
        const size_t comma = std::min(list.find(',', start), list.size());
        std::string name = list.substr(start, comma - start);
        if (!name.empty()) names.push_back(name);
        start = comma + 1;
    }
    // A list of nothing but commas creates no player.
    if (names.empty()) return;
    CUI_ANIM* player = GetOrCreateAnimPlayer();
    player->SetClips(names);
    const std::string defaultClip = node.GetAttrString("default_clip", "");
    // The first listed clip stands in for a missing default.
    player->AddClip(defaultClip.empty() ? names.front() : defaultClip);
    // Set before AutoPlay is called, so that the call sees the value of this node.
    player->playOnLoad = node.GetAttrInt("playOnLoad", 0) != 0;
    player->AutoPlay();
}

void CElement::CreateChildren(const CXmlNode& node) {
    CGuiCreatorBase* creator = CGuiManager::GetInstance()->GetCreator();
    // Without a creator the element loads normally but gets no children.
    if (creator == nullptr) return;
    const bool instance = node.HasOverride();
    const CXmlNode override = node.GetOverride();
    for (CXmlNode child = node.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (!child.IsElement()) continue;
        // The override has to be attached before Create, which receives the node.
        if (instance) RefineFrom(child, override);
        creator->Create(child, this);
    }
}

void CElement::RefineFrom(CXmlNode& child, const CXmlNode& instance) {
    // The instance's child of the same id (two empty ids are equal) refines this child.
    const char* id = child.GetAttrString("id", "");
    // The first element with an equal id is taken, and later duplicates are ignored. Without a
    // match the child stays as it is.
    for (CXmlNode refine = instance.FirstChild(); !refine.IsNull(); refine = refine.NextSibling()) {
        if (refine.IsElement() && std::strcmp(refine.GetAttrString("id", ""), id) == 0) {
            child.SetOverride(refine);
            return;
        }
    }
}
