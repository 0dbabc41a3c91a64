/*
 * Keeps the ring of greetings and runs the panel's frame work over it. A system task calls
 * UnionPanel_Step, which spends two runs on set-up and from then on gathers new greetings, settles
 * the scrollbar, takes input and draws. Appending, the scrollbar update and scrolling share the
 * log's count with the panel's countSeen and scroll, so their order within a step decides where
 * the view ends up. The log comes from the visitors display and lies on a heap of its own; the
 * panel borrows it and has to be deleted first.
 */
#include "game/link/union/union_room_log.h"

#include "game/link/comm_wireless.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_visitors.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"

#include <cstring>

namespace {

constexpr u32 kFieldHeap = 11;
constexpr u32 kPanelPriority = 4;

void UnionPanel_Task(SysTask *, void *data)
{
    auto *panel = static_cast<UnionPanel *>(data);
    const UnionRoomFieldHooks *hooks = UnionRoom_GetFieldHooks();
    // Without the hook no field task counts as running, so the log update and the input stay on.
    UnionPanel_Step(panel, hooks->isFieldTaskRunning != nullptr && hooks->isFieldTaskRunning(panel->fieldSystem));
}

// Beacons are read again on each step, so a greeting still in the ring must not be added twice.
// Speaker and sentence are compared together: a new sentence of a known speaker passes. Once its
// entry is overwritten, a greeting counts as new again.
bool Logged(const UnionRoomLog *log, u32 trainerId, const Sentence *sentence)
{
    for (u32 n = 0; n < log->count; n++) {
        const UnionRoomLogEntry *entry = UnionRoomLog_Get(log, n);
        if (entry->trainerId == trainerId && Sentence_Equals(&entry->sentence, sentence) != 0) {
            return true;
        }
    }
    return false;
}

u32 Rows(const UnionPanel *panel)
{
    return panel->log->count < UNION_LOG_ROWS ? panel->log->count : UNION_LOG_ROWS;
}

void UpdateScrollbar(UnionPanel *panel)
{
    const u32 count = panel->log->count;
    // True on the step in which the count passes three. Going from 3 to 4 entries sets scroll to
    // 1; a panel opened over a log of 10 starts with countSeen 0 and goes straight to scroll 7.
    if (count > UNION_LOG_ROWS && panel->countSeen <= UNION_LOG_ROWS) {
        panel->scrollbarShown = 1;
        panel->scroll = static_cast<u16>(count - UNION_LOG_ROWS);
    }
    panel->countSeen = static_cast<u16>(count);
}

} // namespace

UnionRoomLog *UnionRoomLog_New()
{
    if (!Heap_Exists(HEAP_ID_UNION_LOG)) {
        const u32 parent = Heap_Exists(kFieldHeap) ? kFieldHeap : HEAP_ID_APPLICATION;
        if (Heap_CreateAtEnd(parent, HEAP_ID_UNION_LOG, UNION_LOG_HEAP_SIZE) == 0) {
            return nullptr;
        }
    }
    auto *log = static_cast<UnionRoomLog *>(Heap_AllocFromHead(HEAP_ID_UNION_LOG, sizeof(UnionRoomLog)));
    if (log == nullptr) {
        // Without a log nobody would call UnionRoomLog_Free, so the heap goes here.
        Heap_Destroy(HEAP_ID_UNION_LOG);
        return nullptr;
    }
    std::memset(log, 0, sizeof *log);
    for (UnionRoomLogEntry &entry : log->entries) {
        entry.name[0] = 0xFFFF;
        Sentence_Init(&entry.sentence, 0);
        // Zero would mean the met-players record 0, so clearing the memory is not enough.
        entry.relation = UNION_LOG_NO_RELATION;
    }
    return log;
}

void UnionRoomLog_Free(UnionRoomLog *log)
{
    if (log == nullptr) {
        return;
    }
    // The log lies on this heap and goes before it. The panel builds its row texts there too, so
    // it must not draw after this.
    Heap_Free(log);
    if (Heap_Exists(HEAP_ID_UNION_LOG)) {
        Heap_Destroy(HEAP_ID_UNION_LOG);
    }
}

