/*
 * Paces the battle's text, closing fade and party lineups with tasks that poll once a frame and
 * acknowledge their command when the thing they wait for is over. The start functions allocate a
 * record and hand it to BattleDisplay_StartKeptTask; if either step fails they send the
 * acknowledgement themselves, so the command still gets its answer. A running task owns its record
 * and leaves through Finish. A lineup outlives the task that shows it: it stays in the
 * BattleSystem under its side until a hide task fetches and deletes it, or a second show replaces
 * it.
 */
#include "game/battle/display/screen_tasks.h"

#include "game/battle/battle_messages.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/creature_entry_tasks.h"
#include "game/battle/display/display_trainer_commands.h"
#include "game/battle/display/party_lineup.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_blink.h"
#include "game/graphics/palette/palette_data.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "sim/sim_assert.h"

#include <cstring>

namespace {

constexpr u16 kAllKinds = 0x0F;
constexpr u16 kAllPalettes = 0xFFFF;
constexpr s8 kFadeDelay = 1;
constexpr u8 kBlackFraction = 16;
constexpr u16 kBlack = 0x0000;
constexpr s32 kMusicFadeFrames = 16;

// Ends a task of this file. The record's fields are read for the acknowledgement before the record
// is freed, and the task is taken off the system's kept tasks before it is removed. The caller
// must return at once, since both the record and the task are gone.
template <typename Record> void Finish(SysTask *task, Record *record)
{
    BattleChannel_SendDone(record->system, record->battler, record->command);
    BattleDisplay_ForgetCreatureTask(record->system, task);
    Heap_Free(record);
    SysTask_Remove(task);
}

// Returns a zeroed record, so a task whose record has a state starts in state 0. Null means the
// heap had no room, and the caller then has to acknowledge the command itself.
template <typename Record> Record *NewRecord()
{
    auto *record = static_cast<Record *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(Record)));
    if (record != nullptr) {
        std::memset(record, 0, sizeof(Record));
    }
    return record;
}

// Bit 0 of the battler type is the side, so types 0, 2 and 4 share lineup slot 0 and types 1, 3
// and 5 share slot 1.
u32 SideOf(const LineupTaskRecord *record)
{
    return record->battlerType & 1;
}

} // namespace

void BattleDisplay_StartMessageWait(BattleSystem *system, u32 battler, u32 command, u8 printer)
{
    auto *record = NewRecord<MessageWaitRecord>();
    if (record != nullptr) {
        *record = { system, static_cast<u8>(command), static_cast<u8>(battler), printer };
    }
    // The null test comes first, so a missing record starts no task. When the start fails the
    // record still belongs to this function, which frees it before acknowledging.
    if (record == nullptr || !BattleDisplay_StartKeptTask(system, BattleDisplay_MessageWaitTask, record)) {
        if (record != nullptr) {
            Heap_Free(record);
        }
        BattleChannel_SendDone(system, battler, command);
    }
}

void BattleDisplay_MessageWaitTask(SysTask *task, void *data)
{
    auto *record = static_cast<MessageWaitRecord *>(data);
    BattleSystem *system = record->system;
    // Runs in the task's first frame even if the text is still printing. Clearing the pointer
    // keeps later frames from erasing the same icon again.
    if (system->waitIcon != nullptr) {
        WindowFrame_EraseWaitIcon(system->waitIcon);
        system->waitIcon = nullptr;
    }
    if (TextPrinter_IsActive(record->printer) == 0) {
        Finish(task, record);
    }
}

