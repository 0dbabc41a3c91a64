/*
 * Keeps one set of switches in memory and in an ini file. A single table ties each section and key
 * to a field, and both the reader and the writer walk it, so a new switch needs a field, a table
 * row and a default. PortConfig_Init fills in the defaults, lays the file over them, and writes a
 * new file if none could be read.
 */
#include "port/port_config.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ini.h>

namespace {

PortConfig sConfig;

struct Key {
    const char *section;
    const char *name;
    // A pointer to member, so a row applies to whichever PortConfig is being read or written.
    s32 PortConfig::*field;
};

// In the order the file lists them.
const Key kKeys[] = {
    { "General", "60Fps", &PortConfig::fps60 },
    { "General", "60FpsSpeedFix", &PortConfig::fps60SpeedFix },
    { "General", "EnableAsserts", &PortConfig::enableAsserts },
    { "General", "BreakDebuggerOnAssert", &PortConfig::breakDebuggerOnAssert },
    { "Cheats", "WalkThroughWalls", &PortConfig::walkThroughWalls },
    { "Cheats", "DisableRandomEncounters", &PortConfig::disableRandomEncounters },
    { "Cheats", "RunFromTrainerBattles", &PortConfig::runFromTrainerBattles },
};

} // namespace

int PortConfig_ParseBool(const char *text)
{
    // The match is exact and case-sensitive: "True" and "1" both give 0.
    return std::strcmp(text, "true") == 0 ? 1 : 0;
}

void PortConfig_SetDefaults(PortConfig *config)
{
    config->fps60 = 1;
    config->fps60SpeedFix = 1;
    config->enableAsserts = 0;
    config->breakDebuggerOnAssert = 0;
    config->walkThroughWalls = 0;
    config->disableRandomEncounters = 0;
    config->runFromTrainerBattles = 0;
}

int PortConfig_IniHandler(void *user, const char *section, const char *key, const char *value)
{
    PortConfig *config = static_cast<PortConfig *>(user);
    for (const Key &k : kKeys) {
        if (std::strcmp(section, k.section) == 0 && std::strcmp(key, k.name) == 0) {
            // Any text but "true" reads as false, as the file format has it;
            // a text that is neither word is likely a typing slip.
            if (std::strcmp(value, "true") != 0 && std::strcmp(value, "false") != 0) {
                // Printed before the assignment below, while the field still holds the value set
                // by PortConfig_SetDefaults.
                std::printf("%s: %s=%s is neither true nor false; read as false (default %s)\n", PORT_CONFIG_PATH,
                    key, value, config->*k.field ? "true" : "false");
                std::fflush(stdout);
            }
            config->*k.field = PortConfig_ParseBool(value);
            break;
        }
    }
    // The ini parser takes 0 as an error, so unknown keys also return 1 and are passed over.
    return 1;
}

int PortConfig_Load(PortConfig *config)
{
    // The parser returns a negative number when it cannot open the file, but the line number of
    // the first error when a line is malformed. The latter counts as loaded, so PortConfig_Init
    // does not overwrite a file for one bad line.
    return ini_parse(PORT_CONFIG_PATH, PortConfig_IniHandler, config) >= 0 ? 1 : 0;
}

int PortConfig_Write(const PortConfig *config)
{
    FILE *f = std::fopen(PORT_CONFIG_PATH, "w");
    if (f == nullptr) {
        std::printf("Could not open %s for writing\n", PORT_CONFIG_PATH);
        return 0;
    }
    const char *section = nullptr;
    for (const Key &k : kKeys) {
        // A heading is written when the section changes from the row before, so rows of one
        // section must stay together in the table. Each heading after the first gets a blank line
        // above it.
        if (section == nullptr || std::strcmp(section, k.section) != 0) {
            std::fprintf(f, section == nullptr ? "[%s]\n" : "\n[%s]\n", k.section);
            section = k.section;
        }
        std::fprintf(f, "%s=%s\n", k.name, config->*k.field ? "true" : "false");
    }
    // Read before fclose, after which f may not be used. The close can fail too, as it writes out
    // what is still buffered.
    bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) {
        std::printf("Could not write %s\n", PORT_CONFIG_PATH);
        return 0;
    }
    return 1;
}

PortConfig *PortConfig_Get()
{
    return &sConfig;
}

void PortConfig_Init()
{
    // Defaults come first because loading sets only the keys it finds in the file.
    PortConfig_SetDefaults(&sConfig);
    if (!PortConfig_Load(&sConfig)) {
        PortConfig_Write(&sConfig);
    }
}
