#pragma once
// The 1,024-byte system work area that the platform library and the game
// share at fixed offsets.
#include "zul/types.h"

#include <cstddef>

struct SystemWorkArea {
    u8 reserved0[32];
    u32 resetParameter;
    u8 reserved36[24];
    u32 vblankCount;
    u16 bootType;
    u8 reserved66[62];
    u8 userSettings[128];
    // Words that only the entropy query reads, named by their offset.
    u32 word256;
    u16 half260;
    u8 reserved262[226];
    u32 word488;
    u32 word492;
    u8 reserved496[272];
    // The wireless library's instance-id counter (0x10000 until first used).
    u32 wmInstanceIdCounter;
    // Bit 0 while the wireless result buffer holds a result that the game
    // side has not finished with; the co-processor waits on it.
    u16 wmResultBusy;
    u8 reserved774[130];
    u32 pxiMainCallbackMask;
    u32 pxiSecondaryCallbackMask;
    u32 word912;
    u16 half916;
    u8 reserved918[2];
    u16 half920;
    u8 reserved922[6];
    void *threadSystem;
    u16 extKeyImage;
    u8 reserved938[8];
    u16 half946;
    u16 half948;
    u8 reserved950[74];
};

static_assert(sizeof(SystemWorkArea) == 1024);
static_assert(offsetof(SystemWorkArea, resetParameter) == 32);
static_assert(offsetof(SystemWorkArea, vblankCount) == 60);
static_assert(offsetof(SystemWorkArea, bootType) == 64);
static_assert(offsetof(SystemWorkArea, userSettings) == 128);
static_assert(offsetof(SystemWorkArea, word256) == 256);
static_assert(offsetof(SystemWorkArea, half260) == 260);
static_assert(offsetof(SystemWorkArea, word488) == 488);
static_assert(offsetof(SystemWorkArea, word492) == 492);
static_assert(offsetof(SystemWorkArea, wmInstanceIdCounter) == 768);
static_assert(offsetof(SystemWorkArea, wmResultBusy) == 772);
static_assert(offsetof(SystemWorkArea, pxiMainCallbackMask) == 904);
static_assert(offsetof(SystemWorkArea, pxiSecondaryCallbackMask) == 908);
static_assert(offsetof(SystemWorkArea, word912) == 912);
static_assert(offsetof(SystemWorkArea, half916) == 916);
static_assert(offsetof(SystemWorkArea, half920) == 920);
static_assert(offsetof(SystemWorkArea, threadSystem) == 928);
static_assert(offsetof(SystemWorkArea, extKeyImage) == 936);
static_assert(offsetof(SystemWorkArea, half946) == 946);
static_assert(offsetof(SystemWorkArea, half948) == 948);

SystemWorkArea *OS_GetSystemWork();
