// The recorder's labelled buttons: a button-set sprite with a text sprite
// child that prints a bank-10 entry beside it (recorder_internal.h).
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_panels.h"

#include "game/graphics/bg/window.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"

#include <cstring>

namespace {

// Resource ids of the two button palettes. CreateLabel picks one by screen, so a label takes its
// colours from the palette of its own engine.
constexpr s32 kPaletteMain = 9999;
constexpr s32 kPaletteSub = 10000;
// Three colour numbers packed a byte apart: 14, 13 and 0 give 0x0E0D00.
constexpr u32 kLabelColours = 14u << 16 | 13u << 8 | 0u;
constexpr u32 kLabelLength = 64;

// Pushes the stored position and flags to the sprites. Place and Show change only the fields and
// then come here, so the struct stays the one source of what is drawn.
void Sync(const MenuButtonSprite *b)
{
    // The offset goes into the button's sprite alone. The label's position is relative to its
    // parent button, so adding the offset there too would shift the text twice.
    const s32 offset = b->screen == RECORDER_SCREEN_SUB ? RECORDER_SUB_OFFSET : 0;
    if (b->sprite != nullptr) {
        SpriteHandle_SetPositionFx(b->sprite, b->x << 12, (b->y + offset) << 12);
        SpriteHandle_SetDrawFlag(b->sprite, b->drawn ? 1 : 0);
    }
    if (b->label != nullptr && b->sprite != nullptr) {
        TextSprite_SetPosition(b->label, b->labelX, b->labelY);
        // A label needs both flags, so hiding the button hides its text while labelShown keeps its
        // value for the next time the button appears.
        TextSprite_SetDrawFlag(b->label, b->drawn && b->labelShown ? 1 : 0);
    }
}

} // namespace

// Makes the text buffer first and the text sprite second. When the sprite can't be made, label
// stays null, the string still holds the text, and the print and sync calls skip the label.
void LabelButton_CreateLabel(MenuButtonSprite *button, RecorderAppContext *app, s32 screen, s32 listPriority)
{
    button->screen = screen;
    button->labelX = 36;
    button->labelY = -8;
    if (button->labelText == nullptr) {
        button->labelText = String_New(kLabelLength, RECORDER_HEAP);
    }
    if (app->textSprites == nullptr || app->bgConfig == nullptr || app->spriteManager == nullptr
        || app->setUpFailed || button->sprite == nullptr) {
        return;
    }
    // A scratch window of 20 by 2 tiles (160 by 16 pixels) that only gives the layout its shape.
    // PrintLabel must draw into a window of the same size, because it reuses this layout.
    Window window;
    Window_Init(&window);
    Window_AddOffscreen(app->bgConfig, &window, 20, 2, 0, 0);
    if (window.pixels == nullptr) {
        return;
    }
    button->labelLayout = TextSprite_NewLayout(&window, RECORDER_HEAP);
    const u32 size = button->labelLayout != nullptr ? TextSprite_GetLayoutCharSize(button->labelLayout, screen) : 0;
    // Remembers whether character memory was really taken, so that FreeLabel gives back only what
    // was allocated. A zero size asks for nothing and leaves the flag false.
    button->labelCharsTaken = size != 0
        && CharTransfer_AllocSpace(static_cast<s32>(size), true, screen, &button->labelChars) != 0;
    if (button->labelCharsTaken) {
        TextSpriteTemplate t {};
        t.manager = app->textSprites;
        t.window = &window;
        t.list = SpriteSystem_GetSpriteList(app->spriteManager);
        t.paletteProxy = SpriteSystem_GetPaletteProxy(app->spriteManager,
            screen == RECORDER_SCREEN_MAIN ? kPaletteMain : kPaletteSub);
        t.charOffset = static_cast<u32>(button->labelChars.offset);
        // A child of its button: placed from the button, so it moves with it.
        t.parent = button->sprite->sprite;
        t.x = 36;
        t.y = -8;
        t.listPriority = listPriority;
        t.bgPriority = 0;
        t.screen = screen;
        t.heapId = RECORDER_HEAP;
        button->label = TextSprite_NewFromLayout(&t, button->labelLayout);
        if (button->label != nullptr) {
            TextSprite_SetPaletteOffsetFromBase(button->label, 1);
            // Starts hidden because nothing has been printed yet; Sync turns it on once the button
            // is shown.
            TextSprite_SetDrawFlag(button->label, 0);
        }
    }
    Window_Remove(&window);
}

