/*
 * Keeps an editable copy of an edit box's text and writes each accepted change back to the box.
 * Open takes the text over, InsertText and DeleteBackward edit its end while the field has the
 * focus, and both finish in TextChanged, which applies the limit and updates the box. Lengths are
 * counted in UTF-16 units although the text is UTF-8, so the length, cut and erase code all step
 * through it with NextCharacter.
 */
#include "platform/CKeyboardImpl.h"

#include "base/knLog.h"

namespace {

// The byte length of the UTF-8 sequence at text[i] and its UTF-16 units; a
// byte that starts no valid sequence is one byte and one unit.
void NextCharacter(const std::string& text, size_t i, size_t& bytes, size_t& units) {
    // Unsigned, because a plain char may be negative for bytes from 0x80 up and would fail the
    // range checks.
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        // Bytes 0xC0 and 0xC1 could only start overlong forms, so they stay at length 1, as do
        // stray continuation bytes.
        length = 2;
    }
    if (length > 1) {
        // A sequence cut off by the end of the text counts as a single byte, which also keeps the
        // loop below inside the string.
        if (i + length > text.size()) length = 1;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                length = 1;
                break;
            }
        }
    }
    // The length is at least 1, so callers' loops always move on.
    bytes = length;
    // Characters above the basic plane take a surrogate pair.
    units = length == 4 ? 2 : 1;
}

}  // namespace

size_t CKeyboardImpl::Utf16Length(const std::string& text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        size_t bytes = 0;
        size_t count = 0;
        NextCharacter(text, i, bytes, count);
        units += count;
        i += bytes;
    }
    return units;
}

std::string CKeyboardImpl::CutToUtf16Length(const std::string& text, size_t units) {
    size_t used = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t bytes = 0;
        size_t count = 0;
        NextCharacter(text, i, bytes, count);
        // A character that does not fit whole ends the prefix: for "a" followed by U+1F600 and a
        // limit of 2, the second character would make 3 units, so "a" is returned.
        if (used + count > units) break;
        used += count;
        i += bytes;
    }
    return text.substr(0, i);
}

void CKeyboardImpl::Open(IEditBox* box) {
    // Set first, because OpenKeyboard copies the text out of this box.
    m_editBox = box;
    OpenKeyboard();
}

void CKeyboardImpl::Close() {
    m_editBox = nullptr;
    CloseKeyboard();
}

void CKeyboardImpl::OpenKeyboard() {
    m_text = m_editBox != nullptr ? m_editBox->GetEditText() : std::string();
    m_firstResponder = true;
    m_editState = true;
    KN_LOG_DEBUG("Keyboard: open");
}

void CKeyboardImpl::CloseKeyboard() {
    m_firstResponder = false;
    m_editState = false;
    KN_LOG_DEBUG("Keyboard: closed");
}

bool CKeyboardImpl::ShouldChangeCharacters(size_t start, size_t length,
                                           const std::string& replacement) const {
    const int max = MaxLength();
    // A negative maximum means no limit, which is also what MaxLength gives without a box.
    if (max < 0) return true;
    const size_t current = Utf16Length(m_text);
    if (start > current) return false;
    // The range is clamped to the text's end by subtraction, so a huge length cannot overflow.
    // With 8 units, start 6 and length 3, two units are replaced; four new ones then make 10.
    const size_t replaced = length > current - start ? current - start : length;
    return current - replaced + Utf16Length(replacement) <= static_cast<size_t>(max);
}

bool CKeyboardImpl::InsertText(const std::string& text) {
    if (!m_firstResponder || text.empty()) return false;
    if (!ShouldChangeCharacters(Utf16Length(m_text), 0, text)) return false;
    m_text += text;
    TextChanged();
    return true;
}

void CKeyboardImpl::DeleteBackward() {
    if (!m_firstResponder || m_text.empty()) return;
    // The last character as the length rule counts characters.
    size_t last = 0;
    // Walks from the front, since a character's size is read from its first byte; "last" ends up
    // as the start of the final character.
    for (size_t i = 0; i < m_text.size();) {
        size_t bytes = 0;
        size_t units = 0;
        NextCharacter(m_text, i, bytes, units);
        last = i;
        i += bytes;
    }
    m_text.resize(last);
    TextChanged();
}

void CKeyboardImpl::Return() {
    // The box and text are kept, but typing and erasing are ignored until the keyboard is opened
    // again.
    m_firstResponder = false;
    m_editState = false;
}

void CKeyboardImpl::TextChanged() {
    const int max = MaxLength();
    if (max >= 0 && Utf16Length(m_text) > static_cast<size_t>(max)) {
        m_text = CutToUtf16Length(m_text, static_cast<size_t>(max));
    }
    if (m_editBox != nullptr) m_editBox->SetEditText(m_text);
}
