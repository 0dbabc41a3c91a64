#pragma once
// The egg hatch application and the record it shares with the field's
// hatch flow. The shell (init, main, exit here) makes the screen with the
// routines of egg_hatch_screen.h and, every frame, runs the ordinary or the
// special sequence (egg_hatch_sequences.cpp): the egg cracks, the panels
// part, the creature is announced and the nickname question of bank 357
// is asked. When the question cannot be shown (no texts, frames or fonts)
// the answer is no, so a hatch always completes.
//
// Sources: egg_hatch_scene.cpp, egg_hatch_screen.cpp, egg_hatch_sequences.cpp.
#include "game/graphics/bg/window.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct ChoiceMenu;
struct CreatureRecord;
struct CreatureSprite;
struct CreatureSpriteAnimPlayer;
struct CreatureSpriteManager;
struct NamingScreenArgs;
struct Options;
struct PaletteData;
struct ParticleSystem;
struct Render3DState;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringList;
struct TrainerInfo;

inline constexpr u32 EGG_HATCH_HEAP = 71;
inline constexpr u32 EGG_HATCH_SECOND_SEQUENCE_KIND = 490;
inline constexpr u32 EGG_HATCH_TEXT_BANK = 357;

struct EggHatchTask {
    u32 state;
    u32 nicknameAnswer; // 1: the player chose to give a nickname
    NamingScreenArgs *namingArgs;
    CreatureRecord *creature;
    Options *options;
    TrainerInfo *trainerInfo;
    u16 mapMusic;
};

struct EggHatchEffect {
    s32 heapId;
    s32 variant; // 0 the ordinary egg, 1 the special one
    ParticleSystem *system;
};

struct EggHatchApp {
    EggHatchTask *task;
    BgConfig *bgConfig;
    PaletteData *paletteData;
    u8 printer;
    s32 textSpeed;
    s32 frameStyle;
    Window messageWindow;
    Window questionWindow;
    Render3DState *render3d;
    CreatureSpriteManager *pictures;
    ArchiveHandle *animData;
    EggHatchEffect *effect;
    StringList *questionItems;
    ChoiceMenu *menu;
    SpriteManager *spriteManager;
    SpriteSystem *spriteSystem;
    CreatureSpriteAnimPlayer *animPlayer;
    s32 special;
    s32 state;
    s32 counter;
    s32 subStep;
    u8 animKind;
    CreatureSprite *picture;
    SpriteHandle *egg;
    SpriteHandle *upperPanel;
    SpriteHandle *lowerPanel;
    s32 shakeStepFlag;
    s32 shakeIndex;
};

// The last run's sequence (1 ordinary, 2 special), for tests.
u32 EggHatchScene_LastSequence();

s32 EggHatchApp_Init(Process *process, u32 *state);
s32 EggHatchApp_Main(Process *process, u32 *state);
s32 EggHatchApp_Exit(Process *process, u32 *state);
extern const ProcessTemplate EggHatchAppTemplate;
