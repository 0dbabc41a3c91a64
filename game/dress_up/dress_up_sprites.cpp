/*
 * Builds the sprites from the studio's state and keeps them in step with it, all held in one
 * DressUpSprites view. DressUpSprites_New sets up the sprite system, then loads resources and adds
 * sprites group by group; a group whose resources fail leaves null handles, which the later calls
 * skip. DressUpSprites_Update copies positions, frames and visibility from the studio into the
 * sprites, and DressUpSprites_Transfer sends the result to the hardware. DressUpSprites_Free takes
 * everything down. The functions that take a view accept null, so a studio without sprites needs
 * no special case.
 */
#include "game/dress_up/dress_up_studio.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "reg/reg_display.h"
#include "renderer2d/renderer_core.h"

#include <cstring>

// The studio's hardware sprites: the five buttons on the lower screen
// (the main engine while the studio runs) and the 20 slot markers on the
// upper one. Without their archive members the studio runs without them.

namespace {

constexpr u32 kHeap = DRESS_UP_GRAPHICS_HEAP;
// The upper screen's surface lies far below the lower one, so that sprites
// moved or reaching below the lower screen never show on the upper one.
constexpr s32 kSubScreenY = 512;
// What the sprite list adds to an upper-screen sprite's y by itself.
constexpr s32 kListSubOffset = 192;
constexpr s32 kButtonPaletteId = 0;
// Resource ids must not collide within the manager. The buttons take 0 upwards for chars, cells
// and animations, so the markers and the digits sit far above them.
constexpr s32 kMarkerId = 2000;
constexpr u32 kMarkerColumns = 10;
constexpr s32 kLabelPaletteId = 1;
constexpr u32 kLabelFont = 2;
constexpr u8 kLabelWidthTiles = 9;
constexpr u8 kLabelHeightTiles = 5;
constexpr u32 kLabelColours = 1u << 16 | 2u << 8 | 3u;
constexpr u32 kDoneEntry = 0;
constexpr s32 kDigitId = 3000;
constexpr u8 kAffineDouble = RENDERER_AFFINE_DOUBLE;

const SpriteRenderingTemplate kRendering { { 0, 124, 0, 31, 0, 124, 0, 31 } };
const SpriteCharTemplate kChars { 8, 0x8000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 9, 6, 49, 49, 0, 0 };

// The archive and the index are checked before the size is asked for. A member of 4 bytes or less
// counts as absent.
bool HasMember(u32 member)
{
    return Archive_Exists(DRESS_UP_ARCHIVE) && member < Archive_GetMemberCountById(DRESS_UP_ARCHIVE)
        && Archive_GetMemberSizeById(DRESS_UP_ARCHIVE, member) > 4;
}

SpriteHandle *Add(DressUpSprites *view, s32 id, s32 paletteId, s32 screen, s16 x, s16 y, s32 priority);

} // namespace

// The memory is zeroed on creation, so a null pointer or a false flag means that the part was not
// made. The view owns its sprite handles, the label with its char range, both managers and the
// sprite system, and DressUpSprites_Free releases them.
struct DressUpSprites {
    SpriteSystem *system;
    SpriteManager *manager;
    SpriteHandle *buttons[DRESS_UP_BUTTONS];
    SpriteHandle *markers[DRESS_UP_MARKER_COUNT];
    u8 markerShown[DRESS_UP_MARKER_COUNT];
    TextSpriteManager *labelSprites;
    TextSprite *label; // "done" over button 4
    // Holds a range only while labelCharsTaken is true.
    CharTransferRange labelChars;
    bool labelCharsTaken;
    SpriteHandle *digits[2]; // the contest clock's tens and units
    // The warning value the digits were last coloured for, 0 at the start.
    u32 digitPalette;
    bool hidden;
};

