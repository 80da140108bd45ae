#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "data/DataTableAccess.h"
#include "defs/CDefinitionFile.h"

// A point of the polygon map.
struct SPolyMapVertex {
    int X = 0;
    int Y = 0;
};

// A polygon: indices into the shared vertex list.
struct SPolyMapPolygon {
    std::vector<int> Indices;
    // The map's shared vertex list (non-owning).
    const std::vector<SPolyMapVertex>* Vertices = nullptr;
    int Id = 0;
};

// A named point standing in one polygon.
struct SPolyMapPoint {
    int X = 0;
    int Y = 0;
    int Polygon = 0;
    int Id = 0;
};

// A curve from one named point to another.
struct SPolyMapCurve {
    int Id = 0;
    int From = 0;
    std::vector<SPolyMapVertex> Points;
    int To = 0;
};

// The polygon world map of the empire, "config/def_polymap.xml": the shared
// vertex list and the polygons, points and curves by id (a later entry takes
// its id). The polygons point at this object's vertex list, so it is neither
// copied nor moved.
class CPolyMapDefinitions : public CDefinitionFile {
public:
    static constexpr const char* kFileName = "config/def_polymap.xml";
    // A "num" above this sizes nothing in advance (the entries still all
    // load); it guards against a damaged count asking for a huge list.
    static constexpr int kMaxPresize = 1 << 20;

private:
    std::vector<SPolyMapVertex> m_vertices;
    std::unordered_map<int, std::unique_ptr<SPolyMapPolygon>> m_polygons;
    std::unordered_map<int, std::unique_ptr<SPolyMapPoint>> m_points;
    std::unordered_map<int, std::unique_ptr<SPolyMapCurve>> m_curves;

public:
    CPolyMapDefinitions();
    ~CPolyMapDefinitions() override;
    CPolyMapDefinitions(const CPolyMapDefinitions&) = delete;
    CPolyMapDefinitions& operator=(const CPolyMapDefinitions&) = delete;

    const char* GetFileName() const override { return kFileName; }
    void Load(CXmlDocument& document) override;
    void Clear() override;

    const std::vector<SPolyMapVertex>& GetVertices() const { return m_vertices; }
    const std::unordered_map<int, std::unique_ptr<SPolyMapPolygon>>& GetPolygons() const {
        return m_polygons;
    }
    const std::unordered_map<int, std::unique_ptr<SPolyMapPoint>>& GetPoints() const { return m_points; }
    const std::unordered_map<int, std::unique_ptr<SPolyMapCurve>>& GetCurves() const { return m_curves; }

private:
    void ReadPolygons(CXmlDocument& document, const CXmlNode& polygons);
    void ReadPoints(CXmlDocument& document, const CXmlNode& points);
    void ReadCurves(CXmlDocument& document, const CXmlNode& curves);
};

// ---- Lookups over the data system ----

const CPolyMapDefinitions& GetPolyMapDefinitions(const CDataSystem& data);
