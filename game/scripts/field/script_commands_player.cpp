// The player from scripts: the field actions (wall climb, surf, waterfall,
// spin pose) as child flows, the cut-in, the bicycle with its music, and
// the avatar's form, facing and state requests.
#include "game/data/storage/party.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field/player/player_actions.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_forms.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/scenes/field_cut_in.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/records/trainer_info.h"

namespace {

constexpr u16 kCyclingMusic = 1152;
constexpr u16 kOverrideMusic703 = 1189;
constexpr u32 kCutInVariant = 0;

enum FieldAction : u32 {
    FIELD_ACTION_WALL_CLIMB,
    FIELD_ACTION_SURF,
    FIELD_ACTION_WATERFALL,
};

PlayerAvatar *AvatarOf(ScriptContext *context)
{
    return context->fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(context->fieldSystem) : nullptr;
}

void **EffectHandle(ScriptContext *context)
{
    return static_cast<void **>(ScriptManager_GetFieldAddress(ScriptContext_GetManager(context),
        SCRIPT_FIELD_EFFECT_HANDLE));
}

// The actions need the player's object; without it they would start nothing
// and the run would wait for a child that never came.
FieldTask *ActionTask(ScriptContext *context)
{
    PlayerAvatar *avatar = AvatarOf(context);
    if (avatar == nullptr || PlayerAvatar_GetMapObject(avatar) == nullptr) {
        Script_Log("script %u: no player for a field action, at offset 0x%X", context->scriptId, context->pc);
        return nullptr;
    }
    return ScriptContext_GetFlowTask(context);
}

s32 StartAction(ScriptContext *context, FieldAction action)
{
    const u16 slot = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    FieldTask *task = ActionTask(context);
    if (task == nullptr) {
        return 0;
    }
    PlayerAvatar *avatar = AvatarOf(context);
    const s32 facing = PlayerAvatar_GetDirection(avatar);
    switch (action) {
    case FIELD_ACTION_WALL_CLIMB:
        FieldTask_CallWallClimb(task, facing, slot);
        break;
    case FIELD_ACTION_SURF:
        if (context->fieldSystem->grassRadar != nullptr) {
            GrassRadar_Reset(static_cast<GrassRadar *>(context->fieldSystem->grassRadar));
        }
        FieldTask_CallSurfStart(task,
            PlayerAvatar_IsOrientationUpright(avatar) ? facing : PlayerAvatar_GetMovementDirection(avatar), slot);
        break;
    case FIELD_ACTION_WATERFALL:
        FieldTask_CallWaterfall(task, facing, slot);
        break;
    }
    return 1;
}

void EndCutIn(void *cutIn)
{
    FieldCutIn_End(static_cast<FieldCutIn *>(cutIn));
}

s32 WhileCutInPlays(ScriptContext *context)
{
    auto *cutIn = static_cast<FieldCutIn *>(ScriptEffect_Get(ScriptContext_GetManager(context), SCRIPT_EFFECT_CUT_IN));
    if (cutIn != nullptr && !FieldCutIn_IsDone(cutIn)) {
        return 0;
    }
    ScriptEffect_Release(ScriptContext_GetManager(context));
    return 1;
}

u16 *ReadResult(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    return ScriptContext_HasEnded(context) ? nullptr : result;
}

} // namespace

s32 ScriptCmd_WallClimb(ScriptContext *context)
{
    return StartAction(context, FIELD_ACTION_WALL_CLIMB);
}

s32 ScriptCmd_StartSurf(ScriptContext *context)
{
    return StartAction(context, FIELD_ACTION_SURF);
}

s32 ScriptCmd_Waterfall(ScriptContext *context)
{
    return StartAction(context, FIELD_ACTION_WATERFALL);
}

s32 ScriptCmd_PlayFieldCutIn(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    void **handle = EffectHandle(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || handle == nullptr || save == nullptr) {
        return 0;
    }
    Party *party = SaveData_GetParty(save);
    if (party == nullptr || slot >= Party_GetCount(party)) {
        return 0;
    }
    if (*handle != nullptr) {
        Script_Log("script %u: the run's effect is still held; no cut-in", context->scriptId);
        return 0;
    }
    FieldCutIn *cutIn = FieldCutIn_Start(context->fieldSystem, kCutInVariant, Party_GetCreature(party, slot),
        TrainerInfo_GetGender(SaveData_GetTrainerInfo(save)));
    if (cutIn == nullptr) {
        return 0;
    }
    ScriptEffect_Hold(ScriptContext_GetManager(context), cutIn, SCRIPT_EFFECT_CUT_IN, EndCutIn);
    ScriptContext_WaitFor(context, WhileCutInPlays);
    return 1;
}

