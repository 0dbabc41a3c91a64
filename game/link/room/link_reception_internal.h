#pragma once
// What the reception's two screens share: the running record, its ending
// and the runner task. Inside the link module only.
//
// Sources: link_reception.cpp.
#include "game/link/room/link_reception.h"

void Reception_SetState(LinkReception *reception, LinkReceptionState state);
// The result is set and the runner goes; the script's poll frees the rest.
void Reception_Finish(LinkReception *reception, u32 result);
// The link ends first (error checking off, then the field side ends it).
void Reception_EndAndFinish(LinkReception *reception, u32 result);
// Entry closed, result 2, error checking on, the own info out again, a
// parent left alone counts as a failure.
void Reception_Linked(LinkReception *reception);
bool Reception_ABPressed();
// Both screens' wait for the start and the start sync.
void Reception_WaitStart(LinkReception *reception);
void Reception_Sync(LinkReception *reception);
void Reception_Failed(LinkReception *reception);
void Reception_FailedWait(LinkReception *reception);
void Reception_Refused(LinkReception *reception);

// One frame of a parent state; false for a state that is not the parent's.
bool ReceptionParent_Step(LinkReception *reception);
