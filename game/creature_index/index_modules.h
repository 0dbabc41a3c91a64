#pragma once
// The creature index's module machinery. Every screen is a module with a
// logic part and a display part (init, main and exit steps each); four
// runners run up to four modules at once. Modules never call each other:
// they OR request bits into a request word, and once a frame the
// dispatcher of that word turns the first matching entry of the running
// module's table into a switch (end some runners, start other modules).
// A request not taken in its frame is lost.
//
// Bounds: runner, dispatcher and word numbers are 0-3, logic modules 0-9,
// display modules 0-7; anything else is a failed check and answers null.
// A module whose record is empty (not built) is never started: a slot
// naming it stays idle and counts as running.
//
// Sources: index_modules.cpp.
#include "zul/types.h"

struct IndexApp;

inline constexpr u32 INDEX_RUNNER_COUNT = 4;
inline constexpr u32 INDEX_LOGIC_MODULE_COUNT = 10;
inline constexpr u32 INDEX_DISPLAY_MODULE_COUNT = 8;

enum IndexRunnerPhase : s32 {
    INDEX_PHASE_LOGIC_INIT = 0,
    INDEX_PHASE_DISPLAY_INIT = 1,
    INDEX_PHASE_RUNNING = 2,
    INDEX_PHASE_DISPLAY_EXIT = 3,
    INDEX_PHASE_LOGIC_EXIT = 4,
    INDEX_PHASE_IDLE = 5,
};

struct IndexLogicContext {
    s32 subState;
    s32 heapId;
    void *work;
    s32 endRequested; // the logic main step returns 1 once it sees this
    s32 switchBusy;   // 1 while any dispatcher runs a switch
};

struct IndexDisplayContext {
    s32 subState;
    s32 heapId;
    void *work;
};

using IndexLogicStep = s32 (*)(IndexLogicContext *context, void *logicData);
using IndexDisplayStep = s32 (*)(void *displayData, IndexDisplayContext *context, void *logicData,
    IndexLogicContext *logicContext);
using IndexRequestStep = s32 (*)(s32 *state, void *params);

struct IndexRequestEntry {
    u32 mask;
    IndexRequestStep step;
    s32 state;
    void *params;
};

struct IndexRequestRow;

struct IndexModule {
    void *logicData;
    void *displayData;
    IndexLogicStep logicInit;
    IndexLogicStep logicMain;
    IndexLogicStep logicExit;
    IndexDisplayStep displayInit;
    IndexDisplayStep displayMain;
    IndexDisplayStep displayExit;
    IndexRequestEntry *requests;
    s32 requestCount;
    // The switches the constructor asks for; the shell builds the table
    // from them once every module has its record.
    const IndexRequestRow *requestRows;
    u32 requestRowCount;
};

struct IndexModuleRunner {
    void *logicData;
    void *displayData;
    s32 phase;
    IndexLogicContext logicContext;
    IndexLogicStep logicInit;
    IndexLogicStep logicMain;
    IndexLogicStep logicExit;
    IndexDisplayContext displayContext;
    IndexDisplayStep displayInit;
    IndexDisplayStep displayMain;
    IndexDisplayStep displayExit;
    s32 heapId;
};

struct IndexRequestDispatcher {
    IndexRequestEntry *entries;
    s32 count;
    IndexRequestEntry *active;
};

IndexModuleRunner *IndexModuleRunner_New(u32 heapId);
void IndexModuleRunner_Start(IndexModuleRunner *runner, const IndexModule *module);
s32 IndexModuleRunner_StepLogic(IndexModuleRunner *runner);
s32 IndexModuleRunner_StepDisplay(IndexModuleRunner *runner);
void IndexModuleRunner_RequestEnd(IndexModuleRunner *runner);
bool IndexModuleRunner_IsIdle(const IndexModuleRunner *runner);
bool IndexModuleRunner_IsRunning(const IndexModuleRunner *runner);
void IndexModuleRunner_SetSwitchBusy(IndexModuleRunner *runner, s32 value);

