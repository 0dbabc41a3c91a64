/*
 * Runs the pages of the creature index as modules, each driven by a runner through fixed phases:
 * logic init, display init, running, display exit, logic exit, idle. A module brings a table of
 * requests; a dispatcher matches a word of bits against their masks and steps one request at a
 * time until it reports 1. Most requests switch pages: they ask runners to end, wait until these
 * are idle, then start other modules and bind their requests. The modules have to be filled in
 * before the requests are built, because a switch that names an unbuilt module is dropped.
 */
#include "game/creature_index/index_modules.h"

#include "game/creature_index/index_app.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// Allocates a zeroed record or returns null without an assertion, leaving the reaction to the
// caller. Clearing by memset suits plain data only, so a Record must not need a constructor.
template <typename Record>
Record *NewCleared(u32 heapId)
{
    auto *record = static_cast<Record *>(Heap_AllocFromHead(heapId, sizeof(Record)));
    if (record != nullptr) {
        std::memset(record, 0, sizeof(Record));
    }
    return record;
}

// The three arrays run in parallel: index i names one slot's runner, its dispatcher and the module
// to start there. A null module leaves the slot empty after the switch.
struct SwitchAllParams {
    IndexModuleRunner *runners[INDEX_RUNNER_COUNT];
    IndexRequestDispatcher *dispatchers[INDEX_RUNNER_COUNT];
    const IndexModule *modules[INDEX_RUNNER_COUNT];
};

// Replaces slots 0 and 1 only; whatever runs in the remaining slots carries on.
struct SwitchPairParams {
    IndexModuleRunner *runners[2];
    IndexRequestDispatcher *dispatchers[2];
    const IndexModule *modules[2];
};

// Replaces slot 0 only, so the module in slot 1 lives on across the restart.
struct RestartParams {
    const IndexModule *module;
    IndexModuleRunner *runner;
    IndexRequestDispatcher *dispatcher;
};

// No dispatchers or modules, since nothing is started afterwards. The flag belongs to the app and
// is only pointed at.
struct QuitParams {
    IndexModuleRunner *runners[INDEX_RUNNER_COUNT];
    s32 *endFlag;
};

// Kept in the request entry's state, which the dispatcher sets to 0 when it picks the entry. The
// first step therefore has to stay 0.
enum SwitchState : s32 {
    kRequestEnd = 0,
    kWaitIdle = 1,
    kStart = 2,
    kWaitRunning = 3,
};

// The switch of n slots: end them, wait a frame at least, start the new
// modules, done once each slot runs (an empty slot counts as running).
s32 StepSwitch(s32 *state, IndexModuleRunner *const *runners, IndexRequestDispatcher *const *dispatchers,
    const IndexModule *const *modules, u32 n)
{
    switch (*state) {
    case kRequestEnd:
        // This only raises a flag in each runner; the modules go on until their own logicMain
        // reports that it is done.
        for (u32 i = 0; i < n; i++) {
            IndexModuleRunner_RequestEnd(runners[i]);
        }
        *state = kWaitIdle;
        return 0;
    case kWaitIdle:
        // One busy slot holds up the whole switch, since a runner refuses a new module before it
        // is idle. A null runner counts as idle and does not block.
        for (u32 i = 0; i < n; i++) {
            if (!IndexModuleRunner_IsIdle(runners[i])) {
                return 0;
            }
        }
        *state = kStart;
        return 0;
    case kStart:
        // Null modules are skipped by IndexModule_Start, so an empty slot's runner stays idle.
        for (u32 i = 0; i < n; i++) {
            IndexModule_Start(modules[i], dispatchers[i], runners[i]);
        }
        *state = kWaitRunning;
        return 0;
    default:
        // The runners need further steps to get through their init phases. Asking IsBuilt first
        // lets empty slots pass, which would otherwise never be running. Counting from the
        // request, a switch takes at least four calls.
        for (u32 i = 0; i < n; i++) {
            if (IndexModule_IsBuilt(modules[i]) && !IndexModuleRunner_IsRunning(runners[i])) {
                return 0;
            }
        }
        return 1;
    }
}

