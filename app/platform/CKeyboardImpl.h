#pragma once

#include <cstddef>
#include <string>

#include "input/IKeyboard.h"

// The Linux keyboard: the window's text input (SDL) types into a field that
// copies every change back into the edit box, within the box's maximum
// length counted in UTF-16 code units. The host feeds the typed text, the
// erase and return keys and pastes; it starts and stops the platform's text
// input as IsEditing says. Main thread only.
class CKeyboardImpl : public IKeyboard {
    IEditBox* m_editBox = nullptr;
    // The field's text (UTF-8).
    std::string m_text;
    // The field has the focus: typed text goes into it.
    bool m_firstResponder = false;
    // Between the field's begin and end of editing.
    bool m_editState = false;

    void OpenKeyboard();
    void CloseKeyboard();
    // After every change: cuts the text to the maximum and hands it to the edit box.
    void TextChanged();
    int MaxLength() const { return m_editBox != nullptr ? m_editBox->GetMaxLength() : -1; }

public:
    CKeyboardImpl() = default;

    void Open(IEditBox* box) override;
    void Close() override;
    void SetPosition(float /*x*/, float /*y*/) override {}
    void SetContentSize(float /*width*/, float /*height*/) override {}
    void Visit() override {}
    void SetVisible(bool /*visible*/) override {}
    void Update(float /*dt*/) override {}

    // Whether replacing `length` code units at `start` with the text keeps
    // the field within the maximum.
    bool ShouldChangeCharacters(size_t start, size_t length, const std::string& replacement) const;
    // Typed or pasted text at the end of the field; refused whole when too long.
    bool InsertText(const std::string& text);
    // The erase key: the last character goes.
    void DeleteBackward();
    // The return key only gives the focus up; the edit box stays open.
    void Return();

    bool IsEditing() const { return m_firstResponder; }
    bool IsEditState() const { return m_editState; }
    IEditBox* GetEditBox() const { return m_editBox; }
    const std::string& GetText() const { return m_text; }

    // The length of UTF-8 text in UTF-16 code units (an invalid byte counts as one).
    static size_t Utf16Length(const std::string& text);
    // The longest prefix of at most `units` code units that does not split a character.
    static std::string CutToUtf16Length(const std::string& text, size_t units);
};
