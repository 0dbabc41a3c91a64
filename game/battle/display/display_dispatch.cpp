/*
 * Looks up the number in byte 0 of a battler's command area in a constant table and runs the
 * function found there. A number without an entry is counted, logged and dropped. In both cases
 * the area is freed before dispatch returns, so the battler can be given its next command. A zero
 * byte ends the call before anything changes.
 */
#include "game/battle/display/display_handlers.h"

#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_command.h"

#include "sim/sim_assert.h"

namespace {

// Shared by all battles and kept from one to the next until BattleDisplay_ResetRefusedCount clears
// it.
u32 sRefused;

// Indexed by command number, so the order matters: entry 2 is the wild entrance, entry 17 the item
// request. Inserting or removing an entry in the middle would send every later command to the
// wrong handler. Entry 0 is null because 0 marks a free area.
const BattleDisplayHandler kHandlers[DISPLAY_COMMAND_TABLE_SIZE] = {
    nullptr,
    BattleDisplay_OpeningFlashCommand,
    BattleDisplay_WildAppearCommand,
    BattleDisplay_SendOutAtStartCommand,
    BattleDisplay_SendOutCommand,
    BattleDisplay_RecallCommand,
    BattleDisplay_FadeIntoBallCommand,
    BattleDisplay_DeleteCreatureSpriteCommand,
    BattleDisplay_TrainerEnterCommand,
    BattleDisplay_TrainerThrowCommand,
    BattleDisplay_TrainerLeaveCommand,
    BattleDisplay_TrainerReturnCommand,
    BattleDisplay_GaugeEnterCommand,
    BattleDisplay_GaugeLeaveCommand,
    BattleDisplay_ChooseActionCommand,
    BattleDisplay_ChooseMoveCommand,
    BattleDisplay_ChooseTargetCommand,
    BattleDisplay_ChooseItemCommand,
    BattleDisplay_ChoosePartyMemberCommand,
    BattleDisplay_PromptCommand,
    BattleDisplay_MoveUseMessageCommand,
    BattleDisplay_MessageCommand,
    BattleDisplay_MoveAnimationCommand,
    BattleDisplay_BlinkCommand,
    BattleDisplay_HpGaugeAnimateCommand,
    BattleDisplay_ExpGaugeAnimateCommand,
    BattleDisplay_FaintCommand,
    BattleDisplay_PlaySoundCommand,
    BattleDisplay_FadeOutCommand,
    BattleDisplay_SpriteVisibilityCommand,
    BattleDisplay_GaugeStatusCommand,
    BattleDisplay_TrainerMessageCommand,
    BattleDisplay_SendOutMessageCommand,
    BattleDisplay_RecallMessageCommand,
    BattleDisplay_EncounterMessageCommand,
    BattleDisplay_FoeSendOutMessageCommand,
    BattleDisplay_LevelUpEffectCommand,
    BattleDisplay_WaitMessageCommand,
    BattleDisplay_GaugeRefreshCommand,
    BattleDisplay_WriteBackCreatureCommand,
    BattleDisplay_MenuScrollCommand,
    BattleDisplay_StopBobCommand,
    BattleDisplay_CurePartyCommand,
    BattleDisplay_ChooseMoveToForgetCommand,
    BattleDisplay_MosaicStepCommand,
    BattleDisplay_ReloadCreatureSpriteCommand,
    BattleDisplay_PrepareAnimBackgroundCommand,
    BattleDisplay_RestoreMenuCommand,
    BattleDisplay_PartyIndicatorShowCommand,
    BattleDisplay_PartyIndicatorHideCommand,
    BattleDisplay_FoePartyIndicatorShowCommand,
    BattleDisplay_FoePartyIndicatorHideCommand,
    BattleDisplay_LineupGraphicsLoadCommand,
    BattleDisplay_LineupGraphicsUnloadCommand,
    BattleDisplay_CountRecordCommand,
    BattleDisplay_LinkWaitCommand,
    BattleDisplay_RestorePictureCommand,
    BattleDisplay_PictureCopyShowCommand,
    BattleDisplay_PictureCopyHideCommand,
    BattleDisplay_ResultMessageCommand,
    BattleDisplay_EndMessageCommand,
    BattleDisplay_ForfeitMessageCommand,
    BattleDisplay_SwapPictureCommand,
    BattleDisplay_HitSoundCommand,
    BattleDisplay_PlayMusicCommand,
    BattleDisplay_SetResultCommand,
    BattleDisplay_ClearMessageWindowCommand,
};

} // namespace

BattleDisplayHandler BattleDisplay_GetHandler(u32 command)
{
    // The number comes from a raw byte and can be as high as 255, so the bound is tested before
    // the table is read: 66 gives the last handler, 67 gives null.
    return command < DISPLAY_COMMAND_TABLE_SIZE ? kHandlers[command] : nullptr;
}

void BattleDisplay_Dispatch(BattleSystem *system, BattlerDisplay *display)
{
    const u8 command = display->commandArea[0];
    if (command == DISPLAY_COMMAND_NONE) {
        return;
    }
    // Cleared before the lookup, so a refused command clears it too.
    display->deliveredThisFrame = 0;
    const BattleDisplayHandler handler = BattleDisplay_GetHandler(command);
    if (handler == nullptr) {
        // Only a damaged or hostile block carries such a number: nothing
        // runs and nothing is acknowledged.
        sRefused++;
        SIM_DebugLog("battle display: command %u for battler %u refused\n", command, display->battler);
        BattlerDisplay_FreeCommandArea(display);
        return;
    }
    // The handler reads its payload straight from the command area, which therefore has to stay
    // intact until the handler frees it. The second free below then meets an area that is already
    // free and must tolerate that.
    handler(system, display);
    // Every handler frees the area; one that forgot must not block the
    // battler for ever.
    BattlerDisplay_FreeCommandArea(display);
}

u32 BattleDisplay_GetRefusedCount()
{
    return sRefused;
}

void BattleDisplay_ResetRefusedCount()
{
    sRefused = 0;
}
