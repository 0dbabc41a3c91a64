/*
 * Holds the state record the three link screens share, and declares the step functions that drive
 * them. A screen is a table of TeamIntroStep functions with its length; `steps`, `stepCount` and
 * `stepIndex` say which table runs and how far it has come, and a step's return value decides when
 * the next one follows. Steps hand data on through the record: one leaves `waitLength` for the
 * wait after it, and sets `counter` back to 0 because the next one starts counting there. Results
 * and preview each have their own fields further down, next to the shared graphics objects.
 */
#pragma once
// The link screens' task state and the steps and helpers their sources
// share (team_intro.h has the module's contract). Not for use outside
// game/battle/link_screens/.
#include "game/battle/link_screens/team_intro.h"
#include "game/graphics/bg/window.h"
#include "zul/types.h"

struct BgConfig;
struct ChoiceMenu;
struct MessageLoader;
struct PaletteData;
struct ParticleSystem;
struct Render3DState;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringTemplate;
struct SysTask;
struct TextSprite;
struct TextSpriteManager;
struct WaitIcon;

struct TeamIntro;
// 0 call again next frame, 1 advance, 2 advance and run the next step now.
using TeamIntroStep = u32 (*)(TeamIntro *intro);

// The preview fills the whole array: six creatures with five sprites each make 30, stored at
// creature * 5 + role.
inline constexpr u32 TEAM_INTRO_MAX_SPRITES = 30;
inline constexpr u32 TEAM_INTRO_MARK_SPRITE = 12;
inline constexpr u32 TEAM_INTRO_PREVIEW_CREATURES = 6;
// Four windows for each of the six creatures; window w of creature c stands at c * 4 + w.
inline constexpr u32 TEAM_INTRO_PREVIEW_WINDOWS = 24;

inline constexpr u32 TEAM_INTRO_STEP_WAIT = 0;
inline constexpr u32 TEAM_INTRO_STEP_NEXT = 1;
inline constexpr u32 TEAM_INTRO_STEP_NOW = 2;

// One preview slot, filled from a party by ReadCreatures. Species 0 marks an empty slot, whose
// other values mean nothing, so the drawing code tests species before it uses them.
struct TeamIntroCreature {
    u32 iconMember;
    u16 species;
    u16 hp;
    u16 maxHp;
    u16 heldItem;
    u8 level;
    u8 gender;
    // Inverted on reading: 0 when the creature's shows-gender value is 1, otherwise 1.
    u8 hideGender;
    u8 isEgg;
    u8 capsule;
    u8 form;
    u32 partyStatus;
    // Points into the caller's party, so the party has to live until the texts are drawn.
    const void *creature; // for the nickname
};

struct TeamIntro {
    TeamIntroArgs *args;
    SysTask *task;
    const TeamIntroStep *steps;
    u32 stepCount;
    PaletteData *paletteData;
    BgConfig *bgConfig;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    // In the preview an entry is null where its sprite could not be made, so test each one;
    // `spriteCount` is no index limit.
    SpriteHandle *sprites[TEAM_INTRO_MAX_SPRITES];
    u32 spriteCount;
    bool vramTransfers;
    TextSpriteManager *textSprites;
    TextSprite *names[TEAM_INTRO_PLAYERS];
    Render3DState *render3d;
    ParticleSystem *particles;
    void *particleWork;
    u8 ballX[TEAM_INTRO_PLAYERS];
    u8 ballY[TEAM_INTRO_PLAYERS];
    u8 nameX[TEAM_INTRO_PLAYERS];
    u8 nameY[TEAM_INTRO_PLAYERS];
    s32 slideSpeed;
    s16 lastShakeX;
    s16 lastShakeY;
    u8 shakeRangeX;
    u8 shakeRangeY;
    u8 topState;
    u8 stepIndex;
    u8 waitLength;
    // Progress inside the running step: the preview's set-up uses it as phase 0 to 2, its slide as
    // 0 to 16.
    u8 counter;
    u32 uses3d;
    u32 recordingAllowed;
    bool layersMade[4];
    // Results.
    u32 winnerRight;
    Window messageWindows[2];
    MessageLoader *messages;
    StringTemplate *strTemplate;
    String *string;
    u32 promptState;
    ChoiceMenu *yesNo;
    WaitIcon *waitIcon;
    u32 storedVideoState;
    u32 remoteWithoutFlag;
    u16 saveProgress[2];
    u32 lastMessage;
    // Preview.
    TeamIntroCreature creatures[TEAM_INTRO_PREVIEW_CREATURES];
    u16 panels[3][16 * 6];
    u16 savedColours[48];
    // The partner's 16 x 24 tile half of layer 1, then of layer 2, kept while the column is off
    // screen.
    u16 savedHalves[2][16 * 24];
    Window *windows;
    // Pixels the partner's sprites stand outward from their resting place: 128 at first, 0 after
    // the slide.
    s32 partnerOffset;
    // What the screen played, for tests.
    u32 sounds[TEAM_INTRO_SOUND_LOG];
    u32 soundCount;
};

