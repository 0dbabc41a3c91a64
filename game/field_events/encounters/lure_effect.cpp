/*
 * Runs the lure as a field task that moves at most one state per call, while the fading itself is
 * done by a separate map task that updates on its own. The two meet in LureEnv: the task adds a
 * wash, polls its done flag, and on the way out swaps it for the opposite wash. A wash is either a
 * plain BG2 layer blended by hardware alpha or a tint worked into the BG2 palette, chosen once
 * from the weather. The field-move task wraps this one, playing the cut-in first and then handing
 * over a zeroed LureEnv.
 */
#include "game/field_events/encounters/lure_effect.h"

#include "g2d_resource/g2d_records.h"
#include "game/field/map/map_header.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/scenes/field_cut_in.h"
#include "game/field_effects/weather/weather_manager.h"
#include "game/field_effects/weather/weather_particles.h"
#include "game/field_events/encounters/wild_encounter_check.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_color.h"
#include "game/scripts/engine/script_manager.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "gx/gx_window_regs.h"

#include <cstring>

namespace {

constexpr u32 kBg3 = 3;
constexpr u32 kPlaneBg0 = 1;
constexpr u32 kPlaneBg2 = 4;
// Plane bits added up: 1 + 8 + 32 = 41. The fade-out's 33 drops the 8, so BG3 takes part in the
// blend only while fading in.
constexpr u32 kSecondTargetsIn = 41;  // BG0, BG3, backdrop
constexpr u32 kSecondTargetsOut = 33; // BG0, backdrop
constexpr u32 kPaletteBytes = 32;
// The same number serves as tile index and as colour index in the palette row, so tile 1 is filled
// with colour 1 and tile 2 with colour 2.
constexpr u32 kWashTile = 1;
constexpr u32 kWhiteTile = 2;

// Weathers 8 and 23 must stay out of this list, since the fog and palette variants are looked at
// only after the weather has passed it.
const u8 kBlockingWeathers[] = { 2, 3, 4, 5, 6, 7, 10, 21, 22, 14, 15, 16, 1, 9, 13, 17, 24, 25 };

// kChooseWash must stay 0, because a zeroed environment is expected to start there.
enum LureState : u16 {
    kChooseWash,
    kAddWashIn,
    kWaitWashIn,
    kWaitOnTile,
    kAddWashOut,
    kWaitWashOut,
    kStartBattle,
    kWaitBlocked,
    kStartNothingScript,
    kWaitScript,
};

// The tint's source colours are read once, at the fade-in, and serve the
// fade-out too.
struct LureEnv {
    // Null before a wash is added, after it is removed and when none could be added; the last case
    // is what lets the flow go on without one.
    FieldMapTask *mapTask;
    // Settled together with paletteTint in kChooseWash and not read from the weather again, so a
    // change of weather midway cannot mix the two kinds of wash.
    s32 fog;
    s32 paletteTint;
    u16 state;
    // Counts below zero on purpose: it is unsigned, and the step from 0 to 65535 reads as -1
    // through the s16 casts.
    u16 timer;
    // The palette wash keeps a pointer to this array, so the environment has to outlive the map
    // task.
    u16 tintSource[16];
    u16 tintLoaded;
};
// With 8-byte pointers the fields take 8 + 4 + 4 + 2 + 2 + 32 + 2 = 54 bytes, padded to 56.
static_assert(sizeof(LureEnv) == 56);

struct LureOverlayWork {
    // The pink's share of the blend in sixteenths.
    LinearStep weight;
    u32 done;
};
// The overlay templates below ask for 24 bytes of work memory, and the palette ones for 72; a
// struct that outgrows its number would write past its block.
static_assert(sizeof(LureOverlayWork) <= 24);

struct LurePaletteWork {
    const u16 *source; // the environment's colours; null: nothing to blend
    u16 copy[16];
    LinearStep tint;
    u32 done;
};
static_assert(sizeof(LurePaletteWork) <= 72);

WeatherManager *WeatherOf(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->mapContext == nullptr) {
        return nullptr;
    }
    return static_cast<WeatherManager *>(fieldSystem->mapContext->weather);
}

FieldMapTasks *MapTasksOf(FieldSystem *fieldSystem)
{
    return fieldSystem->mapContext != nullptr ? static_cast<FieldMapTasks *>(fieldSystem->mapContext->mapTasks)
                                              : nullptr;
}

// The offset is in bytes: colour 1 of palette 6 lands at 6 * 32 + 1 * 2 = 194.
void SetPaletteColour(u32 layer, u32 colourIndex, u16 colour)
{
    Bg_LoadPalette(layer, &colour, sizeof colour, LURE_BG_PALETTE * kPaletteBytes + colourIndex * 2);
}

