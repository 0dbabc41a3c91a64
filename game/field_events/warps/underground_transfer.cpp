/*
 * Takes the player from the surface to the underground and back, moves the player within the
 * underground's map for a base warp, and gives the underground's code its way into the field. The
 * trips down and up are field tasks over one UndergroundEnv, the base warp is a task over its own
 * BaseWarpEnv; each runs a state per call and frees its environment at the end. They share
 * fieldSystem->undergroundState, which holds the radar: it has to be null again before a map is
 * closed. The table at the end hands these functions out as plain pointers.
 */
#include "game/field_events/warps/map_change.h"

#include "game/data/underground/underground_block.h"
#include "game/field_effects/progress/base_cursor.h"
#include "game/field_effects/progress/base_goods.h"
#include "game/field/map/map_matrix.h"
#include "game/field/map/map_props.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/player/player_avatar.h"
#include "game/field/render/ground_picker.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/underground_effects.h"
#include "game/field_effects/windows/scroll_arrows.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/field_events/encounters/encounter_slots.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/field_events/warps/map_entry.h"
#include "game/field_events/warps/underground_transition.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_system.h"
#include "game/link/room/comm_player.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/overlay.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/window/window_frame.h"
#include "game/underground/buried_spheres.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_radar.h"
#include "game/underground/underground_stand_ins.h"

namespace {

constexpr u32 kQuestionBank = 221;
constexpr u32 kQuestionEntry = 124;
constexpr u16 kScriptWouldOverwrite = 2034;
constexpr u16 kScriptSaveAndEnter = 2005;
constexpr u16 kYesNoFrameTile = 985;
constexpr u8 kYesNoFramePalette = 11;
constexpr WindowTemplate kYesNoWindow = { 3, 25, 13, 6, 4, 13, 543 };
constexpr u32 kSaveDisplayKind = 3;
constexpr s32 kMusicFadeFrames = 30;
constexpr u32 kSubFadeFrames = 25;
// The trip down fades the bottom screen from this level to 0, the trip up from 0 to this level.
constexpr s32 kSubFadeLevel = -16;
constexpr u32 kAllPlanes = 0x3F;
constexpr u32 kOverlayLoadKind = 2;
constexpr s32 kArrivalFacing = 1;
constexpr s32 kBlockTiles = 32;
constexpr s32 kFirstUndergroundBlockZ = 6;

// Serves both trips. The way up uses only state, step, location and done; the other fields belong
// to the question and the save on the way down.
struct UndergroundEnv {
    u32 state;
    // Progress within PlayTransition, not within the trip; it is 0 whenever no animation is under
    // way.
    u32 step;
    Location location;
    // Written by the save script through a pointer, so the environment must stay allocated while
    // that script runs.
    u16 result;
    void *saveDisplay;
    Window window;
    String *message;
    u8 printerId;
    ChoiceMenu *yesNo;
    // Handed to the transition by address as its end signal, so the environment may not be freed
    // during an animation.
    u8 done;
};

// The environment is gone after this, so the caller has to return the result without touching it
// again.
s32 Finish(UndergroundEnv *env)
{
    Heap_Free(env);
    return 1;
}

// 1 once the animation variant has played: started on the first call.
bool PlayTransition(FieldSystem *fieldSystem, UndergroundEnv *env, u32 variant)
{
    if (env->step == 0) {
        // Cleared before the start, since the second animation of a trip would otherwise find the
        // value left by the first and count as played at once.
        env->done = 0;
        UndergroundTransition_Start(fieldSystem, variant, &env->done);
        env->step = 1;
    }
    if (env->step == 1 && env->done != 0) {
        // Back to 0, so that the next variant is started by the same code.
        env->step = 0;
        return true;
    }
    return false;
}

// Without a background config it leaves the window unused and the message null. EnterTask then
// skips the wait for the printer, AskYesNo gives null, and the answer counts as no.
void ShowQuestion(FieldSystem *fieldSystem, UndergroundEnv *env)
{
    BgConfig *config = FieldSystem_GetBgConfig(fieldSystem);
    if (config == nullptr) {
        return;
    }
    const Options *options = SaveData_GetOptions(fieldSystem->saveData);
    FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 0);
    FieldMessage_AddWindow(config, &env->window, FIELD_MESSAGE_LAYER_MAIN);
    FieldMessage_DrawFrame(&env->window, options);
    env->message = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kQuestionBank, kQuestionEntry, HEAP_ID_FIELD);
    // A text that cannot be loaded leaves the window empty, but the yes/no menu still comes up.
    if (env->message != nullptr) {
        env->printerId = FieldMessage_PrintText(&env->window, env->message, options, 1);
    }
}

// Also called when no window was ever added; the Window_Init in NewEnv makes the test valid then.
void CloseQuestion(UndergroundEnv *env)
{
    if (Window_IsInUse(&env->window)) {
        FieldMessage_ClearWindow(&env->window);
        Window_Remove(&env->window);
    }
}

// No window or no menu: the question cannot be asked and counts as no.
ChoiceMenu *AskYesNo(FieldSystem *fieldSystem, UndergroundEnv *env)
{
    BgConfig *config = FieldSystem_GetBgConfig(fieldSystem);
    if (config == nullptr || !Window_IsInUse(&env->window)) {
        return nullptr;
    }
    WindowFrame_LoadGraphics(config, kYesNoWindow.layer, kYesNoFrameTile, kYesNoFramePalette, 0, HEAP_ID_FIELD);
    return ChoiceMenu_NewYesNo(config, &kYesNoWindow, kYesNoFrameTile, kYesNoFramePalette, HEAP_ID_FIELD);
}

