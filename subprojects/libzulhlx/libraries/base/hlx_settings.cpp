/*
 * Locates, checks, repairs and rewrites the four settings blocks, and passes the identity between
 * its copies in slots 0 and 1 and the one in memory. The start-up check finds the area from the
 * header word and remembers its offset, without which the writers refuse to work. It then judges
 * each block and either adopts the identity, repairs the bad blocks or resets the area. One work
 * area from the caller serves as block buffer, read-back buffer and CRC table, so its contents do
 * not survive a call.
 */
#include "base/hlx_settings.h"

#include "base/hlx_flash.h"
#include "base/hlx_identity.h"
#include "math/math_crc.h"

#include <cstring>

namespace {

constexpr u32 kReadBackAt = HLX_SETTINGS_AREA_SIZE;
// The table starts at 1280 and takes 512 bytes, which ends it exactly at the work area's 1792.
constexpr u32 kTableAt = kReadBackAt + HLX_SETTINGS_BLOCK_SIZE;
constexpr u32 kHeaderSize = 32;
constexpr u32 kCrcLength = HLX_SLOT_CRC_AT;

// Byte offset of block 0. It is negative until the area is located, and also when the header word
// is below 128; reads and writes of the area test for that first.
s64 sAreaOffset = -1;

u8 *Bytes(void *p)
{
    return static_cast<u8 *>(p);
}

u8 *BlockOf(void *work, u32 block)
{
    return Bytes(work) + block * HLX_SETTINGS_BLOCK_SIZE;
}

void BuildTable(u8 *table)
{
    u16 entries[256];
    Crc16_BuildTableReflected(entries, 0xA001);
    // Copied as bytes because the destination is a plain byte buffer that need not be aligned for
    // u16.
    std::memcpy(table, entries, sizeof entries);
}

u16 TableCrc(const u8 *table, const u8 *data, u32 size)
{
    u16 crc = 0;
    for (u32 i = 0; i < size; i++) {
        u16 entry;
        std::memcpy(&entry, table + 2 * ((crc ^ data[i]) & 0xFF), sizeof entry);
        crc = static_cast<u16>(crc >> 8 ^ entry);
    }
    return crc;
}

u16 StoredCrc(const u8 *block)
{
    return static_cast<u16>(block[HLX_SLOT_CRC_AT] | block[HLX_SLOT_CRC_AT + 1] << 8);
}

void StoreCrc(u8 *block, const u8 *table)
{
    const u16 crc = TableCrc(table, block, kCrcLength);
    block[HLX_SLOT_CRC_AT] = static_cast<u8>(crc);
    block[HLX_SLOT_CRC_AT + 1] = static_cast<u8>(crc >> 8);
}

bool IsZero(const u8 *bytes, u32 size)
{
    for (u32 i = 0; i < size; i++) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

bool IsUsableAddress(const u8 *address)
{
    // Refuses first octets 0, 127 (loopback) and 224 upwards (multicast and reserved).
    return address[0] != 0 && address[0] != 127 && address[0] < 224;
}

void PrefixToMask(u32 prefix, u8 *mask)
{
    // Shifting a 32-bit value by 32 is undefined, so prefixes from 32 up are answered before the
    // shift. Prefix 24 gives ~0x000000FF, stored as 255.255.255.0.
    const u32 bits = prefix >= 32 ? 0xFFFF'FFFFu : prefix == 0 ? 0 : ~(0xFFFF'FFFFu >> prefix);
    for (u32 i = 0; i < 4; i++) {
        mask[i] = static_cast<u8>(bits >> (24 - 8 * i));
    }
}

bool IsHostInSubnet(const u8 *address, const u8 *mask)
{
    if (!IsUsableAddress(address)) {
        return false;
    }
    // The broadcast address is the one with every host bit set.
    bool broadcast = true;
    bool network = true;
    for (u32 i = 0; i < 4; i++) {
        const u8 host = static_cast<u8>(~mask[i]);
        broadcast = broadcast && static_cast<u8>(address[i] | host) == address[i];
        network = network && (address[i] & host) == 0;
    }
    return !broadcast && !network;
}

s64 BlockOffset(u32 block)
{
    return sAreaOffset + block * HLX_SETTINGS_BLOCK_SIZE;
}

void CopyIdentity(u8 *to, const u8 *from, u32 size)
{
    std::memcpy(to + HLX_SLOT_IDENTITY_AT, from + HLX_SLOT_IDENTITY_AT, size);
}

// Needs slot 0 or slot 1 to be sound, which the caller has made sure of; the sound one supplies
// identity and mask for the other.
s32 Repair(void *work, const bool *valid)
{
    u8 *slot0 = BlockOf(work, 0);
    u8 *slot1 = BlockOf(work, 1);
    // The serial number's high byte stays 0 in the rebuilt copy.
    if (!valid[0]) {
        HLXi_ClearSettingsSlot(work, 0);
        CopyIdentity(slot0, slot1, HLX_IDENTITY_BLOCK_SIZE - 1);
        slot0[HLX_SLOT_MASK_AT] = slot1[HLX_SLOT_MASK_AT];
    } else if (!valid[1]) {
        HLXi_ClearSettingsSlot(work, 1);
        CopyIdentity(slot1, slot0, HLX_IDENTITY_BLOCK_SIZE - 1);
        slot1[HLX_SLOT_MASK_AT] = slot0[HLX_SLOT_MASK_AT];
    }
    // Slot 0 is either sound or rebuilt by this point, so its copy can become the current
    // identity.
    HLXi_SetIdentityBlock(slot0 + HLX_SLOT_IDENTITY_AT);
    if (!valid[2]) {
        HLXi_ClearSettingsSlot(work, 2);
    }
    if (!valid[3]) {
        std::memset(BlockOf(work, 3), 0, HLX_SETTINGS_BLOCK_SIZE);
    }
    bool lost = false;
    for (u32 i = 0; i < HLX_SETTINGS_SLOTS; i++) {
        // Bit i of the mask stands for slot i. With mask 0x05 and slot 2 bad, the mask becomes
        // 0x01 and the loss is reported; a bad slot whose bit was clear is not reported.
        if (!valid[i] && (slot0[HLX_SLOT_MASK_AT] & (1u << i)) != 0) {
            slot0[HLX_SLOT_MASK_AT] = static_cast<u8>(slot0[HLX_SLOT_MASK_AT] & ~(1u << i));
            lost = true;
        }
    }
    // Writing all blocks also renews their CRCs, so the changes above need not do it themselves.
    if (HLXi_WriteAllSettingsBlocks(work) == 0) {
        return HLX_SETTINGS_WRITE_FAILED;
    }
    return lost ? HLX_SETTINGS_SLOT_LOST : HLX_SETTINGS_OK;
}

s32 ResetAndWrite(void *work, s32 result)
{
    HLXi_ResetConnectionSettings(work);
    return HLXi_WriteAllSettingsBlocks(work) != 0 ? result : HLX_SETTINGS_WRITE_FAILED;
}

} // namespace

