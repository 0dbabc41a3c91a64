/*
 * Maps variable and flag ids to their places in one save block, or in a small process-memory array
 * for temporary flags. The block starts with the variables, two bytes each, and the flag bits
 * follow at VARS_FLAGS_FLAG_BYTES_OFFSET. Flag tests and writes share VarsFlags_GetFlagByte for
 * the byte and take the bit from the low three bits of the id. The two clearing functions wipe
 * whole byte ranges, so they depend on this layout.
 */
#include "game/scripts/vars/vars_flags.h"

#include "game/data/blocks/save_blocks.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

// 288 variables take 576 bytes and 2912 flag bits take 364, together 940.
constexpr u32 kBlockSize = 940;
constexpr u32 kMapLocalFlagBytes = 8;
constexpr u32 kMapLocalVars = 0x20;
constexpr u16 kFirstDailyFlag = 2720;

u8 sTempFlags[8];
// Where out-of-range ids land after the report: never the save.
u8 sScratchFlagByte;
u16 sScratchVar;

u8 *Bytes(VarsFlags *varsFlags)
{
    return reinterpret_cast<u8 *>(varsFlags);
}

} // namespace

VarsFlags *SaveData_GetVarsFlags(SaveData *save)
{
    return static_cast<VarsFlags *>(SaveData_GetBlock(save, SAVE_BLOCK_VARS_FLAGS));
}

u8 *VarsFlags_GetFlagByte(VarsFlags *varsFlags, u32 flagId)
{
    const u16 id = static_cast<u16>(flagId);
    if (id == 0) {
        return nullptr;
    }
    if (id < VARS_FLAGS_FIRST_TEMP_FLAG) {
        if (id >= VARS_FLAGS_FLAG_COUNT) {
            Debug_AssertFailed();
            // Zeroed on each use, so a flag set through one bad id is not seen by the next test.
            sScratchFlagByte = 0;
            return &sScratchFlagByte;
        }
        // Flag 2720 is in byte 576 + 340 = 916, bit 0.
        return Bytes(varsFlags) + VARS_FLAGS_FLAG_BYTES_OFFSET + id / 8;
    }
    if (id > VARS_FLAGS_LAST_TEMP_FLAG) {
        Debug_AssertFailed();
        sScratchFlagByte = 0;
        return &sScratchFlagByte;
    }
    return &sTempFlags[(id - VARS_FLAGS_FIRST_TEMP_FLAG) / 8];
}

bool VarsFlags_CheckFlag(VarsFlags *varsFlags, u32 flagId)
{
    const u8 *byte = VarsFlags_GetFlagByte(varsFlags, flagId);
    // The id is not cut to 16 bits here, but the low three bits are the same either way.
    return byte != nullptr && (*byte & (1u << (flagId & 7))) != 0;
}

void VarsFlags_SetFlag(VarsFlags *varsFlags, u32 flagId)
{
    u8 *byte = VarsFlags_GetFlagByte(varsFlags, flagId);
    if (byte != nullptr) {
        *byte |= static_cast<u8>(1u << (flagId & 7));
    }
}

void VarsFlags_ClearFlag(VarsFlags *varsFlags, u32 flagId)
{
    u8 *byte = VarsFlags_GetFlagByte(varsFlags, flagId);
    if (byte != nullptr) {
        *byte &= static_cast<u8>(~(1u << (flagId & 7)));
    }
}

u16 *VarsFlags_GetVarAddress(VarsFlags *varsFlags, u16 varId)
{
    if (varId < VARS_FLAGS_FIRST_VAR || varId > VARS_FLAGS_LAST_VAR) {
        Debug_AssertFailed();
        return &sScratchVar;
    }
    // Variable 0x4020 is at byte 64, just past the map-local ones.
    return reinterpret_cast<u16 *>(Bytes(varsFlags) + 2 * (varId - VARS_FLAGS_FIRST_VAR));
}

void VarsFlags_ClearMapLocal(VarsFlags *varsFlags)
{
    std::memset(Bytes(varsFlags) + VARS_FLAGS_FLAG_BYTES_OFFSET, 0, kMapLocalFlagBytes);
    std::memset(Bytes(varsFlags), 0, kMapLocalVars * 2);
}

void VarsFlags_ClearDailyFlags(VarsFlags *varsFlags)
{
    // 2720 is a multiple of 8, so clearing from byte 916 touches no bit of flag 2719.
    const u32 first = VARS_FLAGS_FLAG_BYTES_OFFSET + kFirstDailyFlag / 8;
    std::memset(Bytes(varsFlags) + first, 0, kBlockSize - first);
}

u8 *VarsFlags_GetTempFlagBytes()
{
    return sTempFlags;
}
