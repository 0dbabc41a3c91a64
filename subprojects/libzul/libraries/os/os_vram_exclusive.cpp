/*
 * Records the owner of each VRAM bank in a bit mask and a table of ids, where a table entry counts
 * only while the bank's bit is set. OS_TryLockVram checks the wanted banks against other owners
 * before it claims the first one, so a refusal leaves no partial claim. Locking and unlocking both
 * visit the banks from the highest bit down, between disabling and restoring interrupts.
 */
#include "os/os_vram_exclusive.h"

#include "os/os_processor.h"

namespace {

u32 sOwnedBanks;
s16 sBankOwners[OS_VRAM_BANK_COUNT];

} // namespace

s32 OS_CountLeadingZeros32(u32 value)
{
    s32 count = 0;
    // For 0 the probe bit is shifted out after 32 steps, so the result is 32.
    for (u32 bit = 0x80000000; bit != 0 && (value & bit) == 0; bit >>= 1) {
        count++;
    }
    return count;
}

void OS_InitVramExclusive()
{
    sOwnedBanks = 0;
    for (s16 &owner : sBankOwners) {
        owner = 0;
    }
}

s32 OS_TryLockVram(u32 banks, u16 id)
{
    u32 state = OS_DisableInterrupts();
    u32 owned = sOwnedBanks & static_cast<u16>(banks);
    while (owned != 0) {
        // Picks the highest bank left: mask 0x14 has 27 leading zeros, which gives bank 4.
        s32 bank = 31 - OS_CountLeadingZeros32(owned);
        if (sBankOwners[bank] != static_cast<s16>(id)) {
            OS_RestoreInterrupts(state);
            return 0;
        }
        owned &= ~(1u << bank);
    }
    u32 claim = banks & OS_VRAM_BANK_MASK;
    while (claim != 0) {
        s32 bank = 31 - OS_CountLeadingZeros32(claim);
        sBankOwners[bank] = static_cast<s16>(id);
        sOwnedBanks |= 1u << bank;
        claim &= ~(1u << bank);
    }
    OS_RestoreInterrupts(state);
    return 1;
}

void OS_UnlockVram(u32 banks, u16 id)
{
    u32 state = OS_DisableInterrupts();
    u32 release = banks & OS_VRAM_BANK_MASK & sOwnedBanks;
    while (release != 0) {
        s32 bank = 31 - OS_CountLeadingZeros32(release);
        if (sBankOwners[bank] == static_cast<s16>(id)) {
            sBankOwners[bank] = 0;
            sOwnedBanks &= ~(1u << bank);
        }
        release &= ~(1u << bank);
    }
    OS_RestoreInterrupts(state);
}

u32 OS_GetOwnedVramBanks()
{
    return sOwnedBanks;
}
