#pragma once
// Ball toss's upper screen: the arena in 3D seen from the own side (the
// stand, the turning bucket, the balls in flight and their shadows), the
// camera that follows the stage's height and pitch, and the frame order of
// one 3D frame. Models and animations come from archive 158; a missing,
// short or damaged member is logged once by the model loader and its
// object is left undrawn, never a crash. The view only reads the game.
//
// The pure steps (camera yaw, the tilt frame, the leader colour frame and
// the stand's spin) are here so they can be checked without a renderer.
// Main thread only.
//
// Sources: ball_toss_scene.cpp, ball_toss_announcement.cpp.
#include "game/plaza_games/ball_toss/ball_toss.h"
#include "zul/types.h"

inline constexpr u32 BALL_TOSS_SCENE_ARCHIVE = 158;
inline constexpr u16 BALL_TOSS_BUCKET_STATES = 6;

struct BallTossView;
struct AnimObject;
struct Model;

// The camera's turn about Y for the own index; 0 outside the table.
u16 BallToss_CameraYaw(u32 count, u32 index);
// Animation 1's frame (20.12) for the bucket's tilt.
s32 BallToss_TiltFrame(u16 tilt);
// The leader colour's next frame (20.12); leader 4 or above is none.
s32 BallToss_StepLeaderFrame(s32 frame, u32 leader, bool cycle);

struct BallTossSpin {
    u8 active;
    u8 step;
    u16 frames;
    s32 value;
    s32 speed;
};
void BallToss_StartSpin(BallTossSpin *spin);
void BallToss_StepSpin(BallTossSpin *spin);

// Animation n (0-5) of the bucket drives only the model's nodes named for
// it; names the model lacks are skipped.
void BallToss_MaskBucketAnimNodes(AnimObject *object, Model *model, u32 animation);

// Null without memory. The camera and models as for the game's player
// count and own index.
BallTossView *BallToss_NewView(const BallTossGame *game, u32 heapId);
void BallToss_FreeView(BallTossView *view);
// n 0-5; others are refused (nothing changes).
void BallToss_SetBucketAnimState(BallTossView *view, u16 n);
u16 BallToss_GetBucketAnimState(const BallTossView *view);
// The stand's spin (object 0 hidden, the spinning twin shown), its
// animation speed (20.12) and the bucket's colour cycle; null is ignored.
void BallToss_StartStandSpin(BallTossView *view);
void BallToss_SetStandSpeed(BallTossView *view, s32 speed);
void BallToss_SetColourCycle(BallTossView *view, bool on);

// The upright phase's announcement, one step a play frame once the game
// has entered it: 58 frames of wind-up (stand speed and the music's tempo
// rising, sound 1391 at the 12th), the upper screen flashing white over 4
// frames, the stand's spin and the colour cycle, then 14 frames of fade.
struct BallTossAnnouncement {
    u8 step;
    u8 fade;
    u16 count;
};
void BallToss_StepAnnouncement(BallTossAnnouncement *a, BallTossView *view, const BallTossGame *game);
u32 BallToss_IsAnnouncementOver(const BallTossAnnouncement *a);

// Sequence hooks of the start and the finish.
void BallToss_StepStartCountdown(BallTossView *view);
void BallToss_EndStartCountdown(BallTossView *view);
void BallToss_StartFinish(BallTossView *view);
void BallToss_StepFinish(BallTossView *view);
// Every start, play and finish frame (play: the phase's animation).
void BallToss_PlaceBucketModels(BallTossView *view, const BallTossGame *game, bool play);
// One 3D frame: camera, light, stand, bucket, balls, the swap request.
void BallToss_DrawFrame(BallTossView *view, const BallTossGame *game);
// 1 while the ball of this slot is a sprite over the own touch screen, with its screen point.
u32 BallToss_GetBallScreenPoint(const BallTossView *view, const BallTossGame *game, u32 slot, s32 *x, s32 *y);
// What the last frame drew (tests and the bench read it).
u32 BallToss_GetDrawnBalls(const BallTossView *view);
u32 BallToss_GetDrawnShadows(const BallTossView *view);
s32 BallToss_GetLeaderFrame(const BallTossView *view);
