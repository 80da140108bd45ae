/*
 * Shows a wonder's image on the map, coloured or grey according to what the empire reports about
 * its province. The state is worked out anew on each visible draw, so no caller has to announce a
 * change before drawing. The name label is separate: CreateText must run before DrawLabel shows
 * anything, and ReleaseText turns it off again.
 */
#include "empire/map/CPolyMapFeatureWonder.h"

#include <cstdio>

#include "data/EmpireTables.h"
#include "empire/CEntityEmpire.h"
#include "empire/map/SPolyMapWorld.h"
#include "image/knImage.h"

CPolyMapFeatureWonder::CPolyMapFeatureWonder(const SPolyMapWorld& world, int32_t id,
                                             const SEmpireWonderSetting* row)
    : CPolyMapFeature(id, kWonder), m_world(&world), m_row(row) {
    char name[32];
    std::snprintf(name, sizeof name, "ewonder%d.png", id);
    m_image = world.GetImage(name);
    SetGray(true);
    const float x = row != nullptr ? static_cast<float>(row->PosA) : 0.0f;
    const float y = row != nullptr ? static_cast<float>(row->PosB) : 0.0f;
    const float w = m_image != nullptr ? m_image->GetSrcW() : 0.0f;
    const float h = m_image != nullptr ? m_image->GetSrcH() : 0.0f;
    // The box is centred on the row's position: x 100 and width 40 give 80 to 120. Without an
    // image it shrinks to that single point.
    m_left = x - w / 2.0f;
    m_right = x + w / 2.0f;
    m_top = y - h / 2.0f;
    m_bottom = y + h / 2.0f;
}

void CPolyMapFeatureWonder::SetGray(bool on) {
    m_gray = on;
    if (m_image != nullptr) m_image->SetGray(on);
}

void CPolyMapFeatureWonder::Refresh() {
    const CEntityEmpire* empire = m_world->empire;
    // Without an empire or a row the last state stays, which is inactive and grey from
    // construction.
    if (empire == nullptr || m_row == nullptr) return;
    // An invasion comes first: the wonder goes grey without asking whether it is held.
    if (empire->IsProvinceInvaded(m_row->ProvinceId)) {
        m_active = false;
    } else {
        m_active = empire->IsWonderHeld(*m_row);
    }
    SetGray(!m_active);
}

void CPolyMapFeatureWonder::Draw(CKernel* /*kernel*/) {
    if (!m_visible) return;
    Refresh();
    if (m_image != nullptr && m_row != nullptr)
        m_image->Render(static_cast<float>(m_row->PosA), static_cast<float>(m_row->PosB), m_image->GetSrcW(),
                        m_image->GetSrcH());
}

bool CPolyMapFeatureWonder::HitTest(float x, float y) const {
    // The edges belong to the box, and visibility plays no part in the test.
    return m_left <= x && x <= m_right && m_top <= y && y <= m_bottom;
}

void CPolyMapFeatureWonder::CreateText() {
    char key[48];
    std::snprintf(key, sizeof key, "empire_wonder_name_%d", m_id);
    m_label.SetFont("font_text_2o");
    m_label.SetText(m_world->Translate(key).c_str());
    // Measured after font and text are set. The offsets are for scale 1 and DrawLabel multiplies
    // them: a width of 80 gives -40, or -20 at scale 0.5, so the name stays centred.
    m_labelX = -m_label.GetLineWidth(0, true) / 2.0f;
    m_labelY = -m_label.GetHeight() / 2.0f + 16.0f;
    m_hasLabel = true;
}

void CPolyMapFeatureWonder::ReleaseText() {
    m_label.SetText("");
    m_hasLabel = false;
}

void CPolyMapFeatureWonder::DrawLabel(float s) {
    if (!m_visible || !m_hasLabel || m_row == nullptr) return;
    m_label.DrawTextScaled(0, static_cast<float>(m_row->PosA) + m_labelX * s,
                           static_cast<float>(m_row->PosB) + m_labelY * s, s);
}
