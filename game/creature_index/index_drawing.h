#pragma once
// The drawing objects the creature index makes once and every module
// shares: the layers of both screens and the main text window, the sprite
// system with its collections, a holder of text shown as sprites, the
// creature pictures (3D quads on main BG0) in four slots, the species
// label (plate, number and name, caught mark) and the touch screen's
// selection frame (four corners that pulse and glide). The index graphics
// archive (69) stays open from start to end; its loaders read members.
//
// Whether a member is LZ-compressed is read from its first byte; the
// loaders' compressed arguments are kept for their callers' sake.
// Bounds: a missing or short member loads nothing (null, or the size
// given); a missing picture file leaves its slot empty; slots are 0-3 and
// text slots 0-15, anything else a failed check doing nothing.
//
// Sources: index_drawing.cpp, index_drawing_label.cpp.
#include "game/creature_index/index_widgets.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/bg/window.h"
#include "zul/types.h"

struct ArchiveHandle;
struct CreatureSprite;
struct CreatureSpriteManager;
struct IndexShared;
struct PaletteProxy;
struct Render3DState;
struct Sprite3DManager;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct SysTask;
struct TextSprite;
struct TextSpriteManager;

inline constexpr u32 INDEX_GRAPHICS_ARCHIVE = 69;
inline constexpr u32 INDEX_FOOTPRINT_ARCHIVE = 70;
inline constexpr u32 INDEX_PICTURE_SLOTS = 4;
inline constexpr u32 INDEX_TEXT_SPRITE_SLOTS = 16;
inline constexpr s32 INDEX_LABEL_RESOURCE_ID = 3000;
inline constexpr s32 INDEX_FRAME_RESOURCE_ID = 12000;

enum IndexLayer : u32 {
    INDEX_LAYER_MAIN_3D = 0,
    INDEX_LAYER_MAIN_TEXT = 1,
    INDEX_LAYER_MAIN_FRAME = 2,
    INDEX_LAYER_MAIN_BACKGROUND = 3,
    INDEX_LAYER_SUB_1 = 5,
    INDEX_LAYER_SUB_2 = 6,
    INDEX_LAYER_SUB_WHEEL = 7,
};

enum IndexPaletteTarget : u32 {
    INDEX_PALETTE_MAIN_BG = 0,
    INDEX_PALETTE_MAIN_OBJ = 1,
    INDEX_PALETTE_SUB_BG = 4,
    INDEX_PALETTE_SUB_OBJ = 5,
};

struct IndexTextSlot {
    TextSprite *sprite; // null while free
    CharTransferRange chars;
    s32 charsTaken;
};

struct IndexTextSprites {
    TextSpriteManager *manager;
    SpriteManager *sprites;
    BgConfig *layers;
    IndexTextSlot *slots;
    s32 slotCount;
    s32 heapId;
};

struct IndexTextSpriteTemplate {
    IndexTextSprites *holder;
    const Window *window;
    PaletteProxy *paletteProxy;
    SpriteHandle *parent;
    s32 x;
    s32 y;
    s32 oamPriority;
    s32 listPriority;
    s32 screen; // 1 main, 2 sub
    s32 heapId;
};

struct IndexSpeciesLabel {
    SpriteHandle *plate;
    SpriteHandle *caughtMark;
    IndexTextSlot *text;
    s32 resourcesLoaded;
    s32 speciesShown;
    s32 modeShown;
};

struct IndexSelectionFrame {
    SpriteHandle *corners[4];
    s32 x;
    s32 y;
    s32 width;
    s32 height;
    s32 still;
    s32 pulsePhase;
};

struct IndexFrameMove {
    IndexSelectionFrame *frame;
    IndexLinearMove centre;
    IndexLinearMove size;
    s32 targetX;
    s32 targetY;
    s32 targetWidth;
    s32 targetHeight;
    s32 moving;
};

struct IndexDrawing {
    BgConfig *layers;
    Window textWindow;
    SpriteSystem *spriteSystem;
    SpriteManager *sprites;
    IndexTextSprites *textSprites;
    CreatureSpriteManager *pictures;
    CreatureSprite *slots[INDEX_PICTURE_SLOTS];
    Sprite3DManager *quads;
    Render3DState *render3d;
    u32 textureKey;
    u32 paletteKey;
    IndexBrightnessFade fades[2];
    IndexSpeciesLabel label;
    IndexSelectionFrame frame;
    IndexFrameMove frameMove;
    SysTask *pulseTask;
    SysTask *moveTask;
    ArchiveHandle *archive;
    s32 heapId;
    s32 fontLoaded;
};

void IndexDrawing_Init(IndexDrawing *drawing, u32 heapId);
void IndexDrawing_Free(IndexDrawing *drawing);
void IndexDrawing_Draw(IndexDrawing *drawing);
void IndexDrawing_VBlank(IndexDrawing *drawing);

