/*
 * Start-up, GL set-up and the per-frame flags of the geometry engine that SIM_GetGeometryEngine
 * hands out. The engine is reset before its matrices are published, and the GL renderer is
 * initialised before it receives its program.
 */
#include "sim/g3/sim_renderer.h"

#include "sim/g3/sim_geometry_engine.h"
#include "sim/g3/sim_geometry_handlers.h"
#include "sim/g3/sim_gl_renderer.h"

using namespace SIM::G3;

void SIM_CreateRenderer()
{
    GeometryEngine *engine = SIM_GetGeometryEngine();
    ResetGeometryEngine(*engine);
    PublishMatrices(*engine);
}

void SIM_SetUpRenderer(u32 program)
{
    GlRenderer &renderer = *SIM_GetGeometryEngine()->renderer;
    renderer.Init();
    renderer.SetProgram(program);
}

bool SIM_IsSwapRequested()
{
    return SIM_GetGeometryEngine()->swapRequested != 0;
}

void SIM_ClearSwapRequest()
{
    SIM_GetGeometryEngine()->swapRequested = 0;
}

void SIM_ResetPolygonAlpha()
{
    SIM_GetGeometryEngine()->currentDrawCall->alpha = 1.0f;
}
