/*
 * Runs the battle's touch menu on the lower screen, driven by a table with one row per screen. A
 * row holds tilemaps, layer priorities, hit boxes, results and the functions that build the
 * screen, handle keys, remember the cursor and answer a button. BattleMenu_New makes the buffers
 * and tasks, BattleMenu_ShowScreen switches the row in use, and BattleMenu_Poll turns touches,
 * keys or scripted demo taps into a result through that row. The background layers are set up and
 * freed by their own calls, and the layers must exist before tiles or tilemaps can be loaded into
 * them.
 */
#include "game/battle/menu/battle_menu.h"

#include "game/battle/battle_screens.h"
#include "game/battle/battle_system.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/sound/sound.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "game/system/window/type_icon.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <algorithm>
#include <cstring>

namespace {

// Ends a hit box list when found as a box's top. The screen is 192 lines high, so no real box can
// start there.
constexpr u8 kHitEnd = 255;
constexpr u32 kColours = 256;
constexpr u32 kBackgroundRows = 23;
constexpr u32 kBackgroundNone = 0xFFFF;
constexpr u32 kPressedDefault = 267;
constexpr u32 kPulsePriority = 1310;
constexpr u32 kFeedbackPriority = 55'000;
constexpr u32 kLayerTaskPriority = 10;
constexpr u32 kLabelSlots = BATTLE_MENU_LABELS;
// Keys that bring up the cursor when it is hidden.
constexpr u32 kKeyReveal = INPUT_KEY_A | INPUT_KEY_B | INPUT_KEY_X | INPUT_KEY_Y | INPUT_KEY_RIGHT | INPUT_KEY_LEFT
    | INPUT_KEY_UP | INPUT_KEY_DOWN;
constexpr u32 kCursorSound = 1500;
constexpr u32 kDemoTapDelay = 60;
constexpr s32 kHandOffset = BATTLE_MENU_SUB_OFFSET;
constexpr u32 kHandTiles = 20412;
constexpr u32 kHandPalette = 20036;
constexpr u32 kHandCells = 20406;
constexpr u32 kHandAnimations = 20395;
constexpr u32 kHandPriority = 10;
constexpr u32 kTypeIconCells = 20017;
constexpr u32 kTypeIconPalettes = 20020;
constexpr u32 kTypeIconTiles = 20025;
// Tilemaps 0-6 from these members of archive 7 (the fixed link's first).
constexpr u32 kTilemapMembers[BATTLE_MENU_TILEMAPS] = { 49, 42, 47, 43, 44, 48, 45 };
constexpr u32 kFixedLinkTilemap = 170;
constexpr u32 kPaletteMember = 242;
constexpr u32 kFixedLinkPalette = 340;
constexpr u32 kFixedLinkPressed = 341;
constexpr u32 kTilesMember = 28;
constexpr u32 kFixedLinkTiles = 169;
constexpr u32 kTilesSize = 0x6000;
constexpr u32 kLabelPaletteMember = 72;
constexpr s32 kLabelPalettes = 7;
constexpr u32 kPlaneBg0 = 1;
constexpr u32 kPlaneBg1 = 2;
constexpr u32 kPlaneBg2 = 4;
constexpr u32 kPlaneBg3 = 8;

// The numbers are top, bottom, left and right; bottom and right lie just outside the box. A touch
// at x 200, y 170 falls in the third box, index 2.
constexpr BattleMenuHitBox kCommandBoxes[] = {
    { 24, 144, 0, 255 }, { 144, 192, 0, 80 }, { 144, 192, 176, 255 }, { 152, 192, 88, 168 }, { kHitEnd, 0, 0, 0 },
};
// Runs parallel to the boxes: the button found at index 2 gives 3. A box added to a list needs its
// result at the same index.
constexpr s32 kCommandResults[] = { 1, 2, 3, 4 };
constexpr BattleMenuHitBox kFightOnlyBoxes[] = { { 24, 144, 0, 255 }, { kHitEnd, 0, 0, 0 } };
constexpr s32 kFightOnlyResults[] = { 1 };
constexpr BattleMenuHitBox kTwoButtonBoxes[] = { { 40, 128, 24, 232 }, { 152, 192, 88, 168 }, { kHitEnd, 0, 0, 0 } };
constexpr s32 kTwoButtonResults[] = { 1, 4 };
constexpr BattleMenuHitBox kMoveBoxes[] = {
    { 152, 192, 8, 248 }, { 24, 80, 0, 128 }, { 24, 80, 128, 255 }, { 88, 144, 0, 128 }, { 88, 144, 128, 255 },
    { kHitEnd, 0, 0, 0 },
};
constexpr s32 kMoveResults[] = { 255, 1, 2, 3, 4 };
constexpr BattleMenuHitBox kTargetBoxes[] = {
    { 88, 144, 0, 120 }, { 8, 80, 136, 255 }, { 88, 144, 136, 255 }, { 8, 80, 0, 120 }, { 152, 192, 8, 248 },
    { kHitEnd, 0, 0, 0 },
};
constexpr s32 kTargetResults[] = { 1, 2, 3, 4, 255 };
constexpr BattleMenuHitBox kChoiceBoxes[] = { { 40, 96, 8, 248 }, { 112, 168, 8, 248 }, { kHitEnd, 0, 0, 0 } };
constexpr s32 kChoiceResults[] = { 1, 255 };
constexpr BattleMenuHitBox kSingleBoxes[] = { { 152, 192, 0, 255 }, { kHitEnd, 0, 0, 0 } };
constexpr s32 kSingleResults[] = { 1 };

// Fields in order: tilemap number per layer (-1 for none), priority per layer, hit boxes, results,
// key handler, cursor memory, builder, response.
#define COMMAND_ROW(builder) \
    { { 1, 2, 0, -1 }, { 2, 3, 3, 0 }, kCommandBoxes, kCommandResults, BattleMenu_CommandKeys, \
        BattleMenu_RememberCommandCursor, builder, BattleMenu_CommandResponse }
#define ZONE_ROW(builder) \
    { { 1, -1, 0, -1 }, { 2, 1, 3, 0 }, kCommandBoxes, kCommandResults, BattleMenu_CommandKeys, \
        BattleMenu_RememberCommandCursor, builder, BattleMenu_CommandResponse }
#define FIGHT_ONLY_ROW(builder) \
    { { 1, 2, 0, -1 }, { 2, 3, 3, 0 }, kFightOnlyBoxes, kFightOnlyResults, BattleMenu_CommandKeys, \
        BattleMenu_RememberCommandCursor, builder, BattleMenu_CommandResponse }
#define TWO_BUTTON_ROW(builder) \
    { { 1, -1, 0, -1 }, { 2, 3, 3, 0 }, kTwoButtonBoxes, kTwoButtonResults, BattleMenu_TwoButtonKeys, nullptr, \
        builder, BattleMenu_TwoButtonResponse }
#define CHOICE_ROW \
    { { 6, -1, 0, -1 }, { 2, 1, 3, 0 }, kChoiceBoxes, kChoiceResults, BattleMenu_ChoiceKeys, nullptr, \
        BattleMenu_BuildChoiceScreen, BattleMenu_ChoiceResponse }

// Indexed by screen number, so the order of the rows is part of the interface. Row 0 has no hit
// boxes and no functions: it shows a bare background, and polling it yields -1.
const BattleMenuScreen kScreens[BATTLE_MENU_SCREENS] = {
    { { -1, -1, 0, -1 }, { 2, 1, 3, 0 }, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr },
    COMMAND_ROW(BattleMenu_BuildCommandScreenWithEffect),
    COMMAND_ROW(BattleMenu_BuildCommandScreenWithEffect),
    COMMAND_ROW(BattleMenu_BuildCommandScreen),
    COMMAND_ROW(BattleMenu_BuildCommandScreen),
    FIGHT_ONLY_ROW(BattleMenu_BuildFightOnlyScreenWithEffect),
    FIGHT_ONLY_ROW(BattleMenu_BuildFightOnlyScreen),
    ZONE_ROW(BattleMenu_BuildCommandScreenWithEffect),
    ZONE_ROW(BattleMenu_BuildCommandScreen),
    TWO_BUTTON_ROW(BattleMenu_BuildTwoButtonScreenWithEffect),
    TWO_BUTTON_ROW(BattleMenu_BuildTwoButtonScreen),
    { { 3, -1, 0, -1 }, { 2, 1, 3, 0 }, kMoveBoxes, kMoveResults, BattleMenu_MoveKeys, BattleMenu_RememberMoveCursor,
        BattleMenu_BuildMoveScreen, BattleMenu_MoveResponse },
    { { 4, 5, 0, -1 }, { 2, 1, 3, 0 }, kTargetBoxes, kTargetResults, BattleMenu_TargetKeys,
        BattleMenu_RememberTargetCursor, BattleMenu_BuildTargetScreen, BattleMenu_TargetResponse },
    CHOICE_ROW,
    CHOICE_ROW,
    CHOICE_ROW,
    CHOICE_ROW,
    CHOICE_ROW,
    { { 6, 4, 0, -1 }, { 2, 3, 3, 0 }, kSingleBoxes, kSingleResults, nullptr, nullptr,
        BattleMenu_BuildSingleButtonScreen, BattleMenu_SingleButtonResponse },
};

#undef COMMAND_ROW
#undef ZONE_ROW
#undef FIGHT_ONLY_ROW
#undef TWO_BUTTON_ROW
#undef CHOICE_ROW

} // namespace

