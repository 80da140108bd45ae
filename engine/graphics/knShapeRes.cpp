/*
 * Loads named hit-test masks and shares them between holders. Acquire asks the registry first and
 * otherwise has Load read the mask bytes, then walk the XML list, giving each shape the next
 * stretch of those bytes. Registry and resource point at each other without owning, so whichever
 * is destroyed first must clear the other's link. HitTest then works on a shape alone, which stays
 * valid only while its resource lives and isn't loaded again.
 */
#include "graphics/knShapeRes.h"

#include <exception>

#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "xml/CXmlDocument.h"

knShapeRes::Registry::~Registry() {
    for (auto& entry : m_entries) {
        // Without this, a resource that outlives the registry would reach into freed memory from
        // its destructor.
        entry.second->m_registry = nullptr;
    }
}

knShapeRes::~knShapeRes() {
    // The entry is erased only if it still names this object, since Insert may have replaced it
    // with another resource of the same name.
    if (m_registry != nullptr && m_registry->Find(m_name) == this) {
        m_registry->Erase(m_name);
    }
}

knShapeRes* knShapeRes::Registry::Find(const std::string& name) const {
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? nullptr : found->second;
}

knShapeRes::Registry& knShapeRes::GetRegistry() {
    static Registry registry;
    return registry;
}

knRefPtr<knShapeRes> knShapeRes::Acquire(Registry& registry, const std::string& name) {
    if (knShapeRes* cached = registry.Find(name)) {
        return knRefPtr<knShapeRes>(cached);
    }
    knRefPtr<knShapeRes> resource = knRefPtr<knShapeRes>::Adopt(new knShapeRes());
    if (!resource->Load(name)) {
        return nullptr;
    }
    // Listed only after a successful load, so a failed name is tried again at the next call.
    registry.Insert(name, resource.Get());
    resource->m_registry = &registry;
    return resource;
}

bool knShapeRes::Load(const std::string& name) {
    m_name = name;
    // The shapes go before the bytes because their masks point into that buffer.
    m_shapes.clear();
    m_bytes.reset();
    m_length = 0;

    int length = 0;
    unsigned char* bytes = knFileUtils::GetInstance()->ReadBinaryFile(name + ".shp", &length);
    if (bytes == nullptr) {
        return false;
    }
    m_bytes.reset(bytes);
    m_length = length;

    CXmlDocument document;
    bool parsed = false;
    try {
        parsed = document.LoadFile(name + ".xml");
    } catch (const std::exception&) {
        // A parser exception is handled like a plain failure: one warning, and false for the
        // caller.
        parsed = false;
    }
    if (!parsed) {
        KN_LOG_WARNING("Graphics: shape %s: description missing or malformed", name.c_str());
        return false;
    }
    CXmlNode images = document.FindChild(CXmlNode(), "Images");
    if (images.IsNull()) {
        // The list may sit under a root element.
        images = document.FindChild(document.FindChild(CXmlNode(), nullptr), "Images");
    }

    int offset = 0;
    CXmlNode image = images.IsNull() ? CXmlNode() : document.FindChild(images, "Image");
    for (; !image.IsNull(); image = document.NextElement(image)) {
        if (std::string(image.GetName()) != "Image") {
            continue;
        }
        const std::string shapeName = image.GetAttrString("name", "");
        const float w = image.GetAttrFloat("w", 1.0f);
        const float h = image.GetAttrFloat("h", 1.0f);
        const float cells = w * h;
        // A negative size would point before the masks, a huge one past them;
        // neither side of an empty mask may pass the bytes left, so that every
        // size fits an int before it is cast.
        const float left = static_cast<float>(m_length - offset);
        // Written as a negated test so that NaN fails too. With 100 bytes left, 20 x 5 fits
        // exactly and 20 x 6 is refused.
        if (!(w >= 0.0f && h >= 0.0f && w <= left && h <= left) || cells > left ||
            m_shapes.count(shapeName) != 0) {
            // Mask positions follow from the sizes before them, so nothing after a bad or
            // duplicate entry can be located. The shapes read so far are kept and Load still
            // succeeds.
            break;
        }
        const int count = static_cast<int>(cells);
        // Checked again in integers, since a float can't hold every whole number above 2^24.
        if (offset + count > m_length) {
            break;
        }
        m_shapes[shapeName] = Shape{static_cast<int>(w), static_cast<int>(h), m_bytes.get() + offset};
        offset += count;
    }
    return true;
}

const knShapeRes::Shape* knShapeRes::GetShape(const std::string& shapeName) const {
    const auto found = m_shapes.find(shapeName);
    return found == m_shapes.end() ? nullptr : &found->second;
}

bool knShapeRes::HitTest(const Shape* shape, int x, int y) {
    if (shape == nullptr || x < 0 || y < 0 || shape->mask == nullptr) {
        return false;
    }
    // Pixel (9, 5) falls in column 2, row 1; in a shape 3 cells wide that is mask byte 1 * 3 + 2 =
    // 5. Negative pixels were refused above, and a shape with an empty side never hits.
    const int column = x >> kCellShift;
    const int row = y >> kCellShift;
    if (column >= shape->width || row >= shape->height) {
        return false;
    }
    return shape->mask[row * shape->width + column] != 0;
}
