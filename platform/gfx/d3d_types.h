// Types and constants of our Direct3D-9-shaped graphics interface.
//
// The numbering of states, formats, pools, usages, lock flags and result codes
// follows Direct3D 9's own, because the graphics code indexes its state caches
// and format tables by those numbers and writes them into logs and settings.
// Everything here is plain data; no platform header is needed to use it.
#pragma once

#include "platform/types.h"

// ---------------------------------------------------------------------------
// Result codes

using HRESULT = i32;

// The codes are written as unsigned hex because a value with bit 31 set does not fit a signed
// literal. The cast keeps the bit pattern, so 0x80004005 becomes -2147467259, and that minus sign
// is what SUCCEEDED and FAILED test.
constexpr HRESULT MakeResult(u32 code) { return static_cast<HRESULT>(code); }
// Tests the sign rather than equality with zero, so S_FALSE (1) counts as success. Comparing a
// result with D3D_OK gives a different answer for such a code.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// D3D_OK and S_OK are both 0 and interchangeable. For the same reason they cannot both be case
// labels of one switch.
inline constexpr HRESULT D3D_OK = 0;
inline constexpr HRESULT S_OK = 0;
// A success code that still carries news: Direct3D's query GetData returns it while the answer is
// not ready. A polling loop must compare with S_FALSE, since FAILED does not see it.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001u);
inline constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057u);
// The Direct3D codes share the high word 0x8876, and the low word is the error's own number:
// 0x0818 is 2072. The sign bit is part of that high word, so they test as failures.
inline constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeResult(0x88760818u);
inline constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = MakeResult(0x88760819u);
inline constexpr HRESULT D3DERR_UNSUPPORTEDALPHAOPERATION = MakeResult(0x8876081Bu);
inline constexpr HRESULT D3DERR_TOOMANYOPERATIONS = MakeResult(0x8876081Du);
inline constexpr HRESULT D3DERR_CONFLICTINGTEXTUREFILTER = MakeResult(0x8876081Eu);
inline constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = MakeResult(0x88760822u);
inline constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MakeResult(0x88760827u);
// This code and the next have low numbers (0x017C is 380, 0x021C is 540), far from the run that
// starts at 2072. A range check on the low word would miss them.
inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeResult(0x8876017Cu);
// Direct3D's answer to a D3DLOCK_DONOTWAIT lock that would have to wait. It is negative, so FAILED
// is true although the same call may succeed later.
inline constexpr HRESULT D3DERR_WASSTILLDRAWING = MakeResult(0x8876021Cu);
inline constexpr HRESULT D3DERR_NOTFOUND = MakeResult(0x88760866u);
// CpuShader::GetFunction returns this when the caller's buffer is smaller than the shader code;
// nothing has been copied at that point.
inline constexpr HRESULT D3DERR_MOREDATA = MakeResult(0x88760867u);
// In Direct3D this means the device is lost and cannot be reset yet, while D3DERR_DEVICENOTRESET
// means it can be reset now. A recovery loop waits on the first and calls Reset on the second.
inline constexpr HRESULT D3DERR_DEVICELOST = MakeResult(0x88760868u);
inline constexpr HRESULT D3DERR_DEVICENOTRESET = MakeResult(0x88760869u);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = MakeResult(0x8876086Au);
inline constexpr HRESULT D3DERR_INVALIDDEVICE = MakeResult(0x8876086Bu);
// The general answer to bad arguments. CpuShader::GetFunction gives it for a null size pointer,
// for example.
inline constexpr HRESULT D3DERR_INVALIDCALL = MakeResult(0x8876086Cu);

// The version the game passes when it creates the Direct3D object.
inline constexpr u32 D3D_SDK_VERSION = 31;

// ---------------------------------------------------------------------------
// Formats

using D3DFORMAT = u32;

// Packs four characters with the first in the lowest byte, so a little-endian machine stores them
// in reading order. 'D','X','T','1' are 0x44, 0x58, 0x54, 0x31 and give 0x31545844.
constexpr u32 MakeFourCC(char a, char b, char c, char d) {
    // The cast to u8 comes first because char may be signed: a character above 0x7F would
    // otherwise widen to a negative number and set the bits of its neighbours. Widening to u32
    // before the shift keeps the top byte out of a signed int's sign bit.
    return static_cast<u32>(static_cast<u8>(a)) | (static_cast<u32>(static_cast<u8>(b)) << 8) |
           (static_cast<u32>(static_cast<u8>(c)) << 16) | (static_cast<u32>(static_cast<u8>(d)) << 24);
}

// Zero, so a value-initialised description starts out with no format chosen.
inline constexpr D3DFORMAT D3DFMT_UNKNOWN = 0;
// Names list the channels from the highest bit down, so little-endian memory holds them the other
// way round: A8R8G8B8 lies as blue, green, red, alpha bytes. This format has three bytes a pixel,
// so a row's length need not be a multiple of four.
inline constexpr D3DFORMAT D3DFMT_R8G8B8 = 20;
inline constexpr D3DFORMAT D3DFMT_A8R8G8B8 = 21;
// X marks bits that take up room but carry no value. The pixel is still 32 bits, and reading the
// top byte as alpha gives whatever was left there.
inline constexpr D3DFORMAT D3DFMT_X8R8G8B8 = 22;
// Sixteen bits split 5-6-5, so full red is 0xF800, full green 0x07E0 and full blue 0x001F. The two
// formats after it keep five bits for green and have a spare or alpha bit on top.
inline constexpr D3DFORMAT D3DFMT_R5G6B5 = 23;
inline constexpr D3DFORMAT D3DFMT_X1R5G5B5 = 24;
inline constexpr D3DFORMAT D3DFMT_A1R5G5B5 = 25;
inline constexpr D3DFORMAT D3DFMT_A4R4G4B4 = 26;
inline constexpr D3DFORMAT D3DFMT_R3G3B2 = 27;
inline constexpr D3DFORMAT D3DFMT_A8 = 28;
inline constexpr D3DFORMAT D3DFMT_A8R3G3B2 = 29;
inline constexpr D3DFORMAT D3DFMT_X4R4G4B4 = 30;
inline constexpr D3DFORMAT D3DFMT_A2B10G10R10 = 31;
// Red and blue change places against D3DFMT_A8R8G8B8: in little-endian memory the bytes run red,
// green, blue, alpha. Copying between the two needs a swap of bytes 0 and 2.
inline constexpr D3DFORMAT D3DFMT_A8B8G8R8 = 32;
inline constexpr D3DFORMAT D3DFMT_X8B8G8R8 = 33;
inline constexpr D3DFORMAT D3DFMT_G16R16 = 34;
inline constexpr D3DFORMAT D3DFMT_A2R10G10B10 = 35;
// Four 16-bit channels make eight bytes a pixel, twice the size of the 8-bit-a-channel formats
// above.
inline constexpr D3DFORMAT D3DFMT_A16B16G16R16 = 36;
// P8 is an index into a palette, not a colour, so the texel means nothing without its palette.
// Here an alpha byte goes with the index.
inline constexpr D3DFORMAT D3DFMT_A8P8 = 40;
inline constexpr D3DFORMAT D3DFMT_P8 = 41;
// L is luminance, which is sampled into red, green and blue alike. L8 and A4L4 take one byte a
// pixel, A8L8 two.
inline constexpr D3DFORMAT D3DFMT_L8 = 50;
inline constexpr D3DFORMAT D3DFMT_A8L8 = 51;
inline constexpr D3DFORMAT D3DFMT_A4L4 = 52;
// Depth formats begin here, and their numbers have gaps, so a loop from 70 to 80 meets values with
// no name in this list. The digits in a name are bit counts: D24X4S4 is 24 depth, 4 unused and 4
// stencil bits, 32 in total.
inline constexpr D3DFORMAT D3DFMT_D16_LOCKABLE = 70;
inline constexpr D3DFORMAT D3DFMT_D32 = 71;
inline constexpr D3DFORMAT D3DFMT_D15S1 = 73;
inline constexpr D3DFORMAT D3DFMT_D24S8 = 75;
inline constexpr D3DFORMAT D3DFMT_D24X8 = 77;
inline constexpr D3DFORMAT D3DFMT_D24X4S4 = 79;
inline constexpr D3DFORMAT D3DFMT_D16 = 80;
inline constexpr D3DFORMAT D3DFMT_VERTEXDATA = 100;
// The width of one index: two bytes here, four for D3DFMT_INDEX32. A draw's byte offset into an
// index buffer depends on it, so index 100 starts at byte 200 or byte 400.
inline constexpr D3DFORMAT D3DFMT_INDEX16 = 101;
inline constexpr D3DFORMAT D3DFMT_INDEX32 = 102;
// From here the values are character codes, not small numbers: DXT1 is 827611204. A table indexed
// directly by format number cannot reach them, so they need a case of their own. DXT data is
// stored in 4x4 blocks, 8 bytes a block for DXT1 and 16 for the others, so a 256x256 DXT1 level is
// 64 * 64 * 8 = 32768 bytes.
inline constexpr D3DFORMAT D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1');
// Laid out like DXT3, as DXT4 is like DXT5; the difference is that the colours are already
// multiplied by alpha, which changes the blend factors that suit them.
inline constexpr D3DFORMAT D3DFMT_DXT2 = MakeFourCC('D', 'X', 'T', '2');
inline constexpr D3DFORMAT D3DFMT_DXT3 = MakeFourCC('D', 'X', 'T', '3');
inline constexpr D3DFORMAT D3DFMT_DXT4 = MakeFourCC('D', 'X', 'T', '4');
inline constexpr D3DFORMAT D3DFMT_DXT5 = MakeFourCC('D', 'X', 'T', '5');
// Two pixels share one U and one V and fill four bytes, ordered Y U Y V. UYVY holds the same data
// ordered U Y V Y.
inline constexpr D3DFORMAT D3DFMT_YUY2 = MakeFourCC('Y', 'U', 'Y', '2');
inline constexpr D3DFORMAT D3DFMT_UYVY = MakeFourCC('U', 'Y', 'V', 'Y');

