/*
 * Keeps the globe's record of places as 2-bit marks packed four to a byte, along with the player's
 * own place and a flag for foreign ones. Marks are reached by turning country and region into one
 * place number, then into a byte and a shift. All mark changes except the ageing pass go through
 * GlobeData_SetMark, which also sets the flag and renews the check value. Null pointers and places
 * out of range are turned away before any byte is touched.
 */
#include "game/data/world/globe_place.h"

#include "game/data/blocks/block_access.h"
#include "game/data/blocks/save_blocks.h"
#include "game/system/save/save_data.h"

namespace {

constexpr u32 kSaveBlockGlobe = 30;
constexpr u32 kForeignPlace = 4;
constexpr u32 kHomeMarket = 103;
constexpr u32 kOwnCountry = 5;
constexpr u32 kOwnRegion = 6;
constexpr u32 kMarks = 8;
constexpr u32 kRegions = GLOBE_REGION_MAX + 1;

const u8 *Bytes(const GlobeData *globe)
{
    return reinterpret_cast<const u8 *>(globe);
}

u8 *Bytes(GlobeData *globe)
{
    return reinterpret_cast<u8 *>(globe);
}

bool IsPlace(u32 country, u32 region)
{
    // Country 0 is refused because PlaceOf subtracts 1 from it. The largest place, country 255
    // region 63, is 16319 and falls in byte 4087, the last of the block.
    return country >= 1 && country <= GLOBE_COUNTRY_MAX && region <= GLOBE_REGION_MAX;
}

u32 PlaceOf(u32 country, u32 region)
{
    return (country - 1) * kRegions + region;
}

// The saved game's block carries the save's CRC; a block elsewhere has none.
void RenewCheck(const GlobeData *globe)
{
    SaveData *save = SaveData_Get();
    if (save != nullptr && SaveData_GetBlock(save, kSaveBlockGlobe) == globe) {
        SaveData_UpdateBlockCrc(kSaveBlockGlobe);
    }
}

} // namespace

u8 GlobeData_GetOwnCountry(const GlobeData *globe)
{
    return globe != nullptr ? Bytes(globe)[kOwnCountry] : 0;
}

u8 GlobeData_GetOwnRegion(const GlobeData *globe)
{
    return globe != nullptr ? Bytes(globe)[kOwnRegion] : 0;
}

void GlobeData_AgeMarks(SaveData *save)
{
    // Read as it stands: the ageing renews the block's check value anyway.
    auto *globe = save != nullptr ? static_cast<GlobeData *>(SaveData_GetBlock(save, kSaveBlockGlobe)) : nullptr;
    if (globe == nullptr) {
        return;
    }
    u8 *marks = Bytes(globe) + kMarks;
    bool changed = false;
    // 255 x 64 places at four a byte make 4080 bytes, which run from byte 8 to the block's end.
    for (u32 at = 0; at < GLOBE_COUNTRY_MAX * kRegions / 4; at++) {
        u8 byte = marks[at];
        for (u32 shift = 0; shift < 8; shift += 2) {
            if (((byte >> shift) & 3) == 1) {
                // Clears the two bits and then sets them to 2, leaving the neighbours alone: 0x0D
                // (marks 1, 3, 0, 0) becomes 0x0E.
                byte = static_cast<u8>((byte & ~(3u << shift)) | 2u << shift);
                changed = true;
            }
        }
        marks[at] = byte;
    }
    if (changed) {
        RenewCheck(globe);
    }
}

u32 GlobeData_GetMark(const GlobeData *globe, u32 country, u32 region)
{
    if (globe == nullptr || !IsPlace(country, region)) {
        return 0;
    }
    const u32 place = PlaceOf(country, region);
    // Country 2 region 5 is place 69: byte 8 + 17, shifted right by 2.
    return (Bytes(globe)[kMarks + place / 4] >> (place % 4 * 2)) & 3;
}

void GlobeData_SetMark(GlobeData *globe, u32 country, u32 region, u32 mark)
{
    if (globe == nullptr || !IsPlace(country, region)) {
        return;
    }
    const u32 place = PlaceOf(country, region);
    u8 &byte = Bytes(globe)[kMarks + place / 4];
    const u32 shift = place % 4 * 2;
    byte = static_cast<u8>((byte & ~(3u << shift)) | (mark & 3) << shift);
    if (country != kHomeMarket) {
        Bytes(globe)[kForeignPlace] = 1;
    }
    // Comes last so that the check value covers both the mark and the flag.
    RenewCheck(globe);
}

void GlobeData_MarkPartnerPlace(GlobeData *globe, u32 country, u32 region)
{
    // A mark of 2 or 3 is kept, so meeting a partner again does not make a place new. A bad place
    // also reads 0 here, but GlobeData_SetMark then refuses it.
    if (GlobeData_GetMark(globe, country, region) == 0) {
        GlobeData_SetMark(globe, country, region, 1);
    }
}

void GlobeData_SetOwnPlace(GlobeData *globe, u32 country, u32 region)
{
    // Tested here as well as in GlobeData_SetMark, since the two own-place bytes are written
    // before that call. Its renewal of the check value then covers them too.
    if (globe == nullptr || !IsPlace(country, region)) {
        return;
    }
    Bytes(globe)[kOwnCountry] = static_cast<u8>(country);
    Bytes(globe)[kOwnRegion] = static_cast<u8>(region);
    GlobeData_SetMark(globe, country, region, 3);
}

bool GlobeData_HasForeignPlace(const GlobeData *globe)
{
    return globe != nullptr && Bytes(globe)[kForeignPlace] != 0;
}
