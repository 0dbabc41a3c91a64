// The arena in 3D: stand and bucket model sets, the balls, the camera.
#include "game/plaza_games/ball_toss/ball_toss_scene.h"

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "fx/fx_vec.h"
#include "g3/g3_commands.h"
#include "g3/g3_engine.h"
#include "game/graphics/display.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"
#include "global3d/global3d.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "heap/allocator.h"
#include "model_file/anim_file.h"
#include "model_file/model_file.h"
#include "tex_vram/tex_vram.h"

#include <cstring>

namespace {

// 4096, the 1.0 of 20.12 fixed point. Positions, scales, animation frames and speeds here are in
// this unit, while the angles are u16 with 65536 to a full turn.
constexpr s32 kOne = FX_ONE;
constexpr u32 kArchive = BALL_TOSS_SCENE_ARCHIVE;

// Rows are the player count minus 1, columns the own index. The values spread the sides evenly
// round the circle: with three players they are about 180, 300 and 60 degrees, so count 3 and
// index 1 give 54612. Columns past the player count hold 0.
const u16 kCameraYaw[4][4] = {
    { 0, 0, 0, 0 },
    { 32767, 0, 0, 0 },
    { 32767, 54612, 10922, 0 },
    { 32767, 0, 49151, 16383 },
};

// Whole frames, first and last: none, then player indices 0-3.
const u8 kLeaderFrames[5][2] = { { 0, 0 }, { 1, 10 }, { 11, 20 }, { 21, 30 }, { 31, 40 } };

// Which of the three bucket models carries the animation of each state. States 0, 1, 2 and 5 share
// model 0, so a change among them swaps the animation but not the model shown.
const u16 kBucketAnimModel[BALL_TOSS_BUCKET_STATES] = { 0, 0, 0, 2, 1, 0 };
constexpr u32 kBucketModels = 23;
constexpr u32 kBucketAnims = 26;
constexpr u32 kLeaderAnim = 32;
// The third stand model depends on the player count, so LoadStand chooses its member itself
// instead of reading the third entry.
constexpr u32 kStandModels[3] = { 36, 37, 0 };
constexpr u32 kStandAnims = 38;
// The last two animations both drive model 1, the spinning twin, and StepStand gives them the same
// frame.
const u16 kStandAnimModel[3] = { 0, 1, 1 };
constexpr u32 kBallModels = 41;  // 41-44 by thrower, 45 strong
constexpr u32 kShadowModel = 46;
constexpr u32 kBallKinds = 5;
// Equal to 31 << 16, the five polygon attribute bits that hold an alpha of 0 to 31.
constexpr u32 kShadowAlphaMask = 2031616;

// The nodes each bucket animation drives; an empty name ends a row.
constexpr u32 kNodeNames = 15;
// Unused places in a row are zero-filled, which makes the empty name that ends it. Row 3 fills all
// 15 places and has no such end, so a reader must also stop at kNodeNames. Rows 0 and 1 share no
// node, which lets both animations run on model 0 at once.
const char kBucketAnimNodes[BALL_TOSS_BUCKET_STATES][kNodeNames][16] = {
    { "polySurface2", "polySurface3", "pTorus2", "null1" },
    { "polySurface7", "polySurface13", "pSphere2", "pSphere3", "pSphere6", "pSphere7" },
    { "polySurface13", "pSphere7" },
    { "null1", "pCylinder4", "pCylinder5", "pSphere2", "pSphere3", "pSphere6", "pSphere7", "pTorus1", "pTorus2",
        "polySurface13", "polySurface8", "polySurface2", "polySurface3", "polySurface7", "polySurface12" },
    { "polySurface7", "polySurface13", "pSphere2", "pSphere3", "pSphere6", "pSphere7", "null1" },
    { "polySurface7", "polySurface13", "pSphere2", "pSphere3", "pSphere6", "pSphere7" },
};

// What the view remembers about the ball in one slot of the game. DrawBalls zeroes it when the
// slot is free or waiting to be sent, so the next ball there starts afresh.
struct BallGraphic {
    u8 bound;
    // Chosen when the slot is bound, then goes from 1 to 0 at most once: a ball that has left the
    // touch screen stays a 3D model until its slot is cleared.
    u8 mode2d;
    s16 angleX;
    s16 angleZ;
    s16 stepX;
    s16 stepZ;
    // Countdown of drawn frames until Roll works out the two angle steps again.
    s16 roll;
};

} // namespace

