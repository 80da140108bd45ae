/*
 * Implements a button that toggles itself and a button of which one per group is chosen; both
 * switch colour, state index and the visibility of listed items in the same way. The check button
 * flips in OnEvent when a touch ends on it. The radio button goes through the registry, which
 * tells the group's members their new state. The registry holds plain pointers, so a radio button
 * files itself on loading and withdraws in its destructor.
 */
#include "controls/CCheckButton.h"

#include <algorithm>

#include "systems/CSoundManager.h"
#include "util/StringUtils.h"

namespace GUI {

namespace {

// Empty pieces are dropped but spaces are kept: "a,,b" gives "a" and "b", while "a, b" gives "a"
// and " b", which is a different id.
std::vector<std::string> SplitIds(const char* text) {
    std::vector<std::string> ids;
    std::string current;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ',') {
            if (!current.empty()) ids.push_back(current);
            current.clear();
        } else {
            current += *c;
        }
    }
    if (!current.empty()) ids.push_back(current);
    return ids;
}

// Shows or hides each id, found in the button's subtree first, then in its parent's.
void ShowItems(CElement& button, const std::vector<std::string>& ids, bool visible) {
    for (const std::string& id : ids) {
        CElement* item = button.FindElement(id);
        if (item == nullptr && button.GetParent() != nullptr) item = button.GetParent()->FindElement(id);
        if (item != nullptr) item->SetVisible(visible);
    }
}

}  // namespace

void SCheckLook::Read(const CXmlNode& node, uint32_t buttonColor) {
    normalColor = buttonColor;
    checkColor = node.GetAttrRGBA("check_color", buttonColor);
    uncheckItems = SplitIds(node.GetAttrString("uncheck_item", ""));
    checkItems = SplitIds(node.GetAttrString("check_item", ""));
}

// ---- Check button ----

CCheckButton::CCheckButton() {
    m_typeName = "CheckButton";
    m_switchImageOnPress = false;
}

void CCheckButton::LoadFromXml(const CXmlNode& node) {
    CButton::LoadFromXml(node);
    // Has to follow the base loading, because m_color as loaded there becomes the unchecked colour
    // and the default for the checked one.
    m_look.Read(node, m_color);
    SetChecked(node.GetAttrBool("defaultchecked", false));
}

void CCheckButton::SetChecked(bool checked) {
    // An unchanged state does nothing at all. A button that first loads unchecked therefore leaves
    // its listed items with the visibility they already have.
    if (checked == m_look.checked) return;
    m_look.checked = checked;
    m_pressed = false;
    m_stateIndex = checked ? 1 : 0;
    SetColor(checked ? m_look.checkColor : m_look.normalColor);
    ShowItems(*this, m_look.checkItems, checked);
    ShowItems(*this, m_look.uncheckItems, !checked);
    ApplyColor();
}

int CCheckButton::OnEvent(const SGuiEventRecord& event) {
    if (!m_visible) return 0;
    // While the lock from the last tap runs, events are consumed here, so a quick second tap does
    // not toggle the button back.
    if (m_clickLockLeft > 0.0f) return 1;
    if (event.IsTouch() && !m_enabled) return 0;
    if (event.IsTouch() && event.phase == SGuiEventRecord::kTouchEnded && HitTest(event.x, event.y)) {
        // The state changes before the click is raised, so a listener that calls IsChecked sees
        // the new value.
        SetChecked(!m_look.checked);
        m_clickLockLeft = m_clickLockTime;
        if (!m_sound.empty()) {
            if (CSoundManager* sounds = CSoundManager::GetInstance())
                sounds->PlayEffect("audio/" + m_sound, false);
        }
        RaiseEvent(SGuiEventRecord::kEventClick);
        return 1;
    }
    // Goes past CButton to CElement, so the base button's own touch handling does not run for this
    // type.
    return CElement::OnEvent(event);
}

// ---- Radio groups ----

CRadioGroupRegistry& CRadioGroupRegistry::GetInstance() {
    static CRadioGroupRegistry registry;
    return registry;
}

void CRadioGroupRegistry::Add(CRadioButton* button, int32_t group) { m_groups[group].push_back(button); }

void CRadioGroupRegistry::Remove(CRadioButton* button, int32_t group) {
    auto found = m_groups.find(group);
    if (found == m_groups.end()) return;
    std::vector<CRadioButton*>& buttons = found->second;
    // The group entry remains even when its last button goes; GetGroup then returns an empty list,
    // not null.
    buttons.erase(std::remove(buttons.begin(), buttons.end(), button), buttons.end());
}

void CRadioGroupRegistry::Select(CRadioButton* button, int32_t group) {
    auto found = m_groups.find(group);
    if (found == m_groups.end()) return;
    // A button may leave the group while another is told of the change.
    const std::vector<CRadioButton*> buttons = found->second;
    // Members already in the right state return at once from SetChecked. In a group of three with
    // the second checked, selecting the third changes just the second and the third.
    for (CRadioButton* member : buttons) member->SetChecked(member == button);
}

const std::vector<CRadioButton*>* CRadioGroupRegistry::GetGroup(int32_t group) const {
    auto found = m_groups.find(group);
    return found != m_groups.end() ? &found->second : nullptr;
}

// ---- Radio button ----

CRadioButton::CRadioButton() : m_group(&CRadioGroupRegistry::GetInstance()) {
    m_typeName = "RadioButton";
    m_switchImageOnPress = false;
}

CRadioButton::~CRadioButton() {
    // Without this the registry would keep a dangling pointer, which the next Select in the group
    // would call.
    if (m_registered) m_group->Remove(this, m_groupId);
}

void CRadioButton::LoadFromXml(const CXmlNode& node) {
    CButton::LoadFromXml(node);
    m_look.Read(node, m_color);
    const bool defaultChecked = node.GetAttrBool("defaultchecked", false);
    // A second loading files the button once, under its new number.
    if (m_registered) m_group->Remove(this, m_groupId);
    // Buttons without "groupID" share group 0 across the whole process, even when they belong to
    // different forms.
    m_groupId = node.GetAttrInt("groupID", 0);
    m_group->Add(this, m_groupId);
    m_registered = true;
    // Comes after Add, since the registry reaches registered members alone. If several buttons of
    // a group are checked by default, the one loaded last wins.
    if (defaultChecked) Select();
}

// Changes this button alone; Select is the call that also unchecks the rest of the group.
void CRadioButton::SetChecked(bool checked) {
    if (checked == m_look.checked) return;
    m_look.checked = checked;
    m_pressed = false;
    m_stateIndex = checked ? 1 : 0;
    SetColor(checked ? m_look.checkColor : m_look.normalColor);
    ShowItems(*this, m_look.checkItems, checked);
    ShowItems(*this, m_look.uncheckItems, !checked);
    ApplyColor();
}

void CRadioButton::Select() {
    if (m_registered) {
        m_group->Select(this, m_groupId);
    } else {
        // Before the layout is loaded there is no group to update, so the button checks just
        // itself.
        SetChecked(true);
    }
}

}  // namespace GUI