// The order matters: a state left by break goes on to the next value. The question and save states
// set their follower themselves, and from ENTER_MUSIC on the trip runs straight through.
enum EnterState : u32 {
    ENTER_QUESTION,
    ENTER_ASK,
    ENTER_WAIT_ANSWER,
    ENTER_SAVE,
    ENTER_SAVED,
    ENTER_DECLINED,
    ENTER_MUSIC,
    ENTER_ANIMATION_OUT,
    ENTER_CLOSE,
    ENTER_CHANGE,
    ENTER_OPEN,
    ENTER_ANIMATION_IN,
    ENTER_WAIT_FADE,
};

// A case that returns 0 is called again in whatever state it has left set; a case that breaks
// moves on by one. Once the save has succeeded nothing leads back to ENTER_DECLINED.
s32 EnterTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<UndergroundEnv *>(FieldTask_GetEnv(task));
    SaveData *save = fieldSystem->saveData;
    switch (env->state) {
    case ENTER_QUESTION:
        ShowQuestion(fieldSystem, env);
        env->state = ENTER_ASK;
        return 0;
    case ENTER_ASK:
        // printerId means something only when a text was printed, so the message is tested first.
        // The text is freed here, after the printer is done with it.
        if (env->message != nullptr && !FieldMessage_IsPrinterDone(env->printerId)) {
            return 0;
        }
        if (env->message != nullptr) {
            String_Free(env->message);
            env->message = nullptr;
        }
        env->yesNo = AskYesNo(fieldSystem, env);
        env->state = ENTER_WAIT_ANSWER;
        return 0;
    case ENTER_WAIT_ANSWER: {
        // An answer of 0 is yes and any other choice is no, so a null menu is given the answer 1.
        const intptr_t answer = env->yesNo != nullptr ? ChoiceMenu_ProcessYesNo(env->yesNo, HEAP_ID_FIELD) : 1;
        if (answer == MENU_NOTHING_CHOSEN) {
            return 0;
        }
        env->yesNo = nullptr;
        CloseQuestion(env);
        env->state = answer == 0 ? ENTER_SAVE : ENTER_DECLINED;
        return 0;
    }
    case ENTER_SAVE:
        // A save that would overwrite another one is refused by a script of its own. ENTER_SAVED
        // makes the same test again to tell which script ran.
        if (SaveData_WouldOverwrite(save)) {
            ScriptManager_StartAsChildTask(task, kScriptWouldOverwrite, nullptr, nullptr);
        } else {
            UndergroundRecord_MarkEntered(save);
            env->saveDisplay = SaveDisplay_New(fieldSystem, HEAP_ID_FIELD, kSaveDisplayKind);
            SaveDisplay_Start(env->saveDisplay);
            // Starts as 0, so a script that writes no result counts as a refusal.
            env->result = 0;
            // The next state reads the result without polling for it, which relies on the child
            // script being over before this task is called again.
            ScriptManager_StartAsChildTask(task, kScriptSaveAndEnter, nullptr, &env->result);
        }
        env->state = ENTER_SAVED;
        return 0;
    case ENTER_SAVED:
        if (SaveData_WouldOverwrite(save)) {
            // No save display was made on this path, so the state leaves before the calls that end
            // one.
            env->state = ENTER_DECLINED;
            return 0;
        }
        SaveDisplay_End(env->saveDisplay);
        SaveDisplay_End(env->saveDisplay);
        env->state = env->result != 0 ? ENTER_MUSIC : ENTER_DECLINED;
        return 0;
    case ENTER_DECLINED:
        MapObjectManager_UnpauseAll(static_cast<MapObjectManager *>(fieldSystem->mapObjectManager));
        return Finish(env);
    case ENTER_MUSIC:
        // The fade is started here but waited for in ENTER_OPEN, so the animation and the map
        // change take place while the music dies away.
        Sound_StartBgmFadeOut(0, kMusicFadeFrames);
        break;
    case ENTER_ANIMATION_OUT:
        if (!PlayTransition(fieldSystem, env, 0)) {
            return 0;
        }
        break;
    case ENTER_CLOSE:
        FieldTask_CloseMap(task);
        break;
    case ENTER_CHANGE:
        // Mode, overlay and link are switched between closing the old map and opening the new one.
        // LeaveTask puts mode and overlay back at the same point of its own trip.
        fieldSystem->locationMode = LOCATION_MODE_UNDERGROUND;
        Overlay_Load(FIELD_MAP_OVERLAY, kOverlayLoadKind);
        Underground_StartLink(fieldSystem);
        FieldTask_ChangeMapTo(task, env->location.mapId, env->location.warpId, env->location.x, env->location.z,
            kArrivalFacing);
        break;
    case ENTER_OPEN:
        // The stored scene and the music override are reset only after the old music has faded
        // out, and before the new map opens.
        if (Sound_GetFadeCounter() != 0) {
            return 0;
        }
        Sound_StoreScene(0);
        *FieldSaveState_GetMusicOverride(SaveData_GetFieldSaveState(save)) = 0;
        FieldTask_OpenMap(task);
        break;
    case ENTER_ANIMATION_IN:
        if (!PlayTransition(fieldSystem, env, 1)) {
            return 0;
        }
        Underground_Enter();
        // Stored in the field system because LeaveTask and the base warp both find the radar there
        // and wait for the field to become null.
        fieldSystem->undergroundState = UndergroundRadar_New(fieldSystem);
        BlendFade_Start(kSubFadeFrames, kSubFadeLevel, 0, kAllPlanes, BLEND_FADE_SUB);
        break;
    // Takes ENTER_WAIT_FADE. The bases become active only when the bottom screen is fully back, as
    // the last act of the trip.
    default:
        if (!BlendFade_IsDone(BLEND_FADE_SUB)) {
            return 0;
        }
        UndergroundBases_SetActive(1);
        return Finish(env);
    }
    ++env->state;
    return 0;
}