ArchiveHandle *IndexDrawing_GetArchive(IndexDrawing *drawing);
// Whether archive 69 holds the member with at least the bytes of a header.
bool IndexDrawing_HasMember(IndexDrawing *drawing, u32 member);
void *IndexDrawing_LoadMember(IndexDrawing *drawing, u32 member, u32 compressed, u32 heapId);
u32 IndexDrawing_LoadBgTiles(IndexDrawing *drawing, u32 member, u32 layer, u32 firstTile, u32 size, u32 compressed,
    u32 heapId);
// The member's tilemap as it is into the layer's buffer (affine layers too).
void IndexDrawing_LoadBgTilemap(IndexDrawing *drawing, u32 member, u32 layer, u32 compressed, u32 heapId);
void IndexDrawing_LoadPalette(IndexDrawing *drawing, u32 member, u32 target, u32 byteOffset, u32 size, u32 heapId);
void IndexDrawing_LoadPaletteFrom(IndexDrawing *drawing, u32 member, u32 target, u32 sourceOffset, u32 byteOffset,
    u32 size, u32 heapId);
// The file block (the caller frees it) with the screen data in out, or null.
void *IndexDrawing_LoadScreenData(IndexDrawing *drawing, u32 member, u32 compressed, const u16 **out,
    u32 *width, u32 *height, u32 heapId);
// Writes the member's tilemap into the layer at tile (x, y).
void IndexDrawing_PutTilemap(IndexDrawing *drawing, u32 member, u32 layer, u8 x, u8 y, u32 heapId);

// A sprite of the index's list from resources loaded under one id set;
// screen 2 positions are touch-screen pixels. Null when it cannot be made.
SpriteHandle *IndexDrawing_AddSprite(IndexDrawing *drawing, s32 chars, s32 palette, s32 cells, s32 anims, s32 x,
    s32 y, u32 animation, s32 listPriority, s32 screen, s32 oamPriority);
// Characters, palette (-1 none), cells and animations under ids.
bool IndexDrawing_LoadSpriteSet(IndexDrawing *drawing, u32 chars, s32 charsId, s32 palette, s32 paletteId,
    u32 paletteCount, u32 cells, s32 cellsId, u32 anims, s32 animsId, s32 screen);
void IndexDrawing_UnloadSpriteSet(IndexDrawing *drawing, s32 charsId, s32 paletteId, s32 cellsId, s32 animsId);
void IndexDrawing_SetSubPosition(SpriteHandle *sprite, s32 x, s32 y);

void IndexDrawing_ShowCreature(IndexDrawing *drawing, u32 species, s32 gender, u32 face, u32 shiny, u32 form,
    u32 personality, s32 x, s32 y, u32 slot);
void IndexDrawing_ShowFirstForm(IndexDrawing *drawing, const IndexShared *shared, u32 species, u32 face, s32 x,
    s32 y);
s32 IndexDrawing_ShowGender(IndexDrawing *drawing, const IndexShared *shared, u32 species, u32 face, s32 x, s32 y,
    u32 n, u32 slot);
s32 IndexDrawing_ShowForm201(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot);
s32 IndexDrawing_ShowForm386(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot);
s32 IndexDrawing_ShowForm412(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot);
s32 IndexDrawing_ShowForm413(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot);
s32 IndexDrawing_ShowForm422(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot);
s32 IndexDrawing_ShowForm423(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot);
s32 IndexDrawing_ShowForm479(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot);
s32 IndexDrawing_ShowForm487(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot);
s32 IndexDrawing_ShowForm492(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot);
void IndexDrawing_SetCreaturePosition(IndexDrawing *drawing, u32 slot, s32 x, s32 y);
void IndexDrawing_GetCreaturePosition(IndexDrawing *drawing, u32 slot, s32 *x, s32 *y);
CreatureSprite *IndexDrawing_GetCreature(IndexDrawing *drawing, u32 slot);
void IndexDrawing_ShowCreatureSlot(IndexDrawing *drawing, u32 slot, u32 show);
void IndexDrawing_SyncCreatureFade(IndexDrawing *drawing, u32 slot, const IndexBrightnessFade *fade);

// A tab change's fade of one screen's ramp (0 main, 1 sub): in from black
// when entering, out to it when leaving. It runs only when the page fades
// on its own (own); otherwise the index's fade of the whole screen does
// the work and the step waits for it: the main ramp's end, or the sub
// screen's blend fade.
void IndexDrawing_StartTabFade(IndexDrawing *drawing, u32 screen, bool own, s32 steps, bool entering,
    s32 firstPlanes, s32 secondPlanes);
bool IndexDrawing_StepTabFade(IndexDrawing *drawing, u32 screen, bool own);
// Clears a layer's tilemap and schedules its copy (none without layers).
void IndexDrawing_ClearLayer(IndexDrawing *drawing, u32 layer);

// Loads resource set A and makes the label's two sprites, hidden; the
// free removes them, their text and the resources.
void IndexDrawing_InitLabel(IndexDrawing *drawing);
void IndexDrawing_FreeLabel(IndexDrawing *drawing);
// Species label: plate at (x, y) in 20.12 on the main screen.
void IndexDrawing_ShowSpeciesLabel(IndexDrawing *drawing, const IndexShared *shared, u32 heapId, s32 entry, s32 x,
    s32 y);
