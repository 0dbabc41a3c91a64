// The library's error register and handling types, the memory hook with
// its block header, the server clock across the calendar's wrap, and the
// online user record.
#include "base/hlx_error.h"
#include "base/hlx_friend.h"
#include "base/hlx_identity.h"
#include "base/hlx_memory.h"
#include "base/hlx_server_clock.h"
#include "base/hlx_user_record.h"
#include "support/host_clock.h"
#include "support/online_user_record_data.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The error register has no handle, so every call here works on the same shared state. An ordinary
// class can be replaced or cleared, but a fatal one outlives both a later set and a clear, and
// only the test reset removes it.
TEST(HlxError, AFatalErrorSticksThroughSettingAndClearing)
{
    HLXi_ResetErrorForTests();
    HLXi_SetError(6, -70010);
    s32 code = 0;
    EXPECT_EQ(HLX_GetLastErrorClass(&code), 6u);
    EXPECT_EQ(code, -70010);
    EXPECT_EQ(HLXi_IsError(), 1u);
    // The clear returns the class it found, 6 here, and not the state it leaves behind.
    EXPECT_EQ(HLX_ClearError(), 6u);
    EXPECT_EQ(HLXi_IsError(), 0u);
    HLXi_SetError(HLX_ERROR_FATAL, -60001);
    // This set must have no effect: the reads below still find the fatal class together with its
    // own code -60001, not -20100.
    HLXi_SetError(2, -20100);
    EXPECT_EQ(HLX_GetLastErrorClass(&code), HLX_ERROR_FATAL);
    EXPECT_EQ(code, -60001);
    EXPECT_EQ(HLX_ClearError(), HLX_ERROR_FATAL);
    EXPECT_EQ(HLX_GetLastErrorClass(nullptr), HLX_ERROR_FATAL) << "still there";
    // Without this reset the fatal error would stay in the register for whichever test runs next.
    HLXi_ResetErrorForTests();
}

