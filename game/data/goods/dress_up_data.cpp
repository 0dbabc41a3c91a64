/*
 * Keeps the photos of the dress-up block: sets the block up, hands out single photos, writes and
 * reads their contents, and merges photos received from other players. Studio and contest photos
 * hold the same kinds of data at different byte offsets, so one set of templates does the work and
 * the public functions pass in the layout that fits their type. The content templates other than
 * Clear first test the photo's magic, so a photo has to be set up or cleared before it can be
 * filled. A new photo is cleared, given its creature, owner, clips and backdrop, and then marked
 * taken, which is what the photo queries and the merge look at.
 */
#include "game/data/goods/dress_up_data.h"

#include "game/data/blocks/save_blocks.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"
#include "game/system/text/phrase.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockDressUp = 14;

// One scratch photo per type serves all out-of-range requests, so a pointer to it sees its
// contents wiped by the next such request.
DressUpPhoto sScratchPhoto;
ContestPhoto sScratchContestPhoto;

// Reports a bad magic but stops nothing: the two photo getters still return the damaged photo, so
// a caller can reach it to clear it.
void CheckMagic(u32 magic)
{
    if (magic != DRESS_UP_PHOTO_FREE && magic != DRESS_UP_PHOTO_TAKEN) {
        Debug_AssertFailed();
    }
}

template <typename Photo>
Photo *ScratchPhoto(Photo *scratch)
{
    Debug_AssertFailed();
    // Wiped on each request, so whatever an earlier caller wrote to the scratch photo is never
    // read back through a new one.
    std::memset(scratch, 0, sizeof *scratch);
    scratch->magic = DRESS_UP_PHOTO_FREE;
    return scratch;
}

} // namespace

u32 DressUpData_GetSize()
{
    return sizeof(DressUpData);
}

void DressUpData_Init(void *block)
{
    auto *data = static_cast<DressUpData *>(block);
    std::memset(data, 0, sizeof *data);
    // Zero is neither of the two magics, so after the wipe each photo needs its magic set, or its
    // first use would be a failed check. The accessory case also has to follow the wipe, because a
    // backdrop order of 0 means owned.
    for (DressUpPhoto &photo : data->photos) {
        photo.magic = DRESS_UP_PHOTO_FREE;
    }
    for (ContestPhoto &photo : data->contestPhotos) {
        photo.magic = DRESS_UP_PHOTO_FREE;
    }
    AccessoryCase_Init(&data->accessoryCase);
}

DressUpData *SaveData_GetDressUpData(SaveData *save)
{
    return static_cast<DressUpData *>(SaveData_GetBlock(save, kSaveBlockDressUp));
}

DressUpPhoto *DressUpData_GetPhoto(DressUpData *data, u32 photo)
{
    if (photo >= DRESS_UP_PHOTO_COUNT) {
        return ScratchPhoto(&sScratchPhoto);
    }
    CheckMagic(data->photos[photo].magic);
    return &data->photos[photo];
}

ContestPhoto *DressUpData_GetContestPhoto(DressUpData *data, u32 category)
{
    if (category >= DRESS_UP_CONTEST_PHOTO_COUNT) {
        return ScratchPhoto(&sScratchContestPhoto);
    }
    CheckMagic(data->contestPhotos[category].magic);
    return &data->contestPhotos[category];
}

