// The acting round's lower screen: the title, an empty waiting screen, the
// move screen with the player's four moves and the judge screen with the
// three judges and a back button. The player touches a button or moves a
// four-corner cursor with the keys; a chosen button flashes and sinks for
// a moment before the screen is cleared.
#include "game/contests/acting_round.h"

#include "game/contests/contest_effect.h"
#include "game/contests/visual_round.h"
#include "game/data/creature/creature.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_sprite.h"
#include "g2d_resource/g2d_records.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kPressPriority = 1300;
constexpr u32 kFlashPriority = 1320;
constexpr u32 kCursorSound = 1500;
// Stands for no blocked move, no flash row, no type colours and a label that belongs to no button.
// Button numbers run from 0 to 3, so it matches none of them.
constexpr u8 kNone = 255;
// A layer without a tilemap on the screen in question; that layer is hidden.
constexpr u8 kNoMap = 255;
constexpr u32 kMaxHearts = 6;

// CursorHook treats a result of STEP_RIGHT or more as a movement, so the directions must stay
// above STEP_A and STEP_B.
enum CursorResult : u32 {
    STEP_NONE = 0,
    STEP_A = 1,
    STEP_B = 2,
    STEP_RIGHT = 16,
    STEP_LEFT = 32,
    STEP_UP = 64,
    STEP_DOWN = 128,
};

struct Button {
    TouchShape rect;
    s32 value;
    u8 flashRow;
};

// Each table ends at a top of 255.
constexpr TouchShape kMoveRects[] = {
    { { 8, 96, 8, 120 } },
    { { 8, 96, 136, 248 } },
    { { 104, 192, 8, 120 } },
    { { 104, 192, 136, 248 } },
    { { TOUCH_SHAPE_END, 0, 0, 0 } },
};
// Three judges side by side above a back button across the full width, which is number 3. The
// values are top, bottom, left and right in pixels.
constexpr TouchShape kJudgeRects[] = {
    { { 8, 128, 0, 80 } },
    { { 8, 128, 88, 168 } },
    { { 8, 128, 176, 255 } },
    { { 136, 192, 0, 255 } },
    { { TOUCH_SHAPE_END, 0, 0, 0 } },
};
// The BG palette row of each button. Every button has its own row, so a flash brightens one button
// and leaves the others alone.
constexpr u8 kMoveFlashRows[4] = { 4, 5, 6, 7 };
constexpr u8 kJudgeFlashRows[4] = { 0, 1, 2, 3 };

constexpr u8 kMoveGrid[2][2] = { { 0, 1 }, { 2, 3 } };
// The back button fills the whole lower row. Steps sideways along it lead to the same button,
// which StepCursor treats as no movement.
constexpr u8 kJudgeGrid[2][3] = { { 0, 1, 2 }, { 3, 3, 3 } };

// What a screen needs: its tile member, which of the two palettes it uses, a tilemap per layer,
// and its number of buttons. Zero buttons makes Poll return at once.
struct ScreenRow {
    u8 characters; // archive 45 member
    u8 palette;
    u8 maps[4]; // tilemap index of sub layers 4-7
    u8 buttons;
};
// Indexed by the PANEL_SCREEN values. The last three rows share tile member 11 and map 4, so
// changing between them leaves both in place.
constexpr ScreenRow kScreens[4] = {
    { 9, 0, { 1, kNoMap, 0, kNoMap }, 0 },
    { 11, 1, { kNoMap, kNoMap, 4, kNoMap }, 0 },
    { 11, 1, { 2, kNoMap, 4, kNoMap }, 4 },
    { 11, 1, { 3, kNoMap, 4, kNoMap }, 4 },
};

constexpr u32 kSubLayer = 4; // sub layers 4-7
// A lower number is drawn in front, so layer 7 lies on top, then 5, then 4 with the buttons, and 6
// at the back.
constexpr u8 kSubPriorities[4] = { 2, 1, 3, 0 };
constexpr u8 kMapMembers[5] = { 8, 7, 6, 10, 29 };
constexpr u8 kPaletteMembers[2] = { 31, 40 };
constexpr u8 kCharacterMembers[2] = { 9, 11 };
constexpr u32 kMapBytes = 0x800;
// Ends exactly where the first tilemap begins: screen base 12 times 0x800 bytes is 0x6000. More
// tiles would run into the maps.
constexpr u32 kCharacterBytes = 0x6000;
constexpr u32 kGreyColour = 128; // palette index 1
constexpr u32 kMapWidth = 32;

// The buttons' faces on sub layer 4 and the move categories' colours.
struct ButtonLook {
    u16 released;
    u16 pressed;
    u16 empty;
};
struct PanelLook {
    ButtonLook tiles;
    u16 categories[5][16];
};
constexpr PanelLook kLook = {
    { 1, 2, 3 },
    {
        // 0: light, 1: red, 2: blue, 3: pink, 4: green; colour 1 the face,
        // 2 its rim, 3 the sunk face.
        { 0, 0x6F7B, 0x4210, 0x56B5, 0x7FFF, 0, 0, 0x0000, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0x2D7F, 0x0C17, 0x1CDA, 0x7FFF, 0, 0, 0x0000, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0x7E6B, 0x5D40, 0x6DC6, 0x7FFF, 0, 0, 0x0000, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0x5EDF, 0x3457, 0x499B, 0x7FFF, 0, 0, 0x0000, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0x2FEB, 0x1AA0, 0x2346, 0x7FFF, 0, 0, 0x0000, 0, 0, 0, 0, 0, 0, 0, 0 },
    },
};

// The panel's sprites, all on the lower screen.
enum PanelResource : u8 {
    // Bits of panel->resources, each set only after its set has loaded. Drawing and unloading test
    // the bit instead of trying the load again.
    RES_PALETTES = 1,
    RES_MARK = 2,
    RES_HEARTS = 4,
    RES_ICONS = 8,
    RES_CURSOR = 16,
};
// Numbers are reused across kinds of resource: 33014 is the mark's cells and also the first icon's
// characters. A cells number also serves for the matching animation bank.
enum PanelId : s32 {
    ID_PANEL_PALETTE = 33007, // three palettes: hearts, icons, head-judge mark
    ID_LABEL_PALETTE = 33008,
    ID_CURSOR_PALETTE = 33009,
    ID_ICON_CELLS = 33012,
    ID_HEART_CELLS = 33013,
    ID_MARK_CELLS = 33014,
    ID_ICON_CHARS = 33014, // + move slot
    ID_CURSOR_CELLS = 33016,
    ID_HEART_CHARS = 33018,
    ID_MARK_CHARS = 33019,
    ID_CURSOR_CHARS = 33021,
};
constexpr u32 kPanelPaletteMember = 4;
constexpr u32 kLabelPaletteMember = 9;
constexpr u8 kMarkMembers[3] = { 42, 43, 44 };  // characters, cells, animations
constexpr u8 kHeartMembers[3] = { 45, 46, 47 };
constexpr u8 kIconCellMembers[2] = { 49, 50 };
constexpr u8 kIconCharMembers[5] = { 48, 52, 51, 53, 54 }; // by category
constexpr u32 kCursorArchive = 27;
constexpr u8 kCursorMembers[4] = { 80, 250, 251, 252 }; // palette, characters, cells, animations
constexpr u32 kCursorPriority = 40000;
constexpr u32 kHeartOffset = 0;
constexpr u32 kIconOffset = 1;
constexpr u32 kMarkOffset = 2;
constexpr u32 kLabelFontSmall = 0;
constexpr u32 kLabelFontLarge = 2;
constexpr u32 kNameColours = 0x010708;
constexpr u32 kLineColours = 0x010200;
constexpr u32 kJudgeColours = 0x01090A;
constexpr u32 kBackEntry = 53;
constexpr u32 kTypeColourMember = 38;
constexpr u32 kTypeColourRow = 2; // sub BG colours 32-47

