/*
 * Runs one screen at a time as a process and picks its successor from the result the screen
 * leaves. Each screen number indexes a table of four handlers: create and free run over all
 * numbers when the manager is made or deleted, start fills in values that may have changed and
 * creates the process, and end reads the result. Update drives the loop: it runs the process,
 * frees it when it is done and calls the end handler, which starts the next screen or ends the
 * application. The registered templates are global and outlive a manager.
 */
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"

#include "game/plaza_lobby/attractions/lobby_board.h"
#include "game/plaza_lobby/attractions/news_board.h"
#include "game/plaza_lobby/attractions/world_clock.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "game/plaza_lobby/subapps/lobby_app_calls.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/overlay.h"
#include "game/system/records/trainer_info.h"

#include <cstring>
#include <iterator>

namespace {

// Read at each start, so a new registration reaches a screen the next time it starts, not one
// already running.
LobbyAttractionTemplates sAttractions {};
const ProcessTemplate *sOverrides[LOBBY_SUBAPP_COUNT] {};

// 1 reports the step as done, so each of the three steps finishes on its first call.
s32 EndAtOnce(Process *, u32 *)
{
    return 1;
}

// An attraction no module registered ends at once, as its stand-in would.
const ProcessTemplate kEndAtOnce = { EndAtOnce, EndAtOnce, EndAtOnce, -1 };

const ProcessTemplate *OrEndAtOnce(const ProcessTemplate *processTemplate)
{
    return processTemplate != nullptr ? processTemplate : &kEndAtOnce;
}

// FreeMinigame relies on the zeros: trainer pointers not made yet must read as null.
void *AllocZeroed(LobbySubAppManager *m, u32 size)
{
    void *block = Heap_AllocFromHead(m->heapId, size);
    if (block != nullptr) {
        std::memset(block, 0, size);
    }
    return block;
}

template <typename T> T *Args(LobbySubAppManager *m, u32 number)
{
    return static_cast<T *>(m->args[number]);
}

// Last step of the start handlers. It refuses while a process is still held, so Update has to
// clear the old one before an end handler can start the next.
void Run(LobbySubAppManager *m, const ProcessTemplate *processTemplate, u32 number)
{
    if (m->process != nullptr) {
        Debug_AssertFailed();
        return;
    }
    m->current = static_cast<u8>(number);
    // Applied last, so an override also replaces the template that ends at once for an
    // unregistered attraction.
    if (sOverrides[number] != nullptr) {
        processTemplate = sOverrides[number];
    }
    m->process = Process_Create(processTemplate, m->args[number], m->heapId);
}

// Creators: 1 when the block was made.
using CreateHandler = bool (*)(LobbySubAppManager *m, u32 number);
using FreeHandler = void (*)(LobbySubAppManager *m, u32 number);
using StartHandler = void (*)(LobbySubAppManager *m, u32 number);
// 1 ends the lobby application.
using EndHandler = u32 (*)(LobbySubAppManager *m, u32 number);

// A failed allocation leaves null in args, which FreeBlock skips; the create handlers test the
// result before they touch the block.
template <typename T> bool CreateBlock(LobbySubAppManager *m, u32 number)
{
    m->args[number] = AllocZeroed(m, sizeof(T));
    return m->args[number] != nullptr;
}

bool CreatePlaza(LobbySubAppManager *m, u32 number)
{
    if (!CreateBlock<PlazaRoomArgs>(m, number)) {
        return false;
    }
    auto *args = Args<PlazaRoomArgs>(m, number);
    args->save = m->save;
    args->lobby = m->lobby;
    return true;
}

bool CreateWorldClock(LobbySubAppManager *m, u32 number)
{
    if (!CreateBlock<LobbyWorldClockArgs>(m, number)) {
        return false;
    }
    auto *args = Args<LobbyWorldClockArgs>(m, number);
    args->save = m->save;
    args->lobby = m->lobby;
    return true;
}

bool CreateNewsBoard(LobbySubAppManager *m, u32 number)
{
    if (!CreateBlock<LobbyNewsBoardArgs>(m, number)) {
        return false;
    }
    auto *args = Args<LobbyNewsBoardArgs>(m, number);
    // Both pointers are fetched once here and not again in StartNewsBoard, so they must stay valid
    // for as long as the manager runs this screen.
    args->news = LobbyAppCalls_GetNews(m->lobby);
    args->timeOfDay = LobbyAppCalls_GetTimeOfDay(m->lobby);
    args->lobby = m->lobby;
    return true;
}

bool CreateFootprint(LobbySubAppManager *m, u32 number)
{
    if (!CreateBlock<LobbyFootprintArgs>(m, number)) {
        return false;
    }
    Args<LobbyFootprintArgs>(m, number)->lobby = m->lobby;
    return true;
}

bool CreateEntry(LobbySubAppManager *m, u32 number)
{
    if (!CreateBlock<LobbyEntryArgs>(m, number)) {
        return false;
    }
    auto *args = Args<LobbyEntryArgs>(m, number);
    args->save = m->save;
    args->lobby = m->lobby;
    args->skipQuestion = m->skipQuestion;
    args->entryTime = m->entryTime;
    return true;
}

bool CreateMinigame(LobbySubAppManager *m, u32 number)
{
    if (!CreateBlock<LobbyMinigameArgs>(m, number)) {
        return false;
    }
    auto *args = Args<LobbyMinigameArgs>(m, number);
    for (TrainerInfo *&trainer : args->trainers) {
        trainer = TrainerInfo_New(m->heapId);
        if (trainer == nullptr) {
            // Giving up halfway leaks nothing: the block is already in args and the remaining
            // trainers are null. If the third allocation fails, FreeMinigame frees two records and
            // then the block.
            return false;
        }
    }
    args->lobby = m->lobby;
    args->save = m->save;
    if (number == LOBBY_SUBAPP_BOUNCE) {
        // Two u32 fields, eight bytes in all, fill game exactly. They are copied as bytes because
        // a u8 array promises no u32 alignment.
        const u32 fields[2] = { 1, 0 };
        std::memcpy(args->game, fields, sizeof fields);
    } else {
        // Byte 0 keeps its 0 from the cleared block.
        args->game[1] = 1;
    }
    return true;
}

bool CreateLeave(LobbySubAppManager *m, u32 number)
{
    if (!CreateBlock<LobbyLeaveArgs>(m, number)) {
        return false;
    }
    auto *args = Args<LobbyLeaveArgs>(m, number);
    args->save = m->save;
    args->lobby = m->lobby;
    return true;
}

bool CreateBoard(LobbySubAppManager *m, u32 number)
{
    if (!CreateBlock<LobbyVariantArgs>(m, number)) {
        return false;
    }
    auto *args = Args<LobbyVariantArgs>(m, number);
    args->save = m->save;
    args->lobby = m->lobby;
    // The number alone decides the variant, so it is set once here and StartBoard has nothing to
    // refresh.
    args->variant = number == LOBBY_SUBAPP_QUESTION_RESULTS ? 1 : 0;
    return true;
}

void FreeBlock(LobbySubAppManager *m, u32 number)
{
    if (m->args[number] != nullptr) {
        Heap_Free(m->args[number]);
        m->args[number] = nullptr;
    }
}

// The trainer records go before the block, whose array holds the pointers to them. A null block or
// a null trainer is skipped, so this also works after a failed CreateMinigame.
void FreeMinigame(LobbySubAppManager *m, u32 number)
{
    if (auto *args = Args<LobbyMinigameArgs>(m, number)) {
        for (TrainerInfo *&trainer : args->trainers) {
            if (trainer != nullptr) {
                Heap_Free(trainer);
                trainer = nullptr;
            }
        }
    }
    FreeBlock(m, number);
}

void StartPlaza(LobbySubAppManager *m, u32 number)
{
    auto *args = Args<PlazaRoomArgs>(m, number);
    // Read again on each return to the plaza, since the block outlives the visit and would
    // otherwise keep the values of the previous one.
    args->layout = LobbyAppCalls_GetPlazaLayout(m->lobby);
    args->variant = LobbyAppCalls_GetPlazaVariant(m->lobby);
    Run(m, &PlazaRoom_ProcessTemplate, number);
}

void StartWorldClock(LobbySubAppManager *m, u32 number)
{
    auto *args = Args<LobbyWorldClockArgs>(m, number);
    // The place list and the time are taken at every start. The time is a copied word, so it does
    // not advance in the block while the clock is shown.
    args->placeList = LobbyAppCalls_BuildPlaceList(m->lobby);
    args->timeOfDay = LobbyAppCalls_GetTimeOfDayWord(m->lobby);
    Run(m, &WorldClock_ProcessTemplate, number);
}

void StartNewsBoard(LobbySubAppManager *m, u32 number)
{
    Run(m, &NewsBoard_ProcessTemplate, number);
}

void StartFootprint(LobbySubAppManager *m, u32 number)
{
    Args<LobbyFootprintArgs>(m, number)->board = number == LOBBY_SUBAPP_FOOTPRINT_B ? 1 : 0;
    Run(m, OrEndAtOnce(sAttractions.footprintBoard), number);
}

void StartEntry(LobbySubAppManager *m, u32 number)
{
    Run(m, &LobbyEntry_ProcessTemplate, number);
}

// Balloon pop is the default case, so the number must be a minigame's: any other number would get
// its template too.
const ProcessTemplate *MinigameTemplate(u32 number)
{
    switch (number) {
    case LOBBY_SUBAPP_BALL_TOSS:
        return sAttractions.ballToss;
    case LOBBY_SUBAPP_BOUNCE:
        return sAttractions.bounce;
    default:
        return sAttractions.balloonPop;
    }
}

void StartMinigame(LobbySubAppManager *m, u32 number)
{
    // The minigames' code lives in this overlay, so it has to be loaded before Run creates the
    // process.
    Overlay_Load(LOBBY_MINIGAME_OVERLAY, LOBBY_MINIGAME_OVERLAY_KIND);
    auto *args = Args<LobbyMinigameArgs>(m, number);
    args->item = LobbyAppCalls_GetOwnItem(m->lobby);
    LobbyAppCalls_GetMinigameMembers(m->lobby, args->members);
    LobbyAppCalls_GetVipFlags(m->lobby, args->vipFlags);
    args->lobby = m->lobby;
    // The block still holds the previous game's result; without this a game that ends at once
    // would report it again.
    args->result = 0;
    // Needs the members fetched above: each one is the slot whose profile fills the trainer at the
    // same index. With members 2, 5, 0, 0, trainers[1] is filled from slot 5. A slot without a
    // profile leaves its trainer record as it was.
    for (u32 n = 0; n < LOBBY_MINIGAME_MEMBERS; n++) {
        LobbyAppCalls_FillTrainerInfo(m->lobby, args->members[n], args->trainers[n], m->heapId);
    }
    Run(m, OrEndAtOnce(MinigameTemplate(number)), number);
}

void StartLeave(LobbySubAppManager *m, u32 number)
{
    Args<LobbyLeaveArgs>(m, number)->variant = number == LOBBY_SUBAPP_LEAVE_CLOSED ? 1 : 0;
    Run(m, &LobbyLeave_ProcessTemplate, number);
}

void StartBoard(LobbySubAppManager *m, u32 number)
{
    Run(m, &LobbyBoard_ProcessTemplate, number);
}

// The screen after the plaza, by its exit code.
const u8 kAfterPlaza[] = {
    LOBBY_SUBAPP_LEAVE,
    LOBBY_SUBAPP_WORLD_CLOCK,
    LOBBY_SUBAPP_NEWS_BOARD,
    LOBBY_SUBAPP_BALL_TOSS,
    LOBBY_SUBAPP_BOUNCE,
    LOBBY_SUBAPP_BALLOON_POP,
    LOBBY_SUBAPP_FOOTPRINT_A,
    LOBBY_SUBAPP_FOOTPRINT_B,
    LOBBY_SUBAPP_LEAVE_CLOSED,
    LOBBY_SUBAPP_QUESTION_ANSWER,
    LOBBY_SUBAPP_QUESTION_RESULTS,
};

// The exit code indexes kAfterPlaza, whose order must follow LobbyPlazaExit. Code 4 starts number
// 7, the bounce game; code 8 starts number 10; code 11, one past the end, falls back to number 9.
u32 EndPlaza(LobbySubAppManager *m, u32 number)
{
    const u32 code = Args<PlazaRoomArgs>(m, number)->exitCode;
    // An unknown code still leaves through the exit screen.
    LobbySubAppManager_Start(m, code < std::size(kAfterPlaza) ? u32 { kAfterPlaza[code] } : u32 { LOBBY_SUBAPP_LEAVE });
    return 0;
}

// Shared by the clock, the news board, the footprint boards and the questionnaire boards. The
// closed state is asked for only now, so a lobby that closed while the screen ran leads to the
// closing exit screen and not back to the plaza.
u32 EndAttraction(LobbySubAppManager *m, u32)
{
    LobbySubAppManager_Start(m, LobbyAppCalls_IsClosed(m->lobby) != 0 ? LOBBY_SUBAPP_LEAVE_CLOSED : LOBBY_SUBAPP_PLAZA);
    return 0;
}

u32 EndEntry(LobbySubAppManager *m, u32 number)
{
    // With entered still 0 the visit stops here: the application ends without passing through the
    // plaza or an exit screen.
    if (Args<LobbyEntryArgs>(m, number)->entered == 0) {
        return 1;
    }
    LobbySubAppManager_Start(m, LOBBY_SUBAPP_PLAZA);
    return 0;
}

u32 EndMinigame(LobbySubAppManager *m, u32 number)
{
    // Update has already freed the minigame's process, so its code is no longer running when the
    // overlay goes. The argument block is on the heap and can still be read below.
    Overlay_Unload(LOBBY_MINIGAME_OVERLAY);
    const auto *args = Args<LobbyMinigameArgs>(m, number);
    LobbyAppCalls_SetSubAppResult(m->lobby, args->result);
    // Stored back even if the minigame did not change it; a negative item is dropped by
    // LobbyAppCalls_SetItem.
    LobbyAppCalls_SetItem(m->lobby, args->item);
    LobbySubAppManager_Start(m, LOBBY_SUBAPP_PLAZA);
    return 0;
}

u32 EndLeave(LobbySubAppManager *, u32)
{
    return 1;
}

struct SubAppHandlers {
    CreateHandler create;
    FreeHandler free;
    StartHandler start;
    EndHandler end;
};

// Indexed by LobbySubApp, so the rows must stay in the enum's order. Rows with the same handlers
// are told apart by the number passed to them.
const SubAppHandlers kSubApps[LOBBY_SUBAPP_COUNT] = {
    { CreatePlaza, FreeBlock, StartPlaza, EndPlaza },
    { CreateWorldClock, FreeBlock, StartWorldClock, EndAttraction },
    { CreateNewsBoard, FreeBlock, StartNewsBoard, EndAttraction },
    { CreateFootprint, FreeBlock, StartFootprint, EndAttraction },
    { CreateFootprint, FreeBlock, StartFootprint, EndAttraction },
    { CreateEntry, FreeBlock, StartEntry, EndEntry },
    { CreateMinigame, FreeMinigame, StartMinigame, EndMinigame },
    { CreateMinigame, FreeMinigame, StartMinigame, EndMinigame },
    { CreateMinigame, FreeMinigame, StartMinigame, EndMinigame },
    { CreateLeave, FreeBlock, StartLeave, EndLeave },
    { CreateLeave, FreeBlock, StartLeave, EndLeave },
    { CreateBoard, FreeBlock, StartBoard, EndAttraction },
    { CreateBoard, FreeBlock, StartBoard, EndAttraction },
};

// Visits every number, made or not, and so can clear up a partly built manager.
void FreeBlocks(LobbySubAppManager *m)
{
    for (u32 n = 0; n < LOBBY_SUBAPP_COUNT; n++) {
        kSubApps[n].free(m, n);
    }
}

} // namespace

