// The clock-driven update after ten years away: 3,652 days for the daily
// hooks (the trainer groups' daily randoms advance day by day) and
// 5,258,880 minutes for the per-minute hooks, on a fresh save.
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/clock/field_clock.h"
#include "game/system/frame/clock.h"
#include "game/system/records/system_data.h"
#include "support/host_clock.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

namespace {

s64 sHookCalls;

void CountHook(const char *, s64)
{
    ++sHookCalls;
}

void BM_FieldClock_TenYearsAway(benchmark::State &state)
{
    test::TempDir dir;
    test::HostClock hostClock { "UTC0" };
    SaveData *save = test::StartSaveContainer();
    if (save == nullptr) {
        state.SkipWithError("no save");
        return;
    }
    Location location { 1, -1, 0, 0, 0 };
    FieldSystem fieldSystem {};
    fieldSystem.saveData = save;
    fieldSystem.location = &location;
    SaveClock *clock = SaveData_GetSaveClock(save);
    const RtcDate then { 9, 1, 1, 4 };
    const RtcTime midnight { 0, 0, 0 };
    hostClock.SetUtc(2019, 1, 1, 0, 0, 0);
    Clock_Init();
    FieldClock_SetHookObserver(CountHook);
    sHookCalls = 0;
    for (auto _ : state) {
        clock->valid = 1;
        clock->date = then;
        clock->time = midnight;
        clock->dayNumber = static_cast<u32>(RTC_DateToDays(&then));
        FieldSystem_UpdateClock(&fieldSystem);
        u32 day = clock->dayNumber;
        benchmark::DoNotOptimize(day);
    }
    FieldClock_SetHookObserver(nullptr);
    // Every daily and per-minute hook ran each time.
    state.counters["hooks"] = static_cast<double>(sHookCalls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FieldClock_TenYearsAway)->Unit(benchmark::kMicrosecond);

} // namespace
