#pragma once
// Small operations the overworld's script commands share: digit counts,
// recognising technique machines, the creature index's two rating tables,
// two party questions, and two child field tasks that shake or blink a map
// object while the script waits. Main thread only.
//
// Bounds: every table has a row for any value; the tasks' records come
// from the tail of heap 11 and a failed allocation is reported and starts
// nothing.
//
// Sources: field_helpers.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MapObject;
struct SaveData;

// 1 for 0-9 up to 8 below 100,000,000; 1 again from 100,000,000 on.
u32 Number_CountDigits(u32 value);
// 328-427 (the low 16 bits of the id).
bool Item_IsTechniqueMachine(u32 itemId);
// The rating entry for a count of seen regional species; flag: the arrival
// flag 10 test.
u32 IndexRating_Regional(u32 count, u32 flag);
// The rating entry for a count of caught species.
u32 IndexRating_National(u32 count, u32 gender);
// The first party slot whose creature value 76 is 0; 0 when there is none.
u32 Party_GetFirstSlotWithValue76Zero(SaveData *save);
// Species 377, 378 and 379 are each somewhere in the party.
bool Party_HasSpeciesTrio(SaveData *save);

// Children of the field's running task: a sine shake of the object's
// sprite offset (cycles of 360 degrees in steps of step degrees, whole-unit
// amplitudes), and a blink of toggles + 1 phases of period + 1 frames.
void FieldTask_CallShakeObject(FieldSystem *fieldSystem, MapObject *object, u32 cycles, u32 step, s32 amplitudeX,
    s32 amplitudeZ);
void FieldTask_CallBlinkObject(FieldSystem *fieldSystem, MapObject *object, u16 toggles, u16 period);
