#pragma once
// The recorder's online video screens of top states 13 (search by battle
// mode, species and place; results; detail; saving), 14 (download by
// video number) and 15 (upload). The three share one work record, made
// afresh by sub-state 0 of each and freed by the handler that leaves, and
// their first two sub-states: 0 makes the record, 1 tints the menu away
// and routes by the menu's parameter (210 search, 220 number, else
// upload), into the top state's resume sub-state after a playback.
//
// Top states 13 and 14 share the detail page and the saving flow; each
// gives the sub-state numbers of its own table in an OnlineVideoPageStates,
// which sub-state 0 stores in the record, and the shared handlers and
// touch callbacks go by it.
//
// The lists of top states 10-12 keep their list, detail and download in
// the same record and share the page's and saving's handlers too.
//
// Sources: recorder_online_video.cpp (sub-states 0 and 1, the shared
// page and saving handlers), recorder_video_search.cpp (top state 13),
// recorder_video_list.cpp (top states 10-12).
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_video_page.h"

struct VideoNumberPad;
struct VideoNumberEntry;

inline constexpr s32 ONLINE_VIDEO_PARAM_SEARCH = 210;
inline constexpr s32 ONLINE_VIDEO_PARAM_NUMBER = 220;
inline constexpr s32 ONLINE_VIDEO_PARAM_UPLOAD = 100;
inline constexpr u16 ONLINE_VIDEO_ANY_SPECIES = 0xFFFF;
inline constexpr u8 ONLINE_VIDEO_ANY = 255;
inline constexpr u32 ONLINE_VIDEO_CONDITION_WINDOWS = 6;
inline constexpr u32 ONLINE_VIDEO_TOUCH_WINDOWS = 9;

// Sub-state numbers of the detail page and the saving flow in one top
// state's table; -1 where the top state has none.
struct OnlineVideoPageStates {
    u32 topState;
    s32 build, input, toggle, play, back, openSlots, slotInput, cancel, ask, yesNo, declined, save, download,
        resume, restore;
};
inline constexpr OnlineVideoPageStates ONLINE_VIDEO_SEARCH_PAGE = { 13, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
    27, 28, 29, 30, 31 };
inline constexpr OnlineVideoPageStates ONLINE_VIDEO_NUMBER_PAGE = { 14, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
    18, -1, 19, -1 };
// The lists of top states 10-12 (recorder_video_list.cpp) use the same page.
inline constexpr OnlineVideoPageStates ONLINE_VIDEO_LIST_PAGE = { 10, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
    18, 19, 20 };

struct OnlineVideoWork {
    // The bar, fades, the detail page and its slot and yes/no buttons.
    VideoPage page;
    const OnlineVideoPageStates *states; // null in top state 15
    s32 nextSubState; // after a closing fade or a download
    s32 chosenSlot; // 1-3
    u8 *uploadProfile; // top state 15
    VideoNumberPad *keypad; // top state 14 makes and frees it
    VideoNumberEntry *numberEntry;
    u64 enteredId; // the keypad's, once it is freed
    u64 uploadedId;
    s32 downloadSucceeded;
    u8 *videoSource; // the received record of the last download
    // The search conditions (top state 13).
    u16 species; // 0xFFFF any
    u8 mode; // 255 any
    u8 country; // 255 any
    u8 region; // 255 any
    u8 chosenCondition; // 0 mode, 1 species, 2 country and region
    u32 groupSpeciesCount;
    u32 indexOrderCount;
    u16 *groupSpecies;
    MessageLoader *speciesNames;
    u32 speciesListReady;
    ListItem *speciesItems;
    ListDescription list; // the pickers' and the results' description
    VideoIconGrid grid;
    TouchButtons *conditionButtons; // also the detail buttons (page.detailButtons)
    TouchButtons *groupButtons;
    Window conditionWindows[ONLINE_VIDEO_CONDITION_WINDOWS];
    Window touchWindows[ONLINE_VIDEO_TOUCH_WINDOWS];
    u32 conditionWindowCount;
    u32 touchWindowCount;
    u8 watchedToSave;
    u32 storeOutcome; // the last store's answer
    bool groupSeen[9]; // each species group, when its labels were drawn
    s32 listKind; // top states 10-12: 0 newest, 1 most reported, 2 the fixed search
    // Set by a touch callback for its handler to act on.
    bool speciesChosen;
    bool placeChosen;
};

OnlineVideoWork *OnlineVideo_GetWork(RecorderAppContext *app);
void OnlineVideo_FreeWork(RecorderAppContext *app);

// Sub-states 0 and 1 of top states 13, 14 and 15.
s32 OnlineVideo_Start(RecorderAppContext *app);
s32 OnlineVideo_TintAndRoute(RecorderAppContext *app);

// The shared page and saving handlers (by the record's states).
void OnlineVideo_CreatePageManagers(RecorderAppContext *app, OnlineVideoWork *w);
s32 OnlineVideo_PageInput(RecorderAppContext *app);
s32 OnlineVideo_Toggle(RecorderAppContext *app);
s32 OnlineVideo_HandToPlayback(RecorderAppContext *app);
s32 OnlineVideo_OpenSlots(RecorderAppContext *app);
s32 OnlineVideo_SlotInput(RecorderAppContext *app);
s32 OnlineVideo_CancelSave(RecorderAppContext *app);
s32 OnlineVideo_AskOverwrite(RecorderAppContext *app);
s32 OnlineVideo_YesNoInput(RecorderAppContext *app);
s32 OnlineVideo_Declined(RecorderAppContext *app);
s32 OnlineVideo_Save(RecorderAppContext *app);
// The page built from the received entry at the list's cursor, its
// download before play or save, the come-back after a playback and the
// page again after a failed download (the lists and top state 13).
s32 OnlineVideo_BuildPage(RecorderAppContext *app);
s32 OnlineVideo_DownloadForPage(RecorderAppContext *app);
s32 OnlineVideo_ComeBack(RecorderAppContext *app);
s32 OnlineVideo_RestorePage(RecorderAppContext *app);

// A shared step as an entry of a top state's handler table.
template <s32 (*Shared)(RecorderAppContext *)> s32 OnlineVideo_Step(RecorderAppContext *app, OnlineVideoWork *)
{
    return Shared(app);
}

// The search's results grid cell's icon number while the results are shown
// (-1 otherwise); *hasSprite whether the cell holds a creature's icon.
s32 VideoSearch_GetIconNumber(RecorderAppContext *app, u32 row, u32 column, bool *hasSprite);
// The search's mode for a condition: an unset mode is any mode with the
// full mode list (arrival flag 53), else the base modes' group, 254.
u8 VideoSearch_ModeToSend(const RecorderAppContext *app, u8 mode);

// The way back to the menu (the end of saving, and top state 14's back):
// true in the frame the work record went.
bool OnlineVideo_LeaveToMenuFrame(RecorderAppContext *app);

// Top state 13 (recorder_video_search.cpp); 1 ends the run for a playback.
s32 VideoSearch_Run(RecorderAppContext *app);
// Top state 14 (recorder_video_number.cpp), the same.
s32 VideoNumber_Run(RecorderAppContext *app);
// Top state 15 (recorder_video_upload.cpp).
s32 VideoUpload_Run(RecorderAppContext *app);
// The 2-5-5 id into the message window with entry 295.
void VideoUpload_PrintId(RecorderAppContext *app, u64 id);
// The source with the id's groups of 2, 5 and 5 digits, leading zeros
// kept, in its slots 0-2 (null when the heap has no room).
String *VideoUpload_NewIdText(const String *source, u64 id, u32 heapId);
