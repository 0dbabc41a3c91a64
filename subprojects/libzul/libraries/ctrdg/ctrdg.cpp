/*
 * Detects what sits in the second cartridge slot, keeps its ids and wraps slot reads, writes and
 * copies in presence checks. CTRDG_Setup does its work once: it obtains the lock id, reads the ids
 * into sModuleInfo and then hands the message channel to the removal handler. Presence queries
 * compare the ROM with sModuleInfo under SlotLock and record a mismatch as a removed flag, which
 * later queries go by without touching the slot. The access functions run their work through
 * Access, which checks presence before and after it.
 */
#include "ctrdg/ctrdg.h"

#include "mi/mi_dma.h"
#include "mi/mi_memory.h"
#include "os/os_lock_word.h"
#include "os/os_thread.h"
#include "pxi/pxi_fifo.h"
#include "reg/reg_slot.h"
#include "sim/sim_pxi.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr u32 kRomGameCode = 0xAC;
constexpr u32 kRomMakerCode = 0xB0;
constexpr u32 kRomFixedByte = 0xB2;
constexpr u8 kLegacyFixedByte = 0x96;
constexpr u32 kRomIdBytes = 0xB5;
constexpr u32 kRomLegacyDeviceId = 0xBE;
// RomU16 reads two bytes from here, so the ROM image must reach at least 0x20000 bytes.
constexpr u32 kRomOtherDeviceId = 0x1FFFE;
constexpr u32 kRemovalMessage = 0x11;

struct SlotLibrary {
    std::once_flag setUp;
    u16 lockId;
    std::atomic<bool> accessEnabled;
    std::atomic<bool> removalSeen;
    CtrdgRemovalCallback removalCallback;
    bool moduleInfoLoaded;
    std::atomic<u32> lockCount;
};

SlotLibrary sSlot;
CtrdgModuleInfo sModuleInfo;

// Joins two bytes, low one first, so the offset needs no alignment: bytes 0x34, 0x12 give 0x1234.
u16 RomU16(u32 offset)
{
    return static_cast<u16>(SlotRomImage[offset] | SlotRomImage[offset + 1] << 8);
}

u32 RomU32(u32 offset)
{
    return u32 { RomU16(offset) } | u32 { RomU16(offset + 2) } << 16;
}

// The ROM accesses of detection run with first-access 3 and second-access 0.
struct SlotLock {
    // Holds the whole control word, but the destructor puts back only the two access fields, so
    // other bits changed while the lock was held survive.
    u16 saved;
    SlotLock()
    {
        OS_LockCartridge(sSlot.lockId);
        sSlot.lockCount++;
        saved = SlotControlImage;
        SlotControlImage = static_cast<u16>((saved & ~(SLOT_CONTROL_FIRST_ACCESS_MASK | SLOT_CONTROL_SECOND_ACCESS_BIT))
            | 3u << 2);
    }
    ~SlotLock()
    {
        SlotControlImage = static_cast<u16>((SlotControlImage & ~(SLOT_CONTROL_FIRST_ACCESS_MASK
                                                | SLOT_CONTROL_SECOND_ACCESS_BIT))
            | (saved & (SLOT_CONTROL_FIRST_ACCESS_MASK | SLOT_CONTROL_SECOND_ACCESS_BIT)));
        OS_UnlockCartridge(sSlot.lockId);
    }
};

void OnAcknowledge(u32, u64, u32)
{
}

void OnOutputAnswer(u32, u64, u32)
{
}