// ---------------------------------------------------------------------------
// Pools, usages, lock flags, resource types

using D3DPOOL = u32;
// Pools are plain numbers, not flags: MANAGED | SYSTEMMEM would equal SCRATCH. In Direct3D,
// resources of the DEFAULT pool must be released before the device is reset, while those of the
// other pools survive it.
inline constexpr D3DPOOL D3DPOOL_DEFAULT = 0;
inline constexpr D3DPOOL D3DPOOL_MANAGED = 1;
inline constexpr D3DPOOL D3DPOOL_SYSTEMMEM = 2;
inline constexpr D3DPOOL D3DPOOL_SCRATCH = 3;

// Usages are bits to be joined with | and tested with &, unlike the pools above.
inline constexpr u32 D3DUSAGE_RENDERTARGET = 0x00000001;
inline constexpr u32 D3DUSAGE_DEPTHSTENCIL = 0x00000002;
inline constexpr u32 D3DUSAGE_WRITEONLY = 0x00000008;
inline constexpr u32 D3DUSAGE_SOFTWAREPROCESSING = 0x00000010;
inline constexpr u32 D3DUSAGE_DONOTCLIP = 0x00000020;
inline constexpr u32 D3DUSAGE_POINTS = 0x00000040;
inline constexpr u32 D3DUSAGE_RTPATCHES = 0x00000080;
inline constexpr u32 D3DUSAGE_NPATCHES = 0x00000100;
// In Direct3D the DISCARD and NOOVERWRITE locks are meant for resources created with this usage.
// It also makes a DEFAULT-pool texture lockable.
inline constexpr u32 D3DUSAGE_DYNAMIC = 0x00000200;
inline constexpr u32 D3DUSAGE_AUTOGENMIPMAP = 0x00000400;
// Questions CheckDeviceFormat answers about a format beside its creation usage.
inline constexpr u32 D3DUSAGE_QUERY_LEGACYBUMPMAP = 0x00008000;
// The query bits lie above the creation usages, which end at 0x400, so one word can hold both
// kinds and be split by masking.
inline constexpr u32 D3DUSAGE_QUERY_SRGBREAD = 0x00010000;
inline constexpr u32 D3DUSAGE_QUERY_FILTER = 0x00020000;
inline constexpr u32 D3DUSAGE_QUERY_SRGBWRITE = 0x00040000;
inline constexpr u32 D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING = 0x00080000;
inline constexpr u32 D3DUSAGE_QUERY_VERTEXTEXTURE = 0x00100000;
inline constexpr u32 D3DUSAGE_QUERY_WRAPANDMIP = 0x00200000;

// Lock flags are u32 like the usages and reuse some of their values: 0x10 is also
// D3DUSAGE_SOFTWAREPROCESSING. The compiler cannot notice if the two kinds are swapped in a call.
// A surface remembers a read-only lock so that ending it need not mark the surface dirty.
inline constexpr u32 D3DLOCK_READONLY = 0x00000010;
inline constexpr u32 D3DLOCK_NOSYSLOCK = 0x00000800;
// The caller's promise to leave alone the data that queued draws still use, which lets a driver
// return the buffer without waiting. Writing over such data can change what those draws show.
inline constexpr u32 D3DLOCK_NOOVERWRITE = 0x00001000;
// The caller gives up the old contents of the whole buffer, not just of the locked range, so
// whatever is still needed must be written again. BufferStore reports such a lock through
// PendingDiscard.
inline constexpr u32 D3DLOCK_DISCARD = 0x00002000;
inline constexpr u32 D3DLOCK_DONOTWAIT = 0x00004000;
inline constexpr u32 D3DLOCK_NO_DIRTY_UPDATE = 0x00008000;

using D3DRESOURCETYPE = u32;
// Numbering starts at 1, so zero is no resource type. The surface, texture, cube texture, vertex
// buffer and index buffer classes return 1, 3, 5, 6 and 7 from GetType; the volume numbers between
// them keep the later ones at Direct3D's values.
inline constexpr D3DRESOURCETYPE D3DRTYPE_SURFACE = 1;
inline constexpr D3DRESOURCETYPE D3DRTYPE_VOLUME = 2;
inline constexpr D3DRESOURCETYPE D3DRTYPE_TEXTURE = 3;
inline constexpr D3DRESOURCETYPE D3DRTYPE_VOLUMETEXTURE = 4;
inline constexpr D3DRESOURCETYPE D3DRTYPE_CUBETEXTURE = 5;
inline constexpr D3DRESOURCETYPE D3DRTYPE_VERTEXBUFFER = 6;
inline constexpr D3DRESOURCETYPE D3DRTYPE_INDEXBUFFER = 7;

using D3DCUBEMAP_FACES = u32;
// A face number is twice the axis plus one for the negative side: negative Y is 1 * 2 + 1 = 3.
// CpuCubeTexture depends on this order, as it stores surfaces at face * levels + level; with 4
// levels, level 2 of negative Y is entry 14. OpenGL lists its cube faces in the same order.
inline constexpr D3DCUBEMAP_FACES D3DCUBEMAP_FACE_POSITIVE_X = 0;
inline constexpr D3DCUBEMAP_FACES D3DCUBEMAP_FACE_NEGATIVE_X = 1;
inline constexpr D3DCUBEMAP_FACES D3DCUBEMAP_FACE_POSITIVE_Y = 2;
inline constexpr D3DCUBEMAP_FACES D3DCUBEMAP_FACE_NEGATIVE_Y = 3;
inline constexpr D3DCUBEMAP_FACES D3DCUBEMAP_FACE_POSITIVE_Z = 4;
inline constexpr D3DCUBEMAP_FACES D3DCUBEMAP_FACE_NEGATIVE_Z = 5;

// ---------------------------------------------------------------------------
// Devices, presentation, multisampling

using D3DDEVTYPE = u32;
// Device types are alternatives, not flags: HAL renders on the graphics hardware, while REF is
// Direct3D's slow software reference.
inline constexpr D3DDEVTYPE D3DDEVTYPE_HAL = 1;
inline constexpr D3DDEVTYPE D3DDEVTYPE_REF = 2;
inline constexpr D3DDEVTYPE D3DDEVTYPE_SW = 3;
inline constexpr D3DDEVTYPE D3DDEVTYPE_NULLREF = 4;

inline constexpr u32 D3DADAPTER_DEFAULT = 0;

// Behaviour flags of CreateDevice.
inline constexpr u32 D3DCREATE_FPU_PRESERVE = 0x00000002;
inline constexpr u32 D3DCREATE_MULTITHREADED = 0x00000004;
inline constexpr u32 D3DCREATE_PUREDEVICE = 0x00000010;
// This flag and the next two say where vertices are processed and exclude one another; Direct3D's
// CreateDevice expects exactly one of them. The other behaviour flags may be added freely, except
// that PUREDEVICE goes with hardware processing.
inline constexpr u32 D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
inline constexpr u32 D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;
inline constexpr u32 D3DCREATE_MIXED_VERTEXPROCESSING = 0x00000080;

using D3DMULTISAMPLE_TYPE = u32;
// From 2 up the value is the sample count, but 0 and 1 are special cases: NONE means no
// multisampling, and NONMASKABLE leaves the sample count to the quality level. Code that uses the
// value as a count must deal with these two first.
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_NONE = 0;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_NONMASKABLE = 1;
// 2..16: that many samples a pixel.
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_2_SAMPLES = 2;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_3_SAMPLES = 3;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_4_SAMPLES = 4;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_5_SAMPLES = 5;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_6_SAMPLES = 6;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_7_SAMPLES = 7;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_8_SAMPLES = 8;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_9_SAMPLES = 9;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_10_SAMPLES = 10;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_11_SAMPLES = 11;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_12_SAMPLES = 12;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_13_SAMPLES = 13;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_14_SAMPLES = 14;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_15_SAMPLES = 15;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_16_SAMPLES = 16;
// 2..16 are that many samples.

using D3DSWAPEFFECT = u32;
// There is no zero effect, so a zeroed D3DPRESENT_PARAMETERS names no swap effect until one is
// set.
inline constexpr D3DSWAPEFFECT D3DSWAPEFFECT_DISCARD = 1;
inline constexpr D3DSWAPEFFECT D3DSWAPEFFECT_FLIP = 2;
// Keeps the back buffer's contents after presenting, which DISCARD does not promise. In Direct3D
// it requires a single back buffer.
inline constexpr D3DSWAPEFFECT D3DSWAPEFFECT_COPY = 3;

// Intervals are one bit each, not counts: waiting three refreshes is 4 and four is 8, that is 1 <<
// (n - 1). This lets the PresentationIntervals capability hold several of them in one mask.
inline constexpr u32 D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
inline constexpr u32 D3DPRESENT_INTERVAL_ONE = 0x00000001;
inline constexpr u32 D3DPRESENT_INTERVAL_TWO = 0x00000002;
inline constexpr u32 D3DPRESENT_INTERVAL_THREE = 0x00000004;
inline constexpr u32 D3DPRESENT_INTERVAL_FOUR = 0x00000008;
// Presents without waiting for the vertical refresh. It sits in the top bit, so converting the
// interval to a count must test for it before looking at the low bits.
inline constexpr u32 D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

