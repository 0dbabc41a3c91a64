#pragma once
// What the plaza's attraction screens (news board, world clock,
// questionnaire board) share as applications: the process's heap and work,
// the display reset at the start, the frame that wipes in, runs and wipes
// out, the end when the lobby closes or the connection is lost, the sprite
// transfers and set, and the BG layers given back at the exit.
//
// Each screen keeps its own states' numbers and its running step; the
// frame only moves between them. Main thread.
#include "zul/types.h"

struct BgConfig;
struct BgTextLayer;
struct LobbySystem;
struct Process;
struct SpriteSet;

// The screen's frame states: wipe in, its wait and the running state are
// 0-2; the wipe out and its wait are the screen's own numbers.
inline constexpr u32 ATTRACTION_FRAME_WIPE_IN = 0;
inline constexpr u32 ATTRACTION_FRAME_WAIT_WIPE_IN = 1;
inline constexpr u32 ATTRACTION_FRAME_RUN = 2;

struct AttractionFrame {
    u32 heapId;
    u32 wipeOut; // its wait is wipeOut + 1
    // One running frame; true ends the screen.
    bool (*run)(void *work);
};

// The heap of heapSize under the application heap and the process's work
// of workSize, zeroed; null (nothing left behind) without arguments or
// memory.
void *AttractionFrame_Begin(Process *process, u32 heapId, u32 heapSize, u32 workSize);
// The V-RAM transfer list and the process's work freed, its heap destroyed.
void AttractionFrame_End(Process *process, u32 heapId);

// No V-blank or H-blank callback, both screens' layers reset, a V-RAM
// transfer list of vramTasks.
void AttractionFrame_ResetDisplay(u32 vramTasks, u32 heapId);
// The V-blank's work for a screen with a BG configuration (or none).
void AttractionFrame_VBlank(BgConfig *bg);
// The layers' tile-map buffers and the configuration freed; *bg null.
void AttractionFrame_FreeBg(BgConfig **bg, const BgTextLayer *layers, u32 count);

// One frame; 1 once the wipe out has ended. The wipe in sets the lobby's
// volume mode 1 (no lobby: left alone).
s32 AttractionFrame_Step(const AttractionFrame &frame, u32 *state, LobbySystem *lobby, void *work);
// True when the lobby is closing (noted as closed in the screen) or the
// connection was lost.
bool AttractionFrame_IsLobbyGone(LobbySystem *lobby);

// The OAM, character and palette transfers for sprites of charBytes
// (main) and subCharBytes (sub).
void AttractionFrame_InitSpriteTransfers(u32 sprites, u32 charBytes, u32 subCharBytes, u32 heapId);
// The sprite set; false without the default animation file or memory.
bool AttractionFrame_MakeSpriteSet(SpriteSet *set, u32 sprites, u32 heapId);
// The set (when made; *made cleared) and the transfers freed.
void AttractionFrame_FreeSprites(SpriteSet *set, u32 *made);
