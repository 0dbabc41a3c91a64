/*
 * Ties the scenes together through one CutsceneFrame, which sits inside StoryCutsceneApp_Data and
 * is reached by pointer from each scene's state block. A scene is run through its CutsceneSceneOps
 * table: init builds the state block, main advances it, exit tears it down. The blocks hold
 * SceneObject arrays indexed by the matching enum. Background tasks such as the camera shake and
 * the pop-ins keep plain pointers into the frame or the block, so that memory has to outlive them.
 */
#pragma once
// The story cutscene's shared records: the frame every scene draws on, the
// scene objects with their walk scripts, the camera move, and the screen
// effects. Only the cutscene's own sources include this.
#include "fx/fx_types.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/bg/window.h"
#include "game/scenes/story_cutscene/story_cutscene.h"
#include "heap/allocator.h"
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct MessageLoader;
struct PaletteData;
struct Render3DState;
struct ScanlineWave;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct StoryCutsceneArgs;
struct SysTask;

// 1.0 in 20.12 fixed point. Whole units are multiplied by it, so 34 * CUTSCENE_ONE is 34.0 and
// CUTSCENE_ONE / 2 is 0.5.
inline constexpr s32 CUTSCENE_ONE = 4096;
inline constexpr u8 CUTSCENE_NO_PRINTER = 0xFF;
// Stored in a SceneObject's index, steps and remaining while no walk runs. SceneObject_StepWalk
// returns at once when remaining is 255, so a walk entry must not ask for 255 steps: it would
// never advance.
inline constexpr u32 CUTSCENE_WALK_NONE = 255;

// The caller fills the first five fields and CameraMove_Start derives the rest. camera and target
// are borrowed and either may be null, in which case that half of the move is skipped.
struct CameraMove {
    Camera *camera;
    FixedVec3 *target;
    s32 frames;
    s32 angleChange[3];  // degrees
    s32 targetChange[3]; // 20.12
    // Frames left. At 0 the move is over, and further CameraMove_Step calls change nothing and
    // return 1.
    s32 remaining;
    s32 angleStep[3];    // 16-bit angle units per frame
    s32 targetStep[3];
    // The exact end angle, written on the last frame so that what angleStep lost to integer
    // division does not stay behind.
    u16 finalAngle[3];
};

struct CameraShake {
    // Written by the scene and read by the shake task as a swing starts or ends, so a new mode
    // waits for the swing in progress.
    s32 mode;
    // 0 sets up a swing, 1 runs it, and 2 makes the task remove itself.
    s32 step;
    s32 toggle;
    // Borrowed. The first scene points it at the frame's own move, so its camera glide and its
    // shake must not run together.
    CameraMove *move;
};

struct CutsceneFrame {
    ArchiveHandle *archive;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    BgConfig *bgConfig;
    PaletteData *paletteData;
    Render3DState *render3d;
    Camera *camera;
    Allocator allocator;
    MessageLoader *messages;
    Window window;
    u8 printer;
    FixedVec3 target;
    // Brightness kept between calls so a flash can go on from frame to frame. In the first scene a
    // change shows only once it is passed to CutsceneFrame_WriteMainBrightness.
    s8 level;
    void *motionBlur;
    CameraMove move;
    CameraShake shake;
    u8 pulseDirection;
    u8 pulseLevel;
    u8 pulseWait;
    // The light sprites' resources, loaded by the second scene and kept
    // for the third (the same members and id).
    u8 lightSpritesLoaded;
};

struct StoryCutsceneApp_Data;

// In the first scene, main returns 1 while the scene runs and 0 once it has ended. Its exit
// returns 1 to be called again and 0 after freeing the state, which must not be used from then on.
struct CutsceneSceneOps {
    void *(*init)(StoryCutsceneApp_Data *app);
    s32 (*main)(void *state);
    s32 (*exit)(void *state);
};

struct StoryCutsceneApp_Data {
    s32 scene;
    void *state;
    CutsceneFrame frame;
    const StoryCutsceneArgs *args;
};

extern const CutsceneSceneOps CutsceneScene1_Ops;
extern const CutsceneSceneOps CutsceneScene2_Ops;
extern const CutsceneSceneOps CutsceneScene3_Ops;