const BattleMenuScreen *BattleMenu_GetScreenRow(u32 screen)
{
    return screen < BATTLE_MENU_SCREENS ? &kScreens[screen] : nullptr;
}


namespace {

struct BackgroundRow {
    u32 palette;
    u32 pressed;
};

// Picks the palette members for a battle background, normal and pressed. Background 5 gives 248
// and 272, and 17 has its own pair. Numbers from 18 on have none, so the caller keeps the general
// palette and the default pressed colours.
BackgroundRow GetBackgroundRow(u32 background)
{
    if (background <= 16) {
        return { 243 + background, 267 + background };
    }
    if (background == 17) {
        return { 284, 285 };
    }
    return { kBackgroundNone, kBackgroundNone };
}

// A menu without a battle system counts as not being a fixed link, so the ordinary graphics are
// chosen.
bool IsFixedLink(const BattleMenu *menu)
{
    return menu->system != nullptr && (BattleSystem_GetBattleType(menu->system) & BATTLE_BIT_FIXED_LINK) != 0;
}

u32 BattleTypeOf(const BattleMenu *menu)
{
    return menu->system != nullptr ? BattleSystem_GetBattleType(menu->system) : 0;
}

BgConfig *ConfigOf(const BattleMenu *menu)
{
    return menu->system != nullptr ? menu->system->bgConfig : nullptr;
}

// A screen-data member's tilemap into a 2,048-byte buffer; what the member
// lacks stays 0.
void CopyTilemap(ArchiveHandle *archive, u32 member, u8 *out)
{
    std::memset(out, 0, BATTLE_MENU_TILEMAP_SIZE);
    if (archive == nullptr) {
        return;
    }
    ScreenBlock *screen = nullptr;
    void *file = Graphics_GetScreenDataFromOpenArchive(archive, member, 1, &screen, BATTLE_HEAP);
    if (file == nullptr) {
        return;
    }
    if (screen != nullptr) {
        // A member larger than the buffer is cut off at the buffer's size, which protects the
        // memory behind it.
        std::memcpy(out, screen->entries, std::min<u32>(screen->size, BATTLE_MENU_TILEMAP_SIZE));
    }
    Heap_Free(file);
}

// Colours of a palette member at a colour of the out buffer; what the
// member lacks is left as it was.
void CopyColours(ArchiveHandle *archive, u32 member, u16 *out, u32 firstColour, u32 count)
{
    if (archive == nullptr) {
        return;
    }
    PaletteBlock *palette = nullptr;
    void *file = Graphics_GetPaletteDataFromOpenArchive(archive, member, &palette, BATTLE_HEAP);
    if (file == nullptr) {
        return;
    }
    if (palette != nullptr && palette->colors != nullptr) {
        // The palette's size is in bytes, two per colour. A 32-byte palette with a count of 256
        // copies 16 colours, and a larger one stops at count.
        std::memcpy(out + firstColour, palette->colors, std::min<u32>(palette->size / 2, count) * 2);
    }
    Heap_Free(file);
}

// A buffer that can't be allocated stays null and its tilemap is left out; BattleMenu_ShowScreen
// checks for that before loading.
void LoadTilemaps(BattleMenu *menu, ArchiveHandle *backgrounds)
{
    for (u32 i = 0; i < BATTLE_MENU_TILEMAPS; i++) {
        menu->tilemaps[i] = static_cast<u8 *>(Heap_AllocFromHead(BATTLE_HEAP, BATTLE_MENU_TILEMAP_SIZE));
        if (menu->tilemaps[i] == nullptr) {
            continue;
        }
        // The fixed link replaces just tilemap 0, the plain background; the others are shared.
        const u32 member = i == 0 && IsFixedLink(menu) ? kFixedLinkTilemap : kTilemapMembers[i];
        CopyTilemap(backgrounds, member, menu->tilemaps[i]);
    }
}

// Prepares three colour buffers: the full palette that each screen change restores, and the normal
// and pressed colours of the parts that change.
void LoadPalettes(BattleMenu *menu, ArchiveHandle *backgrounds, u32 background)
{
    menu->savedPalette = static_cast<u16 *>(Heap_AllocFromHead(BATTLE_HEAP, kColours * 2));
    menu->normalColours = static_cast<u16 *>(Heap_AllocFromHead(BATTLE_HEAP, 64));
    menu->pressedColours = static_cast<u16 *>(Heap_AllocFromHead(BATTLE_HEAP, 64));
    // If one allocation fails nothing is filled in, and the buffers that did succeed stay in the
    // menu until BattleMenu_Delete frees them.
    if (menu->savedPalette == nullptr || menu->normalColours == nullptr || menu->pressedColours == nullptr) {
        return;
    }
    std::memset(menu->savedPalette, 0, kColours * 2);
    std::memset(menu->pressedColours, 0, 64);
    const BackgroundRow row = GetBackgroundRow(background);
    CopyColours(backgrounds, IsFixedLink(menu) ? kFixedLinkPalette : kPaletteMember, menu->savedPalette, 0, kColours);
    // The background's own colours replace the first 16 of the general palette, so this has to
    // come after the general copy and before the palette is loaded or copied on.
    if (row.palette != kBackgroundNone) {
        CopyColours(backgrounds, row.palette, menu->savedPalette, 0, 16);
    }
    PaletteData *paletteData = menu->system != nullptr ? menu->system->paletteData : nullptr;
    if (paletteData != nullptr && PaletteData_GetUnfadedBuffer(paletteData, PALETTE_KIND_SUB_BG) != nullptr) {
        PaletteData_LoadBuffer(paletteData, menu->savedPalette, PALETTE_KIND_SUB_BG, 0, kColours * 2);
    }
    std::memcpy(menu->normalColours, menu->savedPalette, 32);
    // Colour 112 is the start of palette row 7, since 7 * 16 = 112. The buffer thus holds row 0
    // followed by row 7.
    std::memcpy(menu->normalColours + 16, menu->savedPalette + 112, 32);
    if (IsFixedLink(menu)) {
        // The fixed link's member may fill both rows of pressed colours; in the other case only
        // the first 16 are loaded and the rest keep the zeros set above.
        CopyColours(backgrounds, kFixedLinkPressed, menu->pressedColours, 0, 32);
    } else {
        CopyColours(backgrounds, row.pressed != kBackgroundNone ? row.pressed : kPressedDefault, menu->pressedColours,
            0, 16);
    }
}

// Puts the saved colours back into the lower screen's background palette, undoing changes made
// while a screen was up.
void RestorePalette(BattleMenu *menu)
{
    PaletteData *paletteData = menu->system != nullptr ? menu->system->paletteData : nullptr;
    if (menu->savedPalette == nullptr || paletteData == nullptr
        || PaletteData_GetUnfadedBuffer(paletteData, PALETTE_KIND_SUB_BG) == nullptr) {
        return;
    }
    PaletteData_LoadBuffer(paletteData, menu->savedPalette, PALETTE_KIND_SUB_BG, 0, kColours * 2);
}

// Layers change together after the frame's drawing, to the screen shown
// last.
void ApplyLayerSettings(SysTask *task, void *data)
{
    auto *menu = static_cast<BattleMenu *>(data);
    // The task runs once. Clearing the pointer lets the next BattleMenu_ShowScreen schedule a new
    // one and keeps BattleMenu_Delete from removing a task that is already gone.
    menu->layerTask = nullptr;
    SysTask_Remove(task);
    if (menu->screen < 0) {
        return;
    }
    const BattleMenuScreen &row = kScreens[menu->screen];
    for (u32 i = 0; i < 4; i++) {
        Bg_ToggleLayer(BATTLE_MENU_FIRST_LAYER + i, row.tilemaps[i] != -1 ? 1 : 0);
        Bg_SetPriority(BATTLE_MENU_FIRST_LAYER + i, static_cast<u32>(row.priorities[i]));
    }
}

// A null list counts as empty and gives 0.
u32 CountHitBoxes(const BattleMenuHitBox *boxes)
{
    u32 n = 0;
    while (boxes != nullptr && boxes[n].top != kHitEnd) {
        n++;
    }
    return n;
}

// Returns the index of the box, not its result, or -1 without a new touch on a box. The first
// match wins where boxes overlap. The list must not be null; BattleMenu_Poll tests that.
s32 FindTouchedBox(const BattleMenuHitBox *boxes)
{
    u32 x = 0;
    u32 y = 0;
    if (Touch_GetPressedPosition(&x, &y) == 0) {
        return -1;
    }
    for (u32 i = 0; boxes[i].top != kHitEnd; i++) {
        if (boxes[i].top <= y && y < boxes[i].bottom && boxes[i].left <= x && x < boxes[i].right) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

// The hand over the button until its tap; the button in the frame of it.
s32 DemoTap(BattleMenu *menu, s32 x, s32 y, s32 button)
{
    // The first call just places the hand and starts its delay. The coordinates serve the hand
    // alone: the button is returned as given, without a hit test.
    if (menu->demoSubStep == 0) {
        if (menu->handPointer != nullptr) {
            PointingHand_ShowAtWithOffset(menu->handPointer, x, y, kHandOffset);
            PointingHand_SetTapDelay(menu->handPointer, kDemoTapDelay);
        }
        menu->demoSubStep = 1;
        // The count may have been used up by the wait in DemoTapBag, so it starts again for the
        // tap.
        menu->demoFrames = 0;
        return -1;
    }
    // Without a hand (graphics missing) the tap lands when its delay would.
    const bool tapped = menu->handPointer != nullptr ? PointingHand_WasTapped(menu->handPointer) != 0
                                                     : ++menu->demoFrames > kDemoTapDelay;
    return tapped ? button : -1;
}

// Waits before the hand appears: demoFrames runs from 0 to 61, which takes 61 calls. Once DemoTap
// has set demoSubStep to 1 the wait is skipped, so its reset of demoFrames doesn't start it over.
s32 DemoTapBag(BattleMenu *menu)
{
    if (menu->demoSubStep == 0) {
        if (menu->demoFrames <= kDemoTapDelay) {
            menu->demoFrames++;
            return -1;
        }
    }
    return DemoTap(menu, 40, 146, 1);
}

} // namespace

// Returns a menu with no screen shown, or null when there is no memory for it. BattleMenu_Delete
// frees it. The two unnamed parameters are ignored.
BattleMenu *BattleMenu_New(ArchiveHandle *backgrounds, ArchiveHandle *, BattleSystem *system, u32, u8 *keyMode)
{
    auto *menu = static_cast<BattleMenu *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleMenu)));
    if (menu == nullptr) {
        return nullptr;
    }
    std::memset(menu, 0, sizeof *menu);
    // The cleared memory would mean screen 0, which is a real row, so "none shown" needs its own
    // value.
    menu->screen = -1;
    menu->system = system;
    // The pointer is kept and written through in BattleMenu_Delete, so what it points to must
    // outlive the menu.
    menu->keyModeOut = keyMode;
    if (keyMode != nullptr) {
        menu->keyMode = *keyMode;
    }
    u32 background = system != nullptr ? BattleSystem_GetBackground(system) : 0;
    // A background number of 23 or more fails a check and is treated as background 0.
    if (background >= kBackgroundRows) {
        Debug_AssertFailed();
        background = 0;
    }
    // Labels need the text sprites' shapes; without them the menu works unseen.
    if (system != nullptr && !system->undrawn && Archive_Exists(TEXT_SPRITE_ARCHIVE_ID)) {
        menu->labelManager = TextSprite_NewManager(kLabelSlots, BATTLE_HEAP);
    }
    menu->pulseTask = SysTask_Create(BattleMenu_PulseTask, menu, kPulsePriority);
    LoadTilemaps(menu, backgrounds);
    LoadPalettes(menu, backgrounds, background);
    for (MoveButtonCache &cache : menu->moveCaches) {
        // One fill covers moves, pp and maxPp, which relies on the three arrays standing next to
        // each other in that order in MoveButtonCache.
        std::memset(cache.moves, 0xFF, sizeof cache.moves + sizeof cache.pp + sizeof cache.maxPp);
        for (u8 *&tiles : cache.iconTiles) {
            tiles = static_cast<u8 *>(Heap_AllocFromHead(BATTLE_HEAP, BATTLE_MENU_ICON_TILES_SIZE));
            if (tiles != nullptr) {
                std::memset(tiles, 0, BATTLE_MENU_ICON_TILES_SIZE);
            }
        }
    }
    TextRender_ClearSpedUp();
    TextRender_ClearAdvancedByInput();
    menu->paletteSwapTask = SysTask_Create(BattleMenu_TouchFeedbackTask, menu, kFeedbackPriority);
    return menu;
}

