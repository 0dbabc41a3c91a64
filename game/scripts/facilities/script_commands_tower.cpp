// The battle tower's reception commands (474-484): the challenge record's
// life, the sub-commands of 477 on it, a partner candidate's creatures,
// trophies, the link blocks and the downloaded room bytes. Sub-commands
// that need the record do nothing (dest 0) without one; an index past its
// range gives 0 and changes nothing.
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/tower_challenge_save.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/facilities/facility_tasks.h"
#include "game/field_events/facilities/tower_services.h"
#include "game/link/comm_command.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/facilities/script_commands_facility.h"
#include "game/scripts/tower/battle_tower.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include "os/startup/os_reset.h"

#include <cstring>

namespace {

// Most commands here act on one BattleTower held through the field system's facilityCommandData
// pointer: ScriptCmd_InitBattleTower puts it there, Tower fetches it, and the free and reset
// commands take it away. ScriptCmd_BattleTowerCommand passes a sub-command number, an argument and
// a destination to RunSubCommand, which turns back those that need a record when none is held. A
// link exchange packs and sends a block from the record, then waits until its receive count
// reaches two. Trophies, room bytes and some sub-commands use the save data directly and work
// without a record.
constexpr u32 kFlagSpecialLocation = 2406;
constexpr u32 kFacilityFlagScripts = 5;
constexpr u32 kCommandPartnerInfo = 62;
constexpr u32 kCommandTrainerIds = 63;
constexpr u32 kCommandRetire = 64;
// Indexed by the partner index, so the order must follow that of the record's candidates.
constexpr u8 kPartnerGraphics[TOWER_CANDIDATES] = { 141, 145, 142, 143, 144 };
constexpr u16 kGraphicsFemale = 97;
constexpr u16 kGraphicsMale = 0;
// Offsets into the downloads block: the first two answer ScriptCmd_GetTowerRoomInfo, the third
// ScriptCmd_GetTowerRoomValue.
constexpr u32 kRoomBytes[3] = { 259, 258, 255 };
constexpr u32 kRoomCountByte = 254;

// Shared by all scripts and kept until it is set again; null means the plain system reset.
TowerResetHandler sResetHandler = nullptr;

// Null when there is no field system as well as when no record is held, so callers need a single
// test for both.
BattleTower *Tower(ScriptContext *context)
{
    return context->fieldSystem != nullptr ? static_cast<BattleTower *>(context->fieldSystem->facilityCommandData)
                                           : nullptr;
}

// The selection result is held under its own kind, so that no other
// command reads it as its block and the run's end gives it back.
void **AppArgsCell(ScriptContext *context)
{
    return ScriptAppArgs_GetCell(ScriptContext_GetManager(context), SCRIPT_APP_TOWER_SELECTION);
}

const u8 *Downloads(SaveData *save)
{
    return reinterpret_cast<const u8 *>(SaveData_GetFacilityDownloads(save));
}

u16 GraphicsForGender(u32 gender)
{
    return gender != 0 ? kGraphicsFemale : kGraphicsMale;
}

void SetSpecialLocation(ScriptContext *context)
{
    FieldSystem *fieldSystem = context->fieldSystem;
    Location *special = FieldSaveState_GetSpecialLocation(SaveData_GetFieldSaveState(fieldSystem->saveData));
    const Location *current = fieldSystem->location;
    // With either location missing, the flag is not set, so it never marks a location that was not
    // written here.
    if (special == nullptr || current == nullptr) {
        return;
    }
    // The avatar's own position is used when there is one; otherwise the coordinates of the
    // current location stand in.
    const auto *avatar = static_cast<const PlayerAvatar *>(fieldSystem->playerAvatar);
    *special = { current->mapId, -1, avatar != nullptr ? PlayerAvatar_GetX(avatar) : current->x,
        avatar != nullptr ? PlayerAvatar_GetZ(avatar) : current->z, 0 };
    FieldSystem_SetFlag(fieldSystem, kFlagSpecialLocation);
}

// Keep this in step with the switch below: a sub-command that uses the record without testing it
// must be covered here, or it would run on a null pointer.
bool NeedsRecord(u32 sub)
{
    return (sub >= 30 && sub <= 58) || (sub == 1);
}

// The sub-commands that wait return 1; dest untouched unless set.
s32 RunSubCommand(ScriptContext *context, u32 sub, u16 a, u16 destId, u16 *dest)
{
    SaveData *save = ScriptContext_GetSaveData(context);
    BattleTower *tower = Tower(context);
    FacilityPlayer *player = SaveData_GetFacilityPlayer(save);
    // Sub-command 1 reads the record only to find the party size, so with a size in a it may run
    // without one.
    if (NeedsRecord(sub) && tower == nullptr && !(sub == 1 && a != 0)) {
        ScriptVar_Store(dest, 0);
        return 0;
    }
    switch (sub) {
    case 1:
        // A nonzero a is the party size to check; 0 takes the record's, which the test above has
        // made sure exists.
        ScriptVar_Store(dest, BattleTower_CanPartyEnter(a != 0 ? a : tower->partySize, save, true));
        return 0;
    case 2:
        if (sResetHandler != nullptr) {
            sResetHandler(0);
        } else {
            OS_ResetSystem(0);
        }
        return 0;
    case 3:
        TowerChallengeSave_Clear(SaveData_GetTowerChallengeSave(save));
        return 0;
    case 4:
        ScriptVar_Store(dest, TowerChallengeSave_IsSaved(SaveData_GetTowerChallengeSave(save)) ? 1 : 0);
        return 0;
    case 5:
        SetSpecialLocation(context);
        return 0;
    case 6:
        FieldSystem_ClearFlag(context->fieldSystem, kFlagSpecialLocation);
        return 0;
    case 8:
        ScriptVar_Store(dest, BattleTower_GetCurrentStreak(save, a));
        return 0;
    case 9:
        // Passes no record, so unlike 54 it can be used while none is held.
        ScriptVar_Store(dest, BattleTower_UpdateRank(nullptr, save, 2));
        return 0;
    case 10:
        ScriptVar_Store(dest, FacilityPlayer_UpdateRank(player, FACILITY_OP_READ));
        return 0;
    case 11:
        // Only the low byte of a counts: 256 clears the flag and 257 sets it.
        FacilityPlayer_UpdateFlag(player, kFacilityFlagScripts, (a & 0xFF) != 0 ? FACILITY_OP_SET : FACILITY_OP_CLEAR);
        return 0;
    case 12:
        ScriptVar_Store(dest, FacilityPlayer_UpdateFlag(player, kFacilityFlagScripts, FACILITY_OP_READ));
        return 0;
    case 14:
        ScriptVar_Store(dest, BattleTower_DropSavedChallenge(save));
        return 0;
    case 15:
        ScriptVar_Store(dest, Downloads(save)[kRoomCountByte]);
        return 0;
    case 16:
        // The room is not started without a flow task; dest gets 1 at once and the script does not
        // wait.
        if (dest == nullptr || ScriptContext_GetFlowTask(context) == nullptr) {
            ScriptVar_Store(dest, 1);
            return 0;
        }
        // The destination is also an input: its present value is passed on, so the script must set
        // it before this call.
        OnlineBattleRoom_Start(context->fieldSystem, a, destId, *dest);
        return 1;
    case 30: {
        // A cell that still holds something is not overwritten. The script then goes on without
        // waiting and dest is unchanged.
        if (AppArgsCell(context) == nullptr || *AppArgsCell(context) != nullptr) {
            return 0;
        }
        FieldTask *task = ScriptContext_GetFlowTask(context);
        if (task == nullptr) {
            return 0;
        }
        // The cell itself is handed over, not its contents, and 31 reads the selection from the
        // same cell, so 30 has to come first.
        BattleTower_StartPartySelect(tower, task, AppArgsCell(context));
        return 1;
    }
    case 31:
        ScriptVar_Store(dest, BattleTower_ReadPartySelection(tower, AppArgsCell(context), save));
        return 0;
    case 32:
        ScriptVar_Store(dest, BattleTower_CheckSelection(tower, save));
        return 0;
    case 35:
        ScriptVar_Store(dest, BattleTower_IsSetComplete(tower));
        return 0;
    case 37:
        BattleTower_RecordLoss(tower, save);
        return 0;
    case 38:
        BattleTower_RecordSetCleared(tower, save, static_cast<JournalPage *>(context->fieldSystem->journalPage));
        return 0;
    case 39:
        BattleTower_SaveChallenge(tower);
        return 0;
    case 41:
        // The opponent index is 0 or 1; anything higher gives 0 without asking the record.
        ScriptVar_Store(dest, a <= 1 ? BattleTower_GetOpponentGraphicsId(tower, a) : 0);
        return 0;
    case 43:
        ScriptVar_Store(dest, BattleTower_GetMode(tower));
        return 0;
    case 45:
        ScriptVar_Store(dest, BattleTower_GetSingleRibbonLevel(tower));
        return 0;
    case 47:
        // Accepted and does nothing, which keeps it from reaching the assertion in the default
        // case. The destination keeps its value.
        return 0;
    case 48:
        ScriptVar_Store(dest, BattleTower_GiveSingleRibbon(tower, save));
        return 0;
    case 49:
        ScriptVar_Store(dest, BattleTower_GiveModeRibbon(tower, save));
        return 0;
    case 50:
        BattleTower_SetPartnerIndex(tower, a & 7);
        // The mask keeps 0-7, so 9 becomes 1. That range can be wider than the candidates, which
        // is why 55 tests the index before using its table.
        return 0;
    case 51:
        ScriptVar_Store(dest, BattleTower_GetPartnerIndex(tower));
        return 0;
    case 52:
        BattleTower_ChooseTrainers(tower, save);
        return 0;
    case 53:
        ScriptVar_Store(dest, a < TOWER_SLOTS ? tower->slots[a] : 0);
        return 0;
    case 54:
        ScriptVar_Store(dest, BattleTower_UpdateRank(tower, save, 1));
        return 0;
    case 55: {
        // Only the low byte selects: 2 gives the partner index, 1 the partner's graphics and any
        // other value the player's own.
        const u32 which = a & 0xFF;
        const u32 index = BattleTower_GetPartnerIndex(tower);
        if (which == 2) {
            ScriptVar_Store(dest, index);
        } else if (which == 1) {
            // In multi mode the graphics follow the chosen candidate, so index 2 gives 142; in
            // other modes they follow the partner's gender.
            ScriptVar_Store(dest,
                tower->mode == TOWER_MODE_MULTI ? (index < TOWER_CANDIDATES ? kPartnerGraphics[index] : 0)
                                                : GraphicsForGender(tower->partnerGender));
        } else {
            ScriptVar_Store(dest, GraphicsForGender(tower->gender));
        }
        return 0;
    }
    case 56:
        BattleTower_GeneratePartners(tower);
        return 0;
    case 57:
        ScriptVar_Store(dest, BattleTower_InitSeed(tower, save));
        return 0;
    case 58:
        // Clears the whole buffer, so no bytes of an earlier exchange remain in it.
        std::memset(tower->receiveBuffer, 0, sizeof tower->receiveBuffer);
        return 0;
    case 100:
        // Answers 1 when no record is held, so it has to stay outside NeedsRecord.
        ScriptVar_Store(dest, tower == nullptr ? 1 : 0);
        return 0;
    default:
        // Gaps in the handled range, such as 33, also arrive here when a record is held; without
        // one they have already returned 0 above.
        Debug_AssertFailed();
        ScriptVar_Store(dest, 0);
        return 0;
    }
}

// Checked repeatedly while the script waits; 0 keeps it waiting and 1 lets it go on.
s32 WaitForTowerBlock(ScriptContext *context)
{
    BattleTower *tower = Tower(context);
    // If the record goes away during the wait no count can be reached, so the wait ends and the
    // answer variable is left alone.
    if (tower == nullptr) {
        return 1;
    }
    // Both copies of every block, the trainer ids' too: ending on one left
    // the other to count toward the next step, which then ended before the
    // partner's block came, and let the child go on with its own ids.
    const u32 needed = 2;
    if (tower->receiveCount < needed) {
        return 0;
    }
    // Starts the next exchange from zero; a count left at 2 would end the next wait at once.
    tower->receiveCount = 0;
    // The variable is looked up by id only now, and an id that has no variable loses the answer
    // but still ends the wait.
    if (u16 *var = FieldSystem_GetVarPointer(context->fieldSystem, tower->answerVar)) {
        *var = tower->answer;
    }
    return 1;
}

} // namespace