// Everything the 3D arena owns. BallToss_NewView zero-fills it, and later code relies on that: a
// model never loaded has a null pointer, no ball is bound and the loop counts as detached.
struct BallTossView {
    u32 heapId;
    Render3DState *render3d;
    Camera *camera;
    FixedVec3 target;
    // Handed to the load and the free of each animation. It lives inside the view, so the
    // animations must be freed before the view is.
    Allocator allocator;
    u32 count;
    u32 own;
    u16 yaw;
    // The stand.
    Model3DResource standModels[3];
    Model3DAnim standAnims[3];
    Model3DObject stand[3];
    s32 standSpeed;
    BallTossSpin spin;
    // The bucket.
    Model3DResource bucketModels[3];
    Model3DAnim bucketAnims[BALL_TOSS_BUCKET_STATES];
    Model3DAnim leaderAnim;
    Model3DObject bucket[3];
    // The bucket animation now attached, also an index into bucketAnims and kBucketAnimModel.
    // BallToss_SetBucketAnimState detaches by this number, so writing it elsewhere would leave the
    // old animation on its object.
    u16 state;
    // 1 while animation 0 is attached to bucket 0 next to the state's own animation; kept by
    // SetLoop.
    u16 loopAttached;
    s32 leaderFrame;
    // Player index 0-3, or 4 for no leader yet.
    u16 leader;
    u16 cycle;
    // The balls.
    Model3DResource ballModels[kBallKinds];
    Model3DObject ballObjects[kBallKinds];
    Model3DResource shadowModel;
    Model3DObject shadow;
    BallGraphic graphics[BALL_TOSS_BALLS];
    u32 drawnBalls;
    u32 drawnShadows;
};

// The count is tested before 1 is taken from it, so a count of 0 gives 0 and never reaches the
// table.
u16 BallToss_CameraYaw(u32 count, u32 index)
{
    return count >= 1 && count <= 4 && index < 4 ? kCameraYaw[count - 1][index] : 0;
}

// A steeper tilt gives an earlier frame. At 3640, about 20 degrees, or below, the result is 180.0.
// A tilt of 9648 is 6008 above that, about 33 degrees, which makes 45 steps and frame 90.0. Past
// about 86 degrees the result is negative, and the caller has to clamp it.
s32 BallToss_TiltFrame(u16 tilt)
{
    // The resting tilt reads 180.0; 2.0 less for each step of 66 degrees / 90.
    const u32 above = tilt > 3640 ? tilt - 3640u : 0u;
    // Whole steps only: the division drops the remainder, so the frame moves in jumps of 2.0.
    const u32 steps = above * 90u / Math_DegreesToAngleWrapped(61986);
    return 0xB4000 - static_cast<s32>(steps) * 8192;
}

// Moves 2.0 frames a call. The colour cycle runs through the frames of the four players and wraps
// to 1.0 on reaching 40.0. Otherwise the frame stays in the leader's own range: leader 1 gives 11,
// 13, 15, 17, 19 and then 11 again, since 21 is not below 20.
s32 BallToss_StepLeaderFrame(s32 frame, u32 leader, bool cycle)
{
    if (cycle) {
        const s32 next = frame + 2 * kOne;
        return next < 40 * kOne ? next : kOne;
    }
    const u8 *range = kLeaderFrames[leader < 4 ? leader + 1 : 0];
    const s32 first = range[0] * kOne;
    const s32 last = range[1] * kOne;
    // A frame left over from another leader or from the cycle may lie on either side of the range.
    // Below it, this test jumps to the first frame; above it, the next test fails and the last
    // return does the same.
    if (frame < first) {
        return first;
    }
    if (frame + 2 * kOne < last) {
        return frame + 2 * kOne;
    }
    return first;
}

// Safe to repeat: a spin already running starts over from frame 0 at speed 1.0.
void BallToss_StartSpin(BallTossSpin *spin)
{
    *spin = {};
    spin->speed = kOne;
    spin->active = 1;
}

// Three stages, one step a call: 12 calls speeding up from 1.0 by about 0.1, 24 calls at a steady
// 2.3, then an endless loop at 1.0 over frames 51 to 98. The value is the animation frame that
// StepStand sets.
void BallToss_StepSpin(BallTossSpin *spin)
{
    if (spin->active == 0) {
        return;
    }
    auto advance = [spin] {
        spin->value += spin->speed;
        // 0x33000 is 51.0, the end of the fast part. Wrapping goes to exactly 0 and drops any
        // overshoot.
        if (spin->value > 0x32FFF) {
            spin->value = 0;
        }
    };
    switch (spin->step) {
    case 0:
        advance();
        // Raised after the move, so the first call still advances by 1.0. The speed passes 9011 on
        // the 12th call, at 4096 + 12 * 410 = 9016.
        spin->speed += 410;
        if (spin->speed > 9011) {
            spin->speed = 0x24CD;
            spin->frames = 24;
            spin->step = 1;
        }
        break;
    case 1:
        advance();
        if (spin->frames > 0) {
            spin->frames--;
        }
        if (spin->frames == 0) {
            // Wherever the fast part stopped, the slow loop begins at its own first frame, 51.0.
            spin->value = 0x33000;
            spin->step = 2;
        }
        break;
    default:
        spin->value += kOne;
        // 0x63000 is 99.0; reaching it returns to 51.0, a loop of 48 calls.
        if (spin->value > 0x62FFF) {
            spin->value = 0x33000;
        }
        break;
    }
}