// The same for a species given directly (the new entry has no list).
void IndexDrawing_ShowSpeciesLabelOf(IndexDrawing *drawing, s32 species, s32 mode, bool caught, u32 heapId, s32 x,
    s32 y);
void IndexDrawing_MoveSpeciesLabel(IndexDrawing *drawing, s32 x, s32 y);
void IndexDrawing_ShowLabel(IndexDrawing *drawing, u32 show);
void IndexDrawing_SetLabelObjMode(IndexDrawing *drawing, s32 mode);
void IndexDrawing_SetLabelOamPriority(IndexDrawing *drawing, u32 priority);
SpriteHandle *IndexDrawing_GetLabelSprite(IndexDrawing *drawing);
SpriteHandle *IndexDrawing_GetCaughtMarkSprite(IndexDrawing *drawing);
// The number the label prints for a species in a mode: the national
// number, or the regional one (0 when it has none).
s32 IndexDrawing_GetLabelNumber(u32 species, s32 mode);

void IndexDrawing_SetFrame(IndexDrawing *drawing, s32 x, s32 y, s32 width, s32 height);
void IndexDrawing_MoveFrame(IndexDrawing *drawing, s32 x, s32 y, s32 width, s32 height);
void IndexDrawing_SetFrameToCell(IndexDrawing *drawing, const IndexCursorGrid *grid);
void IndexDrawing_MoveFrameToCell(IndexDrawing *drawing, const IndexCursorGrid *grid);
void IndexSelectionFrame_Show(IndexDrawing *drawing, u32 show);
bool IndexSelectionFrame_IsShown(IndexDrawing *drawing);
void IndexSelectionFrame_SetStill(IndexDrawing *drawing, u32 still);
// One frame of the pulse and of the glide (the tasks' work).
void IndexSelectionFrame_Pulse(IndexSelectionFrame *frame);
void IndexFrameMove_Step(IndexFrameMove *move);
// The growth of the pulse at a phase, 0-3 pixels.
s32 IndexSelectionFrame_PulseGrowth(s32 phase);

IndexTextSprites *IndexTextSprites_New(SpriteManager *sprites, BgConfig *layers, s32 slotCount, u32 heapId);
void IndexTextSprites_Free(IndexTextSprites *holder);
void IndexTextSprites_NewWindow(IndexTextSprites *holder, Window *window, u32 width, u32 height);
// Off-screen windows have pixels but no layer.
bool IndexTextSprites_HasWindow(const Window *window);
void IndexTextSprites_FreeWindow(Window *window);
u32 IndexTextSprites_PrintMessage(IndexTextSprites *holder, Window *window, u32 bank, u32 entry, u32 x, u32 y);
void IndexTextSprites_PrintMessageCentered(IndexTextSprites *holder, Window *window, u32 bank, u32 entry);
void IndexTextSprites_PrintString(IndexTextSprites *holder, Window *window, const String *string, u32 x, u32 y);
IndexTextSlot *IndexTextSprites_Add(const IndexTextSpriteTemplate *spriteTemplate);
IndexTextSlot *IndexTextSprites_AddSized(const IndexTextSpriteTemplate *spriteTemplate, u32 size);
void IndexTextSprites_Remove(IndexTextSprites *holder, IndexTextSlot *slot);
void IndexTextSprites_RemoveAll(IndexTextSprites *holder);

// The footprint's four resources from archive 70 under one id and its
// sprite; loaded is 1 once resources were read (the caller unloads them).
SpriteHandle *IndexDrawing_AddFootprint(IndexDrawing *drawing, u32 member, s32 id, s32 x, s32 y, s32 oamPriority,
    u32 heapId, s32 *loaded);
// The category centred in an 18 x 2-tile text sprite on the plate.
IndexTextSlot *IndexDrawing_AddCategoryText(IndexDrawing *drawing, SpriteHandle *plate, const String *category,
    s32 oamPriority, u32 heapId);

// A touch-screen button's label: the message centred on the button and 8
// up, in a text sprite of width x 2 tiles; null when it cannot be made.
IndexTextSlot *IndexDrawing_AddButtonLabel(IndexDrawing *drawing, SpriteHandle *button, u32 entry, u32 width,
    s32 paletteId, u32 heapId);
// The button bed's palette follows the button's frame (rest, pressed,
// held, selected) into sub BG palette row; loaded only when it changes.
void IndexDrawing_ShowButtonLook(IndexDrawing *drawing, SpriteHandle *button, s32 *shownLook, u32 row, u32 heapId);
// The bed back at its rest look, then the label and the button removed.
void IndexDrawing_RemoveButton(IndexDrawing *drawing, SpriteHandle **button, IndexTextSlot **label, u32 row,
    u32 heapId);

u32 IndexFootprint_GetArchiveId();
// The character member of a species in a form.
u32 IndexFootprint_GetMemberOfForm(u32 species, u32 form);
u32 IndexFootprint_GetCharMember(u32 species);
u32 IndexFootprint_GetPaletteMember();
u32 IndexFootprint_GetCellMember();
u32 IndexFootprint_GetAnimMember();
