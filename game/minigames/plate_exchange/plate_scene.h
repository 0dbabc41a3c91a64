#pragma once
// The plate exchange's scene: the plate, the offered creatures with their
// shadows and seat markers in 3D on the main screen, the message and name
// windows on main BG1, the backgrounds and the touch button from archive
// 154, and the sub screen's dimming. Built in the game's init step, drawn
// once a frame from the work's state, freed in its exit step.
//
// A member of archive 154 that is missing, short or not a model file
// leaves its object out (one line names it); graphics members that cannot
// be read leave their layer blank. The game plays on either way.
#include "zul/types.h"

struct PlateExchange;
struct PlateScene;

inline constexpr u32 PLATE_SCENE_ARCHIVE = 154;
inline constexpr u32 PLATE_SCENE_BANK = 376;
inline constexpr u32 PLATE_MEMBER_CREATURE = 0;
inline constexpr u32 PLATE_MEMBER_SHADOW = 5;
inline constexpr u32 PLATE_MEMBER_MARKER = 6; // seats 0-4, animations 11-15
inline constexpr u32 PLATE_MEMBER_MARKER_ANIM = 11;
inline constexpr u32 PLATE_MEMBER_BUTTON_UP = 24;
// The countdown sprite's resources: characters 14, palette 8, cells 13,
// animations 12; without any of them the countdown runs unseen.
inline constexpr u32 PLATE_SPRITE_ARCHIVE = 122;

// Null when the scene's record cannot be had (the game then plays unseen).
// frameStyle: the player's message-box frame.
PlateScene *PlateScene_New(u32 heapId, u32 frameStyle);
void PlateScene_Free(PlateScene *scene);
// The 3D pass, the windows and the button screen for the frame; the plate
// model of the count and its name windows once the count is valid.
void PlateScene_Draw(PlateScene *scene, PlateExchange *game);
// From the V-blank callback.
void PlateScene_VBlank(PlateScene *scene);
// What the last draw showed, for tests: objects drawn this frame, whether
// the plate model of the count was there and whether the countdown is up.
u32 PlateScene_GetDrawnObjects(const PlateScene *scene);
bool PlateScene_HasPlate(const PlateScene *scene);
bool PlateScene_IsCountdownShown(const PlateScene *scene);
