// The combo plate's two digits: a 3 x 2-tile window turned into a text
// sprite that rides on the plate.
#include "game/plaza_games/ball_toss/ball_toss_screens.h"

#include "game/graphics/bg/window.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"

#include <cstring>

namespace {

constexpr u32 kMainScreen = 1;
constexpr u32 kFont = 0;
constexpr u32 kColours = 15u << 16 | 14u << 8 | 0u;
constexpr s32 kOffsetX = -7;
constexpr s32 kOffsetY = -5;

} // namespace

// Owns the manager, layout, sprite, window, character range and string; the background, sprite
// list, plate and palette are borrowed from the caller.
struct BallTossComboText {
    TextSpriteManager *manager;
    TextSpriteLayout *layout;
    TextSprite *text;
    Window window;
    CharTransferRange range;
    // Set only once the range was really allocated, so that freeing a half-built object doesn't
    // return space it never had.
    u8 rangeHeld;
    String *digits;
    s32 drawn;  // the number in the window; -1 none yet
    u8 shown;
    u32 heapId;
};

// Accepts null and objects from any failed stage of BallToss_NewComboText. The sprite goes first,
// before the range, layout and manager it was built from.
void BallToss_FreeComboText(BallTossComboText *t)
{
    if (t == nullptr) {
        return;
    }
    if (t->text != nullptr) {
        TextSprite_Delete(t->text);
    }
    if (t->rangeHeld != 0) {
        CharTransfer_FreeSpace(&t->range);
    }
    if (t->layout != nullptr) {
        TextSprite_FreeLayout(t->layout);
    }
    if (t->manager != nullptr) {
        TextSprite_FreeManager(t->manager);
    }
    Window_Remove(&t->window);
    if (t->digits != nullptr) {
        String_Free(t->digits);
    }
    Heap_Free(t);
}

// Returns null if an input, the archive or an allocation is missing. Failures after the heap block
// exists go through BallToss_FreeComboText, so the memset and Window_Init have to come before the
// first of them.
BallTossComboText *BallToss_NewComboText(BgConfig *bg, SpriteList *list, Sprite *plate, s32 paletteId, u32 heapId)
{
    PaletteProxy *palette = PlttTransfer_GetProxy(paletteId);
    if (bg == nullptr || list == nullptr || plate == nullptr || palette == nullptr
        || !Archive_Exists(TEXT_SPRITE_ARCHIVE_ID)) {
        return nullptr;
    }
    auto *t = static_cast<BallTossComboText *>(Heap_AllocFromHead(heapId, sizeof(BallTossComboText)));
    if (t == nullptr) {
        return nullptr;
    }
    std::memset(t, 0, sizeof *t);
    t->heapId = heapId;
    // Zero is a number that can be drawn, so the cleared field would make a first 0 look as if it
    // were already in the window.
    t->drawn = -1;
    Window_Init(&t->window);
    Window_AddOffscreen(bg, &t->window, 3, 2, 0, 0);
    t->manager = TextSprite_NewManager(8, heapId);
    t->digits = String_New(8, heapId);
    // An offscreen window has pixels but no layer.
    t->layout = t->window.pixels != nullptr ? TextSprite_NewLayout(&t->window, heapId) : nullptr;
    if (t->manager == nullptr || t->digits == nullptr || t->layout == nullptr) {
        BallToss_FreeComboText(t);
        return nullptr;
    }
    const u32 size = TextSprite_GetLayoutCharSize(t->layout, kMainScreen);
    if (CharTransfer_AllocSpace(static_cast<s32>(size), true, kMainScreen, &t->range) == 0) {
        BallToss_FreeComboText(t);
        return nullptr;
    }
    t->rangeHeld = 1;
    TextSpriteTemplate st {};
    st.manager = t->manager;
    st.window = &t->window;
    st.list = list;
    st.paletteProxy = palette;
    st.parent = plate;
    st.charOffset = static_cast<u32>(t->range.offset);
    st.x = kOffsetX;
    st.y = kOffsetY;
    st.screen = kMainScreen;
    st.heapId = heapId;
    t->text = TextSprite_NewFromLayout(&st, t->layout);
    if (t->text == nullptr) {
        BallToss_FreeComboText(t);
        return nullptr;
    }
    // Hidden until BallToss_PlaceComboText has drawn a number, since the window has no digits yet.
    TextSprite_SetDrawFlag(t->text, 0);
    return t;
}

// Digits are redrawn only when the number changes. Hiding keeps the window and drawn as they are,
// so the same number can come back without new work.
void BallToss_PlaceComboText(BallTossComboText *t, const BallTossComboDisplay *combo)
{
    if (t == nullptr || combo == nullptr) {
        return;
    }
    if (combo->shown == 0) {
        TextSprite_SetDrawFlag(t->text, 0);
        t->shown = 0;
        return;
    }
    const s32 number = combo->number;
    if (number != t->drawn) {
        // The window still holds the previous digits, which would show through the new ones.
        Window_FillColor(&t->window, 0);
        String_FormatInt(t->digits, number, 2, NUMBER_FILL_ZEROS, 1);
        TextPrinter_AddWithColors(&t->window, kFont, t->digits, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
        TextSprite_UpdateFromWindow(t->text, t->layout, &t->window, t->heapId);
        t->drawn = number;
    }
    // The position is taken from the plate before the sprite is made visible, on every call that
    // shows it.
    TextSprite_FollowParent(t->text);
    TextSprite_SetDrawFlag(t->text, 1);
    t->shown = 1;
}

u32 BallToss_IsComboTextShown(const BallTossComboText *t)
{
    return t != nullptr ? t->shown : 0;
}

// Gives the number last drawn, even while the text is hidden; -1 stands for none yet or a null
// object.
s32 BallToss_GetComboTextNumber(const BallTossComboText *t)
{
    return t != nullptr ? t->drawn : -1;
}
