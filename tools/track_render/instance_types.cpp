/*
 * Builds three small models in code, each with the settings and collision spheres that go with it,
 * and writes them out as four files a type. A fresh Builder gathers one model's vertices and
 * indices through Lathe or Box, then Mesh wraps them with a texture. Shapes, cuboid sizes and
 * spheres are separate literals in InstanceTypes, so resizing a model means changing all of them
 * by hand.
 */
#include "tools/track_render/instance_types.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/mesh.h"
#include "track/instance_vars.h"
#include "tools/circuit/spline_files.h"

namespace TrackRender {

namespace instance_types {

constexpr double kPi = 3.14159265358979;
using TexWriter::Rgba;

// Shapes append to the same two buffers, so several can be joined in one model. Indices are
// 16-bit, which limits a Builder to 65536 vertices.
struct Builder {
    MeshWriter::VertexBuffer vb;
    std::vector<u16> indices;

    Builder() {
        vb.flags = MeshFlag::kNormal;  // no colour in the vertices: the light comes from where it stands
        vb.modes[0] = 1;
    }
    u16 Add(f32 x, f32 y, f32 z, f32 nx, f32 ny, f32 nz, f32 u, f32 v) {
        MeshWriter::Vertex p;
        p.position[0] = x, p.position[1] = y, p.position[2] = z;
        p.normal[0] = nx, p.normal[1] = ny, p.normal[2] = nz;
        p.coords[0][0] = u, p.coords[0][1] = v;
        vb.vertices.push_back(p);
        return u16(vb.vertices.size() - 1);
    }
    void Quad(u16 a, u16 b, u16 c, u16 d) {  // a b along the bottom, c d along the top, counter-clockwise seen from outside
        for (u16 i : {a, b, d, a, d, c}) indices.push_back(i);
    }
    // A surface of revolution through the profile (radius, height), texture
    // v from the top of the picture at the top of the profile.
    void Lathe(const std::vector<std::pair<f32, f32>>& profile, int around) {
        // Earlier shapes may already be in the buffer, so this one's indices count from here. The
        // profile needs at least two points, because the texture's v divides by its size less one.
        const size_t first = vb.vertices.size();
        for (size_t k = 0; k < profile.size(); ++k) {
            // One column more than there are faces: the last stands where the first does but has u
            // = 1 instead of 0, so the final face does not run the picture backwards. With 12
            // around, a ring is 13 vertices.
            for (int a = 0; a <= around; ++a) {
                const double h = a * 2 * kPi / around;
                const f32 s = f32(std::sin(h)), c = f32(std::cos(h));
                const f32 len = std::sqrt(1.0f + 0.3f * 0.3f);  // leaning a little up, as the sides slope
                Add(profile[k].first * s, profile[k].second, profile[k].first * c, s / len, 0.3f / len, c / len,
                    f32(a) / around,
                    1.0f - f32(k) / f32(profile.size() - 1));
            }
        }
        for (size_t k = 0; k + 1 < profile.size(); ++k) {
            for (int a = 0; a < around; ++a) {
                const u16 i = u16(first + k * size_t(around + 1) + size_t(a));
                Quad(i, u16(i + 1), u16(i + around + 1), u16(i + around + 2));
            }
        }
    }
    // A box from (x0, y0, z0) to (x1, y1, z1); the picture on its +z and -z faces.
    void Box(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1) {
        const f32 xs[2] = {x0, x1}, ys[2] = {y0, y1}, zs[2] = {z0, z1};
        for (int axis = 0; axis < 3; ++axis) {
            for (int side = 0; side < 2; ++side) {
                f32 n[3] = {0, 0, 0};
                n[axis] = side ? 1.0f : -1.0f;
                // k's low bit picks the end along a1 and its high bit the end along a2, so v[0]
                // and v[3] are opposite corners. Each face has its own four vertices, 24 a box,
                // since a shared corner could hold just one normal.
                const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
                u16 v[4];
                for (int k = 0; k < 4; ++k) {
                    f32 p[3];
                    const f32* ranges[3] = {xs, ys, zs};
                    p[axis] = ranges[axis][side];
                    p[a1] = ranges[a1][k & 1];
                    p[a2] = ranges[a2][k >> 1];
                    // The x and y faces sit on one point of the picture and come out in a single
                    // colour. x1 must differ from x0 and y1 from y0, or the z faces divide by
                    // zero.
                    const f32 u = axis == 2 ? (p[0] - x0) / (x1 - x0) : 0.5f;
                    const f32 t = axis == 2 ? 1 - (p[1] - y0) / (y1 - y0) : 0.5f;
                    // Mirrored on the -z face, where x runs right to left for the viewer, so the
                    // picture reads the same way from both sides.
                    v[k] = Add(p[0], p[1], p[2], n[0], n[1], n[2], side ? u : 1 - u, t);
                }
                // Wind each face to face its normal.
                f32 e1[3], e2[3];
                for (int c = 0; c < 3; ++c) {
                    e1[c] = vb.vertices[v[1]].position[c] - vb.vertices[v[0]].position[c];
                    e2[c] = vb.vertices[v[3]].position[c] - vb.vertices[v[0]].position[c];
                }
                const f32 cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                      e1[0] * e2[1] - e1[1] * e2[0]};
                // With x0 < x1 and so on, a1 and a2 wind towards +axis: right for side 1, turned
                // round for side 0.
                const bool outward = cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2] > 0;
                if (outward) {
                    for (u16 i : {v[0], v[1], v[3], v[0], v[3], v[2]}) indices.push_back(i);
                } else {
                    for (u16 i : {v[0], v[3], v[1], v[0], v[2], v[3]}) indices.push_back(i);
                }
            }
        }
    }
    MeshWriter::MeshDesc Mesh(TexWriter::TexDesc texture) {
        MeshWriter::MeshDesc mesh;
        MeshWriter::Part part;
        part.flags = vb.flags;
        part.modes[0] = 1;
        part.textures[0] = 0;
        MeshWriter::Set set;
        set.levels[0].push_back({0, 0, 0, 0, u32(vb.vertices.size()), 0, u32(indices.size())});
        part.sets.push_back(set);
        mesh.groups.push_back({{part}});
        mesh.vertexBuffers.push_back(vb);
        mesh.indexBuffers.push_back(indices);
        mesh.textures.push_back(std::move(texture));
        return mesh;
    }
};

