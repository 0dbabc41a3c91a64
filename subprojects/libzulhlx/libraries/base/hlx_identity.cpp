/*
 * Holds the console's online identity as a bit-packed block in sBlock and creates new identities
 * from the clock, a random generator and the MAC address. Getters unpack the block afresh on each
 * call, so they see what HLXi_PackIdentity or HLXi_SetIdentityBlock stored last. Creating an
 * identity only fills the caller's struct; it must be packed before the getters report it. User
 * ids are 43 bits wide and 0 stands for none. The provisional id is a reversible scramble of
 * serial, device bits and vendor flag.
 */
#include "base/hlx_identity.h"

#include "base/hlx_date.h"
#include "base/hlx_random.h"
#include "os/os_system.h"
#include "os/os_tick.h"
#include "rtc/rtc.h"

#include <cstring>

namespace {

// Settings of this implementation: fixed once, used the same way by the
// scramble and its inverse.
constexpr u8 kFirstMask = 0x5A;
constexpr u8 kSecondMask = 0xC3;
// Holds each value from 0 to 15 exactly once; a repeated value would leave InverseNibble unable to
// undo the scramble.
constexpr u8 kNibbles[16] = { 0x9, 0x4, 0xE, 0x1, 0xB, 0x6, 0x0, 0xD, 0x3, 0xF, 0x8, 0x2, 0xC, 0x7, 0x5, 0xA };
constexpr u8 kPermutation[5] = { 3, 0, 4, 1, 2 }; // byte i moves to kPermutation[i]
constexpr u32 kVendorPrefix = 0x0009BF;

u8 sBlock[HLX_IDENTITY_BLOCK_SIZE];

// Bit 0 is the lowest bit of byte 0, and fields may straddle bytes: bit 43 is bit 3 of byte 5,
// since 43 / 8 = 5 and 43 % 8 = 3.
u64 GetBits(const u8 *bytes, u32 first, u32 width)
{
    u64 value = 0;
    for (u32 i = 0; i < width; i++) {
        const u32 bit = first + i;
        value |= static_cast<u64>(bytes[bit / 8] >> (bit % 8) & 1) << i;
    }
    return value;
}

void PutBits(u8 *bytes, u32 first, u32 width, u64 value)
{
    for (u32 i = 0; i < width; i++) {
        const u32 bit = first + i;
        const u8 mask = static_cast<u8>(1u << (bit % 8));
        // Sets or clears one bit at a time so that neighbouring fields in a shared byte survive.
        // Value bits beyond the width are dropped.
        bytes[bit / 8] = static_cast<u8>((value >> i & 1) != 0 ? bytes[bit / 8] | mask : bytes[bit / 8] & ~mask);
    }
}

void ToBytes(u64 value, u8 *bytes)
{
    for (u32 i = 0; i < 8; i++) {
        bytes[i] = static_cast<u8>(value >> (8 * i));
    }
}

u64 FromBytes(const u8 *bytes)
{
    u64 value = 0;
    for (u32 i = 0; i < 8; i++) {
        value |= static_cast<u64>(bytes[i]) << (8 * i);
    }
    return value;
}

void XorLowBytes(u8 *bytes, u8 mask)
{
    // Six bytes cover bits 0 to 47, so the mask also reaches bits above the 43 of a user id; the
    // callers mask those off afterwards.
    for (u32 i = 0; i < 6; i++) {
        bytes[i] ^= mask;
    }
}

u8 InverseNibble(u8 nibble)
{
    for (u8 i = 0; i < 16; i++) {
        if (kNibbles[i] == nibble) {
            return i;
        }
    }
    return 0;
}

// The seed, device bits and vendor flag of a new identity; false when the
// clock cannot be read.
bool StartCreation(HlxIdentity *identity, HlxRand32 *rand, u32 *deviceBits, u32 *vendorFlag)
{
    // Starts from the stored identity, because the callers need its serial to choose a different
    // one.
    HLXi_UnpackIdentity(identity);
    RTC_Init();
    RtcDate date {};
    RtcTime time {};
    if (RTC_GetDate(&date) != RTC_RESULT_SUCCESS || RTC_GetTime(&time) != RTC_RESULT_SUCCESS) {
        return false;
    }
    s64 seconds = HLXi_DateTimeToSeconds(&date, &time);
    if (seconds < 0) {
        return false;
    }
    // The tick, where there is one, makes seeds differ within the same clock second.
    if (OS_IsTickAvailable() != 0) {
        seconds += static_cast<s64>(OS_GetTick());
    }
    HLXi_Rand32Init(rand, static_cast<u32>(seconds));
    u8 mac[OS_MAC_ADDRESS_SIZE] {};
    OS_GetMacAddress(mac);
    const u32 prefix = static_cast<u32>(mac[0]) << 16 | static_cast<u32>(mac[1]) << 8 | mac[2];
    *vendorFlag = prefix != kVendorPrefix ? 1 : 0;
    *deviceBits = static_cast<u32>(mac[3]) << 16 | static_cast<u32>(mac[4]) << 8 | mac[5];
    identity->password = static_cast<u16>(HLXi_Rand32Next(rand, 1000));
    // A new identity begins without an authenticated id, even if the stored one had it.
    identity->authUserId = 0;
    return true;
}

u16 DrawSerial(HlxRand32 *rand)
{
    do {
        // Called to advance the state; the returned number is not used, as the serial is the low
        // 16 bits of the state itself.
        HLXi_Rand32Next(rand, 0);
    } while (rand->state == 0);
    return static_cast<u16>(rand->state);
}

} // namespace