// Tests archive, member number and size before a load is tried, so absent data leads to a log line
// or a left-out sprite.
bool HasObjMember(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) > 4;
}

// Null means that the panel has no sprites at all; callers take it as the sign to skip their
// sprite work.
SpriteManager *PanelSprites(const ContestPanel *panel)
{
    return panel->data->display.spriteSystem != nullptr ? panel->data->display.spriteManager : nullptr;
}

// Loads characters, cells and animations in that order from three member numbers. All three are
// checked before the first load, so a missing member is found while nothing of the set is in place
// yet.
bool LoadSet(ContestPanel *panel, u32 archive, const u8 members[3], s32 chars, s32 cells, int charsCompressed,
    int banksCompressed)
{
    SpriteSystem *system = panel->data->display.spriteSystem;
    SpriteManager *manager = PanelSprites(panel);
    for (u32 i = 0; i < 3; i++) {
        if (!HasObjMember(archive, members[i])) {
            Contest_Log("acting round: panel sprite member %u of archive %u missing or short", members[i], archive);
            return false;
        }
    }
    return SpriteSystem_LoadChars(system, manager, archive, members[0], charsCompressed, SPRITE_SCREEN_SUB, chars)
        && SpriteSystem_LoadCellBank(system, manager, archive, members[1], banksCompressed, cells)
        && SpriteSystem_LoadCellAnimBank(system, manager, archive, members[2], banksCompressed, cells);
}

// A sub-screen sprite at x, y, its animation advanced once; null without
// its resources.
SpriteHandle *AddPanelSprite(ContestPanel *panel, s32 chars, s32 palette, s32 cells, u32 offset, s16 x, s16 y,
    u32 animation = 0)
{
    SpriteManager *manager = PanelSprites(panel);
    if (manager == nullptr) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.sequence = static_cast<u16>(animation);
    t.priority = 0;
    // Picks one of the palettes inside the loaded palette resource, which is how hearts, icons and
    // the mark share a single resource.
    t.palette = static_cast<s32>(offset);
    t.screen = SPRITE_SCREEN_SUB;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = chars;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = palette;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = cells;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = cells;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    t.bgPriority = 0;
    SpriteHandle *handle = SpriteSystem_AddSprite(panel->data->display.spriteSystem, manager, &t);
    // A handle without a sprite is of no use to callers, so they get either a working handle or
    // null.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        SpriteHandle_TickAnimation(handle);
    }
    return handle;
}

void LoadSpriteResources(ContestPanel *panel)
{
    SpriteSystem *system = panel->data->display.spriteSystem;
    SpriteManager *manager = PanelSprites(panel);
    if (manager == nullptr) {
        return;
    }
    // Replaces only the sprite mapping bits of the lower screen's control register and keeps the
    // rest. It is done before the characters are loaded, so that they are laid out for the mapping
    // they will be shown with.
    DisplayRegisters.sub.dispcnt = (DisplayRegisters.sub.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_32K;
    const u32 archive = CONTEST_OBJ_ARCHIVE;
    // Both palettes are required by what follows: without them the function stops and no mark,
    // heart or icon is loaded. The three sets after this are independent, and one that fails only
    // leaves out its own sprites.
    if (HasObjMember(archive, kPanelPaletteMember) && HasObjMember(archive, kLabelPaletteMember)
        && SpriteSystem_LoadPalette(system, manager, archive, kPanelPaletteMember, 0, 3, SPRITE_SCREEN_SUB,
               ID_PANEL_PALETTE)
            >= 0
        && SpriteSystem_LoadPalette(system, manager, archive, kLabelPaletteMember, 0, 1, SPRITE_SCREEN_SUB,
               ID_LABEL_PALETTE)
            >= 0) {
        panel->resources |= RES_PALETTES;
    } else {
        Contest_Log("acting round: the panel's sprite palettes (archive 46 members 4, 9) missing; no panel sprites");
        return;
    }
    if (LoadSet(panel, archive, kMarkMembers, ID_MARK_CHARS, ID_MARK_CELLS, 1, 1)) {
        panel->resources |= RES_MARK;
    }
    if (LoadSet(panel, archive, kHeartMembers, ID_HEART_CHARS, ID_HEART_CELLS, 1, 1)) {
        panel->resources |= RES_HEARTS;
    }
    // Only the shared cells and animations are loaded here. The characters depend on each move's
    // category and follow in ContestPanel_PrepareTexts.
    if (HasObjMember(archive, kIconCellMembers[0]) && HasObjMember(archive, kIconCellMembers[1])
        && SpriteSystem_LoadCellBank(system, manager, archive, kIconCellMembers[0], 1, ID_ICON_CELLS)
        && SpriteSystem_LoadCellAnimBank(system, manager, archive, kIconCellMembers[1], 1, ID_ICON_CELLS)) {
        panel->resources |= RES_ICONS;
    }
}

// Runs as a task and advances the four corners only while the cursor is shown.
void CursorTask(SysTask *, void *context)
{
    auto *panel = static_cast<ContestPanel *>(context);
    if (panel->cursorShown == 0) {
        return;
    }
    for (u32 c = 0; c < 4; c++) {
        if (panel->cursorSprites[c] != nullptr) {
            SpriteHandle_TickAnimation(panel->cursorSprites[c]);
        }
    }
}

// The cursor's resources from archive 27 and its five hidden sprites.
void CreateCursor(ContestPanel *panel)
{
    SpriteSystem *system = panel->data->display.spriteSystem;
    SpriteManager *manager = PanelSprites(panel);
    if (manager == nullptr) {
        return;
    }
    bool ok = true;
    for (u32 member : kCursorMembers) {
        // The first failure sticks: the checks and loads after it are skipped, and the cursor is
        // then left out as a whole.
        ok = ok && HasObjMember(kCursorArchive, member);
    }
    ok = ok
        && SpriteSystem_LoadPalette(system, manager, kCursorArchive, kCursorMembers[0], 0, 1, SPRITE_SCREEN_SUB,
               ID_CURSOR_PALETTE)
            >= 0
        && LoadSet(panel, kCursorArchive, kCursorMembers + 1, ID_CURSOR_CHARS, ID_CURSOR_CELLS, 1, 0);
    if (!ok) {
        Contest_Log("acting round: the panel's cursor (archive 27 members 80, 250-252) missing; it is not drawn");
        return;
    }
    panel->resources |= RES_CURSOR;
    for (SpriteHandle *&sprite : panel->cursorSprites) {
        sprite = AddPanelSprite(panel, ID_CURSOR_CHARS, ID_CURSOR_PALETTE, ID_CURSOR_CELLS, 0, 0, 0);
        if (sprite != nullptr) {
            SpriteHandle_SetDrawFlag(sprite, 0);
        }
    }
    // The task exists only once the resources are there, and its pointer tells PrepareTexts that
    // the cursor need not be built again.
    panel->cursorTask = SysTask_Create(CursorTask, panel, kCursorPriority);
}

// The sprites are kept and only hidden, so DrawCursor can bring them back without loading
// anything.
void HideCursor(ContestPanel *panel)
{
    panel->cursorShown = 0;
    for (SpriteHandle *sprite : panel->cursorSprites) {
        if (sprite != nullptr) {
            SpriteHandle_SetDrawFlag(sprite, 0);
        }
    }
}

// Null when the bank is not there: the label is then left out.
String *NewText(u32 bank, u32 entry)
{
    // Checks archive, bank number and bank size first. The string returned belongs to the caller,
    // who must free it.
    if (!Archive_Exists(ARCHIVE_ID_MESSAGES) || bank >= Archive_GetMemberCountById(ARCHIVE_ID_MESSAGES)
        || Archive_GetMemberSizeById(ARCHIVE_ID_MESSAGES, bank) == 0) {
        return nullptr;
    }
    return MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, bank, entry, CONTEST_ACTING_HEAP);
}

