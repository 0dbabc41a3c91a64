#pragma once
// The badge case, the lower half of the trainer card: eight badges, each at
// one of five polish looks, chimes on a tap and polish raised by rubbing.
// Polish lives in the card record's badge words (bit 0 owned, bits 1-31
// polish); a value above 199 reads as 199 everywhere, so no look or palette
// row is chosen past its table. Everything here is plain state: the card
// plays the sounds and moves the sprites from what these calls report.
//
// The sprites (badge_case_sprites.cpp) show those looks: 25 sprites of
// archive 51 on the lower screen (eight badges, a level-3 and a level-4
// shine per badge, the lid button's sparkle), badge n in OBJ palette
// base + n taking its look's row of members 16-23. Without those members
// no sprite is made and the case still works.
//
// Sources: badge_case.cpp, badge_case_sprites.cpp.
#include "zul/types.h"

struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;

inline constexpr u32 BADGE_CASE_BADGES = 8;
inline constexpr u32 BADGE_POLISH_MAX = 199;
inline constexpr u32 BADGE_WORD_FULL = 397; // polish 199 with the owned bit
inline constexpr u32 BADGE_CHIME_SLOTS = 4;
inline constexpr u8 BADGE_CHIME_NONE = 255;
inline constexpr u32 BADGE_CASE_PIXEL = 6; // the case colour a badge tap must hit
inline constexpr u32 BADGE_SOUND_CHIME = 1684;
inline constexpr u32 BADGE_SOUND_RUB = 1682;
inline constexpr u32 BADGE_SOUND_RUB_OTHER = 1683;

// Top <= y < bottom, left <= x < right.
struct TouchRect {
    u16 top;
    u16 bottom;
    u16 left;
    u16 right;
};
extern const TouchRect kBadgeAreas[BADGE_CASE_BADGES];

struct BadgeRubState {
    s8 previousX;
    s8 previousY;
    s8 currentX;
    s8 currentY;
    s8 toggle;
};

struct BadgeChimeSlot {
    u8 voice;
    u8 badge;
};

// What a badge shows: its palette row (0-3) and which shine is on.
struct BadgeLook {
    u8 shown;
    u8 paletteRow;
    u8 shine3;
    u8 shine4;
};

struct BadgeCase {
    u32 *words; // the card record's eight badge words
    u8 rubCounters[BADGE_CASE_BADGES];
    BadgeRubState rub;
    BadgeChimeSlot chimes[BADGE_CHIME_SLOTS];
    BadgeLook looks[BADGE_CASE_BADGES];
    u16 previousX; // 0xFFFF: no touch last frame
    u16 previousY;
};

u32 BadgeCase_GetPolishLevel(u32 polish);
u32 BadgeCase_GetPolish(u32 word);
// Row 3 - level for levels 0-3, row 0 for level 4.
u32 BadgeCase_GetPaletteRow(u32 level);
// Rub steps one polish point takes at the level.
u32 BadgeCase_GetRubSteps(u32 level);

// The looks of every badge from the words (owned ones shown).
void BadgeCase_Init(BadgeCase *badgeCase, u32 *words);
bool BadgeCase_IsOwned(const BadgeCase *badgeCase, u32 badge);

// The badge area (0-7) under the point, or -1; a badge counts only when
// pixelAt gives the case colour there.
s32 BadgeCase_HitTest(u16 x, u16 y, u8 (*pixelAt)(u16 x, u16 y));

// The chime slot for a tap on badge b, given which voices still ring:
// the slot holding b, else the first free one, else the last. The slots are
// reordered most recent first. Returns the voice.
u32 BadgeChime_Choose(BadgeChimeSlot *slots, u32 badge, const bool ringing[BADGE_CHIME_SLOTS]);
s32 BadgeChime_GetPitch(u32 badge, u32 level);
// Chooses a voice and plays the chime for badge b; the voice.
u32 BadgeChime_Play(BadgeCase *badgeCase, u32 badge);

// One polish step for badge b (counted rub); true when a point was added.
bool BadgeCase_AddPolish(BadgeCase *badgeCase, u32 badge);

// One frame of a held touch over heldArea (-1: none) at (x, y), 0xFFFF
// when invalid. The rub sound to play (0: none) is returned; the polish
// step runs for an accepted stroke.
struct BadgeRubResult {
    bool accepted;
    u32 sound;
    bool polished;
};
BadgeRubResult BadgeCase_TrackRub(BadgeCase *badgeCase, s32 heldArea, u16 x, u16 y);
void BadgeCase_ClearRub(BadgeCase *badgeCase);

inline constexpr u32 BADGE_CASE_SPRITES = 25;
inline constexpr u32 BADGE_PALETTE_ROWS = 4;

struct BadgeCaseSprites {
    SpriteSystem *system;
    SpriteManager *manager;
    SpriteHandle *badges[BADGE_CASE_BADGES];
    SpriteHandle *shine3[BADGE_CASE_BADGES];
    SpriteHandle *shine4[BADGE_CASE_BADGES];
    SpriteHandle *lid;
    s32 paletteBase; // OBJ palette of badge 0
    u8 ownsTransfers;
    u16 colours[BADGE_CASE_BADGES][BADGE_PALETTE_ROWS * 16];
};

// Loads archive 51's sprite members on the heap and makes the 25 sprites,
// owned badges at their looks. Leaves the record empty when a member is
// missing or the heap has no room.
void BadgeCaseSprites_Create(BadgeCaseSprites *sprites, const BadgeCase *badgeCase, u32 heapId);
bool BadgeCaseSprites_Exist(const BadgeCaseSprites *sprites);
// Palette row and shines of one badge from its look.
void BadgeCaseSprites_ShowLook(BadgeCaseSprites *sprites, const BadgeCase *badgeCase, u32 badge);
// The lid button's sparkle, restarted.
void BadgeCaseSprites_ShowLid(BadgeCaseSprites *sprites);
void BadgeCaseSprites_Update(BadgeCaseSprites *sprites);
void BadgeCaseSprites_Free(BadgeCaseSprites *sprites);