inline constexpr u32 D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;
inline constexpr u32 D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL = 0x00000002;

using D3DBACKBUFFER_TYPE = u32;
inline constexpr D3DBACKBUFFER_TYPE D3DBACKBUFFER_TYPE_MONO = 0;

// Flags to be joined: colour, depth and stencil together are 7. For formats that pack depth and
// stencil into one word, clearing both at once is commonly cheaper than clearing one and keeping
// the other.
inline constexpr u32 D3DCLEAR_TARGET = 0x00000001;
inline constexpr u32 D3DCLEAR_ZBUFFER = 0x00000002;
inline constexpr u32 D3DCLEAR_STENCIL = 0x00000004;

// ---------------------------------------------------------------------------
// Queries

using D3DQUERYTYPE = u32;
// Both types deliver a u32, which is why CpuQuery::GetDataSize can answer 4 without looking at the
// type.
inline constexpr D3DQUERYTYPE D3DQUERYTYPE_EVENT = 8;
inline constexpr D3DQUERYTYPE D3DQUERYTYPE_OCCLUSION = 9;

// END is the lower bit although it comes second in use. An occlusion query is issued with BEGIN
// before the draws and END after them; an event query in Direct3D takes END alone.
inline constexpr u32 D3DISSUE_END = 1u << 0;
inline constexpr u32 D3DISSUE_BEGIN = 1u << 1;
// Has the same value as D3DISSUE_END but belongs to GetData. Without it, polling may wait on
// commands that have not yet been sent to the card.
inline constexpr u32 D3DGETDATA_FLUSH = 1u << 0;

// ---------------------------------------------------------------------------
// Render states (D3DRENDERSTATETYPE numbers)

using D3DRENDERSTATETYPE = u32;
// State numbers are sparse, so a table indexed by them has unused entries. Values are passed as
// u32 whatever they mean: switches, colours, enumerated values, or the bits of a float.
inline constexpr D3DRENDERSTATETYPE D3DRS_ZENABLE = 7;
inline constexpr D3DRENDERSTATETYPE D3DRS_FILLMODE = 8;
inline constexpr D3DRENDERSTATETYPE D3DRS_SHADEMODE = 9;
inline constexpr D3DRENDERSTATETYPE D3DRS_ZWRITEENABLE = 14;
inline constexpr D3DRENDERSTATETYPE D3DRS_ALPHATESTENABLE = 15;
inline constexpr D3DRENDERSTATETYPE D3DRS_LASTPIXEL = 16;
inline constexpr D3DRENDERSTATETYPE D3DRS_SRCBLEND = 19;
inline constexpr D3DRENDERSTATETYPE D3DRS_DESTBLEND = 20;
inline constexpr D3DRENDERSTATETYPE D3DRS_CULLMODE = 22;
inline constexpr D3DRENDERSTATETYPE D3DRS_ZFUNC = 23;
inline constexpr D3DRENDERSTATETYPE D3DRS_ALPHAREF = 24;
inline constexpr D3DRENDERSTATETYPE D3DRS_ALPHAFUNC = 25;
inline constexpr D3DRENDERSTATETYPE D3DRS_DITHERENABLE = 26;
inline constexpr D3DRENDERSTATETYPE D3DRS_ALPHABLENDENABLE = 27;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGENABLE = 28;
inline constexpr D3DRENDERSTATETYPE D3DRS_SPECULARENABLE = 29;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGCOLOR = 34;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGTABLEMODE = 35;
// Fog start, end and density are floats whose bits travel in the u32, so 1.0 is passed as
// 0x3F800000. Converting the number instead of copying its bits would give 1, a float close to
// zero.
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGSTART = 36;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGEND = 37;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGDENSITY = 38;
inline constexpr D3DRENDERSTATETYPE D3DRS_RANGEFOGENABLE = 48;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILENABLE = 52;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILFAIL = 53;
// Taken when the stencil test passes but the depth test fails. STENCILFAIL covers a failed stencil
// test, and STENCILPASS the case where both succeed.
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILZFAIL = 54;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILPASS = 55;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILFUNC = 56;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILREF = 57;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILMASK = 58;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILWRITEMASK = 59;
// The constant colour that texture stages read through D3DTA_TFACTOR and that
// D3DTOP_BLENDFACTORALPHA takes its alpha from.
inline constexpr D3DRENDERSTATETYPE D3DRS_TEXTUREFACTOR = 60;
// The eight states take 128 to 135, right up to D3DRS_CLIPPING at 136, so WRAP0 + n is valid for n
// from 0 to 7.
inline constexpr D3DRENDERSTATETYPE D3DRS_WRAP0 = 128;  // WRAP1..WRAP7 follow
inline constexpr D3DRENDERSTATETYPE D3DRS_CLIPPING = 136;
inline constexpr D3DRENDERSTATETYPE D3DRS_LIGHTING = 137;
inline constexpr D3DRENDERSTATETYPE D3DRS_AMBIENT = 139;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGVERTEXMODE = 140;
inline constexpr D3DRENDERSTATETYPE D3DRS_COLORVERTEX = 141;
inline constexpr D3DRENDERSTATETYPE D3DRS_LOCALVIEWER = 142;
inline constexpr D3DRENDERSTATETYPE D3DRS_NORMALIZENORMALS = 143;
// This and the next three take D3DMCS values, which choose between the material's colour and one
// of the two vertex colours.
inline constexpr D3DRENDERSTATETYPE D3DRS_DIFFUSEMATERIALSOURCE = 145;
inline constexpr D3DRENDERSTATETYPE D3DRS_SPECULARMATERIALSOURCE = 146;
inline constexpr D3DRENDERSTATETYPE D3DRS_AMBIENTMATERIALSOURCE = 147;
inline constexpr D3DRENDERSTATETYPE D3DRS_EMISSIVEMATERIALSOURCE = 148;
inline constexpr D3DRENDERSTATETYPE D3DRS_VERTEXBLEND = 151;
inline constexpr D3DRENDERSTATETYPE D3DRS_CLIPPLANEENABLE = 152;
// The point sizes and the three point-scale factors are floats passed as bits, like the fog
// distances.
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSIZE = 154;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSIZE_MIN = 155;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSPRITEENABLE = 156;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSCALEENABLE = 157;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSCALE_A = 158;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSCALE_B = 159;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSCALE_C = 160;
inline constexpr D3DRENDERSTATETYPE D3DRS_MULTISAMPLEANTIALIAS = 161;
inline constexpr D3DRENDERSTATETYPE D3DRS_MULTISAMPLEMASK = 162;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSIZE_MAX = 166;
inline constexpr D3DRENDERSTATETYPE D3DRS_INDEXEDVERTEXBLENDENABLE = 167;
// A mask of the D3DCOLORWRITEENABLE bits for render target 0; 15 writes every channel and 0 none.
inline constexpr D3DRENDERSTATETYPE D3DRS_COLORWRITEENABLE = 168;
inline constexpr D3DRENDERSTATETYPE D3DRS_TWEENFACTOR = 170;
inline constexpr D3DRENDERSTATETYPE D3DRS_BLENDOP = 171;
inline constexpr D3DRENDERSTATETYPE D3DRS_SCISSORTESTENABLE = 174;
// Depth biases are floats passed as bits. This one is multiplied by the polygon's depth slope, and
// DEPTHBIAS is a constant added on top.
inline constexpr D3DRENDERSTATETYPE D3DRS_SLOPESCALEDEPTHBIAS = 175;
inline constexpr D3DRENDERSTATETYPE D3DRS_ANTIALIASEDLINEENABLE = 176;
// When on, the CCW states below apply to counter-clockwise triangles and the plain stencil states
// to clockwise ones. Reference value and masks have no CCW version and serve both sides.
inline constexpr D3DRENDERSTATETYPE D3DRS_TWOSIDEDSTENCILMODE = 185;
inline constexpr D3DRENDERSTATETYPE D3DRS_CCW_STENCILFAIL = 186;
inline constexpr D3DRENDERSTATETYPE D3DRS_CCW_STENCILZFAIL = 187;
inline constexpr D3DRENDERSTATETYPE D3DRS_CCW_STENCILPASS = 188;
inline constexpr D3DRENDERSTATETYPE D3DRS_CCW_STENCILFUNC = 189;
// The write masks of targets 1 to 3 are not next to that of target 0: target n uses 189 + n for n
// from 1 to 3, while target 0 uses 168. Adding n to D3DRS_COLORWRITEENABLE would hit other states,
// such as D3DRS_TWEENFACTOR for n = 2.
inline constexpr D3DRENDERSTATETYPE D3DRS_COLORWRITEENABLE1 = 190;
inline constexpr D3DRENDERSTATETYPE D3DRS_COLORWRITEENABLE2 = 191;
inline constexpr D3DRENDERSTATETYPE D3DRS_COLORWRITEENABLE3 = 192;
inline constexpr D3DRENDERSTATETYPE D3DRS_BLENDFACTOR = 193;
inline constexpr D3DRENDERSTATETYPE D3DRS_SRGBWRITEENABLE = 194;
inline constexpr D3DRENDERSTATETYPE D3DRS_DEPTHBIAS = 195;
// While this is off, the alpha channel blends with the same factors and operation as the colour;
// the three alpha states below count only when it is on.
inline constexpr D3DRENDERSTATETYPE D3DRS_SEPARATEALPHABLENDENABLE = 206;
inline constexpr D3DRENDERSTATETYPE D3DRS_SRCBLENDALPHA = 207;
inline constexpr D3DRENDERSTATETYPE D3DRS_DESTBLENDALPHA = 208;
// The highest state number, and the reason the table bound is 210. A state added above it needs
// that bound raised too, or it would index past the tables.
inline constexpr D3DRENDERSTATETYPE D3DRS_BLENDOPALPHA = 209;
// Render-state numbers run below this bound; devices keep a table of this size.
inline constexpr u32 kRenderStateCount = 210;

