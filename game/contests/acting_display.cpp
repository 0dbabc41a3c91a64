// The acting round's stage on the main screen: BG3 the stage, BG2 the score
// board's four row panels, BG1 the upper overlay and the message window,
// the three judges on their stands with the head judge's marker, and each
// row's nickname and trainer-name labels. Every machine shows its own
// contestant in the colours of palette row 6.
#include "game/contests/acting_round.h"

#include "game/contests/visual_round.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/effects/picture_change.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/contests/contest_effect.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/game_options.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <cstring>
#include <initializer_list>

namespace {

const VramBankTemplate kBanks = { GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_A | GX_VRAM_B,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

constexpr u32 kOverlayLayer = 1;
constexpr u32 kBoardLayer = 2;
constexpr u32 kStageLayer = 3;
// Size limit for BG2's tile load. Character bases on the DS are 16 KB apart, so tiles at base 3
// end exactly where the stage's tiles at base 4 begin; a larger load would overwrite the stage.
constexpr u32 kBoardTiles = 0x4000;
constexpr u32 kOwnPaletteRow = 6;
// Indexed by contestant slot, not by board row. The entries stay the same on each machine;
// LoadStagePalette swaps the colours behind the row numbers instead, so slot 2 uses row 10 even
// where it is the player's own.
constexpr u8 kSlotPaletteRows[CONTEST_SLOTS] = { 6, 7, 10, 11 };
// One panel is 10 by 6 map cells. Four of them stacked take 24 cell rows, the full 192 pixel
// height of the screen.
constexpr u32 kPanelColumns = 10;
constexpr u32 kPanelRows = 6;
constexpr u32 kMapWidth = 32;

// Member numbers inside CONTEST_BG_ARCHIVE. ContestActingDisplay_SetUp checks the six of them
// before it opens the archive, so a new member belongs in that list too.
enum BgMember : u32 {
    STAGE_TILES = 1,
    STAGE_MAP = 2,
    OVERLAY_TILES = 3,
    OVERLAY_MAP = 4,
    BOARD_MAP = 5,
    STAGE_PALETTE = 30,
};

// Resource ids handed to the sprite system. Palettes are looked up apart from characters and
// cells, which is why ID_PALETTE_COMMON can share 33001 with the first judge. The reaction is the
// one object whose characters and cells have different ids.
enum ObjId : s32 {
    ID_JUDGE = 33001, // 33001-33003, one per judge
    ID_STANDS = 33004,
    ID_HEAD_MARKER = 33005,
    ID_HEARTS = 33006,
    ID_STARS = 33007,
    ID_POINTS = 33008,
    ID_ROUND_MARKS = 33009,
    ID_REACTION_CELLS = 33011,
    ID_REACTION_CHARS = 33013,
    ID_PALETTE_COMMON = 33001,
    ID_PALETTE_JUDGE = 33002, // 33002-33004
    ID_PALETTE_LABELS = 33005,
};

// The three archive members that make up one sprite object, in the order LoadObj reads them. The
// initialisers below follow this order, so the fields cannot be rearranged alone.
struct ObjMembers {
    u8 chars;
    u8 cells;
    u8 anims;
};
constexpr ObjMembers kJudgeMembers[CONTEST_JUDGES] = { { 31, 32, 30 }, { 37, 38, 36 }, { 34, 35, 33 } };
// Runs parallel to kJudgeMembers: judge j takes row j of both tables, so the two must be reordered
// together.
constexpr u8 kJudgePalettes[CONTEST_JUDGES] = { 1, 3, 2 };
constexpr ObjMembers kStandMembers { 39, 40, 41 };
constexpr ObjMembers kHeadMarkerMembers { 20, 19, 18 };
constexpr ObjMembers kHeartMembers { 17, 16, 15 };
constexpr ObjMembers kStarMembers { 29, 28, 27 };
constexpr ObjMembers kPointMembers { 26, 25, 24 };
constexpr ObjMembers kRoundMarkMembers { 23, 22, 21 };
constexpr ObjMembers kReactionMembers { 14, 13, 12 };

// Single bits, because they are collected in display.effectKinds as resources load and tested one
// at a time in Sync.
enum EffectKind : u8 {
    KIND_HEARTS = 1,
    KIND_STARS = 2,
    KIND_POINTS = 4,
    KIND_ROUND_MARKS = 8,
    KIND_REACTION = 16,
};
constexpr u32 kCommonPalette = 0;
constexpr u32 kCommonPaletteCount = 6;
constexpr u32 kLabelPalette = 9;
// Palette offsets within the common palette, of which kCommonPaletteCount rows are loaded, so they
// must stay below 6.
constexpr u8 kStandPaletteOffsets[CONTEST_JUDGES] = { 2, 4, 5 };

constexpr s16 kJudgeX = 96;
constexpr s16 kJudgeStep = 32;
constexpr s16 kFigureY = 40;
constexpr s16 kStandY = 32;
constexpr s16 kHeadMarkerY = 56;
constexpr u32 kOwnColours = 0x10200;
constexpr u32 kOtherColours = 0x50600;
constexpr u32 kNameLength = 12;
constexpr u32 kLabelFont = 0;

constexpr u32 kMessageFont = 1;
constexpr u32 kOutputLength = 480;
// Marks that no printer is running. Zero would not do for this, since IsPrinting passes every
// other id on to the text printer.
constexpr u8 kNoPrinter = 255;
constexpr u8 kWindowFill = 0xFF;
// Ends a contestant list early. Contestant numbers are 0 to 3, so 4 cannot be mistaken for one.
constexpr u8 kListEnd = 4;

enum Fill : u8 { FILL_NONE, FILL_PERFORMER, FILL_A, FILL_B, FILL_MOVE, FILL_NUMBER, FILL_JUDGE };
constexpr u32 kListKind = 28;
// The row is the message kind and the column is the word slot in the template. Kind 8, for
// example, puts contestant A's nickname in word 0 and the move name in word 1. Kind 28 has no row
// here, because its words come from a list of variable length.
constexpr Fill kKindFills[kListKind][3] = {
    { FILL_NONE, FILL_NONE, FILL_NONE },
    { FILL_PERFORMER, FILL_NONE, FILL_NONE },
    { FILL_A, FILL_NONE, FILL_NONE },
    { FILL_B, FILL_NONE, FILL_NONE },
    { FILL_MOVE, FILL_NONE, FILL_NONE },
    { FILL_NUMBER, FILL_NONE, FILL_NONE },
    { FILL_JUDGE, FILL_NONE, FILL_NONE },
    { FILL_A, FILL_B, FILL_NONE },
    { FILL_A, FILL_MOVE, FILL_NONE },
    { FILL_A, FILL_NUMBER, FILL_NONE },
    { FILL_A, FILL_JUDGE, FILL_NONE },
    { FILL_B, FILL_A, FILL_NONE },
    { FILL_B, FILL_MOVE, FILL_NONE },
    { FILL_B, FILL_NUMBER, FILL_NONE },
    { FILL_B, FILL_A, FILL_NONE },
    { FILL_MOVE, FILL_A, FILL_NONE },
    { FILL_MOVE, FILL_B, FILL_NONE },
    { FILL_MOVE, FILL_NUMBER, FILL_NONE },
    { FILL_MOVE, FILL_A, FILL_NONE },
    { FILL_NUMBER, FILL_A, FILL_NONE },
    { FILL_NUMBER, FILL_B, FILL_NONE },
    { FILL_NUMBER, FILL_MOVE, FILL_NONE },
    { FILL_NUMBER, FILL_A, FILL_NONE },
    { FILL_JUDGE, FILL_A, FILL_NONE },
    { FILL_JUDGE, FILL_B, FILL_NONE },
    { FILL_JUDGE, FILL_MOVE, FILL_NONE },
    { FILL_JUDGE, FILL_NUMBER, FILL_NONE },
    { FILL_A, FILL_JUDGE, FILL_MOVE },
};

// Writes a contestant's nickname into one template word. The number is masked to 0-3 to stay
// inside the creature array. For a contestant without a creature the word keeps whatever it held
// before, although the caller still counts it as filled.
void SetNickname(ContestActingRoundData *data, StringTemplate *words, u32 slot, u32 contestant)
{
    const CreatureRecord *creature = data->manager->creatures[contestant & 3];
    if (creature != nullptr) {
        StringTemplate_SetNickname(words, slot, Creature_GetBoxForm(creature));
    }
}

// Common path of both print functions: fetch the raw text, fill the template's words, expand the
// text into the shared output string, then start a printer on the message window. It returns
// quietly when the message set-up is incomplete, so callers need no check of their own.
void PrintEntry(ContestActingRoundData *data, MessageLoader *loader, u32 entry, u32 kind,
    const ContestMessageParams *params, const u8 *extra, u32 atOnce)
{
    ContestActingDisplay &d = data->display;
    if (loader == nullptr || d.words == nullptr || d.output == nullptr || d.window.config == nullptr) {
        return;
    }
    String *text = MessageLoader_GetNewString(loader, entry);
    if (text == nullptr) {
        return;
    }
    const u32 speed = ContestActingDisplay_GetPrintSpeed(data->manager, atOnce);
    ContestActingDisplay_FillMessageTemplate(data, d.words, kind, params, extra);
    StringTemplate_Format(d.words, d.output, text);
    // The window is refilled first, because the previous message's pixels would otherwise show
    // around the new text.
    Window_FillColor(&d.window, kWindowFill);
    d.printerId = TextPrinter_Add(&d.window, kMessageFont, d.output, 0, 0, speed, nullptr);
    // Speed 0 leaves no printer to wait for: the id is dropped so that
    // ContestActingDisplay_IsPrinting reports false, and the window is put on screen here.
    if (speed == 0) {
        d.printerId = kNoPrinter;
        Window_PutAndCopy(&d.window);
    }
    // This string can go now because the printer was given d.output. That one stays allocated
    // until FreeMessages, since a slow printer is still at work after this function returns.
    String_Free(text);
}

// Opens the message window on the overlay's layer and loads two message banks, one for the round's
// own lines and one for move effect results. One template and one output string serve both, so a
// new message replaces the text of the last.
void SetUpMessages(ContestActingRoundData *data)
{
    ContestActingDisplay &d = data->display;
    // Must not stay 0, which IsPrinting would take for a real printer id.
    d.printerId = kNoPrinter;
    Window_Init(&d.window);
    Window_Add(d.bg, &d.window, kOverlayLayer, 11, 19, 20, 4, 13, 768);
    d.roundMessages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, CONTEST_WORD_BANK,
        CONTEST_ACTING_HEAP);
    d.effectMessages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, CONTEST_EFFECT_RESULT_BANK,
        CONTEST_ACTING_HEAP);
    d.words = StringTemplate_New(CONTEST_ACTING_HEAP);
    d.output = String_New(kOutputLength, CONTEST_ACTING_HEAP);
}

