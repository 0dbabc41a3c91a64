/*
 * Draws a manager's emitters as textured quads, in fixed-point arithmetic where FX_ONE (4096) is
 * 1.0. ParticleManager_Draw stores the camera and the current emitter in the manager, and the
 * helpers read both from there, so they depend on that walk having set them. For each visible
 * emitter, the parent and child passes bind a texture, pack what differs between them into a
 * DrawKind and pick one of four drawers by draw type. A drawer sets the polygon attributes, gives
 * up on a fully transparent particle, then loads a matrix, posts the colour and sends one quad.
 */
#include "game/graphics/particles/particle_internal.h"

#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "fx/fx_vec.h"
#include "g3/g3_commands.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "reg/reg_geometry.h"

using namespace particle_detail;

namespace {

constexpr u32 kMatrixModePosition = 1;
constexpr u32 kMatrixModeTexture = 3;
constexpr u32 kQuads = 1;
constexpr u32 kBothFaces = 3;

// What a drawer needs of a parent or a child.
struct DrawKind {
    u32 drawType;
    u32 rotationKind;
    bool planeXZ;
    // Read by DirectionalPolygon alone: the quad is aimed from the particle back at its origin
    // instead of along its velocity.
    bool faceAway;
    s32 extentS;
    s32 extentT;
    s32 centerX;
    s32 centerY;
};

using Drawer = void (*)(ParticleManager *manager, const Particle *p, const DrawKind &kind);

// An index past the table or a texture without VRAM selects format 0, no texture, so the quad
// shows its plain colour instead of whatever was bound last.
void BindTexture(const ParticleManager *manager, u32 index)
{
    if (index >= manager->textureCount || manager->textures[index].hasVram == 0) {
        GX_TexImageParam(0, 0, 0, 0, 0, 0, 0, 0);
        return;
    }
    ParticleTexture_Bind(&manager->textures[index]);
}

// The quad reaches one unit to each side of its centre, so the scale in the matrix is half the
// drawn size. Corners are cut to 16 bits: a centre outside -28672 to 28671 would wrap around.
void QuadXY(s32 s, s32 t, s32 cx, s32 cy)
{
    GX_Begin(kQuads);
    GX_TexCoord(0, 0);
    GX_Vertex(static_cast<s16>(cx - FX_ONE), static_cast<s16>(cy + FX_ONE), 0);
    GX_TexCoord(s, 0);
    GX_Vertex(static_cast<s16>(cx + FX_ONE), static_cast<s16>(cy + FX_ONE), 0);
    GX_TexCoord(s, t);
    GX_Vertex(static_cast<s16>(cx + FX_ONE), static_cast<s16>(cy - FX_ONE), 0);
    GX_TexCoord(0, t);
    GX_Vertex(static_cast<s16>(cx - FX_ONE), static_cast<s16>(cy - FX_ONE), 0);
    GeometryRegisters.end_vtxs = 0;
}

// The corners and texture coordinates run in the same order as in QuadXY, but cy shifts the quad
// along z.
void QuadXZ(s32 s, s32 t, s32 cx, s32 cy)
{
    GX_Begin(kQuads);
    GX_TexCoord(0, 0);
    GX_Vertex(static_cast<s16>(cx - FX_ONE), 0, static_cast<s16>(cy + FX_ONE));
    GX_TexCoord(s, 0);
    GX_Vertex(static_cast<s16>(cx + FX_ONE), 0, static_cast<s16>(cy + FX_ONE));
    GX_TexCoord(s, t);
    GX_Vertex(static_cast<s16>(cx + FX_ONE), 0, static_cast<s16>(cy - FX_ONE));
    GX_TexCoord(0, t);
    GX_Vertex(static_cast<s16>(cx - FX_ONE), 0, static_cast<s16>(cy - FX_ONE));
    GeometryRegisters.end_vtxs = 0;
}

void Quad(const DrawKind &kind)
{
    if (kind.planeXZ) {
        ParticleDraw_QuadXZ(kind.extentS, kind.extentT, kind.centerX, kind.centerY);
    } else {
        ParticleDraw_QuadXY(kind.extentS, kind.extentT, kind.centerX, kind.centerY);
    }
}

const ParticleDefinition *Definition(const ParticleManager *manager)
{
    return manager->drawing->resource->definition;
}

// Half extents along the quad's own axes: wide for its x, base for its y or z.
struct Size {
    s32 wide;
    s32 base;
};

// The scale target applies the particle's scale factor; other targets are
// taken as 2 by the parent billboard and as none by the other drawers.
Size SizeOf(const ParticleManager *manager, const Particle *p, bool otherAsBase)
{
    const ParticleDefinition *d = Definition(manager);
    Size size { Mul(d->aspect, p->baseScale), p->baseScale };
    // Target 0 scales both extents, 1 the width and 2 the base. The definition is that of the
    // emitter being drawn, so children also take their aspect and scale target from the parent's
    // definition.
    u32 target = (d->textureBits >> 4) & 7;
    if (target > 2 && otherAsBase) {
        target = 2;
    }
    if (target == 0 || target == 1) {
        size.wide = Mul(size.wide, p->scaleFactor);
    }
    if (target == 0 || target == 2) {
        size.base = Mul(size.base, p->scaleFactor);
    }
    return size;
}

// Sums in 64 bits and saturates, so a far particle sticks at the limit instead of wrapping to the
// other side. A relative definition's offset is taken out here and put back by TranslateByOffset
// when the matrix is loaded; the two must stay paired.
FixedVec3 WorldPosition(const ParticleManager *manager, const Particle *p)
{
    const ParticleDefinition *d = Definition(manager);
    s64 x = static_cast<s64>(p->origin.x) + p->position.x;
    s64 y = static_cast<s64>(p->origin.y) + p->position.y;
    s64 z = static_cast<s64>(p->origin.z) + p->position.z;
    if ((d->flags & PARTICLE_DEF_RELATIVE) != 0) {
        x -= d->offset[0];
        y -= d->offset[1];
        z -= d->offset[2];
    }
    return { Saturate(x), Saturate(y), Saturate(z) };
}

bool Relative(const ParticleManager *manager)
{
    return (Definition(manager)->flags & PARTICLE_DEF_RELATIVE) != 0;
}

void TranslateByOffset(const ParticleManager *manager)
{
    const s32 *o = Definition(manager)->offset;
    GX_Translate(o[0], o[1], o[2]);
}

// Multiplies the emitter's and the particle's colour per 5-bit channel. The shift by 5 divides by
// 32, not 31, so 31 times 31 gives 30 and full white comes out slightly darker.
void PostColor(const ParticleManager *manager, const Particle *p)
{
    u16 e = manager->drawing->color;
    u32 out = 0;
    for (u32 shift = 0; shift < 15; shift += 5) {
        out |= (((e >> shift & 31) * (p->color >> shift & 31)) >> 5) << shift;
    }
    GX_Color(static_cast<u16>(out));
}

// The view-space matrix of a camera-facing quad.
void LoadFacing(const ParticleManager *manager, const FixedMtx43 &m)
{
    // The translation is issued before the matrix, so it acts last on a vertex and moves it in
    // view space. The camera is not multiplied in, because the drawers have already put the
    // position through it.
    GX_Identity();
    if (Relative(manager)) {
        TranslateByOffset(manager);
    }
    GX_MultMatrix43(&m);
}

// The world matrix of a placed quad under the camera.
void LoadPlaced(const ParticleManager *manager, const FixedMtx43 &m)
{
    // Here the matrix is still in world space, so the camera has to come between the offset and
    // the placement.
    if (Relative(manager)) {
        GX_Identity();
        TranslateByOffset(manager);
        GX_MultMatrix43(&manager->camera);
    } else {
        GX_LoadMatrix43(&manager->camera);
    }
    GX_MultMatrix43(&m);
}

void Billboard(ParticleManager *manager, const Particle *p, const DrawKind &kind)
{
    if (ParticleDraw_SetPolygonAttr(p, manager)) {
        return;
    }
    Size size = SizeOf(manager, p, true);
    FixedVec3 world = WorldPosition(manager, p);
    FixedVec3 view;
    FX_Mtx43MulVec(&world, &manager->camera, &view);
    s32 sine = FX_SinAngle(p->angle);
    s32 cosine = FX_CosAngle(p->angle);
    FixedMtx43 m {};
    // Rows 0 and 1 are the quad's x and y axes, turned by the angle within the view plane. No
    // camera rotation enters them, which keeps the quad facing the viewer.
    m.m[0][0] = Mul(size.wide, cosine);
    m.m[0][1] = Mul(size.wide, sine);
    m.m[1][0] = Mul(size.base, -sine);
    m.m[1][1] = Mul(size.base, cosine);
    m.m[2][2] = FX_ONE;
    m.m[3][0] = view.x;
    m.m[3][1] = view.y;
    m.m[3][2] = view.z;
    LoadFacing(manager, m);
    PostColor(manager, p);
    ParticleDraw_QuadXY(kind.extentS, kind.extentT, kind.centerX, kind.centerY);
}

void DirectionalBillboard(ParticleManager *manager, const Particle *p, const DrawKind &kind)
{
    const FixedMtx43 &cam = manager->camera;
    // The third column of the camera matrix is the view axis expressed in world space. Its cross
    // product with the velocity is at right angles to both and becomes the width direction of the
    // quad.
    FixedVec3 c { cam.m[0][2], cam.m[1][2], cam.m[2][2] };
    FixedVec3 d;
    FX_VecCross(&p->velocity, &c, &d);
    // A particle at rest, or one moving straight along the view axis, gives no width direction and
    // is skipped before any polygon state is sent.
    if (IsZero(d)) {
        return;
    }
    if (ParticleDraw_SetPolygonAttr(p, manager)) {
        return;
    }
    FX_VecNormalize(&d, &d);
    FixedMtx33 rotation;
    for (u32 i = 0; i < 3; ++i) {
        for (u32 j = 0; j < 3; ++j) {
            rotation.m[i][j] = cam.m[i][j];
        }
    }
    // The rotation part alone takes the direction to view space. Being at right angles to the view
    // axis, it has next to no depth there, so its x and y are enough for the matrix below.
    FX_Mtx33MulVec(&d, &rotation, &d);
    FixedVec3 world = WorldPosition(manager, p);
    FixedVec3 view;
    FX_Mtx43MulVec(&world, &cam, &view);
    FixedVec3 v;
    FX_VecNormalize(&p->velocity, &v);
    // The size of the cosine between velocity and view axis: FX_ONE when moving straight towards
    // or away from the viewer, 0 when moving across the view.
    s32 k = -Mul(c.x, v.x) - Mul(c.y, v.y) - Mul(c.z, v.z);
    k = k < 0 ? -k : k;
    Size size = SizeOf(manager, p, false);
    s32 stretch = Definition(manager)->stretch;
    // Lengthens the quad the more the motion is seen from the side. With stretch 4096 and k 2048
    // the factor is 2048 + 4096 = 6144, or 1.5 times the base; with k at 4096 it is 1.0.
    s32 length = Mul(((stretch * (FX_ONE - k) + 2048) >> 12) + FX_ONE, size.base);
    FixedMtx43 m {};
    m.m[0][0] = Mul(size.wide, d.x);
    m.m[0][1] = Mul(size.wide, d.y);
    m.m[1][0] = Mul(length, -d.y);
    m.m[1][1] = Mul(length, d.x);
    m.m[2][2] = FX_ONE;
    m.m[3][0] = view.x;
    m.m[3][1] = view.y;
    m.m[3][2] = view.z;
    LoadFacing(manager, m);
    PostColor(manager, p);
    ParticleDraw_QuadXY(kind.extentS, kind.extentT, kind.centerX, kind.centerY);
}

// Kinds 2 and 3 do not exist; they turn nothing.
FixedMtx43 Rotation(u32 rotationKind, u16 angle)
{
    s32 sine = FX_SinAngle(angle);
    s32 cosine = FX_CosAngle(angle);
    FixedMtx43 r;
    switch (rotationKind) {
    case 0: ParticleDraw_RotationY(sine, cosine, &r); break;
    case 1: ParticleDraw_RotationDiagonal(sine, cosine, &r); break;
    default: FX_Mtx43Identity(&r); break;
    }
    return r;
}

void DrawPlaced(ParticleManager *manager, const Particle *p, const DrawKind &kind, const FixedMtx43 &rotation)
{
    Size size = SizeOf(manager, p, false);
    FixedMtx43 s {};
    // The scale comes before the rotation, so it acts along the quad's own axes. The base size
    // fills both y and z because the quad may lie in either plane.
    s.m[0][0] = size.wide;
    s.m[1][1] = size.base;
    s.m[2][2] = size.base;
    FixedMtx43 m;
    FX_Mtx43Concat(&s, &rotation, &m);
    FixedVec3 world = WorldPosition(manager, p);
    // Written after the concatenation, so the position is neither scaled nor rotated.
    m.m[3][0] = world.x;
    m.m[3][1] = world.y;
    m.m[3][2] = world.z;
    LoadPlaced(manager, m);
    PostColor(manager, p);
    Quad(kind);
}

void Polygon(ParticleManager *manager, const Particle *p, const DrawKind &kind)
{
    if (ParticleDraw_SetPolygonAttr(p, manager)) {
        return;
    }
    DrawPlaced(manager, p, kind, Rotation(kind.rotationKind, p->angle));
}

void DirectionalPolygon(ParticleManager *manager, const Particle *p, const DrawKind &kind)
{
    FixedVec3 dir;
    if (kind.faceAway) {
        FX_VecNormalize(&p->position, &dir);
        dir = { -dir.x, -dir.y, -dir.z };
    } else {
        FX_VecNormalize(&p->velocity, &dir);
    }
    // No direction, no orientation: such a particle is not drawn.
    if (IsZero(dir)) {
        return;
    }
    if (ParticleDraw_SetPolygonAttr(p, manager)) {
        return;
    }
    FixedVec3 ref { 0, FX_ONE, 0 };
    s32 dot = FX_VecDot(&dir, &ref);
    // 3277 is about 0.8 in fixed point. A direction that close to the y axis would make a short or
    // zero cross product with it, so x takes over: straight up gives a dot of 4096 and switches.
    if (dot > 3277 || dot < -3277) {
        ref = { FX_ONE, 0, 0 };
    }
    FixedVec3 a;
    FixedVec3 b;
    FX_VecCross(&dir, &ref, &a);
    FX_VecCross(&dir, &a, &b);
    FixedMtx43 o {};
    // The quad's local y axis is mapped onto the direction.
    const FixedVec3 rows[3] = { a, dir, b };
    for (u32 i = 0; i < 3; ++i) {
        o.m[i][0] = rows[i].x;
        o.m[i][1] = rows[i].y;
        o.m[i][2] = rows[i].z;
    }
    FixedMtx43 r = Rotation(kind.rotationKind, p->angle);
    // The particle's own turn is applied before the orientation, so rotation kind 0, about local
    // y, spins the quad around its direction.
    FX_Mtx43Concat(&r, &o, &r);
    DrawPlaced(manager, p, kind, r);
}

// The order is the meaning of the two-bit draw type in both the definition and the child flags.
const Drawer kDrawers[4] = { Billboard, DirectionalBillboard, Polygon, DirectionalPolygon };

void DrawParents(ParticleManager *manager, const ParticleEmitter *e)
{
    const ParticleDefinition *d = e->resource->definition;
    DrawKind kind { DefinitionBits(d, PARTICLE_DEF_DRAW_SHIFT, 3), DefinitionBits(d, PARTICLE_DEF_ROTATION_SHIFT, 3),
        (d->flags & PARTICLE_DEF_PLANE_XZ) != 0, (d->textureBits & 0x80) != 0, e->extentS, e->extentT, d->centerX,
        d->centerY };
    BindTexture(manager, d->textureIndex);
    Drawer draw = kDrawers[kind.drawType];
    bool animated = (d->flags & PARTICLE_DEF_TEXTURE_ANIM) != 0;
    for (ParticleListNode *node = e->particles.head; node != nullptr; node = node->next) {
        const Particle *p = FromLink(node);
        // With texture animation each particle may show a different texture, so the one bound
        // before the loop is not enough.
        if (animated) {
            BindTexture(manager, p->texture);
        }
        draw(manager, p, kind);
    }
}

void DrawChildren(ParticleManager *manager, const ParticleEmitter *e)
{
    const ParticleChildBlock *c = e->resource->child;
    if (c == nullptr) {
        return;
    }
    // Children take draw type, plane and facing from their own block, with the facing flag at bit
    // 6 instead of 7, and their quads are centred.
    DrawKind kind { static_cast<u32>(c->flags >> PARTICLE_CHILD_DRAW_SHIFT) & 3u,
        static_cast<u32>(c->flags >> PARTICLE_CHILD_POLYGON_SHIFT) & 3u, (c->flags & PARTICLE_CHILD_PLANE_XZ) != 0,
        (c->textureBits & 0x40) != 0, e->childExtentS, e->childExtentT, 0, 0 };
    BindTexture(manager, c->textureIndex);
    Drawer draw = kDrawers[kind.drawType];
    for (ParticleListNode *node = e->children.head; node != nullptr; node = node->next) {
        draw(manager, FromLink(node), kind);
    }
}

void DrawEmitter(ParticleManager *manager, const ParticleEmitter *e)
{
    u32 flags = e->resource->definition->flags;
    bool parents = (flags & PARTICLE_DEF_NO_PARENTS) == 0;
    if ((flags & PARTICLE_DEF_CHILDREN_FIRST) == 0) {
        if (parents) {
            DrawParents(manager, e);
        }
        DrawChildren(manager, e);
    } else {
        DrawChildren(manager, e);
        if (parents) {
            DrawParents(manager, e);
        }
    }
}

} // namespace

