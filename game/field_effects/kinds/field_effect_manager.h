#pragma once
// The field-effect manager: one per map, made when the map process starts
// and freed at its end. It owns the effect kinds' shared resources (34 kind
// slots), the open effect archive (107), a pool of effect objects (80, or
// 112 in the alternate world) and the 3D resource set the kinds share:
// model and texture-animation blocks under small keys, textures put into
// VRAM at the next V-blank, actor resources and one actor manager of 32.
//
// Bounds: a kind loads at most once; a kind outside 0-33 or loaded twice is
// reported and loads nothing. An add for a kind that is not loaded, or into
// a full pool, makes nothing and returns null. Archive members that cannot
// be read or fail the file check load nothing; whatever needed them then
// draws nothing. A missing store key, texture or actor resource id gives
// null (reported) and frees nothing.
//
// Sources: field_effect_manager.cpp, field_effect_resources.cpp.
#include "fx/fx_types.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/actor3d.h"
#include "zul/types.h"

struct AnimResource;
struct ArchiveHandle;
struct FieldSystem;
struct KeyedBlockStore;
struct MapObject;
struct ModelResource;
struct TextureResourceManager;

inline constexpr u32 FIELD_EFFECT_KIND_COUNT = 34;
inline constexpr u32 FIELD_EFFECT_KIND_NONE = 34;
inline constexpr u32 FIELD_EFFECT_ARCHIVE = 107;
inline constexpr u32 FIELD_EFFECT_HEAP_ID = 4;
inline constexpr s32 FIELD_EFFECT_POOL_CAPACITY = 80;
inline constexpr s32 FIELD_EFFECT_POOL_CAPACITY_ALT_WORLD = 112;
inline constexpr u32 FIELD_EFFECT_ACTOR_RESOURCE_FREE = 17;
inline constexpr u32 FIELD_EFFECT_MODEL_HEAP_ID = 69;
inline constexpr u32 FIELD_EFFECT_TEX_ANIM_HEAP_ID = 70;
inline constexpr u32 FIELD_EFFECT_MODEL_HEAP_SIZE = 0x5000;
inline constexpr u32 FIELD_EFFECT_TEX_ANIM_HEAP_SIZE = 0x800;
inline constexpr u32 FIELD_EFFECT_RESOURCE_COUNT = 32;
inline constexpr u32 FIELD_EFFECT_TEXTURE_TASK_PRIORITY = 255;

struct FieldEffectManager;
struct FieldEffectTextureUpload;
using FieldEffectActorResource = Actor3DResource;

struct FieldEffectKindSlot {
    u32 kind;
    void *resource;
};

struct FieldEffectKindInfo {
    u32 kind;
    void *(*create)(FieldEffectManager *manager);
    void (*destroy)(void *resource);
};

struct FieldEffectActorSlot {
    u32 id;
    FieldEffectActorResource *record;
};

struct FieldEffectResources {
    u32 heapId;
    u16 actorCount;
    u16 modelCount;
    u16 texAnimCount;
    u16 textureCount;
    Actor3DManager *actorManager;
    KeyedBlockStore *models;
    KeyedBlockStore *texAnims;
    TextureResourceManager *textures;
    FieldEffectActorSlot *actorSlots;
    FieldEffectActorResource *actorRecords;
    FieldEffectTextureUpload *uploads; // pending, newest first
};

struct FieldEffectManager {
    u32 heapId;
    s32 kindSlotCount;
    s32 poolCapacity;
    FieldSystem *fieldSystem;
    FieldEffectKindSlot *kindSlots;
    ArchiveHandle *archive;
    ObjectPool *pool;
    FieldEffectResources *resources;
};

// The creation record an add hands to its template's init.
struct FieldEffectContext {
    void *owner; // field system or manager
    FieldEffectManager *manager;
    void *resource;
    MapObject *object;
};

extern const FieldEffectKindInfo FieldEffectManager_KindTable[FIELD_EFFECT_KIND_COUNT + 1];

FieldEffectManager *FieldEffectManager_New(FieldSystem *fieldSystem, s32 kindSlotCount, u32 heapId);
void FieldEffectManager_InitPool(FieldEffectManager *manager, s32 capacity);
void FieldEffectManager_InitResources(FieldEffectManager *manager, u32 heapId, u32 actorCount, u32 modelCount,
    u32 texAnimCount, u32 textureCount, u32 modelHeapSize, u32 texAnimHeapSize);
void FieldEffectManager_LoadKind(FieldEffectManager *manager, u32 kind);
// A list ended by FIELD_EFFECT_KIND_NONE.
void FieldEffectManager_LoadKinds(FieldEffectManager *manager, const u32 *kinds);
int FieldEffectManager_IsKindLoaded(const FieldEffectManager *manager, u32 kind);
// Loads kind 23 unless it is loaded already.
void FieldEffectManager_LoadKind23(FieldEffectManager *manager);
void *FieldEffectManager_GetKindResource(const FieldEffectManager *manager, u32 kind);
PoolObject *FieldEffectManager_AddObject(FieldEffectManager *manager, const ObjectPoolTemplate *tmpl,
    const FixedVec3 *position, s32 parameter, void *context, u32 priority);
