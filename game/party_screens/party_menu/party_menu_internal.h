#pragma once
// The party menu's state, shared by its sources (the application, panels,
// cursor and switching, commands, field moves) and read by its tests. Not
// for other modules: they use party_menu.h.
#include "game/party_screens/party_menu/party_menu.h"
#include "zul/types.h"

struct MessageLoader;
struct NumberFont;
struct String;
struct StringTemplate;

inline constexpr u32 PARTY_MENU_HEAP = 12;
inline constexpr u32 PARTY_MENU_HEAP_SIZE = 196'608;
inline constexpr u32 PARTY_MENU_MESSAGE_BANK = 453;
inline constexpr u32 PARTY_MENU_GRAPHICS_ARCHIVE = 20;
inline constexpr u32 PARTY_MENU_SLOTS = 6;
inline constexpr u8 PARTY_MENU_NO_ENTRY = 255;
inline constexpr u32 PARTY_MENU_MAX_COMMANDS = 8;
inline constexpr u32 PARTY_MENU_HIGHEST_KIND = 493;
inline constexpr u32 PARTY_MENU_HP_BAR_WIDTH = 48;
inline constexpr u32 PARTY_MENU_PANEL_WIDTH = 16;
inline constexpr u32 PARTY_MENU_PANEL_HEIGHT = 6;
inline constexpr u32 PARTY_MENU_SOUND_LOG = 16;

enum PartyMenuSound : u16 {
    PARTY_MENU_SOUND_SELECT = 1500,
    PARTY_MENU_SOUND_TOUCH = 1508,
    PARTY_MENU_SOUND_HP_SHARE = 1516,
    PARTY_MENU_SOUND_REFUSED = 1522,
    PARTY_MENU_SOUND_SWITCH = 1696,
};

// Status kinds of a panel (the low 12 bits of its status word).
enum PartyMenuStatus : u16 {
    PARTY_MENU_STATUS_PARALYSED = 1,
    PARTY_MENU_STATUS_FROZEN = 2,
    PARTY_MENU_STATUS_ASLEEP = 3,
    PARTY_MENU_STATUS_POISONED = 4,
    PARTY_MENU_STATUS_BURNED = 5,
    PARTY_MENU_STATUS_FAINTED = 6,
    PARTY_MENU_STATUS_NONE = 7,
};

inline constexpr u16 PARTY_MENU_STATUS_KIND_MASK = 0x0FFF;
inline constexpr u16 PARTY_MENU_STATUS_GENDER_HIDDEN = 1 << 12;
inline constexpr u16 PARTY_MENU_STATUS_CONTEST_ELIGIBLE = 1 << 15;
inline constexpr u8 PARTY_MENU_FLAG_NO_CANCEL = 1 << 7;
inline constexpr u8 PARTY_MENU_FLAG_SWITCHING = 1 << 6;
inline constexpr u8 PARTY_MENU_FLAG_SLOT_MASK = 0x3F;

// Panel palettes of the working copy.
enum PartyMenuPalette : u8 {
    PARTY_MENU_PALETTE_NORMAL = 0,
    PARTY_MENU_PALETTE_PARTNER = 1,
    PARTY_MENU_PALETTE_FAINTED = 2,
    PARTY_MENU_PALETTE_SELECTED = 4,
    PARTY_MENU_PALETTE_SWITCH = 7,
};

struct PartyMenuPanel {
    String *nickname;
    u16 species;
    u16 hp;
    u16 maxHp;
    u16 level;
    u16 heldItem;
    u16 statusWord;
    u8 egg;
    u8 form;
    u16 capsule;
    u8 tileX;
    u8 tileY;
    s16 iconX;
    s16 iconY;
    s16 statusX;
    s16 statusY;
    s16 itemX;
    s16 itemY;
    void *iconSprite;
    u8 present;
    // What the panel shows, kept for the frame's drawing.
    u8 palette;
    u8 iconSequence;
    u8 iconFrame;
    u8 ballAnimation;
    u8 hpBarPixels;
    u8 hpBarFrame;  // 1 while the HP-bar frame is drawn (not an egg)
    s16 slide;      // the switch's shift in pixels, toward the column's edge
};

struct PartyMenuCursorEntry {
    u8 x;
    u8 y;
    u8 up;
    u8 down;
    u8 left;
    u8 right;
};

struct PartyMenuSwitch {
    u8 slots[2];
    u8 column[2]; // 1 for the right column
    u8 exchange;
    u8 step;
    u8 counter;
};

