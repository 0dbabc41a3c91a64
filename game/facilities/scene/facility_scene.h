#pragma once
// The room on screen and the engine's talk: the scene is main BG1, the
// text layer of the message window and menus (frames at tiles 985 and 994,
// font palettes on lines 13 and 14); the room's map layers and actors come
// later. One message window (layer 1 at (2, 19), 27 x 4 tiles) and one
// script menu at a time: a one-column choice menu or a list of 8 rows
// shown, at most 28 items (a 29th is dropped, logged), writing the chosen
// value, 0xFFFE on cancel, into its result variable; 0xEEDD written into
// it closes the menu without a result.
//
// Sources: facility_scene.cpp, facility_message.cpp, facility_menu.cpp.
#include "zul/types.h"

struct BgConfig;
struct FacilityMenu;
struct FacilityScene;
struct FacilityScriptEngine;
struct FacilityScriptThread;
struct MessageLoader;
struct String;
struct StringTemplate;

inline constexpr u32 FACILITY_SCENE_HEAP = 94;
inline constexpr u32 FACILITY_SCENE_HEAP_SIZE = 0x90000;
inline constexpr u8 FACILITY_TEXT_LAYER = 1;
inline constexpr u32 FACILITY_MENU_ITEMS = 28;
inline constexpr u16 FACILITY_NO_DESCRIPTION = 255;
inline constexpr u16 FACILITY_LIST_HEADER_VALUE = 250;

// Null when the scene id is unknown or nothing can be allocated.
FacilityScene *FacilityScene_New(u32 sceneId, u32 heapId);
void FacilityScene_Free(FacilityScene *scene);
BgConfig *FacilityScene_GetBgConfig(FacilityScene *scene);
void FacilityScene_SaveState(FacilityScene *scene);
void FacilityScene_RestoreState(FacilityScene *scene);

// Messages.
struct FacilityMessageParams {
    u8 speed;
    u8 autoAdvance;
    u8 font;
};
// Prints entry n of the loader; null params: the saved text speed, font 1.
// False (nothing printed) without a scene.
bool FacilityMessage_Print(FacilityScriptEngine *engine, const MessageLoader *loader, u32 entry, bool canSpeedUp,
    const FacilityMessageParams *params);
bool FacilityMessage_OpenWindow(FacilityScriptEngine *engine);
void FacilityMessage_CloseWindow(FacilityScriptEngine *engine);
s32 FacilityMessage_IsPrinterDone(FacilityScriptThread *thread);
u32 FacilityMessage_GetFrameDelay(u32 textSpeedOption);
// The engine's window, yes/no and wait icon go (the scene is going away).
void FacilityMessage_Release(FacilityScriptEngine *engine);

// How a facility trainer speaks (part of the trainer records): kind -1 is
// an entry of a message bank, kinds 0-4 a sentence of that kind.
struct FacilityTrainerText {
    s16 kind;
    s16 entry; // or the sentence's template
    s16 words[2];
};
static_assert(sizeof(FacilityTrainerText) == 8);
inline constexpr u32 FACILITY_TRAINER_BANK = 614;

// The sentence's text into destination; an invalid sentence gives an
// empty text.
void FacilityMessage_BuildSentence(String *destination, u32 kind, u32 templateId, u16 word0, u16 word1);
// Speed-up byte 0xFF prints at once.
bool FacilityMessage_PrintSentence(FacilityScriptEngine *engine, u32 speed, u32 kind, u32 templateId, u16 word0,
    u16 word1, u8 speedUp);
// Prints the record (an entry of bank 614 or the given bank, or its
// sentence at the saved speed) and makes the thread wait for the printer;
// the calling command returns 1.
s32 FacilityMessage_PrintTrainerText(FacilityScriptThread *thread, const FacilityTrainerText *record);
s32 FacilityMessage_PrintTrainerTextFromBank(FacilityScriptThread *thread, const FacilityTrainerText *record,
    u32 bank);

// Menus. New: null when the record or the bank cannot be had; the result
// variable is 0, then 0xEEEE.
FacilityMenu *FacilityMenu_New(FacilityScriptEngine *engine, FacilityScriptThread *owner, u8 x, u8 y, u8 cursor,
    u8 canCancel, u16 *result, StringTemplate *stringTemplate, const MessageLoader *loader, bool list);
void FacilityMenu_AddChoice(FacilityMenu *menu, u16 entry, u16 description, u16 value);
void FacilityMenu_AddListItem(FacilityMenu *menu, u16 entry, u16 description, u16 value);
void FacilityMenu_Start(FacilityMenu *menu);
void FacilityMenu_SetAlignRight(FacilityMenu *menu, u8 flag);
void FacilityMenu_SetAlignBottom(FacilityMenu *menu, u8 flag);
// A running list: 0xFFFE and closed without a sound. Null: nothing.
void FacilityMenu_Cancel(FacilityMenu *menu);
// Its thread ended with it open: closed, the result left as it was.
void FacilityMenu_CloseUnwritten(FacilityMenu *menu);
// Every menu of the thread (null: of the engine), closed unwritten.
void FacilityMenu_CloseOwnedBy(const FacilityScriptEngine *engine, const FacilityScriptThread *thread);
FacilityScriptThread *FacilityMenu_GetThread(const FacilityMenu *menu);
u32 FacilityMenu_GetItemCount(const FacilityMenu *menu);
// The shown window's place and size in tiles; false before it is shown.
bool FacilityMenu_GetWindowRect(const FacilityMenu *menu, u8 *x, u8 *y, u8 *width, u8 *height);
u32 FacilityMenu_CountOpen();