// Adapter that gives StepSwitch the arrays of a full switch; params must be what InitSwitchAll
// allocated.
s32 SwitchAll(s32 *state, void *params)
{
    auto *p = static_cast<SwitchAllParams *>(params);
    return StepSwitch(state, p->runners, p->dispatchers, p->modules, INDEX_RUNNER_COUNT);
}

s32 SwitchPair(s32 *state, void *params)
{
    auto *p = static_cast<SwitchPairParams *>(params);
    return StepSwitch(state, p->runners, p->dispatchers, p->modules, 2);
}

s32 RestartFirst(s32 *state, void *params)
{
    auto *p = static_cast<RestartParams *>(params);
    // The addresses of the single members serve as arrays of length one.
    return StepSwitch(state, &p->runner, &p->dispatcher, &p->module, 1);
}

// Ends like a switch but starts nothing. Any state other than the first means waiting.
s32 Quit(s32 *state, void *params)
{
    auto *p = static_cast<QuitParams *>(params);
    if (*state == kRequestEnd) {
        for (IndexModuleRunner *runner : p->runners) {
            IndexModuleRunner_RequestEnd(runner);
        }
        *state = kWaitIdle;
        return 0;
    }
    // The end flag is raised only once every runner is idle, so the exit steps of the modules have
    // run before the app hears of the end.
    for (IndexModuleRunner *runner : p->runners) {
        if (!IndexModuleRunner_IsIdle(runner)) {
            return 0;
        }
    }
    *p->endFlag = 1;
    return 1;
}

// Module numbers of a switch: logic modules as they are, display modules
// from 10 on, -1 for an empty slot.
constexpr s32 kNone = -1;
// Keeps both kinds in one number range: 5 is logic module 5, 12 is display module 2. Logic numbers
// therefore have to stay below 10.
constexpr s32 kDisplay = 10;

const IndexModule *ModuleOf(IndexApp *app, s32 id)
{
    if (id == kNone) {
        return nullptr;
    }
    return id >= kDisplay ? IndexApp_GetDisplayModule(app, static_cast<u32>(id - kDisplay))
                          : IndexApp_GetLogicModule(app, static_cast<u32>(id));
}

// Every module a switch names must be built: a switch to a page that does
// not exist yet is left out.
bool AllBuilt(IndexApp *app, const s32 *ids, u32 n)
{
    // An empty slot is accepted explicitly, because its null module would fail the built test.
    for (u32 i = 0; i < n; i++) {
        if (ids[i] != kNone && !IndexModule_IsBuilt(ModuleOf(app, ids[i]))) {
            return false;
        }
    }
    return true;
}

// Clears the entry, allocates its parameters and connects the step. If the allocation fails, the
// entry stays empty. The entry owns the parameters until IndexModule_FreeRequests releases them.
template <typename Params>
Params *Fill(IndexRequestEntry *entry, u32 mask, IndexRequestStep step, u32 heapId)
{
    *entry = {};
    auto *params = NewCleared<Params>(heapId);
    if (params == nullptr) {
        return nullptr;
    }
    entry->mask = mask;
    entry->step = step;
    entry->params = params;
    return params;
}

// Prepares a switch of every slot, with a to d naming the modules for slots 0 to 3. On failure the
// entry is left cleared and false tells BuildRequests not to count it.
bool InitSwitchAll(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId, s32 a, s32 b, s32 c, s32 d)
{
    const s32 ids[INDEX_RUNNER_COUNT] = { a, b, c, d };
    if (app == nullptr || !AllBuilt(app, ids, INDEX_RUNNER_COUNT)) {
        *entry = {};
        return false;
    }
    auto *params = Fill<SwitchAllParams>(entry, mask, SwitchAll, heapId);
    if (params == nullptr) {
        return false;
    }
    for (u32 i = 0; i < INDEX_RUNNER_COUNT; i++) {
        // The pointers are taken now and not at the time of the switch, so the app's runners and
        // dispatchers must exist before requests are built and stay in place afterwards.
        params->runners[i] = IndexApp_GetRunner(app, i);
        params->dispatchers[i] = IndexApp_GetDispatcher(app, i);
        params->modules[i] = ModuleOf(app, ids[i]);
    }
    return true;
}