// HP sharing's bookkeeping in the menu's work values.
enum PartyMenuWork : u8 {
    PARTY_MENU_WORK_AMOUNT = 0,
    PARTY_MENU_WORK_SUB_STATE = 1,
    PARTY_MENU_WORK_MOVED = 2,
    PARTY_MENU_WORK_JOURNAL_ACTION = 3,
    PARTY_MENU_WORK_COUNT = 6,
};

struct PartyMenu {
    PartyMenuArgs *args;
    u8 mode;       // bit 7 stripped
    u8 layout;
    MessageLoader *messages;
    StringTemplate *stringTemplate;
    NumberFont *numberFont; // the panels' digits and symbols; null without the digit file
    String *message;
    String *scratch;
    String *labels[20];
    PartyMenuPanel panels[PARTY_MENU_SLOTS];
    u8 cursor;
    u8 lastPanel;
    u8 nextState;
    u8 flags;
    u8 printerId;
    u16 work[PARTY_MENU_WORK_COUNT];
    u8 touchState;
    u8 touchSlot;
    PartyMenuSwitch switching;
    const PartyMenuCursorEntry *cursorTable;
    u8 cursorPalette;
    u8 cursorX;
    u8 cursorY;
    bool cursorShown;
    bool confirmShown;
    bool cancelShown;
    u8 buttonStates[PARTY_MENU_SLOTS]; // 0 normal, 1 chosen, 2 pressed
    bool switchCursorShown;
    // The command sub-menu: entries are command ids; -1 when closed.
    u8 commands[PARTY_MENU_MAX_COMMANDS];
    u8 commandCount;
    u8 commandPosition;
    bool commandMenuOpen;
    bool subMenuOpen;
    u8 fieldMoveLabelCount;
    // What the windows show: message ids of bank 453, -1 for none.
    s16 prompt;
    s16 header;
    s16 shownMessage;
    bool messageBusy;
    u16 shareShownAmount; // the HP count message 64 shows
    void *screen;      // the layers, graphics and windows; null when not made
    void *sprites;     // PartyMenuSprites; null without the sprite lists
    bool screenDirty;  // the panels and buttons are drawn again this frame
    u16 sounds[PARTY_MENU_SOUND_LOG];
    u8 soundCount;
    // The yes/no question of states 26 and 27: its menu while open, and
    // the continuations that answer the next state.
    void *yesNo;
    u32 (*onYes)(PartyMenu *menu);
    u32 (*onNo)(PartyMenu *menu);
    // Item use and move learning (party_menu_items.cpp, party_menu_learn.cpp):
    // the effect step of state 5, its sub-step and the stat window.
    u32 (*effectStep)(PartyMenu *menu);
    u8 effectSubStep;
    u8 category;
    bool messageFormatted; // the message window shows the formatted text
    u16 shownHp;           // the HP the panel shows while it counts up
    bool statWindowShown;
    bool statTotalsShown;
    u16 statGains[6];
    u16 statTotals[6];
    // The PP list of state 6: moves by slot, the cursor, raise or restore.
    bool moveListOpen;
    u8 moveListCursor;
    bool moveListRaise;
    u16 moveListMoves[4];
    void *formChange; // FormChangeEffect while it runs
    struct IndexData *indexData; // mode 2 with rules: the heights and weights the checks read
};

// Panels (the creature's reading, palettes, HP bar and icon rules).
u32 PartyMenu_ReadSlot(PartyMenu *menu, u32 slot);
void PartyMenu_DrawPanels(PartyMenu *menu);
void PartyMenu_DrawPanelText(PartyMenu *menu, u32 slot);
void PartyMenu_SetPanelPalette(PartyMenu *menu, u32 slot);
void PartyMenu_UpdateIcons(PartyMenu *menu);
void PartyMenu_Highlight(PartyMenu *menu, u32 entry, bool on);
bool PartyMenu_IsEgg(const PartyMenu *menu, u32 slot);
void PartyMenu_ShowPrompt(PartyMenu *menu, s16 message);
void PartyMenu_ShowMessage(PartyMenu *menu, s16 message);
void PartyMenu_PlaySound(PartyMenu *menu, u16 effect);
// The mode's prompt of the panel choice (29, 34 or 197).
s16 PartyMenu_GetModePrompt(const PartyMenu *menu);

