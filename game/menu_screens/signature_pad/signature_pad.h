#pragma once
// The signature pad: the player draws with the stylus on a 192 x 64 area
// of the lower screen; the done button asks whether it is finished, yes
// packs the drawing into the save's signature block (1 bit a pixel, as
// the trainer card shows it) and closes, no asks whether to start over.
// Keys do nothing. The drawing is the area window's 4-bit tile data
// (colour 2 paper, colour 1 ink); strokes join only within one touch, and
// every stamp is cut at the area's edges.
//
// What is drawn (signature_pad_screen.cpp): archive 95's background on
// both screens, bank 425's title and questions, the drawing window, the
// touch yes/no panel and the done button's sprite with its printed label
// and pulsing colour. Without archive 95 nothing is drawn and the pad
// works the same by its touch rectangles.
//
// Sources: signature_pad.cpp (the screen), signature_pad_drawing.cpp (the
// strokes, the scratch sound and the packing), signature_pad_screen.cpp
// (layers, windows, texts, the yes/no panel, the done button).
#include "game/graphics/bg/window.h"
#include "game/menu_screens/badges/badge_case.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct MessageLoader;
struct SaveData;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct TouchSubWindow;
struct GameRecords;
struct Options;

inline constexpr u32 SIGNATURE_PAD_WIDTH = 192;
inline constexpr u32 SIGNATURE_PAD_HEIGHT = 64;
inline constexpr u32 SIGNATURE_PAD_TILE_BYTES = 6'144;
inline constexpr u32 SIGNATURE_PAD_SAMPLES = 8;
inline constexpr u32 SIGNATURE_PAD_HEAP = 39;
inline constexpr u8 SIGNATURE_PAD_PAPER = 2;
inline constexpr u8 SIGNATURE_PAD_INK = 1;
inline constexpr u32 SIGNATURE_SOUND_SCRATCH = 1690;
inline constexpr u32 SIGNATURE_SOUND_DONE = 1501;
inline constexpr u32 SIGNATURE_SCORE_EVENT = 4;
inline constexpr u32 SIGNATURE_RECORD = 114;
inline constexpr u32 SIGNATURE_PAD_ARCHIVE = 95;
inline constexpr u32 SIGNATURE_PAD_TEXT_BANK = 425;
inline constexpr u32 SIGNATURE_PAD_QUESTION_DONE = 10;
inline constexpr u32 SIGNATURE_PAD_QUESTION_AGAIN = 11;

enum SignaturePadWindow : u8 {
    SIGNATURE_WINDOW_MESSAGE = 0,
    SIGNATURE_WINDOW_DRAWING = 1,
    SIGNATURE_WINDOW_TITLE = 2,
    SIGNATURE_WINDOW_LABEL = 3,
    SIGNATURE_WINDOWS = 4,
};

inline constexpr TouchRect kSignatureArea { 72, 136, 32, 224 };
inline constexpr TouchRect kSignatureDoneButton { 150, 189, 192, 255 };
// The touch yes/no panel at tile (25, 6): two 6 x 4-tile buttons a tile
// row apart.
inline constexpr TouchRect kSignatureYes { 48, 80, 200, 248 };
inline constexpr TouchRect kSignatureNo { 88, 120, 200, 248 };

struct SignatureStroke {
    u8 x[SIGNATURE_PAD_SAMPLES]; // screen points of this frame
    u8 y[SIGNATURE_PAD_SAMPLES];
    u8 count;
    s16 lastX; // window point
    s16 lastY;
    u8 lastValid; // the previous frame had samples
};

struct SignatureScratch {
    s8 previousX;
    s8 previousY;
    s8 currentX;
    s8 currentY;
    u16 heldX;
    u16 heldY;
};

void SignaturePad_ClearDrawing(u8 *tiles);
u8 SignaturePad_GetPixel(const u8 *tiles, s32 x, s32 y);
// The 4 x 4 brush with its middle 2 x 2 inked, cut at the edges.
void SignaturePad_Stamp(u8 *tiles, s32 x, s32 y);
void SignaturePad_DrawLine(u8 *tiles, s32 x0, s32 y0, s32 x1, s32 y1);
// This frame's samples drawn; true when anything was stamped.
bool SignaturePad_DrawStrokes(u8 *tiles, SignatureStroke *stroke);
// True when the scratch sound is due for a held touch at (x, y).
bool SignaturePad_ScratchSound(SignatureScratch *scratch, u16 x, u16 y);
// 5-25, the pulsing green of the done button's colour.
s32 SignaturePad_PulseGreen(s32 angle);
void SignaturePad_PackBitmap(const u8 *tiles, u8 *bitmap);

enum SignaturePadStep : u8 {
    SIGNATURE_PAD_DRAWING = 1,
    SIGNATURE_PAD_ASK_DONE = 2,
    SIGNATURE_PAD_ANSWER_DONE = 3,
    SIGNATURE_PAD_ASK_AGAIN = 4,
    SIGNATURE_PAD_SHOW_AGAIN = 5,
    SIGNATURE_PAD_ANSWER_AGAIN = 6,
};

// The screen's work record (the child process's data).
struct SignaturePad {
    SaveData *save;
    GameRecords *records;
    Options *options;
    u8 *bitmap; // the save's signature
    u8 tiles[SIGNATURE_PAD_TILE_BYTES];
    u8 state; // 0 wipe in, 1 drawing and questions, 2 wipe out
    u8 step;
    u8 question; // bank entry shown: 10 done?, 11 start over?
    u8 buttonAnimation;
    u8 yesNoShown;
    s32 angle;
    u16 pulseColor;
    u32 initFrames;
    SignatureStroke stroke;
    SignatureScratch scratch;
    // What is drawn; null without archive 95.
    BgConfig *bgConfig;
    Window windows[SIGNATURE_WINDOWS];
    MessageLoader *texts;
    String *questionText; // read by the printer while it runs
    u8 printer;
    u8 fontLoaded;
    u8 ownsTransfers;
    TouchSubWindow *yesNoPanel;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    SpriteHandle *doneButton;
};

void SignaturePadDraw_Setup(SignaturePad *pad);
// The drawing window from pad->tiles.
void SignaturePadDraw_Drawing(SignaturePad *pad);
// Bank 425's entry in the message box at the player's text speed.
void SignaturePadDraw_Question(SignaturePad *pad, u32 entry);
bool SignaturePadDraw_QuestionDone(const SignaturePad *pad);
void SignaturePadDraw_ShowYesNo(SignaturePad *pad);
// 0 nothing yet, 1 yes, 2 no: the drawn panel once its press has played,
// else a touch beginning on a button's rectangle.
u32 SignaturePadDraw_ReadYesNo(SignaturePad *pad);
// Buttons removed and the message box cleared.
void SignaturePadDraw_HideYesNo(SignaturePad *pad);
void SignaturePadDraw_Button(SignaturePad *pad);
// The pulse colour into OBJ colour 12 and the sprite list a step on.
void SignaturePadDraw_Update(SignaturePad *pad);
void SignaturePadDraw_Teardown(SignaturePad *pad);
void SignaturePad_VBlank(void *pad);

// The argument is the SaveData.
extern const ProcessTemplate Signature_ProcessTemplate;