// A label in the next free slot; the count goes up even when it cannot
// be drawn, so the screen's bookkeeping stays the same undrawn.
void AddLabel(ContestPanel *panel, const String *text, u32 font, u32 colours, s32 x, s32 y, u32 centred, u8 button)
{
    if (panel->labels >= CONTEST_PANEL_LABELS) {
        Debug_AssertFailed();
        return;
    }
    // The count and the label's home position are recorded before the test whether it can be
    // drawn. MoveWithPress later works from this recorded position.
    const u32 i = panel->labels++;
    panel->labelX[i] = static_cast<s16>(x);
    panel->labelY[i] = static_cast<s16>(y);
    panel->labelCentred[i] = static_cast<u8>(centred);
    panel->labelButton[i] = button;
    if (text == nullptr || panel->textSprites == nullptr || (panel->resources & RES_PALETTES) == 0) {
        return;
    }
    ContestLabelTemplate t {};
    t.heapId = CONTEST_ACTING_HEAP;
    t.bg = panel->data->display.bg;
    t.spriteManager = PanelSprites(panel);
    t.textSprites = panel->textSprites;
    t.font = font;
    t.colours = colours;
    t.paletteId = ID_LABEL_PALETTE;
    t.x = x;
    t.y = y;
    t.centred = static_cast<u8>(centred);
    t.spritePriority = 0;
    t.screen = SPRITE_SCREEN_SUB;
    ContestLabel_Create(&t, &panel->labelSlots[i], text);
}

// Takes over the sprite, deletes the one that held the slot and notes its home position. A null
// sprite empties the slot.
void SetSprite(ContestPanel *panel, u32 i, SpriteHandle *sprite, s16 x, s16 y)
{
    if (panel->sprites[i] != nullptr) {
        SpriteHandle_Delete(panel->sprites[i]);
    }
    panel->sprites[i] = sprite;
    panel->spriteX[i] = x;
    panel->spriteY[i] = y;
}

void DeleteScreenSprites(ContestPanel *panel)
{
    for (u32 i = 0; i < CONTEST_PANEL_SPRITES; i++) {
        SetSprite(panel, i, nullptr, 0, 0);
    }
    for (ContestLabel &label : panel->labelSlots) {
        ContestLabel_Delete(&label);
    }
}

// The pressed button's labels and sprites dy pixels from where they were put.
void MoveWithPress(ContestPanel *panel, s32 dy)
{
    // The offset is applied to the recorded home positions, not to where things are now, so an
    // offset of -2 followed by -1 ends at -1 and not at -3.
    const u32 button = panel->pressValue;
    for (u32 i = 0; i < panel->labels && i < CONTEST_PANEL_LABELS; i++) {
        if (panel->labelButton[i] == button) {
            ContestLabel_SetPosition(&panel->labelSlots[i], panel->labelX[i], panel->labelY[i] + dy,
                panel->labelCentred[i]);
        }
    }
    const auto move = [&](u32 i) {
        if (panel->sprites[i] != nullptr) {
            SpriteHandle_SetPosition(panel->sprites[i], panel->spriteX[i],
                static_cast<s16>(panel->spriteY[i] + dy));
        }
    };
    // On the move screen a button owns its icon, in slot 0 to 3, and six heart slots after
    // CONTEST_PANEL_FIRST_HEART. Button 2 therefore moves slot 2 and the hearts 12 to 17. Slots
    // without a sprite are skipped.
    if (panel->screen == PANEL_SCREEN_MOVES) {
        move(button & 3);
        for (u32 h = 0; h < kMaxHearts; h++) {
            move(CONTEST_PANEL_FIRST_HEART + (button & 3) * kMaxHearts + h);
        }
    } else if (button == panel->data->manager->headJudgeSlot) {
        // The mark stands on the head judge's button, so it moves only when that button was
        // pressed.
        move(CONTEST_PANEL_MARK);
    }
}

// Null while the panel runs undrawn, even if the stage has layers.
BgConfig *PanelBg(const ContestPanel *panel)
{
    return panel->drawn != 0 ? panel->data->display.bg : nullptr;
}

bool HasPanelMember(u32 member, u32 minimum)
{
    return member < Archive_GetMemberCountById(CONTEST_BG_ARCHIVE)
        && Archive_GetMemberSizeById(CONTEST_BG_ARCHIVE, member) >= minimum;
}

// Keeps a copy of the row's normal colours before loading them. PaintFlash starts from this copy,
// so the flash neither builds up nor loses the original. A row is 16 colours of two bytes, hence
// 32 bytes per row.
void PaintRow(ContestPanel *panel, u32 row, const u16 colours[16])
{
    std::memcpy(panel->rowColours[row & 7], colours, 32);
    Bg_LoadPalette(kSubLayer, colours, 32, (row & 7) * 32);
}

// Blends the row's colours toward white by level / 16.
void PaintFlash(ContestPanel *panel, u32 row, u32 level)
{
    u16 colours[16];
    for (u32 c = 0; c < 16; c++) {
        const u16 from = panel->rowColours[row & 7][c];
        u16 out = 0;
        // Goes through the three five-bit channels of a colour. At level 10 a channel of 11
        // becomes 11 + 20 * 10 / 16 = 23, and 31 stays 31. Level 0 gives the stored colour back.
        for (u32 shift = 0; shift < 15; shift += 5) {
            const u32 v = (from >> shift) & 31;
            out = static_cast<u16>(out | ((v + (31 - v) * level / 16) << shift));
        }
        colours[c] = out;
    }
    // The blend goes to the palette only; rowColours keeps the normal colours for the next level.
    Bg_LoadPalette(kSubLayer, colours, 32, (row & 7) * 32);
}