// The way up, with neither question nor save: shut the underground down, wait for it, then
// animate, close, change, open and animate again, in states 0 to 7.
s32 LeaveTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<UndergroundEnv *>(FieldTask_GetEnv(task));
    switch (env->state) {
    case 0:
        // The bases are stopped before the underground itself is left, the reverse of the trip
        // down, where they come last.
        UndergroundBases_SetActive(0);
        Underground_Leave();
        UndergroundRadar_RequestEnd(static_cast<UndergroundRadar *>(fieldSystem->undergroundState));
        BlendFade_Start(1, 0, kSubFadeLevel, kAllPlanes, BLEND_FADE_SUB);
        break;
    case 1:
        // A radar still setting up took no end request: it is asked again
        // each frame, or the trip up would wait for ever.
        UndergroundRadar_RequestEnd(static_cast<UndergroundRadar *>(fieldSystem->undergroundState));
        // Fade, radar and link all have to be over before the map is closed. The radar's end shows
        // as a null undergroundState.
        if (!BlendFade_IsDone(BLEND_FADE_SUB) || fieldSystem->undergroundState != nullptr || Comm_IsLinkActive()) {
            return 0;
        }
        Sound_StartBgmFadeOut(0, kMusicFadeFrames);
        break;
    case 2:
        // Variants 2 and 3 are the out and in animations of the way up, as 0 and 1 are those of
        // the way down.
        if (!PlayTransition(fieldSystem, env, 2)) {
            return 0;
        }
        break;
    case 3:
        FieldTask_CloseMap(task);
        break;
    case 4:
        // The overlay loaded by ENTER_CHANGE is dropped while no map is open, and the mode is
        // normal before the surface map is chosen.
        fieldSystem->locationMode = LOCATION_MODE_NORMAL;
        Overlay_Unload(FIELD_MAP_OVERLAY);
        FieldTask_ChangeMapTo(task, env->location.mapId, env->location.warpId, env->location.x, env->location.z,
            kArrivalFacing);
        break;
    case 5:
        // The same wait as in ENTER_OPEN: the fade begun in state 1 has to run out first.
        if (Sound_GetFadeCounter() != 0) {
            return 0;
        }
        Sound_StoreScene(0);
        *FieldSaveState_GetMusicOverride(SaveData_GetFieldSaveState(fieldSystem->saveData)) = 0;
        FieldTask_OpenMap(task);
        break;
    case 6:
        if (!PlayTransition(fieldSystem, env, 3)) {
            return 0;
        }
        break;
    default:
        return Finish(env);
    }
    ++env->state;
    return 0;
}

} // namespace

// Two by two surface blocks share one underground block, and whether the block number is odd or
// even picks the tile in it. Tile (100, 200) is block (3, 6): x is 2 * 32 | 8 = 72 and z is 3 * 32
// | 8 = 104. Block 4 in x would give 2 * 32 | 23 = 87. The OR works as an addition because a
// multiple of 32 has its low five bits clear.
bool Underground_GetEntryTile(s32 playerX, s32 playerZ, s32 *x, s32 *z)
{
    const s32 blockX = playerX / kBlockTiles;
    const s32 blockZ = playerZ / kBlockTiles;
    // Block column 0 and block rows 0 to 5 have no way down, so the lowest accepted tile is (32,
    // 192). On false x and z are left as they were.
    if (playerX < 0 || playerZ < 0 || blockX <= 0 || blockZ < kFirstUndergroundBlockZ) {
        return false;
    }
    *x = (((blockX - 1) / 2 + 1) * kBlockTiles) | ((blockX & 1) != 0 ? 8 : 23);
    *z = (((blockZ - kFirstUndergroundBlockZ) / 2 + 3) * kBlockTiles) | ((blockZ & 1) != 0 ? 23 : 8);
    return true;
}

namespace {

constexpr u16 kFossilsDugVar = 0x4047;
constexpr u16 kTrapHitsVar = 0x4048;
constexpr u32 kBaseWarpSound = 1539;


// Null without room.
UndergroundEnv *NewEnv(const Location &destination)
{
    auto *env = static_cast<UndergroundEnv *>(Heap_AllocFromTail(MAP_CHANGE_ENV_HEAP, sizeof(UndergroundEnv)));
    if (env != nullptr) {
        *env = {};
        // Puts the window in its unused state, which AskYesNo and CloseQuestion test for even when
        // the question was never shown.
        Window_Init(&env->window);
        env->location = destination;
    }
    return env;
}

// Null for a block without a way down, the special location kept as it was.
UndergroundEnv *NewEnterEnv(FieldSystem *fieldSystem)
{
    Location here;
    Location_FromPlayer(&here, fieldSystem);
    s32 x = 0;
    s32 z = 0;
    if (!Underground_GetEntryTile(here.x, here.z, &x, &z)) {
        return nullptr;
    }
    // This is where the trip up will bring the player back to. It is written only after the block
    // has been accepted, but before the environment is allocated, so it stays changed when there
    // is no room.
    FieldSaveState_SetSpecialLocation(SaveData_GetFieldSaveState(fieldSystem->saveData), &here);
    Location destination;
    Location_Set(&destination, UNDERGROUND_MAP, -1, x, z, kArrivalFacing);
    return NewEnv(destination);
}

void UnpauseObjects(FieldSystem *fieldSystem)
{
    MapObjectManager_UnpauseAll(static_cast<MapObjectManager *>(fieldSystem->mapObjectManager));
}

} // namespace

