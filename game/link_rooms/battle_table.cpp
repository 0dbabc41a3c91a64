/*
 * Runs one battle-room table as a field task: a list of steps indexed by state, one step per call,
 * ending in the done callback and the release of the table. Plain tables start at state 0; tables
 * with rules start at 9 and choose a party first; swap tables start at 23 and also trade teams and
 * picks. Steps that need the partner start a sync point and poll it in a later state. States 5 and
 * 7 are the ways out: 5 gives the field its input back, 7 leaves it stopped for the battle.
 */
#include "game/link_rooms/battle_table_internal.h"

#include "game/data/storage/party.h"
#include "game/field/menu/field_apps.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link_rooms/battle_table_room.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/menu_cursor.h"
#include "game/system/records/entry_rules.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = BATTLE_ROOM_TABLE_HEAP;
constexpr u32 kMessageArchive = 26;
constexpr u32 kStringLength = 200;
constexpr u8 kStartCountdown = 5;
constexpr u8 kWaitAfterCalledOff = 60;
// A step's place in kSteps is its state number, so steps cannot be moved without changing the
// numbers passed to Go. FaceAfterCountdown also relies on neighbours: 0 leads to 1 and 14 to 15.
constexpr u32 kStateCount = 45;
constexpr u32 kLevelLimit = 100;
constexpr u32 kDefaultPicks = 3;
constexpr u32 kTeamService = 4;

enum Message : u32 {
    kAtTable = 1,
    kAtTableWithRules = 13,
    kWaitPartner = 14,
    kCalledOff = 15,
    kPickOne = 17,
    kPicked = 18,
    kAtTableSwap = 19,
    kPartnerOffers = 20,
};

// The task's environment holds the table as well; Free clears this pointer only when it still
// names the table being freed.
BattleRoomTable *sTable;
// Outlives the table, so the last message can still be asked for after it ended; a new table sets
// it back to -1.
s32 sLastMessage = -1;

Options *OptionsOf(BattleRoomTable *table)
{
    return table->fieldSystem->saveData != nullptr ? SaveData_GetOptions(table->fieldSystem->saveData) : nullptr;
}

Party *OwnParty(BattleRoomTable *table)
{
    return table->fieldSystem->saveData != nullptr ? SaveData_GetParty(table->fieldSystem->saveData) : nullptr;
}

bool IsSwap(const BattleRoomTable *table)
{
    return table->serviceType == BATTLE_ROOM_TABLE_SWAP_SERVICE;
}

void ShowText(BattleRoomTable *table, const String *text)
{
    Window *window = &table->messageWindow;
    if (!Window_IsInUse(window)) {
        // The font's colours: a map that showed no message yet lacks them.
        FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 0);
        FieldMessage_AddWindow(table->fieldSystem->bgConfig, window, FIELD_MESSAGE_LAYER_MAIN);
        FieldMessage_DrawFrame(window, OptionsOf(table));
    } else {
        FieldMessage_ClearWindow(window);
    }
    // Without a window (no screen yet) the message counts as printed.
    table->printing = Window_IsInUse(window);
    if (table->printing) {
        table->printer = FieldMessage_PrintText(window, text, OptionsOf(table), 1);
    }
}

// The template is filled from words, so its slots have to be set before a message that uses them.
// Without a message bank the text is empty, but the steps still run.
void Print(BattleRoomTable *table, u32 entry, bool withTemplate)
{
    sLastMessage = static_cast<s32>(entry);
    if (table->messages != nullptr) {
        MessageLoader_GetString(table->messages, entry, table->text);
    } else {
        String_Clear(table->text);
    }
    if (withTemplate && table->words != nullptr) {
        StringTemplate_Format(table->words, table->formatted, table->text);
        ShowText(table, table->formatted);
    } else {
        ShowText(table, table->text);
    }
}

// Steps poll this before they act on a message. One without a window counts as done, so the table
// cannot hang on it.
bool Printed(const BattleRoomTable *table)
{
    return !table->printing || FieldMessage_IsPrinterDone(table->printer) != 0;
}

void SetPartnerName(BattleRoomTable *table)
{
    // The two players have ids 0 and 1, so xor with 1 gives the other one.
    const TrainerInfo *partner = CommInfo_GetPlayerProfile(table->ownNetId ^ 1u);
    if (partner != nullptr && table->words != nullptr) {
        StringTemplate_SetPlayerName(table->words, 0, partner);
    }
}

