/*
 * Holds six colours, two of lights and four of the material, and fades them over 60 steps to the
 * values picked by the light A and light B levels. A fade call records where a colour stands and
 * its target; PlazaLighting_Step then moves the running fades on by one and sends the result to
 * the 3D state. Each colour has its own counter, so an A fade and a B fade can overlap without
 * disturbing one another.
 */
#include "game/plaza_lobby/timetable/plaza_ambience.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "global3d/global3d.h"

#include <cstring>

namespace {

enum Colour : u32 { kLight0, kLight1, kDiffuse, kAmbient, kSpecular, kEmission, kColours };

struct ColourCell {
    u8 red;
    u8 green;
    u8 blue;
    u8 unused;
};

// Light 0 and the four material colours by light A level.
constexpr u16 kTableA[PLAZA_LIGHT_A_LEVELS][5] = {
    { 0x66F7, 0x4210, 0x39CE, 0x5294, 0x4210 },
    { 0x414A, 0x4210, 0x39CE, 0x5294, 0x4210 },
    { 0x3108, 0x4210, 0x39CE, 0x5294, 0x4210 },
    { 0x20A5, 0x4210, 0x39AD, 0x5294, 0x4210 },
    { 0x1C63, 0x4210, 0x314A, 0x5294, 0x41CE },
    { 0x1800, 0x4210, 0x2908, 0x5294, 0x418C },
};
// Light 1 by light B level.
constexpr u16 kTableB[PLAZA_LIGHT_B_LEVELS] = { 0x39CE, 0x5294, 0x7FFF, 0x2108 };
// The columns of table A, in the order of the colours.
constexpr Colour kTableAColours[5] = { kLight0, kDiffuse, kAmbient, kSpecular, kEmission };

// Red is in the low five bits: 0x66F7 splits into red 23, green 23 and blue 25.
ColourCell FromRgb555(u16 colour)
{
    return { static_cast<u8>(colour & 0x1F), static_cast<u8>((colour >> 5) & 0x1F),
        static_cast<u8>((colour >> 10) & 0x1F), 0 };
}

// Channels have to be 0-31, or one spills into its neighbour; a blend between two values in that
// range stays in it.
u16 ToRgb555(ColourCell cell)
{
    return static_cast<u16>(cell.red | cell.green << 5 | cell.blue << 10);
}

// Works from the fixed start rather than the last value, so rounding does not build up and counter
// 60 gives the target exactly. From 23 to 10 at counter 30, -13 x 30 / 60 truncates to -6, giving
// 17.
u8 Between(u8 start, u8 target, s32 counter)
{
    return static_cast<u8>(start + (static_cast<s32>(target) - start) * counter / static_cast<s32>(PLAZA_LIGHT_FADE_FRAMES));
}

u32 LevelA(u32 level)
{
    if (level >= PLAZA_LIGHT_A_LEVELS) {
        Debug_AssertFailed();
        return 0;
    }
    return level;
}

u32 LevelB(u32 level)
{
    if (level >= PLAZA_LIGHT_B_LEVELS) {
        Debug_AssertFailed();
        return 0;
    }
    return level;
}

} // namespace

struct PlazaLighting {
    ColourCell current[kColours];
    ColourCell start[kColours];
    ColourCell target[kColours];
    s32 counter[kColours]; // 0-60; 60 when no fade runs
};

namespace {

void Apply(const PlazaLighting *lighting)
{
    Global3D_SetLightColor(0, ToRgb555(lighting->current[kLight0]));
    Global3D_SetLightColor(1, ToRgb555(lighting->current[kLight1]));
    Global3D_SetMaterialColorDiffAmb(ToRgb555(lighting->current[kDiffuse]), ToRgb555(lighting->current[kAmbient]), 0);
    Global3D_SetMaterialColorSpecEmi(ToRgb555(lighting->current[kSpecular]), ToRgb555(lighting->current[kEmission]), 0);
}

void StartFade(PlazaLighting *lighting, u32 which, u16 target)
{
    lighting->start[which] = lighting->current[which];
    lighting->target[which] = FromRgb555(target);
    lighting->counter[which] = 0;
}

} // namespace

PlazaLighting *PlazaLighting_Create(u32 heapId, u32 levelA, u32 levelB, u32)
{
    auto *lighting = static_cast<PlazaLighting *>(Heap_AllocFromHead(heapId, sizeof(PlazaLighting)));
    if (lighting == nullptr) {
        return nullptr;
    }
    std::memset(lighting, 0, sizeof *lighting);
    const u32 a = LevelA(levelA);
    for (u32 column = 0; column < 5; column++) {
        lighting->current[kTableAColours[column]] = FromRgb555(kTableA[a][column]);
    }
    lighting->current[kLight1] = FromRgb555(kTableB[LevelB(levelB)]);
    // Counters begin at 60, the idle value, so the first colours appear at once and
    // PlazaLighting_Step does nothing until a fade is started.
    for (u32 which = 0; which < kColours; which++) {
        lighting->start[which] = lighting->current[which];
        lighting->target[which] = lighting->current[which];
        lighting->counter[which] = PLAZA_LIGHT_FADE_FRAMES;
    }
    Apply(lighting);
    return lighting;
}

void PlazaLighting_Delete(PlazaLighting *lighting)
{
    if (lighting != nullptr) {
        Heap_Free(lighting);
    }
}

// A new fade starts from the colour reached so far.
void PlazaLighting_FadeToA(PlazaLighting *lighting, u32 level)
{
    const u32 a = LevelA(level);
    // The columns go through kTableAColours because light 1, which light A leaves alone, sits
    // between light 0 and the material colours in the enum.
    for (u32 column = 0; column < 5; column++) {
        StartFade(lighting, kTableAColours[column], kTableA[a][column]);
    }
}

void PlazaLighting_FadeToB(PlazaLighting *lighting, u32 level)
{
    StartFade(lighting, kLight1, kTableB[LevelB(level)]);
}

void PlazaLighting_SetC(PlazaLighting *, u32)
{
}

void PlazaLighting_Step(PlazaLighting *lighting)
{
    bool changed = false;
    for (u32 which = 0; which < kColours; which++) {
        s32 &counter = lighting->counter[which];
        if (counter >= static_cast<s32>(PLAZA_LIGHT_FADE_FRAMES)) {
            continue;
        }
        // Counted up before the blend, so the first step already moves off the start and the 60th
        // lands on the target.
        counter++;
        const ColourCell &start = lighting->start[which];
        const ColourCell &target = lighting->target[which];
        lighting->current[which] = { Between(start.red, target.red, counter), Between(start.green, target.green, counter),
            Between(start.blue, target.blue, counter), 0 };
        changed = true;
    }
    // One send covers the six colours however many moved; with no fade running the 3D state is not
    // written.
    if (changed) {
        Apply(lighting);
    }
}
