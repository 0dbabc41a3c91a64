#pragma once
// The alternate gravity world (map gimmick kind 9): floating layers whose
// floors, walls and ceilings are planes the player walks on, turn triggers
// that carry the player from plane to plane, and camera triggers that swing
// the camera. The record lives from the kind's setup hook to its teardown
// hook in heap 4; what must outlast it sits in the 32 gimmick bytes of the
// save. Layer files (archive 181) are checked once at load: a section whose
// size or count runs past the file or the next section is taken as empty,
// and an attribute read outside a plane's grid answers "no attribute". Turn
// durations of 0 take one frame; camera moves of 0 frames snap. Main thread
// only.
//
// Sources: torn_world.cpp, torn_world_planes.cpp, torn_world_camera.cpp,
// torn_world_rotation.cpp, torn_world_queries.cpp, torn_world_models.cpp
// (model kinds, model, animation and render slots), torn_world_platforms.cpp,
// torn_world_scenery.cpp (scenery models and the flyby),
// torn_world_objects.cpp (layer objects and flag boxes), torn_world_graphics.cpp
// and torn_world_height_tint.cpp; the layer slots,
// the next layer's terrain and the transitions are in torn_world_layers.h.
#include "fx/fx_types.h"
#include "game/field_effects/kinds/anim_resource.h"
#include "game/field_effects/kinds/model_resource.h"
#include "game/graphics/sprites/global_oam.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

struct ArchiveHandle;
struct FieldEffectManager;
struct SpriteList;
struct SpriteResource;
struct SpriteResourceCollection;
struct PoolObject;
struct PlayerAvatar;
struct FieldSystem;
struct Actor3D;
struct MapObject;
struct SysTask;
struct MapMatrix;
struct AreaData;
struct LandDataLoader;

inline constexpr u32 TORN_WORLD_GIMMICK_KIND = 9;
inline constexpr u32 TORN_WORLD_NO_MAP = 593;
inline constexpr u32 TORN_WORLD_LAYER_ARCHIVE = 181;
inline constexpr u32 TORN_WORLD_GRID_ARCHIVE = 182;
inline constexpr u32 TORN_WORLD_GRAPHICS_ARCHIVE = 183;
inline constexpr s32 TORN_WORLD_MAX_PLANES = 15;
inline constexpr s32 TORN_WORLD_NO_ATTRIBUTE = -1; // no current plane
inline constexpr s32 TORN_WORLD_OUTSIDE_PLANE = -2;
inline constexpr u32 TORN_WORLD_ANY_KIND = 4;
inline constexpr u32 TORN_WORLD_SCRATCH_SIZE = 128;

// Tiles; y in whole tiles. Both ends are inside.
struct TornWorldBox {
    s16 x, y, z, width, height, depth;
};

struct TornWorldPlane {
    u16 kind; // 0 floor, 1 and 2 walls, 3 ceiling
    u16 gridMember;
    TornWorldBox box;
    u16 rowLength;
};

struct TornWorldTurnTrigger {
    u16 direction;
    TornWorldBox box;
    s16 moveX, moveY, moveZ; // tiles, y in whole tiles
    s16 roll;                // degrees
    s16 duration;            // frames, at least 1 once loaded
    u16 arcAxis;             // 0 x, 1 y, 2 z
    u16 arcNegated;
    s16 finalDirection;
    s16 newKind;
    u16 newPlane;
};

struct TornWorldCameraTrigger {
    TornWorldBox box;
    s16 angleX, angleY, angleZ; // units of 256 angle steps
    u16 direction;
    s32 frames;
};

struct TornWorldDirectoryEntry {
    u32 mapId;
    u16 layerMember; // the layer file is this + 1
    s16 originX, originY, originZ;
};

// A loaded layer file, its sections decoded. A bad section is empty.
struct TornWorldLayer {
    u32 mapId; // TORN_WORLD_NO_MAP when empty
    void *file;
    u32 fileSize;
    s32 planeCount;
    TornWorldPlane *planes;
    s32 turnTriggerCount;
    TornWorldTurnTrigger *turnTriggers;
    s32 cameraTriggerCount;
    TornWorldCameraTrigger *cameraTriggers;
    const u8 *objectSection; // null when absent
    u32 objectSectionSize;
    u32 refusedSections; // bit n: section n (0 planes .. 3 objects) was refused
};

struct TornWorldCamera {
    s16 baseAngles[3];
    u16 offsets[3];
    s16 targets[3];
    u32 moving;
    s32 framesLeft;
    s32 values[3]; // 20.12
    s32 steps[3];
    SysTask *task;
};

