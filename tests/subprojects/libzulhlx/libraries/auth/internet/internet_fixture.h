#pragma once
// What the fronts' tests share beside the access-point fixture: the online
// library's allocator over a block count, and the frame loop the game runs
// (done? else one connect step), with the scripted radio answered each
// frame and the clean-up's sleeps moving the frame clock.
#include "../ap/ap_fixture.h"
#include "auth/hlx_internet.h"
#include "base/hlx_error.h"
#include "base/hlx_memory.h"

#include <atomic>

namespace nettest {

inline std::atomic<int> gLibraryBlocks { 0 };

inline void *LibraryAlloc(u32, u32 size, u32 alignment)
{
    void *block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (block != nullptr) {
        gLibraryBlocks++;
    }
    return block;
}

inline void LibraryFree(u32, void *block, u32)
{
    if (block != nullptr) {
        gLibraryBlocks--;
    }
    std::free(block);
}

// The scripted radio answers while the clean-up waits.
inline void ScriptedSleep(u32 milliseconds)
{
    aptest::Pump();
    aptest::gNow += milliseconds;
}

inline void PrepareScripted(const test::FirmwareImage &image)
{
    aptest::Prepare(image);
    HLX_SetAllocator(LibraryAlloc, LibraryFree);
    HLXi_ResetErrorForTests();
    HLXi_InternetSetSleepForTests(ScriptedSleep);
}

// Frames as the game runs them until the connect is done: the status then,
// or 0 when it never ended. Each status read on the way is kept.
inline u32 ConnectFrames(std::vector<u32> *seen = nullptr, int frames = 6000)
{
    for (int i = 0; i < frames; i++) {
        if (HLX_IsInternetConnectDone() != 0) {
            return HLX_GetInternetConnectStatus();
        }
        HLX_ProcessInternetConnect();
        if (seen != nullptr) {
            seen->push_back(HLX_GetInternetConnectStatus());
        }
        aptest::Pump();
        aptest::gNow += 16;
    }
    return 0;
}

inline bool CleanUpAsync(int frames = 3000)
{
    for (int i = 0; i < frames; i++) {
        if (HLX_CleanupInternetConnectAsync() == 1) {
            return true;
        }
        ScriptedSleep(10);
    }
    return false;
}

inline s32 ErrorCode(u32 *errorClass = nullptr)
{
    s32 code = 0;
    const u32 c = HLX_GetLastErrorClass(&code);
    if (errorClass != nullptr) {
        *errorClass = c;
    }
    return code;
}

} // namespace nettest