// Sets up the four lower-screen layers with blank tilemaps and no scroll. BattleMenu_LoadGraphics
// and BattleMenu_ShowScreen skip layers without a tilemap buffer, so this has to run before them.
void BattleMenu_InitBgLayers(BgConfig *config)
{
    if (config == nullptr) {
        return;
    }
    for (u32 i = 0; i < 4; i++) {
        const u32 layer = BATTLE_MENU_FIRST_LAYER + i;
        BgTemplate t {};
        t.bufferSize = BATTLE_MENU_TILEMAP_SIZE;
        t.screenSize = 1;
        // Each layer gets its own screen base, 12 to 15. One base block is 2 KB, the size of one
        // tilemap here, so the four don't overlap.
        t.screenBase = static_cast<u8>(12 + i);
        Bg_InitLayer(config, layer, &t, BG_TYPE_TEXT);
        Bg_FillTilemap(config, layer, BATTLE_MENU_BLANK_TILE);
        Bg_SetOffset(config, layer, BG_OP_SET_X, 0);
        Bg_SetOffset(config, layer, BG_OP_SET_Y, 0);
    }
}

void BattleMenu_FreeBgLayers(BgConfig *config)
{
    if (config == nullptr) {
        return;
    }
    for (u32 i = 0; i < 4; i++) {
        Bg_ToggleLayer(BATTLE_MENU_FIRST_LAYER + i, 0);
        Bg_FreeTilemapBuffer(config, BATTLE_MENU_FIRST_LAYER + i);
    }
}