// Covers the whole layer with one solid tile. A map entry carries the palette number in its top
// four bits, so palette 6 with tile 1 is 6 << 12 | 1 = 24577.
void FillLayer(BgConfig *config, u32 layer, u32 tile, u32 colourIndex)
{
    if (config == nullptr) {
        return;
    }
    Bg_FillTiles(config, layer, colourIndex, 1, tile);
    Bg_FillTilemap(config, layer, static_cast<u16>(LURE_BG_PALETTE << 12 | tile));
}

void LureOverlay_FillBg2(FieldSystem *fieldSystem)
{
    SetPaletteColour(LURE_BG_LAYER, kWashTile, LURE_COLOUR);
    FillLayer(fieldSystem->bgConfig, LURE_BG_LAYER, kWashTile, kWashTile);
}

// The blend is set to 0 against 16 before the layer is switched on, so the solid pink does not
// flash up at full strength.
void LureOverlay_InitIn(FieldMapTask *, FieldSystem *fieldSystem, void *work)
{
    auto *overlay = static_cast<LureOverlayWork *>(work);
    LureOverlay_FillBg2(fieldSystem);
    LinearStep_Init(&overlay->weight, 0, 10, 19);
    overlay->done = 0;
    GX_SetMainBlendAlpha(kPlaneBg2, kSecondTargetsIn, 0, 16);
    Bg_SetPriority(LURE_BG_LAYER, 0);
    Bg_ToggleLayer(LURE_BG_LAYER, 1);
    Sound_PlayEffect(LURE_SOUND);
}

// Starts from 10 against 6, the weights the fade-in ends on, so there is no jump between the two
// washes.
void LureOverlay_InitOut(FieldMapTask *, FieldSystem *fieldSystem, void *work)
{
    auto *overlay = static_cast<LureOverlayWork *>(work);
    LureOverlay_FillBg2(fieldSystem);
    LinearStep_Init(&overlay->weight, 10, 0, 15);
    overlay->done = 0;
    GX_SetMainBlendAlpha(kPlaneBg2, kSecondTargetsOut, 10, 6);
}

void LureOverlay_Update(FieldMapTask *, FieldSystem *, void *work)
{
    auto *overlay = static_cast<LureOverlayWork *>(work);
    if (overlay->done != 0) {
        return;
    }
    if (LinearStep_Next(&overlay->weight) != 0) {
        overlay->done = 1;
    }
    // Written on the finishing step as well, so the end value reaches the screen before later
    // calls return early. The two weights add up to 16: at 10 the map below keeps 6.
    const s32 v = overlay->weight.current;
    GX_ChangeBlendAlpha(static_cast<u32>(v), static_cast<u32>(16 - v));
}