// The location mode chooses the direction. Any mode besides underground and normal leaves the
// environment null and ends in the same way as a failed allocation.
void FieldSystem_StartUndergroundTransfer(FieldSystem *fieldSystem)
{
    const s32 mode = fieldSystem->locationMode;
    UndergroundEnv *env = nullptr;
    FieldTaskFunc function = nullptr;
    if (mode == LOCATION_MODE_UNDERGROUND) {
        const Location *special = FieldSaveState_GetSpecialLocation(SaveData_GetFieldSaveState(fieldSystem->saveData));
        Location destination;
        // The way back uses the map and tile remembered on the way down, with warp -1 and the
        // fixed arrival facing instead of the remembered one.
        Location_Set(&destination, special->mapId, -1, special->x, special->z, kArrivalFacing);
        env = NewEnv(destination);
        function = LeaveTask;
    } else if (mode == LOCATION_MODE_NORMAL) {
        env = NewEnterEnv(fieldSystem);
        function = EnterTask;
    }
    if (env == nullptr) {
        // A bad block, a mode without a way down or up, or no room: the
        // player stays and may move again.
        Debug_AssertFailed();
        UnpauseObjects(fieldSystem);
        return;
    }
    if (FieldTask_Start(fieldSystem, function, env) == nullptr) {
        // The task frees the environment only if it was started; on failure it still belongs to
        // this function.
        Heap_Free(env);
        UnpauseObjects(fieldSystem);
    }
}

// Makes the environment for a caller that starts UndergroundEntry_Run itself. It is null without a
// field system, in any mode but normal, on a block without a way down and without room.
void *FieldSystem_NewUndergroundTarget(FieldSystem *fieldSystem)
{
    UndergroundEnv *env = fieldSystem != nullptr && fieldSystem->locationMode == LOCATION_MODE_NORMAL
        ? NewEnterEnv(fieldSystem)
        : nullptr;
    if (env == nullptr) {
        Debug_AssertFailed();
    }
    return env;
}

s32 UndergroundEntry_Run(FieldTask *task)
{
    if (FieldTask_GetEnv(task) == nullptr) {
        // With a null environment there is nothing to free, but the objects still have to be let
        // go, or the player could not move.
        UnpauseObjects(FieldTask_GetFieldSystem(task));
        return 1;
    }
    return EnterTask(task);
}

namespace {

void SetRadar(FieldSystem *fieldSystem, void *radar)
{
    fieldSystem->undergroundState = radar;
}

void *GetRadar(FieldSystem *fieldSystem)
{
    return fieldSystem->undergroundState;
}

SaveData *SaveOf(FieldSystem *fieldSystem)
{
    return fieldSystem->saveData;
}

BgConfig *BgConfigOf(FieldSystem *fieldSystem)
{
    return fieldSystem->bgConfig;
}

// Without save data a flag reads as unset, and SetFlag does nothing.
bool CheckFlag(FieldSystem *fieldSystem, u32 flag)
{
    return fieldSystem->saveData != nullptr && VarsFlags_CheckFlag(SaveData_GetVarsFlags(fieldSystem->saveData), flag);
}

void SetFlag(FieldSystem *fieldSystem, u32 flag)
{
    if (fieldSystem->saveData != nullptr) {
        VarsFlags_SetFlag(SaveData_GetVarsFlags(fieldSystem->saveData), flag);
    }
}

bool IsTaskRunning(FieldSystem *fieldSystem)
{
    return FieldSystem_HasTask(fieldSystem);
}

// On false the three outputs are not written, so the caller must test the result before using
// them.
bool AvatarTile(FieldSystem *fieldSystem, s32 *x, s32 *z, s32 *facing)
{
    const auto *avatar = static_cast<const PlayerAvatar *>(fieldSystem->playerAvatar);
    if (avatar == nullptr) {
        return false;
    }
    *x = PlayerAvatar_GetX(avatar);
    *z = PlayerAvatar_GetZ(avatar);
    *facing = PlayerAvatar_GetDirection(avatar);
    return true;
}

// The whole matrix's land when the map keeps it, so that the sites do not
// depend on where the player stands; else the blocks streamed in.
bool IsBlocked(FieldSystem *fieldSystem, s32 x, s32 z)
{
    u16 attribute = 0;
    if (fieldSystem->terrainAttributes != nullptr) {
        // Bit 15 of the attribute marks a blocked tile: 0x8003 blocks, 0x0003 does not. A tile
        // whose attribute cannot be read counts as open.
        return TerrainOps_GetAttributePreloaded(fieldSystem, x, z, &attribute) != 0 && (attribute & 0x8000) != 0;
    }
    return TerrainAttributes_IsBlocked(fieldSystem, x, z);
}

bool MatrixSize(FieldSystem *fieldSystem, u32 *width, u32 *height)
{
    const MapMatrix *matrix = fieldSystem->mapMatrix;
    if (matrix == nullptr) {
        return false;
    }
    *width = MapMatrix_GetWidth(matrix);
    *height = MapMatrix_GetHeight(matrix);
    return true;
}

bool NationalIndex(FieldSystem *fieldSystem)
{
    return WildEncounter_IsNationalIndexOn(fieldSystem);
}

void RecordFind(FieldSystem *fieldSystem, u32 item, u32 count)
{
    TvTopic_RecordUndergroundFind(fieldSystem, item, count);
}

// The count stops at 65535 instead of wrapping round to 0. CountTrapHit and AddToVar keep to the
// same limit.
void CountFossil(FieldSystem *fieldSystem)
{
    if (fieldSystem->saveData == nullptr) {
        return;
    }
    u16 *count = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(fieldSystem->saveData), kFossilsDugVar);
    if (count != nullptr && *count < 0xFFFF) {
        ++*count;
    }
}

