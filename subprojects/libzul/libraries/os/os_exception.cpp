/*
 * Holds one handler and its argument for callers to read back. Registering null leaves the same
 * state as OS_InitException, and the debugger switches change nothing.
 */
#include "os/os_exception.h"

namespace {

OsExceptionHandler sHandler;
void *sArgument;

} // namespace

void OS_InitException()
{
    sHandler = nullptr;
    sArgument = nullptr;
}

void OS_SetUserExceptionHandler(OsExceptionHandler handler, void *argument)
{
    sHandler = handler;
    sArgument = argument;
}

OsExceptionHandler OS_GetUserExceptionHandler()
{
    return sHandler;
}

void *OS_GetUserExceptionArgument()
{
    return sArgument;
}

void OS_EnableUserExceptionHandlerOnDebugger()
{
}

void OS_DisableUserExceptionHandlerOnDebugger()
{
}