void LoadModuleInfo()
{
    if (sSlot.moduleInfoLoaded) {
        return;
    }
    sSlot.moduleInfoLoaded = true;
    if ((SlotStatusImage & SLOT_STATUS_DEVICE) == 0) {
        // sModuleInfo keeps its static zeros. Device id 0 is not the -1 that means no device, so
        // CTRDG_IsPresent still goes on to compare ids.
        return;
    }
    {
        SlotLock lock;
        // An id of 0xFFFF turns into -1 here, which the queries take as no device.
        sModuleInfo.deviceId = static_cast<s16>(SlotRomImage[kRomFixedByte] == kLegacyFixedByte
                ? RomU16(kRomLegacyDeviceId)
                : RomU16(kRomOtherDeviceId));
        std::memcpy(sModuleInfo.idBytes, SlotRomImage + kRomIdBytes, sizeof sModuleInfo.idBytes);
        sModuleInfo.makerCode = RomU16(kRomMakerCode);
        sModuleInfo.gameCode = RomU32(kRomGameCode);
        sModuleInfo.flags = SlotRomImage[kRomFixedByte] == kLegacyFixedByte ? CTRDG_FLAG_LEGACY : 0;
    }
    // Stands outside the block because it takes the slot lock itself.
    CTRDG_IsPresent();
    // No second processor answers here, so the acknowledgement is not awaited.
    PXI_SendToSecondary(CTRDG_PXI_TAG, 1, 0);
}

// Takes the slot lock three times when the device stays present: for the first check, the copy and
// the second check. False from the first check means the copy never ran; false from the second
// means it ran but its data cannot be relied on.
template <typename Copy>
bool Access(Copy copy)
{
    if (!CTRDG_IsPresent()) {
        return false;
    }
    {
        SlotLock lock;
        copy();
    }
    return CTRDG_IsPresent();
}

} // namespace

CtrdgModuleInfo *CTRDG_GetModuleInfo()
{
    return &sModuleInfo;
}

void CTRDG_Setup()
{
    std::call_once(sSlot.setUp, [] {
        // Comes first because LoadModuleInfo locks the slot with this id.
        sSlot.lockId = static_cast<u16>(OS_GetLockID());
        PXI_Init();
        PXI_SetMainCallback(CTRDG_PXI_TAG, OnAcknowledge);
        LoadModuleInfo();
        // Replaces the acknowledgement handler only after LoadModuleInfo has sent its message on
        // the same tag.
        PXI_SetMainCallback(CTRDG_PXI_TAG, CTRDG_OnRemovalNotice);
        // A callback registered before the first set-up is dropped here, so register it
        // afterwards.
        sSlot.removalCallback = nullptr;
        if (!CTRDG_IsTaskThreadRunning()) {
            CTRDGi_StartTaskThread();
        }
        PXI_SetMainCallback(CTRDG_PXI_TAG_OUTPUT, OnOutputAnswer);
        CTRDG_EnableAccess(false);
    });
}

// Not a pure query: the first mismatch sets the removed flag, and from then on the answer is false
// without a lock or a ROM read, even if the same cartridge returns.
bool CTRDG_IsPresent()
{
    if (sModuleInfo.deviceId == -1 || (sModuleInfo.flags & CTRDG_FLAG_REMOVED) != 0) {
        return false;
    }
    bool same;
    {
        SlotLock lock;
        u16 romId = SlotRomImage[kRomFixedByte] == kLegacyFixedByte ? RomU16(kRomLegacyDeviceId)
                                                                    : RomU16(kRomOtherDeviceId);
        // The cast undoes the sign: id 0x8001 is stored as a negative s16 and would not equal the
        // u16 from the ROM otherwise.
        same = static_cast<u16>(sModuleInfo.deviceId) == romId;
        // The game code tells two legacy cartridges with equal device ids apart; for other devices
        // it is ignored.
        if (sModuleInfo.gameCode != RomU32(kRomGameCode) && (sModuleInfo.flags & CTRDG_FLAG_LEGACY) != 0) {
            same = false;
        }
    }
    if (!same) {
        sModuleInfo.flags |= CTRDG_FLAG_REMOVED;
    }
    return same;
}

bool CTRDG_IsLegacyCartridge()
{
    return CTRDG_IsPresent() && (sModuleInfo.flags & CTRDG_FLAG_LEGACY) != 0;
}

bool CTRDG_IsOtherDevice()
{
    return CTRDG_IsPresent() && (sModuleInfo.flags & CTRDG_FLAG_LEGACY) == 0;
}