// Tests each part for itself, so it also works when set-up stopped early or some allocation
// failed.
void FreeMessages(ContestActingDisplay &d)
{
    if (d.window.config != nullptr) {
        Window_Remove(&d.window);
    }
    for (MessageLoader **loader : { &d.roundMessages, &d.effectMessages }) {
        if (*loader != nullptr) {
            MessageLoader_Free(*loader);
            *loader = nullptr;
        }
    }
    if (d.words != nullptr) {
        StringTemplate_Free(d.words);
        d.words = nullptr;
    }
    if (d.output != nullptr) {
        String_Free(d.output);
        d.output = nullptr;
    }
}

constexpr u32 kTextureBytes = 0x8000;
constexpr u32 kTexturePaletteBytes = 0x80;
constexpr s32 kPictureX = 216;
constexpr s32 kPictureY = 112;
constexpr s32 kPictureStep = 32;
constexpr s32 kPictureZ = -512;
constexpr u32 kPictureFace = 0;

// Priorities decide the stacking, with lower numbers in front: the board at 0, the overlay at 1,
// BG0 with the creature pictures at 2 (set separately in ContestActingDisplay_SetUp), and the
// stage at 3.
struct LayerRow {
    u32 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};

// BG2's board tiles keep their 0x4000 bytes (char base 3) to themselves.
constexpr LayerRow kLayers[] = {
    { kOverlayLayer, 0, 1, 1 },
    { kBoardLayer, 2, 3, 0 },
    { kStageLayer, 4, 4, 3 },
};

const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 96, 0x10000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
// Capacities indexed by sprite resource type. This file loads up to ten character sets, cell banks
// and animation banks and five palettes under its own ids, so added objects have to fit these
// limits as well.
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 32, 16, 32, 32, 8, 8 };

// A member that can hold a file at all; a missing or short one is left out.
bool HasMember(u32 archive, u32 member)
{
    // The index is tested first, so the size is asked for an existing member only. A member of
    // four bytes or less counts as missing.
    return member < Archive_GetMemberCountById(archive) && Archive_GetMemberSizeById(archive, member) > 4;
}