namespace {

// Chars, cells and animations share one id, while the palette has its own, because the five
// buttons use a single palette. The two multi-cell ids are -1, as these sprites have no such
// resources.
SpriteHandle *Add(DressUpSprites *view, s32 id, s32 paletteId, s32 screen, s16 x, s16 y, s32 priority)
{
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.priority = priority;
    t.screen = screen;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = id;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = paletteId;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = id;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = id;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    t.bgPriority = 0;
    SpriteHandle *handle = SpriteSystem_AddSprite(view->system, view->manager, &t);
    // A handle without a sprite is deleted here, so callers need to test only for null.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    return handle;
}

// Chars, cells and animations of one sprite kind under one id.
bool Load(DressUpSprites *view, u32 chars, u32 cells, u32 anims, s32 screen, s32 id)
{
    // All three members are checked before any is loaded, so a missing one leaves nothing half
    // loaded.
    if (!HasMember(chars) || !HasMember(cells) || !HasMember(anims)) {
        return false;
    }
    // Loading stops at the first failure. What was loaded before it stays with the manager until
    // that is freed.
    return SpriteSystem_LoadChars(view->system, view->manager, DRESS_UP_ARCHIVE, chars, 0, screen, id)
        && SpriteSystem_LoadCellBank(view->system, view->manager, DRESS_UP_ARCHIVE, cells, 0, id)
        && SpriteSystem_LoadCellAnimBank(view->system, view->manager, DRESS_UP_ARCHIVE, anims, 0, id);
}

// Entry 0 of bank 385 centred in 72 pixels, drawn as a text sprite that
// rides on the done button.
void MakeLabel(DressUpSprites *view, BgConfig *bg)
{
    // The label has no use without the done button it rides on, so that button must have been
    // added before this call.
    if (bg == nullptr || view->buttons[DRESS_UP_BUTTON_DONE] == nullptr || !Archive_Exists(TEXT_SPRITE_ARCHIVE_ID)
        || !Archive_Exists(ARCHIVE_ID_FONTS) || !Archive_Exists(ARCHIVE_ID_MESSAGES)
        || !HasMember(DRESS_UP_MEMBER_LABEL_PALETTE)) {
        return;
    }
    if (SpriteSystem_LoadPalette(view->system, view->manager, DRESS_UP_ARCHIVE, DRESS_UP_MEMBER_LABEL_PALETTE, 0, 2,
            SPRITE_SCREEN_MAIN, kLabelPaletteId)
        < 0) {
        return;
    }
    view->labelSprites = TextSprite_NewManager(1, kHeap);
    String *text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, DRESS_UP_STUDIO_BANK, kDoneEntry, kHeap);
    // On this path the text is freed here, but the text sprite manager stays in the view for
    // DressUpSprites_Free.
    if (view->labelSprites == nullptr || text == nullptr) {
        if (text != nullptr) {
            String_Free(text);
        }
        return;
    }
    // The font is loaded after the last early return, so the single unload at the end matches it
    // on every path.
    Font_Load(kLabelFont, kHeap);
    Window window;
    Window_Init(&window);
    // The window lives off screen and measures 9 x 5 tiles, which is 72 x 40 pixels. A text 40
    // pixels wide would start at x 16.
    Window_AddOffscreen(bg, &window, kLabelWidthTiles, kLabelHeightTiles, 0, 3);
    if (window.pixels != nullptr) {
        const u32 x = Font_GetCenteredX(kLabelFont, text, 0, kLabelWidthTiles * 8);
        TextPrinter_AddWithColors(&window, kLabelFont, text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, kLabelColours,
            nullptr);
        const u32 size = TextSprite_GetCharSize(&window, SPRITE_SCREEN_MAIN, kHeap);
        // The result is kept so that DressUpSprites_Free gives the range back only if it was
        // taken. Without a range the label stays null and the button shows no text.
        view->labelCharsTaken
            = CharTransfer_AllocSpace(static_cast<s32>(size), true, SPRITE_SCREEN_MAIN, &view->labelChars) != 0;
        if (view->labelCharsTaken) {
            TextSpriteTemplate t {};
            t.manager = view->labelSprites;
            t.window = &window;
            t.list = SpriteSystem_GetSpriteList(view->manager);
            t.paletteProxy = SpriteSystem_GetPaletteProxy(view->manager, kLabelPaletteId);
            t.charOffset = static_cast<u32>(view->labelChars.offset);
            t.listPriority = 1;
            t.bgPriority = 0;
            t.screen = SPRITE_SCREEN_MAIN;
            t.heapId = kHeap;
            view->label = TextSprite_New(&t);
        }
        // The window is a local that served as the drawing surface, so it must go before this
        // function returns. The char range stays with the view.
        Window_Remove(&window);
    }
    Font_Unload(kLabelFont);
    String_Free(text);
}

