#pragma once
// Small events staged on building models: pieces placed one by one round an
// anchor prop, then animated together (with a fanfare, or quietly); a
// door-like prop playing one of its two animations; a lift prop's two
// animations in a group; prop 496's rest state and sequence. The task
// starters call their task as a child of the running task and answer
// whether one started; a missing prop is reported and starts nothing.
// Piece counts above 6 are placed as 6; a door animation other than 0 or 1
// plays nothing but the task still waits for its group. Main thread only.
//
// Sources: prop_events.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;

inline constexpr u32 PROP_EVENT_PIECES = 6;
inline constexpr u32 PROP_EVENT_PIECE_MODEL = 517;
inline constexpr u32 PROP_EVENT_FANFARE = 1166;
inline constexpr u16 PROP_EVENT_REST_FLAG = 2429;

bool PropEvent_PlacePieces(FieldTask *task, u16 count);
bool PropEvent_PlacePiecesQuiet(FieldTask *task, u16 count);
bool PropEvent_PlayDoor(FieldTask *task, u16 animation, u16 plays);
void PropEvent_LoadLiftAnims(FieldSystem *fieldSystem, u8 key);
void PropEvent_PlayLiftAnim(FieldSystem *fieldSystem, u8 key, u32 index);
void PropEvent_SetRestState(FieldSystem *fieldSystem);
bool PropEvent_RunSequence(FieldTask *task);
