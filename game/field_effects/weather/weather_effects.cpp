/*
 * Runs weathers as small state machines, each a system task that gets its WeatherEffect as data
 * and does one step per call. A faded start goes through fading in, running, fading out and end,
 * while a full start goes straight to running; the call after the end state is set ends the
 * effect. What has to last between calls sits in effect->extra, read as the struct of that
 * weather. Two lookups at the bottom pair an id with its task function and with the size of that
 * struct, so they have to agree.
 */
#include "game/field_effects/weather/weather_system.h"

#include "fx/fx.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_render_state.h"
#include "game/field_effects/weather/darkness_circle.h"
#include "game/field_effects/weather/weather_rain.h"
#include "game/field_effects/weather/weather_sand.h"
#include "game/field_effects/weather/weather_snow.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"
#include "reg/reg_display.h"

// Each weather's effect task. Weather 0, the overlay fades 1 and 13, the
// fog-and-overlay weathers 8, 14 and 15, the fog-only weathers 18 and 19,
// the darkness 16, the flicker 20, the wavy fog 23, the pulses 24 and 25 and
// the tints 26-30 are here; the rain kinds and the lightning are in weather_rain.cpp,
// the snow kinds in weather_snow.cpp, sand, slow fall, sparkle and motes in weather_sand.cpp.

