#pragma once
// The code keypad's data block, open to its tests: the digits and dashes
// with the places the row's layout gives them, the two cursors, the
// groups' ranges and the pending action of the input state
// (code_keypad.cpp), and what the display made for them
// (code_keypad_display.cpp: layers, palettes, sprites, labels, the prompt
// window, blends and the wireless icon). Every sprite may be missing when
// archive 159 is: the logic keeps each sprite's place, animation and
// shown state itself, and the display copies them to the sprites.
#include "game/graphics/bg/window.h"
#include "game/party_screens/code_keypad/code_keypad.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/system/input/touch_hit.h"
#include "zul/types.h"

struct BgConfig;
struct PaletteData;
struct SpriteHandle;
struct TouchButtons;
struct SpriteManager;
struct SpriteSystem;
struct TextSprite;
struct TextSpriteManager;

enum CodeInputState : u32 {
    CODE_INPUT_SET_UP = 0,
    CODE_INPUT_INPUT = 1,
    CODE_INPUT_GROUP_CHANGE = 2,
    CODE_INPUT_FINISH = 3,
};

enum CodeInputAction : u32 {
    CODE_INPUT_ACTION_NONE = 0,
    CODE_INPUT_ACTION_GROUP = 1,
    CODE_INPUT_ACTION_DIGIT = 2,
    CODE_INPUT_ACTION_RUNNING = 255,
};

inline constexpr u32 CODE_INPUT_TOUCH_AREAS = 28;
inline constexpr u32 CODE_INPUT_KEY_BACK = 10;
inline constexpr u32 CODE_INPUT_KEY_OK = 11;

struct CodeInputDigit {
    u32 value; // 0 empty, 1-10 digit 0-9
    u32 group; // 1-based
    u32 inCurrentGroup;
    s16 x;
    s16 y;
    s16 moveDx;
    s16 moveDy;
    u8 moveFrames;
    u8 scaleStep;
    s32 scale; // 20.12, both axes
    u32 animation; // value, + 11 when shown small
    SpriteHandle *sprite;
};

struct CodeInputSeparator {
    u32 lastDigit;
    s16 x;
    s16 y;
    s16 moveDx;
    u8 moveFrames;
    SpriteHandle *sprite;
};

// Back and OK: a press bounces the button (animations 1, 2, then 0 at
// frame 10) and lifts its label one pixel from frame 2.
struct CodeInputButton {
    u32 bounceState;
    u8 bounceFrame;
    u32 animation;
    s16 labelLift;
    SpriteHandle *sprite;
    TextSprite *label;
    CharTransferRange labelChars;
    bool labelCharsTaken;
};

struct CodeInputArea {
    u8 top;
    u8 bottom;
    u8 left;
    u8 right;
};

struct CodeInput {
    CodeInputDigit digits[CODE_INPUT_MAX_DIGITS];
    CodeInputSeparator separators[CODE_INPUT_MAX_GROUPS - 1];
    u32 digitCursorSlot;
    bool digitCursorShown;
    u32 keyCursorAnimation;
    s16 keyCursorColumn;
    s16 keyCursorRow;
    bool keyCursorShown;
    u32 pressAnimation;
    u32 pressFrames;
    s16 pressX;
    s16 pressY;
    CodeInputButton backButton;
    CodeInputButton okButton;
    s16 xOrigin[CODE_INPUT_MAX_GROUPS + 1];
    u16 groupRange[CODE_INPUT_MAX_GROUPS + 1][2];
    u32 state;
    u32 subState;
    u32 frameCounter;
    u32 totalDigits;
    u32 groupCount;
    u32 currentGroup;
    u32 previousGroup;
    u32 currentStart;
    u32 currentEnd;
    u32 previousStart;
    u32 previousEnd;
    CodeInputArea touchAreas[CODE_INPUT_TOUCH_AREAS];
    TouchShape touchShapes[CODE_INPUT_TOUCH_AREAS]; // the areas as the touch buttons read them
    TouchButtons *touchButtons;
    CodeInputArgs *launchArgs; // the record the result goes to
    u32 inputMode; // 1 touch, 0 keys
    u32 pendingAction;
    u32 pendingTarget;
    u32 enterAtEnd;
    CodeInputArgs args;
    u32 separatorCount;
    u32 firstEditable;
    u32 lastSound;
    // The display's resources (null without the data).
    BgConfig *bgConfig;
    PaletteData *paletteData;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    SpriteHandle *digitCursorSprite;
    SpriteHandle *keyCursorSprite;
    SpriteHandle *pressSprite;
    TextSpriteManager *textSprites;
    Window prompt;
    bool promptAdded;
    bool fontLoaded;
};

// The display (code_keypad_display.cpp). Init makes the layers, palettes
// and sprite system and sets the blends; SetUp loads archive 159 and makes
// the sprites, labels and prompt; Update copies the logic's places,
// animations, scales and shown states to the sprites once a frame.
void CodeInputDisplay_Init(CodeInput *pad);
void CodeInputDisplay_SetUp(CodeInput *pad);
void CodeInputDisplay_Update(CodeInput *pad);
// True while the press effect's pop (animation 3) still runs.
bool CodeInputDisplay_IsPopRunning(CodeInput *pad);
void CodeInputDisplay_Free(CodeInput *pad);

// The key under the key cursor: 0-9, back (10) or OK (11).
u32 CodeInput_GetKeyAt(const CodeInput *pad);
// The key's centre: a digit key's, back's or OK's.
void CodeInput_GetKeyCentre(u32 key, s16 *x, s16 *y);

// The keypad being shown, null when none runs.
const CodeInput *CodeInput_GetRunning();
