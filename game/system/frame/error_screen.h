#pragma once
// The screens that take the whole system over. Their text and frame are
// not drawn yet (the message banks and the printer are not built): each
// screen keeps its brightness, callbacks and exit.
#include "zul/types.h"

// Returns after setting the screen up; the caller waits and resets.
void ErrorScreen_ShowLinkError(u32 heapId, u32 type, u32 number);
// Waits until A is held, then returns.
void ErrorScreen_ShowNotice(u32 heapId, u32 value);
[[noreturn]] void ErrorScreen_NoBackupDevice(u32 heapId);