u32 DressUpData_HasPhoto(const DressUpData *data, u32 photo)
{
    if (photo >= DRESS_UP_PHOTO_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    // A damaged magic reads as not taken here, without a failed check.
    return data->photos[photo].magic == DRESS_UP_PHOTO_TAKEN ? 1 : 0;
}

u32 DressUpData_HasContestPhoto(const DressUpData *data, u32 category)
{
    if (category >= DRESS_UP_CONTEST_PHOTO_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    return data->contestPhotos[category].magic == DRESS_UP_PHOTO_TAKEN ? 1 : 0;
}

void DressUpPhoto_SetTitleWord(DressUpPhoto *photo, u16 word)
{
    Sentence title;
    // The title lies inside a plain byte array, so it is copied out to a real Sentence, changed
    // there and copied back. A Sentence has to fit in the 8 bytes between offset 64 and the first
    // studio clip at 72.
    std::memcpy(&title, reinterpret_cast<u8 *>(photo) + DRESS_UP_PHOTO_TITLE_OFFSET, sizeof title);
    Sentence_Clear(&title);
    Sentence_SetWord(&title, 0, word);
    std::memcpy(reinterpret_cast<u8 *>(photo) + DRESS_UP_PHOTO_TITLE_OFFSET, &title, sizeof title);
}

u16 DressUpPhoto_GetTitleWord(const DressUpPhoto *photo)
{
    Sentence title;
    std::memcpy(&title, reinterpret_cast<const u8 *>(photo) + DRESS_UP_PHOTO_TITLE_OFFSET, sizeof title);
    return Sentence_GetWord(&title, 0);
}

namespace {

// Byte offsets of the two layouts.
struct PhotoLayout {
    u32 creature;
    u32 mask;
    u32 clips;
    u32 clipCount;
    u32 backdrop;
};
// Both layouts follow from the sizes of their parts. Studio: the creature at 4 takes 56 bytes up
// to the mask at 60, and 10 clips of 4 bytes from 72 end at the backdrop, 112. Contest: 8 + 56 =
// 64 for the mask, and 68 + 20 * 4 = 148 for the backdrop. Changing a clip count moves what
// follows it.
constexpr PhotoLayout kStudioLayout { 4, 60, 72, DRESS_UP_PHOTO_CLIPS, 112 };
constexpr PhotoLayout kContestLayout { 8, 64, 68, CONTEST_PHOTO_CLIPS, 148 };
constexpr u32 kStudioStateOffset = 113;
constexpr u32 kContestRankOffset = 4;
// Offsets within the creature part, not the photo. Personality, owner id and species take bytes
// 0-9, 11 nickname characters of 2 bytes run from 10 to 31, and 8 owner-name characters from 32 to
// 47.
constexpr u32 kCreatureNickname = 10;
constexpr u32 kCreatureOwnerName = 32;
constexpr u32 kCreatureDepth = 48;
constexpr u32 kCreatureX = 49;
constexpr u32 kCreatureY = 50;
constexpr u32 kCreatureForm = 51;
constexpr u32 kCreatureOwnerGender = 52;
constexpr u16 kNameEnd = 0xFFFF;

// Builds the value byte by byte, so it works at any alignment and gives the same result on any
// host byte order. The top byte is widened to u32 first because a u8 promotes to int, where a
// value of 128 or more shifted by 24 would reach the sign bit.
u32 ReadU32(const u8 *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }
u16 ReadU16(const u8 *p) { return static_cast<u16>(p[0] | p[1] << 8); }
void WriteU32(u8 *p, u32 v)
{
    for (u32 i = 0; i < 4; ++i) {
        p[i] = static_cast<u8>(v >> (8 * i));
    }
}
void WriteU16(u8 *p, u16 v)
{
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}

// Unlike CheckMagic this also tells the caller, so the templates below can leave a damaged photo
// untouched or answer with an empty one.
bool MagicValid(u32 magic)
{
    if (magic != DRESS_UP_PHOTO_FREE && magic != DRESS_UP_PHOTO_TAKEN) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

template <typename Photo>
u8 *Bytes(Photo *photo)
{
    return reinterpret_cast<u8 *>(photo);
}
template <typename Photo>
const u8 *Bytes(const Photo *photo)
{
    return reinterpret_cast<const u8 *>(photo);
}

// A position byte: 0-255; a depth byte: -127 and up.
u8 PositionByte(s32 value)
{
    // Out-of-range values are reported and clamped, not dropped: -3 is stored as 0 and 300 as 255,
    // where a bare cast would wrap them to 253 and 44.
    if (value < 0 || value > 255) {
        Debug_AssertFailed();
        return static_cast<u8>(value < 0 ? 0 : 255);
    }
    return static_cast<u8>(value);
}
s8 DepthByte(s32 value)
{
    // The lower bound is -127, so -128 is never written even though an s8 could hold it.
    if (value < PHOTO_DEPTH_MIN || value > 127) {
        Debug_AssertFailed();
        return static_cast<s8>(value < PHOTO_DEPTH_MIN ? PHOTO_DEPTH_MIN : 127);
    }
    return static_cast<s8>(value);
}

template <typename Photo>
void Clear(Photo *photo)
{
    // Doesn't look at the old magic, which makes this the way to bring a damaged photo back into
    // use. The zeroed mask marks all clip slots as empty.
    std::memset(photo, 0, sizeof *photo);
    photo->magic = DRESS_UP_PHOTO_FREE;
}

template <typename Photo>
void SetCreature(Photo *photo, const PhotoLayout &layout, const CreatureRecord *creature, s32 x, s32 y, s32 depth)
{
    if (!MagicValid(photo->magic) || creature == nullptr) {
        return;
    }
    u8 *p = Bytes(photo) + layout.creature;
    WriteU32(p, Creature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr));
    WriteU32(p + 4, Creature_GetValue(creature, CREATURE_VALUE_OWNER_ID, nullptr));
    WriteU16(p + 8, static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr)));
    // Zeroed first, so any character the call below leaves unwritten is stored as 0 instead of
    // stack contents. The owner's name and gender aren't touched here; SetOwner writes them.
    u16 nickname[PHOTO_NICKNAME_LENGTH] {};
    Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, nickname);
    for (u32 i = 0; i < PHOTO_NICKNAME_LENGTH; ++i) {
        WriteU16(p + kCreatureNickname + 2 * i, nickname[i]);
    }
    p[kCreatureDepth] = static_cast<u8>(DepthByte(depth));
    p[kCreatureX] = PositionByte(x);
    p[kCreatureY] = PositionByte(y);
    p[kCreatureForm] = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
}

