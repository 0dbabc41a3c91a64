#pragma once
// Stands in for the save display the underground's script services use:
// it has its final name and arguments and saves nothing.
//
// Sources: underground_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;

void *SaveDisplay_New(FieldSystem *fieldSystem, u32 heapId, u32 kind);
void SaveDisplay_Start(void *display);
void SaveDisplay_End(void *display);