// False until the map runs again. The fade starts on the call that returns true, so a step must
// leave its state then, or the fade would start once more.
bool MapBack(BattleRoomTable *table)
{
    if (!FieldSystem_IsMapActive(table->fieldSystem)) {
        return false;
    }
    FieldMap_StartFade(1);
    BattleRoom_Resume();
    return true;
}

// With clear, the frame and text are also wiped from the screen; without it only the windows go,
// as before a child screen opens.
void CloseWindows(BattleRoomTable *table, bool clear)
{
    Window *window = &table->messageWindow;
    if (Window_IsInUse(window)) {
        if (clear) {
            WindowFrame_ClearMessageBox(window, 0);
            Window_ClearAndCopyToVram(window);
        }
        Window_Remove(window);
    }
    BattleRoomTable_CloseMenu(table);
    for (Window *menu : { &table->listWindow, &table->choiceWindow }) {
        if (Window_IsInUse(menu)) {
            Window_Remove(menu);
        }
    }
}

// The party passed on belongs to the table: Free releases it on a later run of the task, so a
// receiver that needs it longer must copy it. At tables that do not swap, swapParty is null.
void Done(BattleRoomTable *table, u32 ok, const Party *party)
{
    // Once per table, whichever state gets there first.
    if (table->doneCalled) {
        return;
    }
    table->doneCalled = true;
    if (table->done != nullptr) {
        table->done(ok, party);
    }
}

// The countdown's step: true on the frame it runs out (also when it
// already had).
bool CountDown(u8 *counter)
{
    // From 5, four calls leave 4, 3, 2 and 1 and return false; the fifth leaves 0 and returns
    // true.
    if (*counter <= 1) {
        *counter = 0;
        return true;
    }
    (*counter)--;
    return false;
}

void HaltObjects(BattleRoomTable *table)
{
    if (table->fieldSystem->mapObjectManager != nullptr) {
        MapObjectManager_SetFrozen(static_cast<MapObjectManager *>(table->fieldSystem->mapObjectManager));
    }
}

bool OwnMoveDone(BattleRoomTable *table)
{
    const auto *avatar = static_cast<const PlayerAvatar *>(table->fieldSystem->playerAvatar);
    const MapObject *object = avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
    return object == nullptr || MapObject_IsMovementActionDone(object);
}

// Takes a half-built table too: Start clears the block, so whatever Allocate did not reach is null
// and is skipped. The table's own block goes last, as the lines before it read their pointers from
// there.
void Free(BattleRoomTable *table)
{
    CloseWindows(table, false);
    if (table->swapParty != nullptr) {
        Heap_Free(table->swapParty);
    }
    for (BattleRoomTeam *team : { table->receivedTeam, table->sentTeam }) {
        if (team != nullptr) {
            Heap_Free(team);
        }
    }
    if (table->messages != nullptr) {
        MessageLoader_Free(table->messages);
    }
    if (table->words != nullptr) {
        StringTemplate_Free(table->words);
    }
    for (String *string : { table->text, table->formatted }) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
    if (table->cursor != nullptr) {
        MenuCursor_Free(table->cursor);
    }
    for (void *args : { static_cast<void *>(table->partyArgs), static_cast<void *>(table->summaryArgs) }) {
        if (args != nullptr) {
            Heap_Free(args);
        }
    }
    if (sTable == table) {
        sTable = nullptr;
    }
    Heap_Free(table);
}

void OpenPartyMenu(BattleRoomTable *table)
{
    FieldSystem *fieldSystem = table->fieldSystem;
    PartyMenuArgs *args = PartyMenuArgs_New(kHeap, fieldSystem->saveData, fieldSystem, 0, PARTY_MENU_MODE_SELECT);
    // No child process starts in this case, so S16 goes on at once and reads the missing arguments
    // as a cancel.
    if (args == nullptr) {
        table->menuOutcome = 0;
        return;
    }
    auto *rules = static_cast<EntryRules *>(fieldSystem->entryRules);
    args->rules = rules;
    const s32 size = rules != nullptr ? EntryRules_GetValue(rules, ENTRY_RULES_PARTY_SIZE) : kDefaultPicks;
    // A size outside 1 to the selection length falls back to 3. The count then fills both nibbles
    // of pickCounts: 3 gives 0x33.
    const u32 picks = size >= 1 && size <= static_cast<s32>(PARTY_MENU_SELECTION_LENGTH) ? static_cast<u32>(size)
                                                                                       : kDefaultPicks;
    args->pickCounts = static_cast<u8>(picks | (picks << 4));
    args->levelValue = kLevelLimit;
    // Slot and selection go in again, so a menu reopened after the summary keeps the picks made so
    // far.
    args->slot = table->slot;
    std::memcpy(args->selection, table->selection, sizeof args->selection);
    table->partyArgs = args;
    FieldSystem_StartChildProcess(fieldSystem, &PartyMenu_ProcessTemplate, args);
}

