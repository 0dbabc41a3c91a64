/*
 * Fills and empties the menu's lower screen. A builder takes the byte block in menu->params where
 * its screen has one, picks message ids, and puts captions up through BattleMenu_AddLabel, which
 * turns text into a sprite kept in a numbered slot of menu->labels. The command screen also gets a
 * creature icon with its own animation task, and its variants build the full screen first and then
 * blank or hide parts of it. BattleMenu_ClearScreen must run before another screen is built,
 * because filled label and icon slots fail a check. A separate task drives the playback screen's
 * end button from showing it to stopping the playback.
 */
#include "game/battle/menu/battle_menu.h"

#include "game/battle/battle_screens.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/menu/cursor_frame.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "game/system/window/small_ui.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"
#include "image_proxy/vram_location.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u8 kColoursA[3] = { 1, 2, 3 };
constexpr u8 kColoursB[3] = { 4, 5, 6 };
constexpr u8 kColoursC[3] = { 7, 8, 9 };
constexpr u8 kColoursD[3] = { 10, 11, 12 };
constexpr u8 kColoursE[3] = { 1, 2, 0 };
constexpr u32 kFontCaption = 2;
constexpr u32 kFontNotice = 0;
constexpr u32 kCaptionPalette = 2;
constexpr u32 kNoticePalette = 4;
// A label's top sits 8 pixels above its centre line on the lower screen,
// which lies 272 pixels down the sprite plane; text sprites add 192 for it.
constexpr s32 kTextSpriteSubOffset = 192;
constexpr s32 kLabelRise = BATTLE_MENU_SUB_OFFSET - 8 - kTextSpriteSubOffset;
constexpr u32 kLabelPriority = 100;
constexpr u32 kIconPriority = 100;
constexpr u32 kIconTaskPriority = 1300;
constexpr s32 kIconPalettes = 20022;
// Registered for both the cell bank and the animation bank, which is why the icon's resource list
// names this id twice.
constexpr s32 kIconCells = 20021;
// First of three consecutive tile ids: the player kinds share this one, and the two single enemy
// kinds take the next two. BattleMenu_UnloadScreenResources walks the same three, so a further id
// has to be added in both places.
constexpr s32 kIconTilesBase = 20036;
constexpr u32 kIconPaletteMember = 0;
constexpr u32 kIconCellMember = 4;
constexpr u32 kIconAnimMember = 3;
constexpr u32 kIconBarWidth = 48;
// The icon slots' places (slot = battler type, types 2-5 less 2).
constexpr s16 kIconPlaces[4][2] = { { 60, 116 }, { 196, 56 }, { 196, 116 }, { 60, 56 } };
constexpr u32 kCaptionLength = 100;
constexpr u32 kPlaybackScreenMember = 46;
constexpr u32 kEndButtonPriority = 1000;
constexpr u32 kEndSound = 1501;
constexpr u32 kEndDelay = 9;
constexpr u32 kFrameBaseTile = 32;
constexpr u32 kPlaneBg0 = 1;
constexpr u32 kPlaneBg1 = 2;
constexpr u32 kPlaneBg2 = 4;
constexpr u32 kPlaneBg3 = 8;
constexpr u32 kPlanesAll = kPlaneBg0 | kPlaneBg1 | kPlaneBg2 | kPlaneBg3;

// Packs three colour indices into one word, the first in bits 16-23 and the last in bits 0-7, so {
// 1, 2, 3 } becomes 0x010203.
u32 Colours(const u8 colours[3])
{
    return static_cast<u32>(colours[0]) << 16 | static_cast<u32>(colours[1]) << 8 | colours[2];
}

BattleSystem *SystemOf(BattleMenu *menu)
{
    return menu->system;
}

// The common gate for making sprites. It covers each pointer that BattleMenu_AddLabel and the icon
// code go on to use without a test of their own, so a new dependency there belongs in this
// condition too.
bool CanDraw(BattleMenu *menu)
{
    BattleSystem *system = menu->system;
    return system != nullptr && !system->undrawn && system->spriteSystem != nullptr
        && system->spriteManager != nullptr && system->bgConfig != nullptr && menu->labelManager != nullptr;
}

// A data tree without the icon archive shows no creature icon (rather than
// asking for the cartridge).
bool CanDrawIcons(BattleMenu *menu)
{
    return CanDraw(menu) && Archive_Exists(CREATURE_ICON_ARCHIVE);
}

// The caller owns the returned string and must free it. Null comes back without a battle system or
// a message loader, and callers treat that as "no caption".
String *NewMessage(BattleMenu *menu, u32 id)
{
    BattleSystem *system = SystemOf(menu);
    return system != nullptr && system->msgLoader != nullptr ? MessageLoader_GetNewString(system->msgLoader, id)
                                                             : nullptr;
}