IndexRequestDispatcher *IndexRequestDispatcher_New(u32 heapId);
void IndexRequestDispatcher_Bind(IndexRequestDispatcher *dispatcher, IndexRequestEntry *entries, s32 count);
bool IndexRequestDispatcher_IsBusy(const IndexRequestDispatcher *dispatcher);
IndexRequestEntry *IndexRequestDispatcher_Run(IndexRequestDispatcher *dispatcher, u32 word);

// True when the record has steps (its module is built).
bool IndexModule_IsBuilt(const IndexModule *module);
// Null or an empty record starts nothing.
void IndexModule_Start(const IndexModule *module, IndexRequestDispatcher *dispatcher, IndexModuleRunner *runner);
// True when the module's table has an entry taking this mask.
bool IndexModule_HasRequest(const IndexModule *module, u32 mask);

// A zeroed record from the head of the heap; null (and the failed check
// reported) when it has no room.
void *IndexModule_AllocCleared(u32 heapId, u32 size);
template <typename T> T *IndexModule_New(u32 heapId)
{
    return static_cast<T *>(IndexModule_AllocCleared(heapId, sizeof(T)));
}
// The module's logic and display records, both zeroed or neither: false,
// with nothing kept, when the heap has no room for both.
bool IndexModule_AllocData(IndexModule *module, u32 heapId, u32 logicSize, u32 displaySize);
// Frees the module's logic and display records (either may be null).
void IndexModule_FreeData(IndexModule *module);

struct TouchButtons;
// Frees a set of touch buttons; null is nothing to free.
void IndexModule_FreeButtons(TouchButtons *buttons);
// Frees a logic module's record (if any) and forgets it.
void IndexModule_FreeWork(IndexLogicContext *context);
// A logic module's exit for a record holding touch buttons: the buttons
// go first, then the record. Always done (1).
template <typename Work, typename... Buttons>
s32 IndexModule_ExitWithButtons(IndexLogicContext *context, Buttons Work::*...buttons)
{
    if (auto *work = static_cast<Work *>(context->work)) {
        (IndexModule_FreeButtons(work->*buttons), ...);
    }
    IndexModule_FreeWork(context);
    return 1;
}

// Entry builders: each fills the entry (mask, step, a parameter block on
// the heap). False, with the entry left empty, when a module the switch
// names is not built or the heap has no room: the caller leaves it out of
// its table.
bool IndexRequest_InitToSearch(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
bool IndexRequest_InitQuit(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
bool IndexRequest_InitToEntry(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
bool IndexRequest_InitToList(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
bool IndexRequest_InitRestartList(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
bool IndexRequest_InitToArea(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
bool IndexRequest_InitToCry(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
bool IndexRequest_InitToSize(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
bool IndexRequest_InitToHeight(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
bool IndexRequest_InitToWeight(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
bool IndexRequest_InitToText(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
bool IndexRequest_InitRestartText(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
bool IndexRequest_InitToForms(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
bool IndexRequest_InitToLanguages(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
// The boot entry: a switch all to the list page and its panel.
bool IndexRequest_InitBoot(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);

using IndexRequestBuilder = bool (*)(IndexRequestEntry *entry, u32 mask, IndexApp *app, u32 heapId);
struct IndexRequestRow {
    u32 mask;
    IndexRequestBuilder build;
};
// A module's table from its rows, leaving out the switches that cannot be
// built; the count kept goes into the record. False when the heap has no
// room for the table.
bool IndexModule_BuildRequests(IndexModule *module, IndexApp *app, u32 heapId);
// Frees each entry's parameter block, then the table.
void IndexModule_FreeRequests(IndexModule *module);

IndexModuleRunner *IndexApp_GetRunner(IndexApp *app, u32 n);
IndexRequestDispatcher *IndexApp_GetDispatcher(IndexApp *app, u32 n);
u32 *IndexApp_GetRequestWord(IndexApp *app, u32 n);
s32 *IndexApp_GetEndFlag(IndexApp *app);
struct IndexShared *IndexApp_GetShared(IndexApp *app);
struct IndexDrawing *IndexApp_GetDrawing(IndexApp *app);
IndexModule *IndexApp_GetLogicModule(IndexApp *app, u32 i);
IndexModule *IndexApp_GetDisplayModule(IndexApp *app, u32 i);
