#pragma once
// The applications scripts start around scenes and screens. The
// certificate is built (certificate.cpp), the story cutscene too
// (story_cutscene.h) and the title demo (title_demo.cpp).
// Sources: demos/certificate.cpp, demos/title_demo.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct Options;
struct SaveData;
struct TrainerInfo;

struct CertificateArgs {
    SaveData *save;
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