// 1 confirmed, 0 cancelled, 2 a slot for the summary.
u32 ReadPartyMenu(BattleRoomTable *table)
{
    PartyMenuArgs *args = table->partyArgs;
    table->partyArgs = nullptr;
    if (args == nullptr) {
        return 0;
    }
    std::memcpy(table->selection, args->selection, sizeof table->selection);
    const u8 result = args->slot;
    Heap_Free(args);
    if (result == PARTY_MENU_SLOT_CONFIRM) {
        return 1;
    }
    if (result == PARTY_MENU_SLOT_CANCEL) {
        return 0;
    }
    // The slot later serves as an index into the party, so a value past its capacity becomes 0.
    table->slot = result < PARTY_CAPACITY ? result : 0;
    return 2;
}

// The party is only lent to the screen and must live until SummaryEnded returns true. If no
// arguments can be made, no process starts here.
void OpenSummary(BattleRoomTable *table, Party *party, u8 slot, u8 mode)
{
    SummaryScreenArgs *args = SummaryScreenArgs_New(kHeap, table->fieldSystem->saveData, mode);
    if (args == nullptr) {
        return;
    }
    args->creatures = party;
    args->kind = SUMMARY_KIND_PARTY;
    args->count = static_cast<u8>(party != nullptr ? Party_GetCount(party) : 0);
    args->index = slot;
    table->summaryArgs = args;
    FieldSystem_StartChildProcess(table->fieldSystem, &SummaryScreen_ProcessTemplate, args);
}

// Through slot the creature last looked at comes back, so the party menu reopens on it. S34 passes
// null, which leaves the pick as it was.
bool SummaryEnded(BattleRoomTable *table, u8 *slot)
{
    if (FieldSystem_IsChildProcessRunning(table->fieldSystem)) {
        return false;
    }
    if (table->summaryArgs != nullptr) {
        if (slot != nullptr) {
            *slot = table->summaryArgs->index;
        }
        Heap_Free(table->summaryArgs);
        table->summaryArgs = nullptr;
    }
    return true;
}

bool Synced(u32 point)
{
    return CommTiming_IsSyncReached(point) != 0;
}

using Step = void (*)(BattleRoomTable *table);

void Go(BattleRoomTable *table, u32 state)
{
    table->state = state;
}

void FaceAfterCountdown(BattleRoomTable *table)
{
    if (CountDown(&table->countdown)) {
        BattleRoom_FaceTable();
        Go(table, table->state + 1);
    }
}