struct TornWorldTurnWork {
    u32 step;
    s32 framesLeft;
    s32 steps[3];
    s32 arc;
    s32 arcStep;
    s32 crossing[3];
    s32 absSteps[3];
    s32 crossed[3]; // tiles moved so far
    TornWorldTurnTrigger trigger;
};
static_assert(sizeof(TornWorldTurnWork) <= TORN_WORLD_SCRATCH_SIZE);

inline constexpr s32 TORN_WORLD_ROTATION_COUNT = 6;
inline constexpr u32 TORN_WORLD_ROLL_MEMBER = 197;

// A rolled object: its target and running roll in degrees (20.12 for the
// running values). Free when it has neither object nor actor.
struct TornWorldRotation {
    s16 target;
    u16 framesLeft;
    s32 current;
    s32 step;
    s32 output;
    AnimObject *animObject; // the roll attached to the actor's render object
    u16 graphicsId;
    u16 localId;
    MapObject *object;
    Actor3D *actor;
};

inline constexpr u32 TORN_WORLD_MODEL_KINDS = 25;
inline constexpr u32 TORN_WORLD_NO_MODEL_SLOT = 25;
inline constexpr u32 TORN_WORLD_ANIMATION_SLOTS = 5;
inline constexpr u32 TORN_WORLD_NO_ANIMATION = 5;
inline constexpr u32 TORN_WORLD_RENDER_SLOTS = 34;
inline constexpr u32 TORN_WORLD_FIRST_MODEL_MEMBER = 124;

struct TornWorldModelKind {
    u16 modelSlot;
    u16 animationSlot; // TORN_WORLD_NO_ANIMATION for none
    u32 shared;        // one render object for every object of the kind
};

struct TornWorldModelSlot {
    u32 state; // TORN_WORLD_NO_MODEL_SLOT when free
    ModelResource model;
};

struct TornWorldAnimationSlot {
    u32 state; // TORN_WORLD_NO_ANIMATION when free
    AnimResource animation;
};

struct TornWorldRenderSlot {
    u16 inUse;
    u16 kind;
    RenderObject renderObject;
    AnimResource animation;
};

inline constexpr u32 TORN_WORLD_PLATFORMS = 32;
inline constexpr u32 TORN_WORLD_PLATFORM_LOCAL_ID = 253;
inline constexpr u16 TORN_WORLD_NO_RIDE_MOVE = 22;
inline constexpr u32 TORN_WORLD_ALWAYS_EXISTS = 11;

enum TornWorldRideDirection : u16 {
    TORN_WORLD_RIDE_PREVIOUS = 0,
    TORN_WORLD_RIDE_NEXT = 1,
    TORN_WORLD_RIDE_FIXED = 2,
};

struct TornWorldPlatformDef {
    u16 id; // its index in the map's list
    s16 x, y, z;
    u16 rideMove;
    u16 rideDirection;
    u16 partner;
    u16 zero;
    u32 modelKind;
    u32 existenceFlag; // TORN_WORLD_ALWAYS_EXISTS, or an event-object flag 0-10
};

struct TornWorldRideMove {
    u16 id;
    u16 next; // TORN_WORLD_NO_RIDE_MOVE for none
    s16 travel[3];
    s16 switchPoint[3];
    s32 speed[3];
    u16 setFlag;   // 11 for none
    u16 clearFlag; // 11 for none
};

struct TornWorldPlatform {
    u8 inUse;
    u8 carrying; // a ride carries it: it outlives its map's unloading
    u16 mapId;
    TornWorldPlatformDef def;
    MapObject *object;
    PoolObject *model;
};

// A condition of the mode's tables: type 0 always, 1/2 progress flag n
// clear/set, 3/4/5 variable 0x4055 equal to / at most / at least the value,
// 6 only when forced by a command, 7 event flag 2478 + n clear, 8 variable
// 0x405B equal to the value; any other type never.
struct TornWorldCondition {
    u16 type;
    u16 argument;
};

inline constexpr u32 TORN_WORLD_SCENERY_SLOTS = 8;

struct TornWorldSceneryDef {
    u32 zero;
    u16 modelKind;
    u16 x, y, z;
    TornWorldCondition condition;
};

struct TornWorldScenerySlot {
    u16 mapId;
    PoolObject *model; // null: free
    TornWorldSceneryDef def;
};

struct TornWorldFlybyDef {
    s16 x, y, z;
    s8 orientation; // row of the orientation table
    u8 sound;       // 0 none, 1 a cry of species 487, 2 sound effect 1609
    s32 scale[3];
    s32 velocity[3]; // 20.12 units a frame
    s32 frames;
};

