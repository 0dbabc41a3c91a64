/*
 * Runs the platform's start-up steps from one table, top to bottom, so the order of the rows is
 * the start-up order. After each step OS_Init passes that row's name to the hook, if there is one.
 * Steps with an empty body still have a row and are reported like the others.
 */
#include "os/startup/os_init.h"

#include "card/card.h"
#include "ctrdg/ctrdg.h"
#include "mi/mi_dma.h"
#include "os/os_arena.h"
#include "os/os_exception.h"
#include "os/os_irq.h"
#include "os/os_lock_word.h"
#include "os/os_thread.h"
#include "os/os_valarm.h"
#include "os/os_vram_exclusive.h"
#include "os/startup/os_reset.h"
#include "pm/pm.h"
#include "pxi/pxi_fifo.h"

namespace {

OsInitStepHook sStepHook;

// Hooks that the handheld leaves for the application; nothing to do here.
void InitIrqStack()
{
}

void InitFinish()
{
}

void StopStartupDma()
{
    MI_StopDma(0);
}

void InitLibraries()
{
    CTRDG_Setup();
    CARD_Setup();
    PM_Init();
}

struct InitStep {
    const char *name;
    void (*run)();
};

// The name is only what the hook is told and may differ from the function: the MI_Init row just
// stops DMA channel 0.
const InitStep kInitSteps[] = {
    { "OS_InitArena", OS_InitArena },
    { "PXI_Init", PXI_Init },
    { "OS_InitLock", OS_InitLock },
    { "OS_InitArenaEx", OS_InitArenaEx },
    { "OS_InitIrqTable", OS_InitIrqTable },
    { "OS_InitIrqStack", InitIrqStack },
    { "OS_InitException", OS_InitException },
    { "MI_Init", StopStartupDma },
    { "OS_InitVAlarm", OS_InitVAlarm },
    { "OS_InitVramExclusive", OS_InitVramExclusive },
    { "OS_InitThread", OS_InitThread },
    { "OS_InitReset", OS_InitReset },
    { "OS_InitLibraries", InitLibraries },
    { "OS_InitFinish", InitFinish },
};

} // namespace

void OS_Init()
{
    for (const InitStep &step : kInitSteps) {
        step.run();
        // The hook is read anew after each step, so one installed during a step is already told
        // about that step.
        if (sStepHook != nullptr) {
            sStepHook(step.name);
        }
    }
}

void OS_SetInitStepHook(OsInitStepHook hook)
{
    sStepHook = hook;
}