// The handling type is derived from the class when the error is read. Classes past the table's
// known range, such as 20 and 0xFFFFFFFF, come back unchanged but give type 0, the same as no
// error.
TEST(HlxError, EachClassGivesItsHandlingType)
{
    const struct {
        u32 errorClass;
        u32 type;
    } cases[] = { { 0, 0 }, { 1, 7 }, { 2, 6 }, { 6, 3 }, { 7, 4 }, { 9, 7 }, { 10, 1 }, { 13, 1 }, { 14, 5 },
        { 15, 6 }, { 16, 2 }, { 17, 6 }, { 18, 2 }, { 19, 6 }, { 20, 0 }, { 0xFFFF'FFFF, 0 } };
    for (const auto &c : cases) {
        // Resetting for each case keeps a class that sticks from hiding the ones after it.
        HLXi_ResetErrorForTests();
        HLXi_SetError(c.errorClass, -1);
        // 99 is no handling type in the table, so a call that left the type unwritten would fail
        // the comparison.
        u32 type = 99;
        s32 code = 0;
        EXPECT_EQ(HLX_GetLastError(&code, &type), c.errorClass);
        EXPECT_EQ(type, c.type) << "class " << c.errorClass;
        EXPECT_EQ(code, -1);
    }
    HLXi_ResetErrorForTests();
}

// An allocator that hands out blocks with slack behind them, filled with a
// pattern, and records what is freed.
struct Blocks {
    // The slack makes bytes just past a requested size readable, so the test can tell whether a
    // copy ran over.
    static constexpr u32 kSlack = 64;
    static inline std::vector<std::pair<void *, u32>> freed;
    static inline u32 lastAlignment;
    static void *Alloc(u32, u32 size, u32 alignment)
    {
        lastAlignment = alignment;
        // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding. A
        // request of 40 bytes arrives as 72 with the header; with the slack that is 136, rounded
        // up to 160.
        void *block = std::aligned_alloc(alignment, (size + kSlack + alignment - 1) / alignment * alignment);
        std::memset(block, 0xCD, size + kSlack);
        return block;
    }
    static void Free(u32, void *block, u32 size)
    {
        // The list is shared by the whole struct and keeps raw hook pointers. After the free below
        // they serve only as values to compare, never to read through.
        freed.emplace_back(block, size);
        std::free(block);
    }
};

// The caller's pointer lies 32 bytes into the hook's block. The header in front holds the tag and
// the size, which is how a realloc or free learns the old size without being told.
TEST(HlxMemory, BlocksCarryTheirHeaderAndReallocCopiesOnlyWhatFits)
{
    HLX_SetAllocator(Blocks::Alloc, Blocks::Free);
    Blocks::freed.clear();
    auto *block = static_cast<u8 *>(HLX_Alloc(HLX_ALLOC_INTERNAL, 40));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
    EXPECT_EQ(Blocks::lastAlignment, 32u);
    u32 tag = 0;
    std::memcpy(&tag, block - 32, 4);
    EXPECT_EQ(tag, HLX_MEMORY_TAG);
    EXPECT_EQ(HLX_GetBlockSize(block), 40u);
    std::memset(block, 0x11, 40);

    // Shrinking still moves the data to a new block. The new size, 8, must limit the copy, since
    // the old block holds 40 bytes of 0x11.
    auto *smaller = static_cast<u8 *>(HLX_Realloc(HLX_ALLOC_INTERNAL, block, 8));
    ASSERT_NE(smaller, nullptr);
    for (u32 i = 0; i < 8; i++) {
        EXPECT_EQ(smaller[i], 0x11);
    }
    // The loop ends at 8 + 64 - 32 = 40, the old size, so it covers exactly the bytes that a copy
    // by the old length would have overwritten.
    for (u32 i = 8; i < 8 + Blocks::kSlack - 32; i++) {
        EXPECT_EQ(smaller[i], 0xCD) << "byte " << i << " is past the new size";
    }
    ASSERT_EQ(Blocks::freed.size(), 1u);
    // The hook must get back the pointer it gave out and the full size including the header, 40 +
    // 32 = 72, not the caller's view of either.
    EXPECT_EQ(Blocks::freed[0].first, block - 32);
    EXPECT_EQ(Blocks::freed[0].second, 40u + 32);

    auto *larger = static_cast<u8 *>(HLX_Realloc(HLX_ALLOC_KIT, smaller, 100));
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(larger[7], 0x11);
    // When growing, the old size of 8 limits the copy, so byte 8 still shows the hook's fill
    // pattern.
    EXPECT_EQ(larger[8], 0xCD);
    HLX_Free(HLX_ALLOC_KIT, larger);
    HLX_Free(HLX_ALLOC_KIT, nullptr);
    // The three entries are the first block, the smaller and the larger one. The null free adds
    // none, so it never reaches the hook.
    EXPECT_EQ(Blocks::freed.size(), 3u);
    // 0xFFFFFFF0 + 32 wraps to 16 in 32 bits, which would ask the hook for a tiny block.
    EXPECT_EQ(HLX_Alloc(HLX_ALLOC_INTERNAL, 0xFFFF'FFF0u), nullptr) << "the header would overflow the size";

    // With no hook set, requests give null. It also leaves later tests without a pointer to this
    // allocator.
    HLX_SetAllocator(nullptr, nullptr);
    EXPECT_EQ(HLX_Alloc(HLX_ALLOC_INTERNAL, 4), nullptr);
    EXPECT_EQ(HLX_Realloc(HLX_ALLOC_INTERNAL, nullptr, 4), nullptr);
}

TEST(HlxServerClock, TheServerDateHoldsAcrossTheLocalClocksWrap)
{
    test::HostClock clock;
    RtcDate date {};
    RtcTime time {};
    // The server clock is kept between calls, so it is forgotten first and again at the end.
    HLXi_ForgetServerClock();
    clock.SetUtc(2030, 1, 1, 0, 0, 0);
    EXPECT_EQ(HLX_GetServerDateTime(&date, &time), 0u) << "no server time known";

    // The reply came 10 s before the end of 2099, the server 100 s behind.
    HLXi_SetServerClock(100, HLX_CENTURY_SECONDS - 10);
    // The local clock now reads less than at the reply, which is taken as one wrap of the century.
    // 5 s into the new century less 100 s is 95 s before its end, or 23:58:25 on 31 December 2099.
    clock.SetUtc(2000, 1, 1, 0, 0, 5);
    ASSERT_EQ(HLX_GetServerDateTime(&date, &time), 1u);
    EXPECT_EQ(date.year, 99);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.day, 31);
    EXPECT_EQ(time.hour, 23);
    EXPECT_EQ(time.minute, 58);
    EXPECT_EQ(time.second, 25);

    // A server ahead past the calendar's end gives no date.
    HLXi_SetServerClock(-100, HLX_CENTURY_SECONDS - 10);
    // The local time is 60 s before the end, so a server 100 s ahead is at least 40 s past it, and
    // the call returns 0 instead of a wrapped date.
    clock.SetUtc(2099, 12, 31, 23, 59, 0);
    EXPECT_EQ(HLX_GetServerDateTime(&date, &time), 0u);
    HLXi_ForgetServerClock();
}

TEST(HlxUserRecord, AFreshRecordHoldsAPseudoLoginIdOfThisConsole)
{
    // With no authenticated user id set, the record has to fall back on the provisional id packed
    // below.
    test::SetOwnUserId(0);
    const HlxIdentity provisional { 0, 0x3AB'CDEF'0123, 3, 4 };
    HLXi_PackIdentity(&provisional);
    std::array<u8, 64> record;
    // The fill makes any byte that the creation leaves untouched visible, as the check of byte 40
    // relies on.
    record.fill(0xEE);
    HLX_CreateUserRecord(record.data(), 0x4A515841);
    EXPECT_EQ(HLX_CheckUserRecord(record.data()), 1u);
    EXPECT_EQ(HLX_CheckDirtyFlag(record.data()), 1u);
    // Changing the flag must leave the record passing its own check, so both are read again.
    HLX_ClearDirtyFlag(record.data());
    EXPECT_EQ(HLX_CheckUserRecord(record.data()), 1u);
    EXPECT_EQ(HLX_CheckDirtyFlag(record.data()), 0u);
    EXPECT_EQ(test::Word(record.data(), 0), 64u);
    EXPECT_EQ(test::Word(record.data(), 36), 0x4A515841u);
    EXPECT_EQ(record[40], 0) << "the reserved bytes are cleared";
    // The pseudo login id is a 12-byte friend entry that starts right after the size word.
    const u8 *pseudo = record.data() + 4;
    EXPECT_EQ(HLXi_GetFriendEntryKind(pseudo), HLX_FRIEND_ENTRY_LOGIN_ID);
    EXPECT_EQ(HLXi_GetEntryUserId(pseudo), 0x3AB'CDEF'0123u) << "the provisional id while none is authenticated";
    EXPECT_EQ(HLXi_IsOwnLoginId(pseudo), 1u);
    EXPECT_EQ(HLX_CheckHasProfile(record.data()), 0u);
    EXPECT_EQ(HLX_IsOwnConsoleRecord(record.data()), 1u) << "no authenticated login id yet";

    // The own entry: the pseudo login id, then the profile once authenticated.
    std::array<u8, 12> own {};
    HLX_CreateOwnFriendEntry(record.data(), own.data());
    EXPECT_EQ(std::memcmp(own.data(), pseudo, 12), 0);
    std::array<u8, 12> login {};
    HLXi_CreateLoginIdEntry(login.data(), 0x55, 0x66);
    // Storing the login id and profile changes the record's content, so the check must hold again
    // afterwards and the dirty flag must be back.
    HLXi_SetAuthLoginId(record.data(), login.data(), 4321);
    EXPECT_EQ(HLX_CheckUserRecord(record.data()), 1u);
    EXPECT_EQ(HLX_CheckDirtyFlag(record.data()), 1u);
    EXPECT_EQ(HLX_CheckHasProfile(record.data()), 1u);
    EXPECT_EQ(HLX_GetProfileId(record.data()), 4321u);
    HLX_CreateOwnFriendEntry(record.data(), own.data());
    EXPECT_EQ(HLXi_GetFriendEntryKind(own.data()), HLX_FRIEND_ENTRY_PROFILE);
    EXPECT_EQ(HLX_GetProfileIdOfEntry(record.data(), own.data()), 4321);
    // Even a single bit in the reserved bytes counts towards the check.
    record[41] ^= 1;
    EXPECT_EQ(HLX_CheckUserRecord(record.data()), 0u) << "a damaged record";
}

// Once a record holds an authenticated login id, ownership means an equal user id. A console
// without one, id 0, then owns nothing, unlike with a fresh record.
TEST(HlxUserRecord, ARecordIsThisConsolesOnlyWithItsAuthenticatedUserId)
{
    std::array<u8, 64> record {};
    HLX_CreateUserRecord(record.data(), 0x4A515841);
    std::array<u8, 12> login {};
    HLXi_CreateLoginIdEntry(login.data(), 0x55, 0x66);
    HLXi_SetAuthLoginId(record.data(), login.data(), 7);
    const struct {
        const char *name;
        u64 authUserId;
        u32 own;
    } cases[] = {
        { "the same authenticated id", 0x55, 1 },
        { "another authenticated id", 0x56, 0 },
        { "no authenticated id", 0, 0 },
    };
    for (const auto &c : cases) {
        test::SetOwnUserId(c.authUserId);
        EXPECT_EQ(HLX_IsOwnConsoleRecord(record.data()), c.own) << c.name;
    }
    EXPECT_EQ(HLX_IsOwnConsoleRecord(nullptr), 0u);
    EXPECT_EQ(HLX_GetProfileId(nullptr), 0u);
    // The own user id is shared state, so it goes back to none for later tests.
    test::SetOwnUserId(0);
}

} // namespace
