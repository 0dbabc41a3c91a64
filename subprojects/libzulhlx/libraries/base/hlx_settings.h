#pragma once
// The stored connection settings: the 1,024 bytes just below the firmware
// memory's user settings (the header word at 0x20 counts 8-byte units up
// to them), four 256-byte blocks each ending in its CRC-16/ARC at 0xFE.
// Blocks 0-2 are access-point slots; block 3 is only checked by its CRC.
// Slots 0 and 1 also hold the configured-slots mask (0xEF) and a copy of
// the identity (0xF0). The start-up check repairs what it can from the
// sound copy, resets an area that holds no sound identity copy, and never
// reads or writes past the area or the work area.
//
// A work area (HLX_SETTINGS_WORK_SIZE bytes) holds the four blocks, a
// 256-byte read-back buffer and the CRC table, in that order.
//
// Main thread. Sources: hlx_settings.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_SETTINGS_BLOCK_SIZE = 256;
inline constexpr u32 HLX_SETTINGS_AREA_SIZE = 1024;
inline constexpr u32 HLX_SETTINGS_WORK_SIZE = 1792;
inline constexpr u32 HLX_SETTINGS_SLOTS = 3;

// Slot layout.
inline constexpr u32 HLX_SLOT_NAME_AT = 0x40;
inline constexpr u32 HLX_SLOT_NAME_SIZE = 32;
inline constexpr u32 HLX_SLOT_ADDRESS_AT = 0xC0;
inline constexpr u32 HLX_SLOT_GATEWAY_AT = 0xC4;
inline constexpr u32 HLX_SLOT_DNS_AT = 0xC8;
inline constexpr u32 HLX_SLOT_DNS2_AT = 0xCC;
inline constexpr u32 HLX_SLOT_PREFIX_AT = 0xD0;
inline constexpr u32 HLX_SLOT_STATE_AT = 0xE7;
inline constexpr u32 HLX_SLOT_MASK_AT = 0xEF;
inline constexpr u32 HLX_SLOT_IDENTITY_AT = 0xF0;
inline constexpr u32 HLX_SLOT_CRC_AT = 0xFE;
inline constexpr u8 HLX_SLOT_EMPTY = 0xFF;

// Results of the check.
enum : s32 {
    HLX_SETTINGS_OK = 0,
    HLX_SETTINGS_WRITE_FAILED = -10000,
    HLX_SETTINGS_READ_FAILED = -10001,
    HLX_SETTINGS_SLOT_LOST = -10002,
    HLX_SETTINGS_RESET = -10003,
};

s32 HLX_CheckConnectionSettings(void *work);
// 1 when a new identity was created and written.
u32 HLX_CreateAndStoreIdentity(void *work);
struct HlxIdentity;
// The record's provisional id becomes its authenticated one, its
// provisional id the stored one; written to slots 0 and 1.
u32 HLX_ConfirmIdentity(HlxIdentity *identity, void *work);
u32 HLXi_WriteIdentity(const HlxIdentity *identity, void *work);

u32 HLX_ReadAccessPointSlots(void *slots);
u32 HLXi_ReadSettingsArea(void *area);
u32 HLXi_LocateSettingsArea(void *header);
// Where the area starts in the file (-1 before it was located).
s64 HLXi_GetSettingsAreaOffset();
// Writes the flagged blocks as they are, then ends the series of writes.
u32 HLXi_WriteSettingsBlocks(const void *blocks, const u32 *flags, void *readBack);
u32 HLXi_WriteAllSettingsBlocks(void *work);
// readBackAndTable: a 256-byte read-back buffer followed by the CRC table.
u32 HLXi_WriteAllSettingsBlocksTo(void *blocks, void *readBackAndTable);
u32 HLXi_IsSettingsSlotValid(const u8 *slot);
void HLXi_ResetConnectionSettings(void *work);
void HLXi_ClearSettingsSlot(void *work, u32 slot);
// Modes 1 and 2 empty the identity copy of slot 0 or 1; modes 2 and 3 then
// zero the whole of block 0. Mode 0 does nothing.
void HLX_EraseStoredSettings(void *work, u32 mode);

// The CRC-16/ARC of a block's first 254 bytes.
u16 HLXi_BlockCrc(const u8 *block);
// Forgets the area offset, the identity and the open file (tests).
void HLXi_ResetSettingsForTests();