template <typename Photo>
void SetOwner(Photo *photo, const PhotoLayout &layout, const u16 *name, u32 gender)
{
    if (!MagicValid(photo->magic)) {
        return;
    }
    u8 *p = Bytes(photo) + layout.creature;
    // A null name counts as ended from the start and fills the whole field with end marks.
    bool ended = name == nullptr;
    for (u32 i = 0; i < PHOTO_OWNER_NAME_LENGTH; ++i) {
        // Once the end mark has been seen, name is no longer read, so a short name needs no
        // padding. Two characters and an end mark are stored as those two followed by six end
        // marks; a name of 8 characters without one keeps its first 7.
        const u16 c = ended ? kNameEnd : name[i];
        ended = ended || c == kNameEnd;
        // The last character is always the end.
        WriteU16(p + kCreatureOwnerName + 2 * i, i + 1 == PHOTO_OWNER_NAME_LENGTH ? kNameEnd : c);
    }
    p[kCreatureOwnerGender] = static_cast<u8>(gender);
}

template <typename Photo>
void SetClip(Photo *photo, const PhotoLayout &layout, u32 slot, u32 accessory, s32 x, s32 y, s32 depth)
{
    if (!MagicValid(photo->magic)) {
        return;
    }
    u32 mask = ReadU32(Bytes(photo) + layout.mask);
    // A slot can be filled only once until the photo is cleared. The slot range is tested first,
    // which keeps the shift within the 32 bits of the mask.
    if (slot >= layout.clipCount || (mask & 1u << slot) != 0 || accessory >= ACCESSORY_COUNT) {
        Debug_AssertFailed();
        return;
    }
    // Slot 3 of a studio photo is written at 72 + 4 * 3 = 84, and its mask bit is 8.
    u8 *p = Bytes(photo) + layout.clips + 4 * slot;
    p[0] = static_cast<u8>(accessory);
    p[1] = PositionByte(x);
    p[2] = PositionByte(y);
    p[3] = static_cast<u8>(DepthByte(depth));
    WriteU32(Bytes(photo) + layout.mask, mask | 1u << slot);
}

template <typename Photo>
void SetBackdrop(Photo *photo, const PhotoLayout &layout, u32 backdrop)
{
    if (!MagicValid(photo->magic)) {
        return;
    }
    // Unlike a bad clip, a bad backdrop is still stored, as backdrop 0.
    if (backdrop >= BACKDROP_COUNT) {
        Debug_AssertFailed();
        backdrop = 0;
    }
    Bytes(photo)[layout.backdrop] = static_cast<u8>(backdrop);
}