// Same as the full switch for slots 0 and 1, with the logic module in the first and the display
// module in the second.
bool InitSwitchPair(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId, s32 logic, s32 display)
{
    const s32 ids[2] = { logic, display };
    if (app == nullptr || !AllBuilt(app, ids, 2)) {
        *entry = {};
        return false;
    }
    auto *params = Fill<SwitchPairParams>(entry, mask, SwitchPair, heapId);
    if (params == nullptr) {
        return false;
    }
    for (u32 i = 0; i < 2; i++) {
        params->runners[i] = IndexApp_GetRunner(app, i);
        params->dispatchers[i] = IndexApp_GetDispatcher(app, i);
        params->modules[i] = ModuleOf(app, ids[i]);
    }
    return true;
}

// Prepares a change of the logic module in slot 0; the address of the one number serves as the
// list for AllBuilt.
bool InitRestart(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId, s32 logic)
{
    if (app == nullptr || !AllBuilt(app, &logic, 1)) {
        *entry = {};
        return false;
    }
    auto *params = Fill<RestartParams>(entry, mask, RestartFirst, heapId);
    if (params == nullptr) {
        return false;
    }
    params->module = ModuleOf(app, logic);
    params->runner = IndexApp_GetRunner(app, 0);
    params->dispatcher = IndexApp_GetDispatcher(app, 0);
    return true;
}

