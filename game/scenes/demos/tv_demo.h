#pragma once
// The television clip scripts start (TvDemo_ProcessTemplate, declared in
// scene_apps.h): its data block, for tests.
//
// Sources: tv_demo.cpp.
#include "zul/types.h"

struct BgConfig;

inline constexpr u32 TV_DEMO_HEAP = 120;

struct TvDemoApp {
    u32 heapId;
    BgConfig *bgConfig;
    s32 scroll;    // the overlay's y offset in sixteenths of a pixel
    s32 countdown;
};