// Replaces the text and redraws it. The entry number is checked against the loaded message bank.
void LabelButton_SetLabel(MenuButtonSprite *button, RecorderAppContext *app, u32 entry)
{
    if (button->labelText == nullptr) {
        return;
    }
    // Cleared before the range check, so an entry that doesn't exist prints a blank label and not
    // the previous text.
    String_Clear(button->labelText);
    if (app->messages != nullptr && entry < MessageLoader_GetCount(app->messages)) {
        MessageLoader_GetString(app->messages, entry, button->labelText);
    }
    LabelButton_PrintLabel(button, app);
}

// Draws labelText into a temporary window, copies the pixels to the text sprite, then drops the
// window. Call it again after changing labelText directly, since nothing else refreshes the
// sprite.
void LabelButton_PrintLabel(MenuButtonSprite *button, RecorderAppContext *app)
{
    if (button->labelText == nullptr || button->label == nullptr || button->labelLayout == nullptr
        || app->bgConfig == nullptr) {
        return;
    }
    Window window;
    Window_Init(&window);
    Window_AddOffscreen(app->bgConfig, &window, 20, 2, 0, 0);
    if (window.pixels == nullptr) {
        return;
    }
    TextPrinter_AddWithColors(&window, 0, button->labelText, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kLabelColours,
        nullptr);
    TextSprite_UpdateFromWindow(button->label, button->labelLayout, &window, RECORDER_HEAP);
    Window_Remove(&window);
}

void LabelButton_Place(MenuButtonSprite *button, s16 x, s16 y, s16 labelX, s16 labelY)
{
    button->x = x;
    button->y = y;
    button->labelX = labelX;
    button->labelY = labelY;
    Sync(button);
}

void LabelButton_Show(MenuButtonSprite *button, bool shown, bool labelShown)
{
    button->drawn = shown;
    button->labelShown = labelShown;
    Sync(button);
}

// Each pointer is cleared and the flag reset as its resource goes, so a second call finds nothing
// to free. The text sprite goes before the layout and character memory it was built from.
void LabelButton_FreeLabel(MenuButtonSprite *button)
{
    if (button->label != nullptr) {
        TextSprite_Delete(button->label);
        button->label = nullptr;
    }
    if (button->labelLayout != nullptr) {
        TextSprite_FreeLayout(button->labelLayout);
        button->labelLayout = nullptr;
    }
    if (button->labelCharsTaken) {
        CharTransfer_FreeSpace(&button->labelChars);
        button->labelCharsTaken = false;
    }
    if (button->labelText != nullptr) {
        String_Free(button->labelText);
        button->labelText = nullptr;
    }
}

void LabelButton_Free(MenuButtonSprite *button)
{
    // The label is a child of the button's sprite, so it has to be deleted before its parent.
    LabelButton_FreeLabel(button);
    if (button->sprite != nullptr) {
        SpriteHandle_Delete(button->sprite);
        button->sprite = nullptr;
    }
    button->drawn = false;
    button->labelShown = false;
}

void RecorderApp_NewLabelButton(RecorderAppContext *app, MenuButtonSprite *button, s32 screen, u32 entry, s16 x,
    s16 y, s16 labelX, s16 labelY, u32 animation, bool labelShown)
{
    // Wipes the struct without freeing anything. A button that still owns a sprite or label must
    // go through LabelButton_Free first, or those pointers are lost.
    std::memset(button, 0, sizeof(*button));
    button->sprite = RecorderApp_NewButtonSprite(app, screen);
    button->animation = animation;
    button->paletteOffset = 0;
    // The sprite must exist by now, because the label is created as its child. CreateLabel also
    // writes its own default label position, which Place then overwrites.
    LabelButton_CreateLabel(button, app, screen, 0);
    LabelButton_SetLabel(button, app, entry);
    LabelButton_Place(button, x, y, labelX, labelY);
    if (button->sprite != nullptr && animation < SpriteHandle_GetAnimationCount(button->sprite)) {
        SpriteHandle_SetAnimation(button->sprite, animation);
    }
    LabelButton_Show(button, true, labelShown);
}
