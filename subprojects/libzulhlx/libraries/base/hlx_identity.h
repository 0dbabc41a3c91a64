#pragma once
// The console's online identity: an authenticated user id (43 bits, 0 until
// the account server confirms one), a provisional user id (43 bits, made
// on this console by scrambling a serial number with the machine address),
// a password number 0-999 and the serial number. Stored as a 14-byte
// little-endian bit string (bits 0-42, 43-85, 86-95, 96-111) at 0xF0 of
// access-point slots 0 and 1; the library keeps the current one in memory.
//
// Main thread. Sources: hlx_identity.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_IDENTITY_BLOCK_SIZE = 14;
inline constexpr u64 HLX_USER_ID_MASK = (u64 { 1 } << 43) - 1;

struct HlxIdentity {
    u64 authUserId;
    u64 provisionalUserId;
    u16 password;
    u16 serial;
};

// The user ids of the current identity.
struct HlxIdentityIds {
    u64 authUserId;
    u64 provisionalUserId;
    u32 hasAuthUserId;
};

void HLX_GetIdentity(HlxIdentityIds *ids);
u32 HLX_HasNoIdentity();
u32 HLX_HasProvisionalUserId();
u32 HLX_HasAuthenticatedUserId();
// The authenticated user id (0 when there is none).
u64 HLX_GetStoredUserId();
// The user id this console's login ids carry: the authenticated one, else
// the provisional one.
u64 HLXi_GetConsoleUserId();

void HLXi_UnpackIdentity(HlxIdentity *identity);
const u8 *HLXi_PackIdentity(const HlxIdentity *identity);
void HLXi_SetIdentityBlock(const u8 *block);
void HLX_GetIdentityBlock(u8 *block);
void HLXi_DecodeIdentityBlock(const u8 *block, HlxIdentity *identity);
void HLXi_EncodeIdentityBlock(const HlxIdentity *identity, u8 *block);

// A new identity from the current one (its serial number goes on by one,
// or is drawn when it is 0); nothing is written. 0 when the clock cannot
// be read.
u32 HLXi_CreateIdentity(HlxIdentity *identity);
// The same, always drawing a serial number other than the previous one.
u32 HLXi_RecreateIdentity(HlxIdentity *identity);

// The provisional user id of a serial number, the machine's device bits
// (24), its vendor flag and a 2-bit kind; and the inverse.
u64 HLXi_ScrambleUserId(u16 serial, u32 deviceBits, u32 vendorFlag, u32 kind);
void HLXi_UnscrambleUserId(u64 userId, u16 *serial, u32 *deviceBits, u32 *vendorFlag, u32 *kind);
