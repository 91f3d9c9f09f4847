/*
 * Draws a mesh by moving its vertices to world and screen space, gathering the triangles of all
 * sub-meshes, sorting them far to near and painting them one by one. Materials are boiled down to
 * one look per sub-mesh before painting, because the sort mixes sub-meshes. The material list
 * never holds null: loading and both setters drop such entries, and materials() relies on it when
 * it clones.
 */
#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/engine/fields.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/painter.h"

namespace Engine {

void MeshRenderer::Serialize(Fields& f) {
    Renderer::Serialize(f);
    f("materials", shared_);
    // Dropping empty entries moves later ones up a slot, so {A, null, B} becomes {A, B} and B then
    // serves sub-mesh 1.
    if (f.Loading()) shared_.erase(std::remove(shared_.begin(), shared_.end(), nullptr), shared_.end());
}

void MeshRenderer::SetSharedMaterials(std::vector<Material*> m) {
    m.erase(std::remove(m.begin(), m.end(), nullptr), m.end());
    shared_ = std::move(m);
}

// Swaps each shared material for a copy, in place, so sharedMaterials() and Render see the copies
// from then on. Slots already holding a copy are left alone, which makes repeated calls cheap. A
// material used in two slots gets a separate copy for each.
const std::vector<Material*>& MeshRenderer::materials() {
    for (Material*& m : shared_) {
        bool mine = std::any_of(owned_.begin(), owned_.end(), [m](const auto& o) { return o.get() == m; });
        if (mine) continue;
        owned_.push_back(m->Clone());
        // The pointer stays good when owned_ grows, since the vector moves its unique_ptrs and not
        // the materials.
        m = owned_.back().get();
    }
    return shared_;
}

namespace {

// The drawing settings read from one material. The defaults, plain white, unlit and with texture
// scale 1 and offset 0, serve a mesh without materials.
struct MaterialLook {
    Color color = Color::White();
    bool lit = false;
    const Gfx::Image* texture = nullptr;
    Vector4 st{1, 1, 0, 0};
    bool dissolve = false;
    Gfx::Dissolve dissolveSpec;
};

MaterialLook LookOf(const Material* m) {
    MaterialLook look;
    if (!m) return look;
    look.color = m->color();
    look.lit = m->GetFloat("_Lit") > 0;
    look.texture = m->mainTexture().image();
    // "_MainTex_ST" wins when both names are set.
    if (m->HasProperty("_MainTex_ST"))
        look.st = m->GetVector("_MainTex_ST");
    else if (m->HasProperty("_Texture_ST"))
        look.st = m->GetVector("_Texture_ST");
    if (m->IsKeywordEnabled("ENABLE_DISSOLVE")) {
        look.dissolve = true;
        look.dissolveSpec.noise = m->GetTexture("_DissolveTex").image();
        look.dissolveSpec.amount = m->GetFloat("_Amount");
        if (m->HasProperty("_EdgeColor")) {
            Color e = m->GetColor("_EdgeColor");
            look.dissolveSpec.edgeColor = {e.r, e.g, e.b, e.a};
        }
    }
    return look;
}

}  // namespace

// Adds nothing and returns false when there is no mesh or no vertex. The box is measured in the
// mesh's own space and passed on with the transform.
bool MeshRenderer::AppendWorldCorners(std::vector<Vec3>& out) const {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->vertexCount() == 0) return false;
    Vec3 lo, size;
    filter->mesh->GetBounds(lo, size);
    AppendBoxCorners(transform(), lo, lo + size, out);
    return true;
}