namespace {

// Passed to Render3D_New as its setup callback. The viewport covers the full 256 by 192 screen.
void Setup3D()
{
    Display_ShowMainLayers(DISPLAY_LAYER_BG0, 1);
    // The 3D picture is shown through BG0. At priority 2 it lies behind background layers of
    // priority 0 or 1.
    Bg_SetPriority(0, 2);
    GX_SetShading(0);
    GX_SetAntiAlias(1);
    GX_SetAlphaTest(0, 0);
    GX_SetAlphaBlend(1);
    GX_SetEdgeMarking(1);
    GX_SetFog(0, 0, 0, 0);
    GX_SetClearColor(0x6B5A, 0, 0x7FFF, 63, 0);
    Render3D_SetViewport(0, 0, 255, 191);
}

bool Loaded(const Model3DResource &model)
{
    return model.model != nullptr;
}

} // namespace

// Switches off every mapping of the animation, then switches on those of the nodes named in its
// row. Bucket model 0 can carry several animations at once, and without this they would drive the
// same nodes. Null arguments or an animation number of 6 or more change nothing.
void BallToss_MaskBucketAnimNodes(AnimObject *object, Model *model, u32 animation)
{
    if (object == nullptr || model == nullptr || animation >= BALL_TOSS_BUCKET_STATES) {
        return;
    }
    for (u32 i = 0; i < object->mapCount; i++) {
        AnimObject_DisableMapData(object, i);
    }
    const ResourceDict *nodes = Model_GetNodeDict(model);
    for (const char *name : kBucketAnimNodes[animation]) {
        if (name[0] == 0) {
            break;
        }
        const ResourceName key = ResourceName_Make(name);
        const s32 node = ResourceDict_FindIndexByName(nodes, &key);
        if (node >= 0) {
            // The node's index in the model also serves as the index of its mapping in the
            // animation object.
            AnimObject_EnableMapData(object, static_cast<u32>(node));
        }
    }
}

