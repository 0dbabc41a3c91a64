/*
 * Runs the exchange around a PC tile. The host decides in UndergroundBasePc_OnCheckTile, the
 * checking player's console reacts in UndergroundBasePc_HandlePcCommand, and a yes to the take
 * question goes back to the host, which tells everyone once the flag has changed hands. sQuestion
 * holds the one open question, and its task takes it from printing to answering to clean-up. A
 * visitor is held with UNDERGROUND_PC_STOP_REASON from the arriving command until a notice closes,
 * he says no, or the visit closes the question. UndergroundBasePc_Install has to register the
 * handlers before any of this can arrive.
 */
#include "game/underground/underground_base_pc.h"

#include "game/graphics/bg/window.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm_table.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/underground/menus/underground_base_pc_menu.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"

#include <cstring>

namespace {

constexpr u32 kHost = 0;
constexpr u32 kIds = UNDERGROUND_PLAYERS;
constexpr u32 kRowTop = 12;
constexpr u32 kRowBottom = 44;
constexpr u32 kFirstX = 47;
constexpr u32 kBaseWidth = 32;
// Row 12 carries slots 0-7 and row 44 slots 8-15, which is why a received slot is checked against
// 2 * kRowBases.
constexpr u32 kRowBases = 8;
constexpr u32 kSoundOwnPc = 1548;
constexpr u32 kTaskPriority = 10'000;
constexpr u32 kHeap = 33;
constexpr WindowTemplate kYesNoWindow = { 3, 25, 13, 6, 4, 13, 543 };

const UndergroundLinkOps &Link()
{
    return UndergroundLink_Get();
}

// The own id counts as linked whatever isConnected answers for it, so a host can use its own PC.
// The range test comes first and keeps a slot of 8 or more away from the link.
bool Connected(u32 id)
{
    return id < kIds && (id == Link().ownId() || Link().isConnected(id) != 0);
}

// Exactly three bytes from a link id 0-7 while a visit runs.
bool Valid(u32 netId, u32 size, const void *data)
{
    return UndergroundVisit_Get() != nullptr && netId < kIds && size == UNDERGROUND_PC_COMMAND_SIZE
        && data != nullptr;
}

void ReleaseVisitor(u32)
{
    CommPlayer_RemoveStopReason(UNDERGROUND_PC_STOP_REASON);
}

// The close callback handed to the notice box. It lifts the hold and passes the value through
// unchanged.
s32 ReleaseVisitorOnClose(s32 value)
{
    CommPlayer_RemoveStopReason(UNDERGROUND_PC_STOP_REASON);
    return value;
}

// State 0 waits for the text to finish printing, 1 waits for an answer, and 2 cleans up on the
// task's next run. The bytes are the checked command, kept so that a yes can send them back to the
// host as they came.
struct TakeQuestion {
    u32 state;
    ChoiceMenu *yesNo;
    SysTask *task;
    u8 bytes[UNDERGROUND_PC_COMMAND_SIZE];
};

// Null when no question is open. It owns the block, and FreeQuestion is the one place that
// releases it.
TakeQuestion *sQuestion;

void FreeQuestion()
{
    if (sQuestion == nullptr) {
        return;
    }
    // Still set only while the menu is open, since QuestionTask clears the pointer as soon as an
    // answer arrives.
    if (sQuestion->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(sQuestion->yesNo, kHeap);
    }
    // The task pointer is copied out first because the block that holds it is freed before the
    // task is removed.
    SysTask *task = sQuestion->task;
    Heap_Free(sQuestion);
    sQuestion = nullptr;
    if (task != nullptr) {
        SysTask_Remove(task);
    }
}

// Run through the visit's close hook. It ends the question without an answer and sends nothing to
// the host, so the flag stays where it is.
void ForceCloseQuestion(void *, void *)
{
    FreeQuestion();
    CommPlayer_RemoveStopReason(UNDERGROUND_PC_STOP_REASON);
}

void ClearHook()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    // The hook is cleared only while it is still this question's, so one that something else has
    // set meanwhile stays in place.
    if (visit != nullptr && visit->closeHookFunction == ForceCloseQuestion) {
        visit->closeHookTask = nullptr;
        visit->closeHookFunction = nullptr;
        visit->closeHookArgument = nullptr;
    }
}