// Fills a button's rectangle with one tile in the button's palette row. Pixels become tiles of 8,
// with the size rounded up: move button 1 starts at column 17, row 1 and is 14 wide and 11 high.
void FillButton(ContestPanel *panel, const TouchShape &r, u16 tile, u32 row)
{
    BgConfig *bg = PanelBg(panel);
    if (bg == nullptr) {
        return;
    }
    const u32 left = r.rect.left / 8;
    const u32 top = r.rect.top / 8;
    u32 width = (r.rect.right - r.rect.left + 7) / 8;
    u32 height = (r.rect.bottom - r.rect.top + 7) / 8;
    // Keeps the rectangle inside the visible 32 by 24 tiles, so that it cannot run over the edge
    // of the map.
    width = left + width > kMapWidth ? kMapWidth - left : width;
    height = top + height > 24 ? 24 - top : height;
    Bg_FillTilemapRect(bg, kSubLayer, tile, static_cast<u8>(left), static_cast<u8>(top), static_cast<u8>(width),
        static_cast<u8>(height), static_cast<u8>(row & 15));
    Bg_ScheduleTilemapCopy(bg, kSubLayer);
}

u32 Columns(u32 screen)
{
    return screen == PANEL_SCREEN_MOVES ? 2 : 3;
}

// The button number at a grid cell, which is also the index into the touch rectangles and the
// flash rows.
u8 CellValue(u32 screen, u32 column, u32 row)
{
    return screen == PANEL_SCREEN_MOVES ? kMoveGrid[row & 1][column & 1] : kJudgeGrid[row & 1][column % 3];
}

const TouchShape *Rects(u32 screen)
{
    return screen == PANEL_SCREEN_MOVES ? kMoveRects : kJudgeRects;
}

// Column and row of the last choice, kept separately for the move screen and the judge screen so
// that each opens where the player left it.
u8 *RememberedCell(ContestPanel *panel)
{
    return panel->screen == PANEL_SCREEN_MOVES ? panel->moveCell : panel->judgeCell;
}

// Deletes the current screen's sprites and labels and resets the records about them. The layers,
// colours and remembered cells are not touched.
void ClearScreen(ContestPanel *panel)
{
    DeleteScreenSprites(panel);
    panel->headMark = 0;
    std::memset(panel->hearts, 0, sizeof panel->hearts);
    std::memset(panel->icons, 0, sizeof panel->icons);
    panel->labels = 0;
    panel->pressOffset = 0;
}

void DrawCursor(ContestPanel *panel)
{
    const TouchShape &r = Rects(panel->screen)[CellValue(panel->screen, panel->cursorColumn, panel->cursorRow)];
    // The cursor sits 8 pixels inside the button on each side: move button 0 gives top 16, bottom
    // 88, left 16 and right 112.
    panel->cursorRect[0] = static_cast<u8>(r.rect.top + 8);
    panel->cursorRect[1] = static_cast<u8>(r.rect.bottom - 8);
    panel->cursorRect[2] = static_cast<u8>(r.rect.left + 8);
    panel->cursorRect[3] = static_cast<u8>(r.rect.right - 8);
    panel->cursorShown = 1;
    const s16 xs[2] = { panel->cursorRect[2], panel->cursorRect[3] };
    const s16 ys[2] = { panel->cursorRect[0], panel->cursorRect[1] };
    for (u32 c = 0; c < 4; c++) {
        if (SpriteHandle *sprite = panel->cursorSprites[c]) {
            SpriteHandle_SetAnimation(sprite, c);
            // Bit 0 of the corner number picks left or right, bit 1 top or bottom, so corner 2 is
            // the lower left. Each corner also plays the animation of its own number.
            SpriteHandle_SetPosition(sprite, xs[c & 1], ys[c >> 1]);
            SpriteHandle_SetDrawFlag(sprite, 1);
        }
    }
}

void PlayCursorSound(ContestPanel *panel)
{
    panel->sounds++;
    ContestActingEffects_PlaySound(panel->data, kCursorSound);
}

// One grid step: the first new press of up, down, left, right, A, B.
u32 StepCursor(ContestPanel *panel, u32 columns, u32 rows)
{
    const u32 keys = Input_NewKeys();
    const u32 screen = panel->screen;
    const s32 oldColumn = panel->cursorColumn;
    const s32 oldRow = panel->cursorRow;
    s32 column = oldColumn;
    s32 row = oldRow;
    u32 result = STEP_NONE;
    // The chain handles one key per call; if several are new at once, the earlier test wins, with
    // up first and B last.
    if ((keys & INPUT_KEY_UP) != 0) {
        result = STEP_UP;
        row = row > 0 ? row - 1 : row;
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        result = STEP_DOWN;
        row = row + 1 < static_cast<s32>(rows) ? row + 1 : row;
    } else if ((keys & INPUT_KEY_LEFT) != 0) {
        result = STEP_LEFT;
        column = column > 0 ? column - 1 : column;
    } else if ((keys & INPUT_KEY_RIGHT) != 0) {
        result = STEP_RIGHT;
        column = column + 1 < static_cast<s32>(columns) ? column + 1 : column;
    } else if ((keys & INPUT_KEY_A) != 0) {
        return STEP_A;
    } else if ((keys & INPUT_KEY_B) != 0) {
        return STEP_B;
    } else {
        return STEP_NONE;
    }
    // A step that stays on the same button is undone. On the judge screen this keeps the column
    // while the back button is selected, so going up returns to the judge the player came from.
    if (CellValue(screen, static_cast<u32>(column), static_cast<u32>(row))
        == CellValue(screen, static_cast<u32>(oldColumn), static_cast<u32>(oldRow))) {
        column = oldColumn;
        row = oldRow;
    }
    // At an edge, or on the same button, there is no sound and no redraw.
    if (column == oldColumn && row == oldRow) {
        return STEP_NONE;
    }
    panel->cursorColumn = static_cast<u8>(column);
    panel->cursorRow = static_cast<u8>(row);
    PlayCursorSound(panel);
    return result;
}

// Mode 1 places the cursor at the remembered cell; mode 0 moves it.
s32 CursorHook(ContestPanel *panel, u32 mode)
{
    const u32 screen = panel->screen;
    if (mode == 1) {
        u8 *cell = RememberedCell(panel);
        panel->cursorColumn = cell[0];
        panel->cursorRow = cell[1];
        // The remembered slot may hold no move now; the cursor then starts at the first cell.
        if (screen == PANEL_SCREEN_MOVES && panel->moves[CellValue(screen, cell[0], cell[1])] == 0) {
            panel->cursorColumn = 0;
            panel->cursorRow = 0;
        }
        DrawCursor(panel);
        return -1;
    }
    const u32 step = StepCursor(panel, Columns(screen), 2);
    if (step >= STEP_RIGHT) {
        DrawCursor(panel);
        return -1;
    }
    if (step == STEP_A) {
        // A gives the button under the cursor. Whether it may be chosen is decided afterwards by
        // ConfirmMove or ConfirmJudge.
        return CellValue(screen, panel->cursorColumn, panel->cursorRow);
    }
    if (step == STEP_B) {
        // B means back, which only the judge screen offers; on the move screen it is ignored.
        return screen == PANEL_SCREEN_JUDGES ? PANEL_BACK : -1;
    }
    return -1;
}

