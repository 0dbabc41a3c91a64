/*
 * Turns a dress-up stage into a photo record through the photo's setters, leaving the stage
 * unchanged. Both writers store the creature and its owner first, then pack accessories into
 * consecutive slots from 0, then set the backdrop, and mark the photo as taken last. They differ
 * in how they choose accessories: one walks both lists, the other follows contact outwards from
 * the worn list.
 */
#include "game/dress_up/dress_up_photo.h"

#include "game/data/goods/dress_up_data.h"
#include "game/dress_up/dress_up_stage.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

constexpr u32 kContestEntries = 21;

// One body serves both photo types; the caller passes the setters that fit its type. Without a
// picture the position is stored as 0, 0, 0, and without trainer info the owner is not set.
template <typename Photo>
void SetCreatureAndOwner(Photo *photo, const DressUpStage *stage, const TrainerInfo *trainerInfo, u32 heapId,
    void (*setCreature)(Photo *, const CreatureRecord *, s32, s32, s32),
    void (*setOwner)(Photo *, const u16 *, u32))
{
    const CreatureSprite *picture = stage->creature.picture;
    const s32 x = picture != nullptr ? CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X) : 0;
    const s32 y = picture != nullptr ? CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Y) : 0;
    const s32 z = picture != nullptr ? CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Z) : 0;
    setCreature(photo, stage->creature.record, x, y, z);
    if (trainerInfo == nullptr) {
        return;
    }
    u16 name[PHOTO_OWNER_NAME_LENGTH];
    // This makes each unit 0xFFFF, so the buffer is defined before the copy. If no name string can
    // be made, the owner is still stored, with a name of 0xFFFF units.
    std::memset(name, 0xFF, sizeof name);
    if (String *text = TrainerInfo_NewNameString(trainerInfo, heapId)) {
        String_CopyToChars(text, name, PHOTO_OWNER_NAME_LENGTH);
        String_Free(text);
    }
    setOwner(photo, name, TrainerInfo_GetGender(trainerInfo));
}

template <typename Store>
void StoreClip(const DressUpNode *node, Store store)
{
    const ClipObject *clip = DressUpNode_GetClip(node);
    s32 x = 0;
    s32 y = 0;
    DressUpNode_GetPosition(node, &x, &y);
    store(static_cast<u32>(clip->id), x, y, DressUpNode_GetDepth(node));
}

} // namespace

void DressUpPhoto_WriteFromStage(DressUpPhoto *photo, const DressUpStage *stage, const TrainerInfo *trainerInfo,
    u32 heapId)
{
    DressUpPhoto_Clear(photo);
    SetCreatureAndOwner<DressUpPhoto>(photo, stage, trainerInfo, heapId, DressUpPhoto_SetCreature,
        DressUpPhoto_SetOwner);
    u32 slot = 0;
    for (const DressUpNode *head : { &stage->worn, &stage->loose }) {
        for (const DressUpNode *node = head->next; node != head; node = node->next) {
            // The creature's own node sits in the worn list too. Skipping it before slot is raised
            // leaves no gap in the slots.
            if (node->kind != DRESS_UP_NODE_ACCESSORY) {
                continue;
            }
            StoreClip(node, [&](u32 id, s32 x, s32 y, s32 depth) { DressUpPhoto_SetClip(photo, slot, id, x, y, depth); });
            ++slot;
        }
    }
    DressUpPhoto_SetBackdrop(photo, static_cast<u32>(stage->backdrop));
    DressUpPhoto_MarkTaken(photo);
}

void ContestPhoto_WriteFromStage(ContestPhoto *photo, const DressUpStage *stage, u32 rank,
    const TrainerInfo *trainerInfo, u32 heapId)
{
    SetCreatureAndOwner<ContestPhoto>(photo, stage, trainerInfo, heapId, ContestPhoto_SetCreature,
        ContestPhoto_SetOwner);
    struct Entry {
        const DressUpNode *node;
        u8 flag; // 0 apart, 1 connected, 2 connected and spread
    };
    std::vector<Entry> entries;
    for (const DressUpNode *head : { &stage->worn, &stage->loose }) {
        const u8 flag = head == &stage->worn ? 1 : 0;
        // The limit counts both lists together, and the worn list is read first, so loose
        // accessories get only the room the worn ones leave.
        for (const DressUpNode *node = head->next; node != head && entries.size() < kContestEntries; node = node->next) {
            if (node->kind == DRESS_UP_NODE_ACCESSORY) {
                entries.push_back({ node, flag });
            }
        }
    }
    // Contact spreads in rounds: one entry with flag 1 marks the flag 0 entries it touches, then
    // becomes 2. If A is worn, B touches A and C touches only B, then A marks B, B marks C, and
    // all three are stored. Each round retires one entry, so the loop ends after at most 21
    // rounds.
    for (;;) {
        Entry *spreading = nullptr;
        for (Entry &e : entries) {
            if (e.flag == 1) {
                spreading = &e;
                break;
            }
        }
        if (spreading == nullptr) {
            break;
        }
        s32 xs[16];
        s32 ys[16];
        DressUpRect_GetGridPoints(DressUpNode_GetVisibleRect(spreading->node), xs, ys);
        for (Entry &e : entries) {
            // One of the spreading entry's 16 grid points inside the other node is enough; the
            // flag test ends the loop at the first hit.
            for (u32 i = 0; e.flag == 0 && i < 16; ++i) {
                if (DressUpNode_ContainsPoint(e.node, xs[i], ys[i])) {
                    e.flag = 1;
                }
            }
        }
        spreading->flag = 2;
    }
    u32 slot = 0;
    // Entries keep their list order, so worn ones take the lower slots however the contact reached
    // the loose ones.
    for (const Entry &e : entries) {
        if (e.flag != 0) {
            StoreClip(e.node, [&](u32 id, s32 x, s32 y, s32 depth) { ContestPhoto_SetClip(photo, slot, id, x, y, depth); });
            ++slot;
        }
    }
    ContestPhoto_SetBackdrop(photo, static_cast<u32>(stage->backdrop));
    ContestPhoto_SetRank(photo, rank);
    ContestPhoto_MarkTaken(photo);
}