struct TornWorldFlyby {
    u32 active;
    TornWorldRenderSlot *slot;
    PoolObject *model;
};

// The slide of a platform on its layer (the trigger lists always slide it
// back later, so its entry and map object stay where they are).
struct TornWorldSlideArgs {
    u16 platformId;
    u16 carry; // 1: the player rides along
    u16 unused;
    s16 distance[3]; // tiles
    s32 speed[3];    // 20.12 units a frame
};

struct TornWorldSlideWork {
    s32 progress[3];
    s32 target[3];
    s32 speed[3];
    TornWorldPlatform *platform;
    s32 playerBaseY;
    s32 modelBaseY;
    s32 amplitude;
    s32 cycles;
};

// The floating pieces of a layer: pool objects, each with a hide bit in the
// list's 24-bit flag word. Null entries are objects that were skipped.
struct TornWorldObjectList {
    u32 flags;
    s32 count;
    PoolObject **objects; // heap 4
};

struct TornWorldObjectEntry {
    u16 hideBit;
    u16 unused;
    u16 modelKind;
    u16 x;
    s16 y;
    u16 z;
};

inline constexpr u32 TORN_WORLD_SPRITE_SETS = 7;
inline constexpr u32 TORN_WORLD_ORBITING_SPRITES = 9;

// The mode's own sprites: seven sets from the graphics archive, drawn by a
// list of 16 sprites; a set missing a piece shows nothing.
struct TornWorldSpriteBlock {
    SpriteRenderer renderer;
    SpriteList *list;
    SpriteResourceCollection *collections[4]; // characters, palette, cells, cell animations
    SpriteResource *chars[TORN_WORLD_SPRITE_SETS];
    SpriteResource *palette;
    SpriteResource *cells[TORN_WORLD_SPRITE_SETS];
    SpriteResource *animations[TORN_WORLD_SPRITE_SETS];
    SysTask *task;
};

// One orbiting sprite's row: angles and speeds in degrees, positions in
// pixels, all 20.12.
struct TornWorldOrbit {
    u32 set;
    u32 speedColumn;
    s32 startAngle, angleOffset, radius, ownSpeed;
    s32 centreX, centreY, centreZ;
    s32 scale;
};

struct TornWorldOrbitState {
    s32 angle;
    s32 extraSpeed;
};

inline constexpr u32 TORN_WORLD_EVENT_WORK_SIZE = 160;

// A command list of the event runner (torn_world_events.h) ends with kind 18.
struct TornWorldEventCommand {
    u32 kind;
    const void *args; // null for kinds without arguments
};

struct TornWorldEventRunner {
    u32 active;
    u16 commandIndex;
    u16 stepIndex;
    const TornWorldEventCommand *list;
    alignas(8) u8 work[TORN_WORLD_EVENT_WORK_SIZE];
};

// The object section of a loaded layer as the transitions hand it on: its
// header, first entry and first flag box, all null when the layer has none.
struct TornWorldObjectRefs {
    const u8 *header;
    const u8 *entries;
    const u8 *flagBoxes;
};

// The next layer's terrain, drawn beside the field's by a second loader.
struct TornWorldNextTerrain {
    u32 mapId; // TORN_WORLD_NO_MAP for none
    u32 loaded;
    u32 drawn;
    MapMatrix *matrix; // heap 4
    AreaData *areaData; // the field system's
    LandDataLoader *loader;
};

// A move of one map along the chain: kind 1 to the previous layer, 2 to the
// next, 0 idle.
struct TornWorldLayerTransition {
    u32 kind;
    u16 step;
    u16 counter; // the block loaded next, 0-3
    s16 tileX, tileZ;
    u32 enteredMap;
    s32 blocks[4];
    TornWorldPlatform *platform; // may be null
};

