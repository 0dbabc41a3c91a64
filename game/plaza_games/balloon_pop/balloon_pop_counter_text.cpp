/*
 * Makes and deletes the counter's text sprites: the label, two digit strips per place and the
 * still digits. Each sprite needs its own character space, so a table pairs the two and deletion
 * goes through that table. Setup creates the table and the sprite manager, then the sprites, and
 * lets the counter place its strips; teardown deletes the sprites before the manager and the
 * table. Where a resource is missing, the sprite pointer stays null and the counter runs on
 * without it.
 */
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "game/graphics/bg/window.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"

#include <cstring>

namespace {

constexpr u32 MAIN_SCREEN = 1;
constexpr u32 MESSAGE_ARCHIVE = 26;
constexpr u32 MESSAGE_BANK = 9;
constexpr u32 MESSAGE_STRIP_A = 0;
constexpr u32 MESSAGE_STRIP_B = 1;
constexpr u32 MESSAGE_LABEL = 2;
constexpr u32 MESSAGE_FIRST_DIGIT = 4;
constexpr u32 FONT = 0;
constexpr u32 COLOURS = 14u << 16 | 15u << 8 | 0u;
constexpr s32 PALETTE_ID = 10003;
// The same height as kRowY in the counter's code. The two must change together, or the label and
// the still digits leave the strips' row.
constexpr s32 ROW_Y = 168;
constexpr u32 LIST_PRIORITY = 12;
constexpr u32 TEXT_LENGTH = 64;
// Label, two strips per digit and the still digits.
constexpr u32 SLOTS = 1 + 3 * BALLOON_POP_DIGITS;

} // namespace

// Each text sprite's character space, freed with it.
struct BalloonPopTextChars {
    // The two arrays share an index. A null sprite marks the slot as free and its range as not in
    // use.
    TextSprite *sprite[SLOTS];
    CharTransferRange range[SLOTS];
};

namespace {

// The same x as in BalloonPop_PlaceCounterStrips: with a labelOffset of 3 the digits stand at 9,
// 15 and so on up to 39.
s32 StripX(const BalloonPopCounter *counter, u32 digit)
{
    return counter->labelOffset + 6 + 6 * static_cast<s32>(digit);
}

// Fills the caller's string from a bank that is opened and closed for this one message. The string
// stays the caller's to free, on failure too.
bool LoadMessage(u32 message, String *text)
{
    if (!Archive_Exists(MESSAGE_ARCHIVE)) {
        return false;
    }
    MessageLoader *bank = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, MESSAGE_ARCHIVE, MESSAGE_BANK,
        HEAP_ID_BALLOON_POP);
    if (bank == nullptr) {
        return false;
    }
    MessageLoader_GetString(bank, message, text);
    MessageLoader_Free(bank);
    return true;
}

} // namespace

