#pragma once
// The wrist watch on the lower screen. Only its making exists so far: the
// device keeps what it was made with and draws nothing. It lives on the
// map's heap (4) and goes with it.
//
// Sources: watch_device.cpp.
#include "zul/types.h"

struct BgConfig;
struct FieldSystem;
struct OamManager;
struct SaveData;

struct WatchDevice {
    FieldSystem *fieldSystem;
    SaveData *saveData;
    BgConfig *bgConfig;
    OamManager *oamManager;
};

// Stores the new device in the slot too; null (and the slot untouched) when
// heap 4 has no room.
WatchDevice *WatchDevice_New(FieldSystem *fieldSystem, void **slot, SaveData *saveData, BgConfig *bgConfig,
    OamManager *oamManager);
