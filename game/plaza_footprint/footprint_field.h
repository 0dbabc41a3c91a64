#pragma once
// The footprint board's stamp field: up to 128 stamps standing on the
// board, each settling for 40 frames and then moving in the way its
// creature's nature chooses (kinds 1-10, footprint_motion.cpp). A moving
// stamp drags the settled stamps it touches into its motion and its chain;
// when a chain has grown by the threshold (10 with players counted, 255
// with none) the board flashes twice and plays the board effect of that
// kind (footprint_effects.cpp): the camera moves while every stamp takes
// the chain's motion or vanishes; no stamp is added meanwhile. The field
// also owns the pool of polygon ids 1-62 that translucent stamps draw with
// and the queue of 32 stamp textures waiting for the vertical blank.
//
// Every container is a fixed array and every count from a peer is bounded
// by it: a 129th stamp, a stamp during an effect, a full upload queue, no
// memory or (with the board archive given) a stamp model that does not
// load add nothing; a creature kind above 493 is replaced by 132. Without
// the archive a stamp has no model of its own (it moves, but draws with
// whatever model the scene holds).
// Stamps come zeroed from the field's heap (118 on the board).
//
// Main thread: UpdateField at the start of the board's main step,
// CollideStamps and DrawStamps in its frame task, FieldVBlank in its
// vertical blank. Sources: footprint_field.cpp, footprint_motion.cpp,
// footprint_effects.cpp.
#include "fx/fx_types.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/plaza_footprint/footprint_stamp.h"
#include "zul/types.h"

struct ArchiveHandle;

inline constexpr u32 FOOTPRINT_STAMPS = 128;
inline constexpr u32 FOOTPRINT_UPLOADS = 32;
inline constexpr u32 FOOTPRINT_CHAINS = 128;
inline constexpr u8 FOOTPRINT_NO_CHAIN = 255;
inline constexpr u8 FOOTPRINT_NO_POLYGON_ID = 255;
inline constexpr u32 FOOTPRINT_POLYGON_IDS = 62;
inline constexpr u32 FOOTPRINT_KINDS = 11; // 0 settling, 1-10 moving
inline constexpr u32 FOOTPRINT_SETTLE_UPDATES = 40;
inline constexpr s32 FOOTPRINT_STAMP_Z = 16 * 4096;
inline constexpr s32 FOOTPRINT_CAMERA_DISTANCE = 0x7C000;
inline constexpr u32 FOOTPRINT_STAMP_MODEL_MEMBER = 29;

enum FootprintRunState : u8 {
    FOOTPRINT_RUN_OPENING = 0,
    FOOTPRINT_RUN_PLAYING = 1,
    FOOTPRINT_RUN_LEAVING = 3,
};

struct FootprintBox {
    s32 left;
    s32 right;
    s32 top;
    s32 bottom;
};

// A drawable copy of the stamp's model.
struct FootprintObject {
    FixedVec3 position;
    FixedVec3 scale; // 4096 = 1.0
    u16 rotation[3];
    u8 visible;
};

// The stamp model's texture block: a 16 x 16 2-bit texture and its
// four-colour palette (colour 0 transparent, colour 1 the stamp's).
struct FootprintTextureBlock {
    u8 texels[FOOTPRINT_TEXTURE_BYTES];
    u16 palette[4];
    u32 uploads; // how often it reached the vertical blank's copy
    TextureBlock *modelBlock; // the stamp model's, which the copy fills; null without a model
};

// Each kind's own state; all zero when a kind is assigned.
struct FootprintKindState {
    u8 step;
    u8 polygonId; // 0: none held
    u8 nextCopy;
    u8 phase;
    s32 counter;
    s32 scale;
    s32 alpha;
    s32 angle;
    s32 base;
};

inline constexpr u32 FOOTPRINT_EXTRA_OBJECTS = 3;
inline constexpr u32 FOOTPRINT_BOXES = 4;

struct FootprintStamp {
    FootprintStampRecord record;
    Model3DResource model; // the stamp's own copy of the stamp model; empty without the archive
    FootprintTextureBlock texture;
    FootprintObject object;
    FootprintObject extra[FOOTPRINT_EXTRA_OBJECTS];
    FootprintKindState state;
    FootprintBox boxes[FOOTPRINT_BOXES];
    u8 boxCount;
    u8 flags; // low 4 bits settled; high 4 bits texture queued again this frame
    u8 kind;
    u8 pendingKind;
    u8 chain;
};

