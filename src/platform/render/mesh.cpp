/*
 * Builds and keeps indexed triangle meshes, and derives normals, bounds and ready-made shapes from
 * them. Vertex data lies in public parallel arrays, while triangles go through SetTriangles into
 * one list per sub-mesh. CreatePrimitive gathers vertices and indices, stores them as sub-mesh 0
 * and then computes normals, which need both in place. MeshFilter calls it on load when its data
 * names a primitive.
 */
#include "platform/render/mesh.h"

#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/registry.h"

namespace Engine {

void Mesh::SetTriangles(std::vector<int> indices, int subMesh) {
    if (subMesh < 0) return;
    // Sub-meshes passed over get empty lists: setting number 2 on a new mesh creates 0 and 1 as
    // well.
    if (static_cast<size_t>(subMesh) >= subMeshes_.size())
        subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    // Drops a trailing incomplete triangle: 7 indices become 6.
    indices.resize(indices.size() / 3 * 3);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    // Being static, the empty list outlives the call, so a reference to it can be returned for a
    // sub-mesh that does not exist.
    static const std::vector<int> none;
    if (subMesh < 0 || static_cast<size_t>(subMesh) >= subMeshes_.size()) return none;
    return subMeshes_[static_cast<size_t>(subMesh)];
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

// Replaces all normals from the current vertices and triangles; nothing calls it when those change
// later, so the caller has to. Corners are averaged only where triangles share an index, so
// vertices repeated at the same spot keep a hard edge, as on the cube.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3{});
    int n = vertexCount();
    for (const auto& s : subMeshes_) {
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            int a = s[i], b = s[i + 1], c = s[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            // The cross product is left unnormalized: its length is twice the triangle's area,
            // which is what gives larger triangles more weight in the sum.
            Vec3 fn = Vec3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            normals[a] += fn, normals[b] += fn, normals[c] += fn;
        }
    }
    for (Vec3& v : normals) v = v.Normalized();
}

void Mesh::Clear() {
    vertices.clear(), normals.clear(), uv.clear(), colors.clear();
    subMeshes_.clear();
}

void Mesh::GetBounds(Vec3& mn, Vec3& size) const {
    if (vertices.empty()) {
        mn = size = {};
        return;
    }
    // Starts from a real vertex and not from zero, so that x values 2 to 5 give a corner of 2 and
    // a size of 3.
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const Vec3& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    mn = lo;
    size = hi - lo;
}

// Builds a new mesh on every call, so changing one leaves the others alone. NONE gives null.
std::shared_ptr<Mesh> Mesh::CreatePrimitive(PRIMITIVE kind) {
    auto m = std::make_shared<Mesh>();
    std::vector<int> idx;
    // Adds a rectangle with corner `o` and sides `u` and `v`. Its two triangles are wound so that
    // the normal points along v x u: with u = +x and v = +y it faces -z. Each call adds four
    // vertices of its own, so faces share no normals.
    auto quad = [&](Vec3 o, Vec3 u, Vec3 v) {
        int base = m->vertexCount();
        m->vertices.insert(m->vertices.end(), {o, o + u, o + u + v, o + v});
        m->uv.insert(m->uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    };
    switch (kind) {
        case PRIMITIVE::NONE:
            return nullptr;
        case PRIMITIVE::QUAD:
            quad({-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0});
            break;
        case PRIMITIVE::CUBE:
            quad({-0.5f, -0.5f, -0.5f}, {1, 0, 0}, {0, 1, 0});  // front (facing -z)
            quad({0.5f, -0.5f, 0.5f}, {-1, 0, 0}, {0, 1, 0});   // back
            quad({-0.5f, -0.5f, 0.5f}, {0, 0, -1}, {0, 1, 0});  // left
            quad({0.5f, -0.5f, -0.5f}, {0, 0, 1}, {0, 1, 0});   // right
            quad({-0.5f, 0.5f, -0.5f}, {1, 0, 0}, {0, 0, 1});   // top
            quad({-0.5f, -0.5f, 0.5f}, {1, 0, 0}, {0, 0, -1});  // bottom
            break;
        case PRIMITIVE::SPHERE:
        case PRIMITIVE::CYLINDER: {
            // The cylinder's side is the same grid with a single band, from y = 1 down to y = -1.
            const int SEG = 16, RINGS = kind == PRIMITIVE::SPHERE ? 8 : 1;
            for (int r = 0; r <= RINGS; ++r) {
                float v = static_cast<float>(r) / RINGS;
                float phi = v * Mathf::PI;
                // Column SEG repeats the position of column 0 with u = 1, so the texture ends
                // there instead of running backwards across the last strip. A row therefore has 17
                // vertices.
                for (int s = 0; s <= SEG; ++s) {
                    float u = static_cast<float>(s) / SEG, th = u * 2 * Mathf::PI;
                    if (kind == PRIMITIVE::SPHERE) {
                        m->vertices.push_back({0.5f * std::sin(phi) * std::cos(th), 0.5f * std::cos(phi),
                                               0.5f * std::sin(phi) * std::sin(th)});
                    } else {
                        m->vertices.push_back({0.5f * std::cos(th), 1.0f - 2.0f * v, 0.5f * std::sin(th)});
                    }
                    m->uv.push_back({u, 1 - v});
                }
            }
            for (int r = 0; r < RINGS; ++r)
                for (int s = 0; s < SEG; ++s) {
                    // `b` lies one row below `a`: for r = 1, s = 2 they are 19 and 36.
                    int a = r * (SEG + 1) + s, b = a + SEG + 1;
                    idx.insert(idx.end(), {a, a + 1, b, a + 1, b + 1, b});
                }
            if (kind == PRIMITIVE::CYLINDER) {
                // Caps as fans around a centre vertex.
                for (int cap = 0; cap < 2; ++cap) {
                    float y = cap == 0 ? 1.0f : -1.0f;
                    int centre = m->vertexCount();
                    // The caps have their own rim vertices, so the edge stays sharp and the
                    // texture can be laid flat on them.
                    m->vertices.push_back({0, y, 0});
                    m->uv.push_back({0.5f, 0.5f});
                    for (int s = 0; s <= SEG; ++s) {
                        float th = static_cast<float>(s) / SEG * 2 * Mathf::PI;
                        m->vertices.push_back({0.5f * std::cos(th), y, 0.5f * std::sin(th)});
                        m->uv.push_back({0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
                    }
                    // Wound to face out: up for the top cap, down for the bottom one.
                    for (int s = 0; s < SEG; ++s) {
                        if (cap == 0)
                            idx.insert(idx.end(), {centre, centre + 2 + s, centre + 1 + s});
                        else
                            idx.insert(idx.end(), {centre, centre + 1 + s, centre + 2 + s});
                    }
                }
            }
            break;
        }
    }
    m->SetTriangles(std::move(idx));
    m->RecalculateNormals();
    // A quad has no inside, so it is left open and drawn from both sides.
    m->closed = kind != PRIMITIVE::QUAD;
    return m;
}

void MeshFilter::Serialize(Fields& f) {
    f.Enum("primitive", primitive,
           {{"NONE", Mesh::PRIMITIVE::NONE},
            {"QUAD", Mesh::PRIMITIVE::QUAD},
            {"CUBE", Mesh::PRIMITIVE::CUBE},
            {"SPHERE", Mesh::PRIMITIVE::SPHERE},
            {"CYLINDER", Mesh::PRIMITIVE::CYLINDER}});
    // NONE is skipped because CreatePrimitive would return null and wipe out a mesh set from code.
    if (f.Loading() && primitive != Mesh::PRIMITIVE::NONE) mesh = Mesh::CreatePrimitive(primitive);
}

QUARTET_COMPONENT(MeshFilter, "Engine.MeshFilter", Component);

}  // namespace Engine