// Shared steps.
u32 TeamIntro_Wait(TeamIntro *intro);
u32 TeamIntro_SetWait16(TeamIntro *intro);
u32 TeamIntro_SlideIn(TeamIntro *intro);
u32 TeamIntro_Shake(TeamIntro *intro);
u32 TeamIntro_Close(TeamIntro *intro);

// Set-up helpers of the versus picture.
void TeamIntro_SetBgModes(TeamIntro *intro, u32 uses3d, u32 shiftBanner);
void TeamIntro_LoadVersusBg(TeamIntro *intro);
void TeamIntro_SetBlend();
void TeamIntro_SetLayout(TeamIntro *intro, u8 bottom, u8 top);
// Capacities {characters, palettes, cells, animations, 0, 0}; null for
// the versus picture's {2, 1, 2, 2}.
bool TeamIntro_InitSprites(TeamIntro *intro, s32 maxSprites, const u32 *capacities = nullptr);
void TeamIntro_AddBalls(TeamIntro *intro);
void TeamIntro_SetBallAnimations(TeamIntro *intro);
void TeamIntro_AddNameSprites(TeamIntro *intro);
void TeamIntro_PlaceBalls(TeamIntro *intro, u32 slot, s32 dx, s32 dy);
void TeamIntro_PlaceName(TeamIntro *intro, u32 slot, s32 dx, s32 dy);
void TeamIntro_PlaceSides(TeamIntro *intro, s32 left, s32 right);
void TeamIntro_PlaceAll(TeamIntro *intro, s32 dx, s32 dy);
void TeamIntro_InstallVBlank(TeamIntro *intro);
void TeamIntro_PlaySound(TeamIntro *intro, u32 effect);
bool TeamIntro_IsVersus(const TeamIntro *intro);
// A sprite of resources loaded under the ids (cells and animations share
// one), or null when one is missing.
SpriteHandle *TeamIntro_AddSprite(TeamIntro *intro, s32 x, s32 y, s32 charId, s32 paletteId, s32 cellId,
    u8 bgPriority, s32 priority);
bool TeamIntro_HasMember(u32 archive, u32 member);
int TeamIntro_MemberCompression(u32 archive, u32 member);

// Versus (versus_screen.cpp).
extern const TeamIntroStep kTeamIntroVersusSteps[];
extern const u32 kTeamIntroVersusStepCount;
void TeamIntro_FreeParticles(TeamIntro *intro);
u32 TeamIntro_RunParticles(TeamIntro *intro);

// Results (results_screen.cpp, results_prompt.cpp).
extern const TeamIntroStep kTeamIntroResultSteps[];
extern const u32 kTeamIntroResultStepCount;
extern const TeamIntroStep kTeamIntroDrawSteps[];
extern const u32 kTeamIntroDrawStepCount;
u32 TeamIntro_FinishSavePrompt(TeamIntro *intro);
u32 TeamIntro_SyncEnd(TeamIntro *intro);
void TeamIntro_SavePromptStep(TeamIntro *intro);
void TeamIntro_InitMessageBox(TeamIntro *intro);
void TeamIntro_StartMessages(TeamIntro *intro);
void TeamIntro_FreeResults(TeamIntro *intro);
void TeamIntro_AddJournalEntry(TeamIntro *intro);
bool TeamIntro_HasSavedGameAndRecording(const TeamIntro *intro);
u32 TeamIntro_DecideRecordingAllowed(const TeamIntroArgs *args);

// Preview (team_preview.cpp).
extern const TeamIntroStep kTeamIntroPreviewSteps[];
extern const u32 kTeamIntroPreviewStepCount;
void TeamIntro_FreePreview(TeamIntro *intro);
