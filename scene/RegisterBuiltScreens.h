#pragma once

// Hands the screens built in this library their names in the registry.
void RegisterBuiltScreens();
