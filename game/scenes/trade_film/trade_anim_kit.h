#pragma once
// The trade film's shared effects: the cable lights (white pulses running
// along palette entries 0-15 of BG extended palette slot 3 on both
// screens, a new one every 30 frames) and the accelerating zoom of BG2 on
// both screens. Both live on heap 57 and end themselves; the zoom runs in
// the V-blank and leaves its record to the driver's deferred frees.
//
// The picture helpers draw a creature's front picture into a layer's
// tiles and its frame into the tilemap; missing or short members leave the
// tiles empty and the map untouched. Sprites join the driver's list.
//
// The stage every scene sets up the same way: the VRAM banks, the two 3D
// looks, the message scenes' layers and box, the dark light palettes.
//
// Sources: trade_anim_lights.cpp, trade_anim_zoom.cpp, trade_anim_pictures.cpp, trade_anim_stage.cpp.
// The model set: trade_anim_models.h.
#include "zul/types.h"

struct AnimBank;
struct BgConfig;
struct CellBank;
struct CreatureSpriteManager;
struct ImageProxy;
struct PaletteProxy;
struct Render3DState;
struct Sprite;
struct SpriteResourceHeader;
struct SysTask;
struct TradeAnimApp;
struct TradeModelSet;
struct VramBankTemplate;
struct Window;

extern const VramBankTemplate TRADE_ANIM_VRAM_BANKS;
// The 3D set-ups Render3D_New runs: the message scenes' (no edges, black
// clear, BG0 behind the box) and the flying scenes' (dark edges, sky clear).
void TradeAnim_Setup3DForMessages();
void TradeAnim_Setup3DForFlight();
// The message scenes' 3D with texture and palette VRAM for the creature
// pictures; a key not had stays 0 and the pictures keep theirs.
void TradeAnim_Init3DForPictures(Render3DState **render3d, u32 *textureKey, u32 *paletteKey,
    CreatureSpriteManager *pictures);
// Frees the keys that are not 0, then the 3D and the VRAM hooks.
void TradeAnim_Free3D(Render3DState *render3d, u32 textureKey, u32 paletteKey);
// A message scene's frame of 3D: the pictures in the 2D view, then the
// models; nothing without the 3D.
void TradeAnim_DrawPicturesAndModels(Render3DState *render3d, CreatureSpriteManager *pictures,
    TradeModelSet *models);
// Main BG1 the message layer (cleared), main BG2 the backdrop, and the sub
// screen's BG2 the same backdrop when asked; all shown.
void TradeAnim_InitMessageLayers(BgConfig *bg, u32 alsoSubBackdrop);
// The framed message box at (2, 19), 27 x 4 tiles, with the text palette.
void TradeAnim_AddMessageWindow(TradeAnimApp *app, BgConfig *bg, Window *window);
// Both screens' light palettes (BG extended slot 3) black.
void TradeAnim_DarkenLights();

// which: 0 the sent creature, 1 the received one. From tile 0 of the
// layer, 10 x 10 tiles (20 x 10 when wide); its palette into the slot of
// the main (layers 0-3) or sub (4-7) BG palette.
void TradeAnim_LoadCreaturePictureToBg(TradeAnimApp *app, u32 which, u32 layer, u32 paletteSlot, u32 wide);
// The picture's 10 x 10 frame at (x, y) of the layer's tilemap buffer.
void TradeAnim_LoadPictureFrameTilemap(TradeAnimApp *app, u32 which, u32 layer, u32 palette, u32 x, u32 y);
// A scene's cell bank and cell-animation bank, both files compressed, on
// heap 58; a member that cannot be read leaves its bank null.
struct TradeSpriteRes {
    void *cellFile;
    CellBank *cells;
    void *animFile;
    AnimBank *anims;
};

void TradeSpriteRes_LoadCells(TradeSpriteRes *res, u32 archive, u32 cellMember, u32 animMember);
// The ball's sprite set of the scene archive (members 7-10) into the main
// screen's OBJ VRAM; false when a part is missing and no header can be made.
bool TradeSpriteRes_LoadBall(TradeSpriteRes *res, ImageProxy *image, PaletteProxy *palette);
void TradeSpriteRes_Free(TradeSpriteRes *res);
// The proxies, both banks and the priority; everything else empty.
void TradeSpriteRes_MakeHeader(SpriteResourceHeader *header, const TradeSpriteRes *res, ImageProxy *image,
    PaletteProxy *palette, u32 priority);
// At (x, y) pixels on the driver's list, animating at speed 1.0; null when
// the list is full or missing.
Sprite *TradeAnim_AddSprite(TradeAnimApp *app, const SpriteResourceHeader *header, s32 x, s32 y, s32 priority,
    s32 vramType);
// The ball's opening ring, hidden: the lower half at (128, 100) and the
// upper at (128, 90), drawn over it.
void TradeAnim_AddRingSprites(TradeAnimApp *app, const SpriteResourceHeader *header, Sprite **lower, Sprite **upper);

inline constexpr u32 TRADE_LIGHT_COLOURS = 96;
inline constexpr u32 TRADE_LIGHT_SLOTS = 8;
inline constexpr u32 TRADE_LIGHT_SPAWN_FRAMES = 30;
inline constexpr u32 TRADE_LIGHT_SOUND = 1710;
inline constexpr u32 TRADE_LIGHT_PALETTE_OFFSET = 0x6000;
inline constexpr s32 TRADE_LIGHT_UP = 1;
inline constexpr s32 TRADE_LIGHT_DOWN = 0;

struct TradeLightPulse;

struct TradeCableLights {
    u16 colours[TRADE_LIGHT_COLOURS];
    SysTask *task;
    TradeLightPulse *pulses[TRADE_LIGHT_SLOTS];
    s32 *running;
    s32 stopRequested;
    s32 dirty;
    s32 spawnTimer;
    u32 liveCount;
    u32 nextSlot;
    s32 direction;
};

// Null (and the flag untouched) when the record or its task cannot be made.
TradeCableLights *TradeCableLights_Start(s32 *running, s32 direction);
// Both act only while the owner's running flag is 1: once the effect has
// ended itself (the flag 0) its record is gone and the owner drops it.
void TradeCableLights_RequestStop(TradeCableLights *lights);
void TradeCableLights_Destroy(TradeCableLights *lights);

struct TradeBgZoom {
    BgConfig *bgConfig;
    SysTask *task;
    s32 *done;
    s32 current;
    s32 end;
    s32 speed;
    s32 acceleration;
    s32 growing;
    u32 centre;
};

// The done flag is 1 at once (and null returned) when the record or its
// task cannot be made. Once the flag is 1 the record is gone.
TradeBgZoom *TradeBgZoom_Start(BgConfig *bgConfig, s32 start, s32 end, s32 speed, s32 acceleration, u32 centre,
    s32 *done);
// Ends a zoom still running at once, for an owner that goes first. The
// owner's done flag is read before the record: with it 1 the record is
// gone and nothing is touched.
void TradeBgZoom_Stop(TradeBgZoom *zoom, s32 *done);
