#pragma once
// What the trips to and from the underground ask of the underground and of
// its transition animation, until those come: each has its final name and
// arguments and does the least. The animation is done at once, the
// underground's state is a marker the field system holds while below, the
// save display saves nothing.
//
// Sources: underground_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;

void UndergroundTransition_Start(FieldSystem *fieldSystem, u32 variant, u32 *done);
void Underground_Start(FieldSystem *fieldSystem);
void Underground_StartField(FieldSystem *fieldSystem);
void Underground_EndField(FieldSystem *fieldSystem);
// Tells the underground's state to end; it is gone at once.
void Underground_RequestEnd(FieldSystem *fieldSystem);
bool Underground_IsLinkActive(FieldSystem *fieldSystem);
void UndergroundRegions_SetActive(FieldSystem *fieldSystem, u32 active);
void *SaveDisplay_New(FieldSystem *fieldSystem, u32 heapId, u32 kind);
void SaveDisplay_Start(void *display);
void SaveDisplay_End(void *display);