// The screens: layers, graphics, panels drawn, the V-blank's updates.
void PartyMenu_InitScreens(PartyMenu *menu);
void PartyMenu_DrawScreens(PartyMenu *menu);
void PartyMenu_RunScreenUpdates(PartyMenu *menu);
// Whether the lower screen's button layer has a colour other than 0 there;
// true without screens.
bool PartyMenu_IsButtonPixelDrawn(PartyMenu *menu, u32 x, u32 y);
void PartyMenu_FreeScreens(PartyMenu *menu);
// For the form-change effect: restore 0 gives BG0 to the 3D engine (layer
// 0's tilemap freed, a 3D state on heap 12), 1 gives it back to layer 0.
// Twice the same way changes nothing.
void PartyMenu_SetBg0For3D(PartyMenu *menu, u32 restore);
// The yes/no menu of state 26 (its own window on layer 0; null without
// screens) and its input: 0 yes, -2 no or B, -1 undecided (the menu is
// freed on an answer).
void *PartyMenu_OpenYesNo(PartyMenu *menu);
intptr_t PartyMenu_ProcessYesNo(void *yesNo);
void PartyMenu_CloseYesNo(void *yesNo);
// Asks a yes/no question: the state to go to (26); the answer's
// continuation gives the state after it.
u32 PartyMenu_AskYesNo(PartyMenu *menu, u32 (*onYes)(PartyMenu *menu), u32 (*onNo)(PartyMenu *menu));
bool PartyMenu_IsBg0For3D(const PartyMenu *menu);

// The sprites (party_menu_sprites.cpp), following the menu's state each
// frame. Made after the panels are read.
struct Sprite;
struct SpriteSystem;
struct SpriteManager;
struct PartyMenuSprites {
    SpriteSystem *system;
    SpriteManager *manager;
    Sprite *cursor;
    Sprite *switchCursor;
    Sprite *confirm;
    Sprite *cancel;
    Sprite *press;
    Sprite *icons[PARTY_MENU_SLOTS];
    Sprite *balls[PARTY_MENU_SLOTS];
    Sprite *status[PARTY_MENU_SLOTS];
    Sprite *items[PARTY_MENU_SLOTS];
    Sprite *capsules[PARTY_MENU_SLOTS];
    s16 ballX[PARTY_MENU_SLOTS];
    s16 ballY[PARTY_MENU_SLOTS];
    u32 iconKeys[PARTY_MENU_SLOTS]; // kind, egg and form of the icon loaded; 0 for none
    u8 iconSequences[PARTY_MENU_SLOTS];
    bool iconLoaded[PARTY_MENU_SLOTS];
    bool pressShown;
};
void PartyMenu_InitSprites(PartyMenu *menu);
void PartyMenu_UpdateSprites(PartyMenu *menu);
void PartyMenu_ReloadIcon(PartyMenu *menu, u32 slot);
void PartyMenu_TransferSprites(PartyMenu *menu);
void PartyMenu_FreeSprites(PartyMenu *menu);

// Cursor, touch buttons and switching.
void PartyMenu_SetupButtons(PartyMenu *menu);
void PartyMenu_PlaceCursor(PartyMenu *menu);
u32 PartyMenu_HandleInput(PartyMenu *menu);
u32 PartyMenu_MoveCursor(PartyMenu *menu);
u32 PartyMenu_TouchSlot(PartyMenu *menu);
void PartyMenu_SetCursor(PartyMenu *menu, u8 entry);
bool PartyMenu_HasTouchButtons(u8 mode);
// The first present slot; 0 for an empty party.
u8 PartyMenu_FirstCreature(const PartyMenu *menu);
void PartyMenu_StartSwitch(PartyMenu *menu);
u32 PartyMenu_SwitchInput(PartyMenu *menu);
u32 PartyMenu_SwitchAnimate(PartyMenu *menu);
void PartyMenu_UpdateTouchFeedback(PartyMenu *menu);
// Marks the cursor slot as the source of a switch or an HP share.
void PartyMenu_MarkSource(PartyMenu *menu);
void PartyMenu_ClearSource(PartyMenu *menu);

enum PartyMenuInput : u32 {
    PARTY_MENU_INPUT_PANEL = 0,
    PARTY_MENU_INPUT_MOVED = 1,
    PARTY_MENU_INPUT_TOUCHED = 2,
    PARTY_MENU_INPUT_CANCEL = 3,
    PARTY_MENU_INPUT_CONFIRM = 4,
    PARTY_MENU_INPUT_NONE = 5,
};