void S0(BattleRoomTable *t) { FaceAfterCountdown(t); }
void S1(BattleRoomTable *t) { Print(t, kAtTable, false); Go(t, 2); }
void S2(BattleRoomTable *t)
{
    if (Printed(t)) {
        CommTiming_StartSync(BATTLE_ROOM_SYNC_BATTLE);
        Go(t, 3);
    }
}
// The battle sync is checked before the B key, so when both fall on one frame the battle goes
// ahead.
void S3(BattleRoomTable *t)
{
    if (Synced(BATTLE_ROOM_SYNC_BATTLE)) {
        HaltObjects(t);
        Done(t, 1, t->swapParty);
        Go(t, 7);
    } else if ((Input_NewKeys() & INPUT_KEY_B) != 0) {
        CommTiming_StartSync(BATTLE_ROOM_SYNC_BACK);
        // S4 still looks at the battle sync while this runs down, so a battle agreed in those
        // frames wins over the key.
        t->countdown = kStartCountdown;
        Go(t, 4);
    }
}
void S4(BattleRoomTable *t)
{
    if (Synced(BATTLE_ROOM_SYNC_BATTLE)) {
        HaltObjects(t);
        Done(t, 1, t->swapParty);
        Go(t, 7);
    } else if (CountDown(&t->countdown)) {
        Go(t, 8);
    }
}
void SNothing(BattleRoomTable *) {}
void S8(BattleRoomTable *t)
{
    Done(t, Synced(BATTLE_ROOM_SYNC_BATTLE) ? 1 : 0, t->swapParty);
    Go(t, 5);
}
// The wait before the rules message uses secondCountdown, which leaves countdown at its full 5 for
// S14.
void S9(BattleRoomTable *t) { t->secondCountdown = kStartCountdown; Go(t, 10); }
void S10(BattleRoomTable *t)
{
    if (t->secondCountdown > 0) {
        t->secondCountdown--;
    } else if (OwnMoveDone(t)) {
        Go(t, 11);
    }
}
void S11(BattleRoomTable *t) { BattleRoom_FaceTable(); Print(t, kAtTableWithRules, false); Go(t, 12); }
void S12(BattleRoomTable *t)
{
    if (Printed(t)) {
        Go(t, 13);
    }
}
// The fade runs while S14 counts its five frames; S15 opens the party menu after that.
void S13(BattleRoomTable *t) { FieldMap_StartFade(0); Go(t, 14); }
void S14(BattleRoomTable *t) { FaceAfterCountdown(t); }
void S15(BattleRoomTable *t) { CloseWindows(t, false); OpenPartyMenu(t); Go(t, 16); }
void S16(BattleRoomTable *t)
{
    if (FieldSystem_IsChildProcessRunning(t->fieldSystem)) {
        return;
    }
    t->menuOutcome = ReadPartyMenu(t);
    // Indexed by ReadPartyMenu's result: 0 (cancelled) goes to 20, 1 (confirmed) to 19, and 2
    // (summary) to 17, which leads back to 15.
    static constexpr u32 kNext[] = { 20, 19, 17 };
    Go(t, kNext[t->menuOutcome]);
}
void S17(BattleRoomTable *t) { OpenSummary(t, OwnParty(t), t->slot, SUMMARY_MODE_VIEW); Go(t, 18); }
void S18(BattleRoomTable *t)
{
    if (SummaryEnded(t, &t->slot)) {
        Go(t, 15);
    }
}
void S19(BattleRoomTable *t)
{
    FieldSystem_StartMapProcess(t->fieldSystem);
    // A swap table goes to 26 after a confirmed and after a cancelled menu. S26 turns the outcome
    // into offered, so a refusal takes part in the exchange too.
    if (IsSwap(t)) {
        Go(t, 26);
    } else {
        t->countdown = kStartCountdown;
        Go(t, 21);
    }
}
void S20(BattleRoomTable *t) { FieldSystem_StartMapProcess(t->fieldSystem); Go(t, IsSwap(t) ? 26 : 22); }
void S21(BattleRoomTable *t)
{
    CommState_SetPartySelection(t->selection);
    if (MapBack(t)) {
        t->countdown = kStartCountdown;
        Go(t, 0);
    }
}
void S22(BattleRoomTable *t)
{
    if (MapBack(t)) {
        Go(t, 8);
    }
}
void S23(BattleRoomTable *t)
{
    if (CountDown(&t->secondCountdown)) {
        Go(t, 24);
    }
}
void S24(BattleRoomTable *t) { BattleRoom_FaceTable(); Print(t, kAtTableSwap, false); Go(t, 25); }
void S25(BattleRoomTable *t)
{
    if (Printed(t)) {
        Go(t, 13);
    }
}
void S26(BattleRoomTable *t)
{
    if (!MapBack(t)) {
        return;
    }
    // A partner who is leaving will not come to the team sync, so the wait for it is not begun.
    if (BattleRoomTable_IsPartnerLeaving() != 0) {
        Go(t, 5);
        return;
    }
    t->offered = t->menuOutcome != 0 ? 1 : 0;
    BattleRoomTable_FillSentTeam(t, OwnParty(t));
    CommTiming_StartSync(BATTLE_ROOM_SYNC_TEAMS);
    SetPartnerName(t);
    Print(t, kWaitPartner, true);
    Go(t, 27);
}
// SendTeam is called only once the sync is reached, because the condition stops early, and a 0
// from it repeats the step on the next run. The sent bit is or-ed in, since the other bit may
// already be set.
void S27(BattleRoomTable *t)
{
    if (!Printed(t)) {
        return;
    }
    if (BattleRoomTable_IsPartnerLeaving() != 0) {
        Go(t, 5);
    } else if (Synced(BATTLE_ROOM_SYNC_TEAMS) && BattleRoomTable_SendTeam(t) != 0) {
        t->exchangeFlags |= BATTLE_ROOM_EXCHANGE_SENT;
        Go(t, 28);
    }
}
void S28(BattleRoomTable *t)
{
    // The sent bit alone means the partner's team is not here yet. The second sync then makes both
    // players wait until each is through the exchange.
    if (t->exchangeFlags == BATTLE_ROOM_EXCHANGE_BOTH) {
        CommTiming_StartSync(BATTLE_ROOM_SYNC_TEAMS_SENT);
        Go(t, 29);
    }
}
void S29(BattleRoomTable *t)
{
    if (!Synced(BATTLE_ROOM_SYNC_TEAMS_SENT)) {
        return;
    }
    t->partnerOffered = static_cast<u8>(t->receivedTeam->offered);
    // Both players must offer: own 1 with the partner's 0 goes to 42 and calls the swap off. The
    // flags are cleared because the picks are exchanged with the same two bits.
    if (t->offered != 0 && t->partnerOffered != 0) {
        t->exchangeFlags = 0;
        Print(t, kPartnerOffers, false);
        Go(t, 30);
    } else {
        Go(t, 42);
    }
}
void S30(BattleRoomTable *t)
{
    if (Printed(t)) {
        t->exchangeFlags = 0;
        Print(t, kPickOne, false);
        t->ownPick = 0;
        Go(t, 31);
    }
}
void S31(BattleRoomTable *t)
{
    if (Printed(t)) {
        BattleRoomTable_ShowReceived(t);
        BattleRoomTable_ShowList(t);
        Go(t, 32);
    }
}
void S32(BattleRoomTable *t)
{
    const s32 chosen = BattleRoomTable_MenuInput(t);
    // NONE means the menu is still open; another negative value is a cancel.
    if (chosen == BATTLE_ROOM_MENU_NONE) {
        return;
    }
    BattleRoomTable_CloseMenu(t);
    if (chosen >= 0) {
        t->ownPick = static_cast<u8>(chosen);
        Go(t, 36);
    } else {
        t->ownPick = BATTLE_ROOM_TABLE_NO_PICK;
        Print(t, kCalledOff, false);
        CommTiming_StartSync(BATTLE_ROOM_SYNC_PICKS);
        Go(t, 39);
    }
}
void S33(BattleRoomTable *t)
{
    // S38 leaves the choice menu up during the fade; CloseWindows removes it once the wipe is
    // done.
    if (ScreenWipe_IsDone()) {
        CloseWindows(t, false);
        // The mode without reordering matters here: ownPick is an index, and moving creatures
        // would make it name another one.
        OpenSummary(t, t->swapParty, t->ownPick, SUMMARY_MODE_VIEW_NO_REORDER);
        Go(t, 34);
    }
}
void S34(BattleRoomTable *t)
{
    if (SummaryEnded(t, nullptr)) {
        FieldSystem_StartMapProcess(t->fieldSystem);
        Go(t, 35);
    }
}
void S35(BattleRoomTable *t)
{
    if (MapBack(t)) {
        Go(t, 36);
    }
}
void S36(BattleRoomTable *t)
{
    // An index past the party must not reach Party_GetCreature; slot 1 then keeps the text it had.
    if (t->words != nullptr && t->ownPick < Party_GetCount(t->swapParty)) {
        StringTemplate_SetSpeciesName(t->words, 1, Creature_GetBoxForm(Party_GetCreature(t->swapParty, t->ownPick)));
    }
    Print(t, kPicked, true);
    Go(t, 37);
}
void S37(BattleRoomTable *t)
{
    if (Printed(t)) {
        BattleRoomTable_ShowChoice(t);
        Go(t, 38);
    }
}
void S38(BattleRoomTable *t)
{
    const s32 chosen = BattleRoomTable_MenuInput(t);
    if (chosen == BATTLE_ROOM_MENU_NONE) {
        return;
    }
    if (chosen == 0) {
        FieldMap_StartFade(0);
        Go(t, 33);
        return;
    }
    BattleRoomTable_CloseMenu(t);
    if (chosen == 1) {
        Print(t, kWaitPartner, true);
        CommTiming_StartSync(BATTLE_ROOM_SYNC_PICKS);
        Go(t, 39);
    } else {
        Print(t, kPickOne, false);
        Go(t, 31);
    }
}
// Reached with a pick or, after a cancelled list, with NO_PICK. Either is sent, so the partner's
// S41 has an answer to act on. A failed send is tried again on the next run.
void S39(BattleRoomTable *t)
{
    if (Printed(t) && Synced(BATTLE_ROOM_SYNC_PICKS) && BattleRoomTable_SendPick(t) != 0) {
        t->exchangeFlags |= BATTLE_ROOM_EXCHANGE_SENT;
        Go(t, 41);
    }
}
void S41(BattleRoomTable *t)
{
    if (t->exchangeFlags != BATTLE_ROOM_EXCHANGE_BOTH) {
        return;
    }
    // The player's own cancel comes first: S32 has already shown the message, so only the sync is
    // left. If the partner alone cancelled, S42 shows it. With two picks the swap is made and the
    // path joins S2 for the battle.
    if (t->ownPick == BATTLE_ROOM_TABLE_NO_PICK) {
        CommTiming_StartSync(BATTLE_ROOM_SYNC_CALLED_OFF);
        Go(t, 44);
    } else if (t->partnerPick != BATTLE_ROOM_TABLE_NO_PICK) {
        BattleRoomTable_Swap(t);
        CommTiming_StartSync(BATTLE_ROOM_SYNC_BATTLE);
        Go(t, 2);
    } else {
        Go(t, 42);
    }
}
// From here countdown counts upward: starting at 0, S43 adds one per run after the text is out and
// moves on when it finds 60.
void S42(BattleRoomTable *t) { Print(t, kCalledOff, false); t->countdown = 0; Go(t, 43); }
void S43(BattleRoomTable *t)
{
    if (!Printed(t)) {
        return;
    }
    if (t->countdown >= kWaitAfterCalledOff) {
        CommTiming_StartSync(BATTLE_ROOM_SYNC_CALLED_OFF);
        Go(t, 44);
    } else {
        t->countdown++;
    }
}
void S44(BattleRoomTable *t)
{
    if (Synced(BATTLE_ROOM_SYNC_CALLED_OFF)) {
        if (Window_IsInUse(&t->messageWindow)) {
            WindowFrame_ClearMessageBox(&t->messageWindow, 0);
        }
        // No battle follows, so done gets 0 and no party, and state 5 restarts the field's input.
        Done(t, 0, nullptr);
        Go(t, 5);
    }
}

