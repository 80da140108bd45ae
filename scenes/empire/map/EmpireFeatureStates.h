#pragma once

#include <cstdint>

class CPolyMapFeatureCity;
class CPolyMapFeaturePath;

// The state of a city marker (0..3). Immediate sets it at once; otherwise
// the marker animates towards it while a movie raises its progress.
void SetEmpireCityState(CPolyMapFeatureCity& city, int32_t state, bool immediate);
// The same for a road (0..2).
void SetEmpirePathState(CPolyMapFeaturePath& path, int32_t state, bool immediate);
// Current alpha of a city in a state; the target alpha of a target state.
float EmpireCityAlpha(int32_t state);
float EmpireCityTargetAlpha(int32_t state);
