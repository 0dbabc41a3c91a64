#pragma once
// The creature index application: the process (heap 37, the display set-up
// every page shares, the opening and closing wipes) around the module
// framework, the shared list state and the shared drawing objects. The
// shell owns no page logic: the list page (and later the search, entry,
// area, cry, size and forms pages) are modules in its two tables. It reads
// save block 7 and the trainer info and writes only the field's two-word
// resume record.
//
// Sources: index_app.cpp.
#include "game/creature_index/index_drawing.h"
#include "game/creature_index/index_modules.h"
#include "game/creature_index/index_shared.h"
#include "zul/types.h"

struct Process;

inline constexpr u32 INDEX_HEAP_ID = 37;
inline constexpr u32 INDEX_HEAP_SIZE = 0x40000;
inline constexpr s32 INDEX_OPEN_VOLUME = 42;
inline constexpr s32 INDEX_FULL_VOLUME = 127;

// Sound effects of the pages.
inline constexpr u32 INDEX_SOUND_ACTION = 1501;
inline constexpr u32 INDEX_SOUND_ROW = 1675;
inline constexpr u32 INDEX_SOUND_SLIDE = 1669;

struct IndexApp {
    s32 endFlag;
    s32 heapId;
    u32 *resume; // species, mode
    IndexShared shared;
    IndexDrawing drawing;
    u32 requestWords[INDEX_RUNNER_COUNT];
    IndexRequestDispatcher *dispatchers[INDEX_RUNNER_COUNT];
    IndexRequestEntry bootEntry;
    IndexModule logicModules[INDEX_LOGIC_MODULE_COUNT];
    IndexModule displayModules[INDEX_DISPLAY_MODULE_COUNT];
    IndexModuleRunner *runners[INDEX_RUNNER_COUNT];
};

using IndexModuleConstructor = void (*)(IndexModule *module, IndexApp *app, u32 heapId);
using IndexModuleDestructor = void (*)(IndexModule *module);

IndexApp *IndexApp_New(u32 heapId, const IndexStartRecord *start, u32 *resume);
// 1 once the index has ended and the record is freed.
s32 IndexApp_Step(IndexApp *app);
void IndexApp_Delete(IndexApp *app);

// The running index, or null (for tests and tools).
IndexApp *IndexApp_GetRunning();

// The process steps.
s32 IndexProcess_Init(Process *process, u32 *state);
s32 IndexProcess_Main(Process *process, u32 *state);
s32 IndexProcess_Exit(Process *process, u32 *state);
