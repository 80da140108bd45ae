/*
 * Checks how the keyboard edits the text of an attached edit box within the box's length limit.
 * The keyboard takes text and limit from the box and writes accepted changes back, so the fake
 * box's text and its list of updates show what got through. Limits count UTF-16 code units while
 * the strings hold UTF-8, which is why one-unit and two-unit characters are mixed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CKeyboardImpl.h"

namespace {

// An edit box that keeps every text the keyboard gives it.
class CFakeEditBox : public IEditBox {
public:
    std::string text;
    int maxLength = -1;
    std::vector<std::string> updates;

    std::string GetEditText() const override { return text; }
    int GetMaxLength() const override { return maxLength; }
    // Logging each write lets a test tell a refused insertion, which leaves updates empty, from
    // one that wrote the same text again.
    void SetEditText(const std::string& value) override {
        text = value;
        updates.push_back(value);
    }
};

// U+1F600, four UTF-8 bytes, a surrogate pair in UTF-16.
const std::string kEmoji = "\xF0\x9F\x98\x80";
// U+00E9 and U+4E2D: one code unit each.
const std::string kAccent = "\xC3\xA9";
const std::string kHan = "\xE4\xB8\xAD";

class KeyboardTest : public ::testing::Test {
protected:
    CFakeEditBox m_box;
    CKeyboardImpl m_keyboard;

    // Fills the box directly and not through SetEditText, so the starting text never counts as an
    // update.
    void Open(int maxLength, const std::string& text = "") {
        m_box.maxLength = maxLength;
        m_box.text = text;
        m_keyboard.Open(&m_box);
    }
};

TEST_F(KeyboardTest, AtTheLimitAFurtherKeyIsRefused) {
    Open(10);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(m_keyboard.InsertText("a")) << i;
    EXPECT_FALSE(m_keyboard.InsertText("b"));
    EXPECT_EQ(m_box.text, "aaaaaaaaaa");
    EXPECT_EQ(m_box.updates.size(), 10u);
    // Erasing makes room again.
    m_keyboard.DeleteBackward();
    EXPECT_TRUE(m_keyboard.InsertText("b"));
    EXPECT_EQ(m_box.text, "aaaaaaaaab");
}

TEST_F(KeyboardTest, LengthsAreCountedInUtf16CodeUnits) {
    struct Row {
        std::string text;
        size_t units;
    };
    // Bytes that form no valid UTF-8 count one unit each: FF and a give 2, the cut-off F0 9F and a
    // give 3. Those literals are split because a is also a hex digit and would be read as part of
    // the escape.
    const Row rows[] = {{"", 0},
                        {"abc", 3},
                        {kAccent, 1},
                        {kHan, 1},
                        {kEmoji, 2},
                        {"a" + kEmoji + kHan, 4},
                        {"\xFF"
                         "a",
                         2},
                        {"\xF0\x9F"
                         "a",
                         3}};
    for (const Row& row : rows) {
        EXPECT_EQ(CKeyboardImpl::Utf16Length(row.text), row.units) << row.text;
    }
}

TEST_F(KeyboardTest, AnEmojiTakesTwoUnitsOfTheLimit) {
    Open(10, "aaaaaaaaa");
    // One unit left: the pair does not fit, a plain character does.
    EXPECT_FALSE(m_keyboard.InsertText(kEmoji));
    EXPECT_TRUE(m_keyboard.InsertText(kHan));
    // The first erase takes the Han character and the second an a, leaving 8 units, so the emoji's
    // 2 fill the limit of 10 exactly.
    m_keyboard.DeleteBackward();
    m_keyboard.DeleteBackward();
    EXPECT_EQ(m_box.text, "aaaaaaaa");
    EXPECT_TRUE(m_keyboard.InsertText(kEmoji));
    EXPECT_EQ(CKeyboardImpl::Utf16Length(m_box.text), 10u);
    // Erasing takes the whole emoji, not half of it.
    m_keyboard.DeleteBackward();
    EXPECT_EQ(m_box.text, "aaaaaaaa");
}

TEST_F(KeyboardTest, APasteThatWouldOverflowIsRefusedWhole) {
    Open(10, "abcdefgh");
    // 8 + 3 = 11 is over the limit, and no part of the paste is kept. The two characters below
    // reach exactly 10 and pass.
    EXPECT_FALSE(m_keyboard.InsertText("xyz"));
    EXPECT_EQ(m_box.text, "abcdefgh");
    EXPECT_TRUE(m_box.updates.empty());
    EXPECT_TRUE(m_keyboard.InsertText("xy"));
    EXPECT_EQ(m_box.text, "abcdefghxy");
}

TEST_F(KeyboardTest, ZeroRefusesEveryInsertionAndANegativeLimitNone) {
    Open(0);
    EXPECT_FALSE(m_keyboard.InsertText("a"));
    EXPECT_TRUE(m_box.updates.empty());
    m_keyboard.Close();
    Open(-1);
    const std::string longText(500, 'z');
    EXPECT_TRUE(m_keyboard.InsertText(longText));
    EXPECT_EQ(m_box.text, longText);
}

TEST_F(KeyboardTest, AnOverlongTextIsCutWithoutSplittingAPair) {
    // The box already holds more than its maximum: the next change cuts it.
    Open(3, "ab" + kEmoji + "cd");
    // Erasing d leaves 5 units. A cut at 3 would fall between the halves of the emoji, so the
    // whole emoji goes and the text ends up one unit below the limit.
    m_keyboard.DeleteBackward();
    EXPECT_EQ(m_box.text, "ab");
    EXPECT_EQ(CKeyboardImpl::CutToUtf16Length("ab" + kEmoji, 3), "ab");
    EXPECT_EQ(CKeyboardImpl::CutToUtf16Length("ab" + kEmoji, 4), "ab" + kEmoji);
}

TEST_F(KeyboardTest, ReturnGivesUpTheFocusAndCloseForgetsTheBox) {
    Open(-1, "hi");
    EXPECT_TRUE(m_keyboard.IsEditing());
    EXPECT_EQ(m_keyboard.GetText(), "hi");
    m_keyboard.Return();
    EXPECT_FALSE(m_keyboard.IsEditing());
    EXPECT_EQ(m_keyboard.GetEditBox(), &m_box);
    // The box is still attached and has no limit, so the refusal comes from the lost focus alone.
    EXPECT_FALSE(m_keyboard.InsertText("x"));
    m_keyboard.Close();
    EXPECT_EQ(m_keyboard.GetEditBox(), nullptr);
    EXPECT_EQ(m_box.text, "hi");
}

}  // namespace
