/*
 * Turns a decision request waiting in a battler's command area into a zeroed heap record, fills it
 * from fixed payload offsets and hands it to a task that will answer it. Commands that need no
 * decision are carried out here and acknowledged directly. Running request tasks are listed in one
 * static table, so that a battle's end can find and free them. The command area is freed last on
 * each path, because both the payload and the command number for the acknowledgement are read from
 * it.
 */
#include "game/battle/display/display_request_commands.h"
#include "game/battle/display/party_selection.h"

#include "game/battle/bag/battle_bag.h"
#include "game/battle/battle_messages.h"
#include "game/battle/battle_system.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/display_command.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/display/party_lineup.h"
#include "game/battle/display/screen_tasks.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/storage/party.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kBattleBackgrounds = 7;
constexpr u32 kBattleObjects = 27;
constexpr s32 kMenuScroll = -3328;
constexpr u32 kFoursomeKind = 4;
// Condition code in the action payload for which the experience progress is forced to 0.
constexpr u8 kFaintedCode = 2;
constexpr u32 kFallbackAnswer = 1;
constexpr u32 kCancelAnswer = 255;

// The request tasks running, so that a battle ending while one still
// waits (the AI's move asks again for a few frames) ends it with the
// battle instead of leaving it on a freed heap.
struct LiveRequest {
    // The system is stored beside the request so that DisplayRequest_EndAll can pick out its
    // entries without reading a record whose heap may be gone. A null request marks a free entry.
    SysTask *task;
    DisplayRequest *request;
    const BattleSystem *system;
};
constexpr u32 kLiveRequests = 16;
LiveRequest sLive[kLiveRequests];

void Track(SysTask *task, DisplayRequest *request)
{
    for (LiveRequest &live : sLive) {
        if (live.request == nullptr) {
            live = { task, request, request->system };
            return;
        }
    }
}

void Untrack(const DisplayRequest *request)
{
    // The loop goes on after a match, so an old entry that holds the same address as a newer
    // record is cleared along with it.
    for (LiveRequest &live : sLive) {
        if (live.request == request) {
            live = {};
        }
    }
}

// Low byte first, read a byte at a time so that the offset needs no alignment: bytes 0x34, 0x12
// give 0x1234.
u32 Read16(const u8 *area, u32 at)
{
    return area[at] | (area[at + 1] << 8);
}

// The low half comes first as well: bytes 0x78, 0x56, 0x34, 0x12 give 0x12345678.
u32 Read32(const u8 *area, u32 at)
{
    return Read16(area, at) | (Read16(area, at + 2) << 16);
}

// Record must have a DisplayRequest named head as its first member, because tasks and
// DisplayRequest_Free receive a pointer to the head and cast it back. The caller owns the result
// until Start takes it.
template <typename Record> Record *NewRecord(BattleSystem *system, BattlerDisplay *display)
{
    auto *record = static_cast<Record *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(Record)));
    if (record == nullptr) {
        return nullptr;
    }
    // Zeroing matters beyond the payload: DisplayRequest_Free tests the bag's pointers, which have
    // to be null if the task never opened a screen.
    std::memset(record, 0, sizeof(Record));
    record->head = { system, display, display->commandArea[0], display->battler, 0 };
    return record;
}

// Without a record or a handler the engine still gets an answer, or its
// wait for the reply would never end. The bag, party, prompt and
// forget-move requests answer as their cancel: 1 there would be an item, a
// creature or a yes the player never chose.
void AnswerUnhandled(BattleSystem *system, BattlerDisplay *display)
{
    const u32 command = display->commandArea[0];
    // So commands 17, 18, 19 and 43 answer 255, while the action, move and target requests answer
    // 1.
    const bool cancels = command == DISPLAY_COMMAND_CHOOSE_ITEM || command == DISPLAY_COMMAND_CHOOSE_PARTY_MEMBER
        || command == DISPLAY_COMMAND_PROMPT || command == DISPLAY_COMMAND_CHOOSE_MOVE_TO_FORGET;
    const u32 answer = cancels ? kCancelAnswer : kFallbackAnswer;
    BattleScript_Log("battle: request %u of battler %u found no handler or no room for its record; answered %u",
        command, display->battler, answer);
    BattleChannel_SendActionReply(system, display->battler, answer);
    BattleChannel_SendDone(system, display->battler, command);
}

