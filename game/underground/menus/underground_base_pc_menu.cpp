#include "game/underground/menus/underground_base_pc_menu.h"

#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_goods.h"
#include "game/graphics/bg/window.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/window/window_frame.h"
#include "game/underground/buried_spheres.h"
#include "game/underground/dig_sites.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/menus/underground_menu_internal.h"
#include "game/underground/menus/underground_records.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"

#include <cstring>

namespace {

constexpr u32 kTaskPriority = 10'000;
constexpr u32 kHeap = UNDERGROUND_MENU_HEAP_ID;
constexpr u32 kSoundChoice = 1500;
constexpr u32 kSoundClose = 1550;
constexpr intptr_t kCancelRow = -2;
constexpr u32 kRadarRank = 3;
constexpr u32 kFlagsCounter = 3;
constexpr u32 kEntryNotSuspended = 56;
constexpr u32 kEntryEmptyPc = 60;
constexpr u16 kFrameTile = UNDERGROUND_MENU_FRAME_TILE;
constexpr u8 kFramePalette = UNDERGROUND_MENU_FRAME_PALETTE;

struct RadarRow {
    u32 label;
    u32 mode;
    u32 message;
};

constexpr RadarRow kRadarRows[3] = { { 40, 3, 48 }, { 41, 2, 49 }, { 42, 4, 50 } };
constexpr u32 kRadarCancelLabel = 43;

struct BasePcMenu {
    FieldSystem *fieldSystem;
    SysTask *task;
    u32 state;
    u32 rows;
    Window window;
    StringList *items;
    ListMenu *list;
    UndergroundFlagRecordsWindow *records;
};

BasePcMenu *sPc;
u16 sMainCursor;
u16 sRadarCursor;

SaveData *Save(const BasePcMenu *pc)
{
    return UndergroundField_GetSaveData(pc->fieldSystem);
}

UndergroundMessageBox *Box()
{
    return Underground_GetBaseMessageBox();
}

u32 FlagRank(const BasePcMenu *pc)
{
    SaveData *save = Save(pc);
    const UndergroundRecords *records = save != nullptr ? SaveData_GetUndergroundRecords(save) : nullptr;
    return records != nullptr ? UndergroundRecords_GetFlagRank(UndergroundRecords_GetTableCounter(records, kFlagsCounter))
                              : 0;
}

void ClearMenu(BasePcMenu *pc, u16 *cursor)
{
    if (pc->list != nullptr) {
        u16 scroll = 0;
        ListMenu_Free(pc->list, &scroll, cursor);
        pc->list = nullptr;
    }
    if (pc->items != nullptr) {
        StringList_Free(pc->items);
        pc->items = nullptr;
    }
    if (Window_IsInUse(&pc->window)) {
        WindowFrame_ClearStandard(&pc->window, 1);
        Window_ClearAndCopyToVram(&pc->window);
        Window_Remove(&pc->window);
    }
}

// A list of labels of bank 639 at (17, 3), 14 tiles wide, every row shown.
void BuildList(BasePcMenu *pc, const u32 *labels, const intptr_t *values, u32 count, u16 baseTile, u16 cursor)
{
    pc->items = StringList_New(count, kHeap);
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, UNDERGROUND_BANK_BASE_PC, kHeap);
    for (u32 i = 0; i < count && loader != nullptr && pc->items != nullptr; i++) {
        StringList_AddFromMessage(pc->items, loader, labels[i], values[i]);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    pc->rows = count;
    Window_Add(UndergroundField_GetBgConfig(pc->fieldSystem), &pc->window, 3, 17, 3, 14,
        static_cast<u8>(2 * count), 13, baseTile);
    if (pc->items == nullptr || loader == nullptr || !Window_IsInUse(&pc->window)) {
        return;
    }
    WindowFrame_DrawStandard(&pc->window, 1, kFrameTile, kFramePalette);
    Window_FillColor(&pc->window, 15);
    ListMenuTemplate t {};
    t.items = pc->items;
    t.window = &pc->window;
    t.itemCount = static_cast<u16>(count);
    t.rowsShown = static_cast<u16>(count);
    t.itemX = 8;
    t.letterColor = 1;
    t.backgroundColor = 15;
    t.shadowColor = 2;
    t.userData = pc;
    pc->list = ListMenu_New(&t, 0, static_cast<u16>(cursor < count ? cursor : count - 1), kHeap);
    Window_ScheduleCopyToVram(&pc->window);
}

void BuildMain(BasePcMenu *pc)
{
    const bool radar = FlagRank(pc) >= kRadarRank;
    const u32 labels[6] = { 0, 1, 2, 3, radar ? 4u : 5u, 5 };
    const intptr_t values[6] = { 0, 1, 2, 3, radar ? 4 : kCancelRow, kCancelRow };
    UndergroundMessageBox_SetBank(Box(), UNDERGROUND_BANK_BASE_PC);
    BuildList(pc, labels, values, radar ? 6 : 5, 2, sMainCursor);
    pc->state = 1;
}

void BuildRadar(BasePcMenu *pc)
{
    UndergroundMessageBox_Close(Box());
    const u32 labels[4] = { kRadarRows[0].label, kRadarRows[1].label, kRadarRows[2].label, kRadarCancelLabel };
    const intptr_t values[4] = { 0, 1, 2, kCancelRow };
    BuildList(pc, labels, values, 4, 226, sRadarCursor);
    pc->state = 9;
}

intptr_t RunList(BasePcMenu *pc, u16 *cursor)
{
    if (pc->list == nullptr) {
        return MENU_CANCELLED;
    }
    u16 before = 0;
    ListMenu_GetCurrentIndex(pc->list, &before);
    const intptr_t result = ListMenu_ProcessInput(pc->list);
    u16 after = 0;
    ListMenu_GetCurrentIndex(pc->list, &after);
    *cursor = after;
    if (before != after) {
        Sound_PlayEffect(kSoundChoice);
    }
    return result;
}

bool MessageDone()
{
    if (UndergroundMessageBox_IsPrinting(Box()) == 0 && (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
        UndergroundMessageBox_Close(Box());
        return true;
    }
    return false;
}

void Say(BasePcMenu *pc, u32 entry, u32 next)
{
    UndergroundMessageBox_SetBank(Box(), UNDERGROUND_BANK_BASE_PC);
    UndergroundMessageBox_ShowEntry(Box(), entry, 0, nullptr);
    pc->state = next;
}

void ProcessMain(BasePcMenu *pc)
{
    const intptr_t result = RunList(pc, &sMainCursor);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    if (result == MENU_CANCELLED || result == kCancelRow) {
        Sound_PlayEffect(kSoundClose);
        pc->state = 2;
        return;
    }
    Sound_PlayEffect(kSoundChoice);
    ClearMenu(pc, &sMainCursor);
    switch (result) {
    case 0: {
        SaveData *save = Save(pc);
        const UndergroundData *data = save != nullptr ? SaveData_GetUnderground(save) : nullptr;
        // Decorating needs a link at rest; this underground never suspends
        // it while a menu is open.
        Say(pc, data == nullptr || Underground_CountGoods(data) == 0 ? kEntryEmptyPc : kEntryNotSuspended, 23);
        break;
    }
    case 3: pc->state = 6; break;
    case 4: pc->state = 8; break;
    default: pc->state = 0; break;
    }
}

void StartRadar(BasePcMenu *pc, u32 row)
{
    const RadarRow &radar = kRadarRows[row];
    UndergroundVisit_SetRadarMode(radar.mode);
    switch (radar.mode) {
    case 3: UndergroundDig_StartSiteList(); break;
    case 2: UndergroundSpheres_StartRadar(); break;
    default: TrapManager_StartRadar(); break;
    }
    Say(pc, radar.message, 16);
}

void StopRadar(BasePcMenu *pc)
{
    UndergroundVisit_SetRadarMode(1);
    UndergroundDig_StopSiteList();
    UndergroundSpheres_StopRadar();
    TrapManager_StopRadar();
    pc->state = 8;
}

void ProcessRadar(BasePcMenu *pc)
{
    const intptr_t result = RunList(pc, &sRadarCursor);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    Sound_PlayEffect(kSoundChoice);
    ClearMenu(pc, &sRadarCursor);
    if (result < 0 || result > 2) {
        pc->state = 0;
        return;
    }
    StartRadar(pc, static_cast<u32>(result));
}

void ClearHook()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    if (visit != nullptr && sPc != nullptr && visit->closeHookTask == sPc->task) {
        visit->closeHookTask = nullptr;
        visit->closeHookFunction = nullptr;
        visit->closeHookArgument = nullptr;
    }
}

void Finish(BasePcMenu *pc)
{
    ClearMenu(pc, &sMainCursor);
    if (pc->records != nullptr) {
        UndergroundRecords_CloseFlagRecordsWindow(pc->records);
    }
    UndergroundMessageBox_Close(Box());
    SysTask *task = pc->task;
    Heap_Free(pc);
    sPc = nullptr;
    if (task != nullptr) {
        SysTask_Remove(task);
    }
}

void ForceClose(void *, void *argument)
{
    if (argument != nullptr && argument == sPc) {
        Finish(sPc);
    }
}

void BasePcTask(SysTask *, void *data)
{
    auto *pc = static_cast<BasePcMenu *>(data);
    switch (pc->state) {
    case 0: BuildMain(pc); break;
    case 1: ProcessMain(pc); break;
    case 2:
        CommPlayer_RestartInput();
        ClearHook();
        Finish(pc);
        break;
    case 6: {
        UndergroundMessageBox_Close(Box());
        SaveData *save = Save(pc);
        pc->records = UndergroundRecords_ShowFlagRecordsWindow(UndergroundField_GetBgConfig(pc->fieldSystem),
            save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr, nullptr, nullptr);
        pc->state = 7;
        break;
    }
    case 7:
        if (pc->records == nullptr || (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
            if (pc->records != nullptr) {
                UndergroundRecords_CloseFlagRecordsWindow(pc->records);
                pc->records = nullptr;
            }
            pc->state = 0;
        }
        break;
    case 8: BuildRadar(pc); break;
    case 9: ProcessRadar(pc); break;
    case 16:
        if (MessageDone()) {
            StopRadar(pc);
        }
        break;
    case 23:
        if (MessageDone()) {
            pc->state = 0;
        }
        break;
    default: pc->state = 0; break;
    }
}

} // namespace

void Underground_OpenBasePc(FieldSystem *fieldSystem)
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    if (sPc != nullptr || visit == nullptr) {
        CommPlayer_RestartInput();
        return;
    }
    auto *pc = static_cast<BasePcMenu *>(Heap_AllocFromHead(kHeap, sizeof(BasePcMenu)));
    if (pc == nullptr) {
        CommPlayer_RestartInput();
        return;
    }
    std::memset(pc, 0, sizeof *pc);
    Window_Init(&pc->window);
    pc->fieldSystem = fieldSystem;
    pc->task = SysTask_Create(BasePcTask, pc, kTaskPriority);
    if (pc->task == nullptr) {
        Heap_Free(pc);
        CommPlayer_RestartInput();
        return;
    }
    sPc = pc;
    visit->closeHookTask = pc->task;
    visit->closeHookFunction = ForceClose;
    visit->closeHookArgument = pc;
}

u32 UndergroundBasePc_IsOpen()
{
    return sPc != nullptr ? 1 : 0;
}

u32 UndergroundBasePc_GetState()
{
    return sPc != nullptr ? sPc->state : UNDERGROUND_PC_NO_STATE;
}

u32 UndergroundBasePc_GetMainRowCount()
{
    return sPc != nullptr ? sPc->rows : 0;
}