LobbySubAppManager *LobbySubAppManager_Create(u32 skipQuestion, SaveData *save, s64 *entryTime, LobbySystem *lobby,
    u32 heapId)
{
    auto *m = static_cast<LobbySubAppManager *>(Heap_AllocFromHead(heapId, sizeof(LobbySubAppManager)));
    if (m == nullptr) {
        return nullptr;
    }
    // Every args entry must be null before the loop below: if number 6 fails, FreeBlocks still
    // visits 7 to 12 and must find nothing there. The heap id also has to be set before the loop,
    // as AllocZeroed reads it.
    std::memset(m, 0, sizeof *m);
    m->skipQuestion = static_cast<u8>(skipQuestion != 0 ? 1 : 0);
    m->heapId = static_cast<u16>(heapId);
    m->lobby = lobby;
    m->save = save;
    m->entryTime = entryTime;
    for (u32 n = 0; n < LOBBY_SUBAPP_COUNT; n++) {
        if (!kSubApps[n].create(m, n)) {
            FreeBlocks(m);
            Heap_Free(m);
            return nullptr;
        }
    }
    return m;
}

void LobbySubAppManager_Delete(LobbySubAppManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    // The process goes before the blocks, because its exit step may still use the argument block
    // it was given.
    if (manager->process != nullptr) {
        // A screen still running frees what it made first; one never run
        // has made nothing.
        if (manager->process->state != PROCESS_STATE_LOAD_OVERLAY) {
            Process_End(manager->process);
        }
        Process_Free(manager->process);
        manager->process = nullptr;
    }
    FreeBlocks(manager);
    Heap_Free(manager);
}

