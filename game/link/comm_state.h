#pragma once
// The link state machine's view for the main loop and the scripts. It
// exists while a link session runs; it is in its connected state while at
// least two players are connected and no end is under way.
//
// Sources: comm_state.cpp, comm_session.cpp, link_service_stand_ins.cpp.
#include "zul/types.h"

inline constexpr u32 COMM_REQUESTED_ACTIVITY = 18;
inline constexpr u32 COMM_REQUESTED_SHUTDOWN = 9;

// 0 none, 1-3 the kind of link error.
u32 CommState_GetErrorKind();
// 1 when there is nothing to end; a running session is told to end (0).
s32 CommState_BeginExit();
s32 CommState_IsOnlineService();
u32 CommState_Exists();
bool CommState_IsConnected();
// The orderly end: error check off, icon gone; the players leave at the
// link's next frame.
void CommState_EnterShutdown();
void CommState_RequestActivityState();
void CommState_RequestShutdown();
// 0, 18 or 9.
u32 CommState_GetRequestedState();
void CommState_ReturnToIdle();
bool CommState_IsReturningToIdle();
u32 CommState_IsErrorCheckOn();
void CommState_SetErrorCheck(u32 on);
// The link's auxiliary error flag: 1 is a time-out the activity noticed
// (a hand-shake waiting too long); the link's error handling reads it.
void CommState_SetAuxFlag(u32 flag);
u32 CommState_GetAuxFlag();
// 1 while the wireless connection manager exists or a session runs
// (comm_wireless.h).
u32 CommWireless_IsActive();
// The running link service's type, 1 while none runs (the starters name
// it: link_service_stand_ins.h).
u32 CommState_GetServiceType();