u16 HLXi_BlockCrc(const u8 *block)
{
    u8 table[512];
    BuildTable(table);
    return TableCrc(table, block, kCrcLength);
}

u32 HLXi_LocateSettingsArea(void *header)
{
    if (header == nullptr || HLXi_FlashRead(HLX_FLASH_HEADER_AT, header, kHeaderSize) == 0) {
        return 0;
    }
    const u8 *bytes = Bytes(header);
    // The word is little-endian: 0x7FC0 units of 8 bytes make 0x3FE00, and the area then starts
    // 0x400 lower, at 0x3FA00.
    const s32 word = bytes[0] | bytes[1] << 8;
    // Below 128 the offset is negative: every transfer there fails.
    sAreaOffset = static_cast<s64>(word) * 8 - HLX_SETTINGS_AREA_SIZE;
    return 1;
}

s64 HLXi_GetSettingsAreaOffset()
{
    return sAreaOffset;
}

u32 HLXi_ReadSettingsArea(void *area)
{
    return area != nullptr && sAreaOffset >= 0 && HLXi_FlashRead(sAreaOffset, area, HLX_SETTINGS_AREA_SIZE) != 0 ? 1
                                                                                                               : 0;
}

u32 HLX_ReadAccessPointSlots(void *slots)
{
    if (slots == nullptr) {
        return 0;
    }
    // Locates the area when needed, using a header buffer of its own, so slots can be read before
    // the start-up check has run. The caller's buffer must hold 768 bytes.
    if (sAreaOffset < 0) {
        u8 header[kHeaderSize];
        if (HLXi_LocateSettingsArea(header) == 0) {
            return 0;
        }
    }
    return sAreaOffset >= 0 && HLXi_FlashRead(sAreaOffset, slots, HLX_SETTINGS_SLOTS * HLX_SETTINGS_BLOCK_SIZE) != 0
        ? 1
        : 0;
}