// Commands.
void PartyMenu_OpenCommandMenu(PartyMenu *menu);
void PartyMenu_CloseCommandMenu(PartyMenu *menu);
u32 PartyMenu_BuildCommandList(const PartyMenu *menu, u8 *commands);
void PartyMenu_CommandMenuInput(PartyMenu *menu, u32 *state);
void PartyMenu_SubMenuInput(PartyMenu *menu, u32 *state);
using PartyMenuCommandHandler = void (*)(PartyMenu *menu, u32 *state);
// Null for the entries that close the menu (-2).
PartyMenuCommandHandler PartyMenu_GetCommandHandler(u32 id);
// The field-move list position of a move; -1 when it is not a field move.
s32 PartyMenu_GetFieldMovePosition(u32 move);

// Item use (party_menu_items.cpp).
inline constexpr u32 PARTY_MENU_ITEM_MESSAGE_BANK_STATS = 551;
inline constexpr u16 PARTY_MENU_FORM_CHANGE_ITEM = 466;
u32 PartyMenu_GetItemCategory(u32 item);
// The opening state of modes 5 and 16: 7 for a revive-all item, else 4.
u32 PartyMenu_FirstItemState(const PartyMenu *menu);
bool PartyMenu_IsReviveAllItem(u32 item);
u32 PartyMenu_ChooseItemTarget(PartyMenu *menu);
u32 PartyMenu_UseItem(PartyMenu *menu);
void PartyMenu_FormatItemMessage(PartyMenu *menu, u32 item, u32 value);
u32 PartyMenu_ReviveAll(PartyMenu *menu);
void PartyMenu_ChoosePpMove(PartyMenu *menu, bool raise);
u32 PartyMenu_PpMoveInput(PartyMenu *menu);
// The place name of the field system's map, given to every item use.
u32 PartyMenu_GetPlaceNameId(const PartyMenu *menu);
// Formats message id of bank 453 with the template into the message text
// and shows it.
void PartyMenu_ShowFormattedMessage(PartyMenu *menu, s16 message);
// The creature of a slot; null past the party.
struct CreatureRecord;
CreatureRecord *PartyMenu_GetCreature(const PartyMenu *menu, u32 slot);
// Re-reads a slot after its creature changed and redraws it.
void PartyMenu_RefreshSlot(PartyMenu *menu, u32 slot);
// Waits for A or B, then ends with result 0.
u32 PartyMenu_WaitAndEnd(PartyMenu *menu);
bool PartyMenu_IsPressedAOrB();

// Held items, mail and capsules (party_menu_held.cpp). Holding takes one
// of the item from the bag; true when the form-change effect must play.
bool PartyMenu_HoldItem(PartyMenu *menu, CreatureRecord *creature, u16 item);
u32 PartyMenu_ChooseGiveTarget(PartyMenu *menu);
u32 PartyMenu_GiveItem(PartyMenu *menu);
u32 PartyMenu_AttachWrittenMail(PartyMenu *menu);
u32 PartyMenu_GiveStoredMail(PartyMenu *menu);
void PartyMenu_TakeItem(PartyMenu *menu, u32 *state);
void PartyMenu_TakeMail(PartyMenu *menu, u32 *state);
void PartyMenu_AttachCapsule(PartyMenu *menu, u32 *state);
void PartyMenu_RemoveCapsule(PartyMenu *menu, u32 *state);

// The selection modes (party_menu_select.cpp). Init drops the launch
// selection's entries naming no creature or repeated and packs the rest;
// counts above 6 read as 6. Statuses: 0 not eligible, 1 eligible, 2 chosen.
bool PartyMenu_IsSelectionMode(u8 mode);
void PartyMenu_InitSelection(PartyMenu *menu);
void PartyMenu_FreeSelection(PartyMenu *menu);
u32 PartyMenu_GetSelectStatus(const PartyMenu *menu, u32 slot);
u32 PartyMenu_GetSelectStatusMinLevel(const PartyMenu *menu, u32 slot);
u32 PartyMenu_GetSelectStatusAnyLevel(const PartyMenu *menu, u32 slot);
// The status by the menu's mode (22 and 23 their own, else modes 2 and 17's).
u32 PartyMenu_GetModeSelectStatus(const PartyMenu *menu, u32 slot);
// The panel line of modes 2, 13, 17, 22, 23 (169 + entry, 167, 168; 180,
// 181); -1 in other modes and for empty panels.
s16 PartyMenu_GetSelectLine(const PartyMenu *menu, u32 slot);
void PartyMenu_AddToSelection(PartyMenu *menu, u32 *state);
void PartyMenu_RemoveFromSelection(PartyMenu *menu, u32 *state);
// A on the confirm button: the next state.
u32 PartyMenu_ConfirmSelection(PartyMenu *menu);
bool PartyMenu_IsContestEligible(const PartyMenu *menu, const CreatureRecord *creature, u32 slot);

