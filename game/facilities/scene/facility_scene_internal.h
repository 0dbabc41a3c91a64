#pragma once
// The scene record, shared by the scene's files (facility_scene.cpp makes
// and frees it, facility_actors.cpp keeps the actors in it).
#include "game/facilities/scene/facility_scene.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world.h"

struct PaletteData;
struct Render3DState;
struct SpriteManager;
struct SpriteSystem;
struct SysTask;

struct FacilityShake {
    SysTask *task;
    s16 x;
    s16 y;
    u8 counter;
    u8 period;
    u8 flipsLeft;
};

struct FacilityWindowEffect {
    SysTask *task;
    u8 left;
    u8 top;
    u8 right;
    u8 bottom;
    s16 delay;
    u8 mode;
};

struct FacilityScene {
    BgConfig *config;
    PaletteData *palette;
    FacilitySystem *host;
    Render3DState *render3d;
    GridObjectList *objects;
    GridMap *map;
    GridCameraPos camera;
    GridSpriteSet *sprites;
    GridBgMap *scroller;
    GridBgMap *scroller2;
    GridCommandQueue *queue;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    SysTask *tasks[4];
    u8 sceneId;
    u8 mode;
    u8 flagA;
    u8 flagB;
    u8 secondLayer;
    void *hookWord; // owned by the scene's create and destroy hooks
    SpriteHandle *extraObjects[FACILITY_EXTRA_OBJECTS];
    u16 extraKinds[FACILITY_EXTRA_OBJECTS];
    u32 animationMask; // bit n: slot n animates every frame
    u16 loadedKinds[FACILITY_EXTRA_OBJECTS];
    SpriteHandle *pictures[FACILITY_PICTURE_SLOTS]; // slot = id - 50000
    SpriteHandle *icons[FACILITY_SCENE_ICON_SLOTS];
    SpriteHandle *markers[FACILITY_SCENE_ICON_SLOTS];
    bool iconResources;
    bool markerResources;
    FacilityParticles *particles;
    FacilityShake shake;
    FacilityWindowEffect window;
};

inline constexpr u32 FACILITY_GRID_SIZE = 16;
inline constexpr u32 FACILITY_QUEUE_SIZE = 128;

// Every actor's object and sprite go (their records stay); running lists
// end first.
void FacilityScene_ReleaseActors(FacilityScene *scene);
void FacilityScene_EndCommandLists(FacilityScene *scene);
void FacilityScene_DispatchCommands(FacilityScene *scene);
void FacilityScene_InitExtraObjects(FacilityScene *scene);
// One frame of the animating extra objects.
void FacilityScene_AnimateExtraObjects(FacilityScene *scene);
// The shake and window tasks go (before the heap that holds them).
void FacilityScene_EndScreenEffects(FacilityScene *scene);
// Every creature picture deleted and its resources unloaded.
void FacilityScene_FreePictures(FacilityScene *scene);
// Every creature icon and item marker deleted, their graphics unloaded.
void FacilityScene_FreeIconsAndMarkers(FacilityScene *scene);
// Every extra object deleted and every loaded kind unloaded.
void FacilityScene_FreeExtraObjects(FacilityScene *scene);