// A missing or short palette file leaves the tint with nothing to blend.
void LoadTintSource(LureEnv *env)
{
    PaletteBlock *palette = nullptr;
    void *file = Graphics_GetPaletteData(LURE_PALETTE_ARCHIVE, LURE_PALETTE_MEMBER, &palette, HEAP_ID_FIELD_MAP);
    env->tintLoaded = 0;
    // A full row of 16 colours is required, as the copy takes 32 bytes regardless of the size in
    // the file.
    if (file != nullptr && palette != nullptr && palette->colors != nullptr && palette->size >= kPaletteBytes) {
        std::memcpy(env->tintSource, palette->colors, kPaletteBytes);
        env->tintLoaded = 1;
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
}

// A tint without source colours reports done at once.
void GiveTintSource(FieldMapTask *mapTask, const LureEnv *env)
{
    if (mapTask == nullptr || mapTask->work == nullptr) {
        return;
    }
    auto *tint = static_cast<LurePaletteWork *>(mapTask->work);
    tint->source = env->tintLoaded != 0 ? env->tintSource : nullptr;
    tint->done = tint->source == nullptr ? 1 : 0;
}

// Leaves source and done untouched; GiveTintSource fills them in once the task has been added.
void LurePalette_InitIn(FieldMapTask *, FieldSystem *, void *work)
{
    auto *tint = static_cast<LurePaletteWork *>(work);
    LinearStep_Init(&tint->tint, 0, 8, 19);
    Bg_SetPriority(LURE_BG_LAYER, 0);
    Bg_ToggleLayer(LURE_BG_LAYER, 1);
    Sound_PlayEffect(LURE_SOUND);
}

void LurePalette_InitOut(FieldMapTask *, FieldSystem *, void *work)
{
    auto *tint = static_cast<LurePaletteWork *>(work);
    LinearStep_Init(&tint->tint, 8, 0, 19);
}

// Blends from the untouched source colours into the copy at every step, so rounding does not pile
// up from frame to frame and the fade-out heads back to the colours first read.
void LurePalette_Update(FieldMapTask *, FieldSystem *, void *work)
{
    auto *tint = static_cast<LurePaletteWork *>(work);
    if (tint->done != 0) {
        return;
    }
    if (LinearStep_Next(&tint->tint) != 0) {
        tint->done = 1;
    }
    Palette_BlendPalettes(tint->source, tint->copy, 1, static_cast<u32>(tint->tint.current), LURE_COLOUR);
    Bg_LoadPalette(LURE_BG_LAYER, tint->copy, kPaletteBytes, LURE_BG_PALETTE * kPaletteBytes);
}

const FieldMapTaskTemplate kOverlayIn = { LURE_MAP_TASK_PRIORITY, 24, LureOverlay_InitIn, nullptr,
    LureOverlay_Update, nullptr };
const FieldMapTaskTemplate kOverlayOut = { LURE_MAP_TASK_PRIORITY, 24, LureOverlay_InitOut, nullptr,
    LureOverlay_Update, nullptr };
const FieldMapTaskTemplate kPaletteIn = { LURE_MAP_TASK_PRIORITY, 72, LurePalette_InitIn, nullptr,
    LurePalette_Update, nullptr };
const FieldMapTaskTemplate kPaletteOut = { LURE_MAP_TASK_PRIORITY, 72, LurePalette_InitOut, nullptr,
    LurePalette_Update, nullptr };

// Picks one of four templates from the kind of wash and its direction. The order matters: the
// colours are loaded before the task is added, and are handed over after it, when its work block
// exists. Without map tasks the pointer becomes null, which IsWashDone takes as finished.
void AddWash(FieldSystem *fieldSystem, LureEnv *env, bool in)
{
    const FieldMapTaskTemplate *chosen =
        env->paletteTint != 0 ? (in ? &kPaletteIn : &kPaletteOut) : (in ? &kOverlayIn : &kOverlayOut);
    FieldMapTasks *tasks = MapTasksOf(fieldSystem);
    if (tasks != nullptr && env->paletteTint != 0 && in) {
        LoadTintSource(env);
    }
    env->mapTask = tasks != nullptr ? FieldMapTasks_Add(tasks, chosen) : nullptr;
    if (env->paletteTint != 0) {
        GiveTintSource(env->mapTask, env);
    }
}

// Clearing the pointer makes a second call harmless, which FreeEnv relies on when no wash is
// running.
void RemoveWash(LureEnv *env)
{
    if (env->mapTask != nullptr) {
        FieldMapTasks_Remove(env->mapTask);
        env->mapTask = nullptr;
    }
}

// A wash that could not be added counts as finished.
bool IsWashDone(const LureEnv *env)
{
    if (env->mapTask == nullptr || env->mapTask->work == nullptr) {
        return true;
    }
    // The work block has to be read as the type AddWash chose, and paletteTint is the flag both go
    // by.
    if (env->paletteTint != 0) {
        return static_cast<const LurePaletteWork *>(env->mapTask->work)->done == 1;
    }
    return static_cast<const LureOverlayWork *>(env->mapTask->work)->done == 1;
}

// The layer is off while its colour, tile and map are rewritten, so no half-filled picture shows.
// It comes back at priority 3, behind the others, and the backdrop returns to 0, which undoes the
// white set for fog when the lure began.
void PlainWhiteLayer(FieldSystem *fieldSystem, u32 layer)
{
    Bg_ToggleLayer(layer, 0);
    Bg_SetPriority(layer, 3);
    SetPaletteColour(layer, kWhiteTile, LURE_WHITE);
    FillLayer(fieldSystem->bgConfig, layer, kWhiteTile, kWhiteTile);
    Bg_ToggleLayer(layer, 1);
    Bg_SetBackdropColor(0, 0);
}

void Lure_RestoreWhiteBg2(FieldSystem *fieldSystem)
{
    PlainWhiteLayer(fieldSystem, LURE_BG_LAYER);
}

void Lure_PrepareWhiteBg3(FieldSystem *fieldSystem)
{
    PlainWhiteLayer(fieldSystem, kBg3);
}

// Looks at where the player stands at the moment of the call, not where the lure was used.
bool OnEncounterTile(FieldSystem *fieldSystem)
{
    auto *avatar = static_cast<PlayerAvatar *>(fieldSystem->playerAvatar);
    if (avatar == nullptr) {
        return false;
    }
    const u32 behavior = TerrainAttributes_GetBehavior(fieldSystem, PlayerAvatar_GetX(avatar), PlayerAvatar_GetZ(avatar));
    return WildEncounter_TileHasRate(fieldSystem, behavior);
}

u32 MapIdOf(FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
}

// The wash goes first, since a palette wash still points at the colours inside this block.
void FreeEnv(LureEnv *env)
{
    RemoveWash(env);
    Heap_Free(env);
}

} // namespace

