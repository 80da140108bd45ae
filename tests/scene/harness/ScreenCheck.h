#pragma once

#include <string>
#include <vector>

class CKernel;
class CSceneBase;

// What a player would call broken on a drawn screen, one line per fault,
// each naming the screen and the element:
// - a clickable element that is shown and enabled but reaches no handler;
// - a label or caption that shows a string key or an unfilled format;
// - a label whose text runs outside the panel that holds it;
// - a window's or form's title that lies outside its title plate;
// - a picture named by an image that did not load;
// - two shown buttons that overlap (neither inside the other).
// Hidden elements, and everything under them, are not looked at.
std::vector<std::string> CheckScreen(CKernel* kernel, CSceneBase& scene);

// A shown button of the top screen that lies over a shown button of the
// screen under it, for screens that leave the one under them in view.
std::vector<std::string> CheckButtonsApart(CKernel* kernel, CSceneBase& top, CSceneBase& under);
