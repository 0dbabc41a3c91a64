/*
 * Works out which battlers a move may be aimed at and draws the four-position choice for it,
 * driven by constant tables. The path runs from a move's target flags to a mode number, from the
 * mode to four position flags, and from those to captions, connector tiles or blanked positions.
 * BattleMenu_BuildTargetScreen stores the mode in the menu before it draws, because the set and
 * press queries read it from there. Positions and battlers are numbered separately, so a position
 * is turned into a battler index before that battler's record in the parameter block is read.
 */
#include "game/battle/menu/target_screen.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/creature/creature.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/palette_data.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <cstring>

namespace {

constexpr u32 kBattlerTypeLate = 4;

struct FlagMode {
    u16 flags;
    u8 mode;
    u8 lateMode; // for battler type 4
};

// Rows are matched on the whole flags value, not bit by bit: 4 finds mode 1, but 4 and 8 together
// (12) match no row.
constexpr FlagMode kFlagModes[] = {
    { 0, 8, 9 },
    { 1, 4, 6 },
    { 2, 4, 6 },
    { 16, 4, 6 },
    { 4, 1, 1 },
    { 8, 2, 7 },
    { 32, 5, 5 },
    { 64, 3, 3 },
    { 128, 1, 1 },
    { 256, 6, 4 },
    { 512, 10, 10 },
    { 1024, 11, 11 },
};

// Rows are modes, columns are positions. Equal rows are not duplicates: modes 1 and 11 both hold
// positions 1 and 3, but one press takes both in mode 1 and a single one in mode 11.
constexpr u8 kModeSets[TARGET_MODES][TARGET_POSITIONS] = {
    { 1, 1, 1, 1 },
    { 0, 1, 0, 1 },
    { 0, 1, 1, 1 },
    { 1, 1, 1, 1 },
    { 1, 0, 0, 0 },
    { 1, 0, 1, 0 },
    { 0, 0, 1, 0 },
    { 1, 1, 0, 1 },
    { 0, 1, 1, 1 },
    { 1, 1, 0, 1 },
    { 1, 0, 1, 0 },
    { 0, 1, 0, 1 },
};

// The blank rectangles cover rows 1-9 or 11-17 and columns 0-14 or 17-31. Row 10 and columns 15-16
// stay free between them, and the connectors in kLinks that touch two positions run there, so
// blanking one position leaves the connectors alone.
constexpr TargetPositionLayout kLayouts[TARGET_POSITIONS] = {
    { { 10, 17, 0, 14 }, { 11, 17, 0, 14 }, 568, 6, 60, 116 },
    { { 0, 9, 17, 31 }, { 1, 9, 17, 31 }, 565, 12, 196, 32 },
    { { 10, 17, 17, 31 }, { 11, 17, 17, 31 }, 562, 13, 196, 116 },
    { { 0, 9, 0, 14 }, { 1, 9, 0, 14 }, 571, 5, 60, 32 },
};

constexpr BattleMenuTileRect kBackRect = { 18, 23, 1, 30 };

constexpr u32 kLabelPalette = 20023;
constexpr u32 kFont = 2;
// Indexed by the low two bits of the record's second byte; values 2 and 3 share a message.
// TARGET_FLAG_PRESENT is bit 2 of the same byte and is masked off first.
constexpr u32 kCaptionMessages[4] = { 962, 963, 964, 964 };
constexpr u32 kBackMessage = 930;
constexpr s32 kBackX = 128, kBackY = 178;
constexpr u8 kEnemyColours[3] = { 1, 2, 3 };
constexpr u8 kPlayerColours[3] = { 4, 5, 6 };
constexpr u8 kBackColours[3] = { 10, 11, 12 };
constexpr u32 kCaptionPaletteOffset = 6, kBackPaletteOffset = 2;
constexpr u32 kLinkLayer = 5;
constexpr u16 kLinkTile = 676;
constexpr u32 kBlankSource = 14;
constexpr u32 kTargetTilemap = 4;
constexpr u32 kColoursPerPalette = 16;

struct Link {
    u8 fromPosition; // its press set decides
    u8 entry;        // the entry of that set that draws it
    BattleMenuTileRect rect;
};

constexpr Link kLinks[] = {
    { 0, 2, { 12, 16, 15, 16 } }, // 0 and 2
    { 0, 3, { 10, 10, 2, 12 } },  // 0 and 3
    { 1, 2, { 10, 10, 19, 29 } }, // 1 and 2
    { 1, 3, { 3, 7, 15, 16 } },   // 1 and 3
};

bool IsSingleMode(u32 mode)
{
    return mode == 0 || (mode >= 8 && mode <= 11);
}

// The battler index holding battler type p + 2, or 4 when none does. One
// a side, position p is battler type p, as the target task maps its answer
// back: else no position of a single battle would hold a creature.
u32 BattlerAt(BattleSystem *system, u32 position)
{
    if (system == nullptr) {
        return TARGET_POSITIONS;
    }
    const bool twoASide = (BattleSystem_GetBattleType(system) & BATTLE_BIT_DOUBLE) != 0;
    const u32 type = twoASide ? position + 2 : position;
    const u32 count = BattleSystem_GetBattlerCount(system);
    for (u32 battler = 0; battler < count && battler < TARGET_POSITIONS; battler++) {
        if (BattleSystem_GetBattlerKind(system, battler) == type) {
            return battler;
        }
    }
    return TARGET_POSITIONS;
}

// Records lie back to back by battler index, not by position: battler 3 starts at byte 24. Four of
// them end at byte 31, just before the battler type and mode bytes, so the index must stay below
// 4.
const u8 *RecordAt(const BattleMenu *menu, u32 battler)
{
    return &menu->params[battler * TARGET_RECORD_SIZE];
}

void FillLayerRect(BgConfig *config, u32 layer, u16 tile, const BattleMenuTileRect &r)
{
    if (config == nullptr || Bg_GetTilemapBuffer(config, layer) == nullptr) {
        return;
    }
    // The rectangle's ends are inclusive, hence the + 1: rows 12-16 and columns 15-16 fill 2
    // columns by 5 rows.
    Bg_FillTilemapRect(config, layer, tile, r.firstColumn, r.firstRow,
        static_cast<u8>(r.lastColumn - r.firstColumn + 1),
        static_cast<u8>(r.lastRow - r.firstRow + 1), BG_FILL_TILE_AS_IS);
    Bg_ScheduleTilemapCopy(config, layer);
}

// Needs a battler found by BattlerAt, which also guarantees that menu->system is not null. The
// message loader and template are checked apart from the creature, so an enemy still gets its icon
// when no text can be made.
void AddCaption(BattleMenu *menu, u32 position, u32 battler, const u8 *record)
{
    BattleSystem *system = menu->system;
    CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, record[0]);
    if (creature == nullptr) {
        BattleScript_Log("battle menu: target %u has no creature in party slot %u", position, record[0]);
        return;
    }
    const bool enemy = position == 1 || position == 3;
    if (system->msgLoader != nullptr && system->strTemplate != nullptr) {
        StringTemplate_SetNickname(system->strTemplate, 0, Creature_GetBoxForm(creature));
        String *caption = MessageLoader_GetNewFormattedString(system->strTemplate, system->msgLoader,
            kCaptionMessages[record[1] & 3], BATTLE_HEAP);
        const TargetPositionLayout &layout = kLayouts[position];
        if (caption != nullptr) {
            BattleMenu_AddLabel(menu, position, caption, kFont, enemy ? kEnemyColours : kPlayerColours,
                kCaptionPaletteOffset, kLabelPalette, layout.captionX, layout.captionY, 1, nullptr);
            String_Free(caption);
        }
    }
    if (enemy) {
        // HP is stored low byte first and read as signed, so bytes FF FF give -1 and are shown as
        // 0 rather than 65535.
        const s16 hp = static_cast<s16>(record[4] | record[5] << 8);
        const u16 maxHp = static_cast<u16>(record[6] | record[7] << 8);
        BattleMenu_AddCreatureIcon(menu, creature, position + 2, hp > 0 ? static_cast<u32>(hp) : 0, maxHp, record[2]);
    }
}

} // namespace