void BattleDisplay_StartWaitMessage(BattleSystem *system, BattlerDisplay *display, const BattleMessage *message)
{
    const u8 command = display->commandArea[0];
    // Allocated before anything is printed: without a record the message is skipped, and the reply
    // and acknowledgement go out at once.
    auto *record = NewRecord<MessagePauseRecord>();
    if (record == nullptr) {
        BattleChannel_SendWaitReply(system, display->battler);
        BattleChannel_SendDone(system, display->battler, command);
        return;
    }
    // The caller's message is const, so printing works on a local copy.
    BattleMessage shown = *message;
    const u8 printer = BattleSystem_PrintMessage(system, system->msgLoader, &shown, BattleSystem_GetTextSpeed(system));
    *record = { system, command, display->battler, printer, 0, 0 };
    if (!BattleDisplay_StartKeptTask(system, BattleDisplay_MessagePauseTask, record)) {
        Heap_Free(record);
        BattleChannel_SendWaitReply(system, display->battler);
        BattleChannel_SendDone(system, display->battler, command);
    }
}

void BattleDisplay_MessagePauseTask(SysTask *task, void *data)
{
    auto *record = static_cast<MessagePauseRecord *>(data);
    if (record->state == 0) {
        if (TextPrinter_IsActive(record->printer) != 0) {
            return;
        }
        // The pause is counted from the frame after the printer is seen idle. That frame sets the
        // count to 0, the next makes it 1, and the reply goes out in the 40th frame after it.
        record->frames = 0;
        record->state = 1;
        return;
    }
    if (++record->frames >= BATTLE_MESSAGE_PAUSE_FRAMES) {
        // The reply must come before Finish, which frees the record that holds the system and
        // battler.
        BattleChannel_SendWaitReply(record->system, record->battler);
        Finish(task, record);
    }
}

void BattleDisplay_FadeOutTask(SysTask *task, void *data)
{
    auto *record = static_cast<FadeOutRecord *>(data);
    BattleSystem *system = record->system;
    switch (record->state) {
    case 0:
        if (system->hpBlink != nullptr) {
            PaletteBlink_SetMode(system->hpBlink, PALETTE_BLINK_REQUEST_PAUSE);
        }
        if (system->paletteData != nullptr) {
            // Both fades go from 0 to 16 with the same delay and colour, so picture and sprites
            // darken together. The two calls take the delay in different places: before the
            // fractions here, after them for the sprites.
            PaletteData_StartFade(system->paletteData, kAllKinds, kAllPalettes, kFadeDelay, 0, kBlackFraction, kBlack);
        }
        if (system->creatureSprites != nullptr) {
            CreatureSprite_StartFadeAll(system->creatureSprites, 0, kBlackFraction, kFadeDelay, kBlack);
        }
        Sound_StartBgmFadeOut(0, kMusicFadeFrames);
        record->state = 1;
        [[fallthrough]];
    // Reached in the starting frame too. Just the palette fade is polled; the sprite and music
    // fades do not hold the task back. The acknowledgement follows one frame after the palettes
    // are done.
    case 1:
        if (system->paletteData == nullptr || PaletteData_GetFadingKinds(system->paletteData) == 0) {
            record->state = 2;
        }
        return;
    default:
        Finish(task, record);
        return;
    }
}

void BattleDisplay_StartLineupTask(BattleSystem *system, BattlerDisplay *display, LineupTaskRecord *record)
{
    // The command is read from the command area again, so the area must still be allocated when
    // this is called. Anything other than 48 or 50 gets the hide task.
    const u32 command = display->commandArea[0];
    const bool show = command == 48 || command == 50;
    if (record == nullptr
        || !BattleDisplay_StartKeptTask(system, show ? BattleDisplay_LineupShowTask : BattleDisplay_LineupHideTask, record)) {
        if (record != nullptr) {
            Heap_Free(record);
        }
        BattleChannel_SendDone(system, display->battler, command);
    }
}

