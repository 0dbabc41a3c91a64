#pragma once
// What the TV's broadcasts ask of the programme schedule, until it arrives:
// no programme is on, so no topic is a candidate and none is broadcast.
// The slot's shown count and done flag are kept per field system in
// memory; the interlude comes from the entries that are always available
// (0-4).
// Sources: tv_programmes_stand_in.cpp.
#include "zul/types.h"

struct FieldSystem;
struct StringTemplate;

// 0 once the slot is done; else 2 with nothing shown, 1 with four, 3 between.
u32 TvBroadcast_GetState(FieldSystem *fieldSystem);
void TvBroadcast_SetSlotDone(FieldSystem *fieldSystem);
// Kinds outside 0-3 are answered as kind 0.
u32 TvProgramme_GetMessageEntry(FieldSystem *fieldSystem, u32 kind);
// Writes the bank and entry; 1.
u32 TvBroadcast_BroadcastTopic(FieldSystem *fieldSystem, StringTemplate *words, u32 candidate, u16 *bank, u16 *entry);
u32 TvBroadcast_ChooseTopic(FieldSystem *fieldSystem, u32 own, u32 broadcast);
u32 TvBroadcast_ChooseTopicAny(FieldSystem *fieldSystem);
u32 TvInterlude_Pick(FieldSystem *fieldSystem);
void TvBroadcast_ClearStandIn();