// Loads characters, cells and animations under one shared id. The three members are checked before
// the first load, so a missing file leaves nothing half loaded; after that, the first load to fail
// stops the rest.
bool LoadObj(ContestActingDisplay &d, const ObjMembers &m, s32 id)
{
    if (!HasMember(CONTEST_OBJ_ARCHIVE, m.chars) || !HasMember(CONTEST_OBJ_ARCHIVE, m.cells)
        || !HasMember(CONTEST_OBJ_ARCHIVE, m.anims)) {
        return false;
    }
    return SpriteSystem_LoadChars(d.spriteSystem, d.spriteManager, CONTEST_OBJ_ARCHIVE, m.chars, 1, SPRITE_SCREEN_MAIN,
               id)
        && SpriteSystem_LoadCellBank(d.spriteSystem, d.spriteManager, CONTEST_OBJ_ARCHIVE, m.cells, 1, id)
        && SpriteSystem_LoadCellAnimBank(d.spriteSystem, d.spriteManager, CONTEST_OBJ_ARCHIVE, m.anims, 1, id);
}

// Makes one of the fixed stage sprites: a judge, a stand or the head judge's marker. Returns null
// on failure, which callers store as it is.
SpriteHandle *AddSprite(ContestActingDisplay &d, s16 x, s16 y, s32 priority, s32 palette, s32 objId, s32 paletteId)
{
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.priority = priority;
    t.palette = palette;
    t.screen = SPRITE_SCREEN_MAIN;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = objId;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = paletteId;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = objId;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = objId;
    // -1 means no multi-cell resource; these objects are built from plain cells.
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    // Background priority 3 puts the sprite in front of the stage on BG3 but behind BG0, so the
    // creature pictures pass in front of the judges.
    t.bgPriority = 3;
    SpriteHandle *handle = SpriteSystem_AddSprite(d.spriteSystem, d.spriteManager, &t);
    // A handle can come back without a sprite inside. It is deleted here, so callers have just one
    // pointer to test before using handle->sprite.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        SpriteHandle_UpdateAnimation(handle, 1);
    }
    return handle;
}

// The effects' resources; a kind whose members are missing shows nothing.
void LoadEffectResources(ContestActingDisplay &d)
{
    const struct {
        const ObjMembers *members;
        s32 id;
        u8 kind;
    } kinds[] = { { &kHeartMembers, ID_HEARTS, KIND_HEARTS }, { &kStarMembers, ID_STARS, KIND_STARS },
        { &kPointMembers, ID_POINTS, KIND_POINTS }, { &kRoundMarkMembers, ID_ROUND_MARKS, KIND_ROUND_MARKS } };
    for (const auto &k : kinds) {
        // The bit is set only after the whole load succeeds. Sync refuses to make sprites of a
        // kind whose bit is clear, so no sprite refers to an absent resource.
        if (LoadObj(d, *k.members, k.id)) {
            d.effectKinds |= k.kind;
        }
    }
    // LoadObj does not fit here, because it uses one id for everything and the reaction's
    // characters have an id of their own.
    const ObjMembers &r = kReactionMembers;
    if (HasMember(CONTEST_OBJ_ARCHIVE, r.chars) && HasMember(CONTEST_OBJ_ARCHIVE, r.cells)
        && HasMember(CONTEST_OBJ_ARCHIVE, r.anims)
        && SpriteSystem_LoadChars(d.spriteSystem, d.spriteManager, CONTEST_OBJ_ARCHIVE, r.chars, 1, SPRITE_SCREEN_MAIN,
            ID_REACTION_CHARS)
        && SpriteSystem_LoadCellBank(d.spriteSystem, d.spriteManager, CONTEST_OBJ_ARCHIVE, r.cells, 1,
            ID_REACTION_CELLS)
        && SpriteSystem_LoadCellAnimBank(d.spriteSystem, d.spriteManager, CONTEST_OBJ_ARCHIVE, r.anims, 1,
            ID_REACTION_CELLS)) {
        d.effectKinds |= KIND_REACTION;
    }
}

// Like AddSprite, but with separate character and cell ids, a chosen background priority and the
// common palette throughout. The position stays 0,0 because Sync sets it right after creation.
SpriteHandle *AddEffectSprite(ContestActingDisplay &d, s32 priority, s32 palette, s32 chars, s32 cells, u32 bgPriority)
{
    SpriteHandleTemplate t {};
    t.priority = priority;
    t.palette = palette;
    t.screen = SPRITE_SCREEN_MAIN;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = chars;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = ID_PALETTE_COMMON;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = cells;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = cells;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    t.bgPriority = bgPriority;
    SpriteHandle *handle = SpriteSystem_AddSprite(d.spriteSystem, d.spriteManager, &t);
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        SpriteHandle_UpdateAnimation(handle, 1);
    }
    return handle;
}

// What stays fixed for one kind of effect sprite; whatever changes from frame to frame comes from
// its ContestActingObject record.
struct EffectLook {
    s32 priority;
    s32 palette;
    s32 chars;
    s32 cells;
    u32 bgPriority;
    u8 kind;
};

// One record's sprite: made when it appears, deleted when it goes.
void Sync(ContestActingDisplay &d, SpriteHandle *&sprite, const ContestActingObject &o, const EffectLook &look,
    bool boardSprite, const ContestActingEffects &e)
{
    // The sprite pointer is a reference to the display's own field, so clearing it here lets the
    // sprite be made afresh if the record returns later. ContestActingDisplay_Free relies on this
    // branch to delete the effect sprites.
    if (o.exists == 0 || (d.effectKinds & look.kind) == 0) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
            sprite = nullptr;
        }
        return;
    }
    // If creation fails, the pointer stays null and the next frame tries again.
    if (sprite == nullptr) {
        sprite = AddEffectSprite(d, look.priority, look.palette, look.chars, look.cells, look.bgPriority);
        if (sprite == nullptr) {
            return;
        }
    }
    SpriteHandle_SetPosition(sprite, o.x, o.y);
    // The record's own flag decides visibility. Sprites on the score board also need the shared
    // board flag, so the board and its hearts and marks can be hidden together without touching
    // each record.
    const bool shown = o.visible != 0 && (!boardSprite || e.boardSpritesVisible != 0);
    SpriteHandle_SetDrawFlag(sprite, shown ? 1 : 0);
    // The board's sprites fade with BG2 as semi-transparent objects.
    // Set on a change only: setting mode 0 again would flip the overwrite back on.
    const s32 mode = boardSprite && e.boardSpritesSemi != 0 ? 1 : 0;
    if (sprite->sprite->objMode != mode) {
        SpriteHandle_SetObjMode(sprite, mode);
    }
    // An animation number beyond the sprite's count is ignored and the current one goes on. A
    // sprite with three animations accepts 0 to 2.
    if (o.anim < Sprite_GetAnimationCount(sprite->sprite)) {
        SpriteHandle_SetAnimationIfChanged(sprite, o.anim);
    }
    // The affine mode is set before the scale, and the scale is applied only while the mode is
    // non-zero. The same factor serves both axes, so sprites keep their proportions.
    SpriteHandle_SetAffineMode(sprite, o.affine);
    if (o.affine != 0) {
        SpriteHandle_SetAffineScale(sprite, o.scale, o.scale);
    }
}