struct TornWorldSystem {
    FieldSystem *fieldSystem;
    u8 *saveState; // 32 bytes
    ArchiveHandle *archives[3];
    TornWorldCamera camera;
    TornWorldEventRunner eventRunner;
    u32 scratchWord;
    alignas(8) u8 scratch[TORN_WORLD_SCRATCH_SIZE];
    s32 directoryCount;
    TornWorldDirectoryEntry *directory;
    TornWorldLayer layer;
    TornWorldLayer nextLayer;
    s32 currentPlane; // planeCount when none
    u32 gridSize;     // bytes
    u16 *grid;
    s32 rotationCount;
    TornWorldRotation *rotations; // heap 4
    AnimResource roll;            // field-effect member 197: frame n rolls n degrees
    Allocator rollAllocator;
    SysTask *rotationTask;
    TornWorldModelSlot modelSlots[TORN_WORLD_MODEL_KINDS];
    TornWorldAnimationSlot animationSlots[TORN_WORLD_ANIMATION_SLOTS];
    TornWorldRenderSlot renderSlots[TORN_WORLD_RENDER_SLOTS];
    TornWorldPlatform platforms[TORN_WORLD_PLATFORMS];
    TornWorldScenerySlot scenery[TORN_WORLD_SCENERY_SLOTS];
    TornWorldFlyby flyby;
    TornWorldObjectList objectLists[2]; // current layer, next layer
    TornWorldSpriteBlock sprites;
    PoolObject *orbits[TORN_WORLD_ORBITING_SPRITES];
    s16 tintLevel;     // 0-12
    s16 tintApplied;   // -1 until the first update
    s16 tintDirty;     // the V-blank loads the working colours
    s16 tintLocked;    // the level is set by hand, not by the player's height
    u16 colors[192]; // base and working background colours, base and working sprite colours
    u16 edgeColors[8];
    s16 spriteVariant; // 0-2: the orbits' extra speeds
    SysTask *vblankTask;
    // Extra map objects
    MapObject *extraObjects[19]; // torn_world_extra_objects.h; null when free
    // Layer transitions
    TornWorldObjectRefs objectRefs[2]; // current layer, next layer
    TornWorldNextTerrain nextTerrain;
    TornWorldLayerTransition transition;
    SysTask *transitionTask;
    // Figure reveal
    u16 revealTransfer; // 1: the draw step loads revealColors into the figure's palette
    u16 revealColors[16];
};

// Hooks of gimmick kind 9.
void TornWorld_Init(FieldSystem *fieldSystem);
void TornWorld_Exit(FieldSystem *fieldSystem);
s32 TornWorld_CheckCollision(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 height, int *blocked);
// The running record, or null while the mode is not set up.
TornWorldSystem *TornWorld_Get(FieldSystem *fieldSystem);
// Called after each step of the set-up and the teardown with the step's name;
// the record is null after the teardown's last step. Null switches it off.
using TornWorldStepObserver = void (*)(const TornWorldSystem *system, const char *step);
void TornWorld_SetStepObserver(TornWorldStepObserver observer);

// The saved state; indices out of range are reported and change nothing.
bool TornWorld_IsSaveStateValid(const TornWorldSystem *system);
void TornWorld_SaveLayerObjectFlags(TornWorldSystem *system, u32 flags);
u32 TornWorld_GetSavedLayerObjectFlags(const TornWorldSystem *system);
void TornWorld_SavePlaneIndex(TornWorldSystem *system, u32 index);
u32 TornWorld_GetSavedPlaneIndex(const TornWorldSystem *system);
void TornWorld_SetSavedCameraAngles(TornWorldSystem *system, s16 x, s16 y, s16 z);
void TornWorld_GetSavedCameraAngles(const TornWorldSystem *system, s16 *x, s16 *y, s16 *z);
void TornWorld_ResetSavedCameraAngles(FieldSystem *fieldSystem);
u16 TornWorld_GetEventObjectFlags(const TornWorldSystem *system);
void TornWorld_SetEventObjectFlags(TornWorldSystem *system, u16 flags);
void TornWorld_SetEventObjectFlag(TornWorldSystem *system, u32 n);
void TornWorld_ClearEventObjectFlag(TornWorldSystem *system, u32 n);
u32 TornWorld_CheckEventObjectFlag(const TornWorldSystem *system, u32 n);
u32 TornWorld_GetProgressFlags(const TornWorldSystem *system);
void TornWorld_SetProgressFlag(TornWorldSystem *system, u32 n);
void TornWorld_ClearProgressFlag(TornWorldSystem *system, u32 n);
u32 TornWorld_CheckProgressFlag(const TornWorldSystem *system, u32 n);

// Shared queries.
u32 TornWorld_GetMapId(const TornWorldSystem *system);
// Null without a field system or a player.
PlayerAvatar *TornWorld_GetPlayerAvatar(const TornWorldSystem *system);
MapObject *TornWorld_GetPlayerObject(const TornWorldSystem *system);
void TornWorld_GetPlayerTile(const TornWorldSystem *system, s32 *x, s32 *y, s32 *z);
u32 TornWorld_IsInBox(s32 x, s32 y, s32 z, const TornWorldBox *box);
// {map, previous, next}; a map without a row is reported and gives none.
struct TornWorldMapLink {
    u32 mapId, previous, next;
};
TornWorldMapLink TornWorld_GetMapLink(u32 mapId);
// Degrees in 20.12, wrapped into 0-360.
s32 TornWorld_AddAngleDegrees(s32 angle, s32 delta);

