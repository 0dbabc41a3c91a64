#pragma once
// The animation record of the field effects' small models: an animation
// file (owned or borrowed), its first animation, and the animation object
// bound to a model, stepped once a frame. While the port runs at 60 frames
// a second with its speed fix on, a step moves half as far.
//
// Bounds: a record without an animation steps nothing and counts 0 frames
// (reported); one without an animation object keeps its frame to itself.
//
// Sources: anim_resource.cpp.
#include "heap/allocator.h"
#include "zul/types.h"

struct AnimHeader;
struct AnimObject;
struct ArchiveHandle;
struct ModelResource;

enum AnimResourceFlag : u32 {
    ANIM_RESOURCE_OWNS_FILE = 1u << 0,
    ANIM_RESOURCE_ENDED = 1u << 1,
};

struct AnimResource {
    u32 flags;
    s32 frame; // 20.12
    void *file;
    const AnimHeader *animation;
    AnimObject *animObject;
    Allocator allocator;
};

// Loads an animation file the record owns; a member that cannot be read,
// fails the file check or has no frames leaves the record empty.
void AnimResource_LoadOwned(AnimResource *anim, u32 unused, ArchiveHandle *archive, u32 member, u32 heapId,
    int fromTail);
// Uses the holder's file and animation without owning them.
void AnimResource_InitBorrowed(AnimResource *anim, const AnimResource *holder);
// The animation object for the model's model; nothing (reported) without
// an animation or a model.
void AnimResource_Bind(AnimResource *anim, const ModelResource *model, u32 heapId);
void AnimResource_LoadAndBind(AnimResource *anim, const ModelResource *model, const AnimResource *holder,
    u32 unused, u32 heapId);
void AnimResource_Unbind(AnimResource *anim);
// Unbinds, frees an owned file and clears the record.
void AnimResource_Free(AnimResource *anim);

// Advances by delta (20.12, may be negative); at an end the frame wraps
// when looping and holds otherwise. 1 when an end was hit.
int AnimResource_Step(AnimResource *anim, s32 delta, int loop);
void AnimResource_SetFrame(AnimResource *anim, s32 frame);
s32 AnimResource_GetFrame(const AnimResource *anim);
// The animation's frame count in 20.12; 0 (reported) without an animation
// object.
s32 AnimResource_GetFrameCount(const AnimResource *anim);
int AnimResource_HasEnded(const AnimResource *anim);

// True while the port runs at 60 frames a second with its speed fix on.
bool AnimResource_IsSpeedFixOn();
// The port's "60FpsSpeedFix" switch, read with "60Fps" on each step; null
// restores the default (on).
void AnimResource_SetSpeedFixSwitch(const s32 *speedFix);
