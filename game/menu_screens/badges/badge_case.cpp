/*
 * Keeps the state behind eight badges: which are owned, how polished each one is, and which of
 * four voices last chimed for it. BadgeCase_Init must run first, because it stores the caller's
 * word array and derives the looks from it; later calls read and write those words in place. A
 * held touch goes through BadgeCase_TrackRub, which turns accepted strokes into
 * BadgeCase_AddPolish steps, and a look is rewritten when a step reaches a higher level.
 * BadgeCase_HitTest maps a point to a badge, and BadgeChime_Play pitches the chime by badge and
 * level.
 */
#include "game/menu_screens/badges/badge_case.h"

#include "game/sound/sound.h"

#include <algorithm>
#include <cstdlib>

const TouchRect kBadgeAreas[BADGE_CASE_BADGES] = {
    { 40, 79, 24, 63 },
    { 40, 79, 80, 119 },
    { 40, 79, 136, 167 },
    { 40, 79, 192, 231 },
    { 96, 135, 24, 63 },
    { 96, 135, 80, 119 },
    { 96, 135, 136, 167 },
    { 96, 135, 192, 231 },
};

namespace {

// Indexed by polish level. The first 100 points take one accepted stroke each, the next 40 take
// three each, 120 strokes in all.
constexpr u8 kRubSteps[] = { 1, 3, 4, 15, 15 };
constexpr s32 kChimeScale[BADGE_CASE_BADGES] = { 0, 128, 256, 320, 448, 576, 704, 768 };
constexpr u32 kChimeFirstPlayer = 3;
constexpr u32 kRubJump = 40;
constexpr u32 kRubMove = 3;

void SetLook(BadgeLook *look, u32 level)
{
    look->paletteRow = static_cast<u8>(BadgeCase_GetPaletteRow(level));
    look->shine3 = level == 3 ? 1 : 0;
    look->shine4 = level == 4 ? 1 : 0;
}

// An unchanged coordinate counts as 1, so the result is never zero; TrackRub can therefore read a
// zero previous pair as no stroke yet.
s8 Direction(u16 now, u16 before)
{
    return now < before ? -1 : 1;
}

} // namespace

u32 BadgeCase_GetPolishLevel(u32 polish)
{
    polish = std::min(polish, BADGE_POLISH_MAX);
    if (polish < 100) {
        return 0;
    }
    if (polish < 140) {
        return 1;
    }
    if (polish < 170) {
        return 2;
    }
    return polish < 190 ? 3 : 4;
}

u32 BadgeCase_GetPolish(u32 word)
{
    return std::min(word >> 1, BADGE_POLISH_MAX);
}

u32 BadgeCase_GetPaletteRow(u32 level)
{
    // The guard is needed because level is unsigned: 3 - 4 would wrap to a huge row.
    return level >= 4 ? 0 : 3 - level;
}

u32 BadgeCase_GetRubSteps(u32 level)
{
    return kRubSteps[std::min<u32>(level, 4)];
}

void BadgeCase_Init(BadgeCase *badgeCase, u32 *words)
{
    *badgeCase = {};
    badgeCase->words = words;
    for (u32 slot = 0; slot < BADGE_CHIME_SLOTS; slot++) {
        badgeCase->chimes[slot] = { static_cast<u8>(slot), BADGE_CHIME_NONE };
    }
    // Zero is a real coordinate, so 0xFFFF is stored instead; the first touch then only records a
    // starting point.
    badgeCase->previousX = 0xFFFF;
    badgeCase->previousY = 0xFFFF;
    for (u32 badge = 0; badge < BADGE_CASE_BADGES; badge++) {
        BadgeLook *look = &badgeCase->looks[badge];
        look->shown = BadgeCase_IsOwned(badgeCase, badge) ? 1 : 0;
        if (look->shown != 0) {
            SetLook(look, BadgeCase_GetPolishLevel(BadgeCase_GetPolish(words[badge])));
        }
    }
}

bool BadgeCase_IsOwned(const BadgeCase *badgeCase, u32 badge)
{
    return badge < BADGE_CASE_BADGES && badgeCase->words != nullptr && (badgeCase->words[badge] & 1) != 0;
}

s32 BadgeCase_HitTest(u16 x, u16 y, u8 (*pixelAt)(u16 x, u16 y))
{
    for (u32 badge = 0; badge < BADGE_CASE_BADGES; badge++) {
        const TouchRect &area = kBadgeAreas[badge];
        if (y >= area.top && y < area.bottom && x >= area.left && x < area.right) {
            return pixelAt == nullptr || pixelAt(x, y) == BADGE_CASE_PIXEL ? static_cast<s32>(badge) : -1;
        }
    }
    return -1;
}

