/*
 * Brings up the platform services and clears video memory before the game draws anything.
 * System_Init goes from the OS and display to the heaps, the V-blank interrupt and the file
 * system, each step resting on earlier ones; System_InitVram then blanks the VRAM banks, objects
 * and palettes.
 */
#include "game/system/frame/system.h"

#include "card/card.h"
#include "fs/fs_rom.h"
#include "fx/fx.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/checksum.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "mi/mi_memory.h"
#include "os/os_irq.h"
#include "os/os_tick.h"
#include "os/startup/os_init.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"

namespace {

constexpr u16 kEnginesPower = POWCNT_2D_MAIN | POWCNT_3D_RENDER | POWCNT_3D_GEOMETRY | POWCNT_2D_SUB;
constexpr u32 kSubDisplayBit16 = 1u << 16;
constexpr u32 kFileSystemDmaChannel = 1;
constexpr s32 kCardFlushDmaLimit = 1280;
constexpr s32 kCardFlushCpuLimit = 9216;
// Every object hidden.
constexpr u32 kOamHiddenFill = 0xC0;
constexpr u32 kEnginePaletteBytes = 1024;

// The first call, without a buffer, only yields the size; the second fills the block. If the heap
// cannot supply it, start-up goes on without the cache.
void CacheRomTables()
{
    u32 size = FS_CacheRomTables(nullptr, 0);
    void *block = Heap_AllocFromArena0(size, 4);
    if (block == nullptr) {
        Debug_AssertFailed();
        return;
    }
    FS_CacheRomTables(block, size);
}

} // namespace

void System_Init()
{
    OS_Init();
    FX_Init();
    DisplayRegisters.powcnt |= kEnginesPower;
    GX_InitDisplay();
    OS_InitTick();
    Heap_InitBaseHeaps();
    SysTask_InitSystemLists();

    GX_SaveAndBlankDisplay();
    DisplayRegisters.sub.dispcnt &= ~kSubDisplayBit16;
    DisplayRegisters.powcnt |= POWCNT_MAIN_ON_TOP;

    // The handler goes in before its interrupt is enabled, and after SysTask_InitSystemLists,
    // because it runs one of those task lists.
    OS_SetIrqHandler(OS_IRQ_VBLANK, System_VBlankHandler);
    OS_EnableIrqMask(OS_IRQ_VBLANK | OS_IRQ_PXI_RECEIVE);
    GX_EnableVBlankIrq(1);

    FS_Start(kFileSystemDmaChannel);
    CacheRomTables();

    System_ResetState();
    CARD_SetFlushLimits(kCardFlushDmaLimit, kCardFlushCpuLimit);
    Crc16_InitTable(HEAP_ID_SYSTEM);
}

void System_InitVram()
{
    // The CPU reaches every bank only while it is mapped to LCDC, so the banks are released after
    // the fill.
    GX_SetBankForLcdc(GX_VRAM_ALL);
    MI_CpuFill8(BankImage, 0, BANK_IMAGE_SIZE);
    GX_ReleaseLcdcBanks();
    // The fill gives each object a y of 0xC0, or 192, the first line below the 192 visible ones.
    MI_CpuFill8(MainOamImage, kOamHiddenFill, OAM_IMAGE_SIZE);
    MI_CpuFill8(SubOamImage, kOamHiddenFill, OAM_IMAGE_SIZE);
    // 1024 bytes cover the engine's 512 of background palette and the 512 of object palette behind
    // them.
    MI_CpuFill8(PaletteImage + MAIN_BG_PALETTE_OFFSET, 0, kEnginePaletteBytes);
    MI_CpuFill8(PaletteImage + SUB_BG_PALETTE_OFFSET, 0, kEnginePaletteBytes);
}