namespace {

// Points a perspective camera at the target from the own player's side, using the yaw already in
// the view. If no camera can be made the pointer stays null, which BallToss_DrawFrame and
// BallToss_FreeView check for.
void InitCamera(BallTossView *view)
{
    view->camera = Camera_New(view->heapId);
    if (view->camera == nullptr) {
        return;
    }
    view->target = {};
    const CameraAngle angles { 0xF112, view->yaw, 0, 0 };
    Camera_InitWithTarget(&view->target, 1937408, &angles, 0x0FA4, CAMERA_PERSPECTIVE, 1, view->camera);
    const FixedVec3 up { 0, kOne, 0 };
    Camera_SetUp(&up, view->camera);
    Camera_SetActive(view->camera);
    Camera_SetClipPlanes(200 * kOne, 1000 * kOne, view->camera);
}

// Loads the three models before the animations, because an animation is loaded against its model.
// They stand at height -98.0 and 1.5 times their size.
void LoadStand(BallTossView *view, ArchiveHandle *archive)
{
    // The third member is 35 for up to two players, 34 for three and 33 for more.
    const u32 members[3] = { kStandModels[0], kStandModels[1], view->count <= 2 ? 35u : view->count == 3 ? 34u : 33u };
    for (u32 i = 0; i < 3; i++) {
        Model3D_LoadModel(&view->standModels[i], archive, members[i], view->heapId);
        Model3D_InitObject(&view->stand[i], &view->standModels[i]);
        Model3D_SetObjectPosition(&view->stand[i], 0, -98 * kOne, 0);
        Model3D_SetObjectScale(&view->stand[i], kOne * 3 / 2, kOne * 3 / 2, kOne * 3 / 2);
        // The first two models turn with the own side's yaw; the one chosen by player count stays
        // at a fixed 180 degrees.
        Model3D_SetObjectRotation(&view->stand[i], i == 2 ? Math_DegreesToAngle(180) : view->yaw, 1);
        // Model 1 is the spinning twin of model 0 and stays hidden until BallToss_StartStandSpin
        // swaps the two.
        Model3D_SetObjectVisible(&view->stand[i], i == 1 ? 0 : 1);
    }
    for (u32 i = 0; i < 3; i++) {
        Model3DResource &model = view->standModels[kStandAnimModel[i]];
        if (!Loaded(model)) {
            continue;
        }
        Model3D_LoadAnim(&view->standAnims[i], &model, archive, kStandAnims + i, view->heapId, &view->allocator);
        Model3D_AddAnimToObject(&view->stand[kStandAnimModel[i]], &view->standAnims[i]);
    }
    view->standSpeed = kOne;
}

// Loads the three bucket models hidden, then the six state animations and the leader colour, and
// leaves the view in state 4, the start countdown.
void LoadBucket(BallTossView *view, ArchiveHandle *archive)
{
    for (u32 i = 0; i < 3; i++) {
        Model3D_LoadModel(&view->bucketModels[i], archive, kBucketModels + i, view->heapId);
        Model3D_InitObject(&view->bucket[i], &view->bucketModels[i]);
        Model3D_SetObjectVisible(&view->bucket[i], 0);
        Model3D_SetObjectPosition(&view->bucket[i], 0, -290 * kOne, 0);
        Model3D_SetObjectScale(&view->bucket[i], kOne * 3 / 2, kOne * 3 / 2, kOne * 3 / 2);
    }
    for (u32 i = 0; i < BALL_TOSS_BUCKET_STATES; i++) {
        Model3DResource &model = view->bucketModels[kBucketAnimModel[i]];
        if (Loaded(model)) {
            Model3D_LoadAnim(&view->bucketAnims[i], &model, archive, kBucketAnims + i, view->heapId, &view->allocator);
            // Masked right after loading, so an animation never reaches an object with all its
            // nodes still switched on.
            BallToss_MaskBucketAnimNodes(view->bucketAnims[i].object, model.model, i);
            Model3D_SetAnimFrame(&view->bucketAnims[i], 0);
        }
    }
    if (Loaded(view->bucketModels[0])) {
        Model3D_LoadAnim(&view->leaderAnim, &view->bucketModels[0], archive, kLeaderAnim, view->heapId,
            &view->allocator);
        // Attached here and not detached by any state change, so the leader's colour stays on
        // bucket 0 whatever else plays there.
        Model3D_AddAnimToObject(&view->bucket[0], &view->leaderAnim);
    }
    view->leader = 4;
    view->cycle = 0;
    view->loopAttached = 0;
    Model3D_SetAnimFrame(&view->bucketAnims[4], 0);
    // State 4 is attached by hand, as BallToss_SetBucketAnimState would first detach the animation
    // of a previous state and none is attached yet.
    Model3D_AddAnimToObject(&view->bucket[1], &view->bucketAnims[4]);
    Model3D_SetObjectVisible(&view->bucket[1], 1);
    view->state = 4;
}

// There is one object for each kind of ball, not for each ball; DrawBalls poses and draws the same
// object again for every ball of that kind.
void LoadBalls(BallTossView *view, ArchiveHandle *archive)
{
    for (u32 i = 0; i < kBallKinds; i++) {
        Model3D_LoadModel(&view->ballModels[i], archive, kBallModels + i, view->heapId);
        Model3D_InitObject(&view->ballObjects[i], &view->ballModels[i]);
    }
    Model3D_LoadModel(&view->shadowModel, archive, kShadowModel, view->heapId);
    if (Loaded(view->shadowModel)) {
        // The shadow's alpha comes from the draw, not the file.
        Model_SetPolyAttrMask(view->shadowModel.model, 0, kShadowAlphaMask);
    }
    Model3D_InitObject(&view->shadow, &view->shadowModel);
}

// Asking for the state it already has does nothing, so callers may repeat it each frame without
// attaching animation 0 twice.
void SetLoop(BallTossView *view, bool attach)
{
    if ((view->loopAttached != 0) == attach) {
        return;
    }
    if (attach) {
        Model3D_AddAnimToObject(&view->bucket[0], &view->bucketAnims[0]);
    } else {
        Model3D_RemoveAnimFromObject(&view->bucket[0], &view->bucketAnims[0]);
    }
    view->loopAttached = attach ? 1 : 0;
}

// Advances the stand as well as drawing it, so it must run once a frame. The three objects are
// passed to the draw alike, and the visible flag decides which of the twins appears.
void StepStand(BallTossView *view)
{
    Model3D_LoopAnimFrame(&view->standAnims[0], view->standSpeed);
    BallToss_StepSpin(&view->spin);
    Model3D_SetAnimFrame(&view->standAnims[1], view->spin.value);
    Model3D_SetAnimFrame(&view->standAnims[2], view->spin.value);
    for (Model3DObject &object : view->stand) {
        Model3D_DrawObject(&object);
    }
}

void StepLeader(BallTossView *view, const BallTossGame *game)
{
    // A colour of 4 or more leaves the last leader in place, so the bucket keeps its colour.
    if (game->leaderColour < 4) {
        view->leader = static_cast<u16>(game->leaderColour);
    }
    view->leaderFrame = BallToss_StepLeaderFrame(view->leaderFrame, view->leader, view->cycle != 0);
    Model3D_SetAnimFrame(&view->leaderAnim, view->leaderFrame);
}

// Strong throws share kind 4 whoever threw them; otherwise the kind is the thrower, with 0 for an
// index out of range.
u32 BallKind(const BallTossBall &ball)
{
    if (ball.thrown.strong != 0) {
        return 4;
    }
    return ball.thrown.thrower < 4 ? ball.thrown.thrower : 0;
}

// Turns the ball's arena position back by the own side's angle, so that the own side always lies
// the same way, then maps it to touch screen pixels. Both outputs are written even when the result
// is false; a negative one means the ball is off the screen.
bool ScreenPoint(const BallTossView *view, const BallTossBall &ball, s32 *x, s32 *y)
{
    FixedMtx33 turn;
    const u16 back = static_cast<u16>(-BallToss_SideAngle(view->count, view->own));
    FX_Mtx33RotY(&turn, FX_SinAngle(back), FX_CosAngle(back));
    FixedVec3 seen;
    FX_Mtx33MulVec(&ball.position, &turn, &seen);
    BallToss_ArenaToScreen(&seen, x, y);
    return *x >= 0 && *y >= 0;
}

// Does the same sum as ScreenPoint without handing out the point. The two must agree, or a ball
// could count as a sprite yet have no place on the screen.
bool OnScreen2d(const BallTossView *view, const BallTossBall &ball)
{
    FixedMtx33 turn;
    const u16 back = static_cast<u16>(-BallToss_SideAngle(view->count, view->own));
    FX_Mtx33RotY(&turn, FX_SinAngle(back), FX_CosAngle(back));
    FixedVec3 seen;
    FX_Mtx33MulVec(&ball.position, &turn, &seen);
    s32 x = 0;
    s32 y = 0;
    BallToss_ArenaToScreen(&seen, &x, &y);
    return x >= 0 && y >= 0;
}

// The speed falls by 1648 for each frame of age and stops at 0: a throw at 16480 reaches 0 at age
// 10. The shift turns the age into 20.12 for FX_Mul.
s32 CurrentSpeed(const BallTossBall &ball)
{
    const s32 s = ball.thrown.speed - FX_Mul(1648, static_cast<s32>(ball.age) << 12);
    return s > 0 ? s : 0;
}

void Roll(BallGraphic *g, const BallTossBall &ball)
{
    if (ball.state == BALL_TOSS_BALL_LANDING) {
        // With the counter at 0 the decrement below makes it negative, so a landing ball gets new
        // steps on each call.
        g->roll = 0;
    }
    g->roll = static_cast<s16>(g->roll - 1);
    if (g->roll < 0) {
        // Eight calls count down to 0 and the ninth goes below it, so a ball in flight gets new
        // steps once in nine calls.
        g->roll = 8;
        const u16 a = static_cast<u16>(FX_Atan2Idx(ball.thrown.direction.z, ball.thrown.direction.x));
        const s32 b = static_cast<s16>((CurrentSpeed(ball) / 241) << 12);
        // The 512 keeps the ball turning by about 2.8 degrees a frame even when its speed has
        // fallen to 0.
        g->stepX = static_cast<s16>((FX_Mul(FX_SinAngle(a), b) >> 12) + 512);
        g->stepZ = static_cast<s16>((FX_Mul(FX_CosAngle(a), b) >> 12) + 512);
    }
    g->angleX = static_cast<s16>(g->angleX + g->stepX);
    g->angleZ = static_cast<s16>(g->angleZ + g->stepZ);
}

void DrawShadow(BallTossView *view, const BallTossBall &ball)
{
    if (!Loaded(view->shadowModel)) {
        return;
    }
    // Squared distance from the centre, compared with squared radii to avoid a root. It needs 64
    // bits, as 120.0 squared in this unit is already about 241 billion.
    const s64 flat = static_cast<s64>(ball.position.x) * ball.position.x + static_cast<s64>(ball.position.z) * ball.position.z;
    const s64 r = static_cast<s64>(kOne);
    const bool inner = flat < (120 * r) * (120 * r);
    const bool ring = flat >= (188 * r) * (188 * r) && flat <= (240 * r) * (240 * r);
    // The surface lies at -300.0 within 120.0 of the centre and in the ring from 188.0 to 240.0,
    // and at -51.0 elsewhere. A ball 200.0 out casts its shadow at the lower level, one 150.0 out
    // at the upper.
    const s32 height = inner || ring ? -300 * kOne : -51 * kOne;
    const s32 h = ball.position.y - height;
    const s32 scale = FX_Div(FX_Mul(h, 4096), 300 * kOne) + kOne;
    s32 alpha = 24 - (FX_Div(FX_Mul(h, 16 * kOne), 300 * kOne) >> 12);
    // A ball more than 450.0 up would give a negative alpha, and one well below the surface more
    // than 31.
    alpha = alpha < 0 ? 0 : alpha > 31 ? 31 : alpha;
    Model_SetAllMaterialsAlpha(view->shadowModel.model, static_cast<u32>(alpha));
    Model3D_SetObjectPosition(&view->shadow, ball.position.x, height, ball.position.z);
    Model3D_SetObjectScale(&view->shadow, scale, scale, scale);
    Model3D_SetObjectVisible(&view->shadow, 1);
    Model3D_DrawObject(&view->shadow);
    // The alpha belongs to the shared model, so it goes back to opaque after the draw.
    Model_SetAllMaterialsAlpha(view->shadowModel.model, 31);
    view->drawnShadows++;
}

// Walks the game's slots, binds new balls, and draws those not shown as sprites. Balls still in 2D
// are left to whoever asks BallToss_GetBallScreenPoint.
void DrawBalls(BallTossView *view, const BallTossGame *game)
{
    view->drawnBalls = 0;
    view->drawnShadows = 0;
    for (u32 i = 0; i < BALL_TOSS_BALLS; i++) {
        const BallTossBall &ball = game->balls[i];
        BallGraphic &g = view->graphics[i];
        if (ball.state == BALL_TOSS_BALL_FREE || ball.state == BALL_TOSS_BALL_TO_SEND) {
            g = {};
            continue;
        }
        if (g.bound == 0) {
            g = {};
            g.bound = 1;
            // Balls of other players are 3D from their first frame.
            g.mode2d = ball.thrown.thrower == view->own ? 1 : 0;
        }
        // An own ball is a sprite over the touch screen until it leaves it.
        if (g.mode2d != 0 && !OnScreen2d(view, ball)) {
            g.mode2d = 0;
        }
        if (g.mode2d != 0) {
            continue;
        }
        const u32 kind = BallKind(ball);
        Model3DResource &model = view->ballModels[kind];
        if (!Loaded(model)) {
            continue;
        }
        // Set for each ball because balls of a kind share one model. A bounced ball gets full
        // white ambient, the others a mid grey.
        Model_SetAllMaterialsAmbient(model.model, ball.state == BALL_TOSS_BALL_BOUNCED ? 0x7FFF : 0x4A52);
        Roll(&g, ball);
        Model3DObject &object = view->ballObjects[kind];
        Model3D_SetObjectRotation(&object, static_cast<u16>(g.angleX), 0);
        Model3D_SetObjectRotation(&object, static_cast<u16>(g.angleZ), 2);
        Model3D_SetObjectPosition(&object, ball.position.x, ball.position.y, ball.position.z);
        Model3D_SetObjectVisible(&object, 1);
        view->drawnBalls += static_cast<u32>(Model3D_DrawObject(&object));
        if (ball.state == BALL_TOSS_BALL_OWN) {
            DrawShadow(view, ball);
        }
    }
}

} // namespace

