#pragma once
// The mixing game's screens: the pot on the lower screen (eight textured
// quads of archive 122 that turn with the pot's angle, swell with its
// speed, pulse and change their layers by phase), the backgrounds of both
// screens, and the texts of message bank 464 in their windows: the
// waiting and berry texts and the name plates above, the short stirring
// messages, the result screen and the closing texts below. The direction
// arrows' timing is kept here too, because it silences the stirring
// messages.
//
// Everything reads the stir state of link id 0, so all players see the
// same pot. Missing or short archive members leave their part blank (an
// error line says which), never a crash; entries outside the bank print
// nothing. Drawing and the V-blank copy run only while loaded.
//
// Sources: mixer_screen.cpp, mixer_texts.cpp.
#include "game/minigames/berry_mixer/mixer_rules.h"
#include "zul/types.h"

struct BgConfig;
struct MessageLoader;
struct Render3DState;
struct SaveData;
struct Sprite3D;
struct Sprite3DManager;
struct Sprite3DPalette;
struct Sprite3DTexture;
struct String;
struct StringTemplate;
struct TouchSubWindow;
struct TrainerInfo;
struct Window;

inline constexpr u32 MIXER_ARCHIVE = 122;
inline constexpr u32 MIXER_TEXT_BANK = 464;
inline constexpr u32 MIXER_TREAT_NAME_BANK = 465;
inline constexpr u32 MIXER_POT_QUADS = 8;
inline constexpr u32 MIXER_POT_TEXTURES = 6;
inline constexpr u32 MIXER_POT_PALETTES = 8;
inline constexpr u32 MIXER_ARROWS = 4;
inline constexpr u32 MIXER_ARROW_CYCLE = 17;
inline constexpr u32 MIXER_PROMPT_CYCLES = 3;
inline constexpr s32 MIXER_MESSAGE_FRAMES = 30;

enum MixerWindow : u32 {
    MIXER_WINDOW_BERRY = 0,
    MIXER_WINDOW_PLATES = 1,
    MIXER_WINDOW_MESSAGE = 2,
    MIXER_WINDOW_RESULT = 3,
    MIXER_WINDOW_TREAT = 4,
    MIXER_WINDOW_QUESTION = 5,
    MIXER_WINDOW_COUNT = 6,
};

// Closing texts by kind.
enum MixerClosing : u32 {
    MIXER_CLOSING_STORED = 0,
    MIXER_CLOSING_AGAIN = 1,
    MIXER_CLOSING_CASE_FULL = 2,
    MIXER_CLOSING_ALL_GO_ON = 3,
    MIXER_CLOSING_ENDED = 4,
    MIXER_CLOSING_NO_BERRIES = 5,
    MIXER_CLOSING_WAITING = 6,
};

// value(t) from start to end; linear or with an even acceleration.
struct MixerMotion {
    s32 start;
    s32 end;
    s32 velocity;
    s32 acceleration;
    s32 frames;
    s32 t;
    s32 value;
    u32 accelerated;
};
void MixerMotion_InitLinear(MixerMotion *motion, s32 start, s32 end, s32 frames);
void MixerMotion_InitAccelerated(MixerMotion *motion, s32 start, s32 end, s32 velocity, s32 frames);
// Takes the value of the current step and moves on; true once the last
// step (t = frames) has been taken. A motion of 0 frames is at its end.
bool MixerMotion_Step(MixerMotion *motion);

struct MixerArrow {
    u32 active;
    u32 count; // 0-16 within a cycle
    u32 repeats; // cycles left for a big arrow, 0 for endless
    u32 shown;
};