// Takes ownership of the request. If there is no handler or the task cannot be created, the engine
// gets the fallback answer and the record is freed, so callers must not touch the record after
// this call.
void Start(SysTaskFunc handler, DisplayRequest *request)
{
    SysTask *task = handler != nullptr ? SysTask_Create(handler, request, 0) : nullptr;
    if (task == nullptr) {
        Debug_AssertFailed();
        // Reads the command number from the command area again, which is why callers free the area
        // only after Start returns.
        AnswerUnhandled(request->system, request->display);
        DisplayRequest_Free(request);
        return;
    }
    Track(task, request);
}

template <typename Record> void StartRequest(Record *record, BattlerDisplay *display, u32 slot)
{
    // The slot selects one of the handlers installed for this battler, so the same request can run
    // different code for different controllers.
    Start(display->inputHandlers[slot], &record->head);
}

// A request's record filled from the command area and its handler started;
// without room for the record the request is answered as unhandled. The
// area is free again either way.
template <typename Record, typename Fill>
void StartFilledRequest(BattleSystem *system, BattlerDisplay *display, u32 slot, Fill fill)
{
    auto *record = NewRecord<Record>(system, display);
    if (record == nullptr) {
        AnswerUnhandled(system, display);
    } else {
        // The fill runs before the task exists, so the handler never sees a half-filled record.
        fill(record, display->commandArea);
        StartRequest(record, display, slot);
    }
    BattlerDisplay_FreeCommandArea(display);
}

void CopyBytes(u8 *to, const u8 *area, u32 at, u32 count)
{
    std::memcpy(to, area + at, count);
}

// Moves are two bytes each, PP values one. With movesAt 20, move 2 is read from bytes 24 and 25.
void CopyMoves(u16 *moves, u8 *pp, u8 *maxPp, const u8 *area, u32 movesAt, u32 ppAt, u32 maxPpAt)
{
    for (u32 i = 0; i < 4; i++) {
        moves[i] = static_cast<u16>(Read16(area, movesAt + 2 * i));
    }
    CopyBytes(pp, area, ppAt, 4);
    CopyBytes(maxPp, area, maxPpAt, 4);
}

// Bytes 4-7 hold one party slot per battler, and four rows of six follow from byte 8. The row of
// battler 2 starts at 8 + 2 * 6 = 20, and the last row ends at byte 31.
void CopyPartyRows(u8 *slots, u8 (*order)[BATTLE_REQUEST_PARTY_SLOTS], const u8 *area)
{
    CopyBytes(slots, area, 4, 4);
    for (u32 b = 0; b < 4; b++) {
        CopyBytes(order[b], area, 8 + b * BATTLE_REQUEST_PARTY_SLOTS, BATTLE_REQUEST_PARTY_SLOTS);
    }
}

// Accepts null and a partly built launch record, so NewBagLaunch can use it to undo a failed
// allocation. The inner pointers have to be followed before their holders are freed.
void FreeBagLaunch(BattleBagLaunch *bag)
{
    if (bag == nullptr) {
        return;
    }
    if (bag->partyList != nullptr) {
        if (bag->partyList->party != nullptr) {
            Heap_Free(bag->partyList->party);
        }
        Heap_Free(bag->partyList);
    }
    Heap_Free(bag);
}

// Gives either a complete set of three allocations or null with nothing left on the heap.
BattleBagLaunch *NewBagLaunch()
{
    auto *bag = static_cast<BattleBagLaunch *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleBagLaunch)));
    if (bag == nullptr) {
        return nullptr;
    }
    std::memset(bag, 0, sizeof *bag);
    bag->partyList = static_cast<BattlePartyListLaunch *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattlePartyListLaunch)));
    if (bag->partyList != nullptr) {
        std::memset(bag->partyList, 0, sizeof *bag->partyList);
        bag->partyList->party = Party_New(BATTLE_HEAP);
    }
    if (bag->partyList == nullptr || bag->partyList->party == nullptr) {
        FreeBagLaunch(bag);
        return nullptr;
    }
    return bag;
}

bool IsOwnPlayer(const BattlerDisplay *display)
{
    return display->controllerKind == BATTLER_CONTROLLER_PLAYER;
}

