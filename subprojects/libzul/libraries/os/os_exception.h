#pragma once
// The user exception handler: it can be set, but the host raises no
// processor exceptions, so it is never called.
#include "zul/types.h"

using OsExceptionHandler = void (*)(u32 context, void *argument);

void OS_InitException();
void OS_SetUserExceptionHandler(OsExceptionHandler handler, void *argument);
OsExceptionHandler OS_GetUserExceptionHandler();
void *OS_GetUserExceptionArgument();
void OS_EnableUserExceptionHandlerOnDebugger();
void OS_DisableUserExceptionHandlerOnDebugger();
