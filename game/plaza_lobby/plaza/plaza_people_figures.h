#pragma once
// The plaza people's figures: one record per person with the pose the
// person's grid object calls for (a walk or run cycle of 16 frames per
// direction, chosen from its status and timing), the three scripted motions
// (spin, stride pose, walk in place), its model and shadow positions, its
// display mode and view state. The look table maps the twenty looks people
// may wear to their texture members of the figure archive (81); a look
// outside it is a failed check and no figure is made.
//
// The figures keep their pose in the record and hand it to their actor
// and shadow (plaza_figures_3d.h) when drawn; a figure is drawn while in
// view and in display mode 1. Without the figure archives nothing is
// drawn and every figure counts as in view.
//
// Violated preconditions (a full set, a look outside the table, a null
// figure) are reported through Debug_AssertFailed and change nothing.
// Main thread. Sources: plaza_people_figures.cpp.
#include "fx/fx_types.h"
#include "game/graphics/scene3d/model3d.h"
#include "zul/types.h"

struct Actor3D;
struct GridObject;
struct PlazaFigureModels;

inline constexpr u32 PLAZA_LOOK_COUNT = 20;
inline constexpr u16 PLAZA_LOOK_PLAYER_MALE = 0;
inline constexpr u16 PLAZA_LOOK_PLAYER_FEMALE = 97;
inline constexpr u32 PLAZA_FIGURE_CYCLE_FRAMES = 16;

enum PlazaFigureMotion : u8 {
    PLAZA_MOTION_SPIN = 0,
    PLAZA_MOTION_STRIDE_POSE = 1,
    PLAZA_MOTION_WALK_IN_PLACE = 2,
};

struct PlazaFigure {
    u8 flags; // bits 0-3 animation mode, 4-5 out of view, 6-7 display mode
    u8 motion; // bit 0 on, bits 1-7 kind
    u8 motionCounter;
    u8 motionStep;
    GridObject *object; // null: free
    u8 lastStatus;
    u8 rememberedAnim;
    u16 lastElapsed;
    s32 rememberedFrame; // 20.12, within the animation
    u32 lightMask;
    Actor3D *actor; // null: not drawn
    Model3DObject shadow;
    PlazaFigureModels *models;
    // The pose and places the actor and the shadow take.
    u16 anim; // 0-3 walk up, down, left, right; 4-7 run
    s32 frame; // 20.12, within the animation
    FixedVec3 position;
    FixedVec3 shadowPosition;
};

struct PlazaPeopleModels;

// A look's row: its texture member of archive 81 and whether it streams
// (the player's own looks). 0 when the look is not in the table.
u32 PlazaLook_Find(u32 look, u32 *textureMember, u32 *streamed);
// Row n (0-19) of the table; a row past the table reads as look 0's.
void PlazaLook_GetRow(u32 n, u32 *look, u32 *textureMember, u32 *streamed);

PlazaPeopleModels *PlazaPeopleModels_Create(u32 count, u32 playerGender, u32 heapId, u32 workHeapId);
void PlazaPeopleModels_Delete(PlazaPeopleModels *set);
// Null when the set is full or the object's look is not in the table.
PlazaFigure *PlazaPeopleModels_AddFigure(PlazaPeopleModels *set, GridObject *object);
void PlazaPeopleModels_RemoveFigure(PlazaPeopleModels *set, PlazaFigure *figure);
void PlazaPeopleModels_Update(PlazaPeopleModels *set);
void PlazaPeopleModels_Draw(PlazaPeopleModels *set);
void PlazaPeopleModels_VBlank(PlazaPeopleModels *set);
void PlazaPeopleModels_SetShadowAlpha(PlazaPeopleModels *set, u32 alpha);
u32 PlazaPeopleModels_GetShadowAlpha(const PlazaPeopleModels *set);

// One figure's frame: status pose (animation mode 1) or motion (mode 0),
// then the view test.
void PlazaFigure_Update(PlazaFigure *figure);
void PlazaFigure_SetAnimMode(PlazaFigure *figure, u32 mode);
u32 PlazaFigure_GetAnimMode(const PlazaFigure *figure);
void PlazaFigure_SetPosFromGrid(PlazaFigure *figure, u32 position);
void PlazaFigure_SetPos(PlazaFigure *figure, const FixedVec3 *position);
void PlazaFigure_GetPos(const PlazaFigure *figure, FixedVec3 *position);
void PlazaFigure_ShowDirectionPose(PlazaFigure *figure, u32 direction);
void PlazaFigure_SetMotion(PlazaFigure *figure, PlazaFigureMotion kind, u32 on);
void PlazaFigure_SetMotionStep(PlazaFigure *figure, u8 step);
void PlazaFigure_SetLightMask(PlazaFigure *figure, u32 mask);
void PlazaFigure_SetVisibility(PlazaFigure *figure, u32 mode);
u32 PlazaFigure_GetVisibility(const PlazaFigure *figure);
u32 PlazaFigure_GetCullState(const PlazaFigure *figure);
// The whole frame within the animation (0-15).
u32 PlazaFigure_GetWholeFrame(const PlazaFigure *figure);
