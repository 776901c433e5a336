// Reading a ".mesh" file: the parts with their layer drops, the vertex
// buffers with their strides and colour sets, the index buffers, the
// textures, and the checks of every index the batches name.
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "core/tweak/owned_tweak.h"
#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/mesh.h"
#include "graphics/texture.h"
#include "graphics/texture_settings.h"

namespace mesh_read {

// Smallest file sizes of the records whose counts the file gives, so that
// no count asks for more than the file can hold.
constexpr u64 kSectorBytes = 24, kPartBytes = 12, kSetBytes = 12, kBatchBytes = 28, kGroupBytes = 4;

// What the parts say of a vertex buffer the first time a batch names it.
struct BufferPlan {
    i32 stride = 0;      // in memory
    u32 skipBytes = 0;   // of the file behind the kept fields
    u32 extraBytes = 0;  // read after the skip
    i32 colourSets = 0;
    i32 colourOffset = 0;
    // Taken from the group whose batch names the buffer first; the low byte goes into the create
    // flags of this vertex buffer and of the index buffers drawn with it.
    u32 key = 0;
    u32 flags = 0;  // of the first part using the buffer
};

// "camera/num_cameras", which the race owns: 1 while it is not registered.
i32 CameraCount() {
    static OwnedTweak cameras("camera/num_cameras");
    const TweakInt* var = cameras.IntVar();
    return var ? var->value : 1;
}

// Takes the array from the main context's current memory level and value-initialises each item, so
// counts start at zero and pointers at null. Null comes back both for a count of zero and for a
// failed allocation, which is why callers test the count together with the pointer.
template <typename T>
T* AllocArray(u64 count) {
    if (count == 0) return nullptr;
    void* memory = Mem::MainContext().Current().AllocRaw(size_t(count * sizeof(T)));
    if (!memory) return nullptr;
    T* items = static_cast<T*>(memory);
    for (u64 i = 0; i < count; ++i) new (&items[i]) T{};
    return items;
}

// An error the stream already carries is kept, so the first cause is what the caller sees. The
// result is false in either case, so a reader can return the call itself.
bool Fail(Stream* stream, const char* why) {
    Log::Printf("Mesh: %s\n", why);
    if (stream->Error() == 0) stream->SetError(FileError::INVALID_ARGUMENT);
    return false;
}

bool Ok(Stream* stream) { return stream->Error() == 0; }

bool Skip(Stream* stream, u32 bytes) { return bytes == 0 || stream->Seek(i64(bytes), true); }

// Batch after batch: every index a batch draws must lie in its vertex range
// and that range in its vertex buffer.
bool BatchFits(const MeshBatch& b, const Mesh& mesh, const std::vector<std::vector<u16>>& indices) {
    // The two buffer numbers are tested first because the lines below use them to index
    // vertexCounts and the index lists.
    if (b.vertexBuffer < 0 || b.vertexBuffer >= mesh.vertexBufferCount) return false;
    if (b.indexBuffer < 0 || b.indexBuffer >= mesh.indexBufferCount) return false;
    if (b.primitive < 0 || b.primitive > 2) return false;
    // The fields were read as unsigned and cast, so a file value of 0x80000000 or more turns up
    // here as a negative number.
    if (b.minIndex < 0 || b.vertexCount < 0 || b.firstIndex < 0 || b.indexCount < 0) return false;
    // Added in 64 bits, since two large values from the file could overflow 32. Once this holds,
    // the sum is no larger than an i32 vertex count, so the 32-bit sum in the loop below cannot
    // overflow either.
    if (i64(b.minIndex) + b.vertexCount > mesh.vertexCounts[b.vertexBuffer]) return false;
    const std::vector<u16>& list = indices[size_t(b.indexBuffer)];
    if (u64(b.firstIndex) + u64(b.indexCount) > list.size()) return false;
    for (i32 i = 0; i < b.indexCount; ++i) {
        const i32 v = list[size_t(b.firstIndex + i)];
        // Indices count from the start of the vertex buffer, not from minIndex: with minIndex 10
        // and vertexCount 4, only 10 to 13 pass.
        if (v < b.minIndex || v >= b.minIndex + b.vertexCount) return false;
    }
    return true;
}

// The box round the vertices a batch that fits its buffers draws, from the
// positions kept of its vertex buffer (none when they are packed).
void BoxBatch(MeshBatch& b, const std::vector<std::vector<f32>>& positions,
              const std::vector<std::vector<u16>>& indices) {
    const std::vector<f32>& xyz = positions[size_t(b.vertexBuffer)];
    // A batch without indices gets no box either. The loop below has no range checks of its own,
    // so BatchFits must have accepted the batch first.
    b.boxed = !xyz.empty() && b.indexCount > 0;
    if (!b.boxed) return;
    // The limits start inside out, so the first real coordinate replaces both. Comparisons with a
    // NaN are false and leave them alone; an axis on which no vertex gave a number ends with lo
    // 3e38 above hi -3e38, which the last test turns into no box.
    f32 lo[3] = {3e38f, 3e38f, 3e38f}, hi[3] = {-3e38f, -3e38f, -3e38f};
    const std::vector<u16>& list = indices[size_t(b.indexBuffer)];
    for (i32 i = 0; i < b.indexCount; ++i) {
        const f32* p = &xyz[3 * size_t(list[size_t(b.firstIndex + i)])];
        for (int k = 0; k < 3; ++k) {
            lo[k] = p[k] < lo[k] ? p[k] : lo[k];
            hi[k] = p[k] > hi[k] ? p[k] : hi[k];
        }
    }
    // A position that is not a number keeps no box.
    for (int k = 0; k < 3; ++k) b.boxed = b.boxed && lo[k] <= hi[k];
    // Copied even when the test above has just cleared boxed, so the box means something only
    // while boxed is true.
    std::memcpy(b.box, lo, sizeof lo);
    std::memcpy(b.box + 3, hi, sizeof hi);
}

}  // namespace mesh_read