namespace {

// The first three values go to the fog's parameters and length to the start of the fade; delay
// counts the calls to wait before a fog-only fade, in and out alike.
struct FogRow {
    u16 shift;
    u16 offset;
    u16 colour;
    s16 length;
    s16 fadeOutInterval;
    s16 delay;
};

struct FogOnly {
    WeatherFogFade fade;
};

struct OverlayFade {
    LinearStep weight;
};

struct FogOverlay {
    LinearStep weight;
    WeatherFogFade fade;
};

struct FogOverlayRow {
    FogRow fog;
    s32 weight;
    bool lowPriority;
};

// The level is the overlay's blend weight and count the calls since it last moved. While running
// it moves by one every interval calls until it reaches or passes the target, then turns round.
struct Flicker {
    s32 count;
    s32 level;
    s32 interval;
    s32 target;
    s32 direction; // 1 down, 0 up
};

struct WavyFog {
    LinearStep weight;
    WeatherFogFade fade;
    s32 x;
    s32 y;
    s32 wave;
};

struct Pulse {
    WeatherFogFade fade;
    s64 level;
    // 0 is the first fall from the starting level, 1 a rise to the period, 2 a fall back to zero;
    // 1 and 2 then take turns.
    s64 phase;
};

// Base is a blend weight, while start and period are levels in 128ths of one; fall is what the
// level loses per call in the first phase only.
struct PulseRow {
    s32 base;
    s32 fall;
    s32 start;
    s32 period;
};

// The weathers here ask this only in their running state, so a request made during a fade-in has
// to wait until the fade is over.
bool Stopping(const WeatherEffect *effect)
{
    return effect->stopRequest == WEATHER_STOP_REQUEST;
}

FieldFog *FogOf(const WeatherEffect *effect)
{
    return effect->system != nullptr ? WeatherSystem_GetFog(effect->system) : nullptr;
}

// Turns the fog off only when the effect was driving it; under WEATHER_FOG_KEEP the fog is left
// alone. This comes before the end call, while the effect can still be read.
void EndEffect(WeatherEffect *effect)
{
    if (effect->fogMode != WEATHER_FOG_KEEP && effect->system != nullptr) {
        WeatherSystem_FogOff(effect->system);
    }
    WeatherEffect_End(effect);
}

// Passes through the same states without drawing anything and never reads effect->extra, so it
// suits ids that have an extra size of 0.
void RunNone(SysTask *, void *data)
{
    auto *effect = static_cast<WeatherEffect *>(data);
    switch (effect->state) {
    case WEATHER_STATE_START_FADED:
        effect->state = WEATHER_STATE_FADING_IN;
        break;
    case WEATHER_STATE_FADING_IN:
    case WEATHER_STATE_START_FULL:
        effect->state = WEATHER_STATE_RUNNING;
        break;
    case WEATHER_STATE_RUNNING:
        if (Stopping(effect)) {
            effect->state = WEATHER_STATE_FADING_OUT;
        }
        break;
    case WEATHER_STATE_FADING_OUT:
        effect->state = WEATHER_STATE_END;
        break;
    default:
        WeatherEffect_End(effect);
        break;
    }
}

// Delay and fade come one after the other: with a delay of 16, sixteen calls only count down and
// the seventeenth takes the first fade step. The wait applies even under WEATHER_FOG_KEEP, where
// the fade-out then ends without a density step.
void RunFog(WeatherEffect *effect, const FogRow &row)
{
    auto *record = static_cast<FogOnly *>(effect->extra);
    WeatherFogFade &fade = record->fade;
    bool fog = effect->fogMode != WEATHER_FOG_KEEP;
    switch (effect->state) {
    case WEATHER_STATE_START_FADED:
        WeatherFogFade_Start(&fade.colour, &fade.density, FogOf(effect), row.shift, row.offset, row.colour,
            row.length, effect->fogMode);
        fade.delay = row.delay;
        effect->state = WEATHER_STATE_FADING_IN;
        break;
    case WEATHER_STATE_FADING_IN:
        if (fade.delay > 0) {
            fade.delay -= 1;
        } else if (WeatherFogFade_Step(&fade.colour, &fade.density, effect->fogMode) == 1) {
            effect->state = WEATHER_STATE_RUNNING;
        }
        break;
    case WEATHER_STATE_START_FULL:
        if (fog) {
            // This path skips WeatherFogFade_Start, and the density call below gets nothing but
            // this record, so the fog has to be put in it by hand.
            fade.density.fog = FogOf(effect);
            WeatherFog_SetParams(FogOf(effect), row.shift, row.offset, row.colour);
            WeatherFogFade_SetFullDensity(&fade.density);
        }
        effect->state = WEATHER_STATE_RUNNING;
        break;
    case WEATHER_STATE_RUNNING:
        if (Stopping(effect)) {
            fade.density.fog = FogOf(effect);
            if (effect->fogMode != WEATHER_FOG_KEEP) {
                WeatherFogFade_StartDensity(&fade.density, row.fadeOutInterval, -1);
            }
            fade.delay = row.delay;
            effect->state = WEATHER_STATE_FADING_OUT;
        }
        break;
    case WEATHER_STATE_FADING_OUT:
        if (fade.delay > 0) {
            fade.delay -= 1;
        } else if (effect->fogMode == WEATHER_FOG_KEEP || WeatherFogFade_StepDensity(&fade.density) == 1) {
            effect->state = WEATHER_STATE_END;
        }
        break;
    default:
        EndEffect(effect);
        break;
    }
}

constexpr FogRow kMist = {3, 29039, 27482, 2, 2, 16};
constexpr FogRow kHeavyMist = {3, 25999, 27482, 2, 2, 16};
constexpr FogRow kTints[] = {
    {3, 26095, 6210, 0, 0, 0},
    {2, 26415, 31533, 0, 0, 0},
    {2, 26415, 20, 0, 0, 0},
    {2, 26415, 20480, 0, 0, 0},
    {1, 19311, 1057, 0, 0, 0},
};

void RunMist(SysTask *, void *data)
{
    RunFog(static_cast<WeatherEffect *>(data), kMist);
}

void RunHeavyMist(SysTask *, void *data)
{
    RunFog(static_cast<WeatherEffect *>(data), kHeavyMist);
}

// A task function has no room for a row argument, so the row is a template argument and each tint
// gets its own function; id 28 runs RunTint<2>, which reads the third row.
template <int N>
void RunTint(SysTask *, void *data)
{
    RunFog(static_cast<WeatherEffect *>(data), kTints[N]);
}

// Fades the overlay against the picture behind it with two weights that add up to 16, so a final
// weight of 4 leaves 12 for the picture. Both fades share one case, since only the start and end
// values given to LinearStep_Init differ.
void RunOverlayFade(WeatherEffect *effect, s32 weight, bool lowPriority)
{
    auto *record = static_cast<OverlayFade *>(effect->extra);
    switch (effect->state) {
    case WEATHER_STATE_START_FADED:
        LinearStep_Init(&record->weight, 0, weight, 8);
        WeatherSystem_SetBlend(0, 16);
        Weather_ShowOverlay(lowPriority);
        effect->state = WEATHER_STATE_FADING_IN;
        break;
    case WEATHER_STATE_FADING_IN:
    case WEATHER_STATE_FADING_OUT: {
        u32 done = LinearStep_Next(&record->weight);
        s32 v = record->weight.current;
        WeatherSystem_SetBlend(static_cast<u32>(v), static_cast<u32>(16 - v));
        if (done) {
            effect->state = effect->state == WEATHER_STATE_FADING_IN ? WEATHER_STATE_RUNNING : WEATHER_STATE_END;
        }
        break;
    }
    case WEATHER_STATE_START_FULL:
        record->weight.current = weight;
        WeatherSystem_SetBlend(static_cast<u32>(weight), static_cast<u32>(16 - weight));
        Weather_ShowOverlay(lowPriority);
        effect->state = WEATHER_STATE_RUNNING;
        break;
    case WEATHER_STATE_RUNNING:
        if (Stopping(effect)) {
            LinearStep_Init(&record->weight, weight, 0, 8);
            effect->state = WEATHER_STATE_FADING_OUT;
        }
        break;
    default:
        WeatherEffect_End(effect);
        break;
    }
}

void RunFaintOverlay(SysTask *, void *data)
{
    RunOverlayFade(static_cast<WeatherEffect *>(data), 4, false);
}

void RunFullOverlay(SysTask *, void *data)
{
    RunOverlayFade(static_cast<WeatherEffect *>(data), 16, true);
}

// Takes 0 to 16; a weight above 16 would make the second value wrap round in the cast to u32.
void Blend(s32 weight)
{
    WeatherSystem_SetBlend(static_cast<u32>(weight), static_cast<u32>(16 - weight));
}

// Runs the fog fade and the overlay fade side by side and leaves a fading state only on a call in
// which both report that they are done.
void RunFogOverlay(WeatherEffect *effect, const FogOverlayRow &row)
{
    auto *record = static_cast<FogOverlay *>(effect->extra);
    WeatherFogFade &fade = record->fade;
    const bool fog = effect->fogMode != WEATHER_FOG_KEEP;
    switch (effect->state) {
    case WEATHER_STATE_START_FADED:
        WeatherFogFade_Start(&fade.colour, &fade.density, FogOf(effect), row.fog.shift, row.fog.offset,
            row.fog.colour, row.fog.length, effect->fogMode);
        LinearStep_Init(&record->weight, 0, row.weight, 30);
        Blend(0);
        Weather_ShowOverlay(row.lowPriority);
        effect->state = WEATHER_STATE_FADING_IN;
        break;
    case WEATHER_STATE_FADING_IN: {
        // Both are stepped before the test; joined in the condition, the && would hold the overlay
        // back until the fog had finished.
        u32 r = WeatherFogFade_StepDensity(&fade.density);
        u32 done = LinearStep_Next(&record->weight);
        Blend(record->weight.current);
        if (r == 1 && done) {
            effect->state = WEATHER_STATE_RUNNING;
        }
        break;
    }
    case WEATHER_STATE_START_FULL:
        if (fog) {
            fade.density.fog = FogOf(effect);
            WeatherFog_SetParams(FogOf(effect), row.fog.shift, row.fog.offset, row.fog.colour);
            WeatherFogFade_SetFullDensity(&fade.density);
        }
        Blend(row.weight);
        Weather_ShowOverlay(row.lowPriority);
        effect->state = WEATHER_STATE_RUNNING;
        break;
    case WEATHER_STATE_RUNNING:
        if (Stopping(effect)) {
            fade.density.fog = FogOf(effect);
            if (effect->fogMode != WEATHER_FOG_KEEP) {
                WeatherFogFade_StartDensity(&fade.density, 1, -1);
            }
            LinearStep_Init(&record->weight, row.weight, 0, 30);
            effect->state = WEATHER_STATE_FADING_OUT;
        }
        break;
    case WEATHER_STATE_FADING_OUT: {
        // Without a fog of its own the effect counts the fog part as done and waits for the
        // overlay alone.
        u32 r = effect->fogMode == WEATHER_FOG_KEEP ? 1 : WeatherFogFade_StepDensity(&fade.density);
        u32 done = LinearStep_Next(&record->weight);
        Blend(record->weight.current);
        if (r == 1 && done) {
            effect->state = WEATHER_STATE_END;
        }
        break;
    }
    default:
        EndEffect(effect);
        break;
    }
}

constexpr FogOverlayRow kFog = {{5, 31247, 32767, 2, 1, 0}, 16, true};
constexpr FogOverlayRow kDenseFog = {{6, 30037, 32767, 1, 1, 0}, 9, false};
constexpr FogOverlayRow kDarkFog = {{7, 30287, 0, 1, 1, 0}, 9, false};

void RunWhiteFog(SysTask *, void *data)
{
    RunFogOverlay(static_cast<WeatherEffect *>(data), kFog);
}

void RunDenseFog(SysTask *, void *data)
{
    RunFogOverlay(static_cast<WeatherEffect *>(data), kDenseFog);
}

void RunDarkFog(SysTask *, void *data)
{
    RunFogOverlay(static_cast<WeatherEffect *>(data), kDarkFog);
}

const u8 kPulseDensity[WEATHER_FOG_TABLE_SIZE] = {
    56, 48, 40, 32, 24, 16, 8, 0, 8, 8, 8, 16, 24, 32, 40, 48,
    56, 64, 68, 72, 76, 80, 84, 88, 92, 96, 100, 104, 108, 112, 116, 120,
};

// Sets the density table at once, without a fade, and shows the overlay at the base weight; the
// starting level comes in with the first running call. The fog part is skipped when the mode keeps
// the fog or none is found.
void StartPulse(WeatherEffect *effect, Pulse *record, const PulseRow &row)
{
    if (effect->fogMode != WEATHER_FOG_KEEP) {
        if (FieldFog *fog = FogOf(effect)) {
            WeatherFog_SetParams(fog, 5, 28591, 0);
            FieldFog_SetTable(fog, kPulseDensity);
        }
    }
    Blend(row.base);
    Weather_ShowOverlay(false);
    record->level = row.start;
    record->phase = 0;
}

// The fade-in state lasts a single call and changes nothing on screen; the long first fall in the
// running state brings the effect in. The way out is as short: one call sets the weight to 0 and
// hides the overlay.
void RunPulse(WeatherEffect *effect, const PulseRow &row)
{
    auto *record = static_cast<Pulse *>(effect->extra);
    switch (effect->state) {
    case WEATHER_STATE_START_FADED:
        StartPulse(effect, record, row);
        effect->state = WEATHER_STATE_FADING_IN;
        break;
    case WEATHER_STATE_START_FULL:
        StartPulse(effect, record, row);
        effect->state = WEATHER_STATE_RUNNING;
        break;
    case WEATHER_STATE_FADING_IN:
        effect->state = WEATHER_STATE_RUNNING;
        break;
    case WEATHER_STATE_RUNNING:
        if (record->phase == 0) {
            record->level -= row.fall;
            if (record->level <= 0) {
                record->phase = 1;
            }
        } else if (record->phase == 1) {
            record->level += 1;
            if (record->level >= row.period) {
                record->phase = 2;
            }
        } else {
            record->level -= 1;
            if (record->level <= 0) {
                record->phase = 1;
            }
        }
        // The division drops the fraction toward zero, so a level of 255 adds 1 and one that has
        // dropped slightly below zero still adds 0.
        Blend(row.base + static_cast<s32>(record->level / 128));
        if (Stopping(effect)) {
            effect->state = WEATHER_STATE_FADING_OUT;
        }
        break;
    case WEATHER_STATE_FADING_OUT:
        Blend(0);
        Weather_HideOverlay();
        effect->state = WEATHER_STATE_END;
        break;
    default:
        EndEffect(effect);
        break;
    }
}

s32 Rand(u32 n)
{
    return static_cast<s32>(RandomMT_Next() % n);
}

// Waits 10 to 29 calls between steps and aims at level 5, 6 or 7.
void AimDown(Flicker *f)
{
    f->interval = Rand(20) + 10;
    f->target = Rand(3) + 5;
    f->direction = 1;
}

// Waits 10 to 24 calls between steps and aims at 7, 8 or 9. Level 7 can be both the low and the
// high target, but the level moves before each test, so it still changes: from 7 with a target of
// 7 it goes up to 8 and then turns.
void AimUp(Flicker *f)
{
    f->interval = Rand(15) + 10;
    f->target = Rand(3) + 7;
    f->direction = 0;
}

void ShowFlickerOverlay()
{
    // One write covers both offsets of BG2: the upper half sets the vertical one to 32, the lower
    // half sets the horizontal one to 0.
    DisplayRegisters.main.bgofs[2].ofs = 32u << 16;
    Weather_ShowOverlay(false);
}

// The second blend weight stays at 16 here, so the overlay is added to the picture instead of
// replacing part of it. The fade-in takes ten calls for each of ten levels, 100 in all; the
// fade-out takes ten per level from wherever the flicker was, so 70 from level 7.
void RunFlicker(SysTask *, void *data)
{
    auto *effect = static_cast<WeatherEffect *>(data);
    auto *f = static_cast<Flicker *>(effect->extra);
    switch (effect->state) {
    case WEATHER_STATE_START_FADED:
        f->count = 0;
        f->level = 0;
        WeatherSystem_SetBlend(0, 16);
        ShowFlickerOverlay();
        effect->state = WEATHER_STATE_FADING_IN;
        break;
    case WEATHER_STATE_FADING_IN:
        f->count += 1;
        if (f->count >= 10) {
            f->count = 0;
            f->level += 1;
            WeatherSystem_SetBlend(static_cast<u32>(f->level), 16);
            if (f->level >= 10) {
                AimDown(f);
                effect->state = WEATHER_STATE_RUNNING;
            }
        }
        break;
    case WEATHER_STATE_START_FULL:
        f->count = 0;
        f->level = 10;
        WeatherSystem_SetBlend(10, 16);
        ShowFlickerOverlay();
        AimDown(f);
        effect->state = WEATHER_STATE_RUNNING;
        break;
    case WEATHER_STATE_RUNNING:
        f->count += 1;
        if (f->count >= f->interval) {
            f->count = 0;
            if (f->direction == 1) {
                f->level -= 1;
                if (f->target >= f->level) {
                    AimUp(f);
                }
            } else {
                f->level += 1;
                if (f->level >= f->target) {
                    AimDown(f);
                }
            }
        }
        WeatherSystem_SetBlend(static_cast<u32>(f->level), 16);
        if (Stopping(effect)) {
            f->count = 0;
            effect->state = WEATHER_STATE_FADING_OUT;
        }
        break;
    case WEATHER_STATE_FADING_OUT:
        f->count += 1;
        if (f->count >= 10) {
            f->count = 0;
            f->level -= 1;
            WeatherSystem_SetBlend(static_cast<u32>(f->level > 0 ? f->level : 0), 16);
        }
        if (f->level <= 0) {
            effect->state = WEATHER_STATE_END;
        }
        break;
    default:
        WeatherEffect_End(effect);
        break;
    }
}

const u8 kWave[64] = {
    255, 255, 254, 254, 255, 255, 0, 0, 255, 255, 254, 254, 255, 255, 0, 0,
    255, 255, 254, 254, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 254, 254,
    255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 254, 254, 255, 255, 0, 0,
    255, 255, 0, 0, 255, 255, 254, 254, 255, 255, 0, 0, 255, 255, 0, 0,
};

constexpr FogRow kWavy = {3, 26927, 32767, 1, 1, 0};

// Adds the particles' scroll to the overlay's position, with the vertical part cut to three
// quarters (3072 / 4096), and sways it sideways from a table. The position is kept up even when no
// background is there to receive it.
void ScrollWavyOverlay(WeatherEffect *effect, WavyFog *w)
{
    FixedVec2 d = WeatherEffect_ScrollParticles(effect);
    w->x += d.x;
    w->y += FX_Mul(d.y, 3072);
    w->wave += 1;
    // Each table entry lasts eight calls: 511 / 8 is 63, the last of 64, so a higher limit would
    // read past the end.
    if (w->wave > 511) {
        w->wave = 0;
    }
    const FieldSystem *fieldSystem = effect->system != nullptr ? effect->system->fieldSystem : nullptr;
    if (fieldSystem != nullptr && fieldSystem->bgConfig != nullptr) {
        Bg_ScheduleSetOffset(fieldSystem->bgConfig, 2, BG_OP_SET_X, (w->x >> 12) + kWave[w->wave / 8]);
        Bg_ScheduleSetOffset(fieldSystem->bgConfig, 2, BG_OP_SET_Y, w->y >> 12);
    }
}

void RunWavyFog(SysTask *, void *data)
{
    auto *effect = static_cast<WeatherEffect *>(data);
    auto *w = static_cast<WavyFog *>(effect->extra);
    WeatherFogFade &fade = w->fade;
    switch (effect->state) {
    case WEATHER_STATE_START_FADED:
        LinearStep_Init(&w->weight, 0, 7, 8);
        Blend(0);
        Weather_ShowOverlay(false);
        WeatherFogFade_Start(&fade.colour, &fade.density, FogOf(effect), kWavy.shift, kWavy.offset, kWavy.colour,
            kWavy.length, effect->fogMode);
        w->x = w->y = w->wave = 0;
        effect->state = WEATHER_STATE_FADING_IN;
        break;
    case WEATHER_STATE_FADING_IN: {
        u32 r = WeatherFogFade_Step(&fade.colour, &fade.density, effect->fogMode);
        u32 done = LinearStep_Next(&w->weight);
        Blend(w->weight.current);
        if (r == 1 && done) {
            effect->state = WEATHER_STATE_RUNNING;
        }
        break;
    }
    case WEATHER_STATE_START_FULL:
        WeatherSystem_SetBlend(7, 9);
        if (effect->fogMode != WEATHER_FOG_KEEP) {
            fade.density.fog = FogOf(effect);
            WeatherFog_SetParams(FogOf(effect), kWavy.shift, kWavy.offset, kWavy.colour);
            WeatherFogFade_SetFullDensity(&fade.density);
        }
        Weather_ShowOverlay(false);
        w->x = w->y = w->wave = 0;
        effect->state = WEATHER_STATE_RUNNING;
        break;
    case WEATHER_STATE_RUNNING:
        if (Stopping(effect)) {
            LinearStep_Init(&w->weight, 7, 0, 8);
            fade.density.fog = FogOf(effect);
            WeatherFogFade_StartDensity(&fade.density, 1, -1);
            effect->state = WEATHER_STATE_FADING_OUT;
        }
        break;
    case WEATHER_STATE_FADING_OUT: {
        u32 done = LinearStep_Next(&w->weight);
        u32 r = WeatherFogFade_StepDensity(&fade.density);
        Blend(w->weight.current);
        if (r == 1 && done) {
            effect->state = WEATHER_STATE_END;
        }
        break;
    }
    default:
        EndEffect(effect);
        // Leaves here so that the scroll below does not touch an effect that has just been ended.
        return;
    }
    // The switch has already moved the state on, so the call that starts the effect scrolls as
    // well, while the one that reaches the end state does not.
    if (effect->state != WEATHER_STATE_START_FADED && effect->state != WEATHER_STATE_END) {
        ScrollWavyOverlay(effect, w);
    }
}

// The first running call has level 1280 - 4 = 1276, which gives a weight of 4 + 9 = 13. After 320
// calls the level is 0 and the weight 4; from then on it swings between 4 and 6, with 256 calls
// each way.
constexpr PulseRow kPulse24 = {4, 4, 1280, 256};
constexpr PulseRow kPulse25 = {6, 1, 1024, 256};

void RunPulse24(SysTask *, void *data)
{
    RunPulse(static_cast<WeatherEffect *>(data), kPulse24);
}

void RunPulse25(SysTask *, void *data)
{
    RunPulse(static_cast<WeatherEffect *>(data), kPulse25);
}

FieldHBlank *HBlankOf(const WeatherEffect *effect)
{
    const FieldSystem *fieldSystem = effect->system != nullptr ? effect->system->fieldSystem : nullptr;
    if (fieldSystem == nullptr || fieldSystem->mapContext == nullptr) {
        return nullptr;
    }
    return static_cast<FieldHBlank *>(fieldSystem->mapContext->hblank);
}

constexpr s32 kCircleOpen = 256 * FX_ONE;
constexpr s32 kCircleClosed = 32 * FX_ONE;
constexpr s16 kCircleX = 128;
constexpr s16 kCircleY = 84;
constexpr s16 kCircleFrames = 30;

// Closes a circle from 256 to 32, then hands over to the overlay and has the circle freed at the
// next V-blank, so no line handler stays on while the weather runs. Stopping does the reverse: a
// new circle starts at 32, and the overlay is hidden as it opens.
void RunDarkness(SysTask *, void *data)
{
    auto *effect = static_cast<WeatherEffect *>(data);
    auto *circle = static_cast<DarknessCircle *>(effect->extra);
    switch (effect->state) {
    case WEATHER_STATE_START_FADED:
        DarknessCircle_Init(circle, HBlankOf(effect));
        DarknessCircle_Start(circle, kCircleOpen, kCircleClosed, kCircleX, kCircleY, kCircleFrames);
        effect->state = WEATHER_STATE_FADING_IN;
        break;
    case WEATHER_STATE_FADING_IN:
        if (DarknessCircle_Step(circle)) {
            Weather_ShowOverlay(false);
            DarknessCircle_ScheduleFree(circle);
            effect->state = WEATHER_STATE_RUNNING;
        }
        break;
    case WEATHER_STATE_START_FULL:
        Weather_ShowOverlay(false);
        effect->state = WEATHER_STATE_RUNNING;
        break;
    case WEATHER_STATE_RUNNING:
        if (Stopping(effect)) {
            // A free still scheduled from the closing must not run on the new circle.
            DarknessCircle_Release(circle);
            DarknessCircle_Init(circle, HBlankOf(effect));
            DarknessCircle_Start(circle, kCircleClosed, kCircleOpen, kCircleX, kCircleY, kCircleFrames);
            effect->state = WEATHER_STATE_FADING_OUT;
        }
        break;
    case WEATHER_STATE_FADING_OUT:
        Weather_HideOverlay();
        if (DarknessCircle_Step(circle)) {
            effect->state = WEATHER_STATE_END;
        }
        break;
    default:
        DarknessCircle_Release(circle);
        WeatherEffect_End(effect);
        break;
    }
}

} // namespace