void CountTrapHit(FieldSystem *fieldSystem)
{
    if (fieldSystem->saveData == nullptr) {
        return;
    }
    u16 *count = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(fieldSystem->saveData), kTrapHitsVar);
    if (count != nullptr && *count < 0xFFFF) {
        ++*count;
    }
}

// Adds exactly one per call. The variable number is cut to 16 bits, so 0x14047 would reach
// variable 0x4047.
void AddToVar(FieldSystem *fieldSystem, u32 var)
{
    if (fieldSystem->saveData == nullptr) {
        return;
    }
    u16 *value = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(fieldSystem->saveData), static_cast<u16>(var));
    if (value != nullptr && *value < 0xFFFF) {
        ++*value;
    }
}

void RecordTrapCollector(FieldSystem *fieldSystem, u32 kind, u32 count)
{
    TvTopic_RecordUndergroundGoods(fieldSystem, kind, count);
}

void EndMap(FieldSystem *fieldSystem)
{
    FieldSystem_RequestMapEnd(fieldSystem);
}

bool IsMapRunning(FieldSystem *fieldSystem)
{
    return FieldSystem_IsMapProcessRunning(fieldSystem);
}

bool IsMapActive(FieldSystem *fieldSystem)
{
    // The process is tested first, so the map is asked whether it is active only while a process
    // runs.
    return FieldSystem_IsMapProcessRunning(fieldSystem) && FieldSystem_IsMapActive(fieldSystem);
}

// Does nothing while a map process runs, so a repeated call makes no second one.
void StartMap(FieldSystem *fieldSystem)
{
    if (!FieldSystem_IsMapProcessRunning(fieldSystem)) {
        FieldSystem_CreateMapProcess(fieldSystem);
    }
}

constexpr u32 kWarpWipeHeap = 4;
constexpr u32 kWarpWipeOutMain = 16;
constexpr u32 kWarpWipeOutSub = 18;
constexpr u32 kWarpWipeInMain = 17;
constexpr u32 kWarpWipeInSub = 19;
constexpr u32 kWarpWipeSteps = 6;
constexpr u32 kOwnerLeftMessage = 51;
constexpr u32 kSoloGreetingMessage = 68;
constexpr u32 kSoloGreetingSound = 1540;
constexpr u32 kGreetingDelayFrames = 11;
// The map made its palettes anew: the message boxes' lines come back.
constexpr u32 kWindowPaletteArchive = 50;
constexpr u32 kWindowPaletteMember = 52;
constexpr u32 kWindowPaletteOffset = 320;
constexpr u32 kWindowPaletteSize = 128;
constexpr u8 kBaseFrameLayer = 3;
constexpr u8 kBaseFrameStyle = 2;
// A cycle that never reaches a pausable state would hold the player
// frozen for ever: the warp goes on unpaused after this long.
constexpr u32 kPauseWaitFrames = 120;

// The states run in order up to WARP_ARRIVED, which branches: to the notice that the owner left,
// to the inside of a base, or straight to WARP_DONE. WARP_OWNER_LEFT and a delay that ends without
// a greeting also jump to WARP_DONE.
enum BaseWarpState : u32 {
    WARP_PAUSE,
    WARP_WIPE_OUT,
    WARP_WAIT_OUT,
    WARP_CLOSE,
    WARP_CHANGE,
    WARP_OPEN,
    WARP_WIPE_IN,
    WARP_ARRIVED,
    WARP_OWNER_LEFT,
    WARP_INSIDE,
    WARP_GREETING_DELAY,
    WARP_GREETING,
    WARP_GREETING_WAIT,
    WARP_DONE,
};

// Belongs to BaseWarpTask from the moment the task is started; the last state frees it.
struct BaseWarpEnv {
    u32 state;
    Location location;
    u8 connectedAtStart;
    u8 counter;
    u8 ownerLeft;
    u8 showSoloGreeting;
    // Frames spent waiting for the cycle to pause. It is 0 only on the first call, which is how
    // the one-time set-up is recognised.
    u32 pauseWait;
    // Whether the cycle really was paused, so that the end resumes only what the start had
    // stopped.
    u8 paused;
};

// Counts ids 0 to 7, one for each that answers with anything but 0. Without the link's isConnected
// function the count is 0.
u32 ConnectedCount()
{
    const UndergroundLinkOps &link = UndergroundLink_Get();
    u32 n = 0;
    for (u32 id = 0; link.isConnected != nullptr && id < 8; id++) {
        n += link.isConnected(id) != 0 ? 1 : 0;
    }
    return n;
}

// A link without an isWirelessOff function counts as having its wireless on.
bool WirelessOff()
{
    const UndergroundLinkOps &link = UndergroundLink_Get();
    return link.isWirelessOff != nullptr && link.isWirelessOff() != 0;
}