struct FootprintChain {
    u8 joined;
    u8 live; // free at 0
};

struct FootprintFlash {
    u8 phase;
    u8 pulses;
    s16 level;
};

struct FootprintEffectState {
    u8 step;
    u8 wraps;
    u8 turn;
    s32 counter;
    s32 phase;
    s32 savedDistance;
    CameraAngle savedAngles;
    FixedVec3 savedTarget;
    FixedVec3 savedPosition;
};

struct FootprintStampField {
    FootprintEffectState effect;
    FootprintFlash flash;
    FootprintStamp *stamps[FOOTPRINT_STAMPS];
    FootprintTextureBlock *uploads[FOOTPRINT_UPLOADS];
    u32 polygonMasks[2];
    FootprintChain chains[FOOTPRINT_CHAINS];
    u8 runningEffect;
    u8 pendingEffect;
    u8 effectReady;
    u8 playerCount;
    u8 brightnessRequested;
    s16 brightness;
    s16 appliedBrightness; // what the vertical blank last applied
    u32 heapId;
};

// One object of a stamp drawn; polygonId 255 draws with the model's own
// attributes (opaque), else translucent with alpha 0-31.
using FootprintDrawFn = void (*)(const FootprintStamp *stamp, const FootprintObject *object, u8 polygonId, u8 alpha,
    void *context);

void FootprintBoard_ClearField(FootprintStampField *field, u32 heapId);
// 1 when added.
u32 FootprintBoard_PlaceStamp(FootprintStampField *field, const FootprintStampRecord *record, ArchiveHandle *board,
    ArchiveHandle *pictures, u32 scheduleFlag);
void FootprintBoard_UpdateField(FootprintStampField *field, Camera *camera, u32 runState, u32 board);
void FootprintBoard_CollideStamps(FootprintStampField *field);
void FootprintBoard_DrawStamps(const FootprintStampField *field, FootprintDrawFn draw, void *context);
// Copies the queued textures (returns how many) and applies a brightness
// request unless the board is leaving.
u32 FootprintBoard_FieldVBlank(FootprintStampField *field, u32 runState);
void FootprintBoard_FreeAllStamps(FootprintStampField *field);
u32 FootprintBoard_CountStamps(const FootprintStampField *field);

// Board point (20.12) of a touch point; x above 255 or y above 175 read as
// the last entry.
FixedVec3 FootprintBoard_TouchToWorld(u32 x, u32 y);

// Services of the motion kinds.
FootprintBox FootprintBoard_GetHitBox(const FootprintObject *object, const FootprintStamp *stamp, u32 scaled);
u32 FootprintBoard_BoxesOverlap(const FootprintBox *a, const FootprintBox *b);
u8 FootprintBoard_AllocPolygonId(FootprintStampField *field);
void FootprintBoard_FreePolygonId(FootprintStampField *field, u8 id);
u32 FootprintBoard_QueueTextureUpload(FootprintStampField *field, FootprintTextureBlock *block);
void FootprintBoard_FoundChain(FootprintStampField *field, FootprintStamp *stamp);
u32 FootprintBoard_JoinChain(FootprintStampField *field, u8 chain, u8 kind);
u32 FootprintBoard_SetPendingKind(FootprintStamp *stamp, u32 kind);
u32 FootprintBoard_GetNatureKind(u32 personality);
u16 FootprintBoard_GetChainThreshold(u32 playerCount);

// The motion kinds (footprint_motion.cpp): 1 when the stamp must go.
u32 FootprintMotion_Update(FootprintStampField *field, FootprintStamp *stamp);
// 1 when the moving stamp r touches the settling stamp q's box.
u32 FootprintMotion_Hits(const FootprintStamp *r, const FootprintStamp *q);
void FootprintMotion_Draw(const FootprintStamp *stamp, FootprintDrawFn draw, void *context);
// The quarter turn of the 2-bit texture: direction 3 or 4.
void FootprintBoard_RotateTexture(u8 *texels, u32 direction);

// The flash and the board effects (footprint_effects.cpp).
// 1 once the flash has ended (the effect is then ready).
u32 FootprintBoard_StepFlash(FootprintStampField *field, u32 runState, u32 board);
// 1 when the running effect has finished.
u32 FootprintBoard_StepEffect(FootprintStampField *field, Camera *camera);