// Sets up the allocator, the video memory banks and the renderer before the models are loaded. A
// null game counts as one player with index 0. Failing to get a renderer, camera or archive still
// returns a view, and later calls test for what they need.
BallTossView *BallToss_NewView(const BallTossGame *game, u32 heapId)
{
    auto *view = static_cast<BallTossView *>(Heap_AllocFromHead(heapId, sizeof(BallTossView)));
    if (view == nullptr) {
        return nullptr;
    }
    std::memset(view, 0, sizeof *view);
    view->heapId = heapId;
    view->count = game != nullptr ? static_cast<u32>(game->playerCount) : 1;
    view->own = game != nullptr ? static_cast<u32>(game->ownIndex) : 0;
    view->yaw = BallToss_CameraYaw(view->count, view->own);
    Heap_InitAllocator(&view->allocator, heapId, 32);
    const VramBankTemplate banks { GX_VRAM_F | GX_VRAM_G, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, GX_VRAM_A,
        GX_VRAM_E };
    Display_SetVramBanks(&banks);
    const BgGraphicsModes modes { 1, 0, 0, 1 };
    Bg_SetGraphicsModes(&modes);
    view->render3d = Render3D_New(heapId, 0, 1, 0, 4, Setup3D);
    InitCamera(view);
    ArchiveHandle *archive = Archive_Exists(kArchive) ? Archive_Open(kArchive, heapId) : nullptr;
    if (archive == nullptr) {
        Render3D_RefuseMember(kArchive, 0, "the arena is drawn without its models");
    }
    // Without the archive every record stays empty; the objects draw nothing.
    if (archive != nullptr) {
        LoadStand(view, archive);
        LoadBucket(view, archive);
        LoadBalls(view, archive);
        Archive_Close(archive);
    }
    return view;
}

