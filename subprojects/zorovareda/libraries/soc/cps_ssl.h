#pragma once
// The SSL client's side of the IP stack: what a socket whose secure flag is
// set hands over. Until the SSL client exists these report a connection
// that cannot be made: connect fails, nothing is sent or received.
//
// Sources: cps_ssl.cpp.
#include "soc/cps.h"

s32 CPSi_SslAvailable(CpsSocket *socket);
void CPSi_SslConsume(u32 count, CpsSocket *socket);
u8 *CPSi_SslReceive(CpsSocket *socket, u32 *count);
int CPSi_SslConnect(CpsSocket *socket);
void CPSi_SslAccept(CpsSocket *socket);
void CPSi_SslClose(CpsSocket *socket);
u32 CPSi_SslSend(const void *first, u32 firstLength, const void *second, u32 secondLength, CpsSocket *socket);
