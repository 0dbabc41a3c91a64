#pragma once
// The trainer card screen and the flat card record it shows. The record is
// also what two players swap over the link, so its layout is a wire format
// (1648 bytes, little-endian). Only the player's own card shown locally
// carries the address of the live play time (offset 24, flag bit 1); every
// other card keeps both clear. The check value at 1644 is the XOR of every
// byte while it and the ready flag are 0.
//
// The screen's argument is the record itself. A flips the card, B closes,
// the lid button on the lower screen opens and closes the badge case; on
// the own card the badges chime and take polish (badge_case.h), which stays
// in the record for the caller to save. Whatever a record holds, what is
// shown is read through TrainerCard_ReadFace, which keeps every index inside
// its table: stars above 5 read 5, an appearance of 16-254 reads 255, a
// month outside 1-12 shows the no-date lines, the name stops at 8
// characters.
//
// Sources: trainer_card.cpp (the screen), trainer_card_face.cpp (what a
// record shows, the signature's unpacking, the lid and flip steps),
// trainer_card_draw.cpp (layers, palettes, picture, windows and texts,
// the signature on the back, the lid's and flip's affine registers).
#include "game/graphics/bg/window.h"
#include "game/menu_screens/badges/badge_case.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

#include <cstddef>

inline constexpr u32 TRAINER_CARD_RECORD_SIZE = 1'648;
inline constexpr u32 TRAINER_CARD_BADGES = 8;
inline constexpr u32 TRAINER_CARD_SIGNATURE_SIZE = 1'536;
inline constexpr u32 TRAINER_CARD_SIGNATURE_WIDTH = 192;
inline constexpr u32 TRAINER_CARD_SIGNATURE_HEIGHT = 64;
inline constexpr u32 TRAINER_CARD_SIGNATURE_PIXELS = 12'288;
inline constexpr u8 TRAINER_CARD_VERSION = 12;
inline constexpr u8 TRAINER_CARD_NO_APPEARANCE = 255;
inline constexpr u32 TRAINER_CARD_NAME_LENGTH = 8;
inline constexpr u32 TRAINER_CARD_HEAP = 25;
inline constexpr u32 TRAINER_CARD_ARCHIVE = 51;
inline constexpr u32 TRAINER_CARD_TEXT_BANK = 616;
inline constexpr u32 TRAINER_CARD_WINDOWS = 11;
// Layers: main 2 the case, 3 the lid; sub 5 the background, 6 the card's
// frame, 7 the face (picture, windows, signature).
inline constexpr u32 TRAINER_CARD_LAYER_CASE = 2;
inline constexpr u32 TRAINER_CARD_LAYER_LID = 3;
inline constexpr u32 TRAINER_CARD_LAYER_BACKGROUND = 5;
inline constexpr u32 TRAINER_CARD_LAYER_FRAME = 6;
inline constexpr u32 TRAINER_CARD_LAYER_FACE = 7;
// The signature's 24 x 8 tiles in the face's tilemap.
inline constexpr u32 TRAINER_CARD_SIGNATURE_COLUMN = 4;
inline constexpr u32 TRAINER_CARD_SIGNATURE_ROW = 14;

enum TrainerCardFlag : u8 {
    TRAINER_CARD_FLAG_OWN = 0x1,
    TRAINER_CARD_FLAG_LIVE_TIME = 0x2,
    TRAINER_CARD_FLAG_GENDER = 0x4,
    TRAINER_CARD_FLAG_INDEX = 0x8,
};