// Frame helpers (story_cutscene_frame.cpp).
u8 CutsceneFrame_PrintMessage(CutsceneFrame *frame, const StoryCutsceneArgs *args, u32 message);
// 1 while the message on screen still prints.
s32 CutsceneFrame_IsPrinting(const CutsceneFrame *frame);
void CutsceneFrame_ClearMessage(CutsceneFrame *frame);
void CutsceneFrame_SetBrightness(CutsceneFrame *frame, s32 level);
void CutsceneFrame_WriteMainBrightness(s32 level);
void CutsceneFrame_WriteSubBrightness(s32 level);
void CutsceneFrame_SetLights();
void CutsceneFrame_RefreshCamera(CutsceneFrame *frame);
void CutsceneFrame_BeginDraw(CutsceneFrame *frame);
void CutsceneFrame_EndDraw();
void CutsceneFrame_SetMainBlend(u32 first, u32 second, u32 a, u32 b);
void CutsceneFrame_SetSubBlend(u32 first, u32 second, u32 a, u32 b);
void CutsceneFrame_ClearSubEffect();
void CutsceneFrame_SetEdgeMarking(s32 on);
void CutsceneFrame_SetTopScreen(u8 setting);
// The first and third scenes' camera.
void CutsceneFrame_InitFarCamera(CutsceneFrame *frame);
void CutsceneFrame_FadeIn(u16 colour, u32 steps);
void CutsceneFrame_FadeOut(u16 colour, u32 steps);
// A member of the open archive of at least the given bytes.
bool CutsceneFrame_HasMember(const CutsceneFrame *frame, u32 member, u32 bytes = 1);
void CutsceneFrame_LoadSubBg(CutsceneFrame *frame, u32 chars, u32 tilemap, u32 layer);
void CutsceneFrame_LoadSubTilemap(CutsceneFrame *frame, u32 tilemap, u32 layer);
void CutsceneFrame_LoadPalette(CutsceneFrame *frame, u32 member, u32 kind, u32 bytes);
// The sub-screen sprite set of the second and third scenes.
void CutsceneFrame_LoadLightSprites(CutsceneFrame *frame);
SpriteHandle *CutsceneFrame_AddLightSprite(CutsceneFrame *frame, s16 x, s16 y, u32 bgPriority, u32 paletteOffset,
    bool affine);

// Scene objects (story_cutscene_objects.cpp).
struct WalkStep {
    // 0 ends the script. Nothing else stops SceneObject_StepWalk from reading past the last entry.
    u32 kind;
    // Cycles of four pose changes, not frames. 0 and 1 both give a single cycle, because the count
    // is lowered before it is tested.
    u32 steps;
    // Fixed-point distance for each moving update, not for a whole step; the kind decides the axis
    // and the sign.
    s32 delta;
};

// Has to start out zeroed: the loaders set the transform, the speed and part of the walk state,
// but leave flags such as playing, loop and allFour as they find them.
struct SceneObject {
    Model3DObject object;
    // All zero when the object was set up by SceneObject_ShareModel, since the resource then
    // belongs to the source object.
    Model3DResource model;
    Model3DAnim anims[4];
    // The first scene's own record of its growers' width. Drawing uses object.scale, so the two
    // have to be set together.
    s32 scale;
    s32 speed;
    s32 walkKind;
    // Pose changes made in the current walk cycle, 0 to 4. At 4 the next SceneObject_StepWalk
    // closes the cycle and sets it back to 0.
    s32 poseCount;
    // 0 stops the animations, but the object is still drawn.
    s32 playing;
    // Takes precedence over allFour. A walk needs it too, since only the looping branch of
    // SceneObject_Update looks at walkKind.
    s32 loop;
    s32 loop1;
    s32 advance1;
    s32 allFour;
    // 0 skips animation and drawing alike. SceneObject_Free does not clear it.
    s32 enabled;
    s32 remaining;
    s32 steps;
    s32 index;
    const WalkStep *script;
};

void SceneObject_LoadModel(SceneObject *object, u32 member, ArchiveHandle *archive);
void SceneObject_ShareModel(const SceneObject *source, SceneObject *object);
void SceneObject_LoadAnim(u32 slot, SceneObject *object, u32 member, ArchiveHandle *archive, Allocator *allocator);
void SceneObject_LoadSharedAnim(u32 slot, const SceneObject *source, SceneObject *object, u32 member,
    ArchiveHandle *archive, Allocator *allocator);
void SceneObject_Free(SceneObject *object, Allocator *allocator, u32 anims);
void SceneObject_Update(SceneObject *object);
void SceneObject_StartWalk(SceneObject *object, const WalkStep *script);
void SceneObject_StepWalk(SceneObject *object);
void SceneObject_SetWalkPose(SceneObject *object);
void SceneObject_SetVisible(SceneObject *object, s32 visible);
void SceneObject_SetPosition(SceneObject *object, s32 x, s32 y, s32 z);
void SceneObject_SetScale(SceneObject *object, s32 x, s32 y, s32 z);

void CameraMove_Start(CameraMove *move);
s32 CameraMove_Step(CameraMove *move);
// Fills the move from the frame and starts it.
void CameraMove_Begin(CutsceneFrame *frame, s32 frames, s32 ax, s32 ay, s32 az, s32 tx, s32 ty, s32 tz);

// Screen effects (story_cutscene_effects.cpp).
void *CutsceneMotionBlur_Start(const MotionBlurParams *params);
void CutsceneMotionBlur_Stop(void **handle, u32 displayMode, u32 bgMode, u32 bg0Is3d);

struct SceneWave {
    ScanlineWave *wave;
    SysTask *task;
    s32 counter;
};