// Prints a message into an off-screen window and makes a sprite from it. On failure it returns
// null and gives back what it had taken; on success the slot holds the character range until
// BalloonPop_DeleteTextSprite frees it.
TextSprite *BalloonPop_MakeTextSprite(BalloonPopGame *game, u32 message, s32 x, s32 y, u32 heightTiles,
    u32 bgPriority, bool centre)
{
    BalloonPopTextChars *chars = game->textChars;
    if (game->textSprites == nullptr || chars == nullptr || game->bg == nullptr || game->lowerSprites == nullptr) {
        return nullptr;
    }
    u32 slot = 0;
    while (slot < SLOTS && chars->sprite[slot] != nullptr) {
        slot++;
    }
    PaletteProxy *palette = PlttTransfer_GetProxy(PALETTE_ID);
    String *text = String_New(TEXT_LENGTH, HEAP_ID_BALLOON_POP);
    // The string is tested before LoadMessage writes to it. LoadMessage stands last, so it is not
    // called when a slot, the palette or the string is missing.
    if (slot == SLOTS || palette == nullptr || text == nullptr || !LoadMessage(message, text)) {
        if (text != nullptr) {
            String_Free(text);
        }
        return nullptr;
    }
    const s32 width = static_cast<s32>(Font_GetMaxLineWidth(FONT, text, 0));
    // Rounds up to whole tiles of 8 pixels: 30 pixels take 4 tiles and 33 take 5. Empty text still
    // gets one tile, so the window is not zero tiles wide.
    const u8 tiles = static_cast<u8>(width > 0 ? (width + 7) / 8 : 1);
    Window window;
    Window_Init(&window);
    Window_AddOffscreen(game->bg, &window, tiles, static_cast<u8>(heightTiles), 0, 0);
    TextSprite *sprite = nullptr;
    if (window.pixels != nullptr) {
        TextPrinter_AddWithColors(&window, FONT, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, COLOURS, nullptr);
        CharTransferRange range {};
        const u32 size = TextSprite_GetCharSize(&window, MAIN_SCREEN, HEAP_ID_BALLOON_POP);
        if (CharTransfer_AllocSpace(static_cast<s32>(size), true, MAIN_SCREEN, &range) != 0) {
            TextSpriteTemplate t {};
            t.manager = game->textSprites;
            t.window = &window;
            t.list = game->lowerSprites->spriteList;
            t.paletteProxy = palette;
            t.charOffset = static_cast<u32>(range.offset);
            // Centring goes by the text's width in pixels, not by the window's rounded one: 30
            // pixels centred on 128 begin at 113.
            t.x = centre ? x - width / 2 : x;
            t.y = y;
            t.listPriority = LIST_PRIORITY;
            t.bgPriority = static_cast<u8>(bgPriority);
            t.screen = MAIN_SCREEN;
            t.heapId = HEAP_ID_BALLOON_POP;
            sprite = TextSprite_New(&t);
            if (sprite != nullptr) {
                TextSprite_SetDrawFlag(sprite, 1);
                chars->sprite[slot] = sprite;
                chars->range[slot] = range;
            } else {
                // No slot has recorded the range, so it must be freed here or it would be lost.
                CharTransfer_FreeSpace(&range);
            }
        }
        Window_Remove(&window);
    }
    String_Free(text);
    return sprite;
}

// Takes the pointer's address in order to null it, so a second call, or one for a sprite that was
// not made, does nothing. Emptying the slot lets the next sprite use it.
void BalloonPop_DeleteTextSprite(BalloonPopGame *game, TextSprite **sprite)
{
    if (*sprite == nullptr) {
        return;
    }
    BalloonPopTextChars *chars = game->textChars;
    for (u32 slot = 0; chars != nullptr && slot < SLOTS; slot++) {
        if (chars->sprite[slot] == *sprite) {
            CharTransfer_FreeSpace(&chars->range[slot]);
            chars->sprite[slot] = nullptr;
        }
    }
    TextSprite_Delete(*sprite);
    *sprite = nullptr;
}

