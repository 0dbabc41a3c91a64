#pragma once
// The wild creature shown over a stop of the remote view tour: its picture
// is chosen when loaded (the gender from the species' ratio) and a main-list
// task keeps it running until stopped; the stop takes effect when the task
// next runs, which then removes itself. The picture itself is not drawn
// yet: the view keeps the species and gender it would show.
//
// Sources: creature_view.cpp.
#include "zul/types.h"

struct SysTask;

struct CreatureView {
    u32 running;
    u32 stopped;
    u32 species;
    u32 gender; // 0, 1, or 2 for none
    SysTask *task;
};

// From the heap's tail; null when it has no room.
CreatureView *CreatureView_New(u32 heapId);
void CreatureView_Free(CreatureView *view);
// Ratio 255: gender 2; 0: 0; 254: 1; else the low bit of the complement of
// one Random_Next draw.
void CreatureView_Load(CreatureView *view, u32 species);
void CreatureView_Start(CreatureView *view);
void CreatureView_Stop(CreatureView *view);
bool CreatureView_IsStopped(const CreatureView *view);
// Ends a task still running (the view then counts as stopped).
void CreatureView_Release(CreatureView *view);

// The names the field's scene tasks know the view by.
inline constexpr auto CreatureCutIn_New = CreatureView_New;
inline constexpr auto CreatureCutIn_SetUpSpecies = CreatureView_Load;
inline constexpr auto CreatureCutIn_Start = CreatureView_Start;
inline constexpr auto CreatureCutIn_RequestStop = CreatureView_Stop;
inline constexpr auto CreatureCutIn_IsDone = CreatureView_IsStopped;
inline constexpr auto CreatureCutIn_FreeResources = CreatureView_Release;
inline constexpr auto CreatureCutIn_Free = CreatureView_Free;
