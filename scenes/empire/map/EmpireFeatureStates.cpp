/*
 * Turns a requested state into the settings a marker or road needs, either finished at once or as
 * the start of an animation. Cities also get an icon and alpha values; roads only state, progress
 * and visibility.
 */
#include "empire/map/EmpireFeatureStates.h"

#include "empire/map/CPolyMapFeatureCity.h"
#include "empire/map/CPolyMapFeaturePath.h"

namespace {

constexpr float kCityAlpha[4] = {0.0f, 0.5f, 1.0f, 1.0f};

// Keeps the table index in range: with last 3, -1 becomes 0 and 7 becomes 3.
int32_t ClampState(int32_t state, int32_t last) { return state < 0 ? 0 : state > last ? last : state; }

}  // namespace

float EmpireCityAlpha(int32_t state) { return kCityAlpha[ClampState(state, 3)]; }

float EmpireCityTargetAlpha(int32_t state) { return kCityAlpha[ClampState(state, 3)]; }

void SetEmpireCityState(CPolyMapFeatureCity& city, int32_t state, bool immediate) {
    state = ClampState(state, 3);
    city.SetTargetState(state);
    city.RefreshBuildingIcon(state);
    if (immediate) {
        city.SetCurrentState(state);
        city.SetAlpha(EmpireCityAlpha(state));
    }
    city.SetAnimating(!immediate);
    city.SetProgress(0.0f);
    city.SetTargetAlpha(EmpireCityTargetAlpha(state));
    // On the way to state 0 the marker stays visible while GetState is still non-zero, so a
    // fade-out can be seen.
    city.SetVisible(state != 0 || city.GetState() != 0);
}

void SetEmpirePathState(CPolyMapFeaturePath& path, int32_t state, bool immediate) {
    state = ClampState(state, 2);
    path.SetTargetState(state);
    if (immediate) path.SetCurrentState(state);
    path.SetAnimating(!immediate);
    path.SetProgress(0.0f);
    path.SetVisible(state != 0 || path.GetState() != 0);
}