// Stand and bucket animations go before the models they were loaded against, and the view goes
// last because it holds the allocator. Null is accepted.
void BallToss_FreeView(BallTossView *view)
{
    if (view == nullptr) {
        return;
    }
    for (Model3DResource &model : view->ballModels) {
        Model3D_FreeModel(&model);
    }
    Model3D_FreeModel(&view->shadowModel);
    Model3D_FreeAnim(&view->leaderAnim, &view->allocator);
    for (Model3DAnim &anim : view->bucketAnims) {
        Model3D_FreeAnim(&anim, &view->allocator);
    }
    for (Model3DResource &model : view->bucketModels) {
        Model3D_FreeModel(&model);
    }
    for (Model3DAnim &anim : view->standAnims) {
        Model3D_FreeAnim(&anim, &view->allocator);
    }
    for (Model3DResource &model : view->standModels) {
        Model3D_FreeModel(&model);
    }
    if (view->camera != nullptr) {
        // Another camera may have become active since, and that one must stay.
        if (Camera_GetActive() == view->camera) {
            Camera_ClearActive();
        }
        Camera_Free(view->camera);
    }
    if (view->render3d != nullptr) {
        Render3D_Free(view->render3d);
        Gfd_ResetVramHooks();
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG0, 0);
    // The finish's fade and the touch screen's cross-fade end with the match.
    DisplayRegisters.main.blend = {};
    DisplayRegisters.sub.blend = {};
    Heap_Free(view);
}