template <typename Photo>
void GetCreature(const Photo *photo, const PhotoLayout &layout, PhotoCreature *out)
{
    std::memset(out, 0, sizeof *out);
    if (!MagicValid(photo->magic)) {
        // An end mark in front makes both names read as empty; the zeroes left by the wipe would
        // count as characters.
        out->nickname[0] = kNameEnd;
        out->ownerName[0] = kNameEnd;
        return;
    }
    const u8 *p = Bytes(photo) + layout.creature;
    out->personality = ReadU32(p);
    out->ownerId = ReadU32(p + 4);
    out->species = ReadU16(p + 8);
    for (u32 i = 0; i < PHOTO_NICKNAME_LENGTH; ++i) {
        out->nickname[i] = ReadU16(p + kCreatureNickname + 2 * i);
    }
    for (u32 i = 0; i < PHOTO_OWNER_NAME_LENGTH; ++i) {
        out->ownerName[i] = ReadU16(p + kCreatureOwnerName + 2 * i);
    }
    // The cast brings back the sign: a stored byte of 0x81 reads as -127.
    out->depth = static_cast<s8>(p[kCreatureDepth]);
    out->x = p[kCreatureX];
    out->y = p[kCreatureY];
    out->form = p[kCreatureForm];
    out->ownerGender = p[kCreatureOwnerGender];
}

template <typename Photo>
u32 GetMask(const Photo *photo, const PhotoLayout &layout)
{
    if (!MagicValid(photo->magic)) {
        return 0;
    }
    // Drops bits for slots the layout doesn't have, which a damaged photo may carry. For 10 clips
    // the kept bits are (1 << 10) - 1 = 1023.
    return ReadU32(Bytes(photo) + layout.mask) & ((1u << layout.clipCount) - 1);
}

template <typename Photo>
void GetClip(const Photo *photo, const PhotoLayout &layout, u32 slot, PhotoClip *out)
{
    *out = {};
    if (!MagicValid(photo->magic)) {
        return;
    }
    if (slot >= layout.clipCount) {
        Debug_AssertFailed();
        return;
    }
    // The mask isn't consulted, so an empty slot of a cleared photo reads as accessory 0 at 0, 0.
    // Ask for the clip mask or HasClip first to tell it from a real clip.
    const u8 *p = Bytes(photo) + layout.clips + 4 * slot;
    // Read as stored: a reader skips an id past the accessories rather than
    // showing accessory 0 in its place.
    out->accessory = p[0];
    out->x = p[1];
    out->y = p[2];
    out->depth = static_cast<s8>(p[3]);
}

template <typename Photo>
u32 GetBackdrop(const Photo *photo, const PhotoLayout &layout)
{
    if (!MagicValid(photo->magic)) {
        return 0;
    }
    // As stored: a reader shows no backdrop for one past the last.
    return Bytes(photo)[layout.backdrop];
}

} // namespace

void DressUpPhoto_Clear(DressUpPhoto *photo) { Clear(photo); }
void DressUpPhoto_SetCreature(DressUpPhoto *photo, const CreatureRecord *creature, s32 x, s32 y, s32 depth)
{
    SetCreature(photo, kStudioLayout, creature, x, y, depth);
}
void DressUpPhoto_SetOwner(DressUpPhoto *photo, const u16 *name, u32 gender)
{
    SetOwner(photo, kStudioLayout, name, gender);
}
void DressUpPhoto_SetClip(DressUpPhoto *photo, u32 slot, u32 accessory, s32 x, s32 y, s32 depth)
{
    SetClip(photo, kStudioLayout, slot, accessory, x, y, depth);
}
void DressUpPhoto_SetBackdrop(DressUpPhoto *photo, u32 backdrop) { SetBackdrop(photo, kStudioLayout, backdrop); }
void DressUpPhoto_MarkTaken(DressUpPhoto *photo)
{
    if (MagicValid(photo->magic)) {
        photo->magic = DRESS_UP_PHOTO_TAKEN;
        // Only studio photos have a state byte. It is 0 after a clear and changes together with
        // the magic here.
        Bytes(photo)[kStudioStateOffset] = DRESS_UP_PHOTO_STATE_TAKEN;
    }
}
void DressUpPhoto_GetCreature(const DressUpPhoto *photo, PhotoCreature *out) { GetCreature(photo, kStudioLayout, out); }
u32 DressUpPhoto_GetClipMask(const DressUpPhoto *photo) { return GetMask(photo, kStudioLayout); }
u32 DressUpPhoto_HasClip(const DressUpPhoto *photo, u32 slot)
{
    // The slot is compared before the shift, so a large slot number answers 0 instead of shifting
    // out of range.
    return slot < DRESS_UP_PHOTO_CLIPS && (GetMask(photo, kStudioLayout) & 1u << slot) != 0 ? 1 : 0;
}
void DressUpPhoto_GetClip(const DressUpPhoto *photo, u32 slot, PhotoClip *out)
{
    GetClip(photo, kStudioLayout, slot, out);
}
u32 DressUpPhoto_GetBackdrop(const DressUpPhoto *photo) { return GetBackdrop(photo, kStudioLayout); }
u32 DressUpPhoto_GetState(const DressUpPhoto *photo)
{
    return MagicValid(photo->magic) ? Bytes(photo)[kStudioStateOffset] : 0;
}
void DressUpPhoto_GetTrainerName(const DressUpPhoto *photo, u16 out[PHOTO_OWNER_NAME_LENGTH])
{
    PhotoCreature creature;
    GetCreature(photo, kStudioLayout, &creature);
    // Copies all 8 characters, end marks included, so out needs room for 16 bytes. A damaged photo
    // gives an empty name.
    std::memcpy(out, creature.ownerName, sizeof creature.ownerName);
}