// Passing null brings back the system reset for sub-command 2.
void TowerCommands_SetResetHandler(TowerResetHandler handler)
{
    sResetHandler = handler;
}

s32 ScriptCmd_ResetBattleTower(ScriptContext *context)
{
    if (context->fieldSystem == nullptr) {
        return 0;
    }
    // A record still held here would be lost with the pointer: it is
    // given back first (and reported by the clear).
    auto **cell = reinterpret_cast<BattleTower **>(&context->fieldSystem->facilityCommandData);
    // The pointer is copied out before its cell goes to BattleTower_ClearPointer, so the record
    // can still be freed afterwards.
    BattleTower *held = *cell;
    BattleTower_ClearPointer(cell);
    BattleTower_Free(held);
    return 0;
}

s32 ScriptCmd_InitBattleTower(ScriptContext *context)
{
    const u16 resume = ScriptContext_ReadHalfWord(context);
    const u16 mode = ScriptContext_ReadHalfWord(context);
    // Tested before the old record is freed, so a script that has ended leaves the held one in
    // place.
    if (ScriptContext_HasEnded(context) || ScriptContext_GetSaveData(context) == nullptr) {
        return 0;
    }
    // A record still held is given back first: one challenge at a time.
    BattleTower_Free(Tower(context));
    context->fieldSystem->facilityCommandData = BattleTower_New(ScriptContext_GetSaveData(context), resume, mode);
    return 0;
}

