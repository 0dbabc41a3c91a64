/*
 * Gives the underground trips immediate answers: the transition sets its done flag within the
 * call, and the field system points at a static marker from Underground_StartField until
 * Underground_RequestEnd clears it.
 */
#include "game/field_events/underground_stand_ins.h"

#include "game/field/field_system.h"

namespace {

// The state the field system holds while in the underground.
u32 sUndergroundState;
// Its address gives SaveDisplay_New a handle that is not null; the value is not read here.
u32 sSaveDisplay;

} // namespace

void UndergroundTransition_Start(FieldSystem *, u32, u32 *done)
{
    if (done != nullptr) {
        *done = 1;
    }
}

void Underground_Start(FieldSystem *) {}

void Underground_StartField(FieldSystem *fieldSystem)
{
    fieldSystem->undergroundState = &sUndergroundState;
}

void Underground_EndField(FieldSystem *) {}

void Underground_RequestEnd(FieldSystem *fieldSystem)
{
    fieldSystem->undergroundState = nullptr;
}

bool Underground_IsLinkActive(FieldSystem *)
{
    return false;
}

void UndergroundRegions_SetActive(FieldSystem *, u32) {}

void *SaveDisplay_New(FieldSystem *, u32, u32)
{
    return &sSaveDisplay;
}

void SaveDisplay_Start(void *) {}

void SaveDisplay_End(void *) {}