void ParticleTexture_Bind(const ParticleTextureEntry *entry)
{
    u32 params = entry->params;
    u32 format = ParticleTex_Format(params);
    GX_TexImageParam(format, 1, ParticleTex_WidthCode(params), ParticleTex_HeightCode(params), ParticleTex_Repeat(params),
        ParticleTex_Flip(params), ParticleTex_Colour0(params), entry->textureAddress);
    GX_TexPlttBase(entry->paletteAddress, format);
    GX_SetMatrixMode(kMatrixModeTexture);
    GX_Identity();
    // Scales texture coordinates by the texture's size, so FX_ONE spans it once: on a 32-texel
    // width, 4096 lands on texel 32.
    GX_Scale(entry->width * FX_ONE, entry->height * FX_ONE, 0);
    // The drawers load their matrices without choosing a mode, so position mode must be restored
    // here.
    GX_SetMatrixMode(kMatrixModePosition);
}

bool ParticleDraw_SetPolygonAttr(const Particle *p, const ParticleManager *manager)
{
    // Bits 0-4 are the base alpha and bits 5-9 a multiplier. Adding 1 lets 31 leave the base
    // unchanged, while base 16 with multiplier 15 gives 8. Zero must not reach the hardware, which
    // draws alpha 0 as wireframe.
    u32 alpha = ((p->alphaWord & 31) * (((p->alphaWord >> 5) & 31) + 1)) >> 5;
    if (alpha == 0) {
        return true;
    }
    GX_PolygonAttr(0, 0, kBothFaces, p->alphaWord >> 10, alpha, manager->extraPolygonAttr);
    return false;
}

