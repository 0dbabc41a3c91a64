/*
 * Loads an index and its image members from an archive and turns the entries that match a texture
 * set into slots, which swap texels in VRAM over time. Load fills the slots, Update counts down
 * holds and queues transfers, and FreeAll empties everything. A slot's entry pointer lies inside
 * the index member and its images come from a member of its own, so both stay allocated while the
 * slot is in use. A null member marks a free slot, which makes zeroed memory a valid empty
 * context.
 */
#include "game/field/map/field_texture_anim.h"

#include "game/field/process/field_map.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/tex_pattern.h"
#include "game/system/files/archive.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"

#include <cstring>

namespace {

constexpr u32 kVramTransferTexture = 0;

// The pair after n, back to the first at the end of the run.
u16 NextPair(const FieldTextureAnimEntry *entry, u16 n)
{
    const u32 next = n + 1u;
    // With pairs {0, 4}, {1, 4}, {255, 0} and n = 1, next is 2, its image is 255 and the run goes
    // back to 0. The length test comes first, so a run that fills all 18 pairs does not read past
    // the array.
    if (next >= FIELD_TEXTURE_ANIM_PAIRS || entry->pairs[next][0] == FIELD_TEXTURE_ANIM_END) {
        return 0;
    }
    return static_cast<u16>(next);
}

// The set's texture may be larger than the image: the bytes from image to
// the end of the images' texel data, all that may be copied.
u32 ImageRoom(const TextureBlock *images, const u8 *image)
{
    const u8 *end = reinterpret_cast<const u8 *>(images) + images->texOffset + TextureBlock_GetTexSize(images);
    // The result is unsigned, so image must not lie beyond end. With 2048 bytes of texel data, an
    // image 1536 bytes in leaves 512.
    return static_cast<u32>(end - image);
}

FieldTextureAnimSlot *FreeSlot(FieldTextureAnim *context)
{
    for (FieldTextureAnimSlot &slot : context->slots) {
        if (slot.member == nullptr) {
            return &slot;
        }
    }
    return nullptr;
}

// The images' member as a texture block, or null (freed and named) when it
// holds none.
TextureBlock *LoadImages(ArchiveHandle *archive, u32 member, void **file)
{
    *file = nullptr;
    const u32 size = Archive_GetMemberSize(archive, member);
    void *bytes = size == 0 ? nullptr : Archive_LoadMember(archive, member, HEAP_ID_FIELD_MAP);
    if (bytes == nullptr) {
        return nullptr;
    }
    TextureBlock *block = Render3D_CheckTextureMemberFile(bytes, size, ARCHIVE_ID_TEXTURE_ANIMATIONS, member,
                              "the texture stays still")
        ? ModelFile_GetTextureBlock(bytes)
        : nullptr;
    if (block == nullptr) {
        Heap_Free(bytes);
        return nullptr;
    }
    *file = bytes;
    return block;
}

} // namespace

FieldTextureAnim *FieldTextureAnim_New()
{
    auto *context = static_cast<FieldTextureAnim *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(FieldTextureAnim)));
    if (context != nullptr) {
        std::memset(context, 0, sizeof *context);
    }
    return context;
}

u32 FieldTextureAnim_Load(FieldTextureAnim *context, TextureBlock *textureSet)
{
    if (context == nullptr || textureSet == nullptr) {
        return 0;
    }
    ArchiveHandle *archive = Archive_Open(ARCHIVE_ID_TEXTURE_ANIMATIONS, HEAP_ID_FIELD_MAP);
    if (archive == nullptr) {
        return 0;
    }
    const u32 size = Archive_GetMemberSize(archive, 0);
    // A member under 4 bytes cannot hold the count. The context should be empty at this point,
    // since the index pointer is overwritten.
    context->index = size < 4 ? nullptr : Archive_LoadMember(archive, 0, HEAP_ID_FIELD_MAP);
    u32 added = 0;
    if (context->index != nullptr) {
        const auto *bytes = static_cast<const u8 *>(context->index);
        u32 count = 0;
        std::memcpy(&count, bytes, sizeof count);
        // Only the entries the member really holds.
        const u32 held = (size - 4) / sizeof(FieldTextureAnimEntry);
        // A member of 160 bytes has room for (160 - 4) / 52 = 3 entries, so a count of 10 becomes
        // 3.
        context->entryCount = count < held ? count : held;
        const auto *entries = reinterpret_cast<const FieldTextureAnimEntry *>(bytes + 4);
        for (u32 i = 0; i < context->entryCount; ++i) {
            FieldTextureAnimSlot *slot = FreeSlot(context);
            if (slot == nullptr) {
                break;
            }
            // One byte more than the name field, so that a name of 16 characters still ends in a
            // zero.
            char name[17] = {};
            std::memcpy(name, entries[i].name, sizeof entries[i].name);
            // Address 0 is a real place (the area's set is uploaded first):
            // only a missing name skips the entry.
            const ResourceName key = ResourceName_Make(name);
            if (TextureBlock_FindTexture(textureSet, &key) == nullptr) {
                continue;
            }
            const u32 address = TextureBlock_GetTexVramAddressByName(textureSet, name);
            void *member = nullptr;
            TextureBlock *images = LoadImages(archive, i + 1, &member);
            if (images == nullptr) {
                continue;
            }
            *slot = FieldTextureAnimSlot { address, TextureBlock_GetTexSizeByName(textureSet, name), images, member,
                &entries[i], 0, 0 };
            ++added;
        }
    }
    Archive_Close(archive);
    return added;
}

void FieldTextureAnim_Update(FieldTextureAnim *context)
{
    if (context == nullptr) {
        return;
    }
    for (FieldTextureAnimSlot &slot : context->slots) {
        if (slot.member == nullptr) {
            continue;
        }
        // A hold count of 3 is used up by three updates and the fourth moves on, so a pair lasts
        // its count plus one. Nothing is queued for pair 0 at the start; the set's own texels stay
        // until the first change.
        if (slot.hold < slot.entry->pairs[slot.pair][1]) {
            ++slot.hold;
            continue;
        }
        slot.hold = 0;
        slot.pair = NextPair(slot.entry, slot.pair);
        const auto *image =
            static_cast<const u8 *>(TextureBlock_GetTexDataByIndex(slot.images, slot.entry->pairs[slot.pair][0]));
        // The pair has already advanced, so an image that is missing or too short uses up its turn
        // and the texture keeps what it had.
        if (image != nullptr && slot.size != 0 && slot.size <= ImageRoom(slot.images, image)) {
            VramTransfer_Request(kVramTransferTexture, slot.vramAddress, image, slot.size);
        }
    }
}

void FieldTextureAnim_FreeAll(FieldTextureAnim *context)
{
    if (context == nullptr) {
        return;
    }
    for (FieldTextureAnimSlot &slot : context->slots) {
        if (slot.member != nullptr) {
            Heap_Free(slot.member);
        }
        // Frees the slot for a later Load and drops the entry pointer before the index it points
        // into goes away below.
        slot = FieldTextureAnimSlot {};
    }
    if (context->index != nullptr) {
        Heap_Free(context->index);
        context->index = nullptr;
    }
    context->entryCount = 0;
}

void FieldTextureAnim_Free(FieldTextureAnim *context)
{
    if (context != nullptr) {
        FieldTextureAnim_FreeAll(context);
        Heap_Free(context);
    }
}
