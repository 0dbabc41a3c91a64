/*
 * Turns a raw card record into indices that stay inside their tables, unpacks the signature and
 * steps the scales of the lid and the flip. It works only on the memory it is handed and touches
 * no graphics. TrainerCard_ReadFace settles archive members, palettes and the name's length in one
 * pass, so the drawing code need not check them again. Lid and flip are each started first and
 * then stepped until the step reports the end.
 */
#include "game/menu_screens/trainer_card/trainer_card.h"

#include <algorithm>

namespace {

constexpr u8 kMaxStars = 5;
constexpr u8 kAppearances = 16;
constexpr u8 kAppearanceCharacters[kAppearances] = { 64, 61, 52, 55, 57, 58, 62, 54, 60, 50, 65, 53, 56, 59, 51, 63 };
constexpr u8 kNoIndexPalette = 6;
constexpr s32 kScaleOne = 4096;
constexpr s32 kFlipStart = kScaleOne + 128;
constexpr s32 kFlipTurned = 36;

struct LidRun {
    s32 delta;
    u8 frames;
};
constexpr LidRun kLidOpening[] = { { 128, 5 }, { 256, 5 }, { 512, 4 } };
// Must equal the frames in kLidOpening, 5 + 5 + 4. Their deltas add up to 640 + 1280 + 2048 =
// 3968, which is 4096 - 128.
constexpr u8 kLidFrames = 14;

u8 VersionPalette(u8 version)
{
    switch (version) {
    case 7:
        return 11;
    case 8:
        return 12;
    case 10:
        return 7;
    case 11:
        return 8;
    case 12:
        return 10;
    default:
        return 9;
    }
}

// The delta of frame `step` of the opening run (0-13).
s32 LidDelta(u32 step)
{
    for (const LidRun &run : kLidOpening) {
        if (step < run.frames) {
            return run.delta;
        }
        step -= run.frames;
    }
    return 0;
}

} // namespace

TrainerCardFace TrainerCard_ReadFace(const TrainerCardRecord *record)
{
    TrainerCardFace face {};
    face.stars = std::min(record->stars, kMaxStars);
    face.appearance = record->appearance < kAppearances ? record->appearance : TRAINER_CARD_NO_APPEARANCE;
    while (face.nameLength < TRAINER_CARD_NAME_LENGTH && record->name[face.nameLength] != 0xFFFF) {
        face.nameLength++;
    }
    face.showIndex = (record->flags & TRAINER_CARD_FLAG_INDEX) != 0 ? 1 : 0;
    face.hasClearDate = record->clearDate[1] >= 1 && record->clearDate[1] <= 12 ? 1 : 0;
    face.hasStartMonth = record->startDate[1] >= 1 && record->startDate[1] <= 12 ? 1 : 0;
    face.own = (record->flags & TRAINER_CARD_FLAG_OWN) != 0 ? 1 : 0;
    face.live = face.own != 0 && (record->flags & TRAINER_CARD_FLAG_LIVE_TIME) != 0 && record->liveTime != 0 ? 1 : 0;
    face.cardPalette = face.showIndex != 0 ? face.stars : kNoIndexPalette;
    face.versionPalette = VersionPalette(record->version);
    const bool female = (record->flags & TRAINER_CARD_FLAG_GENDER) != 0;
    if (face.appearance == TRAINER_CARD_NO_APPEARANCE) {
        const bool otherSet = record->version == 10 || record->version == 11;
        face.pictureCharacter = otherSet ? 32 : 31;
        face.pictureScreen = static_cast<u8>((otherSet ? 42 : 40) + (female ? 1 : 0));
        face.picturePalette = otherSet ? 26 : 0;
    } else {
        face.pictureCharacter = kAppearanceCharacters[face.appearance];
        face.pictureScreen = 49;
        face.picturePalette = 48;
        face.picturePaletteRow = face.appearance;
    }
    return face;
}

void TrainerCard_UnpackSignature(const u8 *bitmap, u8 *pixels)
{
    for (u32 i = 0; i < TRAINER_CARD_SIGNATURE_PIXELS; i++) {
        // Each byte is one tile row with the lowest bit leftmost: pixel 77 is tile 1, row 1,
        // column 5, so it is bit 5 of byte 9.
        pixels[i] = static_cast<u8>((bitmap[8 * (i / 64) + (i / 8) % 8] >> (i % 8)) & 1);
    }
}

u8 TrainerCard_SignaturePixel(const u8 *pixels, u32 x, u32 y)
{
    if (x >= TRAINER_CARD_SIGNATURE_WIDTH || y >= TRAINER_CARD_SIGNATURE_HEIGHT) {
        return 0;
    }
    const u32 tile = (y / 8) * 24 + x / 8;
    return pixels[tile * 64 + (y % 8) * 8 + x % 8];
}

// The scale is left as it is, so the lid should rest at 4096 to open or at 128 to close for the
// deltas to meet the end value.
void TrainerCardLid_Start(TrainerCardLid *lid, bool open)
{
    lid->step = 0;
    lid->running = 1;
    lid->opening = open ? 1 : 0;
}

bool TrainerCardLid_Step(TrainerCardLid *lid)
{
    if (lid->running == 0) {
        return true;
    }
    if (lid->opening != 0) {
        lid->scale -= LidDelta(lid->step);
    } else {
        // Closing takes the deltas backwards, 512 first and 128 last, to mirror the opening.
        lid->scale += LidDelta(kLidFrames - 1 - lid->step);
    }
    if (++lid->step >= kLidFrames) {
        lid->running = 0;
        lid->scale = lid->opening != 0 ? 128 : kScaleOne;
        return true;
    }
    return false;
}

void TrainerCardFlip_Start(TrainerCardFlip *flip)
{
    flip->xScale = kFlipStart;
    flip->yScale = kFlipStart;
    flip->exponent = 8;
    flip->swapped = 0;
}

// On the way down the steps double from 32 to 4096: 4224 passes 4192, 4128, 4000, 3744, 3232, 2208
// and 160, then drops below 0 and becomes 36. On the way up they halve from 2048 to 32 and reach
// 4100 in seven steps, which is cut to 4096. The height stays at 4224 until that last step.
TrainerCardFlipStep TrainerCardFlip_Step(TrainerCardFlip *flip)
{
    if (flip->swapped == 0) {
        flip->xScale -= 2 << (12 - flip->exponent);
        flip->exponent = std::max(flip->exponent - 1, 1);
        if (flip->xScale <= 0) {
            flip->xScale = kFlipTurned;
            flip->swapped = 1;
            return TRAINER_CARD_FLIP_SWAP;
        }
        return TRAINER_CARD_FLIP_RUNNING;
    }
    flip->exponent = std::min(flip->exponent + 1, 8);
    flip->xScale += 2 << (12 - flip->exponent);
    if (flip->xScale > kScaleOne - 1) {
        flip->xScale = kScaleOne;
        flip->yScale = kScaleOne;
        return TRAINER_CARD_FLIP_DONE;
    }
    return TRAINER_CARD_FLIP_RUNNING;
}