void ParticleDraw_QuadXY(s32 s, s32 t, s32 cx, s32 cy)
{
    QuadXY(s, t, cx, cy);
}

void ParticleDraw_QuadXZ(s32 s, s32 t, s32 cx, s32 cy)
{
    QuadXZ(s, t, cx, cy);
}

void ParticleDraw_RotationY(s32 sine, s32 cosine, FixedMtx43 *out)
{
    *out = {};
    out->m[0][0] = cosine;
    out->m[0][2] = -sine;
    out->m[1][1] = FX_ONE;
    out->m[2][0] = sine;
    out->m[2][2] = cosine;
}

void ParticleDraw_RotationDiagonal(s32 sine, s32 cosine, FixedMtx43 *out)
{
    // A turn about the (1, 1, 1) axis: 1365 is about a third of FX_ONE and 2365 about FX_ONE over
    // the square root of 3. At 120 degrees e and g come to about 0 and f to about 4096, which
    // simply cycles the axes.
    s32 c1 = Mul(FX_ONE - cosine, 1365);
    s32 s1 = Mul(sine, 2365);
    s32 e = c1 + cosine;
    s32 f = c1 + s1;
    s32 g = c1 - s1;
    *out = {};
    const s32 rows[3][3] = { { e, g, f }, { f, e, g }, { g, f, e } };
    for (u32 i = 0; i < 3; ++i) {
        for (u32 j = 0; j < 3; ++j) {
            out->m[i][j] = rows[i][j];
        }
    }
}

void ParticleManager_Draw(ParticleManager *manager, const FixedMtx43 *camera)
{
    Render3D_SetDisp3dBit3(1);
    manager->camera = *camera;
    bool oldestFirst = (manager->polygonIds & PARTICLE_ID_OLDEST_FIRST) != 0;
    ParticleListNode *node = oldestFirst ? manager->emitters.tail : manager->emitters.head;
    while (node != nullptr) {
        ParticleEmitter *e = EmitterFromLink(node);
        // Must be set before DrawEmitter, since size, position, offset and colour are all looked
        // up through it.
        manager->drawing = e;
        if ((e->state & PARTICLE_EMITTER_HIDDEN) == 0) {
            DrawEmitter(manager, e);
        }
        node = oldestFirst ? node->prev : node->next;
    }
}
