/*
 * Copies creature icon palettes and characters from the icon archive to sub OBJ memory, using heap
 * 8 for its work and doing nothing when that heap or the archive is absent.
 */
#include "game/watch/watch_icons.h"

#include "g2d_resource/resource_file.h"
#include "game/data/creature/creature_icon.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "gx/gx_load.h"
#include "sim/sim_assert.h"

namespace {

constexpr u32 kIconHeap = 8;
// Both kinds read the two-frame size: a one-frame read of a two-frame file
// cuts its character block, which the unpacker refuses.
constexpr u32 kReadSize = 1152;
constexpr u32 kCopySize[2] = { 512, 1024 };

constexpr u32 kLastSpecies = 493;

} // namespace

void WatchDevice_LoadIconPalettes(u32 slot)
{
    if (slot >= 16 || !Heap_Exists(kIconHeap) || !Archive_Exists(WATCH_ICON_ARCHIVE)) {
        return;
    }
    // Clips the load at the last palette row: slot 13 leaves room for 16 - 13 = 3 rows, or 96
    // bytes.
    const u32 count = slot + 4 <= 16 ? 4 : 16 - slot;
    Graphics_LoadPalette(WATCH_ICON_ARCHIVE, CreatureIcon_GetPaletteMemberIndex(), GRAPHICS_PALETTE_SUB_OBJ, slot * 32,
        count * 32, kIconHeap);
}

// Species 0 is refused as well as anything above 493.
bool WatchIcon_IsSpecies(u32 species)
{
    return species >= 1 && species <= kLastSpecies;
}

u32 WatchDevice_LoadIconImages(u32 charOffset, const u32 *members, u32 count, u32 sizeKind)
{
    if (sizeKind > 1 || members == nullptr || !Heap_Exists(kIconHeap) || !Archive_Exists(WATCH_ICON_ARCHIVE)) {
        return 0;
    }
    ArchiveHandle *archive = Archive_Open(WATCH_ICON_ARCHIVE, kIconHeap);
    void *buffer = Heap_AllocFromTail(kIconHeap, kReadSize);
    u32 loaded = 0;
    for (u32 i = 0; archive != nullptr && buffer != nullptr && i < count; ++i) {
        const u32 size = Archive_ReadMemberPart(archive, members[i], 0, kReadSize, buffer);
        CharacterData *chars = nullptr;
        // The place depends on i, not on how many loaded, so a failed icon leaves a gap and the
        // others keep their positions. Offset 100, i 2 and kind 1 give 3200 + 2048 = 5248. The
        // 64-bit sum cannot wrap past the bounds check below.
        const u64 place = static_cast<u64>(charOffset) * 32 + static_cast<u64>(i) * kCopySize[sizeKind];
        if (size == 0 || ResourceFile_GetCharacterData(buffer, size, &chars) == 0 || chars == nullptr
            || chars->size < kCopySize[sizeKind] || place + kCopySize[sizeKind] > WATCH_SUB_OBJ_BYTES) {
            SIM_DebugLog("watch: icon member %u not loaded\n", members[i]);
        } else {
            GX_LoadSubObjChar(chars->data, static_cast<u32>(place), kCopySize[sizeKind]);
            loaded++;
        }
        // Released on every pass, failed or not, before the buffer is read into again for the next
        // member.
        ResourceFile_ReleaseHolder(&chars);
    }
    if (buffer != nullptr) {
        Heap_Free(buffer);
    }
    if (archive != nullptr) {
        Archive_Close(archive);
    }
    return loaded;
}