u32 HLXi_WriteSettingsBlocks(const void *blocks, const u32 *flags, void *readBack)
{
    if (blocks == nullptr || flags == nullptr || readBack == nullptr || sAreaOffset < 0) {
        return 0;
    }
    u32 ok = 1;
    // The first failure ends the loop, so later flagged blocks are not written. CRCs are not
    // touched here; callers store them beforehand.
    for (u32 i = 0; i < 4 && ok != 0; i++) {
        if (flags[i] != 0) {
            ok = HLXi_FlashVerifiedWrite(BlockOffset(i), Bytes(const_cast<void *>(blocks)) + i * HLX_SETTINGS_BLOCK_SIZE,
                HLX_SETTINGS_BLOCK_SIZE, readBack);
        }
    }
    HLXi_FlashFinish();
    return ok;
}

u32 HLXi_WriteAllSettingsBlocksTo(void *blocks, void *readBackAndTable)
{
    if (blocks == nullptr || readBackAndTable == nullptr || sAreaOffset < 0) {
        return 0;
    }
    u8 *table = Bytes(readBackAndTable) + HLX_SETTINGS_BLOCK_SIZE;
    BuildTable(table);
    u32 ok = 1;
    for (u32 i = 0; i < 4 && ok != 0; i++) {
        u8 *block = Bytes(blocks) + i * HLX_SETTINGS_BLOCK_SIZE;
        // The CRC goes into the caller's block as well, just before the write, so the buffer
        // equals what is sent to the flash.
        StoreCrc(block, table);
        ok = HLXi_FlashVerifiedWrite(BlockOffset(i), block, HLX_SETTINGS_BLOCK_SIZE, readBackAndTable);
    }
    HLXi_FlashFinish();
    return ok;
}

u32 HLXi_WriteAllSettingsBlocks(void *work)
{
    return work != nullptr ? HLXi_WriteAllSettingsBlocksTo(work, Bytes(work) + kReadBackAt) : 0;
}

// An empty slot passes at once; any other needs state 0 to 2 and a name that is not all zero. An
// all-zero address skips the gateway, prefix and subnet tests.
u32 HLXi_IsSettingsSlotValid(const u8 *slot)
{
    const u8 state = slot[HLX_SLOT_STATE_AT];
    if (state == HLX_SLOT_EMPTY) {
        return 1;
    }
    if (state > 2 || IsZero(slot + HLX_SLOT_NAME_AT, HLX_SLOT_NAME_SIZE)) {
        return 0;
    }
    const u8 *address = slot + HLX_SLOT_ADDRESS_AT;
    if (!IsZero(address, 4)) {
        const u8 prefix = slot[HLX_SLOT_PREFIX_AT];
        if (!IsUsableAddress(slot + HLX_SLOT_GATEWAY_AT) || prefix > 32) {
            return 0;
        }
        u8 mask[4];
        PrefixToMask(prefix, mask);
        if (!IsHostInSubnet(address, mask)) {
            return 0;
        }
    }
    // An all-zero primary server passes whatever the second one holds; an unusable primary is
    // tolerated only when the second is usable.
    const u8 *primary = slot + HLX_SLOT_DNS_AT;
    return IsZero(primary, 4) || IsUsableAddress(primary) || IsUsableAddress(slot + HLX_SLOT_DNS2_AT) ? 1 : 0;
}