// An id without a case, 0 among them, gets RunNone. A new weather with a record needs a case here
// and one in Weather_GetHostExtraSize.
SysTaskFunc Weather_GetEffectFunction(u32 id)
{
    switch (id) {
    case 1:
        return RunFaintOverlay;
    case 2:
        return WeatherRain_Run;
    case 3:
        return WeatherHeavyRain_Run;
    case 4:
        return WeatherThunderstorm_Run;
    case 17:
        return WeatherLightning_Run;
    case 5:
        return WeatherSnow_Run;
    case 6:
        return WeatherDrivingSnow_Run;
    case 7:
        return WeatherBlizzard_Run;
    case 21:
        return WeatherDrivingSnowScroll_Run;
    case 9:
        return WeatherSlowFall_Run;
    case 10:
        return WeatherSandstorm_Run;
    case 11:
        return WeatherSparkle_Run;
    case 12:
        return WeatherRisingMotes_Run;
    case 22:
        return WeatherSandstormLight_Run;
    case 8:
        return RunWhiteFog;
    case 13:
        return RunFullOverlay;
    case 14:
        return RunDenseFog;
    case 15:
        return RunDarkFog;
    case 16:
        return RunDarkness;
    case 20:
        return RunFlicker;
    case 23:
        return RunWavyFog;
    case 24:
        return RunPulse24;
    case 25:
        return RunPulse25;
    case 18:
        return RunMist;
    case 19:
        return RunHeavyMist;
    case 26:
        return RunTint<0>;
    case 27:
        return RunTint<1>;
    case 28:
        return RunTint<2>;
    case 29:
        return RunTint<3>;
    case 30:
        return RunTint<4>;
    default:
        return RunNone;
    }
}