// The playback reports: the first one of a battle stops the playback and
// the controller goes to its end at its next stop check.
void ReportPlayback(BattleSystem *system, u32 kind)
{
    // Logged for each report, including later ones. A kind other than 2 gets the mismatch text.
    BattleScript_Log(kind == 2 ? "battle: the recording is used up" : "battle: a recorded choice does not fit its request");
    BattleSystem_StopPlayback(system, kind);
    // Without a battle context only the stop is requested.
    if (system->ctx != nullptr) {
        BattleRules_CheckStopRequest(system, system->ctx);
    }
}

} // namespace

// Usable at any stage of a request's life, including one whose task was never created: Untrack
// then finds no entry. The command number decides which record type the head belongs to.
void DisplayRequest_Free(DisplayRequest *request)
{
    // Comes first so that the table no longer names the record once its memory is released.
    Untrack(request);
    if (request->command == 17) {
        auto *bag = reinterpret_cast<BagRequest *>(request);
        // The close call needs the arguments intact, so it precedes the loop below that frees
        // them.
        if (bag->bagArgs != nullptr) {
            BattleBag_Close(bag->bagArgs);
        }
        FreeBagLaunch(bag->bag);
        // A battle that ends while the bag's screens run frees their records.
        for (void *args : { static_cast<void *>(bag->bagArgs), static_cast<void *>(bag->listArgs) }) {
            if (args != nullptr) {
                Heap_Free(args);
            }
        }
    }
    // Party and forget-move requests can hold a party list of their own, which is reached through
    // the record and so has to go before it.
    if (request->command == 18 || request->command == 43) {
        BattleDisplay_FreePartyListOf(request);
    }
    Heap_Free(request);
}

// The request is gone when this returns, so a handler that calls it must leave without reading its
// record again.
void DisplayRequest_End(SysTask *task, DisplayRequest *request)
{
    DisplayRequest_Free(request);
    SysTask_Remove(task);
}

void DisplayRequest_EndAll(BattleSystem *system)
{
    for (LiveRequest &live : sLive) {
        if (live.request == nullptr || live.system != system) {
            continue;
        }
        // An entry left by a task list or heap made anew is only dropped.
        SysTask *task = live.task;
        // The pointers are only compared and the request itself is not read, since a stale entry
        // may name memory that has been reused.
        if (SysTask_GetData(task) != live.request) {
            live = {};
            continue;
        }
        // This also empties the table entry through Untrack, which is why the task was copied to a
        // local first.
        DisplayRequest_Free(live.request);
        SysTask_Remove(task);
    }
}

void BattleDisplay_ChooseActionCommand(BattleSystem *system, BattlerDisplay *display)
{
    StartFilledRequest<ActionRequest>(system, display, BATTLER_INPUT_ACTION, [&](ActionRequest *record, const u8 *area) {
        record->battlerType = display->battlerType;
        record->gauge = BattlerDisplay_GetGauge(display);
        record->partySlot = area[1];
        record->hp = static_cast<u16>(Read16(area, 36));
        record->maxHp = static_cast<u16>(Read16(area, 38));
        record->hpState = area[40];
        record->unavailableMask = area[41];
        // Has to precede the loop below, which looks up each creature's condition in the record.
        CopyBytes(record->ownConditions, area, 8, BATTLE_REQUEST_PARTY_SLOTS);
        CopyBytes(record->foeConditions, area, 14, BATTLE_REQUEST_PARTY_SLOTS);
        for (u32 i = 0; i < BATTLE_REQUEST_PARTY_SLOTS; i++) {
            // Progress lies in bytes 2-7. If ownConditions[3] is 2, progress[3] becomes 0 whatever
            // byte 5 holds.
            record->progress[i] = record->ownConditions[i] == kFaintedCode ? 0 : area[2 + i];
        }
        CopyMoves(record->moves, record->pp, record->maxPp, area, 20, 28, 32);
    });
}

void BattleDisplay_ChooseMoveCommand(BattleSystem *system, BattlerDisplay *display)
{
    StartFilledRequest<MoveRequest>(system, display, BATTLER_INPUT_MOVE, [&](MoveRequest *record, const u8 *area) {
        record->battlerType = display->battlerType;
        record->gauge = BattlerDisplay_GetGauge(display);
        record->partySlot = area[1];
        // One bit per move slot: a value of 5 bars slots 0 and 2.
        record->unusableMask = static_cast<u16>(Read16(area, 2));
        CopyMoves(record->moves, record->pp, record->maxPp, area, 4, 12, 16);
    });
}