bool CTRDG_IsRemoved()
{
    // What was never there cannot have been removed.
    if (sModuleInfo.deviceId == -1) {
        return false;
    }
    if ((sModuleInfo.flags & CTRDG_FLAG_REMOVED) == 0) {
        CTRDG_IsPresent();
    }
    return (sModuleInfo.flags & CTRDG_FLAG_REMOVED) != 0;
}

u32 CTRDG_GetGameCode()
{
    return CTRDG_IsLegacyCartridge() ? sModuleInfo.gameCode : 0;
}

u16 CTRDG_GetMakerCode()
{
    return CTRDG_IsLegacyCartridge() ? sModuleInfo.makerCode : 0;
}

void CTRDG_SetRemovalCallback(CtrdgRemovalCallback callback)
{
    sSlot.removalCallback = callback;
}

void CTRDG_EnableAccess(bool enabled)
{
    sSlot.accessEnabled = enabled;
}

void CTRDG_OnRemovalNotice(u32 tag, u64 data, u32 extra)
{
    if (sSlot.removalSeen) {
        return;
    }
    // Only the low six bits select the message, so 0x51 counts as 0x11 too. Other messages are
    // printed and do not use up the single notice.
    if ((data & 0x3F) != kRemovalMessage) {
        std::printf(">>>tag[%x] data[%x] err[%x]\n", tag, static_cast<u32>(data), extra);
        return;
    }
    // The exchange lets one caller through when two notices pass the first test together. The
    // notice is used up even when no callback is set.
    if (sSlot.removalSeen.exchange(true)) {
        return;
    }
    if (sSlot.removalCallback != nullptr && sSlot.removalCallback() != 0) {
        PXI_SendToSecondary(CTRDG_PXI_TAG, 2, 0);
    }
}

u32 CTRDG_GetSlotLockCount()
{
    return sSlot.lockCount;
}

bool CTRDG_CopyBytes(const void *source, void *destination, u32 length)
{
    return Access([&] {
        // Volatile keeps this at one byte read per byte, in order.
        const auto *from = static_cast<const volatile u8 *>(source);
        auto *to = static_cast<u8 *>(destination);
        for (u32 i = 0; i < length; i++) {
            to[i] = from[i];
        }
    });
}

bool CTRDG_Copy16(const void *source, void *destination, u32 length)
{
    return Access([&] { MIi_CpuCopy16(source, destination, length); });
}

bool CTRDG_Copy32(const void *source, void *destination, u32 length)
{
    return Access([&] { MIi_CpuCopy32(source, destination, length); });
}

bool CTRDG_DmaCopy16(u32 channel, const void *source, void *destination, u32 length)
{
    return Access([&] {
        // Cuts off whatever the channel was doing, so callers must pass one they own.
        MI_StopDma(channel);
        MI_DmaCopy16(channel, source, destination, length);
    });
}

bool CTRDG_DmaCopy32(u32 channel, const void *source, void *destination, u32 length)
{
    return Access([&] {
        MI_StopDma(channel);
        MI_DmaCopy32(channel, source, destination, length);
    });
}

bool CTRDG_Read8(const volatile u8 *address, u8 *out)
{
    return Access([&] {
        // The slot is read even when out is null, since the pointer is volatile.
        u8 value = *address;
        if (out != nullptr) {
            *out = value;
        }
    });
}

bool CTRDG_Read16(const volatile u16 *address, u16 *out)
{
    return Access([&] {
        u16 value = *address;
        if (out != nullptr) {
            *out = value;
        }
    });
}

bool CTRDG_Read32(const volatile u32 *address, u32 *out)
{
    return Access([&] {
        u32 value = *address;
        if (out != nullptr) {
            *out = value;
        }
    });
}

// True says that the device was still present after the write; the value is not read back.
bool CTRDG_Write8(volatile u8 *address, u8 value)
{
    return Access([&] { *address = value; });
}

bool CTRDG_Write16(volatile u16 *address, u16 value)
{
    return Access([&] { *address = value; });
}

bool CTRDG_Write32(volatile u32 *address, u32 value)
{
    return Access([&] { *address = value; });
}
