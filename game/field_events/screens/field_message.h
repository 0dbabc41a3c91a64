#pragma once
// The field's message window: one fixed place (tiles (2, 19), 27 x 4, on
// main layer 3 or sub layer 7), frame and font, printed at the options'
// text speed. The helpers keep no state; the caller owns the window and
// the printer ids. Main thread only.
//
// Sources: field_message.cpp.
#include "zul/types.h"

struct BgConfig;
struct Options;
struct String;
struct Window;

inline constexpr u8 FIELD_MESSAGE_LAYER_MAIN = 3;
inline constexpr u8 FIELD_MESSAGE_LAYER_SUB = 7;
inline constexpr u8 FIELD_MESSAGE_LEFT = 2;
inline constexpr u8 FIELD_MESSAGE_TOP = 19;
inline constexpr u8 FIELD_MESSAGE_WIDTH = 27;
inline constexpr u8 FIELD_MESSAGE_HEIGHT = 4;
inline constexpr u8 FIELD_MESSAGE_PALETTE = 12;
inline constexpr u16 FIELD_MESSAGE_BASE_TILE_MAIN = 567;
inline constexpr u16 FIELD_MESSAGE_BASE_TILE_SUB = 404;
inline constexpr u16 FIELD_MESSAGE_FRAME_TILE = 994;
inline constexpr u8 FIELD_MESSAGE_FRAME_PALETTE = 10;
inline constexpr u8 FIELD_MESSAGE_FILL_COLOR = 15;
inline constexpr u32 FIELD_MESSAGE_FONT = 1;
inline constexpr u8 FIELD_SIGN_PALETTE = 9;
inline constexpr u16 FIELD_SIGN_FRAME_TILE = 675;
inline constexpr u8 FIELD_SIGN_FRAME_PALETTE = 9;
// Sign kinds 0 and 1 show a picture left of the text.
inline constexpr u8 FIELD_SIGN_PICTURE_LEFT = 9;
inline constexpr u8 FIELD_SIGN_PICTURE_WIDTH = 20;

// Font palette A into palette slot 13 and B into slot 12 of the palette
// kind (a graphics palette target); reset 1 first frees every printer slot.
void FieldMessage_LoadFontPalettes(u32 paletteKind, u32 reset);
// Layer 3 gives the main screen's window; any other value layer 7.
void FieldMessage_AddWindow(BgConfig *bgConfig, Window *window, u32 layer);
// Loads the frame of the options' style, clears the window and draws the
// frame with the tilemap copied at once.
void FieldMessage_DrawFrame(Window *window, const Options *options);
void FieldMessage_ClearWindow(Window *window);
// Font 1 at the options' text speed; A/B hurry it only when canSpeedUp is
// 1. The printer id.
u8 FieldMessage_PrintText(Window *window, const String *string, const Options *options, u8 canSpeedUp);
u8 FieldMessage_PrintTextEx(Window *window, const String *string, u32 font, u32 speed, u8 canSpeedUp,
    u32 autoAdvance);
// The sign window of the kind on layer 3 (or 7 for any other value):
// kinds 0 and 1 at x 9, 20 wide, other kinds at x 2, 27 wide.
void FieldMessage_AddSignWindow(BgConfig *bgConfig, Window *window, u8 signKind, u32 layer);
// Loads the kind's frame (and for kinds 0 and 1 the picture), clears the
// window and draws the sign frame with the tilemap copied at once.
void FieldMessage_DrawSignFrame(Window *window, u8 signKind, u16 picture);
// 1 once the printer is no longer active (also for one never started).
u8 FieldMessage_IsPrinterDone(u8 printerId);
