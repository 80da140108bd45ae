/*
 * Loads a texture atlas and its timeline library as a pair, preferring the double-resolution files
 * when the content scale is 2, and keeps neither if the timeline fails.
 */
#include "element/knElementRes.h"

#include "base/knLog.h"
#include "element/knElementResCache.h"
#include "graphics/knGraphics.h"

knElementRes::~knElementRes() {
    knElementResCache::Forget(this);
    // The library goes first because its images were bound to the atlas.
    m_library.reset();
    m_atlas.Clear();
}

bool knElementRes::Load(const std::string& name, const char* atlasName) {
    m_hd = 0;
    m_name = name;
    const std::string atlas = atlasName != nullptr ? atlasName : name;
    std::string timeline;
    // A missing HD atlas falls through to the plain one; a missing HD timeline does not.
    if (knGraphics::GetContentScale() == 2.0f && m_atlas.Load(atlas + "_hd.xml", false, 2.0f)) {
        m_hd = 1;
        timeline = name + "_hd.bin";
    } else if (m_atlas.Load(atlas + ".xml", false, 1.0f)) {
        timeline = name + ".bin";
    } else {
        KN_LOG_WARNING("Element library %s: no atlas %s.xml", name.c_str(), atlas.c_str());
        return false;
    }
    m_library = std::make_unique<knLibrary>();
    if (!m_library->LoadFile(timeline)) {
        m_library.reset();
        m_atlas.Clear();
        return false;
    }
    m_library->BindImages(m_atlas);
    return true;
}