// The keys have two stages. While keyMode is 0, a first key press only brings up the cursor and
// chooses nothing; from the next call on, the keys move it and confirm.
s32 PollKeys(ContestPanel *panel)
{
    if (panel->keyMode == 0) {
        const u32 keys = INPUT_KEY_A | INPUT_KEY_B | INPUT_KEY_X | INPUT_KEY_Y | INPUT_KEY_UP | INPUT_KEY_DOWN
            | INPUT_KEY_LEFT | INPUT_KEY_RIGHT;
        // keysFlag is set when the last choice was made with the keys. The cursor then appears on
        // the new screen by itself, without a key press and without the sound.
        if (panel->keysFlag == 0 && (Input_NewKeys() & keys) == 0) {
            return -1;
        }
        if (panel->keysFlag == 0) {
            PlayCursorSound(panel);
        }
        panel->keyMode = 1;
        panel->keysFlag = 0;
        CursorHook(panel, 1);
        return -1;
    }
    return CursorHook(panel, 0);
}

// The button's movement over three frames: the pressed tile with its contents 2 pixels up, the
// released tile with them 1 pixel up, then the screen is cleared. The task ends itself after the
// third.
void PressTask(SysTask *task, void *context)
{
    auto *panel = static_cast<ContestPanel *>(context);
    panel->pressFrame++;
    const TouchShape &r = (panel->screen == PANEL_SCREEN_MOVES ? kMoveRects : kJudgeRects)[panel->pressValue & 3];
    if (panel->pressFrame == 1) {
        panel->pressOffset = -2;
        FillButton(panel, r, kLook.tiles.pressed, panel->flashRow);
        MoveWithPress(panel, panel->pressOffset);
    } else if (panel->pressFrame == 2) {
        panel->pressOffset = -1;
        FillButton(panel, r, kLook.tiles.released, panel->flashRow);
        MoveWithPress(panel, panel->pressOffset);
    } else {
        ClearScreen(panel);
        // The pointer is cleared together with the task, since ContestPanel_IsIdle and StartPress
        // read it to see whether a press is still running.
        panel->pressTask = nullptr;
        SysTask_Remove(task);
    }
}

void FlashTask(SysTask *task, void *context)
{
    auto *panel = static_cast<ContestPanel *>(context);
    // The flash starts strongest and its last level is 0, which puts the row's normal colours
    // back.
    static constexpr u8 kLevels[3] = { 10, 5, 0 };
    panel->flashLevel = kLevels[panel->flashFrame < 3 ? panel->flashFrame : 2];
    if (panel->drawn != 0) {
        PaintFlash(panel, panel->flashRow, panel->flashLevel);
    }
    // The frames are counted even when nothing is drawn, so an undrawn panel becomes idle after
    // the same number of frames.
    if (++panel->flashFrame >= 3) {
        panel->flashTask = nullptr;
        SysTask_Remove(task);
    }
}

// Starts the two animations of a chosen button. Only one press can run at a time, because both
// tasks share the press fields of the panel; a second one is refused.
void StartPress(ContestPanel *panel, u32 value, u8 flashRow)
{
    if (panel->pressTask != nullptr || panel->flashTask != nullptr) {
        Debug_AssertFailed();
        return;
    }
    panel->pressValue = static_cast<u8>(value);
    panel->pressFrame = 0;
    panel->flashRow = flashRow;
    panel->flashFrame = 0;
    panel->pressTask = SysTask_Create(PressTask, panel, kPressPriority);
    panel->flashTask = SysTask_Create(FlashTask, panel, kFlashPriority);
}

s32 ConfirmMove(ContestPanel *panel, s32 value, u8 flashRow)
{
    const u32 v = static_cast<u32>(value);
    // The value arrives as -1 when nothing was touched, which turns into a large unsigned number
    // and fails the first test. An empty slot and the blocked move are refused as well, without
    // any animation.
    if (v > 3 || panel->moves[v] == 0 || v == panel->blocked) {
        return -1;
    }
    StartPress(panel, v, flashRow);
    return value;
}

s32 ConfirmJudge(ContestPanel *panel, s32 value, u8 flashRow)
{
    // Values outside 0 to 3, -1 among them, pass through unchanged and start no press.
    if (static_cast<u32>(value) > 3) {
        return value;
    }
    StartPress(panel, static_cast<u32>(value), flashRow);
    return value;
}

void EnterMoveScreen(ContestPanel *panel)
{
    ContestActingRoundData *data = panel->data;
    const u32 own = data->manager->ownId & 3;
    panel->blocked = kNone;
    // The selectable moves are counted before any is blocked, because the last move is blocked
    // only if there is another choice. With one move, used last turn, the count is 0 and it stays
    // open.
    u32 selectable = 0;
    for (u32 m = 0; m < 4; m++) {
        selectable += panel->moves[m] != 0 && ContestActingRound_IsMoveSelectable(&data->turnState, own, panel->moves[m])
            ? 1
            : 0;
    }
    for (u32 m = 0; m < 4; m++) {
        // An empty slot is greyed from the start; the blocked move joins it below.
        panel->greyed[m] = panel->moves[m] == 0 ? 1 : 0;
        if (panel->moves[m] == 0) {
            continue;
        }
        // The two columns of text are 128 pixels apart and the two rows 96, the same distances as
        // between the touch rectangles.
        const s16 x = static_cast<s16>(m % 2 == 0 ? 19 : 147);
        const s16 y = static_cast<s16>(m / 2 == 0 ? 0 : 96);
        AddLabel(panel, panel->texts[3 * m], kLabelFontLarge, kNameColours, x, 32 + y, 0, static_cast<u8>(m));
        AddLabel(panel, panel->texts[3 * m + 1], kLabelFontSmall, kLineColours, x, 64 + y, 0, static_cast<u8>(m));
        AddLabel(panel, panel->texts[3 * m + 2], kLabelFontSmall, kLineColours, x, 80 + y, 0, static_cast<u8>(m));
        // A creature with no other choice may repeat its last move.
        if (selectable != 0 && !ContestActingRound_IsMoveSelectable(&data->turnState, own, panel->moves[m])
            && panel->blocked == kNone) {
            panel->blocked = static_cast<u8>(m);
            panel->greyed[m] = 1;
        }
        panel->icons[m] = 1;
        // One heart for every 10 points of appeal, at most six: an appeal of 40 gives four hearts,
        // at x 63, 71, 79 and 87 in the left column.
        const u32 hearts = ContestEffect_GetAppeal(panel->effects[m]) / 10;
        panel->hearts[m] = static_cast<u8>(hearts > kMaxHearts ? kMaxHearts : hearts);
        // An icon needs two things: this slot's own characters, noted as bit m in iconChars, and
        // the cells the four icons share.
        if ((panel->iconChars & 1u << m) != 0 && (panel->resources & RES_ICONS) != 0) {
            const s16 ix = static_cast<s16>(m % 2 == 0 ? 39 : 167);
            const s16 iy = static_cast<s16>(m / 2 == 0 ? 48 : 144);
            SetSprite(panel, m,
                AddPanelSprite(panel, ID_ICON_CHARS + static_cast<s32>(m), ID_PANEL_PALETTE, ID_ICON_CELLS,
                    kIconOffset, ix, iy),
                ix, iy);
        }
        for (u32 h = 0; h < panel->hearts[m] && (panel->resources & RES_HEARTS) != 0; h++) {
            const s16 hx = static_cast<s16>((m % 2 == 0 ? 63 : 191) + 8 * h);
            const s16 hy = static_cast<s16>(m / 2 == 0 ? 52 : 148);
            SetSprite(panel, CONTEST_PANEL_FIRST_HEART + m * kMaxHearts + h,
                AddPanelSprite(panel, ID_HEART_CHARS, ID_PANEL_PALETTE, ID_HEART_CELLS, kHeartOffset, hx, hy), hx, hy);
        }
    }
    // Everything above is also recorded for an undrawn panel; only the painting below needs the
    // layers.
    if (panel->drawn == 0) {
        return;
    }
    for (u32 m = 0; m < 4; m++) {
        const u32 row = kMoveFlashRows[m];
        if (panel->greyed[m] != 0) {
            // Grey is a ready-made row of 16 colours in the second palette, starting at colour
            // 128.
            PaintRow(panel, row, panel->subPalettes[1] + kGreyColour);
        } else {
            // A category without colours of its own uses those of category 0.
            PaintRow(panel, row, kLook.categories[panel->categories[m] < 5 ? panel->categories[m] : 0]);
        }
        FillButton(panel, kMoveRects[m], panel->moves[m] == 0 ? kLook.tiles.empty : kLook.tiles.released, row);
    }
}

