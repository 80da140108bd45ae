/*
 * Turns loaded pages into a circular, doubly linked ring and shows a window of m_showAmount nodes
 * starting at m_head. Touch events only record drag steps or a fling speed; OnUpdate turns these
 * into movement, rescales the shown nodes, picks the largest as m_current and lets a node enter
 * when an end slot opens. OnRender and OfferTap rely on m_current, so nothing is drawn or tapped
 * before the first OnUpdate with items. Work is skipped while the ring is at rest, so whatever
 * changes the layout must set m_needsUpdate. Positions and speeds are in pixels, while the boxes
 * take design units.
 */
#include "widgets/CSlideList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CGuiManager.h"
#include "image/CImageResource.h"
#include "systems/CSoundManager.h"
#include "util/StringUtils.h"

namespace {

constexpr float kTiny = 1.1920929e-7f;
// Used both for speeds (pixels per second) and for single steps (pixels): anything smaller counts
// as no movement.
constexpr float kStill = 0.01f;
// Pixels per second the fling loses every second, per unit of content scale.
constexpr float kFriction = 1000.0f;
constexpr float kSlowestFling = 100.0f;
// Multiplied by the content scale where it is used, unlike kSlowestFling, which is plain pixels
// per second.
constexpr float kFastestFling = 1500.0f;
// Per unit of content scale and item of distance.
constexpr float kSteerSpeed = 800.0f;
// How near the screen centre, in pixels per unit of content scale, the target must come before
// steering ends.
constexpr float kSteerCatch = 10.0f;
constexpr float kTapSlop = 10.0f;
// The flip sound is not played for the long frames of a screen's first steps.
constexpr float kLongFrame = 0.1f;

struct SAlignWord {
    const char* name;
    int32_t value;
};

// The words accepted by "UnitAlign", compared without regard to case; another word leaves the
// middle alignment.
const SAlignWord kUnitAligns[] = {
    {"top", CElement::kAlignTop}, {"center", CElement::kAlignMiddle}, {"bottom", CElement::kAlignBottom}};

}  // namespace

CSlideList::CSlideList() { m_typeName = "SlideList"; }

CSlideList::~CSlideList() = default;

float CSlideList::ScreenPixelWidth() const { return CGuiManager::GetInstance()->GetScreenPixelSize().x; }

// AddPages must stay last: it uses the slot width and the grid size in pixels that are worked out
// here.
void CSlideList::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    const float s = CGuiManager::GetContentScale();
    // At least one: the slot width divides by it.
    m_showAmount = std::max(1, node.GetAttrInt("ShowAmount", 1));
    m_slotWidth = ScreenPixelWidth() / static_cast<float>(m_showAmount);
    m_minScale = node.GetAttrFloat("MinScale", 0.5f);
    m_maxScale = node.GetAttrFloat("MaxScale", 1.0f);
    m_gridWidth = node.GetAttrFloat("GridWidth", 0.0f) * s;
    m_gridHeight = node.GetAttrFloat("GridHeight", 0.0f) * s;
    m_itemFade = node.GetAttrBool("ItemFade", false);
    m_itemAlpha = node.GetAttrBool("ItemAlpha", true);
    m_itemLoop = node.GetAttrBool("ItemLoop", true);
    m_touchMove = node.GetAttrBool("TouchMove", false);
    m_unitAlign = kAlignMiddle;
    const char* align = node.GetAttrString("UnitAlign", "center");
    for (const SAlignWord& word : kUnitAligns) {
        if (StrEqualNoCase(word.name, align)) m_unitAlign = word.value;
    }
    m_sound = node.GetAttrString("Sound", "sfx_flip.wav");
    m_drawMode = kExtNineSlice;
    AddPages(node);
}

