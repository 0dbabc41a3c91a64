#pragma once
// The field's H-blank dispatcher: one platform H-blank callback that calls
// up to two handlers in turn, so that field effects can change display
// registers line by line. And the poison wobble over it: for about eight
// frames the main screen's 3D layer (BG0) shakes sideways in bands of ten
// lines moving in opposite directions (amplitudes 1, 2, 3, 2, 1, 0), then
// its offsets are 0 again. A start while one runs is refused (no second
// handler, no extra tasks).
//
// The host runs the H-blank handler once a frame, outside any line, so the
// handler writes nothing there; the wobble's V-blank task then puts the
// shown buffer's line 0 value on the whole layer, and the bands become a
// whole-layer shift (the host has no per-line H-blank DMA to take the
// 192-line buffer). Main thread only; records live in the given heap.
//
// Sources: field_hblank.cpp.
#include "zul/types.h"

struct ScanlineBuffer;
struct SysTask;

inline constexpr u32 FIELD_HBLANK_SLOTS = 2;
inline constexpr u32 POISON_WOBBLE_LINES = 192;
inline constexpr u32 POISON_WOBBLE_SOUND = 1552;
inline constexpr u32 POISON_WOBBLE_TASK_PRIORITY = 1024;

struct FieldHBlankSlot;
using FieldHBlankFunc = void (*)(FieldHBlankSlot *slot, void *data);

struct FieldHBlankSlot {
    u32 inUse;
    void *data;
    FieldHBlankFunc function;
};

struct FieldHBlank {
    u32 active;
    FieldHBlankSlot slots[FIELD_HBLANK_SLOTS];
};

FieldHBlank *FieldHBlank_New(u32 heapId);
// False (reported) when another H-blank callback is set.
bool FieldHBlank_Start(FieldHBlank *hblank);
void FieldHBlank_Stop(FieldHBlank *hblank);
// Null (reported) when both slots are taken.
FieldHBlankSlot *FieldHBlank_AddHandler(FieldHBlank *hblank, FieldHBlankFunc function, void *data);
void FieldHBlank_RemoveHandler(FieldHBlankSlot *slot);
void FieldHBlank_Clear(FieldHBlank *hblank);
void FieldHBlank_Free(FieldHBlank *hblank);
// One H-blank: both slots in order.
void FieldHBlank_Dispatch(void *hblank);

struct PoisonWobble {
    u32 active;
    s32 countdown;
    u32 phase;
    u16 lines[2][POISON_WOBBLE_LINES];
    ScanlineBuffer *buffers;
    FieldHBlank *hblank;
    FieldHBlankSlot *slot;
    u32 ready;
    SysTask *mainTask;
    SysTask *vblankTasks[2];
    u32 heapId;
};

PoisonWobble *PoisonWobble_New(FieldHBlank *hblank, u32 heapId);
// False when it is already running (nothing changes) or cannot start.
bool PoisonWobble_Start(PoisonWobble *wobble);
void PoisonWobble_Stop(PoisonWobble *wobble);
void PoisonWobble_Free(PoisonWobble *wobble);
bool PoisonWobble_IsActive(const PoisonWobble *wobble);