// Builds the sprite system, then palettes, stands, judges and the marker, and returns false at the
// first part that fails. What was made up to then stays in the display for
// ContestActingDisplay_Free, and the round goes on without the rest. Effect resources load last,
// so after an earlier failure no effect kind is enabled.
bool SetUpSprites(ContestActingRoundData *data)
{
    ContestActingDisplay &d = data->display;
    d.spriteSystem = SpriteSystem_New(CONTEST_ACTING_HEAP);
    d.spriteManager = d.spriteSystem != nullptr ? SpriteSystem_NewManager(d.spriteSystem) : nullptr;
    if (d.spriteManager == nullptr) {
        return false;
    }
    VramTransfer_Init(64, CONTEST_ACTING_HEAP);
    SpriteSystem_InitRendering(d.spriteSystem, &kRendering, &kChars, 32);
    SpriteSystem_InitSpriteList(d.spriteSystem, d.spriteManager, 128);
    SpriteSystem_InitResources(d.spriteSystem, d.spriteManager, kCapacities);
    // Replaces the object mapping bits and leaves the rest of the register alone. The mapping has
    // to agree with the one in kChars, or sprites would take their tiles from the wrong addresses.
    DisplayRegisters.main.dispcnt = (DisplayRegisters.main.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_32K;
    // LoadPalette reports failure with a negative number, so 0 counts as success here and must not
    // be tested as false.
    const bool palettes = HasMember(CONTEST_OBJ_ARCHIVE, kCommonPalette) && HasMember(CONTEST_OBJ_ARCHIVE, kLabelPalette)
        && SpriteSystem_LoadPalette(d.spriteSystem, d.spriteManager, CONTEST_OBJ_ARCHIVE,
                              kCommonPalette, 0, kCommonPaletteCount, SPRITE_SCREEN_MAIN, ID_PALETTE_COMMON)
            >= 0
        && SpriteSystem_LoadPalette(d.spriteSystem, d.spriteManager, CONTEST_OBJ_ARCHIVE, kLabelPalette, 0, 1,
               SPRITE_SCREEN_MAIN, ID_PALETTE_LABELS)
            >= 0;
    if (!palettes || !LoadObj(d, kStandMembers, ID_STANDS)) {
        return false;
    }
    // Each stand and its judge share one x: 96, 128 and 160. For j = 2 the objects use id 33003
    // and palette id 33004, which stays clear of the common palette at 33001 and the labels at
    // 33005.
    for (u32 j = 0; j < CONTEST_JUDGES; j++) {
        const s16 x = static_cast<s16>(kJudgeX + kJudgeStep * j);
        d.judgeStands[j] = AddSprite(d, x, kStandY, 10002, kStandPaletteOffsets[j], ID_STANDS, ID_PALETTE_COMMON);
        const s32 id = ID_JUDGE + static_cast<s32>(j);
        const s32 paletteId = ID_PALETTE_JUDGE + static_cast<s32>(j);
        if (!LoadObj(d, kJudgeMembers[j], id) || !HasMember(CONTEST_OBJ_ARCHIVE, kJudgePalettes[j])
            || SpriteSystem_LoadPalette(d.spriteSystem, d.spriteManager, CONTEST_OBJ_ARCHIVE, kJudgePalettes[j], 0, 1,
                   SPRITE_SCREEN_MAIN, paletteId)
                < 0) {
            return false;
        }
        d.judgeFigures[j] = AddSprite(d, x, kFigureY, 10003, 0, id, paletteId);
    }
    if (!LoadObj(d, kHeadMarkerMembers, ID_HEAD_MARKER)) {
        return false;
    }
    // The remainder keeps the marker over one of the judges whatever the stored value; slot 1
    // gives x = 128.
    const u32 h = data->manager->headJudgeSlot % CONTEST_JUDGES;
    d.headJudgeMarker = AddSprite(d, static_cast<s16>(kJudgeX + kJudgeStep * h), kHeadMarkerY, 10000, 0,
        ID_HEAD_MARKER, ID_PALETTE_COMMON);
    // Has no result to check: a missing effect kind just leaves its bit clear, and set-up still
    // succeeds.
    LoadEffectResources(d);
    return true;
}

// Makes two text sprites per contestant and then places them by turn order. It needs the sprite
// manager, so ContestActingDisplay_SetUp calls it only when there is one.
void CreateNameLabels(ContestActingRoundData *data)
{
    ContestActingDisplay &d = data->display;
    d.textSprites = TextSprite_NewManager(8, CONTEST_ACTING_HEAP);
    if (d.textSprites == nullptr) {
        return;
    }
    ContestManager *manager = data->manager;
    for (u32 k = 0; k < CONTEST_SLOTS; k++) {
        ContestLabelTemplate t {};
        t.heapId = CONTEST_ACTING_HEAP;
        t.bg = d.bg;
        t.spriteManager = d.spriteManager;
        t.textSprites = d.textSprites;
        t.font = kLabelFont;
        // The machine's own contestant gets a different text colour, the counterpart of the
        // palette swap in LoadStagePalette.
        t.colours = k == manager->ownId ? kOwnColours : kOtherColours;
        t.paletteId = ID_PALETTE_LABELS;
        t.spritePriority = 15;
        String *nickname = String_New(kNameLength, CONTEST_ACTING_HEAP);
        // Without a creature there is no nickname label, but the trainer's label below is made all
        // the same. The nickname string is needed only while the label is created and is freed
        // straight after.
        if (nickname != nullptr && manager->creatures[k] != nullptr) {
            Creature_GetValue(manager->creatures[k], CREATURE_VALUE_NICKNAME, nickname);
            ContestLabel_Create(&t, &d.nicknameLabels[k], nickname);
        }
        if (nickname != nullptr) {
            String_Free(nickname);
        }
        ContestLabel_Create(&t, &d.trainerLabels[k], manager->names[k]);
    }
    // Has to be set before the call below, which does nothing while it is 0.
    d.labelsMade = 1;
    ContestActingDisplay_PlaceNameLabels(data);
}

// Rows 6 and the own slot's row change places, so every machine shows its
// own contestant in row 6's colours.
void LoadStagePalette(ArchiveHandle *archive, u32 ownId)
{
    Graphics_LoadPaletteFromOpenArchive(archive, STAGE_PALETTE, GRAPHICS_PALETTE_MAIN_BG, 0, 0, CONTEST_ACTING_HEAP);
    // The full palette is in place by now; two loads of one 32 byte row (16 colours) then make the
    // swap. For ownId 1 the row is 7, so the file's row 7 goes to row 6 and its row 6 to row 7.
    // Both come from the archive and not from palette memory, so no temporary copy is needed.
    const u32 own = kSlotPaletteRows[ownId & 3];
    if (own == kOwnPaletteRow) {
        return;
    }
    Graphics_LoadPaletteWithSrcOffsetFromOpenArchive(archive, STAGE_PALETTE, GRAPHICS_PALETTE_MAIN_BG, own * 32,
        kOwnPaletteRow * 32, 32, CONTEST_ACTING_HEAP);
    Graphics_LoadPaletteWithSrcOffsetFromOpenArchive(archive, STAGE_PALETTE, GRAPHICS_PALETTE_MAIN_BG,
        kOwnPaletteRow * 32, own * 32, 32, CONTEST_ACTING_HEAP);
}

// A slot's stage picture, hidden until it enters; null without its files.
CreatureSprite *AddPicture(ContestActingRoundData *data, u32 k)
{
    ContestActingDisplay &d = data->display;
    const CreatureRecord *creature = data->manager->creatures[k];
    if (creature == nullptr) {
        return nullptr;
    }
    CreaturePictureSpec spec {};
    Creature_MakeSpriteTemplate(&spec, creature, kPictureFace);
    if (!Archive_Exists(spec.archive)) {
        // The picture would load its files while drawn: without them none.
        return nullptr;
    }
    // The move animation copies the performer's picture from these tiles.
    BattleCreaturePicture &buffer = d.pictureBuffers[k];
    // The buffer survives a rebuild, so ContestActingDisplay_RebuildPicture reuses it instead of
    // allocating again. If the allocation fails, the picture is still made, just without this copy
    // of its tiles.
    if (buffer.tiles == nullptr) {
        buffer.tiles = static_cast<u8 *>(Heap_AllocFromHead(CONTEST_ACTING_HEAP, CREATURE_PICTURE_OBJ_BYTES));
    }
    if (buffer.tiles != nullptr) {
        std::memset(buffer.tiles, 0, CREATURE_PICTURE_OBJ_BYTES);
        Graphics_LoadCreaturePictureObjCharsNoSpots(spec.archive, spec.characterMember, CONTEST_ACTING_HEAP,
            buffer.tiles);
    }
    // The buffer's member field receives the archive number, and paletteMember is the palette's
    // place within that archive.
    buffer.member = spec.archive;
    buffer.paletteMember = spec.paletteMember;
    // Later slots stand further up and to the left by 32 pixels each: slot 0 at 216,112 and slot 3
    // at 120,16.
    const s32 step = kPictureStep * static_cast<s32>(k);
    CreatureSprite *picture = CreatureSprite_Add(d.pictureManager, &spec, kPictureX - step, kPictureY - step,
        kPictureZ, k, nullptr, nullptr);
    if (picture == nullptr) {
        return nullptr;
    }
    CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_HIDDEN, 1);
    CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_SUPPRESSED, 1);
    const u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    const u32 form = Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
    // Species and form decide whether the picture may be mirrored; the others keep the direction
    // in which they are drawn.
    if (CreatureSpriteData_CanFlip(species, form) == 1) {
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_FLIP_H, 1);
    }
    return picture;
}

} // namespace