void BattleDisplay_ChooseTargetCommand(BattleSystem *system, BattlerDisplay *display)
{
    StartFilledRequest<TargetRequest>(system, display, BATTLER_INPUT_TARGET, [&](TargetRequest *record, const u8 *area) {
        record->battlerType = display->battlerType;
        record->gauge = BattlerDisplay_GetGauge(display);
        record->targetMode = static_cast<u16>(Read16(area, 2));
        record->singleSided = area[1];
        const u32 count = BattleSystem_GetBattlerCount(system);
        // Each entry takes 8 bytes, so battler 3 is read from bytes 28-35. In a battle of two,
        // entries 2 and 3 keep the zeros from NewRecord. The second test keeps the copy inside the
        // four-entry array.
        for (u32 b = 0; b < count && b < 4; b++) {
            CopyBytes(record->entries[b], area, 4 + 8 * b, 8);
        }
    });
}

// Written out instead of using StartFilledRequest because a second allocation, the bag's launch
// record, can fail after the first has succeeded.
void BattleDisplay_ChooseItemCommand(BattleSystem *system, BattlerDisplay *display)
{
    const u8 *area = display->commandArea;
    auto *record = NewRecord<BagRequest>(system, display);
    BattleBagLaunch *bag = record != nullptr ? NewBagLaunch() : nullptr;
    if (bag == nullptr) {
        if (record != nullptr) {
            // A plain free is enough here: the record is not tracked yet and has nothing attached.
            Heap_Free(record);
        }
        AnswerUnhandled(system, display);
        BattlerDisplay_FreeCommandArea(display);
        return;
    }
    record->battlerType = display->battlerType;
    record->bothFoes = area[1];
    record->foeHidden = area[2];
    record->foeShielded = area[3];
    // Attached before the start, so that a failed start frees the launch record together with the
    // request.
    record->bag = bag;
    CopyPartyRows(bag->partySlots, bag->partyList->partyOrder, area);
    CopyBytes(bag->partyList->cursedValues, area, 32, 4);
    StartRequest(record, display, BATTLER_INPUT_ITEM);
    BattlerDisplay_FreeCommandArea(display);
}

void BattleDisplay_ChoosePartyMemberCommand(BattleSystem *system, BattlerDisplay *display)
{
    StartFilledRequest<PartyRequest>(system, display, BATTLER_INPUT_PARTY, [&](PartyRequest *record, const u8 *area) {
        record->requester = area[1];
        record->mode = area[2];
        record->excludedSlot = area[3];
        // Bytes 32-35 directly follow the four party rows; the item request uses the same place
        // for its four cursed values.
        record->trapped = Read32(area, 32);
        record->absentMask = area[36];
        CopyPartyRows(record->partySlots, record->partyOrder, area);
        record->counter = 0;
    });
}

void BattleDisplay_PromptCommand(BattleSystem *system, BattlerDisplay *display)
{
    StartFilledRequest<PromptRequest>(system, display, BATTLER_INPUT_PROMPT, [&](PromptRequest *record, const u8 *area) {
        record->gauge = BattlerDisplay_GetGauge(display);
        record->kind = area[1];
        record->messageId = Read16(area, 2);
        // Four bytes are sent but only the low 16 bits are kept: 0x00010005 becomes 5.
        record->menuArgument = static_cast<u16>(Read32(area, 4));
        // Reinterpreted as signed, so four 0xFF bytes give -1.
        record->messageArgument = static_cast<s32>(Read32(area, 8));
    });
}

void BattleDisplay_ChooseMoveToForgetCommand(BattleSystem *system, BattlerDisplay *display)
{
    const u8 *area = display->commandArea;
    auto *record = NewRecord<ForgetMoveRequest>(system, display);
    if (record == nullptr) {
        AnswerUnhandled(system, display);
        BattlerDisplay_FreeCommandArea(display);
        return;
    }
    record->partySlot = area[1];
    record->move = static_cast<u16>(Read16(area, 2));
    // The task is fixed instead of coming from inputHandlers, so it is the same for each
    // controller kind.
    Start(BattleDisplay_ForgetMoveTask, &record->head);
    BattlerDisplay_FreeCommandArea(display);
}