// Values of render states.
inline constexpr u32 D3DZB_FALSE = 0;
inline constexpr u32 D3DZB_TRUE = 1;
inline constexpr u32 D3DZB_USEW = 2;
inline constexpr u32 D3DFILL_POINT = 1;
inline constexpr u32 D3DFILL_WIREFRAME = 2;
inline constexpr u32 D3DFILL_SOLID = 3;
inline constexpr u32 D3DSHADE_FLAT = 1;
inline constexpr u32 D3DSHADE_GOURAUD = 2;
// The name tells which winding is thrown away, not which is kept: CCW drops counter-clockwise
// triangles. OpenGL's front-face setting names the winding of the front instead, so a translation
// must not copy the word across.
inline constexpr u32 D3DCULL_NONE = 1;
inline constexpr u32 D3DCULL_CW = 2;
inline constexpr u32 D3DCULL_CCW = 3;
// The value minus one is a three-bit mask: 1 for less, 2 for equal, 4 for greater. LESSEQUAL is 4,
// and 4 - 1 = 3 = less + equal. OpenGL's comparison constants run in the same order from GL_NEVER,
// so GL_NEVER + (value - 1) translates them.
inline constexpr u32 D3DCMP_NEVER = 1;
inline constexpr u32 D3DCMP_LESS = 2;
inline constexpr u32 D3DCMP_EQUAL = 3;
inline constexpr u32 D3DCMP_LESSEQUAL = 4;
inline constexpr u32 D3DCMP_GREATER = 5;
inline constexpr u32 D3DCMP_NOTEQUAL = 6;
inline constexpr u32 D3DCMP_GREATEREQUAL = 7;
inline constexpr u32 D3DCMP_ALWAYS = 8;
// Factors start at 1, so zero is not D3DBLEND_ZERO. Ordinary transparency pairs SRCALPHA (5) for
// the source with INVSRCALPHA (6) for the destination.
inline constexpr u32 D3DBLEND_ZERO = 1;
inline constexpr u32 D3DBLEND_ONE = 2;
inline constexpr u32 D3DBLEND_SRCCOLOR = 3;
inline constexpr u32 D3DBLEND_INVSRCCOLOR = 4;
inline constexpr u32 D3DBLEND_SRCALPHA = 5;
inline constexpr u32 D3DBLEND_INVSRCALPHA = 6;
inline constexpr u32 D3DBLEND_DESTALPHA = 7;
inline constexpr u32 D3DBLEND_INVDESTALPHA = 8;
inline constexpr u32 D3DBLEND_DESTCOLOR = 9;
inline constexpr u32 D3DBLEND_INVDESTCOLOR = 10;
// For colour the factor is the smaller of source alpha and one minus destination alpha; for alpha
// it is one.
inline constexpr u32 D3DBLEND_SRCALPHASAT = 11;
// Set as the source factor, this and the next one fix both sides in Direct3D: source alpha with
// its inverse here, the reverse for BOTHINVSRCALPHA. The destination factor that was set is then
// ignored.
inline constexpr u32 D3DBLEND_BOTHSRCALPHA = 12;
inline constexpr u32 D3DBLEND_BOTHINVSRCALPHA = 13;
inline constexpr u32 D3DBLEND_BLENDFACTOR = 14;
inline constexpr u32 D3DBLEND_INVBLENDFACTOR = 15;
inline constexpr u32 D3DBLENDOP_ADD = 1;
// Source minus destination; REVSUBTRACT is destination minus source. MIN and MAX compare the two
// colours without applying the blend factors.
inline constexpr u32 D3DBLENDOP_SUBTRACT = 2;
inline constexpr u32 D3DBLENDOP_REVSUBTRACT = 3;
inline constexpr u32 D3DBLENDOP_MIN = 4;
inline constexpr u32 D3DBLENDOP_MAX = 5;
inline constexpr u32 D3DSTENCILOP_KEEP = 1;
inline constexpr u32 D3DSTENCILOP_ZERO = 2;
inline constexpr u32 D3DSTENCILOP_REPLACE = 3;
// The SAT operations clamp and the plain INCR and DECR wrap. In an 8-bit stencil buffer, 255 stays
// 255 under INCRSAT and becomes 0 under INCR.
inline constexpr u32 D3DSTENCILOP_INCRSAT = 4;
inline constexpr u32 D3DSTENCILOP_DECRSAT = 5;
inline constexpr u32 D3DSTENCILOP_INVERT = 6;
inline constexpr u32 D3DSTENCILOP_INCR = 7;
inline constexpr u32 D3DSTENCILOP_DECR = 8;
inline constexpr u32 D3DFOG_NONE = 0;
inline constexpr u32 D3DFOG_EXP = 1;
inline constexpr u32 D3DFOG_EXP2 = 2;
inline constexpr u32 D3DFOG_LINEAR = 3;
inline constexpr u32 D3DMCS_MATERIAL = 0;
inline constexpr u32 D3DMCS_COLOR1 = 1;
inline constexpr u32 D3DMCS_COLOR2 = 2;
// Red is bit 0 here, whereas a D3DCOLOR has blue in its lowest byte, so a write mask cannot be
// built by taking channels in the colour word's order.
inline constexpr u32 D3DCOLORWRITEENABLE_RED = 1u << 0;
inline constexpr u32 D3DCOLORWRITEENABLE_GREEN = 1u << 1;
inline constexpr u32 D3DCOLORWRITEENABLE_BLUE = 1u << 2;
inline constexpr u32 D3DCOLORWRITEENABLE_ALPHA = 1u << 3;

// ---------------------------------------------------------------------------
// Texture-stage states, operations and arguments

using D3DTEXTURESTAGESTATETYPE = u32;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLOROP = 1;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLORARG1 = 2;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLORARG2 = 3;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAOP = 4;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAARG1 = 5;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAARG2 = 6;
// The four matrix entries and the two luminance values further down are floats passed as their
// bits.
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_BUMPENVMAT00 = 7;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_BUMPENVMAT01 = 8;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_BUMPENVMAT10 = 9;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_BUMPENVMAT11 = 10;
// Holds two things: the coordinate set in the low 16 bits and a D3DTSS_TCI mode in the high 16.
// 0x00010002 asks for camera-space normals with index 2, so code that wants the set must mask off
// the upper half.
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_TEXCOORDINDEX = 11;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_BUMPENVLSCALE = 22;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_BUMPENVLOFFSET = 23;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_TEXTURETRANSFORMFLAGS = 24;
// The third argument, used by the operations with three inputs (MULTIPLYADD and LERP). It was
// numbered apart from arguments 1 and 2, so argument n is not COLORARG1 + n - 1 for n = 0.
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLORARG0 = 26;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAARG0 = 27;
// Selects where the stage writes its result, D3DTA_CURRENT or D3DTA_TEMP. A result put in TEMP
// leaves CURRENT as it was for the next stage.
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_RESULTARG = 28;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_CONSTANT = 32;
// One more than D3DTSS_CONSTANT (32), so the state number indexes a table directly. A cache for
// the eight stages has 8 * 33 = 264 entries.
inline constexpr u32 kTextureStageStateCount = 33;
inline constexpr u32 kMaxTextureStages = 8;

inline constexpr u32 D3DTSS_TCI_PASSTHRU = 0x00000000;
inline constexpr u32 D3DTSS_TCI_CAMERASPACENORMAL = 0x00010000;
inline constexpr u32 D3DTSS_TCI_CAMERASPACEPOSITION = 0x00020000;
inline constexpr u32 D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x00030000;
inline constexpr u32 D3DTSS_TCI_SPHEREMAP = 0x00040000;

inline constexpr u32 D3DTTFF_DISABLE = 0;
inline constexpr u32 D3DTTFF_COUNT1 = 1;
inline constexpr u32 D3DTTFF_COUNT2 = 2;
inline constexpr u32 D3DTTFF_COUNT3 = 3;
inline constexpr u32 D3DTTFF_COUNT4 = 4;
// A flag added to a count, not a count itself: 3 | 256 = 259 transforms three coordinates and
// divides by the last. Remove this bit before reading the number.
inline constexpr u32 D3DTTFF_PROJECTED = 256;

