/*
 * Rivers are drawn here in two ways: as one stretched picture centred on a point, or as a polyline
 * turned into a textured triangle mesh. BuildRiverMesh is the geometry step and needs no device:
 * it takes the nodes and returns the bounding rectangle, the bank points, the vertices and the
 * length. BuildMesh keeps that result and uploads the vertices, and the polyline's Draw shows only
 * what the last upload accepted, so BuildMesh has to run first. The picture display looks its
 * image up again at each draw and holds no device resource itself.
 */
#include "displays/CBattleRiverDisplay.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "CKernel.h"
#include "defs/CRiverDefinitions.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/knImage.h"
#include "model/area/CBattleRiverInfo.h"
#include "model/area/CBattleRiverNodeInfo.h"
#include "systems/CCommonRes.h"
#include "util/StringUtils.h"

namespace {

// Differs from the default vertex colour 0xffffffff only in the top byte, so white stays white
// while the end of the river fades.
constexpr uint32_t kFadedWhite = 0x00ffffffu;

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Whether segments p1-p2 and p3-p4 cross (touching ends do not count).
bool Crosses(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    // The signs of d1 and d2 tell on which side of p3-p4 the points p1 and p2 lie; d3 and d4 do
    // the same for p3 and p4. Both pairs must differ strictly, so a zero (touching or collinear)
    // gives false. For (0,0)-(2,2) and (0,2)-(2,0) the values are -4, 4, 4, -4: they cross.
    const double d1 = Cross(x4 - x3, y4 - y3, x1 - x3, y1 - y3);
    const double d2 = Cross(x4 - x3, y4 - y3, x2 - x3, y2 - y3);
    const double d3 = Cross(x2 - x1, y2 - y1, x3 - x1, y3 - y1);
    const double d4 = Cross(x2 - x1, y2 - y1, x4 - x1, y4 - y1);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

}  // namespace

CBattleRiverDisplay::CBattleRiverDisplay(CBattleRiverInfo& river) : m_river(&river) {}

void CBattleRiverDisplay::OnRefresh() {
    const SRiverSetting& setting = m_river->GetSetting();
    const SBattlePoint centre = m_river->GetPosition();
    m_rect[0] = centre.X - setting.Width / 2;
    m_rect[1] = centre.Y - setting.Height / 2;
    m_rect[2] = setting.Width;
    m_rect[3] = setting.Height;
}

void CBattleRiverDisplay::Draw(uint32_t colour) {
    const SRiverSetting& setting = m_river->GetSetting();
    if (setting.Path.empty()) return;
    // The picture cache belongs to the "Resource" entity, so that its
    // textures go with the device that made them.
    const CKernel* kernel = CKernel::PeekInstance();
    // A missing kernel, a resource entity of another type and a missing picture all end as a null
    // image, which skips the draw.
    auto* res = kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
    knImage* image = res != nullptr ? res->GetRiverPicture(setting.Path) : nullptr;
    if (image == nullptr) return;
    const SBattlePoint centre = m_river->GetPosition();
    const float w = static_cast<float>(setting.Width);
    const float h = static_cast<float>(setting.Height);
    // The hot spot is where Render puts the point: half the drawn size
    // centres the stretched picture on the river's point.
    image->SetHotSpot(w * 0.5f, h * 0.5f);
    image->SetColor(colour, -1);
    image->Render(static_cast<float>(centre.X), static_cast<float>(centre.Y), w, h);
}

SRiverMesh BuildRiverMesh(const CBattleRiverNodeInfo& course, float groundWidth, float groundHeight) {
    SRiverMesh mesh;
    const std::vector<CBattleRiverNodeInfo::SNode>& nodes = course.GetNodes();
    if (nodes.empty()) return mesh;
    double left = 0, right = 0, top = 0, bottom = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // W widens the rectangle only to the left and right: a node at X 100 with W 30 covers 85
        // to 115, while Y is taken as it is.
        const double half = nodes[i].W / 2.0;
        const double l = nodes[i].X - half, r = nodes[i].X + half, y = nodes[i].Y;
        if (i == 0) {
            // The first node seeds all four bounds; otherwise the initial zeros would pull the
            // rectangle to the origin.
            left = l, right = r, top = y, bottom = y;
            continue;
        }
        left = std::min(left, l);
        right = std::max(right, r);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // Both edges are cut towards zero before the size is taken: -2.5 and 7.5 become -2 and 7, a
    // width of 9.
    const double l = std::trunc(left), t = std::trunc(top), r = std::trunc(right), b = std::trunc(bottom);
    mesh.rect = {static_cast<float>(l), static_cast<float>(t), static_cast<float>(r - l), static_cast<float>(b - t)};
    // The end nodes take their angle from a neighbour, so the code below needs at least two nodes.
    if (nodes.size() < 2) return mesh;

    const std::size_t n = nodes.size();
    const auto angleOf = [&](std::size_t from, std::size_t to) {
        return std::atan2(static_cast<double>(nodes[to].Y - nodes[from].Y),
                          static_cast<double>(nodes[to].X - nodes[from].X));
    };
    struct SBankF {
        double x1, y1, x2, y2;
    };
    std::vector<SBankF> banks(n);
    for (std::size_t i = 0; i < n; ++i) {
        double angle;
        if (i == 0) {
            angle = angleOf(0, 1);
        } else if (i == n - 1) {
            angle = angleOf(n - 2, n - 1);
        } else {
            // An inner node takes the mean of the angles before and after it, which mitres the
            // joint. Angles wrap at half a turn: 170 and -170 degrees average to 0, the opposite
            // heading, which exchanges the two sides. The crossing test below can undo that.
            angle = (angleOf(i - 1, i) + angleOf(i, i + 1)) / 2.0;
        }
        const double s = std::sin(angle), c = std::cos(angle), half = nodes[i].W / 2.0;
        // The two bank points lie half a width to either side, at right angles to the heading. At
        // (100,50) with W 20 and angle 0, side 1 is (100,60) and side 2 is (100,40).
        SBankF bank{nodes[i].X - half * s, nodes[i].Y + half * c, nodes[i].X + half * s, nodes[i].Y - half * c};
        // Each side stays on its bank: the two bank edges of a segment never cross.
        if (i > 0) {
            // The previous bank has already been put in order, so a corrected side carries on down
            // the whole river.
            const SBankF& prev = banks[i - 1];
            if (Crosses(prev.x1, prev.y1, bank.x1, bank.y1, prev.x2, prev.y2, bank.x2, bank.y2)) {
                std::swap(bank.x1, bank.x2);
                std::swap(bank.y1, bank.y2);
            }
        }
        banks[i] = bank;
    }
    for (const SBankF& bank : banks) {
        // These are rounded copies; the vertices below are built from the unrounded points.
        mesh.banks.push_back({static_cast<int>(std::lround(bank.x1)), static_cast<int>(std::lround(bank.y1)),
                              static_cast<int>(std::lround(bank.x2)), static_cast<int>(std::lround(bank.y2))});
    }

    // The ground size is a divisor below, so zero or a negative size falls back to 512.
    const float gw = groundWidth > 0.0f ? groundWidth : 512.0f;
    const float gh = groundHeight > 0.0f ? groundHeight : 512.0f;
    double run = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double dx = nodes[i + 1].X - nodes[i].X, dy = nodes[i + 1].Y - nodes[i].Y;
        const double centre = std::sqrt(dx * dx + dy * dy);
        const double start = run;
        run += centre;
        const SBankF& a = banks[i];
        const SBankF& b = banks[i + 1];
        const double edge1 = std::hypot(b.x1 - a.x1, b.y1 - a.y1);
        const double edge2 = std::hypot(b.x2 - a.x2, b.y2 - a.y2);
        // Two nodes at the same place give a segment of zero length; ratio 1 and direction 0 avoid
        // dividing by it.
        const double ratio1 = centre > 0.0 ? edge1 / centre : 1.0;
        const double ratio2 = centre > 0.0 ? edge2 / centre : 1.0;
        const float dirX = centre > 0.0 ? static_cast<float>(dx / centre) : 0.0f;
        const float dirY = centre > 0.0 ? static_cast<float>(dy / centre) : 0.0f;
        const bool last = i + 2 == n;
        const auto vertex = [&](double x, double y, double along, double ratio, int w, bool side1, bool far) {
            SRiverVertex v;
            v.x = static_cast<float>(x);
            v.y = static_cast<float>(y);
            // u is scaled by the ratio of bank length to centre length, and q carries that ratio,
            // so u / q is along / 10 on both banks. With a centre of 100 and a bank of 120, the
            // far end of the first segment has u 12 and q 1.2, which gives 10.
            v.u = static_cast<float>(along / 10.0 * ratio);
            v.q = static_cast<float>(ratio);
            // One texture unit spans 10 units of width: W 10 runs from 0 to 1, W 30 from -1 to 2.
            v.v = side1 ? 0.5f - static_cast<float>(w) / 20.0f : 0.5f + static_cast<float>(w) / 20.0f;
            v.groundU = (v.x + 55.0f) / gw;
            v.groundV = (v.y + 32.0f) / gh;
            v.dirX = dirX;
            v.dirY = dirY;
            if (last && far) v.colour = kFadedWhite;
            return v;
        };
        const SRiverVertex a1 = vertex(a.x1, a.y1, start, ratio1, nodes[i].W, true, false);
        const SRiverVertex a2 = vertex(a.x2, a.y2, start, ratio2, nodes[i].W, false, false);
        const SRiverVertex b1 = vertex(b.x1, b.y1, run, ratio1, nodes[i + 1].W, true, true);
        const SRiverVertex b2 = vertex(b.x2, b.y2, run, ratio2, nodes[i + 1].W, false, true);
        // Two triangles share the diagonal a2-b1. Corners are not shared between segments, because
        // ratio and direction belong to one segment; four nodes give 18 vertices.
        for (const SRiverVertex& v : {a1, a2, b1, b1, a2, b2}) mesh.vertices.push_back(v);
    }
    mesh.length = static_cast<float>(run);
    return mesh;
}