void HLXi_DecodeIdentityBlock(const u8 *block, HlxIdentity *identity)
{
    // The fields lie end to end: 43 + 43 + 10 + 16 = 112 bits, the first 14 bytes of the block.
    // HLXi_EncodeIdentityBlock must use the same positions.
    identity->authUserId = GetBits(block, 0, 43);
    identity->provisionalUserId = GetBits(block, 43, 43);
    identity->password = static_cast<u16>(GetBits(block, 86, 10));
    identity->serial = static_cast<u16>(GetBits(block, 96, 16));
}

void HLXi_EncodeIdentityBlock(const HlxIdentity *identity, u8 *block)
{
    std::memset(block, 0, HLX_IDENTITY_BLOCK_SIZE);
    PutBits(block, 0, 43, identity->authUserId);
    PutBits(block, 43, 43, identity->provisionalUserId);
    PutBits(block, 86, 10, identity->password);
    PutBits(block, 96, 16, identity->serial);
}

void HLXi_UnpackIdentity(HlxIdentity *identity)
{
    HLXi_DecodeIdentityBlock(sBlock, identity);
}

const u8 *HLXi_PackIdentity(const HlxIdentity *identity)
{
    HLXi_EncodeIdentityBlock(identity, sBlock);
    // The result points at the shared block, so a later pack or set changes what it shows.
    return sBlock;
}

void HLXi_SetIdentityBlock(const u8 *block)
{
    std::memcpy(sBlock, block, HLX_IDENTITY_BLOCK_SIZE);
}

void HLX_GetIdentityBlock(u8 *block)
{
    std::memcpy(block, sBlock, HLX_IDENTITY_BLOCK_SIZE);
}

void HLX_GetIdentity(HlxIdentityIds *ids)
{
    HlxIdentity identity;
    HLXi_UnpackIdentity(&identity);
    ids->authUserId = identity.authUserId;
    ids->provisionalUserId = identity.provisionalUserId;
    ids->hasAuthUserId = identity.authUserId != 0 ? 1 : 0;
}

u32 HLX_HasNoIdentity()
{
    return HLX_HasAuthenticatedUserId() == 0 && HLX_HasProvisionalUserId() == 0 ? 1 : 0;
}

u32 HLX_HasProvisionalUserId()
{
    HlxIdentity identity;
    HLXi_UnpackIdentity(&identity);
    return identity.provisionalUserId != 0 ? 1 : 0;
}

u32 HLX_HasAuthenticatedUserId()
{
    return HLX_GetStoredUserId() != 0 ? 1 : 0;
}

u64 HLX_GetStoredUserId()
{
    HlxIdentity identity;
    HLXi_UnpackIdentity(&identity);
    return identity.authUserId;
}

u64 HLXi_GetConsoleUserId()
{
    HlxIdentity identity;
    HLXi_UnpackIdentity(&identity);
    // The authenticated id takes precedence; with neither present the result is 0.
    return identity.authUserId != 0 ? identity.authUserId : identity.provisionalUserId;
}