struct MixerScreen {
    u32 heapId;
    u32 playerCount;
    u32 loaded;
    u32 frameStyle;
    u32 framesLoaded; // the window frames' archive was there
    Render3DState *render3d;
    BgConfig *bg;
    Window *windows;
    Sprite3DManager *quads;
    Sprite3DTexture *textures[MIXER_POT_TEXTURES];
    Sprite3DPalette *palettes[MIXER_POT_PALETTES];
    Sprite3D *pot[MIXER_POT_QUADS];
    void *plateSource; // the name plates' tilemap file
    const u16 *plateMap;
    u16 shownAngle;
    u16 receivedAngle;
    u32 phase;
    MixerMotion pulse;
    u32 pulseRunning;
    s32 potScale;
    u32 turnSounds;
    MixerArrow arrows[MIXER_ARROWS];
    u32 prompt; // 0, or 1/2 while the big arrow of direction 0/1 blinks
    u32 wrongWay; // 0, or the required direction + 1
    u32 messageShowing[2]; // a spill, a burn message
    s32 messageTimer; // frames left of the running stirring message
    u32 messageEntry; // the running message's entry
    TouchSubWindow *yesNo; // the continue question's touch buttons
    MessageLoader *messages;
    MessageLoader *treatNames;
    StringTemplate *strings;
    String *text;
    String *scratch;
    u32 printed; // the entries printed, newest last (for tests)
    u32 printedEntries[16];
};

// Loads the pot, backgrounds, windows and texts for playerCount players
// (1-4); the save gives the names and the frame style (may be null).
void MixerScreen_Load(MixerScreen *screen, u32 playerCount, SaveData *save, u32 heapId);
void MixerScreen_Free(MixerScreen *screen);
// The V-blank half: the layers' scheduled copies.
void MixerScreen_VBlank(MixerScreen *screen);
void MixerScreen_Draw(MixerScreen *screen);

void MixerScreen_ShowPotQuads(MixerScreen *screen, u32 mask, bool shown);
// The first pulse, from full size, when the countdown ends.
void MixerScreen_StartPulse(MixerScreen *screen);
// The stirring frame's display: pot, layers, arrows and messages from
// link id 0's stir state (whose events the caller then clears).
void MixerScreen_Update(MixerScreen *screen, const MixerStirState *stir);
// Hides the arrows and stops the stirring message (the finish).
void MixerScreen_StopPlay(MixerScreen *screen);

// Texts (mixer_texts.cpp).
void MixerScreen_LoadTexts(MixerScreen *screen, SaveData *save);
void MixerScreen_FreeTexts(MixerScreen *screen);
void MixerScreen_StopMessage(MixerScreen *screen);
void MixerScreen_PrintUpper(MixerScreen *screen, u32 entry, u32 item);
void MixerScreen_ClearUpper(MixerScreen *screen);
// Plate k names the slot list's player k; a null profile leaves it empty.
void MixerScreen_DrawNamePlates(MixerScreen *screen, const TrainerInfo *const *names, u32 count);
void MixerScreen_StartMessage(MixerScreen *screen, u32 entry);
void MixerScreen_UpdateMessages(MixerScreen *screen, const MixerStirState *stir);
void MixerScreen_ShowResultScreen(MixerScreen *screen);
void MixerScreen_PrintResultLines(MixerScreen *screen, const MixerResults *results);
void MixerScreen_PrintTreatLine(MixerScreen *screen, const MixerResults *results, u32 playerCount);
void MixerScreen_ClearResults(MixerScreen *screen);
void MixerScreen_PrintClosing(MixerScreen *screen, u32 kind, const TrainerInfo *own);
// The touch yes/no buttons beside the continue question: started once,
// then each frame 0 until answered, 1 yes or 2 no (and then stopped).
// Without their archive they never answer (the keys still do).
void MixerScreen_StartYesNo(MixerScreen *screen);
u32 MixerScreen_StepYesNo(MixerScreen *screen);
// Answered by keys: the buttons go.
void MixerScreen_StopYesNo(MixerScreen *screen);
// The entry a count reads with: 13 for one, else 15.
u32 MixerScreen_CountEntry(u32 count);
