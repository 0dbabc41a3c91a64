#pragma once
// The weather system: one effect slot per weather id 0-30, each loaded,
// started, stopped and unloaded through WeatherSystem_Request, and the
// effect tasks that run them (main list: loading 1, effects 4). A slot goes
// empty (0) -> loading (1, nine frames) or at once -> loaded (2) -> running
// (3) -> back to loaded when its effect ends -> empty on unload, which is
// valid in every state. Ids above 30 are refused.
//
// A slot's graphics come from archive 65 (kept open for the system's
// life): the particle set's four sprite resources named by its row of the
// resource tables (members 61-64) with 48 hidden sprites, and the overlay
// set's palette, tiles and tilemap on BG2. A member that is missing, short
// or does not unpack, or a row the tables lack, fails the slot's load: the
// slot goes back to empty and draws nothing.
//
// Sources: weather_system.cpp, weather_graphics.cpp, weather_effects.cpp.
#include "game/field_effects/weather/weather_particles.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/system/memory/sys_task.h"
#include "zul/types.h"

struct ArchiveHandle;
struct FieldSystem;

inline constexpr u32 WEATHER_COUNT = 31;
inline constexpr u32 WEATHER_ID_LAST = 30;
inline constexpr u16 WEATHER_NO_SET = 0xFFFF;
inline constexpr u32 WEATHER_LOAD_STEPS = 9;
inline constexpr u32 WEATHER_LOAD_TASK_PRIORITY = 1;
inline constexpr u32 WEATHER_EFFECT_TASK_PRIORITY = 4;
inline constexpr u32 WEATHER_SPRITE_TASK_PRIORITY = 10;
inline constexpr u32 WEATHER_ARCHIVE = 65;
inline constexpr u32 WEATHER_SPRITE_COUNT = 96;
inline constexpr u32 WEATHER_RESOURCE_KINDS = 4;

enum WeatherSlotState : u16 {
    WEATHER_SLOT_EMPTY = 0,
    WEATHER_SLOT_LOADING = 1,
    WEATHER_SLOT_LOADED = 2,
    WEATHER_SLOT_RUNNING = 3,
};

enum WeatherOp : u32 {
    WEATHER_OP_LOAD = 0,
    WEATHER_OP_LOAD_STEPS = 1,
    WEATHER_OP_START_FADED = 2,
    WEATHER_OP_START_FULL = 3,
    WEATHER_OP_START_KEEP_FOG = 4,
    WEATHER_OP_STOP = 5,
    WEATHER_OP_END_NOW = 6,
    WEATHER_OP_STOP_KEEP_FOG = 7,
    WEATHER_OP_UNLOAD = 8,
};

// Effect states shared by every weather.
enum WeatherEffectState : u16 {
    WEATHER_STATE_START_FADED = 0,
    WEATHER_STATE_FADING_IN = 1,
    WEATHER_STATE_START_FULL = 2,
    WEATHER_STATE_RUNNING = 3,
    WEATHER_STATE_FADING_OUT = 4,
    WEATHER_STATE_END = 5,
};

struct WeatherEffectSlot {
    u16 particleSet;
    u16 overlaySet;
    u32 extraSize;
    WeatherEffect *effect;
    WeatherParticleResources *resources;
    u16 state;
    u16 loadStep;
    SysTask *task;
    SysTaskFunc effectFunction;
};

// A loaded particle set: its four resources by kind (characters,
// palette, cell bank, cell-animation bank), the header and the template
// its sprites are made from.
struct WeatherParticleResources {
    SpriteResource *resources[WEATHER_RESOURCE_KINDS];
    SpriteResourceHeader header;
    SpriteTemplate spriteTemplate;
};

struct WeatherSystem {
    WeatherEffectSlot slots[WEATHER_COUNT];
    FieldSystem *fieldSystem;
    FieldFog *fog; // when set, used instead of the field system's
    SpriteResourceCollection *collections[WEATHER_RESOURCE_KINDS];
    SpriteResourceTable tables[WEATHER_RESOURCE_KINDS];
    SpriteRenderer renderer;
    SpriteList *sprites;
    SysTask *spriteTask;
    ArchiveHandle *archive;
};

// The field system may be null (no fog, no camera).
WeatherSystem *WeatherSystem_New(FieldSystem *fieldSystem);
void WeatherSystem_Free(WeatherSystem *system);
// 1 done, 0 failed.
u32 WeatherSystem_Request(WeatherSystem *system, u32 op, u32 id);
u32 WeatherSystem_GetSlotState(const WeatherSystem *system, u32 id);
WeatherEffect *WeatherSystem_GetEffect(WeatherSystem *system, u32 id);

void WeatherEffect_End(WeatherEffect *effect);
void WeatherEffect_PlaySound(WeatherEffect *effect, u16 id);
void WeatherEffect_StopSound(WeatherEffect *effect);
// The camera's pan since the last remembered look-at target, in fx32
// pixels of the screen; the target is remembered whenever the sum of the
// two is not 0. ScrollParticles also moves every live particle back by it;
// the Pixels form gives whole pixels (a negative value rounded up by one).
FixedVec2 WeatherEffect_GetCameraScroll(WeatherEffect *effect);
FixedVec2 WeatherEffect_ScrollParticles(WeatherEffect *effect);
FixedVec2 WeatherEffect_ScrollParticlesPixels(WeatherEffect *effect);
// BG2 over BG0 and the backdrop, weights of 16.
void WeatherSystem_SetBlend(u32 eva, u32 evb);
void WeatherSystem_FogOff(WeatherSystem *system);
FieldFog *WeatherSystem_GetFog(const WeatherSystem *system);
// Shows BG2, first at priority 3 when asked.
void Weather_ShowOverlay(bool lowPriority);
void Weather_HideOverlay();

// weather_graphics.cpp. InitGraphics opens archive 65 and reads the tables
// (a missing or wrong table leaves it empty); FreeGraphics undoes it.
void WeatherSystem_InitGraphics(WeatherSystem *system);
void WeatherSystem_FreeGraphics(WeatherSystem *system);
// One loading step 0-8 of a slot (steps without work for the slot do
// nothing); false when its member or row is bad. Step 8 gives the effect
// its resources and sprites.
bool WeatherSystem_LoadStep(WeatherSystem *system, WeatherEffectSlot *slot, u32 step);
// Releases the slot's particle resources and sprites, loaded or partial.
void WeatherSystem_ReleaseGraphics(WeatherSystem *system, WeatherEffectSlot *slot);

// weather_effects.cpp: each id's effect task and the least size its extra
// record needs on this host.
SysTaskFunc Weather_GetEffectFunction(u32 id);
u32 Weather_GetHostExtraSize(u32 id);
// Called when a running slot is unloaded, before its task goes.
void Weather_ReleaseEffect(u32 id, WeatherEffect *effect);