CBattleRiverNodeDisplay::CBattleRiverNodeDisplay(CBattleRiverNodeInfo& course) : m_course(&course) {}

CBattleRiverNodeDisplay::~CBattleRiverNodeDisplay() {
    if (m_buffer == 0) return;
    if (knGraphics* device = knGraphics::GetInstance()) device->DeleteVertexBuffer(m_buffer);
}

SDisplayRect CBattleRiverNodeDisplay::BuildMesh(float groundWidth, float groundHeight) {
    m_mesh = BuildRiverMesh(*m_course, groundWidth, groundHeight);
    // Cleared before the upload, so an empty mesh, a missing device or a failed upload leaves Draw
    // with nothing instead of an old count. The buffer itself is reused on later builds.
    m_vertexCount = 0;
    knGraphics* device = knGraphics::GetInstance();
    if (device != nullptr && !m_mesh.vertices.empty()) {
        if (m_buffer == 0) m_buffer = device->CreateVertexBuffer();
        const int bytes = static_cast<int>(m_mesh.vertices.size() * sizeof(SRiverVertex));
        if (m_buffer != 0 && device->UploadVertexBuffer(m_buffer, m_mesh.vertices.data(), bytes))
            m_vertexCount = static_cast<int>(m_mesh.vertices.size());
    }
    return m_mesh.rect;
}

void CBattleRiverNodeDisplay::Draw() {
    if (m_vertexCount <= 0) return;
    if (knGraphics* device = knGraphics::GetInstance()) device->DrawVertexBuffer44(m_buffer, m_vertexCount);
}