u32 BattleMenu_GetTargetMode(u32 targetFlags, u32 battlerType)
{
    for (const FlagMode &row : kFlagModes) {
        if (row.flags == targetFlags) {
            return battlerType == kBattlerTypeLate ? row.lateMode : row.mode;
        }
    }
    Debug_AssertFailed();
    BattleScript_Log("battle menu: target flags 0x%x have no target mode", targetFlags);
    return 0;
}

void TargetScreen_GetModeSet(u32 mode, u8 out[TARGET_POSITIONS])
{
    std::memcpy(out, kModeSets[mode < TARGET_MODES ? mode : 0], TARGET_POSITIONS);
}

bool TargetScreen_IsGroupMode(u32 mode)
{
    // Modes 4 and 6 also press their whole set, but it holds one position, so they do not count as
    // groups.
    return mode == 1 || mode == 2 || mode == 3 || mode == 5 || mode == 7;
}

void TargetScreen_GetPressSetForMode(u32 mode, u32 n, u8 out[TARGET_POSITIONS])
{
    // Outside the single modes n plays no part: in mode 5 each button gives positions 0 and 2. In
    // a single mode n = 3 gives position 2 alone.
    if (!IsSingleMode(mode)) {
        TargetScreen_GetModeSet(mode, out);
        return;
    }
    std::memset(out, 0, TARGET_POSITIONS);
    if (n >= 1 && n <= TARGET_POSITIONS) {
        out[n - 1] = 1;
    }
}

const TargetPositionLayout *TargetScreen_GetLayout(u32 position)
{
    // Falls back to position 0's layout, so the result is never null.
    return &kLayouts[position < TARGET_POSITIONS ? position : 0];
}

const BattleMenuTileRect *TargetScreen_GetBackRect()
{
    return &kBackRect;
}