// Layer files: decodes a file of the given size, refusing bad sections.
// The arrays come from heap 4; TornWorld_FreeLayer gives them back.
void TornWorld_DecodeLayer(TornWorldLayer *layer, u32 mapId, void *file, u32 size);
void TornWorld_FreeLayer(TornWorldLayer *layer);
// The directory of member 0 (entries past the member are refused).
s32 TornWorld_DecodeDirectory(const u8 *member, u32 size, TornWorldDirectoryEntry **entries);
const TornWorldDirectoryEntry *TornWorld_FindDirectoryEntry(const TornWorldSystem *system, u32 mapId);

// Planes.
u32 TornWorld_PlaneKindToAvatarPlane(u32 kind);
void TornWorld_SelectPlaneAt(TornWorldSystem *system, s32 x, s32 y, s32 z, u32 kindFilter);
void TornWorld_SelectPlane(TornWorldSystem *system, s32 index);
void TornWorld_ClearPlane(TornWorldSystem *system);
void TornWorld_FreePlanes(TornWorldSystem *system);
u32 TornWorld_TestPlaneAt(const TornWorldSystem *system, s32 x, s32 y, s32 z, u32 kindFilter);
u32 TornWorld_GetPlaneKind(const TornWorldSystem *system);
u32 TornWorld_GetPlaneKindAt(const TornWorldSystem *system, s32 x, s32 y, s32 z);
s32 TornWorld_GetAttributeAt(const TornWorldSystem *system, s32 x, s32 y, s32 z);
const TornWorldTurnTrigger *TornWorld_FindTurnTrigger(const TornWorldSystem *system, s32 x, s32 y, s32 z,
    u32 direction);
u32 TornWorld_TryStartGravityTurn(TornWorldSystem *system, s32 x, s32 y, s32 z, u32 direction);
// The turn's work set up from a trigger (what the field task then runs).
void TornWorld_InitTurnWork(TornWorldTurnWork *work, const TornWorldTurnTrigger *trigger);
// One frame of the carried movement; 1 when the turn has ended.
u32 TornWorld_StepGravityTurn(TornWorldTurnWork *work, MapObject *object);
// The jump arc's height for an accumulator (20.12).
s32 TornWorld_GetArcHeight(s32 accumulator);
// The facing a pressed direction gives on a plane kind.
s32 TornWorld_MapDirectionOnPlane(u32 kind, s32 direction);
void TornWorld_SetupAvatar(TornWorldSystem *system);
void TornWorld_ReleaseAvatar(TornWorldSystem *system);

// The rotation table: rolls of the objects drawn on walls and ceilings.
// A full table, or an object without an entry, is reported and skipped.
void TornWorld_CreateRotationTable(TornWorldSystem *system, s32 count);
void TornWorld_FreeRotationTable(TornWorldSystem *system);
void TornWorld_AddRotation(TornWorldSystem *system, MapObject *object, s16 angle);
void TornWorld_AddRotationForActor(FieldSystem *fieldSystem, Actor3D *actor, s16 angle);
void TornWorld_RemoveRotationForActor(FieldSystem *fieldSystem, Actor3D *actor);
u32 TornWorld_HasRotationForActor(FieldSystem *fieldSystem, const Actor3D *actor);
// Whole degrees; 0 for an object without an entry.
s32 TornWorld_GetObjectRollAngle(FieldSystem *fieldSystem, const MapObject *object);
// The same rolls as the player's form change uses them: the orientation
// the world keeps for an object's drawing, and the old picture kept on
// screen while new graphics load, rolled as the object was and losing its
// roll when it goes (ReleaseDrawing is the picture's release callback, its
// user the field system).
u32 AltWorld_GetObjectOrientation(FieldSystem *fieldSystem, MapObject *object);
void AltWorld_RegisterDrawing(FieldSystem *fieldSystem, Actor3D *copy, u32 orientation);
void AltWorld_ReleaseDrawing(void *user, Actor3D *copy);
s32 TornWorld_GetRollAngle(const TornWorldSystem *system, const MapObject *object);
void TornWorld_StartRotation(TornWorldSystem *system, MapObject *object, s32 angle, s32 frames);
void TornWorld_UpdateRotations(TornWorldSystem *system);