// The clock's digits follow the timer: animation, place, the pulse's
// doubled-size scale, the warning palette once.
void UpdateDigits(DressUpSprites *view, const ContestTimer &timer, u8 shown)
{
    for (u32 i = 0; i < 2; ++i) {
        SpriteHandle *digit = view->digits[i];
        if (digit == nullptr) {
            continue;
        }
        SpriteHandle_SetDrawFlag(digit, shown);
        SpriteHandle_SetAnimationIfChanged(digit, timer.digits[i]);
        // The sprite list adds 192 itself, so the handle gets 512 - 192 + y. For y = 20 that is
        // 340, which the list turns into 532, or row 20 of the upper surface.
        SpriteHandle_SetPosition(digit, static_cast<s16>(timer.x[i]),
            static_cast<s16>(kSubScreenY - kListSubOffset + timer.y[i]));
        // The timer's scale is fixed point with 4096 as 1.0, so 6144 gives 1.5. Mode and scale are
        // written only while the pulse is active; otherwise the digit keeps the last ones written.
        if (timer.pulseActive != 0) {
            const float scale = static_cast<float>(timer.scale) / 4096.0f;
            SpriteHandle_SetAffineMode(digit, kAffineDouble);
            SpriteHandle_SetAffineScale(digit, scale, scale);
        }
        // The palette is touched only when the warning value changes, not on each update.
        if (timer.warning != view->digitPalette) {
            Sprite_SetExplicitPaletteFromBase(digit->sprite, timer.warning);
        }
    }
    // Stored after the loop because both digits compare against the old value; storing it inside
    // would leave the second digit in the old palette.
    view->digitPalette = timer.warning;
}

} // namespace

