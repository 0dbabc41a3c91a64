#pragma once
// The area a map belongs to. So far only its 8-byte record is read (for
// the light kind); building models and texture sets are not loaded yet, so
// land models keep their own textures. Lives in the map's heap 4.
//
// Sources: area_data.cpp.
#include "zul/types.h"

inline constexpr u32 AREA_DATA_RECORD_SIZE = 8;
inline constexpr u32 ARCHIVE_ID_AREA_DATA = 42;
inline constexpr u32 HEAP_ID_FIELD_MAP = 4;

struct BuildingAnimationSet;

struct AreaData {
    u32 areaId;
    u8 record[AREA_DATA_RECORD_SIZE];
};

// Null on a failed allocation; nothing is read yet.
AreaData *AreaData_New(u32 areaId, BuildingAnimationSet *animations);
// A missing or short record reads as zeros.
void AreaData_Load(AreaData *areaData);
void AreaData_Free(AreaData **areaData);
u32 AreaData_GetLightKind(const AreaData *areaData);
// Light kinds 0 and 3.
bool AreaData_UsesAreaLight(const AreaData *areaData);
// Binds the area's map textures to a land model file: 1 on success.
int AreaData_BindMapTextures(const AreaData *areaData, void *modelFile);
