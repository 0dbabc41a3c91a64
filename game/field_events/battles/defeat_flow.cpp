/*
 * Runs the defeat sequence as a state machine that takes one step per call and returns 1 when it
 * ends. The states share nothing but the state word; the place and the party are read from the
 * save. That is why the flow needs no environment and another task can turn into it, provided its
 * state word is 0 (STATE_CLOSE). The next state is written in the same call that starts the
 * message or the script, so the flow goes on from there once that child has ended.
 */
#include "game/field_events/battles/defeat_flow.h"

#include "game/data/creature/creature_forms.h"
#include "game/data/storage/party.h"
#include "game/field/map/heal_spot.h"
#include "game/field/player/field_input.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/sound/sound.h"

namespace {

constexpr u16 kPartnerVar = 0x403F;
constexpr u32 kFirstHealSpot = 1;
constexpr s32 kDark = -16;
// This is 63 without the bit of value 8, so one plane of the main screen is left out of the
// darkening.
constexpr u32 kMainDarkPlanes = 55;
constexpr u32 kAllPlanes = 63;

enum DefeatState : u32 {
    STATE_CLOSE,
    STATE_CARRY,
    STATE_FADE_MUSIC,
    STATE_WAIT_MUSIC,
    STATE_MESSAGE,
    STATE_OPEN,
    STATE_ARRIVAL_SCRIPT,
    STATE_FINISH,
};

FieldSaveState *StateOf(FieldSystem *fieldSystem)
{
    return SaveData_GetFieldSaveState(fieldSystem->saveData);
}

// A saved spot outside 1-20 counts as spot 1 for the arrival and its script.
u32 HealSpotOf(FieldSystem *fieldSystem)
{
    const u32 spot = FieldSaveState_GetHealSpot(StateOf(fieldSystem));
    return spot >= 1 && spot <= HEAL_SPOT_COUNT ? spot : kFirstHealSpot;
}

void RefreshItemForms(FieldSystem *fieldSystem)
{
    Party *party = SaveData_GetParty(fieldSystem->saveData);
    // A missing party counts as empty, so the loop does not run.
    const u32 count = party != nullptr ? Party_GetCount(party) : 0;
    for (u32 slot = 0; slot < count; ++slot) {
        Creature_UpdateItemForm(Party_GetCreature(party, slot));
    }
}

void CarryToHealSpot(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    RefreshItemForms(fieldSystem);
    FieldSaveState *state = StateOf(fieldSystem);
    const u32 spot = HealSpotOf(fieldSystem);
    Location arrival;
    HealSpot_GetArrivalLocation(spot, &arrival);
    // Writes straight into the save, through the pointer to its escape location.
    HealSpot_GetLocation(spot, FieldSaveState_GetEscapeLocation(state));
    FieldTask_ChangeMap(task, &arrival);
    FieldSystem_ClearFlag(fieldSystem, FLAG_PARTNER_FOLLOWS);
    if (u16 *partner = FieldSystem_GetVarPointer(fieldSystem, kPartnerVar)) {
        *partner = 0;
    }
}

// A field made without its process block (tests, link rooms) runs no map.
bool MapRunning(const FieldSystem *fieldSystem)
{
    return fieldSystem->processBlock != nullptr && FieldSystem_IsMapProcessRunning(fieldSystem);
}

} // namespace

s32 FieldTask_RunDefeatFlow(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case STATE_CLOSE:
        // Later states use the save without testing it, so this check has to come before them. It
        // ends the flow with nothing changed.
        if (fieldSystem->saveData == nullptr || FieldSystem_GetPlayerAvatar(fieldSystem) == nullptr) {
            return 1;
        }
        if (MapRunning(fieldSystem)) {
            FieldTask_FadeOutAndCloseMap(task);
        }
        *state = STATE_CARRY;
        return 0;
    case STATE_CARRY:
        CarryToHealSpot(task);
        *state = STATE_FADE_MUSIC;
        return 0;
    case STATE_FADE_MUSIC:
        Sound_StartBgmFadeOut(0, DEFEAT_MUSIC_FADE_FRAMES);
        *state = STATE_WAIT_MUSIC;
        return 0;
    case STATE_WAIT_MUSIC:
        // The state repeats until the fade counter reaches 0; stopping the music earlier would cut
        // the fade short.
        if (Sound_GetFadeCounter() != 0) {
            return 0;
        }
        FieldMusic_StopAll();
        *state = STATE_MESSAGE;
        return 0;
    case STATE_MESSAGE:
        BlendFade_SetLevel(kDark, kMainDarkPlanes, BLEND_FADE_MAIN);
        BlendFade_SetLevel(kDark, kAllPlanes, BLEND_FADE_SUB);
        FieldTask_ShowDefeatMessage(fieldSystem, task);
        *state = STATE_OPEN;
        return 0;
    case STATE_OPEN:
        if (fieldSystem->processBlock != nullptr) {
            FieldTask_OpenMap(task);
        }
        *state = STATE_ARRIVAL_SCRIPT;
        return 0;
    case STATE_ARRIVAL_SCRIPT: {
        // Undoes the -16 levels that STATE_MESSAGE set on the two screens, before the script
        // starts.
        BlendFade_SetLevel(0, kAllPlanes, BLEND_FADE_BOTH);
        // Uses the same clamped spot as CarryToHealSpot, so a saved 0 or 25 leads both to the tile
        // of spot 1 and to script 2020.
        const bool first = HealSpotOf(fieldSystem) == kFirstHealSpot;
        ScriptManager_StartAsChildTask(task, first ? DEFEAT_SCRIPT_FIRST_HEAL_SPOT : DEFEAT_SCRIPT_OTHER_HEAL_SPOT,
            nullptr, nullptr);
        *state = STATE_FINISH;
        return 0;
    }
    default:
        return 1;
    }
}

void FieldTask_StartDefeat(FieldTask *task)
{
    if (task == nullptr) {
        return;
    }
    FieldTask_Call(task, FieldTask_RunDefeatFlow, nullptr);
}
