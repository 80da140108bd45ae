/*
 * Lays rows of dots along bent curves and draws them with one shared sprite. Dot positions are
 * worked out when the paths are set or the layout is loaded, not per frame, because they need the
 * sprite's width as well as the path's end points. OnUpdate then moves only the blink value, which
 * OnRender turns into opacity.
 */
#include "controls/CLinesBox.h"

#include <string>

#include "CGuiManager.h"
#include "image/CImageResource.h"
#include "image/knImage.h"
#include "util/CBezierCurve.h"

CLinesBox::CLinesBox() {
    m_typeName = "LinesBox";
    m_anchor = {0.0f, 0.0f};
}

CLinesBox::~CLinesBox() {
    if (m_dotSprite != nullptr) {
        if (CImageResource* images = CImageResource::GetInstance()) {
            // An image the resource manager does not take back is deleted here, as it is when
            // there is no manager.
            if (!images->ReleaseImage(m_dotSprite)) delete m_dotSprite;
        } else {
            delete m_dotSprite;
        }
        m_dotSprite = nullptr;
    }
}

void CLinesBox::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    const CXmlNode::Vec2 anchor = node.GetAttrVec2("anchor", 0.0f, 0.0f);
    SetAnchor(anchor[0], anchor[1]);
    m_pointSpace = node.GetAttrFloat("pointspace", 0.0f);
    const std::string dot = node.GetAttrString("pointimage", kDefaultDot);
    if (m_dotSprite == nullptr && !dot.empty()) {
        if (CImageResource* images = CImageResource::GetInstance())
            m_dotSprite = images->CreateImage(dot, kExtNatural);
    }
    // Paths set before the sprite existed got no dots, so they are placed now.
    for (SPath& path : m_lines) PlaceDots(path);
}

knVec2 CLinesBox::ControlPoint(const knVec2& s, const knVec2& e, int32_t bend) {
    // The control point is the middle of the span moved at right angles to it by bend/200 of its
    // length. From (0,0) to (100,0) with bend 50, side is 0.25 and the point is (50,25).
    const float side = static_cast<float>(bend) / 200.0f;
    return {s.x + (e.x - s.x) * 0.5f - (e.y - s.y) * side, s.y + (e.x - s.x) * side + (e.y - s.y) * 0.5f};
}

std::vector<knVec2> CLinesBox::DotsAlong(const knVec2& s, const knVec2& e, int32_t bend, float spacing) {
    std::vector<knVec2> dots;
    // Written as a negation so that NaN is refused too.
    if (!(spacing > 0.0f)) return dots;
    const knVec2 c = ControlPoint(s, e, bend);
    const CBezierCurve curve({s.x, s.y}, {c.x, c.y}, {c.x, c.y}, {e.x, e.y});
    const double length = curve.GetLength();
    // The count is rounded down and the dots are spread over the whole length: 105 with spacing 10
    // gives 10 dots, 10.5 apart. The first lies on the start, and the end itself gets none.
    const int n = static_cast<int>(length / spacing);
    for (int i = 0; i < n; ++i) {
        const SPointF p = curve.PointAt(curve.GetTAtLength(static_cast<double>(i) / n));
        dots.push_back({p.X, p.Y});
    }
    return dots;
}

void CLinesBox::PlaceDots(SPath& path) const {
    path.dots.clear();
    if (m_dotSprite == nullptr) return;
    const float scale = CGuiManager::GetContentScale();
    const float spacing = m_dotSprite->GetSrcW() + m_pointSpace;
    path.dots = DotsAlong({path.from.x * scale, path.from.y * scale}, {path.to.x * scale, path.to.y * scale},
                          path.bend, spacing);
}

void CLinesBox::SetLines(const std::vector<SPath>& lines) {
    m_lines = lines;
    for (SPath& path : m_lines) PlaceDots(path);
}

void CLinesBox::OnUpdate(float dt) {
    CElement::OnUpdate(dt);
    for (SPath& path : m_lines) {
        switch (path.state) {
            // A new path is held at full brightness with blinkDir at 1, so when it starts to blink
            // the first step hits the upper limit and turns downwards.
            case kNew:
                path.blinkDir = 1;
                path.blink = 0.5f;
                break;
            case kSteady:
                path.blink = 0.5f;
                break;
            case kBlinking:
                path.blink += dt * static_cast<float>(path.blinkDir);
                if (path.blink > 0.5f) {
                    path.blink = 0.5f;
                    path.blinkDir = -1;
                } else if (path.blink < 0.0f) {
                    path.blink = 0.0f;
                    path.blinkDir = 1;
                }
                break;
            default:
                break;
        }
    }
}

void CLinesBox::OnRender() {
    if (m_dotSprite == nullptr) return;
    const float halfW = m_dotSprite->GetSrcW() * 0.5f;
    const float halfH = m_dotSprite->GetSrcH() * 0.5f;
    for (const SPath& path : m_lines) {
        float alpha = static_cast<float>(GuiColorAlpha(path.color)) / 255.0f;
        // The blink value runs from 0 to 0.5, which maps to a factor from 0.2 to 1, so a blinking
        // path dims but does not vanish.
        if (path.state == kBlinking) alpha *= 0.2f + 0.8f * 2.0f * path.blink;
        m_dotSprite->SetColor(path.color, -1);
        m_dotSprite->SetAlpha(alpha, -1);
        for (const knVec2& dot : path.dots) {
            m_dotSprite->RenderByUI(dot.x - halfW, dot.y - halfH, dot.x + halfW, dot.y + halfH,
                                    m_renderMatrix);
        }
    }
}
