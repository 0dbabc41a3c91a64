#pragma once
// Shared graphics of the map objects' actors, all read from archive 81:
// models (members 421-444), texture-pattern animations (445-467) and each
// figure's texture set (0-420). One resource record per graphics id in use
// is shared by its actors; textures not yet resident are read a few per
// frame (5 in location mode 2, else 10), uploaded in the next V-blank and
// their file copy freed at the end of that frame, while objects that need
// them wait with GraphicsPending.
//
// Bounds: a full slot part, record, waiting, pending-load or upload list
// refuses the request (reported): the object stays undrawn and nothing is
// written past a list. A graphics id without a texture row waits for ever;
// one without a model or animation row gets no actor. A texture set or
// model member that is no sound file is named on one line and leaves the
// object undrawn in the same ways; a refused texture set is not read again
// for that request.
//
// Sources: map_object_graphics.cpp.
#include "game/graphics/scene3d/actor3d.h"
#include "zul/types.h"

struct FieldSystem;
struct MapObject;
struct MapObjectManager;
struct TextureResourceManager;

inline constexpr u32 ARCHIVE_ID_MAP_OBJECT_MODELS = 81;
inline constexpr u32 MAP_OBJECT_TEXTURE_SLOTS = 32;
inline constexpr u32 MAP_OBJECT_STORE_SLOTS = 8;
inline constexpr u32 MAP_OBJECT_FIRST_MODEL_MEMBER = 421;
inline constexpr u32 MAP_OBJECT_FIRST_ANIM_MEMBER = 445;
inline constexpr u16 MAP_OBJECT_PRELOAD_END = 0xFFFF;

enum ObjectTextureState : u32 {
    OBJECT_TEXTURE_ABSENT = 0,
    OBJECT_TEXTURE_RESIDENT = 1,
    OBJECT_TEXTURE_DYNAMIC = 2,
    OBJECT_TEXTURE_QUEUED_RESIDENT = 3,
    OBJECT_TEXTURE_QUEUED_DYNAMIC = 4,
};

// The map process's set-up: texture slots (32), resident textures (the
// move-model list's count + 3), that list (ended by 0xFFFF) and the loads
// per frame. Archive 81 is held open until FreeDrawing.
void MapObjectManager_InitDrawing(MapObjectManager *manager, u32 textureSlots, u32 residentCount,
    const u16 *preload, u32 loadsPerFrame);
void MapObjectManager_FreeDrawing(MapObjectManager *manager);

void MapObject_RequestActor(MapObject *object, Actor3D **destination, u32 graphicsId);
void MapObject_ReleaseActor(MapObject *object, Actor3D **destination);
void MapObject_ReleaseActorForGraphics(MapObject *object, Actor3D **destination, u32 graphicsId);
void MapObject_SetGraphicsPending(MapObject *object, u32 pending);
bool MapObject_IsGraphicsPending(const MapObject *object);

void MapObjectDrawState_ReleaseUnused(MapObjectManager *manager);
void MapObjectDrawState_ReleaseForGraphics(MapObjectManager *manager, u32 graphicsId, const MapObject *ignore);
Actor3DManager *MapObjectDrawState_GetActorManager(const MapObjectManager *manager);
TextureResourceManager *MapObjectDrawState_GetTextureManager(const MapObjectManager *manager);
// 1 and a copy of the record of a graphics id in use, else 0.
int MapObjectDrawState_CopyResourceRecord(const MapObjectManager *manager, u32 graphicsId, Actor3DResource *out);
ObjectTextureState MapObjectDrawState_GetTextureState(const MapObjectManager *manager, u32 graphicsId);
// Records in use, and the loads done in the current frame.
u32 MapObjectDrawState_CountRecords(const MapObjectManager *manager);
u32 MapObjectDrawState_CountUploads(const MapObjectManager *manager);
// The queue's four tasks, for the map process's lists (and tests): the
// loads and the waiting objects on the main list, the uploads in the
// V-blank, the freeing of file copies at the end of the frame.
void MapObjectDrawState_RunLoadTask(MapObjectManager *manager);
void MapObjectDrawState_RunWaitingTask(MapObjectManager *manager);
void MapObjectDrawState_RunUploadTask(MapObjectManager *manager);
void MapObjectDrawState_RunFinishTask(MapObjectManager *manager);

// The map process's set-up of the objects' drawing (the move-model list
// preloaded, 5 loads a frame in the union room, else 10), the drawing of
// every object resumed and the manager unfrozen; and its tear-down.
void FieldSystem_InitObjectDrawing(FieldSystem *fieldSystem);
void FieldSystem_FreeObjectDrawing(FieldSystem *fieldSystem);
// The map's V-blank: a finished actor removal is acknowledged.
void FieldSystem_AckObjectRemovals(FieldSystem *fieldSystem);

// A copy of an archive 81 member from the tail of heap 4; null when the
// drawing is not set up or the member is empty.
void *MapObjectDrawState_ReadMemberCopy(const MapObjectManager *manager, u32 member, u32 *size);

// The fog bit of every material of the actor's model: set, or clear for the
// one model that stays out of the fog.
void MapObjectActor_SetFog(Actor3D *actor, u32 graphicsId);

// 0xFFFF (and no ranges) for an id the resource table lacks.
u32 ObjectGraphics_GetModelId(u32 graphicsId);
u32 ObjectGraphics_GetAnimationId(u32 graphicsId);
const Actor3DAnimRange *ObjectGraphics_GetFrameRanges(u32 graphicsId);
// Archive 81 members; 0xFFFF for a missing row.
u32 ObjectGraphics_GetTextureMember(u32 graphicsId);
u32 ObjectGraphics_GetModelMember(u32 modelId);
u32 ObjectGraphics_GetAnimationMember(u32 animationId);