struct [[gnu::packed]] TrainerCardRecord {
    u8 version;
    u8 language;
    u8 reserved;
    u8 stars;
    u8 flags;
    u8 appearance;
    u8 pad6[2];
    u16 name[8];
    u64 liveTime; // the play-time record's address in the own local card
    u32 money;
    u32 seenCount;
    u32 record1;
    u16 trainerId;
    u16 hours;
    u16 clearHour;
    u8 minutes;
    u8 startDate[3];
    u8 clearDate[3];
    u8 clearMinute;
    u8 pad58[2];
    u32 battleSum;
    u32 tradeSum;
    u32 linkSum;
    u32 winSum;
    u32 badges[TRAINER_CARD_BADGES];
    u8 signature[TRAINER_CARD_SIGNATURE_SIZE];
    u16 check;
    u16 received; // made nonzero by the receiver
};
static_assert(sizeof(TrainerCardRecord) == TRAINER_CARD_RECORD_SIZE);
static_assert(offsetof(TrainerCardRecord, liveTime) == 24);
static_assert(offsetof(TrainerCardRecord, trainerId) == 44);
static_assert(offsetof(TrainerCardRecord, minutes) == 50);
static_assert(offsetof(TrainerCardRecord, clearMinute) == 57);
static_assert(offsetof(TrainerCardRecord, battleSum) == 60);
static_assert(offsetof(TrainerCardRecord, badges) == 76);
static_assert(offsetof(TrainerCardRecord, signature) == 108);
static_assert(offsetof(TrainerCardRecord, check) == 1'644);

// What a card shows, every index inside its table.
struct TrainerCardFace {
    u8 stars;      // 0-5
    u8 appearance; // 0-15 or 255
    u8 nameLength; // 0-8
    u8 showIndex;  // label 3 and the index count
    u8 hasClearDate;
    u8 hasStartMonth;
    u8 own;
    u8 live; // the play time ticks (own card with its address)
    u8 cardPalette;    // archive member 0-6
    u8 versionPalette; // archive member 7-12
    u8 pictureCharacter;
    u8 pictureScreen;
    u8 picturePalette; // member whose colours go to sub colours 64 on
    u8 picturePaletteRow;
};
TrainerCardFace TrainerCard_ReadFace(const TrainerCardRecord *record);
// 1 = ink, one byte a pixel in tile order (64 a tile, 24 x 8 tiles).
void TrainerCard_UnpackSignature(const u8 *bitmap, u8 *pixels);
// Screen pixel (x, y) of the 192 x 64 signature from the unpacked pixels.
u8 TrainerCard_SignaturePixel(const u8 *pixels, u32 x, u32 y);

// The lid's vertical scale (20.12): opening takes 4096 down to 128 in 14
// frames, closing back up in 14.
struct TrainerCardLid {
    s32 scale;
    u8 step;
    u8 running;
    u8 opening;
};
void TrainerCardLid_Start(TrainerCardLid *lid, bool open);
// True once the run has ended.
bool TrainerCardLid_Step(TrainerCardLid *lid);

// The flip's horizontal scale (20.12): down to the swap, then back to 4096.
struct TrainerCardFlip {
    s32 xScale;
    s32 yScale;
    s32 exponent;
    u8 swapped;
};
void TrainerCardFlip_Start(TrainerCardFlip *flip);
enum TrainerCardFlipStep : u8 {
    TRAINER_CARD_FLIP_RUNNING = 0,
    TRAINER_CARD_FLIP_SWAP = 1, // the face changes this frame
    TRAINER_CARD_FLIP_DONE = 2,
};
TrainerCardFlipStep TrainerCardFlip_Step(TrainerCardFlip *flip);

enum TrainerCardState : u8 {
    TRAINER_CARD_STATE_WIPE_IN = 0,
    TRAINER_CARD_STATE_INPUT = 1,
    TRAINER_CARD_STATE_WIPE_OUT = 2,
    TRAINER_CARD_STATE_FLIP = 3,
    TRAINER_CARD_STATE_LID = 4,
};

enum TrainerCardButtonRun : u8 {
    TRAINER_CARD_BUTTON_IDLE = 0,
    TRAINER_CARD_BUTTON_PRESS = 1,
    TRAINER_CARD_BUTTON_RELEASE = 2,
};

inline constexpr TouchRect kTrainerCardLidButton { 152, 183, 120, 151 };

// The screen's work record (the child process's data).
struct TrainerCardScreen {
    TrainerCardRecord *record;
    TrainerCardFace face;
    u8 signature[TRAINER_CARD_SIGNATURE_PIXELS];
    u8 side; // 0 front, 1 back
    u8 state;
    u8 touchBegan;
    s8 heldArea; // -1 none, 0 the button, 1-8 badges 0-7
    TrainerCardFlip flip;
    TrainerCardLid lid;
    BadgeCase badges;
    BadgeCaseSprites sprites;
    u8 lidOpen;
    u8 lidSpriteShown;
    u8 buttonFrame; // 0 up, 1 between, 2 down
    u8 buttonRun;
    u8 buttonCounter;
    u8 buttonHeld;
    u8 colonCounter;
    u8 colonShown;
    u16 shownHours;
    u8 shownMinutes;
    u8 faceDraws; // how often a side was drawn
    u8 waitVBlank; // a lid or flip step waits a frame before the next
    // What is drawn; null without the graphics (a screen run for its logic).
    BgConfig *bgConfig;
    Window windows[TRAINER_CARD_WINDOWS];
    struct MessageLoader *texts;
    struct StringTemplate *format;
    struct String *colon;
};

// Drawing (trainer_card_draw.cpp). Setup makes the layers, palettes,
// windows, marks and the front; it draws nothing when archive 51 is absent.
void TrainerCardDraw_Setup(TrainerCardScreen *card);
// The side in card->side, after the flip's swap.
void TrainerCardDraw_Side(TrainerCardScreen *card);
// Window 5's play time and, when shown, its colon.
void TrainerCardDraw_PlayTime(TrainerCardScreen *card, bool colon);
void TrainerCardDraw_FlipScale(TrainerCardScreen *card);
void TrainerCardDraw_LidScale(TrainerCardScreen *card);
void TrainerCardDraw_Button(TrainerCardScreen *card);
void TrainerCardDraw_Teardown(TrainerCardScreen *card);
// The case's colour index under a lower-screen point (the badges' tap test).
u8 TrainerCardDraw_CasePixel(u16 x, u16 y);

// The card's V-blank work: queued VRAM transfers and the sprites' OAM.
void TrainerCard_VBlank(void *card);

extern const ProcessTemplate TrainerCard_ProcessTemplate;
