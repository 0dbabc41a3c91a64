/*
 * Builds and frees the panel shown for a creature's new level: a frame sprite, the creature's
 * icon, and text drawn in an offscreen window and shown through a text sprite. LevelUpPanel owns
 * all that is created. Showing clears it and then fills in whichever parts succeed, so a null
 * pointer or a size of 0 marks a part that is absent, and freeing relies on those marks. A panel
 * has to be freed before it is shown again, because the clearing would lose the pointers needed to
 * release it.
 */
#include "game/battle/engine/battle_tasks.h"

#include "game/battle/battle_system.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "image_proxy/vram_location.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kPanelArchive = 27;
constexpr u32 kPanelChars = 256;
constexpr u32 kPanelPalette = 82;
constexpr u32 kPanelCells = 257;
constexpr u32 kPanelAnims = 258;
// These ids name the loaded resources inside the sprite manager, so loading, sprite creation,
// palette lookup and unloading must agree on them. A cell bank and its animation bank share one
// id.
constexpr s32 kPanelCharsId = 20021;
constexpr s32 kPanelPaletteId = 20016;
constexpr s32 kPanelCellsId = 20013;
constexpr s32 kIconCharsId = 20022;
constexpr s32 kIconPaletteId = 20017;
constexpr s32 kIconCellsId = 20014;
constexpr u32 kGenderMessages[3] = { 944, 945, 946 };
constexpr u8 kTextWidth = 12;
constexpr u8 kTextHeight = 4;
constexpr u32 kTextLength = 64;
// Letters 1, shadows 2 on a clear ground: the frame shows between them.
constexpr u32 kTextColours = (1u << 16) | (2u << 8) | 0u;

// The four ids go in the order characters, palette, cells, animations. The remaining two resource
// slots are marked as unused.
SpriteHandle *AddSprite(BattleSystem *s, s16 x, s16 y, s32 priority, s32 palette, const s32 ids[4])
{
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.priority = priority;
    t.palette = palette;
    t.screen = SPRITE_SCREEN_MAIN;
    for (u32 i = 0; i < 4; i++) {
        t.resourceIds[i] = ids[i];
    }
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    return SpriteSystem_AddSprite(s->spriteSystem, s->spriteManager, &t);
}

// Through the battle's palette buffers, which its fades copy out again.
s8 LoadPalette(BattleSystem *s, u32 archive, u32 member, s32 count, s32 id)
{
    // Without palette buffers the sprite system loads the palette itself. On both paths callers
    // take a negative answer as failure.
    if (s->paletteData == nullptr) {
        return SpriteSystem_LoadPalette(s->spriteSystem, s->spriteManager, archive, member, 0, count, VRAM_KIND_MAIN_OBJ, id);
    }
    return SpriteSystem_LoadPaletteWithPaletteData(s->paletteData, PALETTE_KIND_MAIN_OBJ, s->spriteSystem,
        s->spriteManager, archive, member, 0, count, VRAM_KIND_MAIN_OBJ, id);
}

bool LoadFrame(BattleSystem *s)
{
    SpriteManager *m = s->spriteManager;
    // The chain stops at the first load that fails and leaves the earlier ones in place.
    // BattleTask_FreeLevelUpPanel later unloads them by id.
    return SpriteSystem_LoadChars(s->spriteSystem, m, kPanelArchive, kPanelChars, 0, VRAM_KIND_MAIN_OBJ, kPanelCharsId)
        && LoadPalette(s, kPanelArchive, kPanelPalette, 2, kPanelPaletteId) >= 0
        && SpriteSystem_LoadCellBank(s->spriteSystem, m, kPanelArchive, kPanelCells, 0, kPanelCellsId)
        && SpriteSystem_LoadCellAnimBank(s->spriteSystem, m, kPanelArchive, kPanelAnims, 0, kPanelCellsId);
}

bool LoadIcon(BattleSystem *s, CreatureRecord *creature)
{
    SpriteManager *m = s->spriteManager;
    // Only the characters are chosen by creature. The palettes are loaded as a whole set, and the
    // sprite picks its own by number when it is added.
    return SpriteSystem_LoadChars(s->spriteSystem, m, CREATURE_ICON_ARCHIVE, Creature_GetIconMember(creature), 0,
               VRAM_KIND_MAIN_OBJ, kIconCharsId)
        && LoadPalette(s, CREATURE_ICON_ARCHIVE, CreatureIcon_GetPaletteMemberIndex(), CREATURE_ICON_PALETTE_COUNT,
               kIconPaletteId) >= 0
        && SpriteSystem_LoadCellBank(s->spriteSystem, m, CREATURE_ICON_ARCHIVE, CreatureIcon_GetCellMemberIndex(), 0,
               kIconCellsId)
        && SpriteSystem_LoadCellAnimBank(s->spriteSystem, m, CREATURE_ICON_ARCHIVE, CreatureIcon_GetAnimMemberIndex(),
               0, kIconCellsId);
}

// Message 944-946 by gender with the nickname and the level.
String *NewPanelText(BattleSystem *s, CreatureRecord *creature)
{
    if (s->msgLoader == nullptr || s->strTemplate == nullptr) {
        return nullptr;
    }
    // A creature that does not show its gender is treated as 2 and gets message 946. A stored
    // gender of 1 gives 945, and larger values are brought down to 2 so that the index stays
    // within the three messages.
    const u32 gender = Creature_GetValue(creature, CREATURE_VALUE_SHOWS_GENDER, nullptr) != 0
        ? Creature_GetValue(creature, CREATURE_VALUE_GENDER, nullptr)
        : 2;
    String *entry = MessageLoader_GetNewString(s->msgLoader, kGenderMessages[gender < 2 ? gender : 2]);
    if (entry == nullptr) {
        return nullptr;
    }
    // Both template slots must be filled before the format step below puts them into the message.
    StringTemplate_SetNickname(s->strTemplate, 0, Creature_GetBoxForm(creature));
    StringTemplate_SetNumber(s->strTemplate, 1, static_cast<s32>(Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr)),
        3, 0, 1);
    String *text = String_New(kTextLength, BATTLE_HEAP);
    if (text != nullptr) {
        StringTemplate_Format(s->strTemplate, text, entry);
    }
    // The unformatted message is released whether or not the result could be allocated. In the
    // second case the caller receives null and shows no text.
    String_Free(entry);
    return text;
}