// States 5 and 7 end the task and are handled by the task itself.
const Step kSteps[kStateCount] = {
    S0, S1, S2, S3, S4, SNothing, SNothing, SNothing, S8, S9, S10, S11, S12, S13, S14, S15, S16, S17, S18, S19, S20,
    S21, S22, S23, S24, S25, S26, S27, S28, S29, S30, S31, S32, S33, S34, S35, S36, S37, S38, S39, SNothing, S41,
    S42, S43, S44,
};

// Returning 1 ends the task and 0 keeps it running. Once Free has run the table is gone, so
// nothing may read it before the return.
s32 Task(FieldTask *task)
{
    auto *table = static_cast<BattleRoomTable *>(FieldTask_GetEnv(task));
    switch (table->state) {
    case 5:
        // The player walks on: no message of the table stays on screen.
        CloseWindows(table, true);
        Free(table);
        BattleRoom_RestartInput();
        return 1;
    case 7:
        // The battle follows: the field's input stays stopped.
        Free(table);
        return 1;
    default:
        break;
    }
    // An index past kSteps must not be called. Such a state becomes 5, so the table is still freed
    // and the input restarted on the next run.
    if (table->state >= kStateCount) {
        table->state = 5;
        return 0;
    }
    kSteps[table->state](table);
    return 0;
}