void EnterJudgeScreen(ContestPanel *panel)
{
    for (u32 j = 0; j < CONTEST_JUDGES; j++) {
        // Centres of 40, 128 and 216 put each name in the middle of its judge's rectangle. Texts
        // 12 to 14 are the judges' names.
        AddLabel(panel, panel->texts[12 + j], kLabelFontLarge, kJudgeColours, static_cast<s32>(40 + 88 * j), 72, 1,
            static_cast<u8>(j));
    }
    String *back = NewText(CONTEST_WORD_BANK, kBackEntry);
    AddLabel(panel, back, kLabelFontSmall, kLineColours, 128, 164, 1, PANEL_BACK);
    if (back != nullptr) {
        // The string is only needed while the label is made, so it is freed here; the judges'
        // names stay in panel->texts.
        String_Free(back);
    }
    panel->headMark = 1;
    const u32 head = panel->data->manager->headJudgeSlot;
    if ((panel->resources & RES_MARK) != 0 && head < CONTEST_JUDGES) {
        const s16 x = static_cast<s16>(88 * head + 40);
        SetSprite(panel, CONTEST_PANEL_MARK,
            AddPanelSprite(panel, ID_MARK_CHARS, ID_PANEL_PALETTE, ID_MARK_CELLS, kMarkOffset, x, 96), x, 96);
    }
}

// Member 38's row of the contest type into sub BG colours 32-47.
void LoadTypeColours(ContestPanel *panel, u32 type)
{
    if (panel->drawn == 0 || !HasPanelMember(kTypeColourMember, 8)) {
        return;
    }
    ArchiveHandle *archive = Archive_Open(CONTEST_BG_ARCHIVE, CONTEST_ACTING_HEAP);
    if (archive == nullptr) {
        return;
    }
    PaletteBlock *palette = nullptr;
    void *file = Graphics_GetPaletteDataFromOpenArchive(archive, kTypeColourMember, &palette, CONTEST_ACTING_HEAP);
    // Each type has 32 bytes, and the size test asks for the whole row: type 2 needs a palette of
    // at least 96 bytes. A shorter one leaves the colours as they are and typeRow unset.
    const u32 from = type * 32;
    if (file != nullptr && palette != nullptr && palette->colors != nullptr && palette->size >= from + 32) {
        PaintRow(panel, kTypeColourRow, static_cast<const u16 *>(palette->colors) + type * 16);
        panel->typeRow = static_cast<u8>(type);
    } else {
        Contest_Log("acting round: member 38 of archive 45 has no colours for type %u", type);
    }
    if (file != nullptr) {
        // The file is freed only after PaintRow has taken the colours from it.
        Heap_Free(file);
    }
    Archive_Close(archive);
}

void EnterTitleScreen(ContestPanel *panel)
{
    const ContestManager *manager = panel->data->manager;
    for (u32 line = 0; line < 2; line++) {
        const u32 entry = line == 0 ? Contest_GetRankNameEntry(manager->rank, manager->mode, manager->linked)
                                    : Contest_GetTypeNameEntry(manager->type, manager->mode);
        String *text = NewText(CONTEST_WORD_BANK, entry);
        // The title's lines belong to no button, so they are tagged with kNone.
        AddLabel(panel, text, kLabelFontSmall, kLineColours, 128, line == 0 ? 127 : 159, 1, kNone);
        if (text != nullptr) {
            String_Free(text);
        }
    }
    panel->typeRow = kNone;
    if (manager->type < CONTEST_TYPE_COUNT) {
        LoadTypeColours(panel, manager->type);
    }
}

} // namespace

// Builds the panel with as much as it can load. Missing layers or sprites do not stop it: the
// panel still takes input and keeps its records. Null is returned only when there is no memory for
// the panel itself.
ContestPanel *ContestPanel_Create(ContestActingRoundData *data)
{
    auto *panel = static_cast<ContestPanel *>(Heap_AllocFromHead(CONTEST_ACTING_HEAP, sizeof(ContestPanel)));
    if (panel == nullptr) {
        return nullptr;
    }
    // Zeroed memory makes each pointer null, which the clean-up code relies on to tell what was
    // really created.
    std::memset(panel, 0, sizeof *panel);
    panel->data = data;
    // With no screen shown yet, the first ContestPanel_ShowScreen loads everything whatever its
    // force argument says.
    panel->screen = PANEL_SCREEN_NONE;
    panel->blocked = kNone;
    std::memset(panel->layerMaps, kNoMap, sizeof panel->layerMaps);
    panel->typeRow = kNone;
    ContestPanel_InitBgLayers(panel);
    LoadSpriteResources(panel);
    if (PanelSprites(panel) != nullptr) {
        panel->textSprites = TextSprite_NewManager(CONTEST_PANEL_LABELS, CONTEST_ACTING_HEAP);
    }
    // The large font is loaded only if nobody has done so already. fontLoaded remembers that this
    // panel did it, so that Delete unloads the font only in that case.
    if (!Font_IsLoaded(kLabelFontLarge) && Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_Load(kLabelFontLarge, CONTEST_ACTING_HEAP);
        panel->fontLoaded = 1;
    }
    return panel;
}

