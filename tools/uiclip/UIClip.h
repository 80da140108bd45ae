#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The text form of a UI animation clip, one statement a line ('#' starts a
// comment):
//   version 10002          length 2.0          speed 1.0
//   loop 0|1|2             pauseWhenHidden 1   sync 0
//   group [element id]     (no id: the player's own element)
//   track <property>       (of the last group)
//   key <position> <curve> <value type> [x1 y1 x2 y2 for curves 25 to 27] <values...>
//   event <position> <commands> [arguments]
// Header fields keep their order in the file whatever their order here.
namespace uiclip {

// False with a message naming the line when the text is not a clip.
bool Compile(const std::string& text, std::vector<uint8_t>& out, std::string& error);

}  // namespace uiclip