void QuestionTask(SysTask *, void *data)
{
    auto *question = static_cast<TakeQuestion *>(data);
    UndergroundMessageBox *box = Underground_GetMenuMessageBox();
    UndergroundVisit *visit = UndergroundVisit_Get();
    BgConfig *config = visit != nullptr ? UndergroundField_GetBgConfig(visit->fieldSystem) : nullptr;
    switch (question->state) {
    case 0:
        if (UndergroundMessageBox_IsPrinting(box) == 0) {
            question->yesNo = ChoiceMenu_NewYesNo(config, &kYesNoWindow, 985, 11, kHeap);
            question->state = 1;
        }
        break;
    case 1: {
        // A menu that could not be made counts as cancelled. The question then ends as a no
        // instead of holding the player with nothing to answer.
        const intptr_t answer = question->yesNo != nullptr ? ChoiceMenu_ProcessYesNo(question->yesNo, kHeap)
                                                           : MENU_CANCELLED;
        if (answer == MENU_NOTHING_CHOSEN) {
            break;
        }
        // Cleared so that FreeQuestion does not pass an answered menu to ChoiceMenu_FreeYesNo.
        question->yesNo = nullptr;
        if (answer == 0) {
            // A yes leaves the hold on: the notice that UndergroundFlag_HandleTaken shows lifts it
            // on closing.
            Link().send(UNDERGROUND_CMD_TAKE_FLAG, question->bytes, UNDERGROUND_PC_COMMAND_SIZE);
        } else {
            CommPlayer_RemoveStopReason(UNDERGROUND_PC_STOP_REASON);
            UndergroundMessageBox_Close(box);
        }
        question->state = 2;
        break;
    }
    default:
        ClearHook();
        FreeQuestion();
        break;
    }
}

// The caller has already put the hold on, so the early returns, which show no question, must take
// it off again.
void AskTake(const u8 *bytes)
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    if (sQuestion != nullptr || visit == nullptr) {
        CommPlayer_RemoveStopReason(UNDERGROUND_PC_STOP_REASON);
        return;
    }
    sQuestion = static_cast<TakeQuestion *>(Heap_AllocFromHead(kHeap, sizeof(TakeQuestion)));
    if (sQuestion == nullptr) {
        CommPlayer_RemoveStopReason(UNDERGROUND_PC_STOP_REASON);
        return;
    }
    // The zeroes matter: state 0 is the printing step, and a null yesNo tells FreeQuestion that
    // there is no menu yet.
    std::memset(sQuestion, 0, sizeof *sQuestion);
    std::memcpy(sQuestion->bytes, bytes, UNDERGROUND_PC_COMMAND_SIZE);
    UndergroundMessageBox *box = Underground_GetMenuMessageBox();
    UndergroundMessageBox_SetPlayerName(box, 0, Link().profile(bytes[1]));
    UndergroundMessageBox_ShowEntry(box, UNDERGROUND_NOTICE_TAKE_ASK, 0, nullptr);
    sQuestion->task = SysTask_Create(QuestionTask, sQuestion, kTaskPriority);
    // Lets the visit end the question from outside while the menu is open. ClearHook takes the
    // hook back after a normal end.
    visit->closeHookTask = sQuestion->task;
    visit->closeHookFunction = ForceCloseQuestion;
    visit->closeHookArgument = sQuestion;
}

struct Row {
    u32 command;
    CommCmdHandler handler;
};

constexpr Row kCommands[] = {
    { UNDERGROUND_CMD_PC_CHECKED, UndergroundBasePc_HandlePcCommand },
    { UNDERGROUND_CMD_TAKE_FLAG, UndergroundFlag_HandleTakeRequest },
    { UNDERGROUND_CMD_FLAG_TAKEN, UndergroundFlag_HandleTaken },
};

} // namespace

u32 UndergroundBasePc_GetSlotAtTile(u32 x, u32 z, s32 mode)
{
    if ((mode != 0 && mode != -1) || (z != kRowTop && z != kRowBottom)) {
        return UNDERGROUND_NO_PC;
    }
    if (x == 15 || x == 16) {
        return 0;
    }
    // Each PC is two tiles wide. For x 112 and z 44, i = 2 gives left = 47 + 64 = 111, so 112 is
    // the right half and the slot is 8 + 2 = 10.
    for (u32 i = 0; i < kRowBases; i++) {
        const u32 left = kFirstX + kBaseWidth * i;
        if (x == left || x == left + 1) {
            return z == kRowTop ? i : kRowBases + i;
        }
    }
    return UNDERGROUND_NO_PC;
}