void ContestPhoto_Clear(ContestPhoto *photo) { Clear(photo); }
void ContestPhoto_SetCreature(ContestPhoto *photo, const CreatureRecord *creature, s32 x, s32 y, s32 depth)
{
    SetCreature(photo, kContestLayout, creature, x, y, depth);
}
void ContestPhoto_SetOwner(ContestPhoto *photo, const u16 *name, u32 gender)
{
    SetOwner(photo, kContestLayout, name, gender);
}
void ContestPhoto_SetClip(ContestPhoto *photo, u32 slot, u32 accessory, s32 x, s32 y, s32 depth)
{
    SetClip(photo, kContestLayout, slot, accessory, x, y, depth);
}
void ContestPhoto_SetBackdrop(ContestPhoto *photo, u32 backdrop) { SetBackdrop(photo, kContestLayout, backdrop); }
void ContestPhoto_SetRank(ContestPhoto *photo, u32 rank)
{
    if (MagicValid(photo->magic)) {
        // The rank fills the 4 bytes at offset 4, which is why the contest creature starts at 8
        // and the studio one at 4.
        WriteU32(Bytes(photo) + kContestRankOffset, rank);
    }
}
void ContestPhoto_MarkTaken(ContestPhoto *photo)
{
    if (MagicValid(photo->magic)) {
        photo->magic = DRESS_UP_PHOTO_TAKEN;
    }
}
void ContestPhoto_GetCreature(const ContestPhoto *photo, PhotoCreature *out)
{
    GetCreature(photo, kContestLayout, out);
}
u32 ContestPhoto_GetClipMask(const ContestPhoto *photo) { return GetMask(photo, kContestLayout); }
u32 ContestPhoto_HasClip(const ContestPhoto *photo, u32 slot)
{
    return slot < CONTEST_PHOTO_CLIPS && (GetMask(photo, kContestLayout) & 1u << slot) != 0 ? 1 : 0;
}
void ContestPhoto_GetClip(const ContestPhoto *photo, u32 slot, PhotoClip *out)
{
    GetClip(photo, kContestLayout, slot, out);
}
u32 ContestPhoto_GetBackdrop(const ContestPhoto *photo) { return GetBackdrop(photo, kContestLayout); }
u32 ContestPhoto_GetRank(const ContestPhoto *photo)
{
    return MagicValid(photo->magic) ? ReadU32(Bytes(photo) + kContestRankOffset) : 0;
}
void ContestPhoto_GetOwnerName(const ContestPhoto *photo, u16 out[PHOTO_OWNER_NAME_LENGTH])
{
    PhotoCreature creature;
    GetCreature(photo, kContestLayout, &creature);
    std::memcpy(out, creature.ownerName, sizeof creature.ownerName);
}
u32 ContestPhoto_GetOwnerGender(const ContestPhoto *photo)
{
    PhotoCreature creature;
    GetCreature(photo, kContestLayout, &creature);
    return creature.ownerGender;
}
void ContestPhoto_MakeCreature(const ContestPhoto *photo, CreatureRecord *creature)
{
    PhotoCreature stored;
    GetCreature(photo, kContestLayout, &stored);
    PhotoCreature_MakeCreature(&stored, creature);
}

