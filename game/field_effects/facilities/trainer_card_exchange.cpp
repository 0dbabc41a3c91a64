// Swapping trainer cards with the union room's partner: the own card goes
// out as command 105 of the field set, the partner's lands in the room's
// receive block, and it is shown once it came and passed its check.
#include "game/field_effects/facilities/trainer_card_record.h"

#include "game/data/records/journal.h"
#include "game/field/process/field_system.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/field_events/tasks/field_task.h"
#include "game/link/comm.h"
#include "game/link/union/union_room.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kLinkIds = 2;

enum ExchangeState : u32 {
    STATE_SEND = 0,
    STATE_WAIT = 1,
    STATE_SHOW = 10,
    STATE_RUN_SCREEN = 11,
    STATE_REOPEN = 12,
    STATE_DONE = 13,
};

struct ExchangeWork {
    u32 state;
    UnionRoom *room;
    TrainerCardRecord *partner;
    u32 closedMap;
};

void FreeExchange(UnionRoom *room)
{
    UnionRoom_FreeCards(room);
}

s32 EndExchange(ExchangeWork *work)
{
    FreeExchange(work->room);
    Heap_Free(work);
    return 1;
}

s32 StepSend(ExchangeWork *work)
{
    // Goes through the field set's 105 by reference; the card was built
    // without live time or address.
    if (UnionRoom_SendCard(work->room) == 0) {
        // A full queue takes it in a later frame; without a partner nothing will.
        return Comm_GetConnectedCount() < kLinkIds ? EndExchange(work) : 0;
    }
    work->state = STATE_WAIT;
    return -1;
}

s32 StepWait(ExchangeWork *work)
{
    TrainerCardRecord *partner = work->partner;
    if (partner->received == 0) {
        if (Comm_GetConnectedCount() < kLinkIds) {
            std::fprintf(stderr, "trainer card: the partner left before its card came\n");
            return EndExchange(work);
        }
        return 0;
    }
    if (TrainerCard_IsCheckValid(partner) == 0) {
        std::fprintf(stderr, "trainer card: the partner's card failed its check (%u)\n", partner->check);
        return EndExchange(work);
    }
    // Never the player's own card here: no live time, no rubbing.
    partner->flags &= static_cast<u8>(~(TRAINER_CARD_FLAG_LIVE_TIME | TRAINER_CARD_FLAG_OWN));
    partner->liveTime = 0;
    work->state = STATE_SHOW;
    return -1;
}

// The map closes for the card screen and opens again after it, as for
// every application the field runs; a map left open stayed inactive, and
// the room froze after the card.
s32 StepShow(FieldTask *task, ExchangeWork *work)
{
    if (FieldSystem_IsMapProcessRunning(FieldTask_GetFieldSystem(task))) {
        FieldTask_CloseMap(task);
        work->closedMap = 1;
    }
    work->state = STATE_RUN_SCREEN;
    return 0;
}

s32 StepScreen(FieldTask *task, ExchangeWork *work)
{
    // The screen is given the partner's record itself.
    FieldTask_RunChildProcess(task, &TrainerCard_ProcessTemplate, work->partner);
    work->state = STATE_REOPEN;
    return 0;
}

// The screen's child task ends only once no process runs.
s32 StepReopen(FieldTask *task, ExchangeWork *work)
{
    if (work->closedMap != 0) {
        FieldTask_OpenMap(task);
    }
    work->state = STATE_DONE;
    return 0;
}

s32 ExchangeTask_Run(FieldTask *task)
{
    auto *work = static_cast<ExchangeWork *>(FieldTask_GetEnv(task));
    for (;;) {
        s32 result = 0;
        switch (work->state) {
        case STATE_SEND:
            result = StepSend(work);
            break;
        case STATE_WAIT:
            result = StepWait(work);
            break;
        case STATE_SHOW:
            result = StepShow(task, work);
            break;
        case STATE_RUN_SCREEN:
            result = StepScreen(task, work);
            break;
        case STATE_REOPEN:
            result = StepReopen(task, work);
            break;
        default:
            result = EndExchange(work);
            break;
        }
        // -1: the next state runs in the same frame.
        if (result >= 0) {
            return result;
        }
    }
}

} // namespace

void TrainerCard_BuildForLink(FieldSystem *fieldSystem, void *card)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr || card == nullptr) {
        return;
    }
    const TrainerInfo *info = SaveData_GetTrainerInfo(fieldSystem->saveData);
    const u32 appearance = TrainerAppearance_Get(TrainerInfo_GetGender(info), TrainerInfo_GetAppearance(info), 0);
    auto *record = static_cast<TrainerCardRecord *>(card);
    TrainerCard_Build(0, 0, 0, static_cast<u8>(appearance), fieldSystem, record);
    // Nothing of this machine goes out: no live time, no address.
    record->flags &= static_cast<u8>(~TRAINER_CARD_FLAG_LIVE_TIME);
    record->liveTime = 0;
    record->check = TrainerCard_ComputeCheck(record);
}

u32 TrainerCard_IsCheckValid(const TrainerCardRecord *record)
{
    return record != nullptr && record->check == TrainerCard_ComputeCheck(record) ? 1 : 0;
}

bool TrainerCard_StartExchange(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->task == nullptr || fieldSystem->saveData == nullptr) {
        return false;
    }
    auto *work
        = static_cast<ExchangeWork *>(Heap_AllocFromTail(TRAINER_CARD_EXCHANGE_WORK_HEAP, sizeof(ExchangeWork)));
    if (work == nullptr) {
        return false;
    }
    auto *room = static_cast<UnionRoom *>(fieldSystem->unionRoomState);
    auto *partner = reinterpret_cast<TrainerCardRecord *>(UnionRoom_PrepareCards(room));
    if (partner == nullptr) {
        Heap_Free(work);
        return false;
    }
    *work = { STATE_SEND, room, partner, 0 };
    if (FieldTask_Call(fieldSystem->task, ExchangeTask_Run, work) == nullptr) {
        FreeExchange(room);
        Heap_Free(work);
        return false;
    }
    return true;
}

void TrainerCard_NoteSwap(FieldSystem *fieldSystem, const void *card)
{
    if (fieldSystem == nullptr || card == nullptr) {
        return;
    }
    TrainerCardRecord record;
    std::memcpy(&record, card, sizeof record);
    u16 name[8];
    std::memcpy(name, record.name, sizeof name);
    const u32 gender = (record.flags & TRAINER_CARD_FLAG_GENDER) != 0 ? 1 : 0;
    Journal_AddEntry(static_cast<JournalPage *>(fieldSystem->journalPage),
        JournalEntry_NewLinkMeeting(name, gender, TRAINER_CARD_EXCHANGE_HEAP), JOURNAL_ENTRY_INTERACTION);
}