void HLXi_ClearSettingsSlot(void *work, u32 slot)
{
    if (work == nullptr || slot >= HLX_SETTINGS_SLOTS) {
        return;
    }
    u8 *block = BlockOf(work, slot);
    // This wipes the mask and identity of slots 0 and 1 too, which is why Repair copies them in
    // afterwards.
    std::memset(block, 0, HLX_SETTINGS_BLOCK_SIZE);
    block[HLX_SLOT_STATE_AT] = HLX_SLOT_EMPTY;
}

void HLXi_ResetConnectionSettings(void *work)
{
    std::memset(work, 0, HLX_SETTINGS_AREA_SIZE);
    for (u32 i = 0; i < HLX_SETTINGS_SLOTS; i++) {
        BlockOf(work, i)[HLX_SLOT_STATE_AT] = HLX_SLOT_EMPTY;
    }
    HlxIdentity identity;
    // When no identity can be created, the current one is kept, and the two slots still receive
    // equal copies of it.
    if (HLXi_CreateIdentity(&identity) != 0) {
        HLXi_PackIdentity(&identity);
    }
    u8 block[HLX_IDENTITY_BLOCK_SIZE];
    HLX_GetIdentityBlock(block);
    std::memcpy(BlockOf(work, 0) + HLX_SLOT_IDENTITY_AT, block, sizeof block);
    std::memcpy(BlockOf(work, 1) + HLX_SLOT_IDENTITY_AT, block, sizeof block);
}

s32 HLX_CheckConnectionSettings(void *work)
{
    // The header is read into the start of the work area, which the blocks overwrite later, so the
    // area must be located before it is read.
    if (work == nullptr || HLXi_LocateSettingsArea(work) == 0) {
        return HLX_SETTINGS_READ_FAILED;
    }
    // The table lies beyond the 1,024 bytes the area read fills, so it survives that read.
    u8 *table = Bytes(work) + kTableAt;
    BuildTable(table);
    if (HLXi_ReadSettingsArea(work) == 0) {
        return HLX_SETTINGS_READ_FAILED;
    }
    bool valid[4];
    for (u32 i = 0; i < 4; i++) {
        const u8 *block = BlockOf(work, i);
        valid[i] = StoredCrc(block) == TableCrc(table, block, kCrcLength)
            && (i == 3 || HLXi_IsSettingsSlotValid(block) != 0);
    }
    if (valid[0] && valid[1] && valid[2] && valid[3]) {
        // With everything sound, slot 0's identity is adopted; the copy in slot 1 is not compared
        // with it.
        HLXi_SetIdentityBlock(BlockOf(work, 0) + HLX_SLOT_IDENTITY_AT);
        return HLX_SETTINGS_OK;
    }
    // One sound identity copy is enough to repair from: only an area with
    // neither is reset.
    if (!valid[0] && !valid[1]) {
        return ResetAndWrite(work, valid[2] && valid[3] ? HLX_SETTINGS_RESET : HLX_SETTINGS_OK);
    }
    return Repair(work, valid);
}