// Loads the background tiles, type icons and, in a demo battle, the hand. The background and
// sprite parts are tested separately, so one can load without the other.
void BattleMenu_LoadGraphics(BattleMenu *menu)
{
    if (menu == nullptr || menu->system == nullptr || menu->system->undrawn) {
        return;
    }
    BattleSystem *system = menu->system;
    if (system->bgConfig != nullptr && Bg_GetTilemapBuffer(system->bgConfig, BATTLE_MENU_FIRST_LAYER) != nullptr) {
        Graphics_LoadBgTiles(BATTLE_BG_ARCHIVE, IsFixedLink(menu) ? kFixedLinkTiles : kTilesMember, system->bgConfig,
            BATTLE_MENU_FIRST_LAYER, 0, kTilesSize, 1, BATTLE_HEAP);
    }
    if (system->spriteSystem == nullptr || system->spriteManager == nullptr) {
        return;
    }
    TypeIcon_LoadCellAndAnim(system->spriteSystem, system->spriteManager, kTypeIconCells, kTypeIconCells);
    // With palette data the icon colours are loaded through it, so that it knows them too;
    // otherwise they go straight to the sprite palette.
    if (system->paletteData != nullptr) {
        TypeIcon_LoadPalettesToTarget(system->paletteData, PALETTE_KIND_SUB_OBJ, system->spriteSystem,
            system->spriteManager, VRAM_KIND_SUB_OBJ, kTypeIconPalettes);
    } else {
        TypeIcon_LoadPalettes(system->spriteSystem, system->spriteManager, VRAM_KIND_SUB_OBJ, kTypeIconPalettes);
    }
    for (u32 i = 0; i < BATTLE_MENU_MOVES; i++) {
        // One tile resource per move slot, with ids counting up from 20025, so the four buttons
        // can show different types.
        TypeIcon_LoadChars(system->spriteSystem, system->spriteManager, VRAM_KIND_SUB_OBJ, 0,
            static_cast<s32>(kTypeIconTiles + i));
    }
    if ((BattleTypeOf(menu) & BATTLE_BIT_DEMO) != 0) {
        PointingHand_LoadGraphics(system->spriteSystem, system->spriteManager, BATTLE_HEAP, system->paletteData,
            kHandTiles, kHandPalette, kHandCells, kHandAnimations);
        menu->handPointer = PointingHand_New(system->spriteSystem, system->spriteManager, BATTLE_HEAP, kHandTiles,
            kHandPalette, kHandCells, kHandAnimations, kHandPriority, 1);
    }
}