// Ends the cascade: the first stage whose colour operation is DISABLE switches off itself and the
// stages after it.
inline constexpr u32 D3DTOP_DISABLE = 1;
inline constexpr u32 D3DTOP_SELECTARG1 = 2;
inline constexpr u32 D3DTOP_SELECTARG2 = 3;
inline constexpr u32 D3DTOP_MODULATE = 4;
inline constexpr u32 D3DTOP_MODULATE2X = 5;
inline constexpr u32 D3DTOP_MODULATE4X = 6;
inline constexpr u32 D3DTOP_ADD = 7;
// With both arguments 0.5, ADD gives 1.0, ADDSIGNED 0.5 (it subtracts 0.5), ADDSIGNED2X 1.0 (twice
// that) and ADDSMOOTH 0.75 (sum minus product).
inline constexpr u32 D3DTOP_ADDSIGNED = 8;
inline constexpr u32 D3DTOP_ADDSIGNED2X = 9;
inline constexpr u32 D3DTOP_SUBTRACT = 10;
inline constexpr u32 D3DTOP_ADDSMOOTH = 11;
inline constexpr u32 D3DTOP_BLENDDIFFUSEALPHA = 12;
// The blend operations compute arg1 * alpha + arg2 * (1 - alpha), and the name says where alpha
// comes from. BLENDTEXTUREALPHAPM leaves out the first multiplication, for textures already
// multiplied by their alpha.
inline constexpr u32 D3DTOP_BLENDTEXTUREALPHA = 13;
inline constexpr u32 D3DTOP_BLENDFACTORALPHA = 14;
inline constexpr u32 D3DTOP_BLENDTEXTUREALPHAPM = 15;
inline constexpr u32 D3DTOP_BLENDCURRENTALPHA = 16;
inline constexpr u32 D3DTOP_PREMODULATE = 17;
// Gives arg1.rgb + arg1.a * arg2.rgb, while MODULATECOLOR_ADDALPHA gives arg1.rgb * arg2.rgb +
// arg1.a. The INV versions use one minus the value of arg1 that is multiplied.
inline constexpr u32 D3DTOP_MODULATEALPHA_ADDCOLOR = 18;
inline constexpr u32 D3DTOP_MODULATECOLOR_ADDALPHA = 19;
inline constexpr u32 D3DTOP_MODULATEINVALPHA_ADDCOLOR = 20;
inline constexpr u32 D3DTOP_MODULATEINVCOLOR_ADDALPHA = 21;
inline constexpr u32 D3DTOP_BUMPENVMAP = 22;
inline constexpr u32 D3DTOP_BUMPENVMAPLUMINANCE = 23;
inline constexpr u32 D3DTOP_DOTPRODUCT3 = 24;
// Computes arg0 + arg1 * arg2. LERP computes arg0 * arg1 + (1 - arg0) * arg2, so there argument 0
// is the weight.
inline constexpr u32 D3DTOP_MULTIPLYADD = 25;
inline constexpr u32 D3DTOP_LERP = 26;

// Separates the source from the two modifier bits below it. An argument of 0x12 is TEXTURE |
// COMPLEMENT: masking gives 2, and the remaining 0x10 inverts the value. Comparing the unmasked
// word with D3DTA_TEXTURE would fail.
inline constexpr u32 D3DTA_SELECTMASK = 0x0000000F;
inline constexpr u32 D3DTA_DIFFUSE = 0x00000000;
// The result of the stage before. Stage 0 has none, so there it reads the diffuse colour.
inline constexpr u32 D3DTA_CURRENT = 0x00000001;
inline constexpr u32 D3DTA_TEXTURE = 0x00000002;
inline constexpr u32 D3DTA_TFACTOR = 0x00000003;
inline constexpr u32 D3DTA_SPECULAR = 0x00000004;
inline constexpr u32 D3DTA_TEMP = 0x00000005;
inline constexpr u32 D3DTA_CONSTANT = 0x00000006;
inline constexpr u32 D3DTA_COMPLEMENT = 0x00000010;
inline constexpr u32 D3DTA_ALPHAREPLICATE = 0x00000020;

// ---------------------------------------------------------------------------
// Sampler states

using D3DSAMPLERSTATETYPE = u32;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_ADDRESSU = 1;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_ADDRESSV = 2;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_ADDRESSW = 3;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_BORDERCOLOR = 4;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MAGFILTER = 5;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MINFILTER = 6;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MIPFILTER = 7;
// A float passed as its bits, unlike its neighbours, which are whole numbers.
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MIPMAPLODBIAS = 8;
// The index of the largest mip level that may be used, so a higher number means a smaller picture:
// 0 allows the full size and 2 skips the two largest levels.
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MAXMIPLEVEL = 9;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MAXANISOTROPY = 10;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_SRGBTEXTURE = 11;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_ELEMENTINDEX = 12;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_DMAPOFFSET = 13;
// One more than D3DSAMP_DMAPOFFSET (13), so the state number indexes a table directly. Sixteen
// samplers make 16 * 14 = 224 entries.
inline constexpr u32 kSamplerStateCount = 14;
inline constexpr u32 kMaxSamplers = 16;

using D3DTEXTUREFILTERTYPE = u32;
// As the mip filter this turns mipmapping off and samples the largest allowed level. OpenGL joins
// the minifying and mip filters in one setting, so both states are needed to translate either.
inline constexpr D3DTEXTUREFILTERTYPE D3DTEXF_NONE = 0;
inline constexpr D3DTEXTUREFILTERTYPE D3DTEXF_POINT = 1;
inline constexpr D3DTEXTUREFILTERTYPE D3DTEXF_LINEAR = 2;
inline constexpr D3DTEXTUREFILTERTYPE D3DTEXF_ANISOTROPIC = 3;

inline constexpr u32 D3DTADDRESS_WRAP = 1;
inline constexpr u32 D3DTADDRESS_MIRROR = 2;
inline constexpr u32 D3DTADDRESS_CLAMP = 3;
inline constexpr u32 D3DTADDRESS_BORDER = 4;
inline constexpr u32 D3DTADDRESS_MIRRORONCE = 5;

// ---------------------------------------------------------------------------
// Transforms, primitives, vertex formats and declarations

using D3DTRANSFORMSTATETYPE = u32;
// The numbers are spread out: the texture matrices take 16 to 23 and world matrix n for vertex
// blending is 256 + n. A table indexed directly by them would be largely empty.
inline constexpr D3DTRANSFORMSTATETYPE D3DTS_VIEW = 2;
inline constexpr D3DTRANSFORMSTATETYPE D3DTS_PROJECTION = 3;
inline constexpr D3DTRANSFORMSTATETYPE D3DTS_TEXTURE0 = 16;  // TEXTURE1..7 follow
inline constexpr D3DTRANSFORMSTATETYPE D3DTS_WORLD = 256;

using D3DPRIMITIVETYPE = u32;
// Draw calls count primitives, not vertices. For n primitives the six types read n, 2n, n + 1, 3n,
// n + 2 and n + 2 vertices in the order listed: ten triangles take 30 as a list and 12 as a strip
// or fan.
inline constexpr D3DPRIMITIVETYPE D3DPT_POINTLIST = 1;
inline constexpr D3DPRIMITIVETYPE D3DPT_LINELIST = 2;
inline constexpr D3DPRIMITIVETYPE D3DPT_LINESTRIP = 3;
inline constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLELIST = 4;
inline constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLESTRIP = 5;
inline constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLEFAN = 6;

// The position types are values of one field, not separate flags: XYZB1 (0x006) equals XYZ |
// XYZRHW. Compare (fvf & D3DFVF_POSITION_MASK) with the wanted type, since testing the XYZ bit
// alone is also true for XYZB1.
inline constexpr u32 D3DFVF_XYZ = 0x002;
inline constexpr u32 D3DFVF_XYZRHW = 0x004;
inline constexpr u32 D3DFVF_XYZB1 = 0x006;
inline constexpr u32 D3DFVF_XYZB2 = 0x008;
inline constexpr u32 D3DFVF_XYZB3 = 0x00A;
inline constexpr u32 D3DFVF_XYZB4 = 0x00C;
inline constexpr u32 D3DFVF_XYZB5 = 0x00E;
// Uses bit 14 beside the XYZ bit, which is why the position mask is 0x400E and not 0x00E.
inline constexpr u32 D3DFVF_XYZW = 0x4002;
inline constexpr u32 D3DFVF_POSITION_MASK = 0x400E;
inline constexpr u32 D3DFVF_NORMAL = 0x010;
inline constexpr u32 D3DFVF_PSIZE = 0x020;
inline constexpr u32 D3DFVF_DIFFUSE = 0x040;
inline constexpr u32 D3DFVF_SPECULAR = 0x080;
// A count from 0 up, not a set of flags: (fvf & 0xF00) >> 8 is the number of coordinate sets. XYZ
// | DIFFUSE | TEX1 is 0x142, and with two floats a set the vertex is 12 + 4 + 8 = 24 bytes.
inline constexpr u32 D3DFVF_TEXCOUNT_MASK = 0xF00;
inline constexpr u32 D3DFVF_LASTBETA_UBYTE4 = 0x1000;
inline constexpr u32 D3DFVF_LASTBETA_D3DCOLOR = 0x8000;
inline constexpr u32 D3DFVF_TEXCOUNT_SHIFT = 8;
inline constexpr u32 D3DFVF_TEX0 = 0x000;
inline constexpr u32 D3DFVF_TEX1 = 0x100;
inline constexpr u32 D3DFVF_TEX2 = 0x200;
inline constexpr u32 D3DFVF_TEX3 = 0x300;
inline constexpr u32 D3DFVF_TEX4 = 0x400;
// Texture coordinate sizes live two bits a set from bit 16.
constexpr u32 D3DFVF_TEXCOORDSIZE1(u32 set) { return 3u << (set * 2 + 16); }
// Two floats is the code 0, so a set with no size given has two coordinates. The codes do not
// follow the sizes: 1, 2, 3 and 4 floats are 3, 0, 1 and 2.
constexpr u32 D3DFVF_TEXCOORDSIZE2(u32 /*set*/) { return 0; }
// For set 1 the shift is 1 * 2 + 16 = 18, giving 0x40000. Sets run from 0 to 7: the last one
// shifts by 30, and set 8 would shift by 32, which is undefined for a u32.
constexpr u32 D3DFVF_TEXCOORDSIZE3(u32 set) { return 1u << (set * 2 + 16); }
constexpr u32 D3DFVF_TEXCOORDSIZE4(u32 set) { return 2u << (set * 2 + 16); }

