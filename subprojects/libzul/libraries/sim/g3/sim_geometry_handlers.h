#pragma once
// The geometry engine's command handlers, split by what they work on; only
// the dispatcher calls them. Sources: sim_matrix_commands.cpp (matrices),
// sim_lighting.cpp (colour and lighting), sim_texture_params.cpp (texture
// parameters), sim_primitive.cpp (vertices, polygons, the box test) and
// sim_draw_call.cpp (the swap).
#include "sim/g3/sim_geometry_engine.h"

namespace SIM::G3 {

using CommandHandler = void (*)(GeometryEngine &engine, GeometryCommand &command);

// Matrices and stacks (types 5-17).
void HandleMatrixMode(GeometryEngine &engine, GeometryCommand &command);
void HandlePushMatrix(GeometryEngine &engine, GeometryCommand &command);
void HandlePopMatrix(GeometryEngine &engine, GeometryCommand &command);
void HandleStoreMatrix(GeometryEngine &engine, GeometryCommand &command);
void HandleRestoreMatrix(GeometryEngine &engine, GeometryCommand &command);
void HandleIdentity(GeometryEngine &engine, GeometryCommand &command);
void HandleScale(GeometryEngine &engine, GeometryCommand &command);
void HandleTranslate(GeometryEngine &engine, GeometryCommand &command);
void HandleLoadMatrix44(GeometryEngine &engine, GeometryCommand &command);
void HandleLoadMatrix43(GeometryEngine &engine, GeometryCommand &command);
void HandleMultMatrix33(GeometryEngine &engine, GeometryCommand &command);
void HandleMultMatrix43(GeometryEngine &engine, GeometryCommand &command);
void HandleMultMatrix44(GeometryEngine &engine, GeometryCommand &command);
// Sets every matrix and stack entry to the identity and the levels to 0.
void ResetMatrices(GeometryEngine &engine);
// Copies the clip and vector matrices into their read-back images.
void PublishMatrices(GeometryEngine &engine);
// Clip coordinates of (x, y, z, 1) in 4.12.
void TransformByClip(const GeometryEngine &engine, s32 x, s32 y, s32 z, s32 out[4]);

// Vertices, lighting and primitives.
void HandleColor(GeometryEngine &engine, GeometryCommand &command);
void HandleNormal(GeometryEngine &engine, GeometryCommand &command);
void HandleTexCoord(GeometryEngine &engine, GeometryCommand &command);
void HandleVertex(GeometryEngine &engine, GeometryCommand &command);
void HandlePolygonAttr(GeometryEngine &engine, GeometryCommand &command);
void HandleTexImageParam(GeometryEngine &engine, GeometryCommand &command);
void HandlePaletteBase(GeometryEngine &engine, GeometryCommand &command);
void HandleLightVector(GeometryEngine &engine, GeometryCommand &command);
void HandleLightColor(GeometryEngine &engine, GeometryCommand &command);
void HandleBegin(GeometryEngine &engine, GeometryCommand &command);
void HandleBoxTest(GeometryEngine &engine, GeometryCommand &command);
void HandleDiffuseAmbient(GeometryEngine &engine, GeometryCommand &command);
void HandleSpecularEmission(GeometryEngine &engine, GeometryCommand &command);
// Types 22 and 24-27 become type 23 from the last vertex.
void RewriteVertexForm(GeometryCommand &command);

// Draw calls.
void HandleSwapBuffers(GeometryEngine &engine, GeometryCommand &command);

} // namespace SIM::G3