// The base warp moves the figure within the underground's map behind a
// wipe, with the cycle held still; the cycle's resume tells the host the
// step is over.
s32 BaseWarpTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<BaseWarpEnv *>(FieldTask_GetEnv(task));
    // Read afresh at each use, because the radar clears or replaces the field between frames and
    // sometimes within one state.
    auto radar = [&] { return static_cast<UndergroundRadar *>(fieldSystem->undergroundState); };
    auto *avatar = static_cast<PlayerAvatar *>(fieldSystem->playerAvatar);
    const s32 x = env->location.x;
    const s32 z = env->location.z;
    // Tests the tile the warp goes to, not the one the player stands on, so the value is the same
    // in every state.
    const bool inStrip = UndergroundBases_InStrip(static_cast<u32>(x), static_cast<u32>(z)) != 0;
    switch (env->state) {
    case WARP_PAUSE:
        if (env->pauseWait == 0) {
            UndergroundBases_SetActive(0);
            // No one joins the group while the figure is away: a searching
            // child looks for no parent until the warp is over.
            Underground_CloseLinkEntry();
            Comm_ClearReady();
            env->connectedAtStart = static_cast<u8>(ConnectedCount());
            UndergroundSpheres_Pause();
        }
        env->paused = static_cast<u8>(Underground_PauseCycle());
        // The first call raises the wait from 0 to 1, which also keeps the set-up from running
        // twice. If the cycle never pauses, the 120th call reaches the limit and goes on with
        // paused at 0.
        if (env->paused == 0 && ++env->pauseWait < kPauseWaitFrames) {
            return 0;
        }
        break;
    case WARP_WIPE_OUT:
        // Ends a wipe that may still be running, so that the new one does not start on top of it.
        // The wipe in does the same.
        ScreenWipe_Abort();
        ScreenWipe_Start(2, kWarpWipeOutMain, kWarpWipeOutSub, SCREEN_WIPE_BLACK, kWarpWipeSteps, 1, kWarpWipeHeap);
        UndergroundRadar_RequestEnd(radar());
        Sound_PlayEffect(kBaseWarpSound);
        break;
    case WARP_WAIT_OUT:
        // A radar still setting up took no end request: asked again.
        UndergroundRadar_RequestEnd(radar());
        // The map may be closed only when the screen is covered and the radar has gone.
        if (!ScreenWipe_IsDone() || radar() != nullptr) {
            return 0;
        }
        break;
    case WARP_CLOSE:
        FieldTask_CloseMap(task);
        break;
    case WARP_CHANGE:
        // The target is the underground's own map again: it is closed and opened anew at the other
        // tile, while mode, overlay and link stay as they are.
        FieldTask_ChangeMapTo(task, env->location.mapId, env->location.warpId, x, z, env->location.direction);
        break;
    case WARP_OPEN:
        FieldTask_OpenMap(task);
        break;
    case WARP_WIPE_IN:
        // The map's bottom screen may have brought it back already; a
        // second one would outlive the map's heap.
        if (fieldSystem->undergroundState == nullptr) {
            fieldSystem->undergroundState = UndergroundRadar_New(fieldSystem);
        }
        ScreenWipe_Abort();
        ScreenWipe_Start(1, kWarpWipeInMain, kWarpWipeInSub, SCREEN_WIPE_BLACK, kWarpWipeSteps, 1, kWarpWipeHeap);
        break;
    case WARP_ARRIVED:
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        // It is 0 only when wireless is off and the goal lies outside the strip. As
        // WARP_GREETING_DELAY asks for wireless off as well, the greeting appears only for a solo
        // player who arrives in the strip.
        env->showSoloGreeting = WirelessOff() && !inStrip ? 0 : 1;
        // Undoes the Comm_ClearReady of the warp's start.
        Comm_SetReady();
        CommPlayer_StopInput();
        Graphics_LoadPalette(kWindowPaletteArchive, kWindowPaletteMember, GRAPHICS_PALETTE_MAIN_BG, kWindowPaletteOffset,
            kWindowPaletteSize, HEAP_ID_FIELD);
        // The map made its layers anew: the questions' frame comes back.
        if (BgConfig *config = fieldSystem->bgConfig; config != nullptr) {
            WindowFrame_LoadGraphics(config, kBaseFrameLayer, kYesNoFrameTile, kYesNoFramePalette, kBaseFrameStyle,
                HEAP_ID_FIELD);
        }
        // The notice that the owner left comes first, so it and the greeting never show in the
        // same warp.
        if (env->ownerLeft != 0) {
            UndergroundBases_ShowWarpMessage(kOwnerLeftMessage);
            env->state = WARP_OWNER_LEFT;
        } else if (UndergroundBases_Get() != nullptr && UndergroundBases_Get()->insideBase != 0) {
            env->counter = 0;
            env->state = WARP_INSIDE;
        } else {
            env->state = WARP_DONE;
        }
        return 0;
    case WARP_OWNER_LEFT:
        // Someone linking meanwhile closes the notice by itself.
        if (UndergroundBases_IsWarpMessageRead(Input_NewKeys()) == 0 && !(env->connectedAtStart == 0 && ConnectedCount() > 1)) {
            // If nobody was connected at the start, a count of 2 ends the wait unread, while a
            // count of 1 does not.
            return 0;
        }
        UndergroundBases_CloseWarpMessage();
        env->state = WARP_DONE;
        return 0;
    case WARP_INSIDE:
        env->counter = 0;
        break;
    case WARP_GREETING_DELAY:
        // The counter is raised before the test: it returns at 1 to 11 and goes on at 12, so the
        // greeting comes after 11 frames of waiting.
        if (++env->counter <= kGreetingDelayFrames) {
            return 0;
        }
        env->state = WirelessOff() && env->showSoloGreeting != 0 ? WARP_GREETING : WARP_DONE;
        return 0;
    case WARP_GREETING:
        // The turn-about is the avatar's own for 8 frames: the linked
        // players' step would set its standing look over it.
        CommPlayer_HoldOwnSteps();
        MapObject_StartMovementAction(PlayerAvatar_GetMapObject(avatar),
            MovementAction_ForDirection(1, MOVEMENT_ACTION_WALK_IN_PLACE_FAST_UP));
        // Direction 1 holds while the greeting is open; WARP_GREETING_WAIT sets 0 once it has been
        // read.
        CommPlayer_SetOwnDirection(1);
        UndergroundBases_ShowWarpMessage(kSoloGreetingMessage);
        Sound_PlayEffect(kSoloGreetingSound);
        break;
    case WARP_GREETING_WAIT:
        if (UndergroundBases_IsWarpMessageRead(Input_NewKeys()) == 0) {
            return 0;
        }
        UndergroundBases_CloseWarpMessage();
        CommPlayer_SetOwnDirection(0);
        break;
    default: {
        u32 resumed = 0;
        // With wireless on, or inside the strip, the paused cycle is resumed. For a solo player
        // outside the strip resumed stays 0 and linking is taken up instead.
        if (!WirelessOff() || inStrip) {
            resumed = env->paused != 0 ? Underground_ResumeCycle() : 0;
        } else {
            // Out of a solo visit into the main area: linking again.
            Underground_ResumeLinking();
        }
        // Nothing else wakes the spheres the warp's start put to sleep.
        UndergroundSpheres_Resume();
        Underground_OpenLinkEntry();
        // Freed before the bases are told, which works because resumed is a local and nothing
        // below reads the environment.
        Heap_Free(env);
        UndergroundBases_FinishWarp(resumed);
        return 1;
    }
    }
    ++env->state;
    return 0;
}