void BallToss_StartStandSpin(BallTossView *view)
{
    if (view == nullptr) {
        return;
    }
    Model3D_SetObjectVisible(&view->stand[0], 0);
    Model3D_SetObjectVisible(&view->stand[1], 1);
    BallToss_StartSpin(&view->spin);
}

void BallToss_SetStandSpeed(BallTossView *view, s32 speed)
{
    if (view != nullptr) {
        view->standSpeed = speed;
    }
}

void BallToss_SetColourCycle(BallTossView *view, bool on)
{
    if (view != nullptr) {
        view->cycle = on ? 1 : 0;
    }
}

// Asking for the current state returns early, so play frames can call this repeatedly without
// restarting the animation.
void BallToss_SetBucketAnimState(BallTossView *view, u16 n)
{
    if (view == nullptr || n >= BALL_TOSS_BUCKET_STATES || n == view->state) {
        return;
    }
    Model3DObject &from = view->bucket[kBucketAnimModel[view->state]];
    Model3D_RemoveAnimFromObject(&from, &view->bucketAnims[view->state]);
    // The old object is hidden before the new one is shown. When both states use model 0, as from
    // 1 to 5, the reverse order would leave the bucket invisible.
    Model3D_SetObjectVisible(&from, 0);
    Model3DObject &to = view->bucket[kBucketAnimModel[n]];
    Model3D_SetAnimFrame(&view->bucketAnims[n], 0);
    Model3D_AddAnimToObject(&to, &view->bucketAnims[n]);
    Model3D_SetObjectVisible(&to, 1);
    view->state = n;
}

u16 BallToss_GetBucketAnimState(const BallTossView *view)
{
    return view != nullptr ? view->state : 0;
}

void BallToss_StepStartCountdown(BallTossView *view)
{
    if (view != nullptr) {
        Model3D_AdvanceAnimFrame(&view->bucketAnims[4], kOne);
    }
}

// Goes from the countdown to the play animation at frame 180.0, the frame BallToss_TiltFrame gives
// for a bucket at rest, so the first play frame does not jump.
void BallToss_EndStartCountdown(BallTossView *view)
{
    if (view == nullptr) {
        return;
    }
    BallToss_SetBucketAnimState(view, 1);
    Model3D_SetAnimFrame(&view->bucketAnims[1], 180 * kOne);
    SetLoop(view, true);
}

void BallToss_StartFinish(BallTossView *view)
{
    BallToss_SetBucketAnimState(view, 5);
}

void BallToss_StepFinish(BallTossView *view)
{
    if (view != nullptr) {
        Model3D_AdvanceAnimFrame(&view->bucketAnims[5], 2 * kOne);
    }
}