// Reads the tilemaps and palettes into memory and sets up the four lower layers. It is all or
// nothing: drawn becomes 1 only at the very end, and any failure before that leaves an undrawn
// panel.
void ContestPanel_InitBgLayers(ContestPanel *panel)
{
    BgConfig *bg = panel->data->display.bg;
    if (bg == nullptr) {
        Contest_Log("acting round: the panel runs undrawn without the stage's layers");
        return;
    }
    for (u32 member : kMapMembers) {
        if (!HasPanelMember(member, 8)) {
            Contest_Log("acting round: panel member %u of archive 45 missing or short; the panel runs undrawn", member);
            return;
        }
    }
    for (u32 member : { kPaletteMembers[0], kPaletteMembers[1], kCharacterMembers[0], kCharacterMembers[1] }) {
        if (!HasPanelMember(member, 8)) {
            Contest_Log("acting round: panel member %u of archive 45 missing or short; the panel runs undrawn", member);
            return;
        }
    }
    ArchiveHandle *archive = Archive_Open(CONTEST_BG_ARCHIVE, CONTEST_ACTING_HEAP);
    if (archive == nullptr) {
        Contest_Log("acting round: archive 45 cannot be opened; the panel runs undrawn");
        return;
    }
    bool ok = true;
    for (u32 i = 0; i < 5 && ok; i++) {
        panel->maps[i] = static_cast<u16 *>(Heap_AllocFromHead(CONTEST_ACTING_HEAP, kMapBytes));
        ScreenBlock *screen = nullptr;
        void *file = Graphics_GetScreenDataFromOpenArchive(archive, kMapMembers[i], 1, &screen, CONTEST_ACTING_HEAP);
        ok = panel->maps[i] != nullptr && file != nullptr && screen != nullptr;
        if (ok) {
            // Cleared first, so a shorter map in the archive leaves zeros after its end; a longer
            // one is cut at 0x800 bytes.
            std::memset(panel->maps[i], 0, kMapBytes);
            std::memcpy(panel->maps[i], screen->entries, screen->size < kMapBytes ? screen->size : kMapBytes);
        } else {
            Contest_Log("acting round: panel tilemap %u of archive 45 unreadable; the panel runs undrawn",
                kMapMembers[i]);
        }
        // The file may have been read even when the step failed, so it is freed on both paths.
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    for (u32 i = 0; i < 2 && ok; i++) {
        panel->subPalettes[i] = static_cast<u16 *>(Heap_AllocFromHead(CONTEST_ACTING_HEAP, 512));
        PaletteBlock *palette = nullptr;
        void *file = Graphics_GetPaletteDataFromOpenArchive(archive, kPaletteMembers[i], &palette, CONTEST_ACTING_HEAP);
        ok = panel->subPalettes[i] != nullptr && file != nullptr && palette != nullptr && palette->colors != nullptr;
        if (ok) {
            std::memset(panel->subPalettes[i], 0, 512);
            std::memcpy(panel->subPalettes[i], palette->colors, palette->size < 512 ? palette->size : 512);
        } else {
            Contest_Log("acting round: panel palette %u of archive 45 unreadable; the panel runs undrawn",
                kPaletteMembers[i]);
        }
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    Archive_Close(archive);
    if (!ok) {
        // drawn is still 0 here, so this frees only the buffers read so far and leaves the layers
        // alone.
        ContestPanel_FreeBgLayers(panel);
        return;
    }
    for (u32 i = 0; i < 4; i++) {
        BgTemplate t {};
        t.bufferSize = kMapBytes;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        // Each map takes 0x800 bytes, 32 by 32 entries of two bytes, so the four layers use bases
        // 12 to 15.
        t.screenBase = static_cast<u8>(12 + i); // above the 0x6000 bytes of tiles
        t.charBase = 0;
        t.priority = kSubPriorities[i];
        Bg_InitLayer(bg, kSubLayer + i, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(bg, kSubLayer + i);
        Bg_SetOffset(bg, kSubLayer + i, BG_OP_SET_X, 0);
        Bg_SetOffset(bg, kSubLayer + i, BG_OP_SET_Y, 0);
    }
    panel->drawn = 1;
}

// Gives back the layers if they were set up, and then the buffers. The pointers are set to null,
// so a second call, as from Delete after a failed set-up, finds nothing to free.
void ContestPanel_FreeBgLayers(ContestPanel *panel)
{
    BgConfig *bg = panel->data->display.bg;
    if (panel->drawn != 0 && bg != nullptr) {
        for (u32 i = 0; i < 4; i++) {
            Bg_ToggleLayer(kSubLayer + i, 0);
            Bg_FreeTilemapBuffer(bg, kSubLayer + i);
        }
    }
    panel->drawn = 0;
    for (u16 *&map : panel->maps) {
        if (map != nullptr) {
            Heap_Free(map);
            map = nullptr;
        }
    }
    for (u16 *&palette : panel->subPalettes) {
        if (palette != nullptr) {
            Heap_Free(palette);
            palette = nullptr;
        }
    }
}

// Gathers what the move and judge screens show. Each move has three texts from index 3 * m, its
// name and two description lines, and the judges' names follow from 12. Texts of an earlier call
// are freed first.
void ContestPanel_PrepareTexts(ContestPanel *panel, const u16 moves[4])
{
    if (panel == nullptr || moves == nullptr) {
        return;
    }
    for (String *&text : panel->texts) {
        if (text != nullptr) {
            String_Free(text);
            text = nullptr;
        }
    }
    SpriteManager *manager = PanelSprites(panel);
    for (u32 m = 0; m < 4; m++) {
        panel->moves[m] = moves[m];
        panel->effects[m] = moves[m] != 0 ? static_cast<u8>(ContestActing_GetMoveEffect(moves[m])) : 0;
        panel->categories[m] = moves[m] != 0 ? static_cast<u8>(ContestActing_GetMoveCategory(moves[m])) : 0;
        // An empty slot keeps null texts and zero values, and EnterMoveScreen passes it over.
        if (moves[m] == 0) {
            continue;
        }
        panel->texts[3 * m] = NewText(MESSAGE_BANK_MOVE_NAMES, moves[m]);
        u16 first = 0;
        u16 second = 0;
        ContestEffect_GetDescriptionEntries(panel->effects[m], &first, &second);
        panel->texts[3 * m + 1] = NewText(CONTEST_EFFECT_TEXT_BANK, first);
        panel->texts[3 * m + 2] = NewText(CONTEST_EFFECT_TEXT_BANK, second);
        // The icon's characters by category; one above 4 has none.
        const u32 category = panel->categories[m];
        if (category > 4) {
            Contest_Log("acting round: move %u has category %u; its panel icon is left out", moves[m], category);
            continue;
        }
        // The bit in iconChars keeps a second call from loading the same resource number again.
        if (manager != nullptr && (panel->resources & RES_ICONS) != 0 && (panel->iconChars & 1u << m) == 0
            && HasObjMember(CONTEST_OBJ_ARCHIVE, kIconCharMembers[category])
            && SpriteSystem_LoadChars(panel->data->display.spriteSystem, manager, CONTEST_OBJ_ARCHIVE,
                kIconCharMembers[category], 1, SPRITE_SCREEN_SUB, ID_ICON_CHARS + static_cast<s32>(m))) {
            panel->iconChars = static_cast<u8>(panel->iconChars | 1u << m);
        }
    }
    const ContestManager *contest = panel->data->manager;
    for (u32 j = 0; j < CONTEST_JUDGES; j++) {
        const u8 *row = contest->judges[j].bytes;
        // The entry number is stored low byte first: bytes 44 and 1 mean entry 300.
        panel->texts[12 + j] = NewText(CONTEST_JUDGE_BANK, static_cast<u32>(row[0] | row[1] << 8));
    }
    if (panel->cursorTask == nullptr) {
        CreateCursor(panel);
    }
}

// Switches the screen in a fixed order: palette, tilemaps, the screen's own contents, tiles, and
// last the layers' visibility. Maps and tiles already in place are not loaded again unless force
// is 1. The counters go on even when nothing is drawn.
void ContestPanel_ShowScreen(ContestPanel *panel, u32 screen, u32 force, u32 callerValue)
{
    if (panel == nullptr || screen > PANEL_SCREEN_JUDGES) {
        Debug_AssertFailed();
        return;
    }
    panel->callerValue = callerValue;
    // Kept from before the change, to tell below whether the tiles differ from those in place.
    const u8 previousCharacters = panel->characters;
    if (panel->screen == PANEL_SCREEN_NONE) {
        force = 1;
    }
    const ScreenRow &row = kScreens[screen];
    BgConfig *bg = PanelBg(panel);
    if (bg != nullptr) {
        for (u32 layer = 0; layer < 4; layer++) {
            Bg_SetPriority(kSubLayer + layer, kSubPriorities[layer]);
        }
        // The whole palette goes in before the screen's contents are built, since those repaint
        // single rows for the buttons; loaded later, it would wipe them out. rowColours gets the
        // same base, so a row not repainted still flashes from its right colours.
        Bg_LoadPalette(kSubLayer, panel->subPalettes[row.palette & 1], 512, 0);
        std::memcpy(panel->rowColours, panel->subPalettes[row.palette & 1], sizeof panel->rowColours);
    }
    for (u32 layer = 0; layer < 4; layer++) {
        if (row.maps[layer] == kNoMap) {
            continue;
        }
        // From the waiting screen to the moves, the first layer gets map 2 while the third already
        // has map 4 and is left alone. This has to happen before EnterMoveScreen, whose FillButton
        // writes into the first layer's tilemap.
        if (force == 1 || panel->layerMaps[layer] != row.maps[layer]) {
            panel->mapLoads++;
            if (bg != nullptr) {
                Bg_LoadTilemapBuffer(bg, kSubLayer + layer, panel->maps[row.maps[layer]], kMapBytes);
                Bg_ScheduleTilemapCopy(bg, kSubLayer + layer);
            }
        }
        panel->layerMaps[layer] = row.maps[layer];
    }
    for (u32 layer = 0; layer < 4; layer++) {
        if (row.maps[layer] == kNoMap) {
            // A hidden layer forgets its map, so the next screen that uses the layer loads it
            // again.
            panel->layerMaps[layer] = kNoMap;
        }
    }
    panel->screen = static_cast<u8>(screen);
    ClearScreen(panel);
    switch (screen) {
    case PANEL_SCREEN_TITLE:
        EnterTitleScreen(panel);
        break;
    case PANEL_SCREEN_MOVES:
        EnterMoveScreen(panel);
        break;
    case PANEL_SCREEN_JUDGES:
        EnterJudgeScreen(panel);
        break;
    default:
        break;
    }
    if (force == 1 || previousCharacters != row.characters) {
        panel->characterLoads++;
        panel->characters = row.characters;
        if (bg != nullptr) {
            Graphics_LoadBgTiles(CONTEST_BG_ARCHIVE, row.characters, bg, kSubLayer, 0, kCharacterBytes, 1,
                CONTEST_ACTING_HEAP);
        }
    }
    if (bg != nullptr) {
        for (u32 layer = 0; layer < 4; layer++) {
            // A layer is visible only if this screen gives it a map. It comes last, when maps and
            // tiles have been handed over.
            Bg_ToggleLayer(kSubLayer + layer, row.maps[layer] != kNoMap ? 1 : 0);
        }
    }
}

// Called for input while a screen is up. It returns the chosen button, or -1 when nothing was
// chosen or the choice was refused. A touch takes precedence, and the keys are read only without
// one.
s32 ContestPanel_Poll(ContestPanel *panel)
{
    if (panel == nullptr || panel->screen == PANEL_SCREEN_NONE) {
        Debug_AssertFailed();
        return -1;
    }
    if (kScreens[panel->screen].buttons == 0) {
        return -1;
    }
    const u32 screen = panel->screen;
    const TouchShape *rects = Rects(screen);
    bool keys = false;
    s32 i = Touch_GetPressedRect(rects);
    if (i < 0) {
        i = PollKeys(panel);
        keys = true;
    }
    s32 value = -1;
    u8 flashRow = kNone;
    if (i >= 0 && i < 4) {
        value = i;
        flashRow = screen == PANEL_SCREEN_MOVES ? kMoveFlashRows[i] : kJudgeFlashRows[i];
    }
    // From here on -1 covers both no input and a refused move; an accepted button has started its
    // press animation.
    value = screen == PANEL_SCREEN_MOVES ? ConfirmMove(panel, value, flashRow) : ConfirmJudge(panel, value, flashRow);
    if (value != -1) {
        u8 *cell = RememberedCell(panel);
        if (keys) {
            cell[0] = panel->cursorColumn;
            cell[1] = panel->cursorRow;
        } else {
            for (u32 r = 0; r < 2; r++) {
                // Finds the cell of the touched button. The columns run from right to left and the
                // search does not stop early, so the leftmost match stays: the back button is
                // remembered as column 0, row 1. The condition tests c before lowering it, which
                // lets an unsigned counter reach 0.
                for (u32 c = Columns(screen); c-- > 0;) {
                    if (CellValue(screen, c, r) == static_cast<u32>(i)) {
                        cell[0] = static_cast<u8>(c);
                        cell[1] = static_cast<u8>(r);
                    }
                }
            }
        }
        // Ends the key stage for this screen. The cursor must be called up again on the next one,
        // unless keysFlag says the player is using the keys.
        panel->keyMode = 0;
        panel->cursorRow = 0;
        panel->cursorColumn = 0;
        HideCursor(panel);
        panel->keysFlag = keys ? 1 : 0;
        panel->keyChoices = static_cast<u16>(panel->keyChoices + (keys ? 1 : 0));
    }
    return value;
}

// Idle means that both tasks of a press have ended, so a new press can be started. No panel at all
// counts as idle too.
bool ContestPanel_IsIdle(const ContestPanel *panel)
{
    return panel == nullptr || (panel->pressTask == nullptr && panel->flashTask == nullptr);
}

// Takes the panel apart in the order of use: first the tasks, which hold a pointer to it, then
// sprites and labels, then what those were made from, and the panel's own memory last.
void ContestPanel_Delete(ContestPanel *panel)
{
    if (panel == nullptr) {
        return;
    }
    if (panel->pressTask != nullptr) {
        SysTask_Remove(panel->pressTask);
    }
    if (panel->flashTask != nullptr) {
        SysTask_Remove(panel->flashTask);
    }
    // The labels go before the text sprite manager they were created with.
    ClearScreen(panel);
    if (panel->cursorTask != nullptr) {
        SysTask_Remove(panel->cursorTask);
    }
    for (SpriteHandle *sprite : panel->cursorSprites) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
        }
    }
    if (panel->textSprites != nullptr) {
        TextSprite_FreeManager(panel->textSprites);
    }
    if (SpriteManager *manager = PanelSprites(panel)) {
        // By now the cursor's sprites are deleted, so its characters, palette and banks are no
        // longer in use.
        if ((panel->resources & RES_CURSOR) != 0) {
            SpriteSystem_UnloadChars(manager, ID_CURSOR_CHARS);
            SpriteSystem_UnloadPalette(manager, ID_CURSOR_PALETTE);
            SpriteSystem_UnloadCellBank(manager, ID_CURSOR_CELLS);
            SpriteSystem_UnloadCellAnimBank(manager, ID_CURSOR_CELLS);
        }
    }
    for (String *text : panel->texts) {
        if (text != nullptr) {
            String_Free(text);
        }
    }
    if (panel->fontLoaded != 0) {
        Font_Unload(kLabelFontLarge);
    }
    ContestPanel_FreeBgLayers(panel);
    Heap_Free(panel);
}