// Adds up the size of one vertex as the file stores it, given the modes as they were read. The
// colour offset is the size of all that precedes the colour: position, W and normal. With a float
// position, a normal, one colour set and three float coordinate pairs the size is 12 + 12 + 4 + 24
// = 52 and the colour sits at 24.
u32 Mesh::VertexLayout(u32 flags, const u8* modes, i32* colourSets, i32* colourOffset) {
    u32 size = (flags & MeshFlag::kPackedPosition) ? 6 : 12;
    if (flags & MeshFlag::kPositionW) size += 4;
    if (flags & MeshFlag::kNormal) size += 12;
    const i32 sets = i32(flags & MeshFlag::kColourSets);
    if (colourSets) *colourSets = sets;
    if (colourOffset) *colourOffset = i32(size);
    // However many sets there are, one colour lies in the vertex itself; the others follow the
    // vertices as separate blocks.
    if (sets) size += 4;
    if (flags & MeshFlag::kSkinned) size += 8;
    const u32 pair = (flags & MeshFlag::kPackedCoords) ? 4 : 8;
    // Layers end at the first zero mode. A layer whose share bit, 0x1000 shifted by its number, is
    // set brings no coordinate pair of its own and adds nothing.
    for (u32 k = 0; k < 4 && modes[k] != 0; ++k) {
        if (!(flags & (0x1000u << k))) size += pair;
    }
    return size;
}