void PhotoCreature_MakeCreature(const PhotoCreature *stored, CreatureRecord *creature)
{
    constexpr u32 kOwnerIdGiven = 1;
    // The stored personality and owner id go in at creation; the nickname and form are written
    // onto the finished record afterwards, so this call has to come first.
    Creature_Init(creature, stored->species, 0, 0, 1, stored->personality, kOwnerIdGiven, stored->ownerId);
    u16 nickname[PHOTO_NICKNAME_LENGTH];
    std::memcpy(nickname, stored->nickname, sizeof nickname);
    Creature_SetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, nickname);
    // The value is passed by address, so the stored byte is widened to a u32 of its own first.
    const u32 form = stored->form;
    Creature_SetValue(creature, CREATURE_VALUE_FORM, &form);
}

// The standard reflected CRC-32: it starts from all ones, takes in each byte low bit first and
// inverts the result. All 116 bytes count, magic and title included, so photos that differ only in
// their title are normally different photos to the merge.
u32 DressUpPhoto_Crc32(const DressUpPhoto *photo)
{
    const auto *bytes = reinterpret_cast<const u8 *>(photo);
    u32 crc = 0xFFFFFFFFu;
    for (u32 i = 0; i < sizeof(DressUpPhoto); ++i) {
        crc ^= bytes[i];
        for (u32 bit = 0; bit < 8; ++bit) {
            // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial
            // is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

namespace {

bool IsNewPhoto(const DressUpData *data, const DressUpPhoto *photo)
{
    if (photo == nullptr || photo->magic != DRESS_UP_PHOTO_TAKEN) {
        return false;
    }
    const u32 crc = DressUpPhoto_Crc32(photo);
    for (const DressUpPhoto &own : data->photos) {
        // A matching checksum alone counts as the same photo; the bytes themselves aren't
        // compared.
        if (DressUpPhoto_Crc32(&own) == crc) {
            return false;
        }
    }
    return true;
}

} // namespace

u32 DressUpData_MergePhotos(u32 slotCount, u32 ownId, DressUpData *data, const DressUpPhoto *const *received)
{
    if (data == nullptr || received == nullptr) {
        return slotCount;
    }
    // Five is the size of isNew, and it bounds the reads from received as well.
    const u32 count = slotCount < 5 ? slotCount : 5;
    u32 fresh = 0;
    bool isNew[5] = {};
    for (u32 n = 0; n < count; ++n) {
        // The player's own link id is skipped. Two players sending the same photo both count as
        // new at this point, as neither copy is stored yet.
        isNew[n] = n != ownId && IsNewPhoto(data, received[n]);
        fresh += isNew[n] ? 1 : 0;
    }
    if (fresh == 0) {
        return slotCount;
    }
    // Goes from the last photo down so that none is overwritten before it has been moved. With 2
    // new photos, 8 moves to 10, 7 to 9 and so on to 1 to 3, while the old 9 and 10 are lost.
    for (u32 n = DRESS_UP_PHOTO_COUNT - 1; n >= 1; --n) {
        if (n + fresh <= DRESS_UP_PHOTO_COUNT - 1) {
            data->photos[n + fresh] = data->photos[n];
        }
    }
    // Tested again so the same photo from two players lands once; the
    // shifted copies still count as own photos, which is why the free
    // slots are cleared first.
    for (u32 i = 1; i <= fresh && i < DRESS_UP_PHOTO_COUNT; ++i) {
        DressUpPhoto_Clear(&data->photos[i]);
    }
    // If a photo was counted twice, the second copy is refused below and the last of the opened
    // slots stays free.
    u32 slot = 1;
    for (u32 n = 0; n < count && slot <= fresh; ++n) {
        if (isNew[n] && IsNewPhoto(data, received[n])) {
            data->photos[slot++] = *received[n];
        }
    }
    return slotCount;
}
