#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSceneBase;
class CSceneHarness;

// What a player would call broken on a drawn screen, one line per fault,
// each naming the screen and the element. Texts are looked at as drawn,
// whichever way they were set (a string key, a literal, a title).
// - a clickable element that is shown and enabled but reaches no handler;
// - a shown, enabled button with no caption and no picture on it;
// - a label or caption that shows a string key or an unfilled format;
// - a label whose text runs past its own box, across or down, wrapped or
//   not, or outside the panel that holds it;
// - two labels whose texts print over each other;
// - a window's or form's title that lies outside its title plate;
// - a picture named by an image that did not load, a shown picture that
//   draws nothing, and the same picture drawn twice in one place;
// - two shown buttons that overlap (neither inside the other);
// - with a device: a text that draws no pixel a player can see, or whose
//   contrast with the pixels drawn behind it is under 3:1.
// Hidden elements, and everything under them, are not looked at. The
// harness draws the screen itself (twice, once without the labels' texts).
std::vector<std::string> CheckScreen(CSceneHarness& harness, CSceneBase& scene);

// A shown button of the top screen that lies over a shown button of the
// screen under it, for screens that leave the one under them in view.
std::vector<std::string> CheckButtonsApart(CSceneHarness& harness, CSceneBase& top, CSceneBase& under);

// The contrast ratio of two colours (0xAABBGGRR, alpha ignored), 1 to 21.
float ContrastRatio(uint32_t a, uint32_t b);