// Horizontal bands of two colours down the picture.
TexWriter::TexDesc Bands(Rgba a, Rgba b, int bands) {
    return TexWriter::MakeDesc(1, 32, 32, 1, [=](u32, u32, i32, i32 y, i32, i32 h) {
        // Integer division sets the edges: 4 bands of 32 rows are 8 rows each, while 6 bands come
        // out 6, 5, 5, 6, 5 and 5 rows deep.
        return (y * bands / h) % 2 == 0 ? a : b;
    }, 0x100);
}

std::string Params(InstanceVars::Kind type, f32 mass, f32 cx, f32 cy, f32 cz) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "instance/type = %u\ninstance/mass = %.2f\ninstance/cuboidx = %.2f\ninstance/cuboidy = %.2f\n"
                  "instance/cuboidz = %.2f\ninstance/renderstate = 0\n",
                  u32(type), double(mass), double(cx), double(cy), double(cz));
    return text;
}

}  // namespace instance_types

std::vector<InstanceType> InstanceTypes() {
    using namespace instance_types;
    std::vector<InstanceType> types;
    {
        Builder b;
        b.Lathe({{0.02f, 0.7f}, {0.12f, 0.45f}, {0.2f, 0.05f}, {0.25f, 0.0f}}, 12);
        types.push_back({"cone", b.Mesh(Bands({250, 110, 20, 255}, {245, 245, 245, 255}, 4)),
                         Params(InstanceVars::kCone, 0.3f, 0.4f, 0.7f, 0.4f), {{0, 0.15f, 0, 0.15f}, {0, 0.45f, 0, 0.08f}},
                         {{0, 0.3f, 0, 0.25f}}});
    }
    {
        Builder b;
        b.Lathe({{0.0f, 0.9f}, {0.3f, 0.9f}, {0.3f, 0.0f}}, 12);
        // The two world spheres span heights 0 to 0.6 and 0.3 to 0.9, and so cover the barrel from
        // foot to top.
        types.push_back({"barrel", b.Mesh(Bands({200, 30, 30, 255}, {240, 240, 240, 255}, 6)),
                         Params(InstanceVars::kBarrel, 1.5f, 0.6f, 0.9f, 0.6f), {{0, 0.3f, 0, 0.3f}, {0, 0.6f, 0, 0.3f}},
                         {{0, 0.45f, 0, 0.45f}}});
    }
    {
        Builder b;
        b.Box(-0.6f, 0.0f, -0.05f, 0.6f, 1.2f, 0.05f);
        // White with black chevrons pointing into the corner.
        TexWriter::TexDesc face = TexWriter::MakeDesc(1, 64, 64, 1, [](u32, u32, i32 x, i32 y, i32 w, i32 h) {
            const double u = (x + 0.5) / w, v = (y + 0.5) / h;
            // The distance from the middle row shifts the stripes: one that starts at u = 1/3
            // halfway down starts at u = 0 on the top and bottom edges, which makes a point
            // towards greater u.
            const double c = std::fmod(u * 3 + std::fabs(v - 0.5) * 2, 1.0);
            return c < 0.45 ? Rgba{20, 20, 20, 255} : Rgba{245, 245, 245, 255};
        });
        types.push_back({"board", b.Mesh(face), Params(InstanceVars::kBoard, 0.0f, 1.2f, 1.2f, 0.1f),
                         {{-0.4f, 0.2f, 0, 0.2f}, {0.4f, 0.2f, 0, 0.2f}},
                         {{-0.3f, 0.6f, 0, 0.4f}, {0.3f, 0.6f, 0, 0.4f}}});
    }
    return types;
}

// Low byte first whatever the machine: two spheres make 4 + 2 x 16 = 36 bytes, and an empty list
// is just a zero count.
std::vector<u8> EncodeSpheres(const std::vector<Sphere>& spheres) {
    std::vector<u8> out;
    auto put = [&](u32 bits) {
        for (int k = 0; k < 4; ++k) out.push_back(u8(bits >> (8 * k)));
    };
    put(u32(spheres.size()));
    for (const Sphere& s : spheres) {
        for (f32 v : {s.x, s.y, s.z, s.radius}) {
            u32 bits;
            std::memcpy(&bits, &v, 4);
            put(bits);
        }
    }
    return out;
}

bool WriteInstanceTypes(const std::string& dataFolder, std::string* why) {
    for (const InstanceType& t : InstanceTypes()) {
        // The path is joined as it stands, so dataFolder must be empty or end in a slash. The
        // first failure ends the loop and leaves the files already written in place.
        const std::string base = dataFolder + "instances/" + t.name;
        if (!MeshWriter::Write(t.mesh, base + ".mesh", why)) return false;
        const std::vector<u8> params(t.params.begin(), t.params.end());
        if (!Circuit::WriteFileBytes(base + ".params", params, why) ||
            !Circuit::WriteFileBytes(base + ".world", EncodeSpheres(t.world), why) ||
            !Circuit::WriteFileBytes(base + ".notworld", EncodeSpheres(t.notWorld), why)) {
            return false;
        }
    }
    return true;
}

}  // namespace TrackRender
