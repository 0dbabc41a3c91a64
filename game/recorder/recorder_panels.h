#pragma once
// The recorder's record panels: a player's profile (name, month, country
// and region, phrase, favourite creature, trainer look) and a stored video
// (owner, mode, count, number and up to twelve creature icons), the
// creature icons of archive 19 they use and the three button sets the
// recorder's screens put on their bars.
//
// Each panel keeps what its windows show and where its icons stand, so a
// run without graphics (or with short members) builds the same panel and
// only the drawing is missing.
//
// Sources: recorder_panels.cpp.
#include "game/graphics/bg/window.h"
#include "zul/types.h"

struct ArchiveHandle;
struct RecorderAppContext;
struct SpriteHandle;
struct String;

inline constexpr u32 RECORDER_LOOK_ARCHIVE = 146;
inline constexpr s32 CREATURE_ICON_RESOURCE = 100000;
inline constexpr s32 RECORDER_TRAINER_RESOURCE = 165535;
inline constexpr s32 RECORDER_BUTTON_SET_RESOURCE = 11924;
inline constexpr u32 PROFILE_PANEL_WINDOWS = 8;
inline constexpr u32 VIDEO_PANEL_WINDOWS = 5;
inline constexpr u32 VIDEO_PANEL_ICONS = 12;

struct ProfilePanel {
    const u8 *profile;
    SpriteHandle *icon;
    SpriteHandle *trainer;
    Window windows[PROFILE_PANEL_WINDOWS];
    String *texts[PROFILE_PANEL_WINDOWS]; // what each window shows (null: nothing printed over entry 20)
    u32 trainerPalette; // archive-146 members used
    u32 trainerChars;
    u32 iconSpecies; // 0 when no icon
    bool created;
};

struct VideoPanel {
    const u8 *profile;
    const u8 *header;
    void *spare;
    SpriteHandle *icons[VIDEO_PANEL_ICONS];
    Window windows[VIDEO_PANEL_WINDOWS];
    String *texts[VIDEO_PANEL_WINDOWS];
    u32 iconCount;
    u32 iconPositions[VIDEO_PANEL_ICONS]; // header position of icon slot k
    s16 iconX[VIDEO_PANEL_ICONS];
    s16 iconY[VIDEO_PANEL_ICONS];
    bool iconsLoaded;
    bool created;
};

// Creature icons.
ArchiveHandle *CreatureIcons_OpenArchive();
void CreatureIcons_CloseArchive(ArchiveHandle *archive);
// False when the sprites or the members are missing; nothing is loaded then.
bool CreatureIcons_Load(RecorderAppContext *app, ArchiveHandle *archive);
void CreatureIcons_Unload(RecorderAppContext *app);
// Null for species 0 or when the icon cannot be made.
SpriteHandle *CreatureIcons_New(RecorderAppContext *app, ArchiveHandle *archive, u32 slot, u32 species, u32 form,
    u32 isEgg);
void CreatureIcons_Delete(RecorderAppContext *app, u32 slot, SpriteHandle *sprite);
void CreatureIcons_DeleteSprite(SpriteHandle *sprite);

// Profile panel; the profile must outlive the panel.
void ProfilePanel_Create(ProfilePanel *panel, RecorderAppContext *app, const u8 *profile);
void ProfilePanel_Free(ProfilePanel *panel, RecorderAppContext *app);
void ProfilePanel_Show(ProfilePanel *panel, s32 shown);
void ProfilePanel_ShowIcon(ProfilePanel *panel, s32 shown);
void ProfilePanel_ShowTrainer(ProfilePanel *panel, s32 shown);

// Video panel; profile and header must outlive the panel.
void VideoPanel_Create(VideoPanel *panel, RecorderAppContext *app, const u8 *profile, const u8 *header);
void VideoPanel_Free(VideoPanel *panel, RecorderAppContext *app);
void VideoPanel_ShowIcons(VideoPanel *panel, s32 shown);
// Archive-162 tilemap behind the panel: 81 for four-trainer modes, else 82.
u32 VideoPanel_GetTilemap(const VideoPanel *panel);

// Button sets A-C (archive 162), resources 11924.
bool RecorderApp_LoadButtonSetA(RecorderAppContext *app, s32 screen);
bool RecorderApp_LoadButtonSetB(RecorderAppContext *app, s32 screen);
bool RecorderApp_LoadButtonSetC(RecorderAppContext *app, s32 screen);
void RecorderApp_UnloadButtonSet(RecorderAppContext *app);
// At (128, 96), priority 1, palette 2 of 9999 (main) or 10000 (sub).
SpriteHandle *RecorderApp_NewButtonSprite(RecorderAppContext *app, s32 screen);