void SceneWave_Init(SceneWave *holder, u32 heapId);
void SceneWave_Start(SceneWave *holder, u32 firstLine, u32 lastLine, u32 angleStep, s32 amplitude, u32 speed,
    u32 *destination, u32 base, u32 priority, u32 vertical);
void SceneWave_Stop(SceneWave *holder);
// The two cutscene waves on the sub screen's BG1 vertical offset.
void SceneWave_StartSubBg1(SceneWave *holder, s32 amplitude);

struct LightSprite {
    SpriteHandle *sprite;
    SpriteHandle *followed;
    s32 index;
    s32 mode;
    s16 height;
    s32 circleAngle;
    s32 wobbleAngle;
    s32 jitterCycle;
    s32 amplitudeX;
    s32 amplitudeY;
    s32 point;
    s32 go;
    SysTask *task;
};

void LightSprite_Init(LightSprite *light, SpriteHandle *sprite, s32 index, s32 mode);
void LightSprite_Circle(LightSprite *light, s32 cx, s32 cy, s32 rx, s32 ry);
s32 LightSprite_MoveToward(LightSprite *light, s32 x, s32 y, s32 stop, s32 speed);
void LightSprite_RunMode(LightSprite *light);
void LightSprite_ScaleByHeight(LightSprite *light);
// The scale ScaleByHeight gives a height.
float LightSprite_ScaleOfHeight(s32 height);
void LightSprite_SecondSceneTask(SysTask *task, void *data);
void LightSprite_ThirdSceneTask(SysTask *task, void *data);
void LightSprite_Remove(LightSprite *light);

void CutsceneScene2_PulsePalette(CutsceneFrame *frame, s32 member);
void CutsceneFrame_PulseSubPalette(CutsceneFrame *frame);

// The scenes' state blocks.
struct PopIn {
    // 0 shows both objects at zero width, 1 goes through the scale table, 2 removes the task.
    s32 step;
    s32 index;
    s32 species;
    s16 pan;
    // Borrowed from the scene's objects array; the task scales this and the shadow until it
    // removes itself.
    SceneObject *creature;
    SceneObject *shadow;
};

enum Scene1Object {
    S1_STATIC_MODEL,
    S1_STATIC_FIGURE,
    S1_CREATURE_1,
    S1_CREATURE_2,
    S1_FOUR_1,
    S1_FOUR_2,
    S1_GROWER_1,
    S1_GROWER_2,
    S1_PLAYER,
    S1_FIGURE_B,
    S1_SHADOW_0,
    // Four shadow slots in a row, 10 to 13, which makes 14 objects. The first scene pairs them in
    // order with creature 1, creature 2, the player and S1_FIGURE_B.
    S1_OBJECTS = S1_SHADOW_0 + 4,
};

struct CutsceneScene1 {
    s32 state;
    s32 counter;
    // 0 while a flash brightens, 1 while it dims.
    s32 flash;
    SceneObject objects[S1_OBJECTS];
    PopIn popIns[2];
    CutsceneFrame *frame;
    const StoryCutsceneArgs *args;
    s32 exitStep;
};

enum Scene2Object { S2_FIGURE_1, S2_FIGURE_2, S2_FIGURE_3, S2_STATIC_MODEL, S2_OBJECTS };

struct CutsceneScene2 {
    s32 state;
    s32 counter;
    s32 member;
    SceneWave wave;
    LightSprite followers[3];
    LightSprite circling[3];
    SceneObject objects[S2_OBJECTS];
    CutsceneFrame *frame;
    const StoryCutsceneArgs *args;
    s32 exitStep;
    s32 drawn; // frames the scene was drawn, for tests
};

enum Scene3Object {
    S3_OBJECT_46,
    S3_OBJECT_55,
    S3_OBJECT_24,
    S3_OBJECT_53,
    S3_CREATURE_1,
    S3_CREATURE_2,
    S3_OBJECT_26,
    S3_OBJECT_29,
    S3_OBJECT_32,
    S3_OBJECT_35,
    S3_OBJECT_38,
    S3_OBJECT_41,
    S3_OBJECT_42,
    S3_PLAYER,
    S3_FIGURE_B,
    S3_SHADOW_0,
    // Shadows take slots 15 to 18, so the array holds 19 objects.
    S3_OBJECTS = S3_SHADOW_0 + 4,
};

struct CutsceneScene3 {
    s32 state;
    s32 counter;
    LightSprite lights[3];
    SceneObject objects[S3_OBJECTS];
    SceneWave wave;
    CutsceneFrame *frame;
    const StoryCutsceneArgs *args;
    s32 exitStep;
};

// Sounds, kept in the log (story_cutscene_frame.cpp).
void CutsceneSound_Effect(u32 effect, s32 pan, bool panned);
void CutsceneSound_Cry(u32 variant, u32 species, s32 pan, s32 volume);
void CutsceneSound_Pitch(u32 effect, s32 pitch);
void CutsceneSound_Music(u32 music);