// Move learning (party_menu_learn.cpp).
inline constexpr u16 PARTY_MENU_FIRST_MACHINE = 328;
inline constexpr u16 PARTY_MENU_LAST_MACHINE = 427;
inline constexpr u32 PARTY_MENU_HIGHEST_MOVE = 467;
u32 PartyMenu_StartLevelGain(PartyMenu *menu);
u32 PartyMenu_ChooseMachineTarget(PartyMenu *menu);
s32 PartyMenu_CanLearnMachineMove(PartyMenu *menu, const CreatureRecord *creature);
void PartyMenu_TeachMove(PartyMenu *menu, CreatureRecord *creature, u32 moveSlot);
u32 PartyMenu_ResumeMachineMove(PartyMenu *menu);
u32 PartyMenu_ResumeLevelUpMove(PartyMenu *menu);
u32 PartyMenu_WriteLearnedMove(PartyMenu *menu);
// The mode line a panel shows in modes 6 (175 can learn, 176 cannot, 177
// knows it) and 16 (178 evolves with the item, 179 not); -1 otherwise.
s16 PartyMenu_GetPanelModeLine(const PartyMenu *menu, u32 slot);

// The form-change effect (party_menu_form_change.cpp).
inline constexpr u32 FORM_CHANGE_ARCHIVE = 185;
struct FormChangeEffect {
    s32 state;
    s32 frame;
    s32 swapFrame;
    s32 species;
    s32 particleMember;
    s32 slot;
    void *particles;
    s32 cryFrames; // frames waited on the cry
};
// False (the running one goes on) when an effect already runs.
bool FormChangeEffect_Start(PartyMenu *menu);
u32 FormChangeEffect_Run(PartyMenu *menu);
void FormChangeEffect_Free(PartyMenu *menu);

// Field moves and HP sharing.
void PartyMenu_UseFieldMove(PartyMenu *menu, u32 *state, u32 position);
void PartyMenu_StartHpShare(PartyMenu *menu, u32 *state, u32 position);
u32 PartyMenu_HpShareInput(PartyMenu *menu);
u32 PartyMenu_StepHpTransfer(PartyMenu *menu, u32 slot, s32 delta);
const PartyMenuFieldAccess *PartyMenu_GetFieldAccess();

enum PartyMenuState : u32 {
    PARTY_MENU_STATE_OPEN = 0,
    PARTY_MENU_STATE_INPUT = 1,
    PARTY_MENU_STATE_COMMANDS = 2,
    PARTY_MENU_STATE_MESSAGE_TO_INPUT = 3,
    PARTY_MENU_STATE_ITEM_TARGET = 4,
    PARTY_MENU_STATE_ITEM_EFFECT = 5,
    PARTY_MENU_STATE_PP_LIST = 6,
    PARTY_MENU_STATE_REVIVE_ALL = 7,
    PARTY_MENU_STATE_GIVE_TARGET = 8,
    PARTY_MENU_STATE_SUB_MENU = 15,
    PARTY_MENU_STATE_MACHINE_TARGET = 21,
    PARTY_MENU_STATE_WRITE_MOVE = 22,
    PARTY_MENU_STATE_WAIT_PRINTER = 24,
    PARTY_MENU_STATE_WAIT_AND_CLOSE = 25,
    PARTY_MENU_STATE_YES_NO_OPEN = 26,
    PARTY_MENU_STATE_YES_NO = 27,
    PARTY_MENU_STATE_SWITCH_CHOICE = 28,
    PARTY_MENU_STATE_SWITCH_ANIMATION = 29,
    PARTY_MENU_STATE_HP_SHARE = 30,
    PARTY_MENU_STATE_FORM_CHANGE_ITEM = 31,
    PARTY_MENU_STATE_CLOSE = 32,
    PARTY_MENU_STATE_CLOSING = 33,
    PARTY_MENU_STATE_ENDED = 34,
};