void AddCaption(BattleMenu *menu, u32 slot, u32 id, const u8 colours[3], s32 x, s32 y)
{
    String *text = NewMessage(menu, id);
    if (text == nullptr) {
        return;
    }
    BattleMenu_AddLabel(menu, slot, text, kFontCaption, colours, kCaptionPalette, BATTLE_MENU_LABEL_PALETTE, x, y, 1,
        nullptr);
    // The text can go at once because BattleMenu_AddLabel has already printed it into a window's
    // pixels when it returns.
    String_Free(text);
}

// Message id with the block's move name in template slot 0.
String *NewMoveMessage(BattleMenu *menu, u32 id, u32 move)
{
    BattleSystem *system = SystemOf(menu);
    String *entry = NewMessage(menu, id);
    // A non-null entry proves that the system exists, since NewMessage returns null without one,
    // so the order of these two tests protects the read of strTemplate. Without a template the raw
    // message is returned, with its name slot unfilled.
    if (entry == nullptr || system->strTemplate == nullptr) {
        return entry;
    }
    StringTemplate_SetMoveName(system->strTemplate, 0, move);
    String *text = String_New(kCaptionLength, BATTLE_HEAP);
    if (text != nullptr) {
        StringTemplate_Format(system->strTemplate, text, entry);
    }
    // Only the unformatted message is freed here. The formatted copy passes to the caller, and is
    // null if it could not be allocated.
    String_Free(entry);
    return text;
}

// Runs once a frame with the sprite handle itself as its data, so the task has to be removed
// before that handle is deleted.
void IconTask(SysTask *, void *data)
{
    SpriteHandle_TickAnimation(static_cast<SpriteHandle *>(data));
}

// Blanks tile rows 16-23, the bottom 64 pixel lines, over the given columns of the first menu
// layer. It changes the layer's buffer only and leaves menu->tilemaps as they are.
void FillRows(BattleMenu *menu, u32 firstColumn, u32 columns)
{
    BgConfig *config = menu->system != nullptr ? menu->system->bgConfig : nullptr;
    if (config == nullptr || Bg_GetTilemapBuffer(config, BATTLE_MENU_FIRST_LAYER) == nullptr) {
        return;
    }
    Bg_FillTilemapRect(config, BATTLE_MENU_FIRST_LAYER, BATTLE_MENU_BLANK_TILE, static_cast<u8>(firstColumn), 16,
        static_cast<u8>(columns), 8, BG_FILL_TILE_AS_IS);
}

// The end button's state: 0 shows the playback screen, 1 waits until the menu is idle, 2 waits for
// the press, 3 counts the delay, and 4 does nothing more until the owner deletes the task.
struct EndButtonTask {
    BattleSystem *system;
    u8 state;
    s16 frames;
};

void RunEndButton(SysTask *, void *data)
{
    auto *record = static_cast<EndButtonTask *>(data);
    // Fetched again on each run rather than kept in the record, so the task follows whatever menu
    // the system holds at that moment.
    BattleMenu *menu = record->system->bottomScreen;
    if (menu == nullptr) {
        Debug_AssertFailed();
        return;
    }
    switch (record->state) {
    case 0:
        BattleMenu_ShowScreen(nullptr, nullptr, menu, BATTLE_MENU_PLAYBACK, 0, nullptr);
        record->state = 1;
        break;
    case 1:
        // Presses are not polled until the menu has finished putting the new screen up.
        if (BattleMenu_IsIdle(menu) != 0) {
            record->state = 2;
        }
        break;
    case 2:
        // A touch while ending is not allowed is lost.
        if (BattleSystem_CanStopPlayback(record->system) && BattleMenu_Poll(menu) == 1) {
            Sound_PlayEffect(kEndSound);
            record->state = 3;
        }
        break;
    case 3:
        // The count begins on the run after the press, so the ninth such run stops the playback.
        // Moving on to state 4 keeps the stop from being asked for twice.
        if (++record->frames >= static_cast<s16>(kEndDelay)) {
            BattleSystem_StopPlayback(record->system, 0);
            record->state = 4;
        }
        break;
    default:
        break;
    }
}

} // namespace

