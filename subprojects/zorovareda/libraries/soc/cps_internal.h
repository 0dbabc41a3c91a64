#pragma once
// What the stack's sources share: the calling thread's socket, the fields
// that the receive thread touches, and the stack's hooks.
#include "soc/cps.h"

#include <atomic>

CpsSocket *CPSi_CurrentSocket();
int CPSi_LinkUp();
// Set while a receive thread runs a pass; datagram sends wait for it.
// Sends one datagram on the socket's host socket, under the lock its binds
// and unbinds take; false without a host socket or when the send failed.
bool CPSi_SendDatagram(CpsSocket *socket, const u8 *data, u32 length);
int CPSi_ReceiveThreadRunning();

inline u8 CPSi_LoadState(CpsSocket *socket)
{
    return std::atomic_ref<u8>(socket->state).load(std::memory_order_acquire);
}

inline void CPSi_StoreState(CpsSocket *socket, u8 state)
{
    std::atomic_ref<u8>(socket->state).store(state, std::memory_order_release);
}

inline u32 CPSi_LoadLength(CpsSocket *socket)
{
    return std::atomic_ref<u32>(socket->receivedLength).load(std::memory_order_acquire);
}

inline void CPSi_StoreLength(CpsSocket *socket, u32 length)
{
    std::atomic_ref<u32>(socket->receivedLength).store(length, std::memory_order_release);
}