void LobbySubAppManager_Start(LobbySubAppManager *manager, u32 number)
{
    if (manager == nullptr || number >= LOBBY_SUBAPP_COUNT) {
        Debug_AssertFailed();
        return;
    }
    kSubApps[number].start(manager, number);
}

// The 1 comes once, on the call in which the last screen finishes. Later calls find no process and
// return 0, so the caller must act on it at once.
u32 LobbySubAppManager_Update(LobbySubAppManager *manager)
{
    if (manager == nullptr || manager->process == nullptr) {
        return 0;
    }
    if (Process_Run(manager->process) == 0) {
        return 0;
    }
    Process_Free(manager->process);
    // Cleared before the end handler runs; otherwise its call to Start would meet the assertion in
    // Run and start nothing.
    manager->process = nullptr;
    const u32 end = kSubApps[manager->current].end(manager, manager->current);
    // A screen that could not be made (no memory) would leave the lobby with
    // nothing running for good: end the application instead.
    return end != 0 || manager->process == nullptr ? 1 : 0;
}

void LobbySubAppManager_VBlank(LobbySubAppManager *) {}

// The struct is copied, so the caller's may go away, but the templates it points to must stay
// valid.
void LobbySubAppManager_SetAttractions(const LobbyAttractionTemplates *templates)
{
    sAttractions = templates != nullptr ? *templates : LobbyAttractionTemplates {};
}

void LobbySubAppManager_SetTemplateForTests(u32 number, const ProcessTemplate *processTemplate)
{
    if (number < LOBBY_SUBAPP_COUNT) {
        sOverrides[number] = processTemplate;
    }
}