namespace {

// Commands 48-51: 50 and 51 (the quick form) for a battler on the
// player's side are acknowledged at once.
void StartLineupCommand(BattleSystem *system, BattlerDisplay *display, bool show)
{
    const u8 *area = display->commandArea;
    const u8 command = area[0];
    const u8 variant = command == 50 || command == 51 ? 1 : 0;
    // For example, command 50 for battler type 2 ends here, while for type 3 it goes on to make a
    // record with variant 1. The command area is freed on this path as well.
    if (variant != 0 && (display->battlerType & 1) == 0) {
        BattleChannel_SendDone(system, display->battler, command);
        BattlerDisplay_FreeCommandArea(display);
        return;
    }
    auto *record = NewRecord<LineupTaskRecord>();
    if (record != nullptr) {
        record->system = system;
        record->command = command;
        record->battler = display->battler;
        record->battlerType = display->battlerType;
        record->variant = variant;
        if (show) {
            // The status bytes are copied because the command area is freed below, while the task
            // reads them in a later frame. A hide leaves them zero.
            std::memcpy(record->status, area + 2, sizeof record->status);
        }
    }
    // Must stay ahead of the free, as the callee reads the command from the area. A null record is
    // passed on deliberately: the callee answers for it.
    BattleDisplay_StartLineupTask(system, display, record);
    BattlerDisplay_FreeCommandArea(display);
}

} // namespace

void BattleDisplay_PartyIndicatorShowCommand(BattleSystem *system, BattlerDisplay *display)
{
    StartLineupCommand(system, display, true);
}

void BattleDisplay_PartyIndicatorHideCommand(BattleSystem *system, BattlerDisplay *display)
{
    StartLineupCommand(system, display, false);
}

void BattleDisplay_FoePartyIndicatorShowCommand(BattleSystem *system, BattlerDisplay *display)
{
    StartLineupCommand(system, display, true);
}

void BattleDisplay_FoePartyIndicatorHideCommand(BattleSystem *system, BattlerDisplay *display)
{
    StartLineupCommand(system, display, false);
}

// Makes the lineup in the first frame, polls it from the second, and acknowledges in the frame
// after it reports itself shown.
void BattleDisplay_LineupShowTask(SysTask *task, void *data)
{
    auto *record = static_cast<LineupTaskRecord *>(data);
    BattleSystem *system = record->system;
    const u32 side = SideOf(record);
    switch (record->state) {
    case 0: {
        u32 quick = 0;
        u32 row = 1;
        if (record->variant != 0) {
            quick = 1;
            // The quick form picks the row by battler: 0 for BATTLER_KIND_ENEMY_1, 2 for
            // BATTLER_KIND_ENEMY_2, 1 for others. The plain form keeps row 1.
            row = record->battlerType == BATTLER_KIND_ENEMY_1 ? 0 : record->battlerType == BATTLER_KIND_ENEMY_2 ? 2 : 1;
        }
        if (PartyLineup *old = BattleSystem_GetPartyLineup(system, side)) {
            // A second show for the side replaces the first.
            SIM_DebugLog("battle display: side %u's lineup shown twice\n", side);
            PartyLineup_Delete(old);
        }
        BattleSystem_SetPartyLineup(system, side,
            PartyLineup_New(record->status, side, quick, row, system->spriteSystem, system->spriteManager));
        record->state = 1;
        return;
    }
    case 1:
        if (PartyLineup_IsShown(BattleSystem_GetPartyLineup(system, side)) != 0) {
            record->state = 2;
        }
        return;
    default:
        Finish(task, record);
        return;
    }
}

void BattleDisplay_LineupHideTask(SysTask *task, void *data)
{
    auto *record = static_cast<LineupTaskRecord *>(data);
    BattleSystem *system = record->system;
    const u32 side = SideOf(record);
    // Fetched anew each frame from the side's slot, where the show task left it.
    PartyLineup *lineup = BattleSystem_GetPartyLineup(system, side);
    switch (record->state) {
    case 0:
        if (lineup == nullptr) {
            SIM_DebugLog("battle display: side %u has no lineup to hide\n", side);
        }
        PartyLineup_StartExit(lineup, record->variant, record->variant);
        record->state = 1;
        return;
    case 1:
        if (PartyLineup_IsGone(lineup) != 0) {
            PartyLineup_Delete(lineup);
            // The slot is emptied together with the delete, so a later show for this side does not
            // find a freed lineup and delete it again.
            BattleSystem_SetPartyLineup(system, side, nullptr);
            record->state = 2;
        }
        return;
    default:
        Finish(task, record);
        return;
    }
}