// Cuts a part down to the number of texture layers allowed and reports what that does to its
// vertices. The three results are added to, not set, so the caller must start them at zero.
void Mesh::DropTextureLayers(MeshPart& part, u32* skipBytes, u32* extraBytes, i32* strideChange) {
    i32 allowed = TextureSettings::layers.Get();
    // Split screen lowers the limit only while a race is loading: a setting of 4 becomes 3 with
    // two cameras and 2 with three or four.
    if (Game::flags & Game::kFlagRaceLoading) {
        const i32 cameras = mesh_read::CameraCount();
        if (cameras == 2 && allowed > 3) allowed = 3;
        if ((cameras == 3 || cameras == 4) && allowed > 2) allowed = 2;
    }
    // Layer 0 is therefore never dropped, whatever the setting.
    if (allowed < 1) allowed = 1;
    // A coordinate pair of the file: 8 bytes, 4 packed. A dropped layer
    // takes its own pair out of the vertex, whatever its size: counting 8
    // bytes for every pair, as for pairs of floats, would skip half of the
    // next field of a packed vertex (or run past its end) and shift every
    // field after it.
    const u32 pair = (part.flags & MeshFlag::kPackedCoords) ? 4 : 8;
    // The exchange below works on a copy. The part's own flags must stay as read, because
    // VertexLayout measures the file's vertex from them afterwards.
    u32 shareBits = part.flags;
    // With two layers kept, layer 2 takes the place of layer 1. Its coordinates lie behind those
    // of layer 1, so they are read after a skip: for three float pairs without sharing, the loop
    // below counts 8 bytes to skip and this block 8 extra, which leaves pairs 0 and 2 in memory.
    if (allowed == 2 && (part.flags & MeshFlag::kSwapLayer2)) {
        part.textureIndex[1] = part.textureIndex[2];
        part.modes[1] = part.modes[2];
        // Layers 1 and 2 exchange their share bits for the drop below.
        const u32 b13 = (shareBits >> 13) & 1, b14 = (shareBits >> 14) & 1;
        shareBits = (shareBits & ~0x6000u) | (b14 << 13) | (b13 << 14);
        if (part.modes[2] != 0 && !(shareBits & 0x2000u)) *extraBytes += pair;
    }
    for (i32 k = allowed; k < 4; ++k) {
        if (part.modes[k] == 0) continue;
        part.textureIndex[k] = -1;
        part.modes[k] = 0;
        // A dropped layer that shared its coordinates had no pair in the vertex, so neither the
        // skip nor the stride changes for it.
        if (!(shareBits & (0x1000u << k))) {
            *skipBytes += pair;
            *strideChange -= i32(pair);
        }
    }
}

// Maps the first three bytes through the render colour table and leaves the fourth alone. The
// reader uses it when modulate2x is off, where the texture stages do not double the colours
// themselves.
void Mesh::DoubleColour(u8* colour) {
    const u8* table = Render::ColourTable();
    colour[0] = table[colour[0]];
    colour[1] = table[colour[1]];
    colour[2] = table[colour[2]];
}

// When the file does not open, the mesh keeps its old contents; from the call to Read on, they are
// replaced whatever the outcome.
bool Mesh::Build(const char* path, const u32* keys, i32 keyCount, i32 extra, i32 colourSet) {
    FileReader reader;
    if (!reader.Open(path, 1) || !reader.Stream()) return false;
    return Read(reader.Stream(), keys, keyCount, extra, colourSet);
}

// ReadParts sets groupCount long before the batches are checked, so without the reset below a
// failure in between would leave groups that name buffers never made.
bool Mesh::Read(Stream* stream, const u32* keys, i32 keyCount, i32 extra, i32 colourSet) {
    if (ReadParts(stream, keys, keyCount, extra, colourSet)) return true;
    // A mesh that failed to read draws nothing.
    groupCount = 0;
    return false;
}