// Expects a valid menu, which BattleMenu_Delete has already checked.
void BattleMenu_UnloadGraphics(BattleMenu *menu)
{
    BattleSystem *system = menu->system;
    if (system == nullptr || system->spriteManager == nullptr) {
        return;
    }
    for (u32 i = 0; i < BATTLE_MENU_MOVES; i++) {
        TypeIcon_FreeChars(system->spriteManager, static_cast<s32>(kTypeIconTiles + i));
    }
    TypeIcon_FreePalettes(system->spriteManager, kTypeIconPalettes);
    TypeIcon_FreeCellAndAnim(system->spriteManager, kTypeIconCells, kTypeIconCells);
    if (menu->handPointer != nullptr) {
        PointingHand_Delete(menu->handPointer);
        menu->handPointer = nullptr;
        PointingHand_UnloadGraphics(system->spriteManager, kHandTiles, kHandPalette, kHandCells, kHandAnimations);
    }
}

// Switches to a screen in a fixed order: restore colours, queue changed tilemaps, record the
// screen, clear the old contents, run the builder, then schedule the layer change. An unknown
// screen number changes nothing.
void BattleMenu_ShowScreen(ArchiveHandle *, ArchiveHandle *objects, BattleMenu *menu, u32 screen, u32 force,
    const void *params)
{
    if (menu == nullptr || screen >= BATTLE_MENU_SCREENS) {
        return;
    }
    if (params != nullptr) {
        // Copies a fixed number of bytes, so the caller's block must be at least
        // BATTLE_MENU_PARAMS_SIZE long. With null the former parameters stay in use.
        std::memcpy(menu->params, params, BATTLE_MENU_PARAMS_SIZE);
    }
    menu->inputBlocked = 0;
    const BattleMenuScreen *previous = menu->screen >= 0 ? &kScreens[menu->screen] : nullptr;
    if (previous == nullptr) {
        // The first screen has nothing to compare with. Forcing it also keeps the tilemap test
        // below from reading through the null previous row.
        force = 1;
    }
    RestorePalette(menu);
    const BattleMenuScreen &row = kScreens[screen];
    BgConfig *config = ConfigOf(menu);
    for (u32 i = 0; i < 4; i++) {
        const s16 index = row.tilemaps[i];
        const u32 layer = BATTLE_MENU_FIRST_LAYER + i;
        // A tilemap already on its layer isn't loaded again unless forced: screens 1 and 3 both
        // use 1, 2 and 0, so going between them copies none. The test for -1 stands first because
        // the index is used on the tilemap array later in the condition.
        if (index == -1 || (force == 0 && previous->tilemaps[i] == index) || config == nullptr
            || Bg_GetTilemapBuffer(config, layer) == nullptr || menu->tilemaps[index] == nullptr) {
            continue;
        }
        Bg_LoadTilemapBuffer(config, layer, menu->tilemaps[index], BATTLE_MENU_TILEMAP_SIZE);
        Bg_ScheduleTilemapCopy(config, layer);
    }
    BattleSystem *system = menu->system;
    // The label palette is loaded once; later screens find it by its id and skip this.
    if (objects != nullptr && system != nullptr && system->spriteManager != nullptr
        && SpriteSystem_GetPaletteProxy(system->spriteManager, BATTLE_MENU_LABEL_PALETTE) == nullptr) {
        if (system->paletteData != nullptr) {
            SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(system->paletteData, PALETTE_KIND_SUB_OBJ,
                system->spriteSystem, system->spriteManager, objects, kLabelPaletteMember, 0, kLabelPalettes,
                VRAM_KIND_SUB_OBJ, BATTLE_MENU_LABEL_PALETTE);
        } else {
            SpriteSystem_LoadPaletteFromOpenArchive(system->spriteSystem, system->spriteManager, objects,
                kLabelPaletteMember, 0, kLabelPalettes, VRAM_KIND_SUB_OBJ, BATTLE_MENU_LABEL_PALETTE);
        }
    }
    menu->screen = static_cast<s8>(screen);
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, kPlaneBg1, kPlaneBg0 | kPlaneBg1 | kPlaneBg2 | kPlaneBg3, 8, 12);
    BattleMenu_ClearScreen(menu);
    if (row.builder != nullptr) {
        row.builder(menu, screen, force);
    }
    // Several screen changes before the task runs share one task, which reads the menu's screen
    // when it starts.
    if (menu->layerTask == nullptr) {
        menu->layerTask = SysTask_CreateOnIrqList(ApplyLayerSettings, menu, kLayerTaskPriority);
    }
}

