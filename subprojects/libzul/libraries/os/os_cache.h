#pragma once
// Cache, write-buffer and protection-region control of the handheld's
// processor. The host has nothing to keep coherent, so every call does
// nothing; callers still make them where the handheld needs them.
#include "zul/types.h"

void OS_FlushDataCacheRange(const void *address, u32 length);
void OS_InvalidateDataCacheRange(void *address, u32 length);
void OS_StoreDataCacheRange(const void *address, u32 length);
void OS_FlushDataCache();
void OS_InvalidateDataCache();
void OS_StoreDataCache();
void OS_FlushAndInvalidateDataCache();
void OS_EnableDataCache();
void OS_DisableDataCache();
void OS_InvalidateInstructionCacheRange(void *address, u32 length);
void OS_InvalidateInstructionCache();
void OS_EnableInstructionCache();
void OS_DisableInstructionCache();
void OS_WaitWriteBufferEmpty();
void OS_EnableWriteBuffer();
void OS_DisableWriteBuffer();
u32 OS_LockDataCache(const void *address, u32 length);
u32 OS_LockInstructionCache(const void *address, u32 length);
void OS_EnableProtectionUnit();
void OS_DisableProtectionUnit();
void OS_SetProtectionRegion1(u32 value);
void OS_SetProtectionRegion2(u32 value);
u32 OS_GetProtectionRegion1();
u32 OS_GetProtectionRegion2();
void OS_SetDataCacheableRegions(u32 mask);
void OS_SetInstructionCacheableRegions(u32 mask);
u32 OS_GetDataCacheableRegions();
