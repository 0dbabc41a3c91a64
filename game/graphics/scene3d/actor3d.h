#pragma once
// Pooled 3D actors: animated model instances in fixed-capacity managers,
// all drawn once per frame by Actor3D_DrawAll in insertion order. An actor
// animates its texture in one of two ways, chosen by its resource: with
// its own VRAM for one texture and one palette, filled by a texture-pattern
// slot when the frame's picture changes (mode 2), or over pictures the
// caller has put in shared VRAM, by shifting its materials' texture and
// palette offsets at every draw (mode 3). Actors of one model file share
// its texture block: each writes its own keys into the block, binds it,
// draws and releases it again.
//
// Failures give null or 0 and touch neither VRAM nor the pool: a null or
// full manager, a heap without room, VRAM too short for an own-VRAM actor
// (its keys are given back). Accessors given a null actor do nothing (and
// getters answer 0 or null); offsets that would overflow a material's
// field are not applied. A callback that removes its own actor ends that
// actor's draw. Main thread only.
#include "fx/fx_types.h"
#include "game/graphics/scene3d/tex_anim_table.h"
#include "game/graphics/scene3d/tex_pattern.h"
#include "heap/allocator.h"
#include "model_draw/model_draw.h"
#include "tex_vram/tex_vram.h"
#include "zul/types.h"

struct ModelSet;
struct Model;
struct TextureBlock;

struct Actor3DAnimRange {
    u32 first;
    u32 last;
    u32 hold;  // 1: stop at the last frame; 0: back to the first
};

struct Actor3DResource {
    void *modelFile;
    void *texPatternFile;
    const Actor3DAnimRange *ranges;
    TexAnimTable table;
    TexVramKey texKey;  // non-zero: shared VRAM
    TexVramKey tex4x4Key;
    PlttVramKey plttKey;
};

inline constexpr u8 ACTOR3D_MODE_FREE = 0;
inline constexpr u8 ACTOR3D_MODE_ADDING = 1;
inline constexpr u8 ACTOR3D_MODE_OWN_VRAM = 2;
inline constexpr u8 ACTOR3D_MODE_SHARED_VRAM = 3;

struct Actor3D;
struct Actor3DManager;
using Actor3DCallback = void (*)(Actor3D *actor, void *user);

struct Actor3D {
    FixedVec3 position;
    FixedVec3 scale;
    const FixedMtx33 *rotation;  // the caller's; null: identity
    void *user;
    Actor3DCallback callback;
    u8 drawFlag;
    Actor3DManager *manager;
    const Actor3DAnimRange *ranges;
    RenderObject renderObj;
    ModelSet *modelSet;
    Model *model;
    TextureBlock *textureBlock;
    void *texPatternFile;
    TexVramKey texKey;
    TexVramKey tex4x4Key;
    PlttVramKey plttKey;
    TexAnimTable table;
    TexPatternSlot *slot;
    u8 mode;
    u16 anim;
    u32 frame;  // 20.12
    Actor3D *next;
    Actor3D *previous;
};

inline constexpr u8 ACTOR3D_REMOVAL_NONE = 0;
inline constexpr u8 ACTOR3D_REMOVAL_PENDING = 1;
inline constexpr u8 ACTOR3D_REMOVAL_DRAWN = 2;

struct Actor3DManager {
    u8 inUse;
    u8 drawEnabled;
    u8 removalState;
    Actor3D *actors;
    u32 capacity;
    Actor3D head;  // sentinel of the circular drawing list
    Actor3D **freeStack;
    u32 usedCount;
    Allocator allocator;
    TexPatternSlots *slots;
};

struct Actor3DManagerTemplate {
    u32 capacity;
    u32 heapId;
};

struct Actor3DTemplate {
    Actor3DManager *manager;
    const Actor3DResource *resource;
    FixedVec3 position;
    FixedVec3 scale;
};

// 0 when a table exists already or the heap has no room.
int Actor3D_InitSystem(u32 count, u32 heapId);
void Actor3D_FreeSystem();
Actor3DManager *Actor3D_NewManager(const Actor3DManagerTemplate *manager);
int Actor3D_FreeManager(Actor3DManager *manager);
void Actor3D_RemoveAll(Actor3DManager *manager);

void Actor3D_InitResource(Actor3DResource *resource, void *modelFile, void *texPatternFile,
    const Actor3DAnimRange *ranges, const TexAnimTable *table, TexVramKey texKey, TexVramKey tex4x4Key,
    PlttVramKey plttKey);
void Actor3D_InitResourceOwnVram(Actor3DResource *resource, void *modelFile, void *texPatternFile,
    const Actor3DAnimRange *ranges, const TexAnimTable *table);

Actor3D *Actor3D_Add(const Actor3DTemplate *actor);
// Re-sets an added actor's resource (moving it between modes 2 and 3);
// 0 when refused.
int Actor3D_SetResource(Actor3D *actor, const Actor3DResource *resource);
int Actor3D_Remove(Actor3D *actor);
void Actor3D_DrawAll();
int Actor3D_IsRemovalPending(const Actor3DManager *manager);
void Actor3D_AckRemoval(Actor3DManager *manager);

void Actor3D_SetPosition(Actor3D *actor, const FixedVec3 *position);
const FixedVec3 *Actor3D_GetPosition(Actor3D *actor);
void Actor3D_SetScale(Actor3D *actor, const FixedVec3 *scale);
const FixedVec3 *Actor3D_GetScale(Actor3D *actor);
void Actor3D_SetRotation(Actor3D *actor, const FixedMtx33 *rotation);
const FixedMtx33 *Actor3D_GetRotation(const Actor3D *actor);
void Actor3D_SetDrawFlag(Actor3D *actor, u8 flag);
u8 Actor3D_GetDrawFlag(const Actor3D *actor);
void Actor3D_SetAnim(Actor3D *actor, u16 anim);
u16 Actor3D_GetAnim(const Actor3D *actor);
void Actor3D_SetAnimFrame(Actor3D *actor, u32 frame);
u32 Actor3D_GetAnimFrame(const Actor3D *actor);
void Actor3D_SetAnimRelativeFrame(Actor3D *actor, u32 frame);
u32 Actor3D_GetAnimRelativeFrame(const Actor3D *actor);
Model *Actor3D_GetModel(const Actor3D *actor);
u8 Actor3D_GetMode(const Actor3D *actor);
Model *Actor3D_GetModelUnchecked(const Actor3D *actor);
TextureBlock *Actor3D_GetTextureBlock(const Actor3D *actor);
RenderObject *Actor3D_GetRenderObj(Actor3D *actor);
void Actor3D_SetCallback(Actor3D *actor, Actor3DCallback callback, void *user);

// 1 when a holding animation reached its last frame.
int Actor3D_AdvanceAnim(Actor3D *actor, s32 amount);
void Actor3D_UpdateTexPatternSlot(Actor3D *actor);

// The port's "60FpsSpeedFix" switch, read with "60Fps" when an animation
// advances; null restores the default (on).
void Actor3D_SetSpeedFixSwitch(const s32 *speedFix);