// Child nodes with another tag are skipped. The page index is taken from m_itemCount before
// AddItem raises it, so it equals the id of the ring node and can be handed to SetTargetIndex or
// GetNode.
void CSlideList::AddPages(const CXmlNode& node) {
    const float s = CGuiManager::GetContentScale();
    for (CXmlNode child = node.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (!child.IsElement() || std::strcmp(child.GetName(), kPageTag) != 0) continue;
        auto box = std::make_unique<CGuiBox>();
        box->SetId(child.GetAttrString("id", ""));
        box->SetPageIndex(m_itemCount);
        const std::string image = child.GetAttrString("image", "");
        if (!image.empty()) {
            auto picture = std::make_unique<SGuiBoxItem>();
            picture->kind = SGuiBoxItem::kImage;
            picture->image = CImageResource::GetInstance()->CreateImage(image, kExtStretch);
            picture->width = m_gridWidth;
            picture->height = m_gridHeight;
            // Without an image the page still gets its click area, so it keeps its place in the
            // ring and takes taps.
            if (picture->image != nullptr) box->AddItem(std::move(picture));
        }
        // The whole page takes taps; the list tells its parent which page it was.
        auto area = std::make_unique<SGuiBoxItem>();
        area->kind = SGuiBoxItem::kClickArea;
        area->flags = SGuiBoxItem::kFlagClickA | SGuiBoxItem::kFlagClickB;
        area->width = m_gridWidth;
        area->height = m_gridHeight;
        area->callback = [this](void*, int32_t page, int32_t, const SGuiRect&) {
            RaiseEvent(SGuiEventRecord::kEventClick, page);
        };
        box->AddItem(std::move(area));
        // "basey" is in design units and the result in pixels. The default divides by s only to
        // cancel the multiplication after it: with GridHeight 200 and s = 2, m_gridHeight is 400,
        // the default is 100 and baseY becomes 200 pixels, half the grid height.
        AddItem(std::move(box), child.GetAttrFloat("basey", m_gridHeight / s * 0.5f) * s);
    }
}

CGuiBox* CSlideList::AddItem(std::unique_ptr<CGuiBox> box, float baseY) {
    if (!box) return nullptr;
    auto node = std::make_unique<SNode>();
    node->id = m_itemCount;
    node->pos = m_slotWidth * (static_cast<float>(m_itemCount) + 0.5f);
    node->baseY = baseY;
    node->box = std::move(box);
    SNode* added = node.get();
    // A lone node is its own neighbour on both sides, so walking the ring never meets a null link.
    // Later nodes go between the tail, which is m_allItems->prev, and the first node.
    if (m_allItems == nullptr) {
        added->prev = added;
        added->next = added;
        m_allItems = added;
        m_head = added;
    } else {
        SNode* tail = m_allItems->prev;
        added->prev = tail;
        added->next = m_allItems;
        tail->next = added;
        m_allItems->prev = added;
    }
    // The ring links are raw pointers. They survive growth of the vector because it moves the
    // unique_ptrs, not the nodes.
    m_nodes.push_back(std::move(node));
    ++m_itemCount;
    m_needsUpdate = true;
    return added->box.get();
}

void CSlideList::SetTargetIndex(int32_t id) {
    m_targetIndex = id;
    m_needsUpdate = true;
}

const CSlideList::SNode* CSlideList::GetNode(int32_t id) const {
    for (const std::unique_ptr<SNode>& node : m_nodes) {
        if (node->id == id) return node.get();
    }
    return nullptr;
}

CSlideList::SNode* CSlideList::Walk(SNode* node, int steps) {
    for (; node != nullptr && steps > 0; --steps) node = node->next;
    for (; node != nullptr && steps < 0; ++steps) node = node->prev;
    return node;
}

// Uses the scale and pos already stored in the node, so both must be set first. baseY is the
// middle line of a full-size page: with baseY 200 and a scaled height of 300, middle alignment
// gives top 50, and bottom alignment gives top 100, which keeps the lower edge at 400. Top
// alignment ignores baseY.
void CSlideList::PlaceNode(SNode& node) {
    const float s = CGuiManager::GetContentScale();
    const float w = m_gridWidth * node.scale;
    const float h = m_gridHeight * node.scale;
    node.left = node.pos - w * 0.5f;
    node.top = m_unitAlign == kAlignBottom   ? 2.0f * node.baseY - h
               : m_unitAlign == kAlignMiddle ? node.baseY - h * 0.5f
                                             : 0.0f;
    CGuiBox* box = node.box.get();
    box->SetPosition((m_pixelPosition.x + node.left) / s, (m_pixelPosition.y + node.top) / s);
    box->SetWidth(w / s);
    box->SetHeight(h / s);
    box->SetItemScale(node.scale);
}

void CSlideList::PlayFlip(float dt) {
    if (!m_soundOn || m_sound.empty() || std::fabs(dt - kLongFrame) <= kTiny) return;
    if (CSoundManager* sounds = CSoundManager::GetInstance()) sounds->PlayEffect("audio/" + m_sound, false);
}

