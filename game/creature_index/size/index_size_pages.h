#pragma once
// The size tab of an entry, open only for a caught creature: the height
// view (logic module 8) or the weight view (logic module 9) on runner 0,
// and the size switch (display module 6) on runner 1, whose two buttons
// restart runner 0 with the other view. The height view stands the
// creature's silhouette beside the trainer's figure, both scaled from the
// index data; the weight view sets both icons on the pans of a balance
// beam (a quad made when the index starts) that rocks, tilts toward the
// heavier side and may throw the lighter icon.
//
// Bounds: a scale of 0 in the index data draws that figure at full size;
// offsets are read as signed 16-bit values; a weight difference past the
// tilt table's last limit takes its last row. Missing graphics leave their
// sprites out; the views still run and leave.
//
// Sources: index_height_page.cpp, index_weight_page.cpp.
#include "game/creature_index/index_modules.h"
#include "game/creature_index/index_widgets.h"
#include "zul/types.h"

struct IndexDrawing;
struct IndexShared;
struct IndexTextSlot;
struct Sprite3D;
struct Sprite3DPalette;
struct Sprite3DTexture;
struct SpriteHandle;
struct SysTask;
struct TouchButtons;

enum IndexSizeRequest : u32 {
    INDEX_SIZE_TO_HEIGHT = 1,
    INDEX_SIZE_TO_WEIGHT = 2,
};

inline constexpr s32 INDEX_TRAINER_WEIGHT_FEMALE = 340;
inline constexpr s32 INDEX_TRAINER_WEIGHT_MALE = 380;

struct IndexHeightState {
    u32 *requestWord;
    IndexShared *shared;
    const IndexModule *tabController;
};

struct IndexHeightView {
    s32 loaded;
    SpriteHandle *trainer;
};

struct IndexSizeSwitchState {
    u32 *requestWord;
    s32 selectedView;
    IndexShared *shared;
    IndexModule *tabBar;
};

struct IndexSizeSwitchWork;
struct IndexSizeSwitchLink {
    IndexSizeSwitchState *state;
    IndexSizeSwitchWork *work;
};
struct IndexSizeSwitchWork {
    TouchButtons *buttons;
    TouchShape shapes[2];
    IndexSizeSwitchLink link;
    s32 buttonState[2];
};

struct IndexBalanceRow {
    u32 limit;
    u32 wobble;
    u16 step;
    u16 angle;
    u32 launch;
    s32 speed;
};

// The first row whose limit is at least the difference; the last row past
// them all.
const IndexBalanceRow *IndexBalance_FindRow(u32 difference);
// The row's place in the table (0-16).
u32 IndexBalance_RowIndex(const IndexBalanceRow *row);

struct IndexWeightState {
    IndexShared *shared;
    const IndexModule *tabController;
};

struct IndexWeightBeam {
    IndexDrawing *drawing;
    void *textureFile;
    void *paletteFile;
    Sprite3DTexture *texture;
    Sprite3DPalette *palette;
    Sprite3D *beam;
};

struct IndexWeightResult {
    u32 difference;
    u32 heavier;
};

struct IndexBeamParts {
    Sprite3D *beam;
    SpriteHandle *rightPan;
    SpriteHandle *leftPan;
    SpriteHandle *playerIcon;
    SpriteHandle *creatureIcon;
};

struct IndexWobble {
    IndexBeamParts parts;
    s32 direction;
    s32 rocksLeft;
    s32 angle;
    s32 step;
    s32 target;
    s32 nextPhase;
    s32 phase;
    s32 *done;
};

struct IndexTilt {
    IndexBeamParts parts;
    s32 angle;
    s32 step;
    s32 target;
    s32 *done;
};

struct IndexLaunch {
    SpriteHandle *icon;
    s32 baseX;
    s32 baseY;
    s16 speed;
    s32 riseFrames; // the shakes left once the rise is over
    s32 count;
    s32 phase;
    s32 *done;
};

struct IndexWeightView {
    SpriteHandle *playerIcon;
    SpriteHandle *creatureIcon;
    SpriteHandle *stand;
    SpriteHandle *rightPan;
    SpriteHandle *leftPan;
    s32 iconsLoaded;
    s32 balanceLoaded;
    const IndexBalanceRow *row;
    s32 heavier;
    SysTask *task;
    IndexWobble wobble;
    IndexTilt tilt;
    IndexLaunch launch;
    s32 done;
    s32 motion;
    s32 angle; // the beam's last placement
    u16 iconColours[48];
    u16 balanceColours[80];
    u16 iconPaletteBuffer[48];
    u16 balancePaletteBuffer[80];
    s32 iconPaletteLoaded;
    s32 balancePaletteLoaded;
};

void IndexHeightPage_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexHeightPage_Delete(IndexModule *module);
void IndexSizeSwitch_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexSizeSwitch_Delete(IndexModule *module);
void IndexWeightPage_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexWeightPage_Delete(IndexModule *module);

// The height view's scale attribute for a scale value: 65,536 / value,
// full size (256) for 0.
s32 IndexHeightPage_CreatureScale(u32 scale);
// The trainer figure's affine scale, 256 / value in 20.12; 1.0 for 0.
s32 IndexHeightPage_TrainerScale(u32 scale);

// The pages' common parts: the title, the two labels, the names and both
// measures into the main text window, and their removal; layer 3's
// characters and a tilemap.
void IndexSizePage_PrintTexts(IndexDrawing *drawing, const IndexShared *shared, u32 title, u32 label, u32 bank,
    u32 maleEntry, u32 femaleEntry, u32 heapId);
void IndexSizePage_ClearTexts(IndexDrawing *drawing);
void IndexSizePage_LoadBackground(IndexDrawing *drawing, u32 map, u32 heapId);

// Puts the beam at an angle, the icons and pans at the ends of its arms.
void IndexWeightPage_PlaceBeam(const IndexBeamParts *parts, s32 angle);
void IndexWeightPage_WobbleTask(SysTask *task, void *data);
void IndexWeightPage_TiltTask(SysTask *task, void *data);
void IndexWeightPage_LaunchTask(SysTask *task, void *data);