u32 BadgeChime_Choose(BadgeChimeSlot *slots, u32 badge, const bool ringing[BADGE_CHIME_SLOTS])
{
    for (u32 slot = 0; slot < BADGE_CHIME_SLOTS; slot++) {
        if (slots[slot].badge != BADGE_CHIME_NONE && !ringing[slots[slot].voice]) {
            slots[slot].badge = BADGE_CHIME_NONE;
        }
    }
    // Used when no slot matches or is free. Each choice moves to the front, so the last slot is
    // the one struck longest ago.
    u32 chosen = BADGE_CHIME_SLOTS - 1;
    bool found = false;
    for (u32 slot = 0; slot < BADGE_CHIME_SLOTS && !found; slot++) {
        if (slots[slot].badge == badge) {
            chosen = slot;
            found = true;
        }
    }
    for (u32 slot = 0; slot < BADGE_CHIME_SLOTS && !found; slot++) {
        if (slots[slot].badge == BADGE_CHIME_NONE) {
            chosen = slot;
            found = true;
        }
    }
    // Copied before the shift, which overwrites the chosen slot. Slots are only reordered, so
    // voices 0 to 3 stay unique.
    BadgeChimeSlot taken = slots[chosen];
    for (u32 slot = chosen; slot > 0; slot--) {
        slots[slot] = slots[slot - 1];
    }
    taken.badge = static_cast<u8>(badge);
    slots[0] = taken;
    return taken.voice;
}

s32 BadgeChime_GetPitch(u32 badge, u32 level)
{
    // Level 4 adds 608 and cancels the offset, leaving the bare scale. Badge 2 at level 1 gives
    // 256 + 152 - 608 = -200.
    return kChimeScale[std::min(badge, BADGE_CASE_BADGES - 1)] + 152 * static_cast<s32>(std::min<u32>(level, 4)) - 608;
}

u32 BadgeChime_Play(BadgeCase *badgeCase, u32 badge)
{
    bool ringing[BADGE_CHIME_SLOTS] {};
    for (u32 voice = 0; voice < BADGE_CHIME_SLOTS; voice++) {
        ringing[voice] = Sound_CountPlayingOnPlayer(voice + kChimeFirstPlayer) != 0;
    }
    const u32 voice = BadgeChime_Choose(badgeCase->chimes, badge, ringing);
    const u32 level = BadgeCase_GetPolishLevel(BadgeCase_GetPolish(badgeCase->words[badge]));
    Sound_PlayOnHandle(voice + kChimeFirstPlayer, voice + kChimeFirstPlayer, BADGE_SOUND_CHIME);
    Sound_SetHandlePitch(voice + kChimeFirstPlayer, 0xFFFF, BadgeChime_GetPitch(badge, level));
    return voice;
}

bool BadgeCase_AddPolish(BadgeCase *badgeCase, u32 badge)
{
    u32 &word = badgeCase->words[badge];
    // A word of 397 holds polish 198 and still takes the last point, becoming 399; the next call
    // stops here.
    if (word > BADGE_WORD_FULL) {
        return false;
    }
    const u32 level = BadgeCase_GetPolishLevel(word >> 1);
    if (++badgeCase->rubCounters[badge] < BadgeCase_GetRubSteps(level)) {
        return false;
    }
    badgeCase->rubCounters[badge] = 0;
    // Adding 2 raises the polish by one and leaves the owned bit alone.
    word += 2;
    const u32 newLevel = BadgeCase_GetPolishLevel(word >> 1);
    if (newLevel > level) {
        SetLook(&badgeCase->looks[badge], newLevel);
    }
    return true;
}

BadgeRubResult BadgeCase_TrackRub(BadgeCase *badgeCase, s32 heldArea, u16 x, u16 y)
{
    BadgeRubResult result {};
    const u16 px = badgeCase->previousX;
    const u16 py = badgeCase->previousY;
    // Stored before any early return, so a new touch is never measured from where an older one
    // ended.
    badgeCase->previousX = x;
    badgeCase->previousY = y;
    if (x == 0xFFFF || y == 0xFFFF || px == 0xFFFF || py == 0xFFFF || heldArea < 0
        || !BadgeCase_IsOwned(badgeCase, static_cast<u32>(heldArea))) {
        return result;
    }
    BadgeRubState &rub = badgeCase->rub;
    const u32 dx = static_cast<u32>(std::abs(x - px));
    const u32 dy = static_cast<u32>(std::abs(y - py));
    const bool accepted = (dx >= kRubMove && dx <= kRubJump && dy <= kRubJump)
        || (dx < kRubMove && dy >= kRubMove && dy <= kRubJump);
    if (!accepted) {
        if (dx <= kRubJump) {
            rub.currentX = 0;
            rub.currentY = 0;
        }
        return result;
    }
    result.accepted = true;
    rub.currentX = Direction(x, px);
    rub.currentY = Direction(y, py);
    if (rub.previousX == 0 && rub.previousY == 0) {
        result.sound = BADGE_SOUND_RUB;
    }
    // A negative product means the stroke turned back on that axis, and each turn swaps between
    // the two rub sounds.
    if (rub.currentX * rub.previousX < 0 || rub.currentY * rub.previousY < 0) {
        rub.toggle = rub.toggle == 0 ? 1 : 0;
        result.sound = rub.toggle == 0 ? BADGE_SOUND_RUB : BADGE_SOUND_RUB_OTHER;
    }
    rub.previousX = rub.currentX;
    rub.previousY = rub.currentY;
    rub.currentX = 0;
    rub.currentY = 0;
    result.polished = BadgeCase_AddPolish(badgeCase, static_cast<u32>(heldArea));
    return result;
}

void BadgeCase_ClearRub(BadgeCase *badgeCase)
{
    // The rub counters are untouched, so partial progress towards a point survives.
    badgeCase->rub = {};
}