// Returns the result of a chosen button or -1 for none. On screen 1 a touch at x 200, y 170 finds
// button 2, whose result 3 goes to the response, while the cursor memory receives the button
// number 2.
s32 BattleMenu_Poll(BattleMenu *menu)
{
    if (menu == nullptr || menu->screen < 0) {
        Debug_AssertFailed();
        return -1;
    }
    const BattleMenuScreen &row = kScreens[menu->screen];
    // A screen without boxes, or one whose input is blocked, simply has no answer; that isn't a
    // failed check.
    if (row.hitBoxes == nullptr || menu->inputBlocked == 1) {
        return -1;
    }
    if (row.results == nullptr) {
        Debug_AssertFailed();
        return -1;
    }
    bool keys = false;
    s32 button;
    if ((BattleTypeOf(menu) & BATTLE_BIT_DEMO) != 0) {
        button = BattleMenu_GetDemoInput(menu);
    } else {
        // Touch comes first, and keys are read only when no box was touched.
        button = FindTouchedBox(row.hitBoxes);
        if (button == -1) {
            button = BattleMenu_HandleKeys(menu);
            keys = true;
        }
    }
    // Key handlers and the demo also supply button numbers, so the range is checked before
    // indexing the results.
    if (button < 0 || static_cast<u32>(button) >= CountHitBoxes(row.hitBoxes)) {
        return -1;
    }
    s32 result = row.results[button];
    if (row.response != nullptr) {
        // The response may replace the result, or return -1 to refuse the button; the cursor then
        // stays as it is.
        result = row.response(menu, result);
    }
    if (result == -1) {
        return -1;
    }
    if (row.remember != nullptr) {
        row.remember(menu, button);
    }
    menu->cursorShown = 0;
    menu->cursorRow = 0;
    menu->cursorColumn = 0;
    if (menu->cursor != nullptr) {
        CursorFrame_Hide(menu->cursor);
    }
    // Remembers how the choice was made. After a key press the next screen shows its cursor at
    // once, through the test in BattleMenu_HandleKeys.
    menu->keyMode = keys ? 1 : 0;
    return result;
}