DressUpSprites *DressUpSprites_New(const DressUpStudio *studio)
{
    // Without the button palette or the default animation file there is no view at all, and
    // nothing has been allocated yet. Other missing members cost only their own group.
    if (!HasMember(DRESS_UP_MEMBER_BUTTON_PALETTE) || !FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return nullptr;
    }
    auto *view = static_cast<DressUpSprites *>(Heap_AllocFromHead(kHeap, sizeof(DressUpSprites)));
    if (view == nullptr) {
        return nullptr;
    }
    // The null tests in the update and free functions rely on this, since many handles may never
    // be set.
    std::memset(view, 0, sizeof *view);
    view->system = SpriteSystem_New(kHeap);
    view->manager = view->system != nullptr ? SpriteSystem_NewManager(view->system) : nullptr;
    if (view->manager == nullptr) {
        if (view->system != nullptr) {
            SpriteSystem_Free(view->system);
        }
        Heap_Free(view);
        return nullptr;
    }
    // Started only once the system and the manager exist, so the failure paths above have no
    // transfer queue to free.
    VramTransfer_Init(16, kHeap);
    SpriteSystem_InitRendering(view->system, &kRendering, &kChars, 16);
    SpriteSystem_InitSpriteList(view->system, view->manager, 48);
    SpriteSystem_InitResources(view->system, view->manager, kCapacities);
    // The position is fixed point with 12 fraction bits, hence the factor 4096. It has to match
    // the offset used for the markers and the digits.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(view->system), 0, kSubScreenY * 4096);
    // Only the mapping bits are replaced and the rest of each register is kept. Both engines must
    // use the 32K mapping that kChars asks for, or sprites would read their chars from the wrong
    // place.
    DisplayRegisters.main.dispcnt = (DisplayRegisters.main.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_32K;
    DisplayRegisters.sub.dispcnt = (DisplayRegisters.sub.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_32K;
    SpriteSystem_LoadPalette(view->system, view->manager, DRESS_UP_ARCHIVE, DRESS_UP_MEMBER_BUTTON_PALETTE, 0, 3,
        SPRITE_SCREEN_MAIN, kButtonPaletteId);
    const StudioButtons &buttons = studio->buttons;
    for (u32 b = 0; b < DRESS_UP_BUTTONS; ++b) {
        // Each button has three members in the order animation, cells, chars. Button 2 starts at
        // offset 6, so its chars are at offset 8, its cells at 7 and its animation at 6.
        const u32 first = DRESS_UP_MEMBER_BUTTON_FIRST + 3 * b;
        if (Load(view, first + 2, first + 1, first, SPRITE_SCREEN_MAIN, static_cast<s32>(b))) {
            view->buttons[b] = Add(view, static_cast<s32>(b), kButtonPaletteId, SPRITE_SCREEN_MAIN,
                static_cast<s16>(buttons.x[b]), static_cast<s16>(buttons.y[b]), 2);
        }
    }
    MakeLabel(view, studio->graphics.bg);
    // All markers share one set of resources, so it is loaded once before the loop.
    if (HasMember(DRESS_UP_MEMBER_TOP_PALETTE)
        && Load(view, DRESS_UP_MEMBER_MARKER_CHARS, DRESS_UP_MEMBER_MARKER_CELLS, DRESS_UP_MEMBER_MARKER_ANIM,
            SPRITE_SCREEN_SUB, kMarkerId)) {
        SpriteSystem_LoadPalette(view->system, view->manager, DRESS_UP_ARCHIVE, DRESS_UP_MEMBER_TOP_PALETTE, 0, 2,
            SPRITE_SCREEN_SUB, kMarkerId);
        for (u32 i = 0; i < DRESS_UP_MARKER_COUNT; ++i) {
            // Markers stand in rows of ten, 18 pixels apart. Marker 13 is column 3 of row 1, so x
            // = 38 + 54 = 92 and y = 104 + 18 = 122 on the upper screen.
            view->markers[i] = Add(view, kMarkerId, kMarkerId, SPRITE_SCREEN_SUB,
                static_cast<s16>(38 + 18 * (i % kMarkerColumns)),
                static_cast<s16>(kSubScreenY - kListSubOffset + 104 + 18 * (i / kMarkerColumns)), 1);
            if (view->markers[i] != nullptr) {
                // Animation 1 is the unfilled marker; DressUpSprites_Update switches to 0 when the
                // slot is filled. Markers at or beyond the limit exist but are not drawn.
                SpriteHandle_SetAnimation(view->markers[i], 1);
                SpriteHandle_SetDrawFlag(view->markers[i], i < studio->top.limit ? 1 : 0);
            }
        }
    }
    // Without the timer flag the digits stay null, and UpdateDigits passes over them.
    if ((studio->top.flags & DRESS_UP_TOP_TIMER) != 0 && HasMember(DRESS_UP_MEMBER_DIGIT_PALETTE)
        && Load(view, DRESS_UP_MEMBER_DIGIT_CHARS, DRESS_UP_MEMBER_DIGIT_CELLS, DRESS_UP_MEMBER_DIGIT_ANIM,
            SPRITE_SCREEN_SUB, kDigitId)) {
        SpriteSystem_LoadPalette(view->system, view->manager, DRESS_UP_ARCHIVE, DRESS_UP_MEMBER_DIGIT_PALETTE, 0, 2,
            SPRITE_SCREEN_SUB, kDigitId);
        for (u32 i = 0; i < 2; ++i) {
            const ContestTimer &timer = studio->top.timer;
            view->digits[i] = Add(view, kDigitId, kDigitId, SPRITE_SCREEN_SUB, static_cast<s16>(timer.x[i]),
                static_cast<s16>(kSubScreenY - kListSubOffset + timer.y[i]), 0);
        }
    }
    return view;
}

void DressUpSprites_SetVisible(DressUpSprites *view, bool visible)
{
    // Only the wish is recorded; the draw flags change at the next DressUpSprites_Update.
    if (view != nullptr) {
        view->hidden = !visible;
    }
}

void DressUpSprites_Update(DressUpSprites *view, const DressUpStudio *studio)
{
    if (view == nullptr) {
        return;
    }
    const StudioButtons &buttons = studio->buttons;
    for (u32 b = 0; b < DRESS_UP_BUTTONS; ++b) {
        if (view->buttons[b] != nullptr) {
            SpriteHandle_SetPosition(view->buttons[b], static_cast<s16>(buttons.x[b]), static_cast<s16>(buttons.y[b]));
            SpriteHandle_SetAnimationIfChanged(view->buttons[b], buttons.frames[b]);
        }
    }
    if (view->label != nullptr) {
        const u32 done = DRESS_UP_BUTTON_DONE;
        // The label is placed from the done button's current position, so it moves along with it;
        // labelOffsetY shifts the text alone.
        TextSprite_SetPosition(view->label, buttons.x[done], buttons.y[done] + buttons.labelOffsetY);
    }
    const u8 shown = view->hidden ? 0 : 1;
    for (SpriteHandle *handle : view->buttons) {
        if (handle != nullptr) {
            SpriteHandle_SetDrawFlag(handle, shown);
        }
    }
    if (view->label != nullptr) {
        TextSprite_SetDrawFlag(view->label, shown);
    }
    for (u32 i = 0; i < DRESS_UP_MARKER_COUNT; ++i) {
        if (view->markers[i] != nullptr) {
            SpriteHandle_SetAnimationIfChanged(view->markers[i], studio->top.markerFilled[i] != 0 ? 0 : 1);
            // The limit is tested again here, so showing the sprites after hiding them does not
            // reveal markers beyond it.
            SpriteHandle_SetDrawFlag(view->markers[i], shown != 0 && i < studio->top.limit ? 1 : 0);
        }
    }
    UpdateDigits(view, studio->top.timer, shown);
    // Runs after all the setters, so that the sprites are processed with this call's positions and
    // flags.
    SpriteSystem_UpdateSprites(view->manager);
}

// Kept apart from the update because writes to video memory and OAM belong in vertical blanking,
// when the display is not reading them.
void DressUpSprites_Transfer(DressUpSprites *view)
{
    if (view != nullptr) {
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }
}

u8 DressUpSprites_GetDigitAffineMode(const DressUpSprites *view, u32 n)
{
    // A missing digit gives 0, the same answer as a digit whose affine mode is 0.
    if (view == nullptr || n >= 2 || view->digits[n] == nullptr || view->digits[n]->sprite == nullptr) {
        return 0;
    }
    return view->digits[n]->sprite->affineMode;
}

// Users go before what they use: sprites before their manager, the label before its char range and
// its text sprite manager, the manager before the system. The view's own memory goes last, since
// every step reads from it.
void DressUpSprites_Free(DressUpSprites *view)
{
    if (view == nullptr) {
        return;
    }
    for (SpriteHandle *&handle : view->buttons) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
        }
    }
    for (SpriteHandle *&handle : view->digits) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
        }
    }
    for (SpriteHandle *&handle : view->markers) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
        }
    }
    if (view->label != nullptr) {
        TextSprite_Delete(view->label);
    }
    if (view->labelCharsTaken) {
        CharTransfer_FreeSpace(&view->labelChars);
    }
    if (view->labelSprites != nullptr) {
        TextSprite_FreeManager(view->labelSprites);
    }
    SpriteSystem_FreeManager(view->system, view->manager);
    SpriteSystem_Free(view->system);
    VramTransfer_Free();
    Heap_Free(view);
}
