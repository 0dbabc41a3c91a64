#pragma once
// The edition's own switches, kept in "./sim_config_prj.ini". A value other
// than "true" reads as false; one that is not "false" either is reported on
// one line of standard output.
#include "zul/types.h"

struct PortConfig {
    s32 fps60;
    s32 fps60SpeedFix;
    s32 enableAsserts;
    s32 breakDebuggerOnAssert;
    s32 walkThroughWalls;
    s32 disableRandomEncounters;
    s32 runFromTrainerBattles;
};

inline constexpr const char *PORT_CONFIG_PATH = "./sim_config_prj.ini";

// Defaults, then the file; writes the file when it cannot be read.
void PortConfig_Init();
void PortConfig_SetDefaults(PortConfig *config);
int PortConfig_Load(PortConfig *config);
int PortConfig_IniHandler(void *config, const char *section, const char *key, const char *value);
// 0 (and a line on standard output) when the file cannot be written.
int PortConfig_Write(const PortConfig *config);
int PortConfig_ParseBool(const char *text);
PortConfig *PortConfig_Get();