void BattleDisplay_WaitMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    const u8 *area = display->commandArea;
    const u32 battler = display->battler;
    switch (display->controllerKind) {
    case BATTLER_CONTROLLER_PLAYER: {
        BattleMessage message {};
        // Copied out by bytes because the payload at offset 4 need not be aligned for a
        // BattleMessage. The local copy lasts only until this case ends.
        std::memcpy(&message, area + 4, sizeof message);
        // No acknowledgement is sent in this branch; it is left to the wait that starts here.
        BattleDisplay_StartWaitMessage(system, display, &message);
        break;
    }
    case BATTLER_CONTROLLER_AI:
        BattleChannel_SendWaitReply(system, battler);
        BattleChannel_SendDone(system, battler, area[0]);
        break;
    default:
        // The other process answers in a link battle.
        if ((BattleSystem_GetBattleType(system) & BATTLE_BIT_LINK) == 0) {
            BattleChannel_SendWaitReply(system, battler);
        }
        // Outside the test on purpose: in a link battle the reply is left out, but the command
        // still has to be acknowledged.
        BattleChannel_SendDone(system, battler, area[0]);
        break;
    }
    BattlerDisplay_FreeCommandArea(display);
}

void BattleDisplay_MenuScrollCommand(BattleSystem *system, BattlerDisplay *display)
{
    // Battler type 4 scrolls the menu only when the four-player bit is set; other types scroll it
    // in any battle. A skipped scroll is still acknowledged below.
    if (IsOwnPlayer(display)
        && ((BattleSystem_GetBattleType(system) & BATTLE_BIT_FOUR_PLAYERS) != 0 || display->battlerType != kFoursomeKind)) {
        BattleMenu_ScrollBackground(system->bottomScreen, kMenuScroll, 0);
    }
    BattleChannel_SendDone(system, display->battler, display->commandArea[0]);
    BattlerDisplay_FreeCommandArea(display);
}

void BattleDisplay_RestoreMenuCommand(BattleSystem *system, BattlerDisplay *display)
{
    if (IsOwnPlayer(display)) {
        // A missing archive gives a null handle instead of stopping the command, so the menu call
        // can receive null for either one and the closes below test for it.
        ArchiveHandle *backgrounds
            = Archive_Exists(kBattleBackgrounds) ? Archive_Open(kBattleBackgrounds, BATTLE_HEAP) : nullptr;
        ArchiveHandle *objects = Archive_Exists(kBattleObjects) ? Archive_Open(kBattleObjects, BATTLE_HEAP) : nullptr;
        BattleMenu_ShowScreen(backgrounds, objects, system->bottomScreen, 0, 0, nullptr);
        BattleMenu_SetActive(system->bottomScreen, 0);
        if (objects != nullptr) {
            Archive_Close(objects);
        }
        if (backgrounds != nullptr) {
            Archive_Close(backgrounds);
        }
        // The gauge and the creature sprite bob separately, so each is stopped by its own call.
        BattleGauge_StopBob(BattlerDisplay_GetGauge(display));
        BattleMenu_HideBallRows(system->bottomScreen);
        BattlerDisplay_StopSpriteBob(display);
    }
    BattleChannel_SendDone(system, display->battler, display->commandArea[0]);
    BattlerDisplay_FreeCommandArea(display);
}

// Has no controller test, unlike the two menu commands above, so the graphics load whoever answers
// the battler. The unload command below works the same way.
void BattleDisplay_LineupGraphicsLoadCommand(BattleSystem *system, BattlerDisplay *display)
{
    PartyLineup_LoadGraphics(system->spriteSystem, system->spriteManager, system->paletteData);
    BattleChannel_SendDone(system, display->battler, display->commandArea[0]);
    BattlerDisplay_FreeCommandArea(display);
}

void BattleDisplay_LineupGraphicsUnloadCommand(BattleSystem *system, BattlerDisplay *display)
{
    PartyLineup_UnloadGraphics(system->spriteManager);
    BattleChannel_SendDone(system, display->battler, display->commandArea[0]);
    BattlerDisplay_FreeCommandArea(display);
}

void BattleDisplay_ReportBadRecording(BattleSystem *system)
{
    ReportPlayback(system, 1);
}

void BattleDisplay_ReportRecordingEnd(BattleSystem *system)
{
    ReportPlayback(system, 2);
}