u32 HLXi_WriteIdentity(const HlxIdentity *identity, void *work)
{
    if (identity == nullptr || work == nullptr) {
        return 0;
    }
    // Packing comes before the offset test, so it happens even when the area was not located and 0
    // is returned.
    const u8 *block = HLXi_PackIdentity(identity);
    if (sAreaOffset < 0) {
        return 0;
    }
    u8 *slot = Bytes(work);
    u8 *readBack = Bytes(work) + kReadBackAt;
    u8 *table = Bytes(work) + kTableAt;
    BuildTable(table);
    u32 ok = 1;
    // Each slot is read again and only its identity and CRC are replaced, which preserves its
    // connection data. Both use the first 256 bytes of the work area in turn. If slot 0 fails,
    // slot 1 is not written.
    for (u32 i = 0; i < 2 && ok != 0; i++) {
        ok = HLXi_FlashRead(BlockOffset(i), slot, HLX_SETTINGS_BLOCK_SIZE);
        if (ok != 0) {
            std::memcpy(slot + HLX_SLOT_IDENTITY_AT, block, HLX_IDENTITY_BLOCK_SIZE);
            StoreCrc(slot, table);
            ok = HLXi_FlashVerifiedWrite(BlockOffset(i), slot, HLX_SETTINGS_BLOCK_SIZE, readBack);
        }
    }
    HLXi_FlashFinish();
    return ok;
}

u32 HLX_CreateAndStoreIdentity(void *work)
{
    HlxIdentity identity;
    if (HLXi_CreateIdentity(&identity) == 0) {
        return 0;
    }
    return HLXi_WriteIdentity(&identity, work);
}

u32 HLX_ConfirmIdentity(HlxIdentity *identity, void *work)
{
    if (identity == nullptr) {
        return 0;
    }
    HlxIdentity stored;
    HLXi_UnpackIdentity(&stored);
    // The order matters: overwriting the provisional id first would put the stored id into both
    // fields.
    identity->authUserId = identity->provisionalUserId;
    identity->provisionalUserId = stored.provisionalUserId;
    return HLXi_WriteIdentity(identity, work);
}

void HLX_EraseStoredSettings(void *work, u32 mode)
{
    if (work == nullptr || mode == 0 || mode > 3 || HLXi_LocateSettingsArea(work) == 0
        || HLXi_ReadSettingsArea(work) == 0) {
        return;
    }
    u8 *readBack = Bytes(work) + kReadBackAt;
    u8 *table = Bytes(work) + kTableAt;
    BuildTable(table);
    const u32 slot = mode == 2 ? 1 : 0;
    u8 *block = BlockOf(work, slot);
    if (mode != 3) {
        std::memset(block + HLX_SLOT_IDENTITY_AT, 0, 10);
        // The ten zeroed bytes cover bits 0-79, and the mask 0xC0 clears bits 80-85, the rest of
        // the provisional id. Bits 86 and 87 belong to the password, which stays along with the
        // serial number.
        block[HLX_SLOT_IDENTITY_AT + 10] &= 0xC0;
        if (mode == 2) {
            block[HLX_SLOT_IDENTITY_AT - 1] = 1;
        }
        StoreCrc(block, table);
        u32 flags[4] = {};
        flags[slot] = 1;
        HLXi_WriteSettingsBlocks(work, flags, readBack);
    }
    if (mode >= 2) {
        // No CRC is stored because the CRC of zero bytes is 0, which the zeroed block already
        // holds. The slot still fails the next check, as state 0 requires a name.
        std::memset(work, 0, HLX_SETTINGS_AREA_SIZE);
        const u32 flags[4] = { 1, 0, 0, 0 };
        HLXi_WriteSettingsBlocks(work, flags, readBack);
    }
}

void HLXi_ResetSettingsForTests()
{
    // Writes are refused from here on until the area is located again.
    sAreaOffset = -1;
    HLXi_FlashClose();
    const u8 zero[HLX_IDENTITY_BLOCK_SIZE] = {};
    HLXi_SetIdentityBlock(zero);
}