void CSlideList::OnUpdate(float dt) {
    // Counted before the early returns, so time the finger spends resting also lowers the fling
    // speed computed at the lift.
    if (m_touching) m_elapsed += dt;
    if (m_itemCount == 0 || m_head == nullptr) return;
    if (std::fabs(m_velocity) < kStill && !m_needsUpdate) return;
    const float s = CGuiManager::GetContentScale();
    float step = 0.0f;
    if (m_touching) {
        // Several moves may arrive between two updates; OnEvent adds them up and the sum is used
        // once.
        step = m_dragStep.x;
        m_dragStep = {0.0f, 0.0f};
    } else {
        step = m_velocity * dt;
        const float loss = s * kFriction * dt;
        // Friction stops at zero and so cannot reverse the direction. With s = 1 and dt = 0.02 a
        // speed of 600 drops to 580.
        m_velocity =
            m_velocity > 0.0f ? std::max(0.0f, m_velocity - loss) : std::min(0.0f, m_velocity + loss);
    }
    if (std::fabs(step) < kStill) step = 0.0f;
    // With fewer pages than slots the loop below would visit a node twice and add the step to it
    // twice. The slot width keeps its loaded value.
    m_showAmount = std::min(m_showAmount, m_itemCount);

    const float screen = ScreenPixelWidth();
    const float half = screen * 0.5f;
    SNode* node = m_head;
    SNode* last = node;
    SNode* best = nullptr;
    for (int k = 0; k < m_showAmount; ++k, node = node->next) {
        node->pos += step;
        // Gives 1.0 at the screen centre, about 0.62 halfway to an edge and about -0.3 at the
        // edge, where m_minScale takes over. On a 1200-pixel screen, pos 300 gives cos(-0.785) *
        // 1.3 - 0.3, about 0.62.
        const float curve = std::cos((node->pos - half) * 1.57f / half) * 1.3f - 0.29999995f;
        node->scale = std::max(curve, m_minScale);
        // On equal scales the node further left stays the best, since only a larger one replaces
        // it.
        if (best == nullptr || node->scale > best->scale) best = node;
        // Ids are unique in the ring, so the node found from allItems is the node itself.
        if (m_itemFade) node->box->SetBrightness(node->scale * node->scale);
        // Side items fade with their size: scale 0.5 gives alpha 0.55, and from about 0.91 upwards
        // the value passes 1.
        if (m_itemAlpha) node->box->SetAlpha(node->scale * 1.1f);
        PlaceNode(*node);
        last = node;
    }
    m_current = best;

    SNode* first = m_head;
    // A gap of more than one slot has opened on the left, so the node before the head enters
    // there. With 300-pixel slots and the first node at 310, the entering one is put at 10 and
    // becomes the head. Its old pos is overwritten, so hidden nodes need no movement of their own.
    if (first->pos > m_slotWidth) {
        SNode* entering = first->prev;
        entering->pos = first->pos - m_slotWidth;
        m_head = entering;
        PlaceNode(*entering);
        PlayFlip(dt);
    }
    // The same on the right, measured against the element's own width: at width 900 and slot 300,
    // a last node at 590 brings the next one in at 890, and the head moves on by one.
    if (last->pos < m_pixelSize.x - m_slotWidth) {
        m_head = m_head->next;
        SNode* entering = last->next;
        entering->pos = last->pos + m_slotWidth;
        PlaceNode(*entering);
        PlayFlip(dt);
    }

    if (m_targetIndex != -1) {
        const int32_t c = m_current != nullptr ? m_current->id : 0;
        int32_t l = c - m_targetIndex;
        if (l == 0) {
            // Once the target is the current item the speed is no longer renewed, so it coasts
            // under friction until it is close enough, and then the target is cleared.
            if (m_current != nullptr && std::fabs(m_current->pos - half) <= s * kSteerCatch) {
                m_velocity = 0.0f;
                m_targetIndex = -1;
            }
        } else {
            // The shorter way round the ring.
            if (l > m_showAmount / 2) l -= m_itemCount;
            // Rewritten on each update, so friction cannot stop the ring on the way. With 10
            // pages, 5 shown, current 9 and target 1, l is 8, then -2: with s = 1 the items move
            // left at 1600 pixels per second, passing page 0.
            m_velocity = s * static_cast<float>(l) * kSteerSpeed;
        }
    }
    m_needsUpdate = false;
}