u32 LureEffect_GetEnvSize()
{
    return sizeof(LureEnv);
}

u32 LureEffect_GetState(const void *env)
{
    return env != nullptr ? static_cast<const LureEnv *>(env)->state : 0;
}

// Without a weather manager the answer is no, which sends the task down the blocked path instead
// of drawing over an unknown state.
bool Lure_IsWeatherAllowed(FieldSystem *fieldSystem)
{
    const WeatherManager *weather = WeatherOf(fieldSystem);
    if (weather == nullptr) {
        return false;
    }
    const u32 current = WeatherManager_GetCurrent(weather);
    for (u8 blocking : kBlockingWeathers) {
        if (current == blocking) {
            return false;
        }
    }
    return true;
}

bool Lure_IsPaletteWeather(FieldSystem *fieldSystem)
{
    const WeatherManager *weather = WeatherOf(fieldSystem);
    return weather != nullptr && WeatherManager_GetCurrent(weather) == LURE_WEATHER_PALETTE;
}

bool Lure_IsFogWeather(FieldSystem *fieldSystem)
{
    const WeatherManager *weather = WeatherOf(fieldSystem);
    return weather != nullptr && WeatherManager_GetCurrent(weather) == LURE_WEATHER_FOG;
}

// Returns 0 to be called again and 1 when finished. A new state is acted on at the next call, not
// in the same one.
s32 LureEffect_Task(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<LureEnv *>(FieldTask_GetEnv(task));
    if (env == nullptr) {
        return 1;
    }
    switch (env->state) {
    case kChooseWash:
        if (Lure_IsWeatherAllowed(fieldSystem)) {
            env->state = kAddWashIn;
            env->paletteTint = Lure_IsPaletteWeather(fieldSystem) ? 1 : 0;
            env->fog = Lure_IsFogWeather(fieldSystem) ? 1 : 0;
            // A white backdrop lies under the wash in fog. Both ways out of the task turn it back
            // to 0 through PlainWhiteLayer.
            if (env->fog != 0) {
                Bg_SetBackdropColor(0, LURE_WHITE);
            }
        } else {
            env->state = kWaitBlocked;
            env->timer = 20;
        }
        break;
    case kAddWashIn:
        AddWash(fieldSystem, env, true);
        // Repeats what the fade-in's init does, so BG2 is raised even when no map task was there
        // to do it.
        Bg_SetPriority(LURE_BG_LAYER, 0);
        Bg_ToggleLayer(LURE_BG_LAYER, 1);
        env->state = kWaitWashIn;
        break;
    case kWaitWashIn:
        if (IsWashDone(env)) {
            env->timer = 22;
            env->state = kWaitOnTile;
        }
        break;
    case kWaitOnTile:
        env->timer--;
        // A map without encounter data does not wait for the timer and fades out on the first call
        // here. Elsewhere the tile is tested only once the timer has run below zero: from 22, that
        // is the 23rd call.
        if (!MapHeader_HasEncounterData(MapIdOf(fieldSystem))) {
            env->state = kAddWashOut;
        } else if (static_cast<s16>(env->timer) < 0) {
            env->state = OnEncounterTile(fieldSystem) ? kStartBattle : kAddWashOut;
        }
        break;
    case kAddWashOut:
        // The finished fade-in is still registered, and AddWash overwrites the pointer to it, so
        // it has to be removed first.
        RemoveWash(env);
        AddWash(fieldSystem, env, false);
        env->state = kWaitWashOut;
        break;
    case kWaitWashOut:
        if (IsWashDone(env)) {
            // The tinted BG2 belongs to the weather and stays visible, only moved to priority 1.
            // The overlay is taken down instead, and hidden before blending ends, because without
            // blending its solid tile would cover the map.
            if (env->paletteTint != 0) {
                Bg_SetPriority(LURE_BG_LAYER, 1);
            } else {
                Bg_ToggleLayer(LURE_BG_LAYER, 0);
                GX_BlendNone();
                Bg_SetPriority(LURE_BG_LAYER, 3);
                if (fieldSystem->bgConfig != nullptr) {
                    Bg_ClearTilemap(fieldSystem->bgConfig, LURE_BG_LAYER);
                }
            }
            env->state = kStartNothingScript;
        }
        break;
    case kStartBattle: {
        // Copied out because the environment is freed before the flag is used.
        const bool fog = env->fog != 0;
        FreeEnv(env);
        if (fog) {
            Lure_PrepareWhiteBg3(fieldSystem);
        }
        // No fade-out runs on this path. Returning 0 keeps the task alive for the battle that has
        // taken it over.
        if (WildEncounter_Force(fieldSystem, task) == 0) {
            // The tile passed the check a frame ago; without a battle the
            // task has nothing left to run.
            Debug_AssertFailed();
            return 1;
        }
        return 0;
    }
    case kWaitBlocked:
        env->timer--;
        // From 20 the timer reaches 0 on the 20th call and reads as -1 on the 21st, when the
        // script starts.
        if (static_cast<s16>(env->timer) < 0) {
            ScriptManager_StartChild(task, LURE_SCRIPT_BLOCKED, nullptr, nullptr);
            env->state = kWaitScript;
        }
        break;
    case kStartNothingScript:
        ScriptManager_StartChild(task, LURE_SCRIPT_NOTHING, nullptr, nullptr);
        env->state = kWaitScript;
        break;
    // Both scripts end up here for the cleanup, and an unknown state does too, so it ends the task
    // instead of leaving it idle.
    case kWaitScript:
    default: {
        const bool fog = env->fog != 0;
        FreeEnv(env);
        if (fog) {
            Lure_RestoreWhiteBg2(fieldSystem);
        }
        return 1;
    }
    }
    return 0;
}

