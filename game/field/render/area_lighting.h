#pragma once
// The time-of-day lighting schedule of an area: entries of four lights and
// four material colours, each holding until its end time (in units of two
// seconds since midnight), read from a text member of archive 176 and
// applied to the field render state as the clock passes their ends.
//
// Sources: area_lighting.cpp.
#include "zul/types.h"

struct FieldRenderState;

inline constexpr u32 ARCHIVE_ID_AREA_LIGHTING = 176;
inline constexpr u32 AREA_LIGHTING_KINDS = 4;

struct AreaLightingEntry {
    u32 endTime;
    u16 enabledLights; // bit n: light n
    u16 lightColors[4];
    s16 lightVectors[4][3];
    u16 materialColors[4]; // diffuse, ambient, specular, emission
};

struct AreaLighting {
    AreaLightingEntry *entries;
    u32 count;
    u32 current;
    u32 enabled;
    FieldRenderState *renderState;
};

// Parses a lighting text of size bytes into at most capacity entries (null
// entries: only counts); the number of entries. Lines end in CR (an LF
// after it is skipped); entries are 10 lines; a line beginning "EOF", or
// the end of the text, ends the file.
u32 AreaLighting_Parse(const char *text, u32 size, AreaLightingEntry *entries, u32 capacity);

// Loads member index (above 3: reported, 0 is used) and applies the entry
// of the present time. Null on a failed allocation.
AreaLighting *AreaLighting_New(FieldRenderState *renderState, u32 index);
// The same from a text already in memory (the map tests' seam).
AreaLighting *AreaLighting_NewFromText(FieldRenderState *renderState, const char *text, u32 size);
void AreaLighting_Update(AreaLighting *lighting);
void AreaLighting_Free(AreaLighting **lighting);
