#pragma once
// The footprint board's 2D screens. Bottom (the main engine, under the 3D
// board): the backdrop, the board frame with its button bar, the message
// window with the leave question's touch yes/no, and the sprites of the six
// stamp buttons (ink fills, frames, footprints), the selection sparkles.
// Top (the sub engine): the backdrop, eight player plates copied from a
// saved tilemap as their slots fill, the players' name windows, each
// plate's last-stamp sprite and the own marker.
//
// Every palette goes through the palette data, so colour changes (button
// colours, the plates' stamp colours, the exit button's dimming) are made
// in its buffers and reach the hardware at the V-blank.
//
// Pictures come from archive 187 (and the font, frame, text-sprite and
// touch-panel archives). A member that is missing or too short is logged
// and what it draws stays undrawn; without the panel's pictures the leave
// question still answers to its two button rectangles. Every call below is
// safe on a record whose set-up failed, and the plate calls on a zeroed
// one. Main thread. Sources: footprint_screens.cpp.
#include "game/graphics/bg/window.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/sprite_set.h"
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct MessageLoader;
struct PaletteData;
struct String;
struct StringTemplate;
struct TextSprite;
struct TextSpriteManager;
struct TouchSubWindow;

inline constexpr u32 FOOTPRINT_PLAYERS_ON_PLATES = 8;
inline constexpr u32 FOOTPRINT_SCREEN_WINDOWS = 9;
inline constexpr u32 FOOTPRINT_MESSAGE_WINDOW = 8;
inline constexpr u32 FOOTPRINT_SPRITES = 30;
inline constexpr u32 FOOTPRINT_SPARKLES = 3;
inline constexpr u32 FOOTPRINT_MESSAGE_BANK = 650;
inline constexpr u32 FOOTPRINT_PLATE_TILEMAP_BYTES = 2048;

// Sprite handles.
enum FootprintSpriteSlot : u8 {
    FOOTPRINT_SPRITE_FILL = 0,
    FOOTPRINT_SPRITE_FRAME = 6,
    FOOTPRINT_SPRITE_FOOTPRINT = 12,
    FOOTPRINT_SPRITE_OWN_MARKER = 18,
    FOOTPRINT_SPRITE_LAST_STAMP = 19,
    FOOTPRINT_SPRITE_SPARKLE = 27,
};

struct FootprintScreens {
    u32 heapId;
    u8 board;
    u8 spritesUp;
    u8 transfersUp;
    u8 queueUp;
    u8 windowsUp;
    u8 printer; // 0xFF none
    u8 yesNoShown;
    u8 yesNoPlain; // shown without its pictures (archive 84 missing)
    u8 frameUp;    // the message-box frame's pictures are loaded
    u8 fillPalette; // main OBJ palette of the fills (the frames' is the next)
    u8 fontLoaded;
    u8 exitCharsHeld;
    u16 exitWidth; // the exit label's pixel width
    CharTransferRange exitChars;
    TextSpriteManager *textSprites;
    TextSprite *exitLabel;
    BgConfig *bg;
    PaletteData *palette;
    MessageLoader *messages;
    StringTemplate *words;
    String *message;
    TouchSubWindow *yesNo;
    SpriteSet sprites;
    Sprite *sprite[FOOTPRINT_SPRITES];
    Window windows[FOOTPRINT_SCREEN_WINDOWS];
    u16 plates[FOOTPRINT_PLATE_TILEMAP_BYTES / 2]; // the plates' source
};

// The layers, pictures, windows, sprite system and the touch yes/no; false
// (nothing kept) without memory for the BG configuration.
bool FootprintBoard_InitScreens(FootprintScreens *screens, u32 board, u32 frameStyle, u32 heapId);
void FootprintBoard_FreeScreens(FootprintScreens *screens);
// Sprite animation (frame task) and the V-blank's transfers.
void FootprintBoard_ScreensFrame(FootprintScreens *screens);
void FootprintBoard_ScreensVBlank(FootprintScreens *screens);

// Buttons: a record's colour for kinds 1-493, else the empty button's
// tiles and no sprites; the selected one highlighted.
struct FootprintStampRecord;
void FootprintBoard_SetUpButtons(FootprintScreens *screens, const FootprintStampRecord *party, u32 selected,
    ArchiveHandle *boardArchive, ArchiveHandle *pictureArchive, u32 scheduleFlag);
void FootprintBoard_HighlightButton(FootprintScreens *screens, u32 n);
// A sparkle on button n in the first free of three handles (none free: no
// sparkle); 1 when one was made.
u32 FootprintBoard_AddSparkle(FootprintScreens *screens, u32 n);
void FootprintBoard_UpdateSparkles(FootprintScreens *screens);
u32 FootprintBoard_CountSparkles(const FootprintScreens *screens);
void FootprintBoard_PlaceFills(FootprintScreens *screens, s32 y);
// Main BG colour 9 and the exit label's 16 colours halfway to black, or back.
void FootprintBoard_DimExit(FootprintScreens *screens, bool dim);

// The message window: message m of bank 650 at the text speed; printed is 1
// once its printer has finished (or none ran).
void FootprintBoard_ShowMessage(FootprintScreens *screens, u32 message, u32 textDelay);
u32 FootprintBoard_IsMessagePrinted(const FootprintScreens *screens);
void FootprintBoard_ClearMessage(FootprintScreens *screens);
// The touch yes/no beside the message window: 0 until answered, 1 yes, 2 no.
void FootprintBoard_StartYesNo(FootprintScreens *screens);
u32 FootprintBoard_ProcessYesNo(FootprintScreens *screens);
void FootprintBoard_StopYesNo(FootprintScreens *screens);

// The plates (slots 0-7; others are ignored).
void FootprintBoard_ShowPlate(FootprintScreens *screens, u32 slot);
void FootprintBoard_HidePlate(FootprintScreens *screens, u32 slot);
void FootprintBoard_PrintPlateName(FootprintScreens *screens, u32 slot, const String *name, bool vip);
void FootprintBoard_ClearPlateName(FootprintScreens *screens, u32 slot);
// The record's footprint in the slot's last-stamp sprite and its colour on
// the plate; a null record hides the sprite.
void FootprintBoard_ShowLastStamp(FootprintScreens *screens, u32 slot, const FootprintStampRecord *record,
    ArchiveHandle *boardArchive, ArchiveHandle *pictureArchive, u32 scheduleFlag);
void FootprintBoard_PlaceOwnMarker(FootprintScreens *screens, u32 slot);
