/*
 * Passes host threads, mutexes and semaphores straight to SDL: the Sim pointers are SDL's own
 * objects under another type, cast on the way in and out, so no state is kept here.
 */
#include "sim/sim_thread.h"

#include <SDL.h>

SimThread *SIM_CreateThread(SimThreadEntry entry, const char *name, void *data)
{
    // A failed start comes back as null through the cast.
    return reinterpret_cast<SimThread *>(SDL_CreateThread(entry, name, data));
}

int SIM_WaitThread(SimThread *thread)
{
    // Stays 0 for a null thread, where SDL returns without writing a status.
    int status = 0;
    SDL_WaitThread(reinterpret_cast<SDL_Thread *>(thread), &status);
    return status;
}

void SIM_DetachThread(SimThread *thread)
{
    SDL_DetachThread(reinterpret_cast<SDL_Thread *>(thread));
}

u64 SIM_GetCurrentThreadId()
{
    return SDL_ThreadID();
}

void SIM_Delay(u32 milliseconds)
{
    SDL_Delay(milliseconds);
}

SimMutex *SIM_CreateMutex()
{
    return reinterpret_cast<SimMutex *>(SDL_CreateMutex());
}

void SIM_DestroyMutex(SimMutex *mutex)
{
    SDL_DestroyMutex(reinterpret_cast<SDL_mutex *>(mutex));
}

void SIM_LockMutex(SimMutex *mutex)
{
    SDL_LockMutex(reinterpret_cast<SDL_mutex *>(mutex));
}

int SIM_TryLockMutex(SimMutex *mutex)
{
    // SDL answers 0 for taken, 1 for held elsewhere and a negative number for an error; the last
    // two both become 0.
    return SDL_TryLockMutex(reinterpret_cast<SDL_mutex *>(mutex)) == 0 ? 1 : 0;
}

int SIM_UnlockMutex(SimMutex *mutex)
{
    // SDL's result unchanged, so 0 is success here but failure in SIM_TryLockMutex.
    return SDL_UnlockMutex(reinterpret_cast<SDL_mutex *>(mutex));
}

SimSemaphore *SIM_CreateSemaphore(u32 initialValue)
{
    return reinterpret_cast<SimSemaphore *>(SDL_CreateSemaphore(initialValue));
}

void SIM_DestroySemaphore(SimSemaphore *semaphore)
{
    SDL_DestroySemaphore(reinterpret_cast<SDL_sem *>(semaphore));
}

void SIM_PostSemaphore(SimSemaphore *semaphore)
{
    SDL_SemPost(reinterpret_cast<SDL_sem *>(semaphore));
}

void SIM_WaitSemaphore(SimSemaphore *semaphore)
{
    SDL_SemWait(reinterpret_cast<SDL_sem *>(semaphore));
}

int SIM_WaitSemaphoreTimeout(SimSemaphore *semaphore, u32 milliseconds)
{
    return SDL_SemWaitTimeout(reinterpret_cast<SDL_sem *>(semaphore), milliseconds) == 0 ? 1 : 0;
}

u32 SIM_GetSemaphoreValue(SimSemaphore *semaphore)
{
    // Only a snapshot: another thread may post or wait before the caller uses it.
    return SDL_SemValue(reinterpret_cast<SDL_sem *>(semaphore));
}