// Reads the file strictly in its order: sectors, groups with their parts, sets and batches, then
// vertex buffers, index buffers and textures. A vertex buffer is stored with no more than its
// vertex count, so its layout has to be worked out beforehand from the parts whose batches name
// it. Checks of batches and texture numbers wait until the counts they depend on are known.
bool Mesh::ReadParts(Stream* stream, const u32* keys, i32 keyCount, i32 extra, i32 colourSet) {
    using namespace mesh_read;
    *this = Mesh{};
    extraSlots = extra < 0 ? 0 : extra;

    // Sectors.
    const u32 s = stream->ReadU32();
    if (!Ok(stream)) return false;
    // Multiplied in 64 bits so that a huge count cannot wrap to a small size. The same test stands
    // before the other allocations sized by a count from the file.
    if (u64(s) * kSectorBytes > stream->Size()) return Fail(stream, "more sectors than the file holds");
    sectorCount = i32(s);
    sectors = AllocArray<MeshSector>(s);
    for (u32 i = 0; i < s; ++i) {
        for (f32& v : sectors[i].box) v = stream->ReadFloat();
    }

    // Groups and parts.
    const u32 g = stream->ReadU32();
    const u32 l = stream->ReadU32();
    if (!Ok(stream)) return false;
    if (u64(g) * kGroupBytes > stream->Size()) return Fail(stream, "more groups than the file holds");
    if (l < 1 || l > kMaxLevels) return Fail(stream, "level count not 1 to 3");
    if (keys && (keyCount < 0 || u32(keyCount) < g)) return Fail(stream, "more groups than keys");
    groupCount = i32(g);
    levelCount = i32(l);
    groups = AllocArray<MeshGroup>(g);
    groupKeys = AllocArray<u32>(g);
    if (g && (!groups || !groupKeys)) return Fail(stream, "out of memory");
    for (u32 i = 0; i < g; ++i) groupKeys[i] = keys ? keys[i] : 0;

    // Both maps are sorted by buffer number, so the last entry is the highest number named, and
    // one comparison with the buffer count later covers them all.
    std::map<u32, BufferPlan> vertexPlans;
    std::map<u32, u32> indexKeys;
    std::vector<char> textureUsed;
    std::vector<i32> wantedTextures;  // texture indices of kept layers, checked once T is known
    for (u32 gi = 0; gi < g; ++gi) {
        MeshGroup& group = groups[gi];
        const u32 p = stream->ReadU32();
        if (!Ok(stream)) return false;
        if (u64(p) * kPartBytes > stream->Size()) return Fail(stream, "more parts than the file holds");
        group.partCount = i32(p);
        group.parts = AllocArray<MeshPart>(p);
        if (p && !group.parts) return Fail(stream, "out of memory");
        for (u32 pi = 0; pi < p; ++pi) {
            MeshPart& part = group.parts[pi];
            part.flags = stream->ReadU32();
            for (u8& m : part.modes) m = stream->ReadU8();
            bool used = true;
            for (u32 k = 0; k < 4; ++k) {
                // The first zero mode ends the layers, and texture numbers are stored only for
                // those before it. Modes 1, 0, 1, 0 become 1, 0, 0, 0 with one number read;
                // reading four would put the stream out of step.
                used = used && part.modes[k] != 0;
                if (!used) part.modes[k] = 0;
                part.textureIndex[k] = used ? i32(i16(stream->ReadU16())) : -1;
            }
            // DropTextureLayers clears modes in the part, but the size of the file's vertex
            // depends on all the layers that were stored, so the modes are copied first.
            const u8 readModes[4] = {part.modes[0], part.modes[1], part.modes[2], part.modes[3]};
            u32 skipBytes = 0, extraBytes = 0;
            i32 strideChange = 0;
            DropTextureLayers(part, &skipBytes, &extraBytes, &strideChange);

            const u32 n = stream->ReadU32();
            if (!Ok(stream)) return false;
            if (u64(n) * kSetBytes > stream->Size()) return Fail(stream, "more sets than the file holds");
            part.setCount = i32(n);
            part.sets = AllocArray<MeshSet>(n);
            if (n && !part.sets) return Fail(stream, "out of memory");
            for (u32 si = 0; si < n; ++si) {
                MeshSet& set = part.sets[si];
                set.sector = i32(stream->ReadU32());
                u32 total = 0;
                for (u16& c : set.batchCounts) total += (c = stream->ReadU16());
                // Two bytes that are not kept. With the sector number and three counts they
                // complete the record: 4 + 3 * 2 + 2 = 12, which is kSetBytes.
                stream->ReadU16();
                if (!Ok(stream)) return false;
                if (u64(total) * kBatchBytes > stream->Size()) return Fail(stream, "more batches than the file holds");
                set.batches = AllocArray<MeshBatch>(total);
                if (total && !set.batches) return Fail(stream, "out of memory");
                for (u32 bi = 0; bi < total; ++bi) {
                    MeshBatch& b = set.batches[bi];
                    i32* fields[7] = {&b.vertexBuffer, &b.indexBuffer, &b.primitive, &b.minIndex,
                                      &b.vertexCount, &b.firstIndex, &b.indexCount};
                    for (i32* f : fields) *f = i32(stream->ReadU32());
                    const u32 vb = u32(b.vertexBuffer), ib = u32(b.indexBuffer);
                    // The first batch to name a buffer settles its layout, and later parts naming
                    // it change nothing. If a vertex of 52 bytes loses one float pair, the stride
                    // is 44 and skipBytes is 8.
                    if (!vertexPlans.count(vb)) {
                        BufferPlan plan;
                        plan.stride = i32(VertexLayout(part.flags, readModes, &plan.colourSets, &plan.colourOffset)) +
                                      strideChange;
                        plan.skipBytes = skipBytes;
                        plan.extraBytes = extraBytes;
                        plan.key = groupKeys[gi];
                        plan.flags = part.flags;
                        vertexPlans[vb] = plan;
                    }
                    if (!indexKeys.count(ib)) indexKeys[ib] = vertexPlans[vb].key;
                }
            }
            for (u32 k = 0; k < 4; ++k) {
                // The number of textures comes at the end of the file, so these can only be
                // collected now. Dropped layers already have mode 0 and are left out, which keeps
                // their textures from being loaded.
                if (part.modes[k] != 0 && part.textureIndex[k] >= 0) wantedTextures.push_back(part.textureIndex[k]);
                // Numbers from -2 downwards name the caller's extra slots: -2 is slot 0, -3 is
                // slot 1. With one extra slot, -3 gives 1 >= 1 and fails. -1 means no texture.
                if (part.modes[k] != 0 && part.textureIndex[k] < -1 && -2 - part.textureIndex[k] >= extraSlots) {
                    return Fail(stream, "a layer names an extra texture slot the caller did not make");
                }
            }
        }
    }
    if (!Ok(stream)) return false;

    // Vertex buffers.
    const u32 v = stream->ReadU32();
    if (!Ok(stream)) return false;
    if (u64(v) * 4 > stream->Size()) return Fail(stream, "more vertex buffers than the file holds");
    vertexBufferCount = i32(v);
    vertexBuffers = AllocArray<IDirect3DVertexBuffer9*>(v);
    vertexStrides = AllocArray<i32>(v);
    vertexCounts = AllocArray<i32>(v);
    if (v && (!vertexBuffers || !vertexStrides || !vertexCounts)) return Fail(stream, "out of memory");
    if (!vertexPlans.empty() && vertexPlans.rbegin()->first >= v) {
        return Fail(stream, "a batch names a vertex buffer the file does not hold");
    }
    const bool modulate2x = Dx::modulate2x.Get();
    std::vector<u8> colourBlock;
    // Each buffer's positions as three floats a vertex, kept for the
    // batches' boxes (none for packed positions).
    std::vector<std::vector<f32>> positions(v);
    for (u32 i = 0; i < v; ++i) {
        const u32 n = stream->ReadU32();
        if (!Ok(stream)) return false;
        auto found = vertexPlans.find(i);
        // Without a batch that names it there is no stride, so neither this buffer nor anything
        // behind it could be read.
        if (found == vertexPlans.end()) return Fail(stream, "a vertex buffer no part uses");
        const BufferPlan& plan = found->second;
        const u32 stride = u32(plan.stride);
        const u64 fileStride = u64(stride) + plan.skipBytes;
        const u64 blocks = plan.colourSets > 1 ? u64(plan.colourSets - 1) : 0;
        // In the file a vertex takes its memory stride, the skipped bytes and 4 bytes for each
        // colour set beyond the first.
        if (u64(n) * (fileStride + 4 * blocks) > stream->Size()) return Fail(stream, "more vertices than the file holds");
        // The front part below is stride - extraBytes in unsigned numbers, which would wrap to a
        // huge read.
        if (plan.extraBytes > stride) return Fail(stream, "a layer layout without room for its coordinates");
        vertexStrides[i] = i32(stride);
        vertexCounts[i] = i32(n);
        u32 usage = 0;
        Texture::MakeCreateFlags(&usage, plan.key & 0xFF, false, false);
        IDirect3DVertexBuffer9* buffer = n ? Device::CreateVertexBuffer(stride * n, usage, nullptr) : nullptr;
        vertexBuffers[i] = buffer;
        u8* data = buffer ? static_cast<u8*>(Device::LockBuffer(buffer)) : nullptr;
        std::vector<u8> scratch;
        if (!data) {
            // No device: the vertices are still read, so the file is checked whole.
            scratch.resize(size_t(stride) * n);
            data = scratch.data();
        }
        const bool colours = plan.colourSets > 0;
        // With nothing to skip and no colours to change, the file's bytes are already the bytes in
        // memory, so one read does for the whole buffer.
        if (plan.skipBytes == 0 && modulate2x) {
            stream->Read(data, stride * n);
        } else {
            // Each vertex is read as front, gap and extra. With stride 44, 8 to skip and 8 extra,
            // that is 36 read, 8 skipped and 8 read: the file's 52 bytes become 44 without a hole.
            const u32 front = stride - plan.extraBytes;
            for (u32 k = 0; k < n && Ok(stream); ++k) {
                u8* vertex = data + size_t(k) * stride;
                stream->Read(vertex, front);
                if (!modulate2x && colours) DoubleColour(vertex + plan.colourOffset);
                Skip(stream, plan.skipBytes);
                stream->Read(vertex + front, plan.extraBytes);
            }
        }
        // Colour sets: block c replaces the colours in the vertices; a set
        // the buffer does not have leaves them as they are.
        i32 c = colourSet;
        if (c > 0 && u64(c) > blocks) {
            Log::Printf("Mesh: colour set %d asked of a buffer with %d, its own colours kept\n", c, plan.colourSets);
            c = 0;
        }
        // Set 0 is the colour in the vertices, so a buffer with three sets has blocks 1 and 2.
        // Blocks not asked for must still be passed over, or the next buffer's count would be read
        // from colour data.
        for (u64 block = 1; block <= blocks && Ok(stream); ++block) {
            if (i32(block) != c) {
                Skip(stream, 4 * n);
                continue;
            }
            colourBlock.resize(size_t(4) * n);
            stream->Read(colourBlock.data(), 4 * n);
            for (u32 k = 0; k < n; ++k) {
                u8* colour = data + size_t(k) * stride + plan.colourOffset;
                std::memcpy(colour, &colourBlock[size_t(k) * 4], 4);
                // The new colour comes raw from the file and overwrites one that was already
                // converted, so it needs the conversion again.
                if (!modulate2x) DoubleColour(colour);
            }
        }
        // Taken while the buffer is still locked, since data points into it and must not be used
        // after the unlock.
        if (!(plan.flags & MeshFlag::kPackedPosition) && stride >= 12) {
            std::vector<f32>& xyz = positions[i];
            xyz.resize(size_t(3) * n);
            for (u32 k = 0; k < n; ++k) std::memcpy(&xyz[3 * size_t(k)], data + size_t(k) * stride, 12);
        }
        if (buffer) {
            Device::UnlockBuffer(buffer);
            buffer->PreLoad();
        }
        // Tested after the unlock, so that a failed read does not leave the buffer locked.
        if (!Ok(stream)) return false;
    }

    // Index buffers.
    const u32 ic = stream->ReadU32();
    if (!Ok(stream)) return false;
    if (u64(ic) * 4 > stream->Size()) return Fail(stream, "more index buffers than the file holds");
    if (!indexKeys.empty() && indexKeys.rbegin()->first >= ic) {
        return Fail(stream, "a batch names an index buffer the file does not hold");
    }
    indexBufferCount = i32(ic);
    indexBuffers = AllocArray<IDirect3DIndexBuffer9*>(ic);
    if (ic && !indexBuffers) return Fail(stream, "out of memory");
    std::vector<std::vector<u16>> indices(ic);
    for (u32 i = 0; i < ic; ++i) {
        const u32 n = stream->ReadU32();
        if (!Ok(stream)) return false;
        if (u64(n) * 2 > stream->Size()) return Fail(stream, "more indices than the file holds");
        std::vector<u16>& list = indices[i];
        list.resize(n);
        for (u32 k = 0; k < n; ++k) list[k] = stream->ReadU16();
        if (!Ok(stream)) return false;
        auto key = indexKeys.find(i);
        u32 usage = 0;
        // Unlike a vertex buffer, an index buffer that no batch names is accepted, because its
        // count alone is enough to read it; it gets key 0.
        Texture::MakeCreateFlags(&usage, key == indexKeys.end() ? 0 : key->second & 0xFF, false, false);
        IDirect3DIndexBuffer9* buffer = n ? Device::CreateIndexBuffer(2 * n, usage, nullptr) : nullptr;
        indexBuffers[i] = buffer;
        if (void* data = buffer ? Device::LockBuffer(buffer) : nullptr) {
            for (u32 k = 0; k < n; ++k) {
                u8* out = static_cast<u8*>(data) + 2 * size_t(k);
                // Written low byte first, the order of 16-bit indices on the device. The list
                // itself stays in memory for the batch checks, which therefore work without a
                // device too.
                out[0] = u8(list[k]);
                out[1] = u8(list[k] >> 8);
            }
            Device::UnlockBuffer(buffer);
            buffer->PreLoad();
        }
    }

    // Every batch against the buffers it names.
    for (i32 gi = 0; gi < groupCount; ++gi) {
        // This has to wait until both kinds of buffer are read, since the file stores the batches
        // ahead of them.
        for (i32 pi = 0; pi < groups[gi].partCount; ++pi) {
            const MeshPart& part = groups[gi].parts[pi];
            for (i32 si = 0; si < part.setCount; ++si) {
                const MeshSet& set = part.sets[si];
                const u32 total = u32(set.batchCounts[0]) + set.batchCounts[1] + set.batchCounts[2];
                for (u32 bi = 0; bi < total; ++bi) {
                    if (!BatchFits(set.batches[bi], *this, indices)) {
                        return Fail(stream, "a batch draws outside its buffers");
                    }
                    BoxBatch(set.batches[bi], positions, indices);
                }
            }
        }
    }

    // Textures: only those a kept layer uses are made.
    const u32 t = stream->ReadU32();
    if (!Ok(stream)) return false;
    if (t > stream->Size()) return Fail(stream, "more textures than the file holds");
    for (i32 index : wantedTextures) {
        if (u32(index) >= t) return Fail(stream, "a layer names a texture the file does not hold");
    }
    textureUsed.assign(t, 0);
    for (i32 index : wantedTextures) textureUsed[size_t(index)] = 1;
    textureCount = i32(t);
    // The extra slots follow the file's textures and stay null here, for the caller to fill: with
    // 5 textures and 2 extra slots, the slots are entries 5 and 6.
    textures = AllocArray<Texture*>(u64(t) + u64(extraSlots));
    if ((t || extraSlots) && !textures) return Fail(stream, "out of memory");
    for (u32 i = 0; i < t; ++i) {
        // An unused texture still has to be stepped over to reach the next one; its entry stays
        // null.
        if (textureUsed[i]) {
            textures[i] = Texture::Load(stream, false);
        } else if (!Texture::Skip(stream)) {
            return Fail(stream, "a texture that cannot be skipped");
        }
        if (!Ok(stream)) return false;
    }
    return true;
}
