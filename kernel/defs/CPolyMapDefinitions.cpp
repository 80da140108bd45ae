/*
 * Loads the polygon map section by section into maps that own their entries by id. The vertex list
 * is read before the polygons, because their indices are checked against its size and each polygon
 * keeps a pointer to it. A second Load without Clear replaces the vertex list but adds to the
 * maps.
 */
#include "defs/CPolyMapDefinitions.h"

#include "base/knLog.h"

namespace {

// The "num" of a container as a size to prepare for: 0 when it is out of range.
size_t PresizeOf(const CXmlNode& container, const char* what) {
    const int num = container.GetAttrInt("num", 0);
    if (num <= 0) return 0;
    // The limit itself is still accepted: 1048576 is used as a size, while 1048577 is logged and
    // gives 0.
    if (num > CPolyMapDefinitions::kMaxPresize) {
        KN_LOG_WARNING("PolyMap: %s num=%d is out of range; not sized in advance", what, num);
        return 0;
    }
    return static_cast<size_t>(num);
}

// Point k of a list is its k-th child. The list holds num points; children
// beyond num grow it rather than being dropped.
void ReadPointList(CXmlDocument& document, const CXmlNode& parent, std::vector<SPolyMapVertex>& points,
                   const char* what) {
    // Earlier points are dropped and num points at (0, 0) take their place. With num=3 and two
    // children the third point stays at (0, 0); with num=2 and three children the list grows to
    // three.
    points.assign(PresizeOf(parent, what), SPolyMapVertex());
    size_t k = 0;
    for (CXmlNode child = CDefinitionFile::FirstItem(document, parent, nullptr); !child.IsNull();
         child = document.NextElement(child), ++k) {
        if (k == points.size()) points.emplace_back();
        points[k].X = child.GetAttrInt("x", 0);
        points[k].Y = child.GetAttrInt("y", 0);
    }
}

template <class Map>
void Presize(Map& map, const CXmlNode& container, const char* what) {
    // Entries already in the map are counted in, so the reserved room covers old and new ones
    // together.
    map.reserve(map.size() + PresizeOf(container, what));
}

}  // namespace

CPolyMapDefinitions::CPolyMapDefinitions() {
    m_polygons.max_load_factor(1.0f);
    m_points.max_load_factor(1.0f);
    m_curves.max_load_factor(1.0f);
}

CPolyMapDefinitions::~CPolyMapDefinitions() = default;

void CPolyMapDefinitions::Load(CXmlDocument& document) {
    const CXmlNode root = document.FindChild(CXmlNode(), "root");
    // A document without the root element leaves the tables as they were; a missing section below
    // is skipped on its own.
    if (root.IsNull()) return;
    const CXmlNode polygons = document.FindChild(root, "polygons");
    if (!polygons.IsNull()) ReadPolygons(document, polygons);
    const CXmlNode points = document.FindChild(root, "points");
    if (!points.IsNull()) ReadPoints(document, points);
    const CXmlNode curves = document.FindChild(root, "curves");
    if (!curves.IsNull()) ReadCurves(document, curves);
}

void CPolyMapDefinitions::ReadPolygons(CXmlDocument& document, const CXmlNode& polygons) {
    const CXmlNode vertices = document.FindChild(polygons, "points");
    ReadPointList(document, vertices, m_vertices, "vertex list");
    Presize(m_polygons, polygons, "polygons");
    for (CXmlNode element = FirstItem(document, polygons, "polygon"); !element.IsNull();
         element = document.NextElement(element)) {
        auto polygon = std::make_unique<SPolyMapPolygon>();
        polygon->Id = element.GetAttrInt("id", 0);
        element.GetAttrIntList("indices", polygon->Indices);
        // This points at the vector member itself, not at its elements, so it stays valid when the
        // list is refilled or reallocated.
        polygon->Vertices = &m_vertices;
        for (int index : polygon->Indices) {
            // With 4 vertices the valid indices are 0 to 3. Only the first bad index of a polygon
            // is logged, and the polygon is still stored with its indices as read.
            if (index < 0 || static_cast<size_t>(index) >= m_vertices.size()) {
                KN_LOG_WARNING("PolyMap: polygon %d names vertex %d of %zu", polygon->Id, index,
                               m_vertices.size());
                break;
            }
        }
        // std::move is only a cast, so the id is read before the assignment empties the local
        // pointer. A polygon already stored under this id is deleted.
        m_polygons[polygon->Id] = std::move(polygon);
    }
}

void CPolyMapDefinitions::ReadPoints(CXmlDocument& document, const CXmlNode& points) {
    Presize(m_points, points, "points");
    for (CXmlNode element = document.FindChild(points, nullptr); !element.IsNull();
         element = document.NextElement(element)) {
        auto point = std::make_unique<SPolyMapPoint>();
        point->Id = element.GetAttrInt("id", 0);
        point->X = element.GetAttrInt("x", 0);
        point->Y = element.GetAttrInt("y", 0);
        // Stored as read; it is not compared with the ids in m_polygons.
        point->Polygon = element.GetAttrInt("polygon", 0);
        m_points[point->Id] = std::move(point);
    }
}

void CPolyMapDefinitions::ReadCurves(CXmlDocument& document, const CXmlNode& curves) {
    Presize(m_curves, curves, "curves");
    for (CXmlNode element = document.FindChild(curves, nullptr); !element.IsNull();
         element = document.NextElement(element)) {
        auto curve = std::make_unique<SPolyMapCurve>();
        curve->Id = element.GetAttrInt("id", 0);
        curve->From = element.GetAttrInt("from", 0);
        curve->To = element.GetAttrInt("to", 0);
        // The curve element is itself the list here: its own "num" gives the size and its children
        // are the points.
        ReadPointList(document, element, curve->Points, "curve points");
        m_curves[curve->Id] = std::move(curve);
    }
}

// Deletes the entries, so pointers taken from the maps end here. The vertex vector is emptied but
// remains the same object.
void CPolyMapDefinitions::Clear() {
    m_polygons.clear();
    m_points.clear();
    m_curves.clear();
    m_vertices.clear();
}
