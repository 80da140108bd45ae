#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "widgets/CButton.h"

namespace GUI {

// What both checked buttons keep: their two colours, the ids shown only in
// one of the two states, and the state.
struct SCheckLook {
    uint32_t normalColor = 0xFFFFFFFFu;
    uint32_t checkColor = 0xFFFFFFFFu;
    std::vector<std::string> uncheckItems;
    std::vector<std::string> checkItems;
    bool checked = false;

    // "check_color", "uncheck_item", "check_item"; the normal colour is the button's.
    void Read(const CXmlNode& node, uint32_t buttonColor);
};

// A button that toggles its checked state on each tap and raises the click.
class CCheckButton : public CButton {
protected:
    SCheckLook m_look;

public:
    CCheckButton();
    ~CCheckButton() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    int OnEvent(const SGuiEventRecord& event) override;
    void SetChecked(bool checked);
    bool IsChecked() const { return m_look.checked; }
    const SCheckLook& GetLook() const { return m_look; }
};

class CRadioButton;

// The process-wide groups of radio buttons by group number, each in
// registration order. It does not own the buttons.
class CRadioGroupRegistry {
    std::map<int32_t, std::vector<CRadioButton*>> m_groups;

public:
    static CRadioGroupRegistry& GetInstance();
    void Add(CRadioButton* button, int32_t group);
    // Nothing when the group or the button is not registered.
    void Remove(CRadioButton* button, int32_t group);
    // Checks the button and unchecks the others of its group.
    void Select(CRadioButton* button, int32_t group);
    const std::vector<CRadioButton*>* GetGroup(int32_t group) const;
    void Clear() { m_groups.clear(); }
};

// A button of a group in which one is checked: a tap checks it (a checked
// one stays checked) and raises the click.
class CRadioButton : public CButton {
protected:
    CRadioGroupRegistry* m_group = nullptr;
    int32_t m_groupId = 0;
    bool m_registered = false;
    SCheckLook m_look;

    void OnClick() override { Select(); }

public:
    CRadioButton();
    ~CRadioButton() override;

    void LoadFromXml(const CXmlNode& node) override;
    void SetChecked(bool checked);
    void Select();
    bool IsChecked() const { return m_look.checked; }
    int32_t GetGroupId() const { return m_groupId; }
    const SCheckLook& GetLook() const { return m_look; }
};

}  // namespace GUI
