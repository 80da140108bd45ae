#pragma once

#include <memory>
#include <string>

#include "graphics/knTexture.h"
#include "layers/CMapGridLayer.h"

class CHexLineMesh;

// The city or province borders along the cell sides: each cell draws the
// sides 0 to 2 whose border is of the layer's kind with the side's edge
// code. Each layer makes two line meshes on its texture, its own (white at
// alpha 100) and the overview pieces' (alpha 70), which are found through
// the class while the layer lives.
class CMapBorderLineLayer : public CMapGridLayer {
    int m_kind;
    knRefPtr<knTexture> m_texture;
    std::unique_ptr<CHexLineMesh> m_line;
    std::unique_ptr<CHexLineMesh> m_overviewLine;

protected:
    CMapBorderLineLayer(CBattleMap* map, int kind, const std::string& texture);

public:
    ~CMapBorderLineLayer() override;

    void DrawCell(CBattleGridInfo& cell) override;
    CHexLineMesh* GetLineMesh() const { return m_line.get(); }
    CHexLineMesh* GetOverviewLineMesh() const { return m_overviewLine.get(); }
};

class CMapAreaCityLayer final : public CMapBorderLineLayer {
protected:
    void Draw() override;

public:
    explicit CMapAreaCityLayer(CBattleMap* map);
    ~CMapAreaCityLayer() override;

    std::string GetName() const override { return "MapAreaCityLayer"; }
    // The meshes of the city layer that exists now; null without one.
    static CHexLineMesh* GetLine();
    static CHexLineMesh* GetOverviewLine();
};

class CMapAreaProvinceLayer final : public CMapBorderLineLayer {
public:
    explicit CMapAreaProvinceLayer(CBattleMap* map);
    ~CMapAreaProvinceLayer() override;

    std::string GetName() const override { return "MapAreaProvinceLayer"; }
    static CHexLineMesh* GetLine();
    static CHexLineMesh* GetOverviewLine();
};