void MeshRenderer::Render(const RenderContext& ctx) {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) return;
    const Mesh& mesh = *filter->mesh;
    int nv = mesh.vertexCount();
    if (nv == 0 || mesh.subMeshCount() == 0) return;
    const Mat4& toWorld = transform().localToWorldMatrix();
    const Vec3 light = Vec3{-0.35f, 0.8f, -0.5f}.Normalized();

    // Scratch kept from mesh to mesh, so that a steady frame of meshes allocates nothing.
    thread_local std::vector<Vec3> world;
    thread_local std::vector<float> depth;
    thread_local std::vector<Gfx::PointF> screen;
    world.resize(static_cast<size_t>(nv));
    depth.resize(static_cast<size_t>(nv));
    screen.resize(static_cast<size_t>(nv));
    for (int i = 0; i < nv; ++i) {
        world[i] = toWorld.MultiplyPoint(mesh.vertices[i]);
        // x and y become the place on screen and z the depth, which is larger farther away.
        Vec3 p = ctx.camera().WorldToPixel(world[i]);
        screen[i] = {p.x, p.y};
        depth[i] = p.z;
    }
    struct Tri {
        float depth;
        int seq;  // the mesh's own order, which keeps equally deep triangles as they are
        int sub;
        int a, b, c;
    };
    // Of a closed mesh, the triangles facing away from the camera are left out. A mirroring transform turns
    // the winding over.
    const bool cull = mesh.closed;
    const Transform& eye = ctx.camera().transform();
    const Vec3 eyeAt = eye.position(), eyeForward = eye.forward();
    const bool parallel = ctx.camera().orthographic;
    const Vec3 ax = toWorld.MultiplyVector({1, 0, 0}), ay = toWorld.MultiplyVector({0, 1, 0}),
               az = toWorld.MultiplyVector({0, 0, 1});
    // The triple product of the transformed axes is negative for a mirroring transform: scale (-1,
    // 1, 1) gives -1. Multiplying by the sign makes the cross product below point outward again.
    const float handed = Vec3::Dot(Vec3::Cross(ax, ay), az) < 0.0f ? -1.0f : 1.0f;
    thread_local std::vector<Tri> tris;
    tris.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& idx = mesh.GetTriangles(s);
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            int a = idx[i], b = idx[i + 1], c = idx[i + 2];
            // Has to come before the indices are used, since the vertex arrays are read with them
            // unchecked.
            if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) continue;
            if (cull) {
                const Vec3 outward = handed * Vec3::Cross(world[b] - world[a], world[c] - world[a]);
                // An orthographic camera looks along one direction everywhere; otherwise the
                // direction runs from the eye to the triangle. Any corner would do, as all three
                // lie in the same plane.
                const Vec3 view = parallel ? eyeForward : world[a] - eyeAt;
                // Looking along +z, a face with normal -z gives a negative product and stays,
                // while one with normal +z is skipped. Zero means edge-on or without area, with
                // nothing to show.
                if (Vec3::Dot(outward, view) >= 0.0f) continue;
            }
            // A triangle sorts by the mean depth of its corners: 2, 3 and 4 give 3. Its `seq` is
            // the number kept before it.
            tris.push_back(
                {(depth[a] + depth[b] + depth[c]) / 3.0f, static_cast<int>(tris.size()), s, a, b, c});
        }
    }
    // Farthest first; a sort on (depth, order) is stable without a stable sort's scratch buffer.
    std::sort(tris.begin(), tris.end(), [](const Tri& x, const Tri& y) {
        return x.depth > y.depth || (x.depth == y.depth && x.seq < y.seq);
    });

    thread_local std::vector<MaterialLook> looks;
    looks.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        // With two materials, sub-meshes 0, 1 and 2 take slots 0, 1 and 1.
        const Material* m =
            shared_.empty() ? nullptr : shared_[std::min<size_t>(static_cast<size_t>(s), shared_.size() - 1)];
        looks.push_back(LookOf(m));
    }
    for (const Tri& t : tris) {
        const MaterialLook& look = looks[static_cast<size_t>(t.sub)];
        // Fully dissolved, so nothing is left to draw.
        if (look.dissolve && look.dissolveSpec.amount >= 1) continue;
        Gfx::Vertex v[3];
        int ids[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k) {
            int i = ids[k];
            Color c = look.color;
            // Colours and normals may be missing or shorter than the vertex list; such a vertex
            // goes without the tint or the shading.
            if (static_cast<size_t>(i) < mesh.colors.size()) c = c * mesh.colors[i];
            if (look.lit && static_cast<size_t>(i) < mesh.normals.size()) {
                Vec3 n = toWorld.MultiplyVector(mesh.normals[i]).Normalized();
                // Brightness runs from 0.6 facing away from the light to 1.0 facing it: a dot
                // product of 0.5 gives 0.8. Alpha is left as it is.
                float shade = 0.6f + 0.4f * std::max(0.0f, Vec3::Dot(n, light));
                c = {c.r * shade, c.g * shade, c.b * shade, c.a};
            }
            Vec2 uv = static_cast<size_t>(i) < mesh.uv.size() ? mesh.uv[i] : Vec2{};
            v[k] = {screen[i].x, screen[i].y, uv.x, uv.y, {c.r, c.g, c.b, c.a}, depth[i]};
        }
        Gfx::TriangleStyle style;
        style.texture = look.texture;
        style.uvScaleX = look.st.x;
        style.uvScaleY = look.st.y;
        style.uvOffsetX = look.st.z;
        style.uvOffsetY = look.st.w;
        // Points into `looks`, which must not grow while triangles are being drawn.
        style.dissolve = look.dissolve ? &look.dissolveSpec : nullptr;
        // Solid surfaces write depth; see-through ones (shadows, glass) only test against it.
        if (ctx.painter().depthEnabled())
            style.depth =
                look.color.a >= 0.999f && !look.dissolve ? Gfx::DepthMode::TEST_WRITE : Gfx::DepthMode::TEST;
        // Every triangle is sent alone with its own three vertices, so the indices are the same
        // each time.
        static const int order[3] = {0, 1, 2};
        ctx.painter().DrawTriangles(v, order, style);
    }
}

QUARTET_COMPONENT(MeshRenderer, "Engine.MeshRenderer", Renderer);

}  // namespace Engine