// While the cursor is hidden, a key press only reveals it and chooses nothing; the following calls
// pass input to the screen's handler.
s32 BattleMenu_HandleKeys(BattleMenu *menu)
{
    const BattleMenuScreen &row = kScreens[menu->screen];
    if (row.keys == nullptr) {
        return -1;
    }
    if (menu->cursorShown == 0) {
        if (menu->keyMode != 1 && (Input_NewKeys() & kKeyReveal) == 0) {
            return -1;
        }
        // The sound belongs to a reveal by key press. A cursor carried over from the last screen
        // appears silently.
        if (menu->keyMode == 0) {
            Sound_PlayEffect(kCursorSound);
        }
        menu->cursorShown = 1;
        menu->keyMode = 0;
        // The argument 1 tells the handler that the cursor has just appeared; later calls pass 0.
        row.keys(menu, 1);
        return -1;
    }
    return row.keys(menu, 0);
}

// Plays the demo's choices in order: button 0 first, then button 1. A third step outside the bag
// case fails a check and gives no button.
s32 BattleMenu_GetDemoInput(BattleMenu *menu)
{
    s32 button = -1;
    if (menu->system != nullptr && menu->system->displayByte != 0) {
        button = DemoTapBag(menu);
    } else if (menu->demoStep == 0) {
        button = DemoTap(menu, 128, 60, 0);
    } else if (menu->demoStep == 1) {
        button = DemoTap(menu, 64, 22, 1);
    } else {
        Debug_AssertFailed();
    }
    // A finished tap resets the hand's state, so the next step begins by placing the hand again.
    if (button != -1) {
        menu->demoSubStep = 0;
        menu->demoFrames = 0;
        menu->demoStep++;
    }
    return button;
}