u32 UndergroundBasePc_OnCheckTile(u32 player, u32 x, u32 z)
{
    if (UndergroundVisit_Get() == nullptr || Link().ownId() != kHost || player >= kIds) {
        return 0;
    }
    const u32 slot = UndergroundBasePc_GetSlotAtTile(x, z, 0);
    // Connected accepts ids 0-7 only, so a PC on row 44 beyond column 16 (slots 8-15) is never
    // handled here.
    if (slot == UNDERGROUND_NO_PC || !Connected(slot)) {
        return 0;
    }
    // Byte 0 is the player, byte 1 the base's slot, byte 2 whether the flag may be taken. Player 3
    // at base 5 sends {3, 5, 1} with empty hands and {3, 5, 0} when he already carries a flag.
    u8 bytes[UNDERGROUND_PC_COMMAND_SIZE] = { static_cast<u8>(player), static_cast<u8>(slot), 0 };
    if (slot == player) {
        if (UndergroundFlags_IsCarrying(player) != 0) {
            // Handing the flag in: the flag event 3 as if the player asked.
            const u8 code = UNDERGROUND_FLAG_EVENT_DELIVER;
            UndergroundFlags_HandleEventRequest(player, 1, &code, nullptr);
            return 1;
        }
    } else {
        bytes[2] = UndergroundFlags_IsCarrying(player) == 0 ? 1 : 0;
    }
    Link().sendServer(UNDERGROUND_CMD_PC_CHECKED, bytes, sizeof bytes);
    return 1;
}

void UndergroundBasePc_Install()
{
    for (const Row &row : kCommands) {
        FieldComm_SetHandler(row.command, row.handler, nullptr);
    }
}

void UndergroundBasePc_HandlePcCommand(u32 netId, u32 size, const void *data, void *)
{
    if (!Valid(netId, size, data) || netId != kHost) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    const u32 own = Link().ownId();
    // The command reaches everyone, but only the player who checked the PC acts on it.
    if (bytes[0] != own || bytes[1] >= 2 * kRowBases) {
        return;
    }
    if (bytes[1] == own) {
        Sound_PlayEffect(kSoundOwnPc);
        CommPlayer_StopInput();
        Underground_OpenBasePc(UndergroundVisit_Get()->fieldSystem);
        return;
    }
    // The hold goes on before the question or notice opens, and both ways below depend on it being
    // set.
    CommPlayer_AddStopReason(UNDERGROUND_PC_STOP_REASON);
    if (bytes[2] == 1) {
        AskTake(bytes);
        return;
    }
    UndergroundMessageBox *notice = Underground_GetNoticeMessageBox();
    UndergroundMessageBox_ShowEntry(notice, UNDERGROUND_NOTICE_FLAG_HELD, 1, ReleaseVisitorOnClose);
    // Without a box no close callback will come, so the hold is lifted here.
    if (notice == nullptr) {
        ReleaseVisitor(0);
    }
}

void UndergroundFlag_HandleTakeRequest(u32 netId, u32 size, const void *data, void *)
{
    if (!Valid(netId, size, data) || Link().ownId() != kHost) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    // The taker is the sender: a child cannot take a flag in another's name.
    if (bytes[0] != netId || bytes[1] >= kIds || bytes[1] == bytes[0]) {
        return;
    }
    // The flag changes hands on the host first. A refused Give sends nothing, so the other
    // consoles never hear of a flag that did not move.
    if (UndergroundFlags_Give(bytes[0], bytes[1]) != 0) {
        Link().sendServer(UNDERGROUND_CMD_FLAG_TAKEN, bytes, UNDERGROUND_PC_COMMAND_SIZE);
    }
}

void UndergroundFlag_HandleTaken(u32 netId, u32 size, const void *data, void *)
{
    if (!Valid(netId, size, data) || netId != kHost) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    if (bytes[0] >= kIds || bytes[1] >= kIds || bytes[0] == bytes[1]) {
        return;
    }
    // Only the taker sees the notice and hears the music; every console records the new carrier
    // below.
    if (bytes[0] == Link().ownId()) {
        UndergroundMessageBox *notice = Underground_GetNoticeMessageBox();
        UndergroundMessageBox_SetPlayerName(notice, 0, Link().profile(bytes[1]));
        UndergroundMessageBox_ShowEntry(notice, UNDERGROUND_NOTICE_FLAG_TAKEN, 1, ReleaseVisitorOnClose);
        if (notice == nullptr) {
            ReleaseVisitor(0);
        }
        Sound_PlaySequence(UNDERGROUND_MUSIC_FLAG_TAKEN);
    }
    // The host gave it at 89 already; Give keeps an earlier flag.
    UndergroundFlags_Give(bytes[0], bytes[1]);
}

u32 UndergroundFlag_IsAsking()
{
    return sQuestion != nullptr ? 1 : 0;
}