const UnionRoomLogEntry *UnionRoomLog_Get(const UnionRoomLog *log, u32 n)
{
    if (log == nullptr || n >= log->count) {
        return nullptr;
    }
    // Until the ring is full head is 0 and n is the index itself. Full with head 5, row 0 is entry
    // 5 and row 29 is entry (5 + 29) % 30 = 4.
    return &log->entries[(log->head + n) % UNION_LOG_ENTRIES];
}

UnionPanel *UnionPanel_New(FieldSystem *fieldSystem, UnionRoomVisitors *visitors, UnionRoom *room,
    const TrainerInfo *ownTrainer, BgConfig *bgConfig)
{
    if (visitors == nullptr || visitors->log == nullptr) {
        return nullptr;
    }
    SysTask *task = SysTask_CreateWithData(UnionPanel_Task, sizeof(UnionPanel), kPanelPriority, HEAP_ID_SYSTEM);
    if (task == nullptr) {
        return nullptr;
    }
    // The panel is the task's own data. Fields not set below, such as scroll, countSeen and drawn,
    // are expected to start at zero.
    auto *panel = static_cast<UnionPanel *>(SysTask_GetData(task));
    panel->visitors = visitors;
    panel->unionRoom = room;
    panel->fieldSystem = fieldSystem;
    panel->ownTrainer = ownTrainer;
    panel->log = visitors->log;
    panel->bgConfig = bgConfig;
    panel->held = UNION_PANEL_HELD_NONE;
    panel->task = task;
    panel->step = UNION_PANEL_SET_UP;
    return panel;
}

u32 UnionPanel_Delete(UnionPanel *panel)
{
    if (panel == nullptr || panel->step == UNION_PANEL_DELETED) {
        return 0;
    }
    const u32 running = panel->step == UNION_PANEL_RUNNING ? 1 : 0;
    panel->step = UNION_PANEL_DELETED;
    UnionPanel_FreeScreen(panel);
    // This frees the panel along with its task, which is why the result was read beforehand.
    SysTask_RemoveWithData(panel->task);
    return running;
}

void UnionPanel_Append(UnionPanel *panel, const u16 *name, u32 gender, u32 trainerId, const Sentence *sentence)
{
    UnionRoomLog *log = panel->log;
    // A full ring overwrites its oldest entry, and head moves on below: with head 4, slot 4 takes
    // the new greeting and head becomes 5.
    UnionRoomLogEntry &entry = log->entries[log->count < UNION_LOG_ENTRIES ? log->count : log->head];
    u32 n = 0;
    // Stops at 8 characters to leave the ninth for the terminator; a null name gives an empty one.
    for (; n < 8 && name != nullptr && name[n] != 0xFFFF; n++) {
        entry.name[n] = name[n];
    }
    entry.name[n] = 0xFFFF;
    entry.sentence = *sentence;
    entry.trainerId = trainerId;
    entry.gender = gender != 0 ? 1 : 0;
    entry.relation = UNION_LOG_NO_RELATION;
    const u32 own = panel->ownTrainer != nullptr ? TrainerInfo_GetId(panel->ownTrainer) : 0;
    const UnionVisitorMapOps *ops = UnionRoomVisitors_GetMapOps();
    if (trainerId != own && ops != nullptr && ops->acquaintanceOf != nullptr) {
        const u32 known = ops->acquaintanceOf(panel->fieldSystem, trainerId);
        // 0 is a stranger, 1 the player's own record, and from 2 up the record's index plus 2: 5
        // means record 3.
        entry.relation = known == 1 ? UNION_LOG_RELATION_SELF : known >= 2 ? static_cast<s32>(known - 2) : UNION_LOG_NO_RELATION;
    }
    if (log->count < UNION_LOG_ENTRIES) {
        log->count++;
    } else {
        log->head = (log->head + 1) % UNION_LOG_ENTRIES;
    }
    // The view follows the newest three only when it showed them.
    if (panel->scrollbarShown != 0 && panel->countSeen == panel->scroll + UNION_LOG_ROWS) {
        // countSeen still holds the last step's count: with 10 seen and scroll 7 the view was at
        // the end, so entry 11 moves scroll to 8. In a full log scroll stays 27 while the ring
        // turns beneath it.
        panel->scroll = static_cast<u16>(log->count - UNION_LOG_ROWS);
    }
    // Needed because the rows can change while scroll does not, as in a log of two entries or a
    // full one.
    panel->redraw = 1;
}

