#pragma once
// The applications scripts start around scenes and screens. The
// certificate is built (certificate.cpp), the story cutscene too
// (story_cutscene.h); the 3D demo scene and the facility host are not
// yet: each ends at once and leaves its block as it was given.
// Sources: script_scene_apps.cpp, certificate.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct Options;
struct SaveData;
struct TrainerInfo;

struct CertificateArgs {
    SaveData *save;
    u32 kind;
};

struct FacilityHostArgs {
    void *facilityRecord; // kinds 5 and 6 only
    Options *options;
    SaveData *save;
    void *journalPage;
    void *bagCursor;
    u32 mapId;
    u32 fieldValue;
    u32 kind;
};

// The story cutscene's argument record, made by its launch task; the
// cutscene only reads it.
struct StoryCutsceneArgs {
    u32 gender;
    Options *options;
    TrainerInfo *trainerInfo;
};
static_assert(sizeof(StoryCutsceneArgs) == 24);

extern const ProcessTemplate Certificate_ProcessTemplate;
extern const ProcessTemplate TitleDemo_ProcessTemplate;
extern const ProcessTemplate FacilityHost_ProcessTemplate;