// Camera.
void TornWorld_StartCamera(TornWorldSystem *system);
void TornWorld_EndCamera(TornWorldSystem *system);
void TornWorld_ApplyCameraAngles(FieldSystem *fieldSystem);
u32 TornWorld_CheckCameraTrigger(TornWorldSystem *system, s32 x, s32 y, s32 z, u32 direction);
u32 TornWorld_StartCameraMove(TornWorldSystem *system, const TornWorldCameraTrigger *trigger);
void TornWorld_StepCameraMove(TornWorldSystem *system);

// Services for the field.
u32 TornWorld_IsActive(FieldSystem *fieldSystem);
u32 TornWorld_IsTileBlocked(FieldSystem *fieldSystem, s32 x, s32 y, s32 z);
u32 TornWorld_HasAttributeAt(FieldSystem *fieldSystem, s32 x, s32 y, s32 z);
u32 TornWorld_HasPlaneAt(FieldSystem *fieldSystem, s32 x, s32 y, s32 z);
void TornWorld_SwitchPlaneAt(FieldSystem *fieldSystem, s32 x, s32 y, s32 z);
u32 TornWorld_GetTileAttribute(FieldSystem *fieldSystem, s32 x, s32 y, s32 z, u8 *out);
u32 TornWorld_IsLedgeSuppressed(FieldSystem *fieldSystem, s32 x, s32 z, s32 direction);
void TornWorld_ReadMapOrigin(u32 mapId, s32 *x, s32 *y, s32 *z);
s32 TornWorld_GetAngleDelta(s16 a, s16 b);
s16 TornWorld_AddAngle360(s16 angle, s32 delta);
void TornWorld_PlaySoundOnce(u16 id);
void TornWorld_SetObjectPositionAndActor(MapObject *object, const FixedVec3 *position);

// Model kinds and their slots. A kind, model slot or animation slot out of
// range is reported and answers none.
const TornWorldModelKind *TornWorld_GetModelKind(u32 kind);
u32 TornWorld_KindHasAnimation(u32 kind);
u32 TornWorld_IsKindShared(u32 kind);
// 20.12; zero for a kind out of range.
void TornWorld_GetPlacementOffset(u32 kind, FixedVec3 *offset);
void TornWorld_ClearModelSlots(TornWorldSystem *system);
void TornWorld_LoadModelSlot(TornWorldSystem *system, u32 slot);
void TornWorld_FreeModelSlot(TornWorldSystem *system, u32 slot);
// Null when free.
ModelResource *TornWorld_GetModelSlot(TornWorldSystem *system, u32 slot);
void TornWorld_LoadAnimationSlot(TornWorldSystem *system, u32 slot);
void TornWorld_ReleaseAnimation(TornWorldSystem *system, u32 slot);
void TornWorld_ReleaseAllModels(TornWorldSystem *system);

// Render slots: a shared kind's objects get the one slot in use for the
// kind (found 1); others the first free one (found 0), which the caller
// initialises. All 34 in use: reported, null.
TornWorldRenderSlot *TornWorld_AcquireRenderSlot(TornWorldSystem *system, u32 kind, u32 *found);
// Shared slots stay until TornWorld_ReleaseRenderSlotsOfKind.
void TornWorld_ReleaseRenderSlot(TornWorldSystem *system, TornWorldRenderSlot *slot);
void TornWorld_ClearRenderSlot(TornWorldSystem *system, TornWorldRenderSlot *slot);
void TornWorld_ReleaseRenderSlotsOfKind(TornWorldSystem *system, u32 kind);
void TornWorld_InitRenderObjectOfKind(TornWorldSystem *system, u32 kind, TornWorldRenderSlot *slot);
void TornWorld_SetKindAlphaAndPolygonId(TornWorldSystem *system, u32 kind, u32 alpha, s32 polygonId);
void TornWorld_SetKindAlpha(TornWorldSystem *system, u32 kind, u32 alpha);
void TornWorld_SetKindPolygonId(TornWorldSystem *system, u32 kind, u32 polygonId);
u32 TornWorld_IsKindVisibleAt(TornWorldSystem *system, u32 kind, const FixedVec3 *position);
// Every slot of a kind that no layer object, platform, scenery or flyby
// uses any more, then every model and animation slot none of them needs,
// is given back.
void TornWorld_ReleaseUnusedModels(TornWorldSystem *system);