void UnionPanel_Step(UnionPanel *panel, bool fieldTaskRuns)
{
    if (panel == nullptr || panel->visitors == nullptr) {
        return;
    }
    if (panel->step == UNION_PANEL_SET_UP) {
        UnionPanel_SetUpLayers(panel);
        panel->step = UNION_PANEL_SET_UP_SPRITES;
        return;
    }
    if (panel->step == UNION_PANEL_SET_UP_SPRITES) {
        UnionPanel_SetUpSprites(panel);
        panel->redraw = 1;
        panel->step = UNION_PANEL_RUNNING;
        return;
    }
    if (panel->step != UNION_PANEL_RUNNING) {
        return;
    }
    // Runs under a field task as well, so the touch repeat keeps following the pen.
    UnionPanel_TickTouch(panel);
    if (!fieldTaskRuns) {
        for (u32 slot = 0; slot < COMM_FOUND_PARENTS; slot++) {
            const UnionBeacon *beacon = UnionRoom_GetBeacon(panel->unionRoom, slot);
            if (beacon == nullptr || Sentence_IsSet(&beacon->greeting) == 0
                || Logged(panel->log, beacon->ownerId, &beacon->greeting)) {
                continue;
            }
            UnionPanel_Append(panel, beacon->name, beacon->trainer.gender, beacon->ownerId, &beacon->greeting);
        }
        if (const Sentence *own = UnionRoom_TakeChangedGreeting(panel->unionRoom)) {
            UnionPanel_Append(panel, panel->ownTrainer != nullptr ? TrainerInfo_GetNameChars(panel->ownTrainer) : nullptr,
                panel->ownTrainer != nullptr ? TrainerInfo_GetGender(panel->ownTrainer) : 0,
                panel->ownTrainer != nullptr ? TrainerInfo_GetId(panel->ownTrainer) : 0, own);
        }
    }
    // Comes after the appends, which compare against the last step's countSeen, and before the
    // input, which scrolls from the settled view.
    UpdateScrollbar(panel);
    if (!fieldTaskRuns) {
        UnionPanel_HandleInput(panel);
    }
    UnionPanel_Draw(panel);
}

u32 UnionPanel_Scroll(UnionPanel *panel, s32 rows)
{
    const u32 count = panel->log->count;
    if (rows < 0 && panel->scroll > 0) {
        panel->scroll--;
        return 1;
    }
    // The count is tested first because count - 3 would wrap around for a short log. With 5
    // entries scroll ends at 2.
    if (rows > 0 && count > UNION_LOG_ROWS && panel->scroll < count - UNION_LOG_ROWS) {
        panel->scroll++;
        return 1;
    }
    return 0;
}

u32 UnionPanel_Tap(UnionPanel *panel, u32 row, u32 ownTrainerId)
{
    if (panel == nullptr || row >= UNION_LOG_ROWS || row >= Rows(panel)) {
        return 0;
    }
    const UnionRoomLogEntry *entry = UnionRoomLog_Get(panel->log, panel->scroll + row);
    if (entry == nullptr) {
        return 0;
    }
    u32 asked = 0;
    for (u32 slot = 0; slot < UNION_ROOM_VISITOR_SLOTS; slot++) {
        const UnionBeacon *beacon = UnionRoom_GetBeacon(panel->unionRoom, slot);
        VisitorEntry &visitor = panel->visitors->entries[slot];
        // Beacon and visitor entry share the slot number. A speaker who has left keeps the row in
        // the log but matches no slot, and the tap then gives 0.
        if (beacon != nullptr && visitor.display == VISITOR_SHOWN && beacon->ownerId == entry->trainerId) {
            visitor.balloonRequest = 1;
            asked = 1;
            break;
        }
    }
    if (entry->trainerId == ownTrainerId) {
        panel->visitors->entries[UNION_VISITOR_OWN].balloonRequest = 1;
        asked = 1;
    }
    return asked;
}