s32 ScriptCmd_FreeBattleTower(ScriptContext *context)
{
    if (BattleTower *tower = Tower(context)) {
        BattleTower_Free(tower);
        // Emptying the pointer makes Tower give null from here on, so a second free does nothing
        // and later commands see no record.
        context->fieldSystem->facilityCommandData = nullptr;
    }
    return 0;
}

s32 ScriptCmd_BattleTowerCommand(ScriptContext *context)
{
    const u16 sub = ScriptContext_ReadHalfWord(context);
    const u16 a = ScriptContext_GetVar(context);
    const u16 destId = ScriptContext_ReadHalfWord(context);
    if (ScriptContext_HasEnded(context) || ScriptContext_GetSaveData(context) == nullptr) {
        return 0;
    }
    // The destination goes along both as an id and as a pointer, because sub-command 16 hands the
    // id on to the room.
    return RunSubCommand(
        context, sub, a, destId, ScriptManager_GetVarPointer(context->fieldSystem, context->manager, destId));
}

s32 ScriptCmd_GetTowerPartnerCreature(ScriptContext *context)
{
    const u16 candidate = ScriptContext_GetVar(context);
    const u16 creature = ScriptContext_GetVar(context);
    u16 *species = ScriptContext_GetVarPointer(context);
    u16 *item = ScriptContext_GetVarPointer(context);
    // An ended script is treated as having no record, so all failures share the one path that
    // stores two zeros.
    BattleTower *tower = ScriptContext_HasEnded(context) ? nullptr : Tower(context);
    if (tower == nullptr || candidate >= TOWER_CANDIDATES || creature >= TOWER_TRAINER_CREATURES) {
        ScriptVar_Store(species, 0);
        ScriptVar_Store(item, 0);
        return 0;
    }
    const FacilityCreature &chosen = tower->candidates[candidate].creatures[creature];
    // Keeps the low 11 bits, so 0x0819 gives 0x019 = 25.
    ScriptVar_Store(species, chosen.speciesForm & 0x7FF);
    ScriptVar_Store(item, chosen.item);
    return 0;
}