s32 ScriptCmd_SpinPose(ScriptContext *context)
{
    FieldTask *task = ActionTask(context);
    if (task == nullptr) {
        return 0;
    }
    FieldTask_CallSpinPose(task);
    return 1;
}

s32 ScriptCmd_IsCycling(ScriptContext *context)
{
    if (u16 *result = ReadResult(context)) {
        PlayerAvatar *avatar = AvatarOf(context);
        *result = avatar != nullptr && PlayerAvatar_GetForm(avatar) == PLAYER_FORM_CYCLING ? 1 : 0;
    }
    return 0;
}

s32 ScriptCmd_GetPlayerForm(ScriptContext *context)
{
    if (u16 *result = ReadResult(context)) {
        PlayerAvatar *avatar = AvatarOf(context);
        *result = avatar != nullptr ? static_cast<u16>(PlayerAvatar_GetForm(avatar)) : 0;
    }
    return 0;
}

s32 ScriptCmd_GetPlayerDirection(ScriptContext *context)
{
    if (u16 *result = ReadResult(context)) {
        PlayerAvatar *avatar = AvatarOf(context);
        *result = avatar != nullptr ? static_cast<u16>(PlayerAvatar_GetDirection(avatar)) : 0;
    }
    return 0;
}

s32 ScriptCmd_SetCycling(ScriptContext *context)
{
    const u8 on = ScriptContext_ReadByte(context);
    PlayerAvatar *avatar = AvatarOf(context);
    FieldSystem *fieldSystem = context->fieldSystem;
    if (ScriptContext_HasEnded(context) || avatar == nullptr || fieldSystem->saveData == nullptr
        || fieldSystem->location == nullptr) {
        return 0;
    }
    if (on == 1) {
        FieldMusic_SetOverride(fieldSystem, kCyclingMusic);
        FieldMusic_Change(fieldSystem, kCyclingMusic, FIELD_MUSIC_CHANGE_NORMAL);
        PlayerAvatar_AddRequestBits(avatar, PLAYER_REQUEST_CYCLE);
        PlayerAvatar_ApplyStateRequests(avatar);
        return 0;
    }
    PlayerAvatar_AddRequestBits(avatar, PLAYER_REQUEST_WALK);
    PlayerAvatar_ApplyStateRequests(avatar);
    FieldMusic_ClearOverride(fieldSystem);
    FieldMusic_Change(fieldSystem, FieldMusic_GetForMap(fieldSystem, fieldSystem->location->mapId),
        FIELD_MUSIC_CHANGE_NORMAL);
    return 0;
}

s32 ScriptCmd_SetMusicOverride1189(ScriptContext *context)
{
    if (context->fieldSystem != nullptr && context->fieldSystem->saveData != nullptr) {
        FieldMusic_SetOverride(context->fieldSystem, kOverrideMusic703);
    }
    return 0;
}

s32 ScriptCmd_SetRollDownSlopes(ScriptContext *context)
{
    const u8 flag = ScriptContext_ReadByte(context);
    PlayerAvatar *avatar = AvatarOf(context);
    if (ScriptContext_HasEnded(context) || avatar == nullptr) {
        return 0;
    }
    if (flag == 1) {
        PlayerAvatar_SetStateBits(avatar, PLAYER_STATE_ROLL_DOWN_SLOPES);
    } else {
        PlayerAvatar_ClearStateBits(avatar, PLAYER_STATE_ROLL_DOWN_SLOPES);
    }
    return 0;
}

s32 ScriptCmd_RequestPlayerState(ScriptContext *context)
{
    const u16 bits = ScriptContext_ReadU16(context);
    PlayerAvatar *avatar = AvatarOf(context);
    if (!ScriptContext_HasEnded(context) && avatar != nullptr) {
        PlayerAvatar_AddRequestBits(avatar, bits);
    }
    return 0;
}

s32 ScriptCmd_ApplyPlayerStateRequests(ScriptContext *context)
{
    if (PlayerAvatar *avatar = AvatarOf(context)) {
        PlayerAvatar_ApplyStateRequests(avatar);
    }
    return 0;
}
