#pragma once
// The certificate scripts start (Certificate_ProcessTemplate, declared in
// script_scene_apps.h with its CertificateArgs): a framed page made out to
// the player slides from the upper screen onto the lower one, 4 pixels a
// frame, and stays until a new A or B press or touch. Its data block, for
// tests.
//
// Sources: certificate.cpp.
#include "game/graphics/bg/window.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BgConfig;
struct MessageLoader;
struct SaveData;
struct StringTemplate;
struct TrainerInfo;

inline constexpr u32 CERTIFICATE_HEAP = 84;
inline constexpr u32 CERTIFICATE_ARCHIVE = 132;
inline constexpr u32 CERTIFICATE_TEXT_BANK = 1;

struct CertificateApp {
    u32 heapId;
    u32 variant;
    SaveData *save;
    TrainerInfo *trainerInfo;
    BgConfig *bgConfig;
    Window mainWindow;
    Window subWindow;
    MessageLoader *messages;
    StringTemplate *stringTemplate;
    s16 slide;   // 0 to -192
    s32 frames;
};

s32 Certificate_Init(Process *process, u32 *state);
s32 Certificate_Main(Process *process, u32 *state);
s32 Certificate_Exit(Process *process, u32 *state);