// The centre box is asked first because it is drawn on top, then the neighbours on the left from
// near to far, then those on the right. With 5 shown, two are asked on each side.
bool CSlideList::OfferTap(float x, float y) {
    if (m_current == nullptr) return false;
    if (m_current->box->HitItem(x, y)) return true;
    const int reach = m_showAmount / 2;
    SNode* node = m_current;
    for (int k = 0; k < reach; ++k) {
        node = node->prev;
        if (node->box->HitItem(x, y)) return true;
    }
    node = m_current;
    for (int k = 0; k < reach; ++k) {
        node = node->next;
        if (node->box->HitItem(x, y)) return true;
    }
    return false;
}

int CSlideList::OnEvent(const SGuiEventRecord& event) {
    if (!event.IsTouch()) return CElement::OnEvent(event);
    if (!m_visible || !m_enabled) return kTouchIgnored;
    const SGuiRect& r = m_screenBounds;
    const bool inside = event.x >= r.x && event.y >= r.y && event.x < r.x + r.w && event.y < r.y + r.h;
    const bool tracked = m_touching && event.id == m_touchId;
    // The lift of the followed finger ends the touch wherever it happens.
    if (!inside && !(tracked && event.phase == SGuiEventRecord::kTouchEnded)) return kTouchIgnored;
    switch (event.phase) {
        case SGuiEventRecord::kTouchBegan:
            // A second finger inside the list is swallowed but does not take over the drag.
            if (m_touching && event.id != m_touchId) return kTouchConsumed;
            m_touchStart = m_touchLast = {event.x, event.y};
            m_touching = true;
            m_elapsed = 0.0f;
            // Touching a moving list stops it at once, and the target is dropped below so that
            // steering cannot start it again.
            m_velocity = 0.0f;
            m_needsUpdate = false;
            m_touchId = event.id;
            m_targetIndex = -1;
            m_dragStep = {0.0f, 0.0f};
            return kTouchConsumed;
        case SGuiEventRecord::kTouchMoved:
            if (tracked && m_touchMove) {
                // Moves outside the bounds never get here, so m_touchLast stays at the last place
                // inside and the next move inside adds the whole gap.
                m_dragStep = {m_dragStep.x + event.x - m_touchLast.x, m_dragStep.y + event.y - m_touchLast.y};
                m_touchLast = {event.x, event.y};
                m_needsUpdate = true;
            }
            return kTouchConsumed;
        case SGuiEventRecord::kTouchEnded: {
            if (!tracked) return kTouchIgnored;
            const float s = CGuiManager::GetContentScale();
            const float moved = std::fabs(event.x - m_touchStart.x);
            if (m_touchMove) {
                // The average speed over the whole touch: 120 pixels in 0.2 seconds gives 600. A
                // touch that begins and ends between two updates has no elapsed time and gives 0
                // instead of dividing by zero.
                float v = m_elapsed < kTiny ? 0.0f : (event.x - m_touchStart.x) / m_elapsed;
                if (std::fabs(v) < kSlowestFling) v = 0.0f;
                m_velocity = std::clamp(v, -s * kFastestFling, s * kFastestFling);
            }
            m_touching = false;
            m_touchStart = m_touchLast = {0.0f, 0.0f};
            m_touchId = -1;
            // Only sideways movement rules out a tap. A lift that ends in a fling, or that no box
            // takes, is reported as ignored.
            if (m_velocity == 0.0f && moved <= kTapSlop)
                return OfferTap(event.x, event.y) ? kTouchConsumed : kTouchIgnored;
            return kTouchIgnored;
        }
        default:
            return kTouchIgnored;
    }
}

void CSlideList::OnRender() {
    for (const std::unique_ptr<SNode>& node : m_nodes) node->drawn = false;
    if (m_head == nullptr || m_current == nullptr) return;
    const SNode* current = m_current;
    const auto draw = [&](SNode* node, int side) {
        if (!node->present) return;
        // Without looping, neighbours from across the seam are hidden: with page 0 in the centre,
        // page 9 on its left has the larger id and is not drawn.
        if (!m_itemLoop && ((side < 0 && node->id > current->id) || (side > 0 && node->id < current->id)))
            return;
        node->box->Render();
        node->drawn = true;
    };
    // Each side is drawn from its outer end inwards and the centre last, so nearer pages overlap
    // farther ones. The count on k ends the walk even if the current node is not met.
    SNode* node = m_head;
    for (int k = 0; k < m_showAmount && node != current; ++k, node = node->next) draw(node, -1);
    node = Walk(m_head, m_showAmount - 1);
    for (int k = 0; k < m_showAmount && node != current; ++k, node = node->prev) draw(node, 1);
    draw(m_current, 0);
}
