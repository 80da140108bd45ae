#pragma once

#include <string>

// What the keyboard edits: one of the game's edit boxes.
class IEditBox {
public:
    virtual std::string GetEditText() const = 0;
    // The longest text in UTF-16 code units; negative for no limit.
    virtual int GetMaxLength() const = 0;
    // Every change of the text, as UTF-8.
    virtual void SetEditText(const std::string& text) = 0;

protected:
    ~IEditBox() = default;
};

// The platform's text input. Screens open it with the edit box the player
// touched and close it when they leave; the kernel closes it when the game
// goes to the background.
class IKeyboard {
public:
    virtual void Open(IEditBox* box) = 0;
    virtual void Close() = 0;
    // Placement of a native field; nothing on Linux, where the edit box
    // itself shows the text.
    virtual void SetPosition(float x, float y) = 0;
    virtual void SetContentSize(float width, float height) = 0;
    virtual void Visit() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void Update(float dt) = 0;

protected:
    ~IKeyboard() = default;
};

// The host's keyboard, which the logo screen hands to the kernel; null until
// the host has made one.
void SetPlatformKeyboard(IKeyboard* keyboard);
IKeyboard* GetPlatformKeyboard();