// Run once a frame, as it also advances the loop and the leader colour. Hidden bucket models are
// placed too, so a state change shows the new one in the right spot at once.
void BallToss_PlaceBucketModels(BallTossView *view, const BallTossGame *game, bool play)
{
    if (view == nullptr || game == nullptr) {
        return;
    }
    const BallTossBucket &b = game->bucket;
    for (Model3DObject &object : view->bucket) {
        Model3D_SetObjectPosition(&object, b.world.x, b.world.y, b.world.z);
        Model3D_SetObjectRotation(&object, b.angle, 1);
        // In the finish, state 5, the models keep the scale they had last.
        if (view->state != 5) {
            Model3D_SetObjectScale(&object, b.modelScale, b.modelScale, b.modelScale);
        }
    }
    if (play) {
        // Phase 1 plays animation 3 by time on model 2, without the loop. In other phases the tilt
        // picks the frame of animation 1, so the animation follows the bucket and does not run by
        // itself.
        if (game->phase == 1) {
            BallToss_SetBucketAnimState(view, 3);
            SetLoop(view, false);
            Model3D_AdvanceAnimFrame(&view->bucketAnims[3], kOne);
        } else {
            BallToss_SetBucketAnimState(view, 1);
            // The frames below 0 of the steepest tilts rest on the first.
            const s32 frame = BallToss_TiltFrame(b.tilt);
            Model3D_SetAnimFrame(&view->bucketAnims[1], frame > 0 ? frame : 0);
            SetLoop(view, true);
        }
    }
    if (view->loopAttached != 0) {
        Model3D_LoopAnimFrame(&view->bucketAnims[0], kOne);
    }
    StepLeader(view, game);
}

// Camera and light are set before anything is drawn, and the swap is requested last. It also
// advances the stand and the rolling balls, so a second call in one frame would speed them up.
// Without a renderer nothing happens.
void BallToss_DrawFrame(BallTossView *view, const BallTossGame *game)
{
    if (view == nullptr || game == nullptr || view->render3d == nullptr) {
        return;
    }
    // The camera follows the stage's height; its pitch replaces the first angle.
    view->target.y = game->cameraHeight;
    if (view->camera != nullptr) {
        CameraAngle angle = Camera_GetAngle(view->camera);
        // A pitch of 0 means the stage gives none, and the camera keeps its angle.
        if (game->cameraPitch != 0 && angle.x != static_cast<u16>(game->cameraPitch)) {
            angle.x = static_cast<u16>(game->cameraPitch);
            Camera_SetAngle(&angle, view->camera);
        }
    }
    Render3D_ResetGeometry();
    Camera_UpdateActive();
    Global3D_SetLightVector(0, 0, -kOne, 0);
    Global3D_SetLightColor(0, 0x7FFF);
    Global3D_SetMaterialColorDiffAmb(0x7FFF, 0x7FFF, 0);
    Global3D_SetMaterialColorSpecEmi(0x7FFF, 0x7FFF, 0);
    // The stand, the bucket and the balls are each drawn between a push and a pop, so a matrix
    // change in one group does not carry into the next.
    GX_PushMatrix();
    StepStand(view);
    GX_PopMatrix(1);
    GX_PushMatrix();
    for (Model3DObject &object : view->bucket) {
        Model3D_DrawObject(&object);
    }
    GX_PopMatrix(1);
    GX_PushMatrix();
    DrawBalls(view, game);
    GX_PopMatrix(1);
    Render3D_RequestSwapBuffers(0, 0);
}

u32 BallToss_GetDrawnBalls(const BallTossView *view)
{
    return view != nullptr ? view->drawnBalls : 0;
}

u32 BallToss_GetDrawnShadows(const BallTossView *view)
{
    return view != nullptr ? view->drawnShadows : 0;
}

// Changed by BallToss_PlaceBucketModels, not by the draw.
s32 BallToss_GetLeaderFrame(const BallTossView *view)
{
    return view != nullptr ? view->leaderFrame : 0;
}

// Whether the ball is a sprite was settled by the last DrawBalls, while the position is read from
// the game now, so a 0 can also mean it has just left the screen. In that case x and y have been
// written; on the early return they have not.
u32 BallToss_GetBallScreenPoint(const BallTossView *view, const BallTossGame *game, u32 slot, s32 *x, s32 *y)
{
    if (view == nullptr || game == nullptr || slot >= BALL_TOSS_BALLS || view->graphics[slot].bound == 0
        || view->graphics[slot].mode2d == 0) {
        return 0;
    }
    return ScreenPoint(view, game->balls[slot], x, y) ? 1 : 0;
}