// Platforms: floating stone pieces, an invisible map object (local id 253,
// saved with the map objects) and a model of the field-effect pool each.
// A full table is reported and the platform is not made. Saved platform
// objects whose words name no definition of their map stay plain objects.
const TornWorldPlatformDef *TornWorld_GetPlatformList(u32 mapId, u32 *count);
// Null for a map without platforms or n past its list.
const TornWorldPlatformDef *TornWorld_GetPlatformDef(u32 mapId, u32 n);
// Null (reported) for an id not in the table.
const TornWorldRideMove *TornWorld_GetRideMove(u32 id);
void TornWorld_ClearPlatforms(TornWorldSystem *system);
void TornWorld_CreatePlatforms(TornWorldSystem *system);
void TornWorld_CreatePlatformsOfMap(TornWorldSystem *system, u32 mapId);
void TornWorld_CreatePlatform(TornWorldSystem *system, u32 mapId, u32 n);
void TornWorld_FreePlatformsOfMap(TornWorldSystem *system, u32 mapId);
void TornWorld_FreeAllPlatforms(TornWorldSystem *system);
TornWorldPlatform *TornWorld_FindPlatform(TornWorldSystem *system, u32 id, u32 mapId);
TornWorldPlatform *TornWorld_FindPlatformAt(TornWorldSystem *system, s32 x, s32 y, s32 z, u32 mapId);
void TornWorld_MovePlatformToMap(TornWorldSystem *system, TornWorldPlatform *platform, u32 mapId);
void TornWorld_SetPlatformCarrying(TornWorldPlatform *platform, u8 value);
// The model's position (20.12), which a ride or a slide moves directly.
FixedVec3 *TornWorld_GetPlatformModelPosition(PoolObject *model);
// The model's alpha (0-31) and whether it is hidden, for the fade-in.
u32 TornWorld_GetPlatformModelAlpha(PoolObject *model, u32 *hidden);
u32 TornWorld_IsKindUsedByPlatforms(const TornWorldSystem *system, u32 kind);
u32 TornWorld_IsModelSlotUsedByPlatforms(const TornWorldSystem *system, u32 slot);
u32 TornWorld_IsAnimationUsedByPlatforms(const TornWorldSystem *system, u32 slot);

u32 TornWorld_CheckCondition(const TornWorldSystem *system, const TornWorldCondition *condition, u32 forced);

// Scenery: per-map models whose condition held when their layer was built.
// All 8 slots in use: reported, the model is not added.
void TornWorld_CreateScenery(TornWorldSystem *system);
void TornWorld_CreateSceneryOfMap(TornWorldSystem *system, u32 mapId);
void TornWorld_FreeSceneryOfMap(TornWorldSystem *system, u32 mapId);
void TornWorld_FreeAllScenery(TornWorldSystem *system);
// Whether the model drew in its last frame, and its animation's frame.
u32 TornWorld_IsSceneryModelVisible(PoolObject *model, s32 *frame);
u32 TornWorld_IsKindUsedByScenery(const TornWorldSystem *system, u32 kind);
u32 TornWorld_IsModelSlotUsedByScenery(const TornWorldSystem *system, u32 slot);
u32 TornWorld_IsAnimationUsedByScenery(const TornWorldSystem *system, u32 slot);

// The flyby: one creature model crossing the view for its frame count,
// then held undrawn until freed. n other than 0 is reported, nothing shown.
void TornWorld_ShowFlyby(FieldSystem *fieldSystem, u32 n);
void TornWorld_EndFlyby(FieldSystem *fieldSystem);
void TornWorld_StartFlyby(TornWorldSystem *system, const TornWorldFlybyDef *def);
// 1 once it has run its frames; without a flyby reported and 1.
u32 TornWorld_IsFlybyDone(const TornWorldSystem *system);
void TornWorld_FreeFlyby(TornWorldSystem *system);
// The flyby's position and whether it is held (no drawing, no animation).
u32 TornWorld_GetFlybyState(const TornWorldSystem *system, FixedVec3 *position, u32 *held, u16 *angles);
u32 TornWorld_IsKindUsedByFlyby(const TornWorldSystem *system, u32 kind);
u32 TornWorld_IsModelSlotUsedByFlyby(const TornWorldSystem *system, u32 slot);
u32 TornWorld_IsAnimationUsedByFlyby(const TornWorldSystem *system, u32 slot);

// One call of the slide's step function: 0 waits for the next frame, 1 calls
// again at once, 2 has finished. A platform id not on the current map is
// reported and finishes at once. The slide ends when its distance is reached
// or passed, moving by the speed's size in the distance's direction.
u32 TornWorld_RunSlidePlatform(TornWorldSystem *system, u16 *step, const TornWorldSlideArgs *args,
    TornWorldSlideWork *work);

