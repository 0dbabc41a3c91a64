/*
 * Counts accepted weather changes and keeps the newest id; after a reset the id is 0, so only the
 * count tells whether a change came.
 */
#include "game/field/weather_stand_ins.h"

#include "game/system/frame/debug_assert.h"

namespace {

u32 sLastWeather;
u32 sChanges;

} // namespace

void Weather_Change(void *, u32 weather)
{
    if (weather > WEATHER_ID_MAX) {
        Debug_AssertFailed();
        return;
    }
    sLastWeather = weather;
    ++sChanges;
}

u32 Weather_GetLastChange()
{
    return sLastWeather;
}

u32 Weather_GetChangeCount()
{
    return sChanges;
}

void Weather_ResetChanges()
{
    sLastWeather = 0;
    sChanges = 0;
}