void ShowText(BattleSystem *s, LevelUpPanel *panel, CreatureRecord *creature)
{
    String *text = NewPanelText(s, creature);
    if (text == nullptr) {
        return;
    }
    Window_Init(&panel->textWindow);
    Window_AddOffscreen(s->bgConfig, &panel->textWindow, kTextWidth, kTextHeight, 0, 0);
    panel->textSpriteManager = TextSprite_NewManager(1, BATTLE_HEAP);
    const u32 size = TextSprite_GetCharSize(&panel->textWindow, SPRITE_SCREEN_MAIN, BATTLE_HEAP);
    // Character space is requested only once the window and the manager exist, as the conditions
    // run from left to right. On failure textChars is cleared so that its size of 0 tells the free
    // routine there is nothing to give back, while the window and the manager stay in the panel
    // for that routine to remove.
    if (panel->textWindow.pixels == nullptr || panel->textSpriteManager == nullptr
        || CharTransfer_AllocSpace(static_cast<s32>(size), true, SPRITE_SCREEN_MAIN, &panel->textChars) == 0) {
        panel->textChars = {};
        String_Free(text);
        return;
    }
    // The text has to be in the window's pixels before the sprite is created from that window.
    TextPrinter_AddWithColors(&panel->textWindow, 0, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kTextColours, nullptr);
    String_Free(text);
    TextSpriteTemplate t {};
    t.manager = panel->textSpriteManager;
    t.window = &panel->textWindow;
    t.list = SpriteSystem_GetSpriteList(s->spriteManager);
    // The text borrows the frame's palette, so colours 1 and 2 are entries of that palette and the
    // frame must already be loaded.
    t.paletteProxy = SpriteSystem_GetPaletteProxy(s->spriteManager, kPanelPaletteId);
    t.charOffset = static_cast<u32>(panel->textChars.offset);
    t.x = 176;
    t.y = 8;
    t.screen = SPRITE_SCREEN_MAIN;
    t.heapId = BATTLE_HEAP;
    panel->panelText = TextSprite_New(&t);
}

} // namespace

void BattleTask_ShowLevelUpPanel(BattleSystem *system, LevelUpPanel *panel, CreatureRecord *creature)
{
    std::memset(panel, 0, sizeof *panel);
    if (system->spriteSystem == nullptr || system->spriteManager == nullptr || creature == nullptr
        || !Archive_Exists(kPanelArchive) || !Archive_Exists(CREATURE_ICON_ARCHIVE)) {
        return;
    }
    if (LoadFrame(system)) {
        const s32 ids[4] = { kPanelCharsId, kPanelPaletteId, kPanelCellsId, kPanelCellsId };
        panel->panelSprite = AddSprite(system, 128, 0, 200, 0, ids);
    }
    // Frame and icon do not depend on each other: if one fails to load, the other is still shown.
    if (LoadIcon(system, creature)) {
        const s32 ids[4] = { kIconCharsId, kIconPaletteId, kIconCellsId, kIconCellsId };
        panel->iconSprite
            = AddSprite(system, 152, 24, 100, static_cast<s32>(CreatureIcon_GetCreaturePalette(creature)), ids);
    }
    // The frame's sprite exists only if its palette was loaded, which the text needs. The icon
    // plays no part in this test.
    if (panel->panelSprite != nullptr && Archive_Exists(TEXT_SPRITE_ARCHIVE_ID)) {
        ShowText(system, panel, creature);
    }
}

void BattleTask_FreeLevelUpPanel(BattleSystem *system, LevelUpPanel *panel)
{
    // The text sprite goes before the manager, the character space and the window it was built
    // from.
    if (panel->panelText != nullptr) {
        TextSprite_Delete(panel->panelText);
    }
    if (panel->textSpriteManager != nullptr) {
        TextSprite_FreeManager(panel->textSpriteManager);
    }
    if (panel->textChars.size != 0) {
        CharTransfer_FreeSpace(&panel->textChars);
    }
    if (panel->textWindow.pixels != nullptr) {
        Window_Remove(&panel->textWindow);
    }
    // Sprites are deleted before the characters, palettes and cells they draw with are unloaded
    // below.
    for (SpriteHandle *sprite : { panel->panelSprite, panel->iconSprite }) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
        }
    }
    // What was loaded goes, also after a half-built panel.
    if (system->spriteManager != nullptr) {
        SpriteManager *m = system->spriteManager;
        for (s32 id : { kPanelCharsId, kIconCharsId }) {
            SpriteSystem_UnloadChars(m, id);
        }
        for (s32 id : { kPanelPaletteId, kIconPaletteId }) {
            SpriteSystem_UnloadPalette(m, id);
        }
        for (s32 id : { kPanelCellsId, kIconCellsId }) {
            SpriteSystem_UnloadCellBank(m, id);
            SpriteSystem_UnloadCellAnimBank(m, id);
        }
    }
    // With the pointers cleared, a second call finds no sprite, window or character space to
    // release twice.
    std::memset(panel, 0, sizeof *panel);
}