template <typename T>
T *NewCleared(u32 size)
{
    void *block = Heap_AllocFromHead(kHeap, size);
    if (block != nullptr) {
        std::memset(block, 0, size);
    }
    return static_cast<T *>(block);
}

// May return false with only some of the objects made; the caller then hands the table to Free. A
// missing message bank or template is no failure, as Print copes without either.
bool Allocate(BattleRoomTable *table)
{
    table->text = String_New(kStringLength, kHeap);
    table->formatted = String_New(kStringLength, kHeap);
    table->words = StringTemplate_New(kHeap);
    table->messages = MessageLoader_New(0, kMessageArchive, BATTLE_ROOM_TABLE_MESSAGE_BANK, kHeap);
    table->cursor = MenuCursor_New(kHeap);
    if (table->text == nullptr || table->formatted == nullptr) {
        return false;
    }
    if (!IsSwap(table)) {
        return true;
    }
    table->receivedTeam = NewCleared<BattleRoomTeam>(sizeof(BattleRoomTeam));
    table->sentTeam = NewCleared<BattleRoomTeam>(sizeof(BattleRoomTeam));
    table->swapParty = Party_New(kHeap);
    if (table->receivedTeam == nullptr || table->sentTeam == nullptr || table->swapParty == nullptr) {
        return false;
    }
    Party_InitWithCapacity(table->swapParty, BATTLE_ROOM_TABLE_TEAM_COUNT);
    return true;
}

} // namespace