s32 ScriptCmd_GiveTowerTrophy(ScriptContext *context)
{
    u16 *dest = ScriptContext_GetVarPointer(context);
    // When the script has ended or there is no save data, nothing is given and dest keeps its old
    // value.
    if (!ScriptContext_HasEnded(context) && ScriptContext_GetSaveData(context) != nullptr) {
        ScriptVar_Store(dest, TowerTrophy_Give(ScriptContext_GetSaveData(context)));
    }
    return 0;
}

s32 ScriptCmd_CheckTowerTrophy(ScriptContext *context)
{
    u16 *dest = ScriptContext_GetVarPointer(context);
    if (!ScriptContext_HasEnded(context) && ScriptContext_GetSaveData(context) != nullptr) {
        ScriptVar_Store(dest, TowerTrophy_Check(ScriptContext_GetSaveData(context)));
    }
    return 0;
}

s32 ScriptCmd_SendTowerLinkData(ScriptContext *context)
{
    const u16 kind = ScriptContext_GetVar(context);
    const u16 answer = ScriptContext_GetVar(context);
    u16 *dest = ScriptContext_GetVarPointer(context);
    BattleTower *tower = ScriptContext_HasEnded(context) ? nullptr : Tower(context);
    // Cleared before anything can fail, so the script reads 0 unless a send below stores something
    // else.
    ScriptVar_Store(dest, 0);
    if (tower == nullptr) {
        return 0;
    }
    u32 command = 0;
    if (kind == 0) {
        // The block is packed before the route is chosen, since both routes send from the same
        // buffer.
        BattleTower_PackPartnerInfo(tower, answer);
        command = kCommandPartnerInfo;
    } else if (kind == 1) {
        BattleTower_PackTrainerIds(tower, answer);
        command = kCommandTrainerIds;
    } else if (kind == 2) {
        BattleTower_PackRetire(tower, answer);
        command = kCommandRetire;
    }
    // This route passes no command number. A successful send stores 1 and returns 0; a failed one
    // leaves dest at 0 and returns 1, so the script can tell that the block has not gone out.
    if (Comm_PartnerNeedsSharedData()) {
        if (CommTiming_SendSharedData(Comm_GetCurrentNetId(), tower->sendBuffer) != 0) {
            ScriptVar_Store(dest, 1);
            return 0;
        }
        return 1;
    }
    // The table is set on every send by this route, ahead of the command that relies on it.
    BattleTower_SetLinkTable(tower);
    ScriptVar_Store(dest, Comm_SendCommand(command, tower->sendBuffer, TOWER_LINK_BLOCK_SIZE));
    return 0;
}