u32 HLXi_CreateIdentity(HlxIdentity *identity)
{
    // Built in a local copy, so the caller's struct stays as it was when the clock cannot be read.
    HlxIdentity next;
    HlxRand32 rand;
    u32 deviceBits = 0;
    u32 vendorFlag = 0;
    if (!StartCreation(&next, &rand, &deviceBits, &vendorFlag)) {
        return 0;
    }
    // With a serial in store the next one is the successor, wrapping from 65535 to 0; a serial of
    // 0 means there is none to follow, so one is drawn. Both loops repeat if the scrambled id
    // comes out as 0, which would read as no id.
    if (next.serial != 0) {
        do {
            next.serial++;
            next.provisionalUserId = HLXi_ScrambleUserId(next.serial, deviceBits, vendorFlag, 0);
        } while (next.provisionalUserId == 0);
    } else {
        do {
            next.serial = DrawSerial(&rand);
            next.provisionalUserId = HLXi_ScrambleUserId(next.serial, deviceBits, vendorFlag, 0);
        } while (next.provisionalUserId == 0);
    }
    *identity = next;
    return 1;
}

u32 HLXi_RecreateIdentity(HlxIdentity *identity)
{
    HlxIdentity next;
    HlxRand32 rand;
    u32 deviceBits = 0;
    u32 vendorFlag = 0;
    if (!StartCreation(&next, &rand, &deviceBits, &vendorFlag)) {
        return 0;
    }
    const u16 previous = next.serial;
    do {
        // Draws until the serial differs from the stored one. Device bits, flag and kind stay the
        // same, so a new serial is what makes the id new.
        do {
            next.serial = DrawSerial(&rand);
        } while (next.serial == previous);
        next.provisionalUserId = HLXi_ScrambleUserId(next.serial, deviceBits, vendorFlag, 0);
    } while (next.provisionalUserId == 0);
    *identity = next;
    return 1;
}

u64 HLXi_ScrambleUserId(u16 serial, u32 deviceBits, u32 vendorFlag, u32 kind)
{
    // Kind in bits 0-1, vendor flag in bit 2, device bits in 3-26, serial in 27-42. Serial 1 with
    // device bits 0, flag 1 and kind 0 gives 0x8000004.
    const u64 plain = static_cast<u64>(serial) << 27 | static_cast<u64>(deviceBits & 0xFF'FFFF) << 3
        | static_cast<u64>(vendorFlag & 1) << 2 | (kind & 3);
    u8 bytes[8];
    ToBytes(plain, bytes);
    XorLowBytes(bytes, kFirstMask);
    u8 moved[5];
    for (u32 i = 0; i < 5; i++) {
        // Both nibbles are substituted and the byte moved. Just the five full bytes take part:
        // byte 5 holds only bits 40-42, and mixing it in would carry bits beyond the 43 into the
        // id and lose others.
        moved[kPermutation[i]] = static_cast<u8>(kNibbles[bytes[i] >> 4] << 4 | kNibbles[bytes[i] & 0xF]);
    }
    std::memcpy(bytes, moved, sizeof moved);
    u64 value = FromBytes(bytes) & HLX_USER_ID_MASK;
    // Rotates left by one within 43 bits: bit 42 comes round to bit 0.
    value = (value << 1 | value >> 42) & HLX_USER_ID_MASK;
    ToBytes(value, bytes);
    XorLowBytes(bytes, kSecondMask);
    return FromBytes(bytes) & HLX_USER_ID_MASK;
}

void HLXi_UnscrambleUserId(u64 userId, u16 *serial, u32 *deviceBits, u32 *vendorFlag, u32 *kind)
{
    u8 bytes[8];
    ToBytes(userId & HLX_USER_ID_MASK, bytes);
    // Undoes the steps of HLXi_ScrambleUserId in reverse order, beginning with its last mask; a
    // change to either function needs its counterpart in the other.
    XorLowBytes(bytes, kSecondMask);
    u64 value = FromBytes(bytes) & HLX_USER_ID_MASK;
    value = (value >> 1 | (value & 1) << 42) & HLX_USER_ID_MASK;
    ToBytes(value, bytes);
    u8 placed[5];
    for (u32 i = 0; i < 5; i++) {
        // Reads the permutation the other way round: byte 0 was moved to position 3, so it is
        // fetched from there.
        const u8 byte = bytes[kPermutation[i]];
        placed[i] = static_cast<u8>(InverseNibble(byte >> 4) << 4 | InverseNibble(byte & 0xF));
    }
    std::memcpy(bytes, placed, sizeof placed);
    XorLowBytes(bytes, kFirstMask);
    const u64 plain = FromBytes(bytes) & HLX_USER_ID_MASK;
    *serial = static_cast<u16>(plain >> 27);
    *deviceBits = static_cast<u32>(plain >> 3 & 0xFF'FFFF);
    *vendorFlag = static_cast<u32>(plain >> 2 & 1);
    *kind = static_cast<u32>(plain & 3);
}