// Layer objects. An object section whose counts run past its file holds
// nothing (reported once); entries of kinds the layers cannot show (20, 21,
// 24 and above) or hide bits above 23 are skipped.
void TornWorld_BuildObjectLists(TornWorldSystem *system);
// fromFile 0 with a valid saved state takes the saved word; otherwise the
// inverse of the section's initial word, which is then saved.
void TornWorld_BuildCurrentObjectList(TornWorldSystem *system, u32 fromFile);
void TornWorld_BuildNextObjectList(TornWorldSystem *system);
void TornWorld_FreeObjectList(TornWorldObjectList *list);
void TornWorld_FreeCurrentObjects(TornWorldSystem *system);
void TornWorld_FreeNextObjects(TornWorldSystem *system);
void TornWorld_FreeAllObjects(TornWorldSystem *system);
void TornWorld_MoveCurrentObjectsToNext(TornWorldSystem *system);
void TornWorld_MoveNextObjectsToCurrent(TornWorldSystem *system);
void TornWorld_ClearCurrentObjects(TornWorldSystem *system);
void TornWorld_ClearNextObjects(TornWorldSystem *system);
void TornWorld_HideLayerObject(TornWorldSystem *system, u32 bit);
void TornWorld_ShowLayerObject(TornWorldSystem *system, u32 bit);
u32 TornWorld_IsCurrentObjectHidden(const TornWorldSystem *system, u32 bit);
u32 TornWorld_IsNextObjectHidden(const TornWorldSystem *system, u32 bit);
void TornWorld_SaveCurrentObjectFlags(TornWorldSystem *system);
void TornWorld_ApplyFlagBoxes(TornWorldSystem *system, s32 x, s32 y, s32 z, u32 direction);
u32 TornWorld_IsModelSlotInUse(const TornWorldSystem *system, u32 slot);
u32 TornWorld_IsAnimationSlotInUse(const TornWorldSystem *system, u32 slot);
u32 TornWorld_IsModelKindInUse(const TornWorldSystem *system, u32 kind);
// A layer object as it stands: alpha 0-31, visible in its last update, its
// draw position; 0 for an object that is not a layer piece.
u32 TornWorld_GetLayerObjectState(PoolObject *object, u32 *alpha, u32 *visible, FixedVec3 *position);

// The mode's look: background layer 2 behind the 3D scene, black fog, edge
// colours and nine sprites circling two points of the screen. Empty members
// of the graphics archive load nothing.
void TornWorld_SetEdgeColors(TornWorldSystem *system);
void TornWorld_LoadBackground(TornWorldSystem *system);
void TornWorld_SetFog(TornWorldSystem *system);
void TornWorld_SetBg0Priority(u16 priority);
void TornWorld_SetBg1Priority(u16 priority);
void TornWorld_SetBg2Priority(u16 priority);
void TornWorld_SetBg3Priority(u16 priority);
void TornWorld_SetBlendAlpha(u32 firstTargets, u32 secondTargets, u32 weightA, u32 weightB);
void TornWorld_ClearBlend(TornWorldSystem *system);
void TornWorld_CreateSprites(TornWorldSystem *system, TornWorldSpriteBlock *block, ArchiveHandle *archive);
void TornWorld_FreeSprites(TornWorldSpriteBlock *block);
void TornWorld_CreateOrbitingSprites(TornWorldSystem *system, FieldEffectManager *effects, TornWorldSpriteBlock *block);
void TornWorld_FreeOrbitingSprites(TornWorldSystem *system);
// Null for a row past the table.
const TornWorldOrbit *TornWorld_GetOrbit(u32 row);
void TornWorld_InitOrbit(TornWorldOrbitState *state, const TornWorldOrbit *row, s32 variant);
// One frame: the extra speed eases toward the variant's by 0.125 degrees;
// gives the position (pixels, 20.12) and the sprite's rotation.
u16 TornWorld_StepOrbit(TornWorldOrbitState *state, const TornWorldOrbit *row, s32 variant, FixedVec3 *position);
void TornWorld_CreateVBlankTask(TornWorldSystem *system);
void TornWorld_RemoveVBlankTask(TornWorldSystem *system);
// The height tint: 13 levels toward dark blue as the player climbs.
void TornWorld_InitHeightTint(TornWorldSystem *system);
// Each frame after the rotations: recomputes the working colours when the level changes.
void TornWorld_UpdateHeightTint(TornWorldSystem *system);
// V-blank: loads the working colours when the update changed them.
void TornWorld_TransferHeightTint(TornWorldSystem *system);
void TornWorld_LockHeightTint(TornWorldSystem *system, s16 locked);
void TornWorld_SetHeightTintLevel(TornWorldSystem *system, s16 level);
// Each 5-bit channel moves factor/16 of the way from a to b (floored); the factor is capped at 16.
u16 TornWorld_BlendColor(u16 a, u16 b, u32 factor);