using D3DDECLTYPE = u8;
// The first four types hold type + 1 floats, so their size is 4 * (type + 1) bytes. That rule ends
// here; D3DCOLOR, the next value, takes four bytes.
inline constexpr D3DDECLTYPE D3DDECLTYPE_FLOAT1 = 0;
inline constexpr D3DDECLTYPE D3DDECLTYPE_FLOAT2 = 1;
inline constexpr D3DDECLTYPE D3DDECLTYPE_FLOAT3 = 2;
inline constexpr D3DDECLTYPE D3DDECLTYPE_FLOAT4 = 3;
// Four bytes in the order of a colour word, delivered to the shader as red, green, blue, alpha
// from 0 to 1. UBYTE4 has the same size but keeps memory order and whole numbers, so 255 arrives
// as 255.0.
inline constexpr D3DDECLTYPE D3DDECLTYPE_D3DCOLOR = 4;
inline constexpr D3DDECLTYPE D3DDECLTYPE_UBYTE4 = 5;
inline constexpr D3DDECLTYPE D3DDECLTYPE_SHORT2 = 6;
inline constexpr D3DDECLTYPE D3DDECLTYPE_SHORT4 = 7;
// The N types are scaled to the unit range: a byte of 255 arrives as 1.0, and a signed short of
// 32767 as 1.0. Picking the type without N would pass the raw whole number.
inline constexpr D3DDECLTYPE D3DDECLTYPE_UBYTE4N = 8;
inline constexpr D3DDECLTYPE D3DDECLTYPE_SHORT2N = 9;
inline constexpr D3DDECLTYPE D3DDECLTYPE_SHORT4N = 10;
inline constexpr D3DDECLTYPE D3DDECLTYPE_USHORT2N = 11;
inline constexpr D3DDECLTYPE D3DDECLTYPE_USHORT4N = 12;
// Three 10-bit numbers in one 32-bit word, with the top two bits unused. DEC3N is the signed and
// scaled counterpart.
inline constexpr D3DDECLTYPE D3DDECLTYPE_UDEC3 = 13;
inline constexpr D3DDECLTYPE D3DDECLTYPE_DEC3N = 14;
inline constexpr D3DDECLTYPE D3DDECLTYPE_FLOAT16_2 = 15;
inline constexpr D3DDECLTYPE D3DDECLTYPE_FLOAT16_4 = 16;
// Belongs to the end marker of a declaration and describes no data.
inline constexpr D3DDECLTYPE D3DDECLTYPE_UNUSED = 17;

inline constexpr u8 D3DDECLMETHOD_DEFAULT = 0;

using D3DDECLUSAGE = u8;
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_POSITION = 0;
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_BLENDWEIGHT = 1;
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_BLENDINDICES = 2;
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_NORMAL = 3;
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_PSIZE = 4;
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_TEXCOORD = 5;
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_TANGENT = 6;
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_BINORMAL = 7;
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_TESSFACTOR = 8;
// A position already in screen space, the declaration's counterpart of D3DFVF_XYZRHW; such
// vertices skip the transform.
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_POSITIONT = 9;
// The usage index tells the two vertex colours apart: 0 is diffuse and 1 specular.
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_COLOR = 10;
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_FOG = 11;
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_DEPTH = 12;
inline constexpr D3DDECLUSAGE D3DDECLUSAGE_SAMPLE = 13;

// One element of a vertex declaration; a list ends with D3DDECL_END().
struct D3DVERTEXELEMENT9 {
    // The input stream the element is read from; 0xFF marks the end of the list. The fields add up
    // to 2 + 2 + 4 = 8 bytes with no padding.
    u16 Stream;
    // In bytes from the start of the vertex within its own stream, so elements of different
    // streams may have the same offset.
    u16 Offset;
    u8 Type;
    u8 Method;
    u8 Usage;
    // Numbers elements of the same usage, such as TEXCOORD 0 and TEXCOORD 1. A shader input is
    // matched by usage and index together.
    u8 UsageIndex;
};
// The values are given by position, so a reordering of the struct's fields would silently change
// the marker. CpuVertexDeclaration keeps this element in its list, so its length is one more than
// the number of real elements.
constexpr D3DVERTEXELEMENT9 D3DDECL_END() { return {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}; }
inline constexpr u32 kMaxVertexElements = 64;

// ---------------------------------------------------------------------------
// Lights and materials

using D3DLIGHTTYPE = u32;
inline constexpr D3DLIGHTTYPE D3DLIGHT_POINT = 1;
inline constexpr D3DLIGHTTYPE D3DLIGHT_SPOT = 2;
inline constexpr D3DLIGHTTYPE D3DLIGHT_DIRECTIONAL = 3;

// ---------------------------------------------------------------------------
// Records

// A colour word: alpha, red, green, blue from the high byte down.
using D3DCOLOR = u32;
// Masks each channel to a byte, so a value that is too large loses its upper bits and cannot spill
// into the next channel: 256 becomes 0, not 255. (255, 128, 64, 32) gives 0xFF804020.
constexpr D3DCOLOR D3DCOLOR_ARGB(u32 a, u32 r, u32 g, u32 b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
constexpr D3DCOLOR D3DCOLOR_XRGB(u32 r, u32 g, u32 b) { return D3DCOLOR_ARGB(0xFF, r, g, b); }

// Floats in the order red, green, blue, alpha, whereas a D3DCOLOR has alpha at the top. Converting
// between them takes each channel by name, not by position.
struct D3DCOLORVALUE {
    f32 r, g, b, a;
};
struct D3DVECTOR {
    f32 x, y, z;
};
// Indexed as row, then column. Direct3D multiplies a row vector from the left, so a translation
// sits in m[3][0] to m[3][2].
struct D3DMATRIX {
    f32 m[4][4];
};
struct D3DRECT {
    i32 x1, y1, x2, y2;
};
// Right and bottom lie just outside the area, so the width is right - left. D3DRECT has the same
// four numbers but is a separate type, and one does not convert to the other.
struct RECT {
    i32 left, top, right, bottom;
};
struct PALETTEENTRY {
    u8 peRed, peGreen, peBlue, peFlags;
};

struct D3DVIEWPORT9 {
    u32 X, Y, Width, Height;
    // Depth 0 to 1 is mapped to MinZ + z * (MaxZ - MinZ). A zeroed viewport therefore puts
    // everything at depth 0; the full range needs MaxZ = 1.
    f32 MinZ, MaxZ;
};

struct D3DMATERIAL9 {
    // The order is diffuse, ambient, specular, while D3DLIGHT9 has diffuse, specular, ambient.
    // Positional initialisers copied from one to the other would swap two colours.
    D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
    f32 Power;
};

struct D3DLIGHT9 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse, Specular, Ambient;
    D3DVECTOR Position, Direction;
    // A point or spot light fades by 1 / (A0 + A1 * d + A2 * d * d) up to Range: with 1, 0 and
    // 0.25, distance 2 gives 1 / 2. Theta and Phi are the inner and outer cone angles of a spot
    // light in radians. A directional light uses none of these.
    f32 Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};

struct D3DDISPLAYMODE {
    u32 Width, Height, RefreshRate;
    D3DFORMAT Format;
};

// The fourteen words of a swap chain's description, in Direct3D's order.
// hDeviceWindow is the platform window (an SDL window) or null.
struct D3DPRESENT_PARAMETERS {
    u32 BackBufferWidth;
    u32 BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    u32 BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    u32 MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    // A pointer, so in a 64-bit build this field takes eight bytes and four bytes of padding come
    // before it. The record is then not an array of equal words and must be read by field name.
    void* hDeviceWindow;
    // A whole number used as a truth value; non-zero is true.
    i32 Windowed;
    i32 EnableAutoDepthStencil;
    // Counts only when EnableAutoDepthStencil is non-zero.
    D3DFORMAT AutoDepthStencilFormat;
    u32 Flags;
    u32 FullScreen_RefreshRateInHz;
    u32 PresentationInterval;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    u32 Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    u32 MultiSampleQuality;
    // Size in pixels, also for the block-compressed formats, whose memory size must be worked out
    // from whole 4x4 blocks.
    u32 Width;
    u32 Height;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    u32 Usage;
    D3DPOOL Pool;
    // In bytes, not vertices; the vertex count depends on the stride.
    u32 Size;
    // Zero when the buffer's layout is given by a vertex declaration instead.
    u32 FVF;
};

struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    u32 Usage;
    D3DPOOL Pool;
    // In bytes: 1200 is 600 indices of D3DFMT_INDEX16 or 300 of D3DFMT_INDEX32.
    u32 Size;
};

struct D3DLOCKED_RECT {
    // Bytes from the start of one row to the next. It may be more than the pixels need, so walk
    // rows by this value and not by width times pixel size. For DXT formats a row is a row of 4x4
    // blocks.
    i32 Pitch;
    void* pBits;
};

struct D3DGUID {
    u32 Data1;
    u16 Data2;
    u16 Data3;
    u8 Data4[8];
};

