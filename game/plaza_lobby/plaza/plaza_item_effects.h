#pragma once
// The short 3D effect shown over a person who uses their item. Not drawn
// yet: an effect started over the own player sends the item-use message to
// the lobby, and every effect is idle at once.
//
// Main thread. Sources: plaza_item_effects.cpp.
#include "zul/types.h"

struct PlazaRoomWork;

void PlazaRoom_StartItemEffect(PlazaRoomWork *room, u32 personSlot);
u32 PlazaRoom_IsItemEffectIdle(PlazaRoomWork *room);
// Effects started in this room, for the room's tests.
u32 PlazaRoom_GetItemEffectsStarted();
