#pragma once

#include <string>

class CElement;

// What the framed window and the inner window share.
namespace tmpframe {

// The id of the close button the frames build and listen to.
inline constexpr const char* kCloseButton = "inner_winbtn_close";
inline constexpr const char* kTitleLabel = "lbl_window_title";

// Builds every child of the layout template under the parent, in document order.
void BuildTemplate(const char* id, CElement* parent);
// Files the click handler of the close button with the top screen (one it
// filed already is kept); the handler closes that screen by name, after
// playing the sound when one is given.
void RegisterClose(const std::string& sound);
// Sets "lbl_window_title" of the subtree; nothing without one.
void SetFrameTitle(CElement& frame, const std::string& key);
// Binds the element's UI animation states to the elements now in the tree.
void RebindAnim(CElement& element);

}  // namespace tmpframe