inline constexpr u32 kMaxDeviceIdentifierString = 512;
struct D3DADAPTER_IDENTIFIER9 {
    char Driver[kMaxDeviceIdentifierString];
    char Description[kMaxDeviceIdentifierString];
    char DeviceName[32];
    u32 DriverVersionLowPart;
    u32 DriverVersionHighPart;
    u32 VendorId;
    u32 DeviceId;
    u32 SubSysId;
    u32 Revision;
    D3DGUID DeviceIdentifier;
    u32 WHQLLevel;
};

// Shader version words.
constexpr u32 D3DVS_VERSION(u32 major, u32 minor) { return 0xFFFE0000u | (major << 8) | minor; }
// The high word tells pixel shaders (0xFFFF) from vertex shaders (0xFFFE), so version 3.0 is
// 0xFFFF0300 here. Versions of the same kind can be compared with < and >=, but a comparison
// between kinds says nothing.
constexpr u32 D3DPS_VERSION(u32 major, u32 minor) { return 0xFFFF0000u | (major << 8) | minor; }
// Ignores the high word, so it serves vertex and pixel versions alike: 0xFFFE0200 gives 2.
constexpr u32 D3DSHADER_VERSION_MAJOR(u32 version) { return (version >> 8) & 0xFF; }
constexpr u32 D3DSHADER_VERSION_MINOR(u32 version) { return version & 0xFF; }

// ---------------------------------------------------------------------------
// Capabilities: the record's fields in Direct3D's order, and the flag bits
// that the capability checks read.

struct D3DVSHADERCAPS2_0 {
    u32 Caps;
    i32 DynamicFlowControlDepth;
    i32 NumTemps;
    i32 StaticFlowControlDepth;
};
struct D3DPSHADERCAPS2_0 {
    u32 Caps;
    i32 DynamicFlowControlDepth;
    i32 NumTemps;
    i32 StaticFlowControlDepth;
    i32 NumInstructionSlots;
};

struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    u32 AdapterOrdinal;
    u32 Caps;
    u32 Caps2;
    u32 Caps3;
    // A mask of D3DPRESENT_INTERVAL bits. DEFAULT is 0 and so cannot be found by testing for it.
    u32 PresentationIntervals;
    u32 CursorCaps;
    u32 DevCaps;
    u32 PrimitiveMiscCaps;
    u32 RasterCaps;
    u32 ZCmpCaps;
    u32 SrcBlendCaps;
    u32 DestBlendCaps;
    u32 AlphaCmpCaps;
    u32 ShadeCaps;
    u32 TextureCaps;
    u32 TextureFilterCaps;
    u32 CubeTextureFilterCaps;
    u32 VolumeTextureFilterCaps;
    u32 TextureAddressCaps;
    u32 VolumeTextureAddressCaps;
    u32 LineCaps;
    u32 MaxTextureWidth;
    u32 MaxTextureHeight;
    u32 MaxVolumeExtent;
    u32 MaxTextureRepeat;
    u32 MaxTextureAspectRatio;
    u32 MaxAnisotropy;
    f32 MaxVertexW;
    f32 GuardBandLeft;
    f32 GuardBandTop;
    f32 GuardBandRight;
    f32 GuardBandBottom;
    f32 ExtentsAdjust;
    u32 StencilCaps;
    // Two things in one word: the low 16 bits are the number of texture coordinate sets, read with
    // D3DFVFCAPS_TEXCOORDCOUNTMASK, and flags lie above them.
    u32 FVFCaps;
    u32 TextureOpCaps;
    u32 MaxTextureBlendStages;
    // How many textures can be bound at once in the fixed pipeline. It is separate from
    // MaxTextureBlendStages, as a stage can work without a texture.
    u32 MaxSimultaneousTextures;
    u32 VertexProcessingCaps;
    u32 MaxActiveLights;
    u32 MaxUserClipPlanes;
    u32 MaxVertexBlendMatrices;
    u32 MaxVertexBlendMatrixIndex;
    f32 MaxPointSize;
    u32 MaxPrimitiveCount;
    // In Direct3D a value of 0xFFFF means that 32-bit indices are not supported.
    u32 MaxVertexIndex;
    u32 MaxStreams;
    u32 MaxStreamStride;
    // A full version word with 0xFFFE in the high half; compare it with a D3DVS_VERSION result,
    // not with a plain major number.
    u32 VertexShaderVersion;
    u32 MaxVertexShaderConst;
    u32 PixelShaderVersion;
    f32 PixelShader1xMaxValue;
    u32 DevCaps2;
    f32 MaxNpatchTessellationLevel;
    u32 Reserved5;
    u32 MasterAdapterOrdinal;
    u32 AdapterOrdinalInGroup;
    u32 NumberOfAdaptersInGroup;
    u32 DeclTypes;
    u32 NumSimultaneousRTs;
    u32 StretchRectFilterCaps;
    D3DVSHADERCAPS2_0 VS20Caps;
    D3DPSHADERCAPS2_0 PS20Caps;
    u32 VertexTextureFilterCaps;
    u32 MaxVShaderInstructionsExecuted;
    u32 MaxPShaderInstructionsExecuted;
    u32 MaxVertexShader30InstructionSlots;
    u32 MaxPixelShader30InstructionSlots;
};