// Gives the width in pixels and in tiles rounded up: 17 pixels need 3 tiles and 16 need 2. A null
// string or a width that is not positive gives 0 for both, which BattleMenu_AddLabel takes as
// nothing to draw.
BattleMenuTextWidth BattleMenu_MeasureText(const String *string, u32 font)
{
    const s32 width = string != nullptr ? Font_GetStringWidth(font, string, 0) : 0;
    const u32 pixels = width > 0 ? static_cast<u32>(width) : 0;
    return { pixels, pixels / 8 + (pixels % 8 != 0 ? 1 : 0) };
}

// Makes the text sprite for one slot, either by printing the string into a temporary window or
// from an already rendered window, in which case string, font and colours are not read. A slot out
// of range or in use is a failed check. Every other obstacle leaves the slot empty without
// complaint, so callers must test labels[slot].sprite before using it. A rendered window stays the
// caller's.
void BattleMenu_AddLabel(BattleMenu *menu, u32 slot, const String *string, u32 font, const u8 colours[3],
    u32 paletteOffset, s32 paletteId, s32 x, s32 y, u32 centred, const MoveButtonWindow *rendered)
{
    if (slot >= BATTLE_MENU_LABELS || menu->labels[slot].sprite != nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (!CanDraw(menu)) {
        return;
    }
    BattleSystem *system = menu->system;
    Window temporary;
    // Initialised even when a rendered window is used, so that its pixels can be tested after the
    // off-screen window is requested.
    Window_Init(&temporary);
    const Window *window = &temporary;
    u32 width;
    if (rendered != nullptr) {
        window = &rendered->window;
        width = rendered->pixels;
    } else {
        const BattleMenuTextWidth measured = BattleMenu_MeasureText(string, font);
        if (measured.tiles == 0) {
            return;
        }
        width = measured.pixels;
        Window_AddOffscreen(system->bgConfig, &temporary, static_cast<u8>(measured.tiles), 2, 0, 0);
        if (temporary.pixels == nullptr) {
            return;
        }
        TextPrinter_AddWithColors(&temporary, font, string, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, Colours(colours),
            nullptr);
    }
    if (window->pixels == nullptr) {
        return;
    }
    BattleMenuLabel &label = menu->labels[slot];
    const u32 size = TextSprite_GetCharSize(window, SPRITE_SCREEN_SUB, BATTLE_HEAP);
    CharTransferRange range {};
    // The sprite's characters need their own space in the lower screen's object memory. It is
    // reserved before the sprite is made, and the temporary window has to be released on this way
    // out as well.
    if (CharTransfer_AllocSpace(static_cast<s32>(size), true, SPRITE_SCREEN_SUB, &range) == 0) {
        if (rendered == nullptr) {
            Window_Remove(&temporary);
        }
        return;
    }
    // x is the middle of a centred label and becomes its left edge here: a caption 60 pixels wide
    // at x 128 starts at 98. The pixel width is used because the window is rounded up to whole
    // tiles and would pull the text to the left.
    if (centred != 0) {
        x -= static_cast<s32>(width / 2);
    }
    TextSpriteTemplate t {};
    t.manager = menu->labelManager;
    t.window = window;
    t.list = SpriteSystem_GetSpriteList(system->spriteManager);
    t.paletteProxy = SpriteSystem_GetPaletteProxy(system->spriteManager, paletteId);
    t.charOffset = static_cast<u32>(range.offset);
    t.x = x;
    t.y = y + kLabelRise;
    t.listPriority = kLabelPriority;
    t.screen = SPRITE_SCREEN_SUB;
    t.heapId = BATTLE_HEAP;
    label.sprite = TextSprite_New(&t);
    if (label.sprite != nullptr) {
        TextSprite_SetPaletteOffsetFromBase(label.sprite, paletteOffset);
        TextSprite_SetPosition(label.sprite, x, y + kLabelRise);
        // The slot keeps the character range because BattleMenu_DeleteLabels must give the same
        // range back, and the width because the command screen places its icon by it.
        label.width = width;
        label.charOffset = range.offset;
        label.charSize = range.size;
    } else {
        // No sprite took over the reserved space, and the slot records nothing, so this is the
        // last chance to return it.
        CharTransfer_FreeSpace(&range);
    }
    if (rendered == nullptr) {
        Window_Remove(&temporary);
    }
}

// Frees the sprite first and then the character space it was drawn from. Resetting the slot to
// empty is what lets BattleMenu_AddLabel use it again.
void BattleMenu_DeleteLabels(BattleMenu *menu)
{
    for (BattleMenuLabel &label : menu->labels) {
        if (label.sprite == nullptr) {
            continue;
        }
        TextSprite_Delete(label.sprite);
        const CharTransferRange range { label.charSize, label.charOffset, SPRITE_SCREEN_SUB, 1 };
        CharTransfer_FreeSpace(&range);
        label = {};
    }
}

// Hiding keeps the sprite and its slot, so a hidden label still counts as in use until
// BattleMenu_DeleteLabels. An empty slot is passed over, which lets builders hide captions that
// could not be made.
void BattleMenu_SetLabelShown(BattleMenu *menu, u32 slot, u32 shown)
{
    if (slot < BATTLE_MENU_LABELS && menu->labels[slot].sprite != nullptr) {
        TextSprite_SetDrawFlag(menu->labels[slot].sprite, shown != 0 ? 1 : 0);
    }
}

// Moves by a difference from the present position, so a caller that shifts a label for a while has
// to apply the opposite shift to bring it back.
void BattleMenu_MoveLabel(BattleMenu *menu, u32 slot, s32 dx, s32 dy)
{
    if (slot >= BATTLE_MENU_LABELS || menu->labels[slot].sprite == nullptr) {
        return;
    }
    s32 x = 0;
    s32 y = 0;
    TextSprite_GetPosition(menu->labels[slot].sprite, &x, &y);
    TextSprite_SetPosition(menu->labels[slot].sprite, x + dx, y + dy);
}

// Picks the icon's animation. No hit points or status kind 2 gives 0, and status kind 3 gives 5
// whatever the hit points are. Otherwise the bar's colour level is turned round, so level 4 plays
// animation 1 and level 1 plays animation 4.
u32 BattleMenu_GetIconAnimation(u32 hp, u32 maxHp, u32 statusKind)
{
    if (hp == 0 || statusKind == 2) {
        return 0;
    }
    if (statusKind == 3) {
        return 5;
    }
    switch (HpBar_GetColourLevel(static_cast<u16>(hp), static_cast<u16>(maxHp), kIconBarWidth)) {
    case 1:
        return 4;
    case 2:
        return 3;
    case 3:
        return 2;
    case 4:
        return 1;
    default:
        return 0;
    }
}

// Creates the icon and the task that animates it, and records both under the battler's slot. A
// filled slot or an unknown battler type is a failed check. The palette and cells must already be
// loaded by BattleMenu_LoadCreatureIconResources, as only the tiles are loaded here.
SpriteHandle *BattleMenu_AddCreatureIcon(BattleMenu *menu, const CreatureRecord *creature, u32 battlerType, u32 hp,
    u32 maxHp, u32 statusKind)
{
    const u32 slot = BattleMenu_GetMoveCacheIndex(battlerType);
    if (battlerType > BATTLER_KIND_ENEMY_2 || menu->creatureIcons[slot] != nullptr
        || menu->creatureIconTasks[slot] != nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    s32 tilesId;
    switch (battlerType) {
    case BATTLER_KIND_PLAYER:
    case BATTLER_KIND_PLAYER_1:
    case BATTLER_KIND_PLAYER_2:
        tilesId = kIconTilesBase;
        break;
    case BATTLER_KIND_ENEMY_1:
        tilesId = kIconTilesBase + 1;
        break;
    case BATTLER_KIND_ENEMY_2:
        tilesId = kIconTilesBase + 2;
        break;
    default:
        Debug_AssertFailed();
        return nullptr;
    }
    if (!CanDrawIcons(menu) || creature == nullptr) {
        return nullptr;
    }
    BattleSystem *system = menu->system;
    if (!SpriteSystem_LoadChars(system->spriteSystem, system->spriteManager, CREATURE_ICON_ARCHIVE,
            Creature_GetIconMember(creature), 0, VRAM_KIND_SUB_OBJ, tilesId)) {
        BattleScript_Log("battle menu: archive %u lacks icon member %u", CREATURE_ICON_ARCHIVE,
            Creature_GetIconMember(creature));
        return nullptr;
    }
    SpriteHandle *icon = SubSprite_Add(system->spriteSystem, system->spriteManager,
        { tilesId, kIconPalettes, kIconCells, kIconCells }, kIconPlaces[slot][0], kIconPlaces[slot][1], kIconPriority,
        1);
    if (icon == nullptr) {
        // The tiles were loaded for this sprite alone, so they are dropped along with the failed
        // attempt.
        SpriteSystem_UnloadChars(system->spriteManager, tilesId);
        return nullptr;
    }
    SpriteSystem_SetSpritePositionWithSubOffset(icon->sprite, kIconPlaces[slot][0], kIconPlaces[slot][1],
        BATTLE_MENU_SUB_OFFSET << 12);
    // The icon palettes' own base, not the sub screen's first palette.
    Sprite_SetExplicitPaletteFromBase(icon->sprite, CreatureIcon_GetCreaturePalette(creature));
    SpriteHandle_SetAnimation(icon, BattleMenu_GetIconAnimation(hp, maxHp, statusKind));
    // Steps the new animation once now, ahead of the first run of the task created below.
    SpriteHandle_TickAnimation(icon);
    menu->creatureIcons[slot] = icon;
    menu->creatureIconTasks[slot] = SysTask_Create(IconTask, icon, kIconTaskPriority);
    return icon;
}

// Loads what the icons share. The palette is skipped when its id is already registered, and goes
// through the palette data when there is one, so that the buffered colours include it. Otherwise
// it is loaded directly.
void BattleMenu_LoadCreatureIconResources(BattleMenu *menu)
{
    if (!CanDrawIcons(menu)) {
        return;
    }
    BattleSystem *system = menu->system;
    if (SpriteSystem_GetPaletteProxy(system->spriteManager, kIconPalettes) == nullptr) {
        if (system->paletteData != nullptr) {
            SpriteSystem_LoadPaletteWithPaletteData(system->paletteData, PALETTE_KIND_SUB_OBJ, system->spriteSystem,
                system->spriteManager, CREATURE_ICON_ARCHIVE, kIconPaletteMember, 0, 3, VRAM_KIND_SUB_OBJ,
                kIconPalettes);
        } else {
            SpriteSystem_LoadPalette(system->spriteSystem, system->spriteManager, CREATURE_ICON_ARCHIVE,
                kIconPaletteMember, 0, 3, VRAM_KIND_SUB_OBJ, kIconPalettes);
        }
    }
    SpriteSystem_LoadCellBank(system->spriteSystem, system->spriteManager, CREATURE_ICON_ARCHIVE, kIconCellMember, 0,
        kIconCells);
    SpriteSystem_LoadCellAnimBank(system->spriteSystem, system->spriteManager, CREATURE_ICON_ARCHIVE,
        kIconAnimMember, 0, kIconCells);
}

void BattleMenu_UnloadScreenResources(BattleMenu *menu)
{
    BattleSystem *system = menu->system;
    if (system == nullptr || system->spriteManager == nullptr) {
        return;
    }
    // Covers all three tile ids whichever icons were made, and also runs for screens that have no
    // icon.
    for (s32 id = kIconTilesBase; id < kIconTilesBase + 3; id++) {
        SpriteSystem_UnloadChars(system->spriteManager, id);
    }
    SpriteSystem_UnloadCellBank(system->spriteManager, kIconCells);
    SpriteSystem_UnloadCellAnimBank(system->spriteManager, kIconCells);
    SpriteSystem_UnloadPalette(system->spriteManager, kIconPalettes);
}

// Takes the current screen's sprites down and empties their slots, so the next builder can fill
// them. A null menu is accepted.
void BattleMenu_ClearScreen(BattleMenu *menu)
{
    if (menu == nullptr) {
        return;
    }
    for (u32 i = 0; i < BATTLE_MENU_MOVES; i++) {
        if (menu->typeIcons[i] != nullptr) {
            SpriteHandle_Delete(menu->typeIcons[i]);
            menu->typeIcons[i] = nullptr;
        }
    }
    BattleMenu_DeleteLabels(menu);
    for (u32 i = 0; i < 4; i++) {
        // The task goes first, since it would otherwise tick a deleted sprite handle on its next
        // run.
        if (menu->creatureIconTasks[i] != nullptr) {
            SysTask_Remove(menu->creatureIconTasks[i]);
            menu->creatureIconTasks[i] = nullptr;
        }
        if (menu->creatureIcons[i] != nullptr) {
            SpriteHandle_Delete(menu->creatureIcons[i]);
            menu->creatureIcons[i] = nullptr;
        }
    }
    // Comes last because the creature icons deleted above were drawn from these tiles, cells and
    // palettes.
    BattleMenu_UnloadScreenResources(menu);
}

namespace {

// Runs once from the interrupt task list and removes itself. Of the four menu layers, only the
// third stays shown.
void ShowOnlyLayer6(SysTask *task, void *)
{
    Bg_ToggleLayer(BATTLE_MENU_FIRST_LAYER + 2, 1);
    Bg_ToggleLayer(BATTLE_MENU_FIRST_LAYER, 0);
    Bg_ToggleLayer(BATTLE_MENU_FIRST_LAYER + 1, 0);
    Bg_ToggleLayer(BATTLE_MENU_FIRST_LAYER + 3, 0);
    SysTask_Remove(task);
}

} // namespace

// Both switches act only on exactly 1. Clearing happens at once, while the layer change is left to
// an interrupt task and so takes effect after this returns.
void BattleMenu_FinishPress(BattleMenu *menu, u32 clear, u32 backgroundOnly)
{
    if (clear == 1) {
        BattleMenu_ClearScreen(menu);
    }
    if (backgroundOnly == 1) {
        SysTask_CreateOnIrqList(ShowOnlyLayer6, nullptr, 10);
    }
}

// Reads the block as battler type in byte 0, the party lookup's two arguments in 1 and 2, status
// kind in 3, hit points in 4-5, their maximum in 6-7 and the back flag in 8. Captions take label
// slots 0-3 for fight, bag, party and the bottom middle button, and the variants below hide them
// by these numbers.
void BattleMenu_BuildCommandScreen(BattleMenu *menu, u32, u32)
{
    const u8 *params = menu->params;
    menu->screenBattlerType = params[0];
    menu->backFlag = params[8];
    const u32 type = menu->system != nullptr ? BattleSystem_GetBattleType(menu->system) : 0;
    u32 fight = 924;
    // The catching zone is tested first, so it decides the fight caption if both battle bits are
    // set.
    if ((type & BATTLE_BIT_CATCHING_ZONE) != 0) {
        fight = 931;
    } else if ((type & BATTLE_BIT_PARK) != 0) {
        fight = 1223;
    }
    const u32 bag = (type & BATTLE_BIT_CATCHING_ZONE) != 0 ? 932 : ((type & BATTLE_BIT_PARK) != 0 ? 932 : 925);
    const u32 party = (type & (BATTLE_BIT_CATCHING_ZONE | BATTLE_BIT_PARK)) != 0 ? 933 : 926;
    menu->backLabel = menu->backFlag == 1 ? 1 : 0;
    AddCaption(menu, 0, fight, kColoursA, 128, 84);
    AddCaption(menu, 1, bag, kColoursB, 40, 170);
    AddCaption(menu, 2, party, kColoursC, 216, 170);
    AddCaption(menu, 3, menu->backFlag == 1 ? 928 : 927, kColoursD, 128, 178);
    // These two battle kinds show no creature icon, so nothing is looked up or loaded for them.
    if ((type & (BATTLE_BIT_CATCHING_ZONE | BATTLE_BIT_PARK)) != 0 || menu->system == nullptr) {
        return;
    }
    CreatureRecord *creature = BattleSystem_GetPartyCreature(menu->system, params[1], params[2]);
    if (creature == nullptr) {
        return;
    }
    BattleMenu_LoadCreatureIconResources(menu);
    // Low byte first: bytes 0x2C and 0x01 make 300.
    const u32 hp = static_cast<u32>(params[4] | params[5] << 8);
    const u32 maxHp = static_cast<u32>(params[6] | params[7] << 8);
    SpriteHandle *icon = BattleMenu_AddCreatureIcon(menu, creature, params[0], hp, maxHp, params[3]);
    const BattleMenuLabel &caption = menu->labels[0];
    if (icon == nullptr || caption.sprite == nullptr) {
        return;
    }
    s32 x = 0;
    s32 y = 0;
    TextSprite_GetPosition(caption.sprite, &x, &y);
    // Places the icon beside the caption, whose x is its left edge. With a caption 60 pixels wide
    // starting at 98, the icon goes to 82, or for the second player kind to 98 + 76 = 174, which
    // is 16 past the caption's right end at 158.
    const s32 dx = params[0] == BATTLER_KIND_PLAYER_2 ? static_cast<s32>(caption.width) + 16 : -16;
    // The caption's stored y is its top in the text sprites' terms.
    SpriteSystem_SetSpritePositionWithSubOffset(icon->sprite, static_cast<s16>(x + dx),
        static_cast<s16>(y - kLabelRise - 8), BATTLE_MENU_SUB_OFFSET << 12);
}

void BattleMenu_BuildCommandScreenWithEffect(BattleMenu *menu, u32 screen, u32 force)
{
    BattleMenu_BuildCommandScreen(menu, screen, force);
    BattleMenu_StartEntryEffect(menu, menu->params[0]);
}

// Builds the whole command screen and then takes the bottom row away: its tiles are blanked over
// the full width and captions 1-3 hidden, leaving the fight button.
void BattleMenu_BuildFightOnlyScreen(BattleMenu *menu, u32 screen, u32 force)
{
    BattleMenu_BuildCommandScreen(menu, screen, force);
    FillRows(menu, 0, 32);
    for (u32 slot = 1; slot <= 3; slot++) {
        BattleMenu_SetLabelShown(menu, slot, 0);
    }
}

void BattleMenu_BuildFightOnlyScreenWithEffect(BattleMenu *menu, u32 screen, u32 force)
{
    BattleMenu_BuildFightOnlyScreen(menu, screen, force);
    BattleMenu_StartEntryEffect(menu, menu->params[0]);
}

void BattleMenu_BuildTwoButtonScreen(BattleMenu *menu, u32 screen, u32 force)
{
    BattleMenu_BuildCommandScreen(menu, screen, force);
    // Blanks columns 0-9 and 22-31, so columns 10-21 with the bottom middle button remain. Its
    // caption, slot 3, stays shown while those of the two side buttons are hidden.
    FillRows(menu, 0, 10);
    FillRows(menu, 22, 10);
    BattleMenu_SetLabelShown(menu, 1, 0);
    BattleMenu_SetLabelShown(menu, 2, 0);
}

void BattleMenu_BuildTwoButtonScreenWithEffect(BattleMenu *menu, u32 screen, u32 force)
{
    BattleMenu_BuildTwoButtonScreen(menu, screen, force);
    BattleMenu_StartEntryEffect(menu, menu->params[0]);
}

void BattleMenu_BuildChoiceScreen(BattleMenu *menu, u32 screen, u32)
{
    static constexpr u16 kTexts[5][2] = { { 940, 941 }, { 1181, 1182 }, { 1186, 1187 }, { 1217, 1218 },
        { 1215, 1216 } };
    if (screen < BATTLE_MENU_SWITCH_QUESTION || screen > BATTLE_MENU_CHOICE_17) {
        return;
    }
    const u16 *texts = kTexts[screen - BATTLE_MENU_SWITCH_QUESTION];
    // Only the screens from BATTLE_MENU_CHOICE_15 on put this move's name into their texts. For
    // the earlier ones the value is not used.
    const u32 move = static_cast<u32>(menu->params[0] | menu->params[1] << 8);
    for (u32 slot = 0; slot < 2; slot++) {
        String *text = screen >= BATTLE_MENU_CHOICE_15 ? NewMoveMessage(menu, texts[slot], move)
                                                       : NewMessage(menu, texts[slot]);
        if (text == nullptr) {
            continue;
        }
        BattleMenu_AddLabel(menu, slot, text, kFontCaption, slot == 0 ? kColoursA : kColoursD, kCaptionPalette,
            BATTLE_MENU_LABEL_PALETTE, 128, slot == 0 ? 68 : 140, 1, nullptr);
        String_Free(text);
    }
}

// Prepares both menu layers for playback: the first gets the button's screen data from the
// archive, the second is emptied so that BattleMenu_ShowEndNotice can draw its frame there. The
// single caption goes in slot 0, which leaves slots 1 and 2 for the notice.
void BattleMenu_BuildSingleButtonScreen(BattleMenu *menu, u32, u32)
{
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, kPlaneBg1, kPlanesAll, 31, 0);
    BattleSystem *system = menu->system;
    BgConfig *config = system != nullptr ? system->bgConfig : nullptr;
    if (menu->tilemaps[6] != nullptr && system != nullptr && !system->undrawn && Archive_Exists(BATTLE_BG_ARCHIVE)) {
        ArchiveHandle *backgrounds = Archive_Open(BATTLE_BG_ARCHIVE, BATTLE_HEAP);
        // Cleared before loading, so a missing or short member leaves blank entries instead of the
        // previous contents.
        std::memset(menu->tilemaps[6], 0, BATTLE_MENU_TILEMAP_SIZE);
        if (backgrounds != nullptr) {
            ScreenBlock *screen = nullptr;
            void *file = Graphics_GetScreenDataFromOpenArchive(backgrounds, kPlaybackScreenMember, 1, &screen,
                BATTLE_HEAP);
            if (file != nullptr) {
                if (screen != nullptr) {
                    // The copy is limited to the smaller of the two sizes, and must be done before
                    // the file is freed, as the screen data lies inside it.
                    std::memcpy(menu->tilemaps[6], screen->entries,
                        std::min<u32>(screen->size, BATTLE_MENU_TILEMAP_SIZE));
                }
                Heap_Free(file);
            }
            Archive_Close(backgrounds);
        }
    }
    if (menu->tilemaps[4] != nullptr) {
        std::memset(menu->tilemaps[4], 0, BATTLE_MENU_TILEMAP_SIZE);
    }
    if (config != nullptr && Bg_GetTilemapBuffer(config, BATTLE_MENU_FIRST_LAYER) != nullptr) {
        if (menu->tilemaps[6] != nullptr) {
            Bg_LoadTilemapBuffer(config, BATTLE_MENU_FIRST_LAYER, menu->tilemaps[6], BATTLE_MENU_TILEMAP_SIZE);
            Bg_ScheduleTilemapCopy(config, BATTLE_MENU_FIRST_LAYER);
        }
        if (menu->tilemaps[4] != nullptr) {
            Bg_LoadTilemapBuffer(config, BATTLE_MENU_FIRST_LAYER + 1, menu->tilemaps[4], BATTLE_MENU_TILEMAP_SIZE);
            Bg_ScheduleTilemapCopy(config, BATTLE_MENU_FIRST_LAYER + 1);
        }
    }
    AddCaption(menu, 0, 1260, kColoursA, 128, 178);
}

// Adds a framed two-line notice to the playback screen. It may be shown once per build of that
// screen: a second call finds slots 1 and 2 filled and fails the check for each line. A variant
// above 2 shows the first pair of lines.
void BattleMenu_ShowEndNotice(BattleMenu *menu, u32 variant)
{
    if (menu == nullptr || menu->screen != BATTLE_MENU_PLAYBACK) {
        Debug_AssertFailed();
        return;
    }
    static constexpr u16 kLines[3][2] = { { 1261, 1262 }, { 1263, 1264 }, { 1265, 1266 } };
    BattleSystem *system = menu->system;
    BgConfig *config = system != nullptr ? system->bgConfig : nullptr;
    const u32 layer = BATTLE_MENU_FIRST_LAYER + 1;
    if (config != nullptr && Bg_GetTilemapBuffer(config, layer) != nullptr && !system->undrawn) {
        WindowFrame_LoadGraphics(config, static_cast<u8>(layer), kFrameBaseTile, 1, 0, BATTLE_HEAP);
        if (system->paletteData != nullptr) {
            // The frame's colours went straight to palette memory. Reading them back, 32 bytes
            // from colour 16, brings the buffered copy into step, so a later upload from the
            // buffer does not put the old colours back.
            PaletteData_CopyFromHardware(system->paletteData, PALETTE_KIND_SUB_BG, 16, 32);
        }
        auto tile = [&](u32 t, u32 x, u32 y, u32 w, u32 h) {
            Bg_FillTilemapRect(config, layer, static_cast<u16>(kFrameBaseTile + t), static_cast<u8>(x),
                static_cast<u8>(y), static_cast<u8>(w), static_cast<u8>(h), 1);
        };
        // The nine frame tiles run in reading order: 0-2 top, 3-5 middle, 6-8 bottom. They cover
        // columns 1-30 and rows 6-11, and the inside, tile 4, is columns 2-29 and rows 7-10.
        tile(0, 1, 6, 1, 1);
        tile(1, 2, 6, 28, 1);
        tile(2, 30, 6, 1, 1);
        tile(3, 1, 7, 1, 4);
        tile(5, 30, 7, 1, 4);
        tile(6, 1, 11, 1, 1);
        tile(7, 2, 11, 28, 1);
        tile(8, 30, 11, 1, 1);
        tile(4, 2, 7, 28, 4);
        Bg_ScheduleTilemapCopy(config, layer);
    }
    const u32 which = variant < 3 ? variant : 0;
    for (u32 i = 0; i < 2; i++) {
        if (menu->labels[1 + i].sprite != nullptr) {
            Debug_AssertFailed();
            continue;
        }
        String *text = NewMessage(menu, kLines[which][i]);
        if (text == nullptr) {
            continue;
        }
        // Lines centred on 64 and 80 have their tops at 56 and 72, which are tile rows 7 and 9.
        // Each is two tiles high, so together they fill the frame's four inner rows, starting at
        // column 2.
        BattleMenu_AddLabel(menu, 1 + i, text, kFontNotice, kColoursE, kNoticePalette, BATTLE_MENU_LABEL_PALETTE, 16,
            64 + 16 * static_cast<s32>(i), 0, nullptr);
        String_Free(text);
    }
}

// Returns null when no task could be made. Otherwise the caller keeps the task and ends it with
// BattleMenu_DeleteEndButtonTask, since the task never removes itself.
SysTask *BattleMenu_StartEndButtonTask(BattleSystem *system)
{
    SysTask *task = SysTask_CreateWithData(RunEndButton, sizeof(EndButtonTask), kEndButtonPriority, BATTLE_HEAP);
    if (task != nullptr) {
        auto *record = static_cast<EndButtonTask *>(SysTask_GetData(task));
        *record = { system, 0, 0 };
    }
    return task;
}

void BattleMenu_DeleteEndButtonTask(SysTask *task)
{
    if (task != nullptr) {
        // The record was allocated together with the task, so the two are freed together.
        SysTask_RemoveWithData(task);
    }
}
