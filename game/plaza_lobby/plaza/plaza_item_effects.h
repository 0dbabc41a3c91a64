#pragma once
// The short effect shown over a person who uses their item: one effect
// slot per lobby player slot, started by the room with the item of that
// slot's profile, stepped every frame and freed when its effect ends. The
// 27 items form nine families of three levels: families 0-2 move up to
// sixteen pieces in four groups along paths and waves by a cue list,
// family 3 pops pieces, 4 flashes a pattern, 5 shows pieces in turn, 6
// fires shots from a launcher, 7 spreads rings and 8 lifts the person on
// balloons. The pieces' models, textures and animations are the effects'
// graphics (plaza_item_effect_graphics.h); without them the motion and the
// sounds run, nothing is drawn and every animation counts no frames.
//
// A slot above 19, an item above 26 or a slot without a person starts
// nothing. Effects of people out of view step on but are not drawn and
// play no sound.
//
// Main thread. Sources: plaza_item_effects.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct PlazaCamera;
struct PlazaEffectGraphics;
struct PlazaItemEffects;
struct PlazaPeople;
struct PlazaRoomWork;

inline constexpr u32 PLAZA_ITEM_EFFECT_SLOTS = 20;
inline constexpr u32 PLAZA_ITEM_EFFECT_PIECES = 18;
inline constexpr u32 PLAZA_ITEMS = 27;
inline constexpr u32 PLAZA_ITEM_SOUND_PLAYER = 5;

// The camera (may be null) stops following the own player while it is lifted.
PlazaItemEffects *PlazaItemEffects_Create(PlazaPeople *people, PlazaCamera *camera, u32 heapId);
void PlazaItemEffects_Delete(PlazaItemEffects *effects);
void PlazaItemEffects_Start(PlazaItemEffects *effects, u32 slot, u32 item);
u32 PlazaItemEffects_IsFree(const PlazaItemEffects *effects, u32 slot);
void PlazaItemEffects_Update(PlazaItemEffects *effects);
// The graphics stay the caller's (null: nothing drawn).
void PlazaItemEffects_SetGraphics(PlazaItemEffects *effects, PlazaEffectGraphics *graphics);
PlazaEffectGraphics *PlazaItemEffects_GetGraphics(const PlazaItemEffects *effects);
// The pieces sent to the 3D engine.
u32 PlazaItemEffects_Draw(PlazaItemEffects *effects);
// 1 when the slot's piece is shown, with its position; for the tests.
u32 PlazaItemEffects_GetPiece(const PlazaItemEffects *effects, u32 slot, u32 piece, FixedVec3 *position);
// The frame of the slot's shown model number index, its animation A; -1
// outside the tables. For the tests.
s32 PlazaItemEffects_GetShownFrame(const PlazaItemEffects *effects, u32 slot, u32 index);

// The room's effects (made in its init step, freed in its exit step); the
// graphics on the work heap.
void PlazaRoom_OpenItemEffects(PlazaRoomWork *room, u32 heapId, u32 workHeapId);
void PlazaRoom_CloseItemEffects(PlazaRoomWork *room);
void PlazaRoom_UpdateItemEffects(PlazaRoomWork *room);
void PlazaRoom_DrawItemEffects(PlazaRoomWork *room);
// Starts the item of the slot's profile over its person; the own player's
// use is also sent to everyone in the room.
void PlazaRoom_StartItemEffect(PlazaRoomWork *room, u32 personSlot);
u32 PlazaRoom_IsItemEffectIdle(PlazaRoomWork *room, u32 personSlot);
// Effects started since the program began, for the room's tests.
u32 PlazaRoom_GetItemEffectsStarted();
// The open room's effects (null when none), for the room's tests to read
// an effect's pieces.
const PlazaItemEffects *PlazaRoom_GetItemEffects();
