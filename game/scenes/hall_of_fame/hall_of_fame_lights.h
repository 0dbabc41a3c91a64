#pragma once
// The hall-of-fame entry's two 3D effects, each built as one geometry
// command list and sent whole by the demo's V-blank draw: up to eight
// translucent light beams swinging between 10 and 170 degrees (V-blank
// list: the list begins at priority 3, each beam at 4, it is closed at 5),
// and 48 pieces of confetti that fall and tumble once started (main list,
// priority 2), the same every run: they are made from seed 13,716, and
// the global generator is left where it was (at the number drawn before).
//
// After HallOfFameLights_Delete the tasks end on their next run:
// HallOfFameLights_AllEnded holds after the next V-blank. A second set of
// lights is refused while the tasks of the first still run. A ninth beam
// is ignored. Null tasks are ignored everywhere. Main thread only.
//
// Sources: hall_of_fame_lights.cpp.
#include "zul/types.h"

struct SysTask;

inline constexpr u32 HALL_OF_FAME_HEAP = 63;
inline constexpr u32 HALL_OF_FAME_BEAMS = 8;
inline constexpr u32 HALL_OF_FAME_BEAM_LIST_BYTES = 2'048;
inline constexpr u32 HALL_OF_FAME_CONFETTI_PIECES = 48;
inline constexpr u32 HALL_OF_FAME_CONFETTI_LIST_BYTES = 30'720;
inline constexpr u32 HALL_OF_FAME_CONFETTI_SEED = 13'716;

// The list-begin task; null when heap 63 has no room.
SysTask *HallOfFameLights_Create(void *demo);
// Angle: degrees in 20.12.
void HallOfFameLights_AddBeam(SysTask *lights, s16 x, s32 angle);
void HallOfFameLights_Draw(SysTask *lights);
void HallOfFameLights_Delete(SysTask *lights);
bool HallOfFameLights_AllEnded();
// The beam's angle (degrees in 20.12); 0 for a beam that does not exist.
s32 HallOfFameLights_GetBeamAngle(SysTask *lights, u32 beam);
// The length of the last closed beam list in bytes.
u32 HallOfFameLights_GetListLength(SysTask *lights);

SysTask *HallOfFameConfetti_Create(void *demo);
void HallOfFameConfetti_Start(SysTask *confetti);
void HallOfFameConfetti_Draw(SysTask *confetti);
void HallOfFameConfetti_Delete(SysTask *confetti);
// The length of the last built list in bytes (0 before the first).
u32 HallOfFameConfetti_GetListLength(SysTask *confetti);
