// Swapping trainer cards with the link partner: the own card goes out as
// command 105, each side's copy lands in its receive record, and the
// partner's card is shown once it came and passed its check.
#include "game/field_effects/facilities/trainer_card_record.h"

#include "game/field/process/field_system.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/field_events/tasks/field_task.h"
#include "game/link/comm.h"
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
    STATE_WAIT_SCREEN = 11,
};

// The link room's exchange records: the own card and one receive record
// per link id.
struct CardExchange {
    TrainerCardRecord *own;
    TrainerCardRecord *received[kLinkIds];
    u32 partnerId;
};

CardExchange sExchange;

struct ExchangeWork {
    u32 state;
    TrainerCardRecord *partner;
};

void ReceiveCard(u32 netId, u32 size, const void *data, void *)
{
    if (netId >= kLinkIds || size < TRAINER_CARD_RECORD_SIZE || sExchange.received[netId] == nullptr) {
        return;
    }
    TrainerCardRecord *record = sExchange.received[netId];
    // The link gathers the card straight into its record.
    if (data != record) {
        std::memcpy(record, data, TRAINER_CARD_RECORD_SIZE);
    }
    record->received = 1;
}

// A card is far longer than a frame or a ring: it is gathered where it goes.
void *CardBuffer(u32 netId, void *, u32 size)
{
    return netId < kLinkIds && size == TRAINER_CARD_RECORD_SIZE ? sExchange.received[netId] : nullptr;
}

// The own card as it goes out. It is sent by reference, so it lives as long
// as the program: an exchange that ends early leaves nothing the queue
// still points at.
TrainerCardRecord sWire;

// Tables start at id 22; the card's id sits at the end of its own.
constexpr u32 kCardTableCount = TRAINER_CARD_EXCHANGE_COMMAND - COMM_FIRST_TABLE_ID + 1;
CommCmdEntry sCardCommands[kCardTableCount];

void FreeExchange()
{
    CommCmd_SetTable(nullptr, 0, nullptr);
    TrainerCard_Free(sExchange.own);
    for (TrainerCardRecord *record : sExchange.received) {
        TrainerCard_Free(record);
    }
    sExchange = {};
}

bool SetUpExchange(FieldSystem *fieldSystem)
{
    FreeExchange();
    sExchange.own = TrainerCard_New(TRAINER_CARD_EXCHANGE_HEAP);
    for (TrainerCardRecord *&record : sExchange.received) {
        record = TrainerCard_New(TRAINER_CARD_EXCHANGE_HEAP);
    }
    if (sExchange.own == nullptr || sExchange.received[0] == nullptr || sExchange.received[1] == nullptr) {
        FreeExchange();
        return false;
    }
    const TrainerInfo *info = SaveData_GetTrainerInfo(fieldSystem->saveData);
    const u32 appearance = TrainerAppearance_Get(TrainerInfo_GetGender(info), TrainerInfo_GetAppearance(info), 0);
    TrainerCard_Build(0, 0, 0, static_cast<u8>(appearance), fieldSystem, sExchange.own);
    sExchange.partnerId = (Comm_GetCurrentNetId() ^ 1) % kLinkIds;
    sCardCommands[kCardTableCount - 1] = { ReceiveCard, CommCmd_Size<TRAINER_CARD_RECORD_SIZE>, CardBuffer };
    CommCmd_SetTable(sCardCommands, kCardTableCount, nullptr);
    return true;
}

s32 EndExchange(ExchangeWork *work)
{
    FreeExchange();
    Heap_Free(work);
    return 1;
}

s32 StepSend(ExchangeWork *work)
{
    // Sent by value with nothing of this machine in it.
    sExchange.own->flags &= static_cast<u8>(~TRAINER_CARD_FLAG_LIVE_TIME);
    sExchange.own->liveTime = 0;
    sWire = *sExchange.own;
    if (Comm_SendCommandByRef(TRAINER_CARD_EXCHANGE_COMMAND, &sWire, TRAINER_CARD_RECORD_SIZE) == 0) {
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

s32 StepShow(FieldSystem *fieldSystem, ExchangeWork *work)
{
    // The screen is given the partner's record itself.
    FieldSystem_StartChildProcess(fieldSystem, &TrainerCard_ProcessTemplate, work->partner);
    work->state = STATE_WAIT_SCREEN;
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
            result = StepShow(FieldTask_GetFieldSystem(task), work);
            break;
        default:
            result = FieldSystem_IsAnyProcessRunning(FieldTask_GetFieldSystem(task)) ? 0 : EndExchange(work);
            break;
        }
        // -1: the next state runs in the same frame.
        if (result >= 0) {
            return result;
        }
    }
}

} // namespace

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
    if (!SetUpExchange(fieldSystem)) {
        Heap_Free(work);
        return false;
    }
    *work = { STATE_SEND, sExchange.received[sExchange.partnerId] };
    if (FieldTask_Call(fieldSystem->task, ExchangeTask_Run, work) == nullptr) {
        FreeExchange();
        Heap_Free(work);
        return false;
    }
    return true;
}