bool BattleMenu_IsTargetPresent(BattleMenu *menu, u32 position)
{
    if (position >= TARGET_POSITIONS) {
        return false;
    }
    const u32 battler = BattlerAt(menu->system, position);
    return battler < TARGET_POSITIONS && (RecordAt(menu, battler)[1] & TARGET_FLAG_PRESENT) != 0;
}

void BattleMenu_GetTargetSet(BattleMenu *menu, u8 out[4], u32 onlyPresent)
{
    TargetScreen_GetModeSet(menu->targetMode, out);
    // Only the value 1 filters out absent battlers; any other value returns the mode's full set.
    if (onlyPresent == 1) {
        for (u32 p = 0; p < TARGET_POSITIONS; p++) {
            if (!BattleMenu_IsTargetPresent(menu, p)) {
                out[p] = 0;
            }
        }
    }
}

void BattleMenu_GetPressSet(BattleMenu *menu, u32 button, u8 out[4])
{
    TargetScreen_GetPressSetForMode(menu->targetMode, button, out);
}

// Clears a position in three places: its tiles in the target tilemap, its palette, and the same
// cells of the connector layer. The palette step is skipped when there is no saved palette to copy
// from.
void BattleMenu_BlankTargetPosition(BattleMenu *menu, u32 position)
{
    if (position >= TARGET_POSITIONS) {
        return;
    }
    const TargetPositionLayout &layout = kLayouts[position];
    const s16 offsets[1] = { static_cast<s16>(layout.blankOffset) };
    BattleMenu_SetTiles(menu, offsets, &layout.blank, kTargetTilemap, 0);
    BattleSystem *system = menu->system;
    if (system != nullptr && system->paletteData != nullptr && menu->savedPalette != nullptr) {
        // Copies 16 colours from saved palette 14, starting at colour 224. For position 0 they go
        // to palette 6, starting at colour 96.
        PaletteData_LoadBuffer(system->paletteData, &menu->savedPalette[kBlankSource * kColoursPerPalette],
            PALETTE_KIND_SUB_BG, layout.blankPalette * kColoursPerPalette, kColoursPerPalette * sizeof(u16));
    }
    FillLayerRect(system != nullptr ? system->bgConfig : nullptr, kLinkLayer, BATTLE_MENU_BLANK_TILE, layout.blank);
}

void BattleMenu_DrawTargetLinks(BattleMenu *menu, const u8 set[TARGET_POSITIONS])
{
    BgConfig *config = menu->system != nullptr ? menu->system->bgConfig : nullptr;
    for (const Link &link : kLinks) {
        // Both ends must agree. In mode 2 the set is 0, 1, 1, 1, so the two links from position 0
        // are skipped and those from 1 to 2 and 1 to 3 are drawn. In a single mode the press set
        // holds only the start itself, so no link appears.
        if (set[link.fromPosition] == 0) {
            continue;
        }
        u8 press[TARGET_POSITIONS];
        BattleMenu_GetPressSet(menu, link.fromPosition + 1u, press);
        if (press[link.entry] != 0) {
            FillLayerRect(config, kLinkLayer, kLinkTile, link.rect);
        }
    }
}

void BattleMenu_BuildTargetScreen(BattleMenu *menu, u32, u32)
{
    menu->targetMode = menu->params[TARGET_PARAM_MODE];
    menu->screenBattlerType = menu->params[TARGET_PARAM_BATTLER_TYPE];
    if (menu->targetMode >= TARGET_MODES) {
        BattleScript_Log("battle menu: target mode %u taken as mode 0", menu->targetMode);
        menu->targetMode = 0;
    }
    u8 set[TARGET_POSITIONS];
    // The unfiltered set is used, so connectors and blanking follow the mode alone, whoever is
    // present.
    BattleMenu_GetTargetSet(menu, set, 0);
    BattleMenu_LoadCreatureIconResources(menu);
    BattleMenu_DrawTargetLinks(menu, set);
    for (u32 p = 0; p < TARGET_POSITIONS; p++) {
        const u32 battler = BattlerAt(menu->system, p);
        const u8 *record = battler < TARGET_POSITIONS ? RecordAt(menu, battler) : nullptr;
        // There are three outcomes: a present battler in the set gets a caption, a position
        // outside the set is blanked, and a position in the set without a present battler is left
        // undrawn on by either branch.
        if (record != nullptr && (record[1] & TARGET_FLAG_PRESENT) != 0 && set[p] != 0) {
            AddCaption(menu, p, battler, record);
        } else if (set[p] == 0) {
            BattleMenu_BlankTargetPosition(menu, p);
        }
    }
    BattleSystem *system = menu->system;
    String *back = system != nullptr && system->msgLoader != nullptr
        ? MessageLoader_GetNewString(system->msgLoader, kBackMessage)
        : nullptr;
    if (back != nullptr) {
        BattleMenu_AddLabel(menu, TARGET_BACK_BUTTON, back, kFont, kBackColours, kBackPaletteOffset, kLabelPalette,
            kBackX, kBackY, 1, nullptr);
        String_Free(back);
    }
}
