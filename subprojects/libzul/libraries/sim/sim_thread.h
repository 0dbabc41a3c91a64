#pragma once
// Host threads, locks and semaphores beneath the platform OS library.
#include "zul/types.h"

struct SimThread;
struct SimMutex;
struct SimSemaphore;

using SimThreadEntry = int (*)(void *data);

// Starts a host thread at once. The operating system shows the name (its
// first 15 characters) for the thread.
SimThread *SIM_CreateThread(SimThreadEntry entry, const char *name, void *data);
// Waits for the thread to end and releases it; returns the entry's result.
int SIM_WaitThread(SimThread *thread);
// Lets the thread release itself when it ends; it can no longer be waited for.
void SIM_DetachThread(SimThread *thread);
u64 SIM_GetCurrentThreadId();
void SIM_Delay(u32 milliseconds);

// Recursive: the holder may lock again and releases after as many unlocks.
SimMutex *SIM_CreateMutex();
void SIM_DestroyMutex(SimMutex *mutex);
void SIM_LockMutex(SimMutex *mutex);
// 1 when acquired, 0 when another thread holds it or the host call failed.
int SIM_TryLockMutex(SimMutex *mutex);
// 0 on success.
int SIM_UnlockMutex(SimMutex *mutex);

SimSemaphore *SIM_CreateSemaphore(u32 initialValue);
void SIM_DestroySemaphore(SimSemaphore *semaphore);
void SIM_PostSemaphore(SimSemaphore *semaphore);
void SIM_WaitSemaphore(SimSemaphore *semaphore);
// 1 when a post was taken within the time, else 0.
int SIM_WaitSemaphoreTimeout(SimSemaphore *semaphore, u32 milliseconds);
u32 SIM_GetSemaphoreValue(SimSemaphore *semaphore);
