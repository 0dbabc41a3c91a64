#pragma once
// The online library's front of the service locator (hlx_svl.h): where the
// service of a four-character code lives and the token to show there. A
// start makes the locator's work area from the library's allocator and
// starts the request, filling the caller's result record; polls give the
// locator's state (0 none, 1 and 2 running, 3 host and token received, 4
// failed, 5 aborted or timed out), and 3-5 release the work area.
//
// Start on one thread, then polls and the cancel from one thread at a time
// (the content download's token wait polls from its own).
// Sources: src/hlx_service_locator.cpp.
#include "auth/hlx_svl.h"
#include "zul/types.h"

// 1 when the request runs; 0 when it could not start (nothing is left
// behind). An empty code asks for "0000".
s32 HLX_StartServiceLocator(const char *service, HlxSvlResult *result);
s32 HLX_ProcessServiceLocator();
// Aborts a running request and releases the work area; nothing without one.
void HLX_CancelServiceLocator();