// Each size has to match the struct that the id's function casts effect->extra to; a smaller one
// would let it write past the record. The default of 0 fits RunNone, which reads no extra data.
u32 Weather_GetHostExtraSize(u32 id)
{
    switch (id) {
    case 1:
    case 13:
        return sizeof(OverlayFade);
    case 2:
    case 3:
    case 4:
        return sizeof(RainRecord);
    case 17:
        return sizeof(LightningState);
    case 5:
        return sizeof(SnowRecord);
    case 6:
    case 21:
        return sizeof(DrivingSnowRecord);
    case 7:
        return sizeof(BlizzardRecord);
    case 9:
        return sizeof(SlowFallRecord);
    case 10:
    case 22:
        return sizeof(SandRecord);
    case 11:
    case 12:
        return sizeof(WeatherKindRecord);
    case 8:
    case 14:
    case 15:
        return sizeof(FogOverlay);
    case 16:
        return sizeof(DarknessCircle);
    case 20:
        return sizeof(Flicker);
    case 23:
        return sizeof(WavyFog);
    case 24:
    case 25:
        return sizeof(Pulse);
    case 18:
    case 19:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
        return sizeof(FogOnly);
    default:
        return 0;
    }
}

// The darkness record is itself the data of its tasks and line handler, and its tables back the
// scanline buffers, so all of these have to go before the memory of effect->extra does.
void Weather_ReleaseEffect(u32 id, WeatherEffect *effect)
{
    if (id == 16 && effect->extra != nullptr) {
        DarknessCircle_Release(static_cast<DarknessCircle *>(effect->extra));
    }
}