// Gives the table's row for a slot. Because LoadStagePalette has swapped the colours, this row is
// right on every machine, the own slot's included.
u32 ContestActingDisplay_GetSlotPaletteRow(u32 slot)
{
    return kSlotPaletteRows[slot & 3];
}

// Returns false only for missing background files or a failed archive or background configuration,
// as the round has no stage without them. Failures in sprites, labels, messages or pictures leave
// those parts out, and the function still returns true. After a false result
// ContestActingDisplay_Free can still run, since it tests what exists.
bool ContestActingDisplay_SetUp(ContestActingRoundData *data)
{
    ContestActingDisplay &d = data->display;
    // Checked before any video register or memory bank is changed, so a missing file leaves the
    // screen set-up as it was.
    for (u32 member : { STAGE_TILES, STAGE_MAP, OVERLAY_TILES, OVERLAY_MAP, BOARD_MAP, STAGE_PALETTE }) {
        if (!HasMember(CONTEST_BG_ARCHIVE, member)) {
            Contest_Log("acting round: archive 45 member %u missing or short", member);
            return false;
        }
    }
    ArchiveHandle *archive = Archive_Open(CONTEST_BG_ARCHIVE, CONTEST_ACTING_HEAP);
    if (archive == nullptr) {
        return false;
    }
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    d.bg = Bg_NewConfig(CONTEST_ACTING_HEAP);
    if (d.bg == nullptr) {
        Archive_Close(archive);
        return false;
    }
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(d.bg, row.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(d.bg, row.layer);
    }
    // BG0 carries the 3D output. Priority 2 puts the creature pictures in front of the stage but
    // behind the board and the overlay.
    Bg_SetPriority(0, 2);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
    Graphics_LoadBgTilesFromOpenArchive(archive, STAGE_TILES, d.bg, kStageLayer, 0, 0, 1, CONTEST_ACTING_HEAP);
    Graphics_LoadBgTilemapFromOpenArchive(archive, STAGE_MAP, d.bg, kStageLayer, 0, 0, 1, CONTEST_ACTING_HEAP);
    Graphics_LoadBgTilesFromOpenArchive(archive, OVERLAY_TILES, d.bg, kOverlayLayer, 0, 0, 1, CONTEST_ACTING_HEAP);
    Graphics_LoadBgTilemapFromOpenArchive(archive, OVERLAY_MAP, d.bg, kOverlayLayer, 0, 0, 1, CONTEST_ACTING_HEAP);
    // The overlay's tile file is loaded a second time for BG2, which reads from a character base
    // of its own, and is cut to kBoardTiles there.
    Graphics_LoadBgTilesFromOpenArchive(archive, OVERLAY_TILES, d.bg, kBoardLayer, 0, kBoardTiles, 1,
        CONTEST_ACTING_HEAP);
    Graphics_LoadBgTilemapFromOpenArchive(archive, BOARD_MAP, d.bg, kBoardLayer, 0, 0, 1, CONTEST_ACTING_HEAP);
    LoadStagePalette(archive, data->manager->ownId);
    Archive_Close(archive);
    // Copied from hardware after LoadStagePalette, so the buffer already holds the swapped rows.
    // Taken earlier, its first transfer would bring the old colours back.
    d.palette = PaletteData_New(CONTEST_ACTING_HEAP);
    if (d.palette != nullptr) {
        PaletteData_AllocBuffers(d.palette, PALETTE_KIND_MAIN_BG, 0x200, CONTEST_ACTING_HEAP);
        PaletteData_CopyFromHardware(d.palette, PALETTE_KIND_MAIN_BG, 0, 0x200);
    }
    // Must follow the load of the board's map, because it rewrites palette bits in that map, and
    // come before the copies to video memory below.
    ContestActingDisplay_PaintRowPanels(data);
    for (const LayerRow &row : kLayers) {
        Bg_CopyTilemapToVram(d.bg, row.layer);
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
    if (!SetUpSprites(data)) {
        Contest_Log("acting round: the judges' sprites cannot be shown");
    }
    // Tests the manager and not the result of SetUpSprites: labels can still be made when, for
    // instance, a judge's files are missing.
    if (d.spriteManager != nullptr) {
        CreateNameLabels(data);
    }
    SetUpMessages(data);
    ContestActingDisplay_CreatePictures(data);
    return true;
}

// Takes things down from users to owners: pictures and messages first, then labels before their
// text manager, sprites before the sprite system, and the background configuration last, because
// the window and the tilemap buffers belong to it.
void ContestActingDisplay_Free(ContestActingRoundData *data)
{
    ContestActingDisplay &d = data->display;
    ContestActingDisplay_FreePictures(data);
    FreeMessages(d);
    if (d.labelsMade != 0) {
        for (u32 k = 0; k < CONTEST_SLOTS; k++) {
            ContestLabel_Delete(&d.nicknameLabels[k]);
            ContestLabel_Delete(&d.trainerLabels[k]);
        }
        d.labelsMade = 0;
    }
    if (d.textSprites != nullptr) {
        TextSprite_FreeManager(d.textSprites);
        d.textSprites = nullptr;
    }
    if (d.spriteSystem != nullptr) {
        // Clearing the records makes the sync call below find no existing object, so it deletes
        // the remaining effect sprites while their manager is still alive.
        std::memset(data->effects.hearts, 0, sizeof data->effects.hearts);
        std::memset(data->effects.points, 0, sizeof data->effects.points);
        std::memset(data->effects.stars, 0, sizeof data->effects.stars);
        std::memset(data->effects.roundMarks, 0, sizeof data->effects.roundMarks);
        data->effects.reaction = {};
        ContestActingDisplay_SyncEffectSprites(data);
        if (d.spriteManager != nullptr) {
            SpriteSystem_FreeManager(d.spriteSystem, d.spriteManager);
        }
        SpriteSystem_Free(d.spriteSystem);
        VramTransfer_Free();
        d.spriteSystem = nullptr;
        d.spriteManager = nullptr;
    }
    if (d.palette != nullptr) {
        PaletteData_FreeBuffers(d.palette, PALETTE_KIND_MAIN_BG);
        PaletteData_Free(d.palette);
        d.palette = nullptr;
    }
    if (d.bg != nullptr) {
        // The buffers are reached through d.bg, so they have to be freed before it.
        for (const LayerRow &row : kLayers) {
            Bg_FreeTilemapBuffer(d.bg, row.layer);
        }
        Heap_Free(d.bg);
        d.bg = nullptr;
    }
}

// Gives each board row the colours of the contestant who stands there in the turn order. With an
// order of 2, 0, 3, 1, row 0 gets palette 10 and rowOf[2] becomes 0. The tables in data->shown are
// updated even when there is no tilemap to paint.
void ContestActingDisplay_PaintRowPanels(ContestActingRoundData *data)
{
    for (u32 r = 0; r < CONTEST_SLOTS; r++) {
        const u32 slot = data->turnState.order[r] & 3;
        data->shown.rowOf[slot] = static_cast<u8>(r);
        data->shown.rowPalette[r] = kSlotPaletteRows[slot];
    }
    ContestActingDisplay &d = data->display;
    auto *map = d.bg != nullptr ? static_cast<u16 *>(Bg_GetTilemapBuffer(d.bg, kBoardLayer)) : nullptr;
    if (map == nullptr) {
        return;
    }
    for (u32 r = 0; r < CONTEST_SLOTS; r++) {
        // In a text background's map entry the top four bits are the palette row and the lower
        // twelve the tile and flip bits. Palette 10 gives 0xA000, which turns an entry of 0x6012
        // into 0xA012 with the same tile.
        const u16 palette = static_cast<u16>(data->shown.rowPalette[r] << 12);
        for (u32 y = 0; y < kPanelRows; y++) {
            for (u32 x = 0; x < kPanelColumns; x++) {
                // Panel rows are six cells apart in a map 32 cells wide: r = 2, y = 1, x = 3 is
                // cell 13 * 32 + 3 = 419. The last cell touched is 745, inside the 1024 of the
                // map.
                u16 &cell = map[(kPanelRows * r + y) * kMapWidth + x];
                cell = static_cast<u16>((cell & 0x0FFF) | palette);
            }
        }
    }
    // Only schedules the copy; ContestActingDisplay_VBlank carries it out through
    // Bg_RunScheduledUpdates.
    Bg_ScheduleTilemapCopy(d.bg, kBoardLayer);
}

// Labels are stored by contestant but placed by row, so a change of turn order needs this call
// together with ContestActingDisplay_PaintRowPanels. Rows are 48 pixels apart, the height of a
// panel: row 2 has its nickname at y = 108 and the trainer's name at 124.
void ContestActingDisplay_PlaceNameLabels(ContestActingRoundData *data)
{
    ContestActingDisplay &d = data->display;
    if (d.labelsMade == 0) {
        return;
    }
    for (u32 r = 0; r < CONTEST_SLOTS; r++) {
        const u32 slot = data->turnState.order[r] & 3;
        ContestLabel_SetPosition(&d.nicknameLabels[slot], 1, static_cast<s32>(48 * r + 12), 0);
        ContestLabel_SetPosition(&d.trainerLabels[slot], 1, static_cast<s32>(48 * r + 28), 0);
    }
}

// Brings the sprites into line with the records in data->effects. Game logic changes the records
// alone, and this call, made each frame from ContestActingDisplay_DrawFrame, creates, moves, hides
// or deletes the sprites to match.
void ContestActingDisplay_SyncEffectSprites(ContestActingRoundData *data)
{
    ContestActingDisplay &d = data->display;
    if (d.spriteManager == nullptr) {
        return;
    }
    const ContestActingEffects &e = data->effects;
    // Hearts and round marks use background priority 0 to show on top of the board. Stars, points
    // and the reaction use 3, which leaves them in front of the stage but behind the creature
    // pictures.
    static constexpr EffectLook kHeart { 11, 3, ID_HEARTS, ID_HEARTS, 0, KIND_HEARTS };
    static constexpr EffectLook kStar { 12, 0, ID_STARS, ID_STARS, 3, KIND_STARS };
    static constexpr EffectLook kPoint { 13, 2, ID_POINTS, ID_POINTS, 3, KIND_POINTS };
    static constexpr EffectLook kMark { 14, 0, ID_ROUND_MARKS, ID_ROUND_MARKS, 0, KIND_ROUND_MARKS };
    static constexpr EffectLook kReaction { 10001, 0, ID_REACTION_CHARS, ID_REACTION_CELLS, 3, KIND_REACTION };
    for (u32 k = 0; k < CONTEST_SLOTS; k++) {
        for (u32 s = 0; s < CONTEST_ACTING_HEARTS; s++) {
            Sync(d, d.hearts[k][s], e.hearts[k][s], kHeart, true, e);
        }
        Sync(d, d.roundMarks[k], e.roundMarks[k], kMark, true, e);
    }
    for (u32 j = 0; j < CONTEST_JUDGES; j++) {
        for (u32 i = 0; i < CONTEST_ACTING_POINTS; i++) {
            Sync(d, d.points[j][i], e.points[j][i], kPoint, false, e);
            Sync(d, d.stars[j][i], e.stars[j][i], kStar, false, e);
        }
        // judgeY counts 256ths of a pixel while judgeX is in whole pixels. A judgeY of 10240 comes
        // out as 40, the height the figures are created at.
        if (d.judgeFigures[j] != nullptr) {
            SpriteHandle_SetPosition(d.judgeFigures[j], static_cast<s16>(e.judgeX[j]),
                static_cast<s16>(e.judgeY[j] / 256));
        }
    }
    Sync(d, d.reaction, e.reaction, kReaction, false, e);
    // The name labels are board sprites too.
    const s32 labelMode = e.boardSpritesSemi != 0 ? 1 : 0;
    // The mode is remembered and sent to the labels only when it changes, as Sync does for the
    // other board sprites. Visibility below is simply set again on each call.
    const bool modeChanged = labelMode != d.labelObjMode;
    d.labelObjMode = static_cast<u8>(labelMode);
    for (u32 k = 0; k < CONTEST_SLOTS; k++) {
        for (ContestLabel *label : { &d.nicknameLabels[k], &d.trainerLabels[k] }) {
            if (label->sprite != nullptr) {
                if (modeChanged) {
                    TextSprite_SetObjMode(label->sprite, labelMode);
                }
                TextSprite_SetDrawFlag(label->sprite, e.boardSpritesVisible != 0 ? 1 : 0);
            }
        }
    }
}

// Draws one frame. Records are synced first so that the sprite update at the end works with this
// frame's positions. The buffer swap is requested after the pictures have been drawn, since it
// closes the frame's geometry.
void ContestActingDisplay_DrawFrame(ContestActingRoundData *data)
{
    ContestActingDisplay_SyncEffectSprites(data);
    Sprite2D_SetupView();
    if (data->display.pictureManager != nullptr) {
        CreatureSprite_DrawAll(data->display.pictureManager);
    }
    Render3D_ResetGeometry();
    Render3D_RequestSwapBuffers(1, 0);
    if (data->display.spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(data->display.spriteManager);
    }
}

// The video memory side of the frame, meant for the vertical blank, when video memory can be
// written without visible tearing. Each part is tested, so it can run with a partly built display.
void ContestActingDisplay_VBlank(ContestActingRoundData *data)
{
    ContestActingDisplay &d = data->display;
    if (d.pictureManager != nullptr) {
        CreatureSprite_UploadToVram(d.pictureManager);
    }
    if (d.spriteManager != nullptr) {
        // Covered by the manager test because SetUpSprites starts the transfer queue only after
        // the manager exists.
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }
    if (d.bg != nullptr) {
        Bg_RunScheduledUpdates(d.bg);
    }
    // Palette fades edit the buffer and raise paletteChanged. The flag is cleared here, and full
    // transfer is turned on for this single upload, so frames without a change cost nothing.
    if (d.palette != nullptr && data->effects.paletteChanged != 0) {
        data->effects.paletteChanged = 0;
        PaletteData_SetTransferAll(d.palette, 1);
        PaletteData_TransferToVram(d.palette);
        PaletteData_SetTransferAll(d.palette, 0);
    }
}

// Returns the delay for the text printer: 0 prints at once, for an atOnce of exactly 1. A linked
// contest uses 1 and ignores the player's text option, so that setting cannot make the machines
// differ in pace; the same value serves when there are no options to read.
u32 ContestActingDisplay_GetPrintSpeed(const ContestManager *manager, u32 atOnce)
{
    if (atOnce == 1) {
        return 0;
    }
    if (manager->linked != 0 || manager->options == nullptr) {
        return 1;
    }
    return Options_GetTextFrameDelay(manager->options);
}

// Puts the words a message kind calls for into the template and returns how many slots it handled.
// Kind 9 sets word 0 to contestant A and word 1 to the number, and returns 2.
u32 ContestActingDisplay_FillMessageTemplate(ContestActingRoundData *data, StringTemplate *words, u32 kind,
    const ContestMessageParams *params, const u8 *extra)
{
    // Kinds 0 and 1 work with null params, kinds 2 to 27 read them, and kind 28 reads extra
    // instead. A wrong combination asserts and returns 0 before a null pointer is used.
    if (kind > kListKind || (kind >= 2 && kind < kListKind && params == nullptr) || (kind == kListKind && extra == nullptr)) {
        Debug_AssertFailed();
        return 0;
    }
    // extra holds a judge followed by up to four contestants. With 1, 2, 0, 4 word 0 names judge
    // 1, words 1 and 2 name contestants 2 and 0, the 4 ends the list, and 3 is returned. A full
    // list of four needs no end mark.
    if (kind == kListKind) {
        Contest_SetJudgeNameWord(data->manager, extra[0], words, 0);
        u32 filled = 1;
        for (u32 n = 1; n <= CONTEST_SLOTS && extra[n] != kListEnd; n++) {
            SetNickname(data, words, n, extra[n]);
            filled++;
        }
        return filled;
    }
    u32 filled = 0;
    for (u32 slot = 0; slot < 3; slot++) {
        switch (kKindFills[kind][slot]) {
        case FILL_NONE:
            // Skips the count below, so empty slots do not add to the result.
            continue;
        case FILL_PERFORMER:
            SetNickname(data, words, slot, data->payload.performer);
            break;
        case FILL_A:
            SetNickname(data, words, slot, params->contestantA);
            break;
        case FILL_B:
            SetNickname(data, words, slot, params->contestantB);
            break;
        case FILL_MOVE:
            StringTemplate_SetMoveName(words, slot, params->move);
            break;
        case FILL_NUMBER:
            StringTemplate_SetNumber(words, slot, params->number, 1, 0, 1);
            break;
        case FILL_JUDGE:
            Contest_SetJudgeNameWord(data->manager, params->judge, words, slot);
            break;
        }
        filled++;
    }
    return filled;
}

// Prints a line from the round's message table. Row 0 stands for no message and returns silently,
// while a row past the end of the table asserts.
void ContestActingDisplay_PrintRoundMessage(ContestActingRoundData *data, u32 row, const ContestMessageParams *params,
    const u8 *extra)
{
    if (row == 0) {
        return;
    }
    if (row >= CONTEST_ACTING_MESSAGE_ROWS) {
        Debug_AssertFailed();
        return;
    }
    u16 entry = 0;
    u8 kind = 0;
    u8 atOnce = 0;
    ContestActingRound_GetMessageRow(row, &entry, &kind, &atOnce);
    PrintEntry(data, data->display.roundMessages, entry, kind, params, extra, atOnce);
}

// Prints a move effect's result line, if it has one, at the normal text speed. No contestant list
// is passed on, so kind 28 cannot be used for these messages.
void ContestActingDisplay_PrintEffectMessage(ContestActingRoundData *data, u32 effect, u32 number,
    const ContestMessageParams *params)
{
    u16 entry = 0;
    u16 kind = 0;
    ContestEffect_GetResultMessage(effect, number, &entry, &kind);
    if (entry != CONTEST_EFFECT_NO_MESSAGE) {
        PrintEntry(data, data->display.effectMessages, entry, kind, params, nullptr, 0);
    }
}

// printerId keeps its value after a message has finished, so the text printer is asked whether it
// is still active.
bool ContestActingDisplay_IsPrinting(const ContestActingRoundData *data)
{
    const u8 id = data->display.printerId;
    return id != kNoPrinter && TextPrinter_IsActive(id) != 0;
}

// Reserves texture and palette memory, makes the picture manager, then one hidden picture per
// contestant and the spare buffer. Without the shadow archive there is no manager, and the
// drawing, upload and rebuild functions then skip the pictures.
void ContestActingDisplay_CreatePictures(ContestActingRoundData *data)
{
    ContestActingDisplay &d = data->display;
    if (!Archive_Exists(CREATURE_SHADOW_ARCHIVE)) {
        return;
    }
    d.textureKey = Gfd_AllocTexVram(kTextureBytes, 0, 0);
    d.paletteKey = Gfd_AllocPlttVram(kTexturePaletteBytes, 0, 0);
    // A key of 0 means the reservation failed. After the assert the function goes on, and the
    // tests below keep a zero key from being turned into an address.
    if (d.textureKey == 0 || d.paletteKey == 0) {
        Debug_AssertFailed();
    }
    d.pictureManager = CreatureSprite_NewManager(CONTEST_ACTING_HEAP);
    if (d.pictureManager == nullptr) {
        return;
    }
    if (d.textureKey != 0) {
        CreatureSprite_SetTextureVram(d.pictureManager, TexVramKey_GetAddress(d.textureKey),
            TexVramKey_GetSize(d.textureKey));
    }
    if (d.paletteKey != 0) {
        CreatureSprite_SetPaletteVram(d.pictureManager, PlttVramKey_GetAddress(d.paletteKey),
            PlttVramKey_GetSize(d.paletteKey));
    }
    for (u32 k = 0; k < CONTEST_SLOTS; k++) {
        d.pictures[k] = AddPicture(data, k);
    }
    // The spare starts empty with contestant 0's files.
    if (d.spareBuffer.tiles == nullptr) {
        d.spareBuffer.tiles = static_cast<u8 *>(Heap_AllocFromHead(CONTEST_ACTING_HEAP, CREATURE_PICTURE_OBJ_BYTES));
    }
    if (d.spareBuffer.tiles != nullptr) {
        std::memset(d.spareBuffer.tiles, 0, CREATURE_PICTURE_OBJ_BYTES);
    }
    // Depends on the loop above, where AddPicture fills in contestant 0's buffer fields.
    d.spareBuffer.member = d.pictureBuffers[0].member;
    d.spareBuffer.paletteMember = d.pictureBuffers[0].paletteMember;
}

// Replaces a contestant's picture after the creature's data has changed. The old sprite is deleted
// before the new one is added, so the manager does not hold both at once. The new picture starts
// hidden again, as at set-up.
void ContestActingDisplay_RebuildPicture(ContestActingRoundData *data, u32 slot)
{
    ContestActingDisplay &d = data->display;
    slot &= 3;
    if (d.pictureManager == nullptr) {
        return;
    }
    if (d.pictures[slot] != nullptr) {
        CreatureSprite_Delete(d.pictures[slot]);
    }
    // Assigned even when AddPicture returns null, so the slot does not keep a pointer to the
    // deleted sprite.
    d.pictures[slot] = AddPicture(data, slot);
}

// Pictures go before their manager, and the video memory keys after it, because the manager was
// given their addresses. Everything is cleared once freed, so a second call, or one without a
// set-up, finds nothing to do.
void ContestActingDisplay_FreePictures(ContestActingRoundData *data)
{
    ContestActingDisplay &d = data->display;
    for (CreatureSprite *&picture : d.pictures) {
        if (picture != nullptr) {
            CreatureSprite_Delete(picture);
            picture = nullptr;
        }
    }
    // The four contestants' buffers and the spare. Clearing the whole struct also drops the
    // archive numbers, and AddPicture allocates anew when it finds null tiles.
    for (BattleCreaturePicture *buffer : { &d.pictureBuffers[0], &d.pictureBuffers[1], &d.pictureBuffers[2],
             &d.pictureBuffers[3], &d.spareBuffer }) {
        if (buffer->tiles != nullptr) {
            Heap_Free(buffer->tiles);
        }
        *buffer = {};
    }
    if (d.pictureManager != nullptr) {
        CreatureSprite_FreeManager(d.pictureManager);
        d.pictureManager = nullptr;
    }
    if (d.textureKey != 0) {
        Gfd_FreeTexVram(d.textureKey);
        d.textureKey = 0;
    }
    if (d.paletteKey != 0) {
        Gfd_FreePlttVram(d.paletteKey);
        d.paletteKey = 0;
    }
}
