#pragma once

class CEntityFactory;

// Files the creators of every library above the kernel, and the releases of
// their process-wide objects that the kernel's shutdown runs by name.
void RegisterCreators(CEntityFactory& factory);