// Shared check of the functions that need a runner: a null one is reported, and the caller then
// has to back out.
bool ValidRunner(const IndexModuleRunner *runner)
{
    if (runner == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

} // namespace

IndexModuleRunner *IndexModuleRunner_New(u32 heapId)
{
    auto *runner = NewCleared<IndexModuleRunner>(heapId);
    if (runner == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Set by name, so that it does not matter whether idle is the zero value of the phases.
    runner->phase = INDEX_PHASE_IDLE;
    runner->heapId = static_cast<s32>(heapId);
    return runner;
}

// Copies the module's data pointers and steps into an idle runner and sets the first phase. No
// step runs yet; that begins with the next StepLogic.
void IndexModuleRunner_Start(IndexModuleRunner *runner, const IndexModule *module)
{
    if (!ValidRunner(runner) || module == nullptr) {
        return;
    }
    if (runner->phase != INDEX_PHASE_IDLE) {
        // A running module keeps its runner; starting over it would lose its exit.
        Debug_AssertFailed();
        return;
    }
    runner->logicData = module->logicData;
    runner->displayData = module->displayData;
    runner->logicInit = module->logicInit;
    runner->logicMain = module->logicMain;
    runner->logicExit = module->logicExit;
    runner->displayInit = module->displayInit;
    runner->displayMain = module->displayMain;
    runner->displayExit = module->displayExit;
    // Clearing the contexts also drops endRequested, which the switch raised on this runner a few
    // calls earlier. If it stayed set, the new module would find a request to end as soon as it
    // looked.
    runner->logicContext = {};
    runner->logicContext.heapId = runner->heapId;
    runner->displayContext = {};
    runner->displayContext.heapId = runner->heapId;
    runner->phase = INDEX_PHASE_LOGIC_INIT;
}

// Advances the logic side by at most one step and returns 1 only when there is nothing to run,
// that is for an idle or null runner. Logic owns the phases logic init, running and logic exit,
// and hands over to StepDisplay in between.
s32 IndexModuleRunner_StepLogic(IndexModuleRunner *runner)
{
    if (!ValidRunner(runner)) {
        return 1;
    }
    IndexLogicContext *context = &runner->logicContext;
    // A step repeats on later calls until it returns 1. A module without the step passes through
    // the phase at once.
    auto call = [&](IndexLogicStep step) { return step == nullptr || step(context, runner->logicData) == 1; };
    switch (runner->phase) {
    case INDEX_PHASE_LOGIC_INIT:
        if (call(runner->logicInit)) {
            runner->phase = INDEX_PHASE_DISPLAY_INIT;
            // Steps may count their progress in subState, so it goes back to 0 before the next
            // phase uses it.
            context->subState = 0;
        }
        return 0;
    case INDEX_PHASE_RUNNING:
        // The display leaves first, because its steps are given the logic data and must be
        // finished before logicExit takes that apart. Its subState is reset here since displayMain
        // may have left a value in it.
        if (call(runner->logicMain)) {
            runner->phase = INDEX_PHASE_DISPLAY_EXIT;
            context->subState = 0;
            runner->displayContext.subState = 0;
        }
        return 0;
    case INDEX_PHASE_LOGIC_EXIT:
        if (call(runner->logicExit)) {
            runner->phase = INDEX_PHASE_IDLE;
        }
        return 0;
    case INDEX_PHASE_IDLE:
        return 1;
    // The display side has the turn; 0 tells the caller that the module is still alive.
    case INDEX_PHASE_DISPLAY_INIT:
    case INDEX_PHASE_DISPLAY_EXIT:
        return 0;
    default:
        Debug_AssertFailed();
        return 0;
    }
}

// The counterpart of StepLogic for display init, running and display exit. Its steps receive the
// logic data and context besides their own, so they can read what logic has prepared.
s32 IndexModuleRunner_StepDisplay(IndexModuleRunner *runner)
{
    if (!ValidRunner(runner)) {
        return 1;
    }
    IndexDisplayContext *context = &runner->displayContext;
    auto call = [&](IndexDisplayStep step) {
        return step == nullptr || step(runner->displayData, context, runner->logicData, &runner->logicContext) == 1;
    };
    switch (runner->phase) {
    case INDEX_PHASE_DISPLAY_INIT:
        if (call(runner->displayInit)) {
            runner->phase = INDEX_PHASE_RUNNING;
            context->subState = 0;
        }
        return 0;
    case INDEX_PHASE_RUNNING:
        // The result is ignored: only logicMain can end the running phase.
        call(runner->displayMain);
        return 0;
    case INDEX_PHASE_DISPLAY_EXIT:
        if (call(runner->displayExit)) {
            runner->phase = INDEX_PHASE_LOGIC_EXIT;
        }
        return 0;
    case INDEX_PHASE_IDLE:
        return 1;
    case INDEX_PHASE_LOGIC_INIT:
    case INDEX_PHASE_LOGIC_EXIT:
        return 0;
    default:
        Debug_AssertFailed();
        return 0;
    }
}

// Leaves a mark for the module and changes no phase. The module ends when its logicMain sees the
// mark and returns 1, so one that never looks at it would hold up a switch for good.
void IndexModuleRunner_RequestEnd(IndexModuleRunner *runner)
{
    if (ValidRunner(runner)) {
        runner->logicContext.endRequested = 1;
    }
}

// Null counts as idle here but not as running below, so a missing runner never delays the ending
// of modules.
bool IndexModuleRunner_IsIdle(const IndexModuleRunner *runner)
{
    return runner == nullptr || runner->phase == INDEX_PHASE_IDLE;
}

bool IndexModuleRunner_IsRunning(const IndexModuleRunner *runner)
{
    return runner != nullptr && runner->phase == INDEX_PHASE_RUNNING;
}

// Stored in the logic context, so starting another module resets it to 0.
void IndexModuleRunner_SetSwitchBusy(IndexModuleRunner *runner, s32 value)
{
    if (ValidRunner(runner)) {
        runner->logicContext.switchBusy = value;
    }
}

IndexRequestDispatcher *IndexRequestDispatcher_New(u32 heapId)
{
    auto *dispatcher = NewCleared<IndexRequestDispatcher>(heapId);
    if (dispatcher == nullptr) {
        Debug_AssertFailed();
    }
    return dispatcher;
}

// Can be called from inside Run, when the request being stepped starts a new module on this
// dispatcher. The active entry is left alone for that reason: it belongs to the old module's table
// and still has to finish.
void IndexRequestDispatcher_Bind(IndexRequestDispatcher *dispatcher, IndexRequestEntry *entries, s32 count)
{
    if (dispatcher == nullptr) {
        Debug_AssertFailed();
        return;
    }
    dispatcher->entries = entries;
    // A null table or a negative count becomes 0, so the search in Run never touches the entries.
    dispatcher->count = entries != nullptr && count > 0 ? count : 0;
}

bool IndexRequestDispatcher_IsBusy(const IndexRequestDispatcher *dispatcher)
{
    return dispatcher != nullptr && dispatcher->active != nullptr;
}

// Steps the active request, or picks one from the word if none is active, and returns the entry
// still in progress or null. While a request is active, the bits in word are ignored and not
// stored.
IndexRequestEntry *IndexRequestDispatcher_Run(IndexRequestDispatcher *dispatcher, u32 word)
{
    if (dispatcher == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    if (dispatcher->active == nullptr) {
        for (s32 i = 0; i < dispatcher->count; i++) {
            IndexRequestEntry *entry = &dispatcher->entries[i];
            // Table order decides between several matches: with masks 1 and 2, the word 3 starts
            // the first entry, and the second has to be asked for again later.
            if ((entry->mask & word) != 0 && entry->step != nullptr) {
                dispatcher->active = entry;
                // Entries are used again and again, so the state left by an earlier run has to be
                // reset.
                entry->state = 0;
                break;
            }
        }
    }
    // A request picked just now takes its first step in this same call.
    if (dispatcher->active != nullptr && dispatcher->active->step(&dispatcher->active->state,
                                              dispatcher->active->params) == 1) {
        dispatcher->active = nullptr;
    }
    return dispatcher->active;
}

// The logic main step is the mark of an existing module; the other steps may be null, as the
// runner skips them.
bool IndexModule_IsBuilt(const IndexModule *module)
{
    return module != nullptr && module->logicMain != nullptr;
}

// Hands the module to the runner and its request table to the dispatcher. A null or unbuilt module
// changes neither of them.
void IndexModule_Start(const IndexModule *module, IndexRequestDispatcher *dispatcher, IndexModuleRunner *runner)
{
    if (!IndexModule_IsBuilt(module)) {
        return;
    }
    IndexModuleRunner_Start(runner, module);
    IndexRequestDispatcher_Bind(dispatcher, module->requests, module->requestCount);
}

// Any shared bit is enough. Requests left out at build time are not found, so this also tells
// whether the page behind a request can be reached.
bool IndexModule_HasRequest(const IndexModule *module, u32 mask)
{
    if (module == nullptr) {
        return false;
    }
    for (s32 i = 0; i < module->requestCount; i++) {
        if ((module->requests[i].mask & mask) != 0) {
            return true;
        }
    }
    return false;
}

// Turns the module's rows into request entries. It overwrites the table pointer without freeing,
// so an earlier table has to go through FreeRequests first. Having no rows counts as success.
bool IndexModule_BuildRequests(IndexModule *module, IndexApp *app, u32 heapId)
{
    const IndexRequestRow *rows = module->requestRows;
    const u32 rowCount = rows != nullptr ? module->requestRowCount : 0;
    module->requests = nullptr;
    module->requestCount = 0;
    if (rowCount == 0) {
        return true;
    }
    module->requests = static_cast<IndexRequestEntry *>(Heap_AllocFromHead(heapId, sizeof(IndexRequestEntry) * rowCount));
    if (module->requests == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    for (u32 i = 0; i < rowCount; i++) {
        // The count moves only on success, so a dropped row's place is filled by the next: if the
        // second of three rows fails, rows one and three end up in entries 0 and 1. A dropped row
        // does not make the build fail.
        if (rows[i].build(&module->requests[module->requestCount], rows[i].mask, app, heapId)) {
            module->requestCount++;
        }
    }
    return true;
}

// Frees each entry's parameters before the array that holds the pointers to them. Dispatchers
// bound to this table keep their pointers, so they must not run again until they are bound anew.
void IndexModule_FreeRequests(IndexModule *module)
{
    if (module == nullptr || module->requests == nullptr) {
        return;
    }
    for (s32 i = 0; i < module->requestCount; i++) {
        if (module->requests[i].params != nullptr) {
            Heap_Free(module->requests[i].params);
        }
    }
    Heap_Free(module->requests);
    module->requests = nullptr;
    module->requestCount = 0;
}

// Logic module 1 and display module 1 take slots 0 and 1; the other two slots are emptied.
bool IndexRequest_InitToSearch(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return InitSwitchAll(entry, mask, app, heapId, 1, kDisplay + 1, kNone, kNone);
}

// Needs no test for built modules because it starts none.
bool IndexRequest_InitQuit(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    if (app == nullptr) {
        *entry = {};
        return false;
    }
    auto *params = Fill<QuitParams>(entry, mask, Quit, heapId);
    if (params == nullptr) {
        return false;
    }
    for (u32 i = 0; i < INDEX_RUNNER_COUNT; i++) {
        params->runners[i] = IndexApp_GetRunner(app, i);
    }
    params->endFlag = IndexApp_GetEndFlag(app);
    return true;
}

// Fills all four slots: logic 2 and display 2 in the first pair, logic 5 and display 3 in the
// second.
bool IndexRequest_InitToEntry(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return InitSwitchAll(entry, mask, app, heapId, 2, kDisplay + 2, 5, kDisplay + 3);
}

bool IndexRequest_InitToList(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return InitSwitchAll(entry, mask, app, heapId, 0, kDisplay + 0, kNone, kNone);
}

// The first page comes up by an ordinary switch; runners that are idle already pass the waiting
// step at once.
bool IndexRequest_InitBoot(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return IndexRequest_InitToList(entry, mask, app, heapId);
}

bool IndexRequest_InitRestartList(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return InitRestart(entry, mask, app, heapId, 0);
}

// The pair switches from here on leave slots 2 and 3 running, so what IndexRequest_InitToEntry
// started there stays.
bool IndexRequest_InitToArea(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return InitSwitchPair(entry, mask, app, heapId, 6, kDisplay + 4);
}

bool IndexRequest_InitToCry(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return InitSwitchPair(entry, mask, app, heapId, 7, kDisplay + 5);
}

bool IndexRequest_InitToSize(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return InitSwitchPair(entry, mask, app, heapId, 8, kDisplay + 6);
}

// Starts the same logic module as IndexRequest_InitToSize but leaves the display in slot 1 as it
// is, so it fits when that page's display is already running.
bool IndexRequest_InitToHeight(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return InitRestart(entry, mask, app, heapId, 8);
}

bool IndexRequest_InitToWeight(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return InitRestart(entry, mask, app, heapId, 9);
}

// Brings back the first pair of IndexRequest_InitToEntry without restarting the second.
bool IndexRequest_InitToText(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return InitSwitchPair(entry, mask, app, heapId, 2, kDisplay + 2);
}

bool IndexRequest_InitRestartText(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return InitRestart(entry, mask, app, heapId, 2);
}

bool IndexRequest_InitToForms(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return InitSwitchPair(entry, mask, app, heapId, 3, kDisplay + 7);
}

// Changes only the logic beside the display that is already up, so no display module is named.
bool IndexRequest_InitToLanguages(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId)
{
    return InitRestart(entry, mask, app, heapId, 4);
}

// Unlike NewCleared, it takes the size at run time and asserts when the heap is full.
void *IndexModule_AllocCleared(u32 heapId, u32 size)
{
    void *record = Heap_AllocFromHead(heapId, size);
    if (record == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(record, 0, size);
    return record;
}

// Gives the module both records or neither: if one allocation fails, the other is freed and the
// module's pointers stay as they were.
bool IndexModule_AllocData(IndexModule *module, u32 heapId, u32 logicSize, u32 displaySize)
{
    void *logic = IndexModule_AllocCleared(heapId, logicSize);
    void *display = IndexModule_AllocCleared(heapId, displaySize);
    if (logic == nullptr || display == nullptr) {
        if (logic != nullptr) {
            Heap_Free(logic);
        }
        if (display != nullptr) {
            Heap_Free(display);
        }
        return false;
    }
    module->logicData = logic;
    module->displayData = display;
    return true;
}

// A runner copies these pointers when it starts the module, so the runner has to be idle before
// the data is freed.
void IndexModule_FreeData(IndexModule *module)
{
    if (module == nullptr) {
        return;
    }
    if (module->logicData != nullptr) {
        Heap_Free(module->logicData);
        module->logicData = nullptr;
    }
    if (module->displayData != nullptr) {
        Heap_Free(module->displayData);
        module->displayData = nullptr;
    }
}

void IndexModule_FreeButtons(TouchButtons *buttons)
{
    if (buttons != nullptr) {
        TouchButtons_Free(buttons);
    }
}

// The work hangs on the logic context, which a runner clears on its next start. It has to be freed
// before that, or the pointer to it is lost.
void IndexModule_FreeWork(IndexLogicContext *context)
{
    if (context->work != nullptr) {
        Heap_Free(context->work);
        context->work = nullptr;
    }
}