BattleRoomTable *BattleRoomTable_GetRunning()
{
    return sTable;
}

// The table is complete before FieldTask_Start, since the task reads it from its first run on.
// From then the task frees it; a failure before that is cleaned up here.
bool BattleRoomTable_Start(FieldSystem *fieldSystem, BattleRoomTableDone done, void *)
{
    // The table is the field's task: with no task running, no table runs,
    // whatever an earlier field that ended under it left behind.
    if (fieldSystem == nullptr || FieldSystem_HasTask(fieldSystem)) {
        return false;
    }
    void *block = Heap_AllocFromTail(kHeap, sizeof(BattleRoomTable));
    if (block == nullptr) {
        return false;
    }
    // The zeros are relied on: state 0 is a plain table's first step, and Free skips null
    // pointers.
    std::memset(block, 0, sizeof(BattleRoomTable));
    auto *table = static_cast<BattleRoomTable *>(block);
    table->fieldSystem = fieldSystem;
    table->done = done;
    table->countdown = kStartCountdown;
    table->secondCountdown = kStartCountdown;
    table->ownPick = BATTLE_ROOM_TABLE_NO_PICK;
    table->partnerPick = BATTLE_ROOM_TABLE_NO_PICK;
    table->ownNetId = static_cast<u16>(Comm_GetCurrentNetId());
    // Must be set before Allocate, which asks IsSwap whether to make the teams and the swap party.
    table->serviceType = static_cast<u8>(CommState_GetServiceType());
    if (!Allocate(table)) {
        Free(table);
        return false;
    }
    // The swap service is asked about first, so a swap table whose field has entry rules still
    // starts at 23.
    if (IsSwap(table)) {
        table->state = 23;
    } else if (table->serviceType == kTeamService || fieldSystem->entryRules != nullptr) {
        table->state = 9;
    }
    sTable = table;
    sLastMessage = -1;
    FieldTask_Start(fieldSystem, Task, table);
    return true;
}

s32 BattleRoomTable_GetState()
{
    return sTable != nullptr ? static_cast<s32>(sTable->state) : -1;
}

// NO_PICK stands both for no table and for a cancelled list. S30 sets the pick to 0, so from there
// until a choice is made the answer is 0.
u32 BattleRoomTable_GetOwnPick()
{
    return sTable != nullptr ? sTable->ownPick : BATTLE_ROOM_TABLE_NO_PICK;
}

u32 BattleRoomTable_GetPartnerPick()
{
    return sTable != nullptr ? sTable->partnerPick : BATTLE_ROOM_TABLE_NO_PICK;
}

// The party is freed with the table, so the pointer must not be kept beyond it.
const Party *BattleRoomTable_GetSwapParty()
{
    return sTable != nullptr ? sTable->swapParty : nullptr;
}

s32 BattleRoomTable_GetLastMessage()
{
    return sLastMessage;
}

// Takes the current net id rather than the table's copy, so it also answers when no table runs.
u32 BattleRoomTable_IsPartnerLeaving()
{
    const u32 partner = Comm_GetCurrentNetId() ^ 1u;
    return CommTiming_GetPlayerSyncNo(partner) == BATTLE_ROOM_SYNC_LEAVING ? 1 : 0;
}