// An existing manager ends the call at once, so the sprites are not made twice. The lower sprites,
// the background and the palette must be loaded before; without them nothing changes and the call
// can be repeated later.
void BalloonPop_NewCounterLabel(BalloonPopGame *game)
{
    BalloonPopCounter *counter = &game->counter;
    if (game->textSprites != nullptr || game->lowerSprites == nullptr || game->bg == nullptr
        || !Archive_Exists(TEXT_SPRITE_ARCHIVE_ID) || PlttTransfer_GetProxy(PALETTE_ID) == nullptr) {
        return;
    }
    game->textChars = static_cast<BalloonPopTextChars *>(
        Heap_AllocFromHead(HEAP_ID_BALLOON_POP, sizeof(BalloonPopTextChars)));
    game->textSprites = TextSprite_NewManager(static_cast<s32>(SLOTS), HEAP_ID_BALLOON_POP);
    if (game->textChars == nullptr || game->textSprites == nullptr) {
        // The table is not cleared yet, but the counter's sprite pointers are still null, so this
        // deletion frees the blocks without reading the table.
        BalloonPop_DeleteCounterLabel(game);
        return;
    }
    // BalloonPop_MakeTextSprite looks for null entries, so the table has to be zero before the
    // first sprite.
    std::memset(game->textChars, 0, sizeof *game->textChars);
    String *text = String_New(TEXT_LENGTH, HEAP_ID_BALLOON_POP);
    s32 width = 0;
    if (text != nullptr && LoadMessage(MESSAGE_LABEL, text)) {
        width = static_cast<s32>(Font_GetMaxLineWidth(FONT, text, 0));
    }
    if (text != nullptr) {
        String_Free(text);
    }
    // A label wider than 30 pixels keeps this place and is clipped by the
    // screen's edge.
    counter->labelOffset = static_cast<s16>((30 - width) / 2);
    // Six digits of 6 pixels from labelOffset + 6 end at labelOffset + 42, where the label begins.
    // A 24-pixel label gives an offset of 3 and starts at 45; if its text can't be loaded, the
    // width counts as 0 and the offset is 15.
    counter->label = BalloonPop_MakeTextSprite(game, MESSAGE_LABEL, counter->labelOffset + 42, ROW_Y, 2, 1, false);
    for (u32 i = 0; i < BALLOON_POP_DIGITS; i++) {
        const s32 x = StripX(counter, i);
        // Ten tiles are the 80 pixels that the strip placement reckons with: five digits of 16.
        counter->stripA[i] = BalloonPop_MakeTextSprite(game, MESSAGE_STRIP_A, x, ROW_Y, 10, 3, false);
        counter->stripB[i] = BalloonPop_MakeTextSprite(game, MESSAGE_STRIP_B, x, ROW_Y, 10, 3, false);
    }
    BalloonPop_PlaceCounterStrips(counter);
    // Digits asked for before the manager existed have no sprites yet; drawing them again makes
    // them.
    if (counter->stillShown != 0) {
        BalloonPop_DrawStillDigits(game);
    }
}

// The sprites go first, because their deletion looks up the table that is freed last. stillShown
// is left alone, so a later BalloonPop_NewCounterLabel brings the still digits back.
void BalloonPop_DeleteCounterLabel(BalloonPopGame *game)
{
    BalloonPopCounter *counter = &game->counter;
    BalloonPop_DeleteTextSprite(game, &counter->label);
    for (u32 i = 0; i < BALLOON_POP_DIGITS; i++) {
        BalloonPop_DeleteTextSprite(game, &counter->stripA[i]);
        BalloonPop_DeleteTextSprite(game, &counter->stripB[i]);
        BalloonPop_DeleteTextSprite(game, &counter->still[i]);
    }
    if (game->textSprites != nullptr) {
        TextSprite_FreeManager(game->textSprites);
        game->textSprites = nullptr;
    }
    if (game->textChars != nullptr) {
        Heap_Free(game->textChars);
        game->textChars = nullptr;
    }
}

// The still digits: the total's six digits over the strips' row.
void BalloonPop_MakeStillDigitSprites(BalloonPopGame *game)
{
    BalloonPopCounter *counter = &game->counter;
    for (s32 i = BALLOON_POP_DIGITS - 1; i >= 0; i--) {
        // Deleting first frees the slot for the new sprite: the 19 slots are just enough for one
        // label, 12 strips and 6 still digits.
        BalloonPop_DeleteTextSprite(game, &counter->still[i]);
        // Messages 4 to 13 hold the digits 0 to 9, so a 7 uses message 11.
        counter->still[i] = BalloonPop_MakeTextSprite(game, MESSAGE_FIRST_DIGIT + counter->stillDigits[i] % 10,
            StripX(counter, static_cast<u32>(i)), ROW_Y, 2, 1, false);
    }
}

// Leaves stillShown and the digit values as they are; BalloonPop_DeleteStillDigits resets those.
void BalloonPop_DeleteStillDigitSprites(BalloonPopGame *game)
{
    for (u32 i = 0; i < BALLOON_POP_DIGITS; i++) {
        BalloonPop_DeleteTextSprite(game, &game->counter.still[i]);
    }
}
