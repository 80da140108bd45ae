#pragma once

// The controller interfaces live with the kernel, which holds the current one.
#include "ports/IController.h"