// Caps
inline constexpr u32 D3DCAPS_READ_SCANLINE = 0x00020000;
// Caps2
inline constexpr u32 D3DCAPS2_FULLSCREENGAMMA = 0x00020000;
// Capability bits have meaning only for their own field. FULLSCREENGAMMA in Caps2 has the same
// value as READ_SCANLINE in Caps, so testing the wrong word compiles and gives a wrong answer.
inline constexpr u32 D3DCAPS2_CANCALIBRATEGAMMA = 0x00100000;
inline constexpr u32 D3DCAPS2_CANMANAGERESOURCE = 0x10000000;
inline constexpr u32 D3DCAPS2_DYNAMICTEXTURES = 0x20000000;
inline constexpr u32 D3DCAPS2_CANAUTOGENMIPMAP = 0x40000000;
// Caps3
inline constexpr u32 D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD = 0x00000020;
inline constexpr u32 D3DCAPS3_LINEAR_TO_SRGB_PRESENTATION = 0x00000080;
inline constexpr u32 D3DCAPS3_COPY_TO_VIDMEM = 0x00000100;
inline constexpr u32 D3DCAPS3_COPY_TO_SYSTEMMEM = 0x00000200;
// DevCaps
inline constexpr u32 D3DDEVCAPS_EXECUTESYSTEMMEMORY = 0x00000010;
inline constexpr u32 D3DDEVCAPS_TLVERTEXSYSTEMMEMORY = 0x00000040;
inline constexpr u32 D3DDEVCAPS_TLVERTEXVIDEOMEMORY = 0x00000080;
inline constexpr u32 D3DDEVCAPS_TEXTURESYSTEMMEMORY = 0x00000100;
inline constexpr u32 D3DDEVCAPS_TEXTUREVIDEOMEMORY = 0x00000200;
inline constexpr u32 D3DDEVCAPS_DRAWPRIMTLVERTEX = 0x00000400;
inline constexpr u32 D3DDEVCAPS_CANRENDERAFTERFLIP = 0x00000800;
inline constexpr u32 D3DDEVCAPS_DRAWPRIMITIVES2 = 0x00002000;
inline constexpr u32 D3DDEVCAPS_DRAWPRIMITIVES2EX = 0x00008000;
inline constexpr u32 D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
inline constexpr u32 D3DDEVCAPS_HWRASTERIZATION = 0x00080000;
inline constexpr u32 D3DDEVCAPS_PUREDEVICE = 0x00100000;
// PrimitiveMiscCaps
inline constexpr u32 D3DPMISCCAPS_MASKZ = 0x00000002;
inline constexpr u32 D3DPMISCCAPS_CULLNONE = 0x00000010;
inline constexpr u32 D3DPMISCCAPS_CULLCW = 0x00000020;
inline constexpr u32 D3DPMISCCAPS_CULLCCW = 0x00000040;
inline constexpr u32 D3DPMISCCAPS_COLORWRITEENABLE = 0x00000080;
inline constexpr u32 D3DPMISCCAPS_CLIPTLVERTS = 0x00000200;
inline constexpr u32 D3DPMISCCAPS_BLENDOP = 0x00000800;
inline constexpr u32 D3DPMISCCAPS_SEPARATEALPHABLEND = 0x00020000;
// RasterCaps
inline constexpr u32 D3DPRASTERCAPS_DITHER = 0x00000001;
inline constexpr u32 D3DPRASTERCAPS_ZTEST = 0x00000010;
inline constexpr u32 D3DPRASTERCAPS_FOGVERTEX = 0x00000080;
inline constexpr u32 D3DPRASTERCAPS_FOGTABLE = 0x00000100;
inline constexpr u32 D3DPRASTERCAPS_MIPMAPLODBIAS = 0x00002000;
inline constexpr u32 D3DPRASTERCAPS_FOGRANGE = 0x00010000;
inline constexpr u32 D3DPRASTERCAPS_ANISOTROPY = 0x00020000;
inline constexpr u32 D3DPRASTERCAPS_WFOG = 0x00100000;
inline constexpr u32 D3DPRASTERCAPS_ZFOG = 0x00200000;
inline constexpr u32 D3DPRASTERCAPS_SCISSORTEST = 0x01000000;
inline constexpr u32 D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS = 0x02000000;
inline constexpr u32 D3DPRASTERCAPS_DEPTHBIAS = 0x04000000;
// Compare caps (ZCmpCaps, AlphaCmpCaps)
inline constexpr u32 D3DPCMPCAPS_NEVER = 0x01;
// Bit n - 1 stands for D3DCMP n: LESSEQUAL is 4, so its bit is 1 << 3 = 0x08.
inline constexpr u32 D3DPCMPCAPS_LESS = 0x02;
inline constexpr u32 D3DPCMPCAPS_EQUAL = 0x04;
inline constexpr u32 D3DPCMPCAPS_LESSEQUAL = 0x08;
inline constexpr u32 D3DPCMPCAPS_GREATER = 0x10;
inline constexpr u32 D3DPCMPCAPS_NOTEQUAL = 0x20;
inline constexpr u32 D3DPCMPCAPS_GREATEREQUAL = 0x40;
inline constexpr u32 D3DPCMPCAPS_ALWAYS = 0x80;
// Blend caps (SrcBlendCaps, DestBlendCaps): bit n-1 for D3DBLEND n
inline constexpr u32 D3DPBLENDCAPS_ZERO = 0x0001;
inline constexpr u32 D3DPBLENDCAPS_ONE = 0x0002;
inline constexpr u32 D3DPBLENDCAPS_SRCCOLOR = 0x0004;
inline constexpr u32 D3DPBLENDCAPS_INVSRCCOLOR = 0x0008;
inline constexpr u32 D3DPBLENDCAPS_SRCALPHA = 0x0010;
inline constexpr u32 D3DPBLENDCAPS_INVSRCALPHA = 0x0020;
inline constexpr u32 D3DPBLENDCAPS_DESTALPHA = 0x0040;
inline constexpr u32 D3DPBLENDCAPS_INVDESTALPHA = 0x0080;
inline constexpr u32 D3DPBLENDCAPS_DESTCOLOR = 0x0100;
inline constexpr u32 D3DPBLENDCAPS_INVDESTCOLOR = 0x0200;
inline constexpr u32 D3DPBLENDCAPS_SRCALPHASAT = 0x0400;
inline constexpr u32 D3DPBLENDCAPS_BOTHSRCALPHA = 0x0800;
inline constexpr u32 D3DPBLENDCAPS_BOTHINVSRCALPHA = 0x1000;
// Bit 13 is D3DBLEND_BLENDFACTOR (14) by the rule above. In Direct3D it covers INVBLENDFACTOR (15)
// as well, so the rule must not be used for 15.
inline constexpr u32 D3DPBLENDCAPS_BLENDFACTOR = 0x2000;
// ShadeCaps
inline constexpr u32 D3DPSHADECAPS_COLORGOURAUDRGB = 0x00000008;
inline constexpr u32 D3DPSHADECAPS_SPECULARGOURAUDRGB = 0x00000200;
inline constexpr u32 D3DPSHADECAPS_ALPHAGOURAUDBLEND = 0x00004000;
inline constexpr u32 D3DPSHADECAPS_FOGGOURAUD = 0x00080000;
// TextureCaps
inline constexpr u32 D3DPTEXTURECAPS_PERSPECTIVE = 0x00000001;
// A restriction, not an ability: when set, texture sizes must be powers of two. SQUAREONLY and
// CUBEMAP_POW2 limit in the same way. If NONPOW2CONDITIONAL is set too, other sizes are allowed
// under conditions such as clamped addressing and no mipmaps.
inline constexpr u32 D3DPTEXTURECAPS_POW2 = 0x00000002;
inline constexpr u32 D3DPTEXTURECAPS_ALPHA = 0x00000004;
inline constexpr u32 D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;
inline constexpr u32 D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE = 0x00000040;
inline constexpr u32 D3DPTEXTURECAPS_ALPHAPALETTE = 0x00000080;
inline constexpr u32 D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x00000100;
inline constexpr u32 D3DPTEXTURECAPS_PROJECTED = 0x00000400;
inline constexpr u32 D3DPTEXTURECAPS_CUBEMAP = 0x00000800;
inline constexpr u32 D3DPTEXTURECAPS_VOLUMEMAP = 0x00002000;
inline constexpr u32 D3DPTEXTURECAPS_MIPMAP = 0x00004000;
inline constexpr u32 D3DPTEXTURECAPS_MIPVOLUMEMAP = 0x00008000;
inline constexpr u32 D3DPTEXTURECAPS_MIPCUBEMAP = 0x00010000;
inline constexpr u32 D3DPTEXTURECAPS_CUBEMAP_POW2 = 0x00020000;
// Texture filter caps
inline constexpr u32 D3DPTFILTERCAPS_MINFPOINT = 0x00000100;
// Minifying filters start at bit 8, mip filters at 16 and magnifying filters at 24, plus the
// D3DTEXF number less one. Magnifying with LINEAR (2) is bit 24 + 1, or 0x02000000.
inline constexpr u32 D3DPTFILTERCAPS_MINFLINEAR = 0x00000200;
inline constexpr u32 D3DPTFILTERCAPS_MINFANISOTROPIC = 0x00000400;
inline constexpr u32 D3DPTFILTERCAPS_MIPFPOINT = 0x00010000;
inline constexpr u32 D3DPTFILTERCAPS_MIPFLINEAR = 0x00020000;
inline constexpr u32 D3DPTFILTERCAPS_MAGFPOINT = 0x01000000;
inline constexpr u32 D3DPTFILTERCAPS_MAGFLINEAR = 0x02000000;
inline constexpr u32 D3DPTFILTERCAPS_MAGFANISOTROPIC = 0x04000000;
// Texture address caps
inline constexpr u32 D3DPTADDRESSCAPS_WRAP = 0x01;
inline constexpr u32 D3DPTADDRESSCAPS_MIRROR = 0x02;
inline constexpr u32 D3DPTADDRESSCAPS_CLAMP = 0x04;
inline constexpr u32 D3DPTADDRESSCAPS_BORDER = 0x08;
inline constexpr u32 D3DPTADDRESSCAPS_INDEPENDENTUV = 0x10;
// Breaks the pattern of the first four, where bit n - 1 stands for D3DTADDRESS n. MIRRORONCE is 5,
// but 0x10 is taken by INDEPENDENTUV, so its bit is 0x20.
inline constexpr u32 D3DPTADDRESSCAPS_MIRRORONCE = 0x20;
// StencilCaps
inline constexpr u32 D3DSTENCILCAPS_KEEP = 0x01;
// Bit n - 1 for D3DSTENCILOP n, from KEEP (1) at 0x01 to DECR (8) at 0x80. TWOSIDED is no
// operation; it reports D3DRS_TWOSIDEDSTENCILMODE.
inline constexpr u32 D3DSTENCILCAPS_ZERO = 0x02;
inline constexpr u32 D3DSTENCILCAPS_REPLACE = 0x04;
inline constexpr u32 D3DSTENCILCAPS_INCRSAT = 0x08;
inline constexpr u32 D3DSTENCILCAPS_DECRSAT = 0x10;
inline constexpr u32 D3DSTENCILCAPS_INVERT = 0x20;
inline constexpr u32 D3DSTENCILCAPS_INCR = 0x40;
inline constexpr u32 D3DSTENCILCAPS_DECR = 0x80;
inline constexpr u32 D3DSTENCILCAPS_TWOSIDED = 0x100;
// TextureOpCaps: bit n-1 for D3DTOP n
constexpr u32 D3DTEXOPCAPS(u32 op) { return 1u << (op - 1); }
// Operations start at 1, so DISABLE takes bit 0 and MODULATE (4) takes 0x08. The highest
// operation, LERP (26), is bit 25 and still fits the word; operation 0 has no bit and must not be
// passed.
inline constexpr u32 D3DTEXOPCAPS_DISABLE = D3DTEXOPCAPS(D3DTOP_DISABLE);
inline constexpr u32 D3DTEXOPCAPS_SELECTARG1 = D3DTEXOPCAPS(D3DTOP_SELECTARG1);
inline constexpr u32 D3DTEXOPCAPS_SELECTARG2 = D3DTEXOPCAPS(D3DTOP_SELECTARG2);
inline constexpr u32 D3DTEXOPCAPS_MODULATE = D3DTEXOPCAPS(D3DTOP_MODULATE);
inline constexpr u32 D3DTEXOPCAPS_MODULATE2X = D3DTEXOPCAPS(D3DTOP_MODULATE2X);
inline constexpr u32 D3DTEXOPCAPS_MODULATE4X = D3DTEXOPCAPS(D3DTOP_MODULATE4X);
inline constexpr u32 D3DTEXOPCAPS_ADD = D3DTEXOPCAPS(D3DTOP_ADD);
// VertexProcessingCaps
inline constexpr u32 D3DVTXPCAPS_TEXGEN = 0x00000001;
inline constexpr u32 D3DVTXPCAPS_MATERIALSOURCE7 = 0x00000002;
inline constexpr u32 D3DVTXPCAPS_DIRECTIONALLIGHTS = 0x00000008;
inline constexpr u32 D3DVTXPCAPS_POSITIONALLIGHTS = 0x00000010;
inline constexpr u32 D3DVTXPCAPS_LOCALVIEWER = 0x00000020;
// FVFCaps
inline constexpr u32 D3DFVFCAPS_TEXCOORDCOUNTMASK = 0x0000FFFF;
// A flag above the 16-bit count in the same word, so the count must be masked out before it is
// compared.
inline constexpr u32 D3DFVFCAPS_PSIZE = 0x00100000;
// DevCaps2
inline constexpr u32 D3DDEVCAPS2_STREAMOFFSET = 0x00000001;