namespace {

enum FieldMoveLureState : u32 {
    kStartCutIn,
    kWaitCutIn,
    kCallLure,
    kFinish,
};

// The field-move path's own block, which takes the record's place as the
// task's environment.
struct FieldMoveLure {
    // Owned by this task from its first call, and freed in kFinish or at once if the block cannot
    // be allocated.
    FieldMovePartyRecord *record;
    FieldCutIn *cutIn;
    // Owned here only until the lure task is called with it; the pointer is then cleared.
    LureEnv *lure;
};

u32 GenderOf(FieldSystem *fieldSystem)
{
    return fieldSystem->saveData != nullptr ? TrainerInfo_GetGender(SaveData_GetTrainerInfo(fieldSystem->saveData))
                                            : 0;
}

} // namespace

// Progress is kept in the task's own state word and not in the environment, because the
// environment starts out as the party record and is replaced by the block during the first call.
s32 LureEffect_FieldMoveTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    u32 *state = FieldTask_GetState(task);
    if (*state == kStartCutIn) {
        auto *record = static_cast<FieldMovePartyRecord *>(FieldTask_GetEnv(task));
        auto *block = static_cast<FieldMoveLure *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(FieldMoveLure)));
        if (block == nullptr) {
            if (record != nullptr) {
                Heap_Free(record);
            }
            return 1;
        }
        block->record = record;
        // Allocated before the cut-in plays. A failure is tolerated: the cut-in still runs and
        // kCallLure skips the lure.
        block->lure = static_cast<LureEnv *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(LureEnv)));
        if (block->lure != nullptr) {
            // All zero means state kChooseWash and no wash yet, which is what LureEffect_Task
            // expects to start from.
            std::memset(block->lure, 0, sizeof(LureEnv));
        }
        block->cutIn = FieldCutIn_Start(fieldSystem, 0, record != nullptr ? record->creature : nullptr,
            GenderOf(fieldSystem));
        // From here on FieldTask_GetEnv yields the block, so the record can be reached only
        // through it.
        task->env = block;
        *state = kWaitCutIn;
        return 0;
    }
    auto *block = static_cast<FieldMoveLure *>(FieldTask_GetEnv(task));
    switch (*state) {
    case kWaitCutIn:
        // A cut-in that could not be started counts as done.
        if (block->cutIn == nullptr || FieldCutIn_IsDone(block->cutIn)) {
            if (block->cutIn != nullptr) {
                FieldCutIn_End(block->cutIn);
                block->cutIn = nullptr;
            }
            *state = kCallLure;
        }
        break;
    // The state moves on before the call, so that when control returns here the task goes to its
    // cleanup and does not call the lure twice.
    case kCallLure:
        *state = kFinish;
        if (block->lure != nullptr) {
            // The lure frees its own environment.
            FieldTask_Call(task, LureEffect_Task, block->lure);
            block->lure = nullptr;
        }
        break;
    case kFinish:
    default:
        if (block->record != nullptr) {
            Heap_Free(block->record);
        }
        Heap_Free(block);
        // Cleared so the task does not keep a pointer to the freed block.
        task->env = nullptr;
        return 1;
    }
    return 0;
}