// False means that no warp was started: another field task runs, there is no room, or the task
// could not be made. Nothing stays allocated then.
bool StartBaseWarp(FieldSystem *fieldSystem, s32 x, s32 z, s32 facing)
{
    if (FieldSystem_HasTask(fieldSystem)) {
        return false;
    }
    auto *env = static_cast<BaseWarpEnv *>(Heap_AllocFromTail(MAP_CHANGE_ENV_HEAP, sizeof(BaseWarpEnv)));
    if (env == nullptr) {
        return false;
    }
    *env = {};
    Location_Set(&env->location, UNDERGROUND_MAP, -1, x, z, facing);
    const UndergroundBases *bases = UndergroundBases_Get();
    // Copied at the start, so the choice made on arrival does not depend on what the bases' record
    // holds by then.
    env->ownerLeft = bases != nullptr ? bases->warp.ownerLeft : 0;
    if (FieldTask_Start(fieldSystem, BaseWarpTask, env) == nullptr) {
        Heap_Free(env);
        return false;
    }
    return true;
}

// Takes whole units and turns them into fixed point, at height 0 and unrotated. The result is the
// slot, or 255 when the field has no props or area data or the prop could not be added.
u32 AddProp(FieldSystem *fieldSystem, u32 model, s32 x, s32 z)
{
    auto *props = static_cast<MapProp *>(fieldSystem->mapProps);
    if (props == nullptr || fieldSystem->areaData == nullptr) {
        return 255;
    }
    const FixedVec3 position { x * FX_ONE, 0, z * FX_ONE };
    const FixedVec3 rotation {};
    const u32 slot = MapProp_Add(props, fieldSystem->areaData, model, &position, &rotation,
        static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations));
    return slot != MAP_PROP_NONE ? slot : 255;
}

void RemoveProp(FieldSystem *fieldSystem, u32 slot, u32 model)
{
    auto *props = static_cast<MapProp *>(fieldSystem->mapProps);
    const MapProp *prop = props != nullptr ? MapProp_GetActiveSlot(props, slot) : nullptr;
    // The model has to match, so a slot that has meanwhile been given to another prop is left
    // alone.
    if (prop != nullptr && MapProp_GetBuildingId(prop) == model) {
        MapProp_Clear(slot, props);
    }
}

// Wraps a step function of the underground as a field task. The work pointer is only passed
// through; it stays the property of whoever gave it.
struct UndergroundStep {
    s32 (*step)(void *work);
    void *work;
};

s32 RunUndergroundStep(FieldTask *task)
{
    auto *env = static_cast<UndergroundStep *>(FieldTask_GetEnv(task));
    // The step is called once per run of the task until it returns something other than 0. Only
    // the wrapper is freed after that, not the work.
    if (env->step(env->work) == 0) {
        return 0;
    }
    Heap_Free(env);
    return 1;
}

// Refuses while another field task runs. On false the step is never called, so the caller still
// has to deal with its work.
bool StartTask(FieldSystem *fieldSystem, s32 (*step)(void *work), void *work)
{
    if (FieldSystem_HasTask(fieldSystem)) {
        return false;
    }
    auto *env = static_cast<UndergroundStep *>(Heap_AllocFromTail(MAP_CHANGE_ENV_HEAP, sizeof(UndergroundStep)));
    if (env == nullptr) {
        return false;
    }
    *env = { step, work };
    if (FieldTask_Start(fieldSystem, RunUndergroundStep, env) == nullptr) {
        Heap_Free(env);
        return false;
    }
    return true;
}

// Sets or clears the hidden status bit; without a map object it does nothing.
void HideAvatar(FieldSystem *fieldSystem, u32 hidden)
{
    MapObject *object = PlayerAvatar_GetMapObject(static_cast<PlayerAvatar *>(fieldSystem->playerAvatar));
    if (object == nullptr) {
        return;
    }
    if (hidden != 0) {
        MapObject_SetStatus(object, MAP_OBJECT_HIDDEN);
    } else {
        MapObject_ClearStatus(object, MAP_OBJECT_HIDDEN);
    }
}

// The distances go to the camera unscaled, so they must already be fixed point, unlike the whole
// units AddProp takes.
void MoveCamera(FieldSystem *fieldSystem, s32 dx, s32 dz)
{
    if (fieldSystem->camera != nullptr) {
        const FixedVec3 delta { dx, 0, dz };
        Camera_Move(&delta, fieldSystem->camera);
    }
}

bool ScreenToTile(FieldSystem *fieldSystem, u32 screenX, u32 screenY, u32 *tileX, u32 *tileZ)
{
    if (fieldSystem->camera == nullptr) {
        return false;
    }
    GroundPicker picker {};
    GroundPicker_Init(&picker, fieldSystem->camera);
    s32 x = 0;
    s32 z = 0;
    // 1.0 is 4096, so a tile of 16 units is 65536 and a shift by 16 gives the tile number. The
    // mask keeps the place within a block of 32 tiles: x = 0x250000 is tile 37, which becomes 5.
    GroundPicker_ScreenToGround(&picker, screenX, screenY, &x, &z);
    // A tile is 16 units of 1.0.
    *tileX = static_cast<u32>(x >> 16) & 31;
    *tileZ = static_cast<u32>(z >> 16) & 31;
    return true;
}

