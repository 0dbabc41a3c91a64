#include "soc/cps_ssl.h"

s32 CPSi_SslAvailable(CpsSocket *socket)
{
    return -1;
}

void CPSi_SslConsume(u32 count, CpsSocket *socket)
{
}

u8 *CPSi_SslReceive(CpsSocket *socket, u32 *count)
{
    *count = 0;
    return nullptr;
}

int CPSi_SslConnect(CpsSocket *socket)
{
    return 1;
}

void CPSi_SslAccept(CpsSocket *socket)
{
}

void CPSi_SslClose(CpsSocket *socket)
{
}

u32 CPSi_SslSend(const void *first, u32 firstLength, const void *second, u32 secondLength, CpsSocket *socket)
{
    return 0;
}