void FieldEffectManager_RemoveObject(PoolObject *object);
void FieldEffectManager_Draw(FieldEffectManager *manager);
// Live effects' deletes run first, then the kinds' frees, the resource set,
// the archive and the manager.
void FieldEffectManager_Free(FieldEffectManager *manager);
void *FieldEffectManager_Alloc(FieldEffectManager *manager, u32 size, int fromEnd);
void *FieldEffectManager_AllocFilled(FieldEffectManager *manager, u32 size, int fromEnd, u8 fill);
void FieldEffectManager_FreeBlock(void *block);
u32 FieldEffectManager_GetMemberSize(FieldEffectManager *manager, u32 member);
void FieldEffectManager_ReadMember(FieldEffectManager *manager, u32 member, void *buffer);
// Null for a missing or empty member.
void *FieldEffectManager_LoadMember(FieldEffectManager *manager, u32 member, int fromEnd);
FieldSystem *FieldEffectManager_GetFieldSystem(const FieldEffectManager *manager);
u32 FieldEffectManager_GetHeapId(const FieldEffectManager *manager);
FieldEffectManager *FieldEffectManager_FromMapObject(const MapObject *object);

// The preload list of a location mode (the alternate world has its own).
const u32 *FieldEffectManager_GetPreloadList(s32 locationMode);
// The map process's set-up and tear-down of the manager in the field
// system's slot.
void FieldSystem_CreateFieldEffects(FieldSystem *fieldSystem);
void FieldSystem_FreeFieldEffects(FieldSystem *fieldSystem);
FieldEffectManager *FieldSystem_GetFieldEffects(const FieldSystem *fieldSystem);

// The 3D resource set.
// A model file that fails the file check is not kept (null).
void *FieldEffectManager_LoadModel(FieldEffectManager *manager, u32 key, u32 member);
void *FieldEffectManager_GetModel(FieldEffectManager *manager, u32 key);
void FieldEffectManager_FreeModel(FieldEffectManager *manager, u32 key);
// A table that does not fit its block is not kept (null).
void *FieldEffectManager_LoadTexAnim(FieldEffectManager *manager, u32 key, u32 member);
void FieldEffectManager_FreeTexAnim(FieldEffectManager *manager, u32 key);
// The texture's image goes to VRAM in the next V-blank and the file's
// image data is freed after it in the same frame. 0 when refused.
int FieldEffectManager_LoadTexture(FieldEffectManager *manager, u32 key, u32 member, u32 keepFile);
void FieldEffectManager_FreeTexture(FieldEffectManager *manager, u32 key);
// A second create of an id returns the first record unchanged.
FieldEffectActorResource *FieldEffectManager_CreateActorResource(FieldEffectManager *manager, u32 id, u32 modelKey,
    u32 texAnimKey, u32 textureKey, u32 noKeys, const Actor3DAnimRange *ranges);
void FieldEffectManager_ReleaseActorResource(FieldEffectManager *manager, u32 id);
FieldEffectActorResource *FieldEffectManager_GetActorResource(FieldEffectManager *manager, u32 id);
Actor3D *FieldEffectManager_AddActor(FieldEffectManager *manager, const FieldEffectActorResource *record,
    const FixedVec3 *position);
Actor3D *FieldEffectManager_AddActorById(FieldEffectManager *manager, u32 id, const FixedVec3 *position);
void FieldEffectManager_LoadRenderModel(FieldEffectManager *manager, ModelResource *model, u32 modelIndex,
    u32 member, int fromEnd);
// LoadRenderModel of model index 0, then the render object cleared and, when
// the model loaded, set up on it; a null render object loads the model alone.
void FieldEffectManager_LoadRenderObject(FieldEffectManager *manager, ModelResource *model, RenderObject *renderObj,
    u32 member, int fromEnd);
void FieldEffectManager_LoadRenderAnim(FieldEffectManager *manager, AnimResource *anim, u32 unused, u32 member,
    int fromEnd);
void FieldEffectManager_BindRenderAnim(FieldEffectManager *manager, AnimResource *anim, const ModelResource *model,
    const AnimResource *holder, u32 unused);
void FieldEffectResources_Free(FieldEffectResources *resources);

// The kinds' quiet forms of the above: an archive without a member, or a
// piece that did not load, makes or frees nothing and reports nothing (the
// effect then draws nothing).
int FieldEffectManager_LoadTextureIfPresent(FieldEffectManager *manager, u32 key, u32 member, u32 keepFile);
FieldEffectActorResource *FieldEffectManager_CreateActorResourceIfLoaded(FieldEffectManager *manager, u32 id,
    u32 modelKey, u32 texAnimKey, u32 textureKey, u32 noKeys, const Actor3DAnimRange *ranges);
Actor3D *FieldEffectManager_AddActorIfLoaded(FieldEffectManager *manager, u32 id, const FixedVec3 *position);
void FieldEffectManager_FreeModelIfLoaded(FieldEffectManager *manager, u32 key);
void FieldEffectManager_FreeTexAnimIfLoaded(FieldEffectManager *manager, u32 key);
void FieldEffectManager_FreeTextureIfLoaded(FieldEffectManager *manager, u32 key);
void FieldEffectManager_ReleaseActorResourceIfLoaded(FieldEffectManager *manager, u32 id);