void SetPropBlink(FieldSystem *fieldSystem, u32 slot, u32 phase)
{
    auto *props = static_cast<MapProp *>(fieldSystem->mapProps);
    MapProp_SetBlinkPhase(props != nullptr ? MapProp_GetActiveSlot(props, slot) : nullptr, phase);
}

void AddTrapBurst(FieldSystem *fieldSystem, s32 x, s32 z)
{
    FieldEffect_AddUgBurst(fieldSystem, x, 0, z);
}

void *AddTrapModel(FieldSystem *fieldSystem, s32 x, s32 z, u32 scale, u32 model)
{
    return FieldEffect_AddScaledModel(fieldSystem, x, z, static_cast<float>(scale), model);
}

// The pointer is cast unchecked, so it must be one that AddTrapModel returned. The same holds for
// RemoveMark and AddMark.
void RemoveTrapModel(FieldSystem *, void *model)
{
    ObjectPool_RemoveObject(static_cast<PoolObject *>(model));
}

// The mark goes on the avatar passed in, which need not be the field system's own. An avatar
// without a map object and an unknown kind both give null.
void *AddMark(FieldSystem *, void *avatar, u32 kind)
{
    MapObject *object = PlayerAvatar_GetMapObject(static_cast<PlayerAvatar *>(avatar));
    if (object == nullptr) {
        return nullptr;
    }
    switch (kind) {
    case FIELD_EFFECT_KIND_UG_MARK_A:
        return FieldEffect_AddUgMarkA(object);
    case FIELD_EFFECT_KIND_UG_MARK_B:
        return FieldEffect_AddUgMarkB(object);
    case FIELD_EFFECT_KIND_UG_MARK_C:
        return FieldEffect_AddUgMarkC(object);
    default:
        return nullptr;
    }
}

void RemoveMark(FieldSystem *, void *mark)
{
    ObjectPool_RemoveObject(static_cast<PoolObject *>(mark));
}

void SetAvatarHeight(FieldSystem *fieldSystem, s32 height)
{
    if (auto *avatar = static_cast<PlayerAvatar *>(fieldSystem->playerAvatar); avatar != nullptr) {
        PlayerAvatar_SetHeight(avatar, height);
    }
}

constexpr u32 kScrollArrowsHeap = 4;

// Both arrows start hidden and stay so until ShowScrollArrows turns them on.
void *NewScrollArrows(s16 x, s16 upY, s16 downY)
{
    ScrollArrows *arrows = ScrollArrows_New(kScrollArrowsHeap);
    if (arrows != nullptr) {
        ScrollArrows_SetPositions(arrows, x, upY, downY);
        ScrollArrows_SetVisible(arrows, SCROLL_ARROW_UP, 0);
        ScrollArrows_SetVisible(arrows, SCROLL_ARROW_DOWN, 0);
    }
    return arrows;
}

// Visibility is set for both arrows before the update, so the update works with the new values at
// once.
void ShowScrollArrows(void *arrows, u32 up, u32 down)
{
    auto *pair = static_cast<ScrollArrows *>(arrows);
    ScrollArrows_SetVisible(pair, SCROLL_ARROW_UP, up);
    ScrollArrows_SetVisible(pair, SCROLL_ARROW_DOWN, down);
    ScrollArrows_Update(pair);
}

void FreeScrollArrows(void *arrows)
{
    ScrollArrows_Free(static_cast<ScrollArrows *>(arrows));
}

void *AddCursorModel(FieldSystem *fieldSystem)
{
    return BaseCursor_Add(fieldSystem);
}

// The cursor must come from AddCursorModel: the table passes it as a void pointer, and the cast
// back is unchecked.
void PlaceCursorModel(void *cursor, u32 tileX, u32 tileZ, u32 visible)
{
    BaseCursor_Place(static_cast<FieldMapTask *>(cursor), tileX, tileZ, visible);
}

void RemoveCursorModel(void *cursor)
{
    BaseCursor_Remove(static_cast<FieldMapTask *>(cursor));
}

} // namespace

// The entries are matched by position, so their order must follow the members of
// UndergroundFieldAccess. Swapping two with the same signature, such as CountFossil and EndMap,
// would compile without complaint and call the wrong one.
const UndergroundFieldAccess UndergroundTransfer_FieldAccess = {
    SetRadar, GetRadar, SaveOf, BgConfigOf, CheckFlag, SetFlag, IsTaskRunning, AvatarTile, IsBlocked, MatrixSize,
    NationalIndex, nullptr, RecordFind, CountFossil, EndMap, IsMapRunning, StartMap, IsMapActive, CountTrapHit,
    RecordTrapCollector, StartBaseWarp, AddProp, RemoveProp,
    AddTrapBurst, AddTrapModel, RemoveTrapModel, SetAvatarHeight, FieldSystem_StartUndergroundTransfer, AddToVar,
    AddMark, RemoveMark, NewScrollArrows, ShowScrollArrows, FreeScrollArrows, TvTopic_RecordFlagCaptured,
    TvTopic_RecordFlagLost, TvTopic_RecordFlagsDelivered, SetPropBlink, StartTask, HideAvatar, MoveCamera,
    ScreenToTile, [](FieldSystem *fieldSystem, u32 model) { return FieldMap_ReplaceBasePc(fieldSystem, model) != 0; },
    AddCursorModel, PlaceCursorModel, RemoveCursorModel,
};
