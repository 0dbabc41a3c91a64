/*
 * Keeps one pointer to a table of function pointers, so code calling through the getter reaches
 * whichever table was set last.
 */
#include "game/plaza_lobby/timetable/timetable_calls.h"

#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/sound/sound.h"

namespace {

// The initialisers go by position, so their order must match the members of TimetableCalls.
// Swapped neighbours with equal signatures, such as the two StartRideAnim entries, would still
// compile.
const TimetableCalls kRealCalls = {
    PlazaMap3D_SetRideBase,
    PlazaMap3D_SetRideOffset,
    PlazaMap3D_SetRideTilt,
    PlazaMap3D_SetRideVisible,
    PlazaMap3D_GetRideSeatPos,
    PlazaMap3D_StartRideAnimA,
    PlazaMap3D_StartRideAnimB,
    PlazaMap3D_IsRideAnimAPlaying,
    PlazaMap3D_IsRideAnimBPlaying,
    PlazaMap3D_StartFinaleAnim,
    PlazaMap3D_StopFinaleAnim,
    PlazaMap3D_SetKind15Active,
    PlazaMap3D_LightKind1to4,
    PlazaMap3D_SetGateState,
    PlazaMap3D_GetGateState,
    PlazaMap3D_StartKind13,
    PlazaMap3D_StartKind13All,
    PlazaMap3D_StartKind14All,
    PlazaMap3D_StartKind16All,
    Sound_PlayEffect,
    Sound_PlayEffectOnPlayer,
    Sound_StopEffect,
    Sound_PlayCreatureCry,
};

const TimetableCalls *sCalls = &kRealCalls;

} // namespace

const TimetableCalls *TimetableCalls_Get()
{
    return sCalls;
}

void TimetableCalls_SetForTests(const TimetableCalls *calls)
{
    // Only the pointer is stored; the table must outlive its use.
    sCalls = calls != nullptr ? calls : &kRealCalls;
}