s32 ScriptCmd_ReceiveTowerLinkData(ScriptContext *context)
{
    const u16 kind = ScriptContext_GetVar(context);
    const u16 varId = ScriptContext_ReadHalfWord(context);
    BattleTower *tower = ScriptContext_HasEnded(context) ? nullptr : Tower(context);
    if (tower == nullptr) {
        return 0;
    }
    // The same test as in ScriptCmd_SendTowerLinkData, so sending and receiving take the same
    // route.
    if (Comm_PartnerNeedsSharedData()) {
        if (ScriptContext_GetFlowTask(context) == nullptr) {
            return 0;
        }
        PartnerDataWait_Start(context->fieldSystem, kind, varId);
        return 1;
    }
    // The kind and the variable are noted before the wait starts, as WaitForTowerBlock writes to
    // that variable. The receive count is not cleared here, so blocks that came in earlier still
    // count toward the two.
    tower->expectedKind = static_cast<u8>(kind);
    tower->answerVar = varId;
    ScriptContext_WaitFor(context, WaitForTowerBlock);
    return 1;
}

s32 ScriptCmd_GetTowerRoomInfo(ScriptContext *context)
{
    u16 *first = ScriptContext_GetVarPointer(context);
    u16 *second = ScriptContext_GetVarPointer(context);
    if (!ScriptContext_HasEnded(context) && ScriptContext_GetSaveData(context) != nullptr) {
        // The higher offset goes first: the first variable gets byte 259 and the second byte 258.
        ScriptVar_Store(first, Downloads(ScriptContext_GetSaveData(context))[kRoomBytes[0]]);
        ScriptVar_Store(second, Downloads(ScriptContext_GetSaveData(context))[kRoomBytes[1]]);
    }
    return 0;
}

s32 ScriptCmd_GetTowerRoomValue(ScriptContext *context)
{
    u16 *dest = ScriptContext_GetVarPointer(context);
    // Both tests come before the read because Downloads works on the save data; if either fails
    // the variable is left as it was.
    if (!ScriptContext_HasEnded(context) && ScriptContext_GetSaveData(context) != nullptr) {
        ScriptVar_Store(dest, Downloads(ScriptContext_GetSaveData(context))[kRoomBytes[2]]);
    }
    return 0;
}
