#pragma once
// The content-download client's support routines: its state lock, its busy
// slot (one request at a time) and thin text and memory helpers. The locks
// are made once at the client's start and live for the process.
//
// Sources: src/nhttp_os_zulan.cpp.
#include "os/os_message.h"
#include "zul/types.h"

s32 HLXi_DlCreateBusyLock();
s32 HLXi_DlCreateLock();
void HLXi_DlLock();
void HLXi_DlUnlock();
// 1 when the slot was free and is now taken, 0 when it was taken.
s32 HLXi_DlTryBusy();
void HLXi_DlClearBusy();
void HLXi_DlWake(OsMessageQueue *queue);
void HLXi_DlZero(void *destination, u32 count);
void HLXi_DlCopy(void *destination, const void *source, u32 count);
s32 HLXi_DlCompare(const char *a, const char *b);
s32 HLXi_DlCompareN(const void *a, const void *b, u32 count);
u32 HLXi_DlLength(const char *text);
s32 HLXi_DlFormatInt(char *buffer, s32 value);
// At most 10 digits after leading spaces; a space or NUL ends them; any
// other character, no digit or an overflow gives -1.
s32 HLXi_DlParseInt(const char *text, u32 count);
