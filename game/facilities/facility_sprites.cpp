/*
 * Loads one sprite resource at a time from an open archive into per-kind collections, then builds
 * sprites from ids already loaded there. The collections array links the two steps: the loader
 * indexes it by resource kind, and the sprite builder looks ids up through its first four entries.
 * So a set's characters, palette, cells and animations have to be loaded before a sprite is added.
 * Failures come back as null, for the caller to check.
 */
#include "game/facilities/facility_sprites.h"

#include "game/facilities/engine/facility_script.h"
#include "game/system/files/archive.h"

namespace {

// One in fixed point with 12 fraction bits: an x of 100 becomes 409,600.
constexpr s32 kFx = 1 << 12;
constexpr u32 kResourceHeader = 16;

} // namespace

bool FacilitySprites_HasMember(ArchiveHandle *archive, u32 member, u32 least)
{
    return Archive_HasMember(archive, member, least);
}

int FacilitySprites_Compression(ArchiveHandle *archive, u32 member)
{
    // Starts at 0 so that a read that stores nothing counts as plain.
    u8 first = 0;
    Archive_ReadMemberPart(archive, member, 0, 1, &first);
    return first == 0x10 ? 1 : 0;
}

SpriteResource *FacilitySprites_LoadResource(const FacilitySpriteLoad *load, s32 id, u32 kind, u32 member)
{
    // This check comes first because the compression test reads the member's first byte.
    if (!FacilitySprites_HasMember(load->archive, member, kResourceHeader)) {
        Facility_Log("%s: sprite resource (member %u of archive %u) missing or short, not drawn", load->owner, member,
            load->archiveId);
        return nullptr;
    }
    // kind doubles as the index, so it must lie within the collections array.
    SpriteResourceCollection *c = load->collections[kind];
    const int packed = FacilitySprites_Compression(load->archive, member);
    SpriteResource *r = nullptr;
    if (kind == SPRITE_RESOURCE_CHARS) {
        r = SpriteResource_LoadCharsFromOpenArchive(c, load->archive, member, packed, id, load->vramType, load->heapId);
    } else if (kind == SPRITE_RESOURCE_PALETTE) {
        r = SpriteResource_LoadPaletteFromOpenArchive(c, load->archive, member, packed, id, load->vramType,
            static_cast<s32>(load->paletteLines), load->heapId);
    } else {
        r = SpriteResource_LoadFromOpenArchive(c, load->archive, member, packed, id, kind, load->heapId);
    }
    if (r == nullptr) {
        Facility_Log("%s: unreadable sprite resource (member %u of archive %u) missing or short, not drawn",
            load->owner, member, load->archiveId);
    }
    return r;
}

Sprite *FacilitySprites_Add(const FacilitySpriteTemplate *t)
{
    if (t->list == nullptr) {
        return nullptr;
    }
    SpriteResourceCollection *const *c = t->collections;
    SpriteResourceHeader header {};
    if (!SpriteResource_MakeHeader(&header, t->charId, t->setId, t->setId, t->setId, SPRITE_RESOURCE_NONE,
            SPRITE_RESOURCE_NONE, 0, t->bgPriority, c[0], c[1], c[2], c[3], nullptr, nullptr)) {
        return nullptr;
    }
    SpriteTemplate st {};
    st.list = t->list;
    st.header = &header;
    st.position = { t->x * kFx, t->y * kFx, 0 };
    st.affineScale = { kFx, kFx, kFx };
    st.priority = static_cast<s32>(t->listPriority);
    st.vramType = t->vramType;
    st.heapId = t->heapId;
    Sprite *s = Sprite_Add(&st);
    if (s == nullptr) {
        return nullptr;
    }
    Sprite_SetAutoAnimate(s, 1);
    Sprite_SetAnimSpeed(s, kFx);
    Sprite_SetDrawFlag(s, 0);
    return s;
}
