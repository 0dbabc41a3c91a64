#pragma once
// The stylus on the dress-up lower screen: a touch picks up the topmost
// accessory under it (stage lists first, then the case's shown page), the
// held accessory follows the stylus and on release goes onto the stage,
// back into the case or flies back; a backdrop icon applies its backdrop at
// once; the creature (where it may move) is dragged with all it wears,
// kept inside the stage. Returns into the case run as tasks, several at
// once, and wait while a case page changes.
//
// A touch sample of 0xFFFF freezes the held object. A return that cannot
// get its task lands at once. Main thread only.
//
// Sources: dress_up_controller.cpp.
#include "game/dress_up/dress_up_stage.h"
#include "game/dress_up/dress_up_top_screen.h"
#include "zul/types.h"

struct DressUpController;
struct SysTask;

struct DressUpHand {
    ClipGraphics *graphics;
    DressUpStage *stage;
    DressUpCase *dressUpCase;
    DressUpTopScreen *top;
    DressUpNode *held;
    s32 grabX;
    s32 grabY;
    s16 originX;
    s16 originY;
    u8 fromStage;
    u8 returnPage;
    s32 creatureX;
    s32 creatureY;
    s32 creatureMovable;
    s32 holding;
    u32 heapId;
    u32 lastSound; // for tests and the trace
};

using DressUpHandler = void (*)(DressUpController *controller);

inline constexpr u32 DRESS_UP_RETURN_SLOTS = 16;

struct DressUpController {
    DressUpHand *hand;
    DressUpHandler begin;
    DressUpHandler release;
    DressUpHandler drag;
    u16 lastX;
    u16 lastY;
    u16 lastHeld;
    SysTask *returns[DRESS_UP_RETURN_SLOTS];
};

void DressUpController_Create(DressUpController *controller, DressUpStage *stage, DressUpCase *dressUpCase,
    ClipGraphics *graphics, DressUpTopScreen *top, s32 creatureMovable, u32 heapId);
void DressUpController_Free(DressUpController *controller);
void DressUpController_Update(DressUpController *controller);
// Returns still flying.
u32 DressUpController_CountReturns(const DressUpController *controller);
// The creature drag's clamp of a wanted top-left against the stage.
void DressUpController_ClampCreature(const ClipInsets &insets, s32 *nx, s32 *ny);