// Idle means no press animation is running; a missing menu counts as idle, so callers don't wait
// for it.
u32 BattleMenu_IsIdle(const BattleMenu *menu)
{
    return menu == nullptr || menu->pressTask == nullptr ? 1 : 0;
}

u32 BattleMenu_IsSettled(const BattleMenu *)
{
    return 1;
}

void BattleMenu_SetActive(BattleMenu *, u32)
{
}

u32 BattleMenu_GetKeyMode(const BattleMenu *menu)
{
    return menu != nullptr ? menu->keyMode : 0;
}

void BattleMenu_SetKeyMode(BattleMenu *menu, u32 keyMode)
{
    if (menu != nullptr) {
        menu->keyMode = static_cast<u8>(keyMode);
    }
}

u32 BattleMenu_IsBackButton(const BattleMenu *menu)
{
    return menu != nullptr ? menu->backFlag : 0;
}

BattleSystem *BattleMenu_GetBattleSystem(BattleMenu *menu)
{
    return menu->system;
}

// Clears the screen, rows and graphics while the system and the menu's fields can still be read,
// then frees the buffers and tasks. The background layers are left to BattleMenu_FreeBgLayers.
void BattleMenu_Delete(BattleMenu *menu)
{
    if (menu == nullptr) {
        return;
    }
    // Hands the key mode back to the place it was read from, so the next menu made with the same
    // pointer continues with it.
    if (menu->keyModeOut != nullptr) {
        *menu->keyModeOut = menu->keyMode;
    }
    BattleMenu_ClearScreen(menu);
    BattleMenu_DeleteBallRows(menu);
    BattleMenu_UnloadGraphics(menu);
    if (menu->labelManager != nullptr) {
        TextSprite_FreeManager(menu->labelManager);
    }
    if (menu->pulseTask != nullptr) {
        SysTask_Remove(menu->pulseTask);
    }
    for (u8 *tilemap : menu->tilemaps) {
        if (tilemap != nullptr) {
            Heap_Free(tilemap);
        }
    }
    BattleMenu_FreeMoveCaches(menu);
    for (u16 *colours : { menu->savedPalette, menu->normalColours, menu->pressedColours }) {
        if (colours != nullptr) {
            Heap_Free(colours);
        }
    }
    if (menu->paletteSwapTask != nullptr) {
        SysTask_Remove(menu->paletteSwapTask);
    }
    if (menu->pressTask != nullptr) {
        BattleMenu_StopPressAnimation(menu);
    }
    // A layer change may still be waiting; left in place, its task would read the freed menu.
    if (menu->layerTask != nullptr) {
        SysTask_Remove(menu->layerTask);
    }
    Heap_Free(menu);
}
