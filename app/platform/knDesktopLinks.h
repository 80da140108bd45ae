#pragma once

#include <string>

// Hands a link to the desktop's URL opener ("xdg-open", found on PATH) as
// one argument, never through a shell. Only web and mail links go out: a
// link of any other scheme (a local file, another program's) is refused.
// The opener runs detached; its exit is collected on a thread of its own.

// Whether the desktop would be handed the link.
bool IsDesktopLink(const std::string& url);
// False when the link is refused or the opener could not be started.
bool OpenWithDesktop(const std::string& url);
