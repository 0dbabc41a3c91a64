#pragma once
// What the port's presence checks share: a console with an account already
// (its firmware identity, the clock at 2027-01-02 12:00 UTC, the online
// library started with a heap and quick sign-in timings) and a user record
// whose pseudo login id carries the given player id, so that programs
// know each other's login id.
#include "auth/hlx_auth.h"
#include "base/hlx_friend.h"
#include "base/hlx_identity.h"
#include "base/hlx_init.h"
#include "base/hlx_memory.h"
#include "base/hlx_settings.h"
#include "base/hlx_user_record.h"
#include "support/firmware_image.h"
#include "support/host_clock.h"

#include <cstdlib>

namespace porttest {

inline void *OnlineAllocate(u32, u32 size, u32)
{
    return std::aligned_alloc(32, (size + 31) / 32 * 32);
}

inline void OnlineRelease(u32, void *block, u32)
{
    std::free(block);
}

// The 64-byte user record (one per process).
inline u8 *PrepareOnlineConsole(u32 ownPlayer, u32 gameCode = 0x41424344)
{
    static test::HostClock clock;
    clock.SetUtc(2027, 1, 2, 12, 0, 0);
    test::FirmwareImage().SetIdentity({ 0x4567, 0, 12, 3 }).Write();
    HLXi_ResetSettingsForTests();
    alignas(32) static u8 work[HLX_INIT_WORK_SIZE];
    HLX_Init(work);
    HLX_SetAllocator(OnlineAllocate, OnlineRelease);
    HLXi_AuthSetTimingsForTests(20, 2000);
    static u8 record[64];
    HLX_CreateUserRecord(record, gameCode);
    HLXi_CreateLoginIdEntry(record + HLX_USER_RECORD_PSEUDO_LOGIN_AT, HLXi_GetConsoleUserId(), ownPlayer);
    const u32 crc = HLXi_UserRecordCrc(record, HLX_USER_RECORD_CRC_AT);
    for (u32 i = 0; i < 4; i++) {
        record[HLX_USER_RECORD_CRC_AT + i] = static_cast<u8>(crc >> (8 * i));
    }
    return record;
}

} // namespace porttest
