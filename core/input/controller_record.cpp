/*
 * Holds the constant action table with the single format record built around it, and converts
 * device identifiers to and from the words and key texts the settings use. InitActionFormat fills
 * the record in place, so Get returns a blank one until that has run. The two portion conversions
 * undo each other, and both the comparison and the encountered key are built on PortionsFromGuid.
 */
#include "core/files/le_bytes.h"
#include "core/input/controller_record.h"

#include <cstdio>
#include <cstring>

namespace ActionFormat {

// A row's position matters as much as its content: stored mappings name an entry by its index, and
// action numbers such as 13 occur twice with different semantics. Inserting or moving a row would
// shift mappings already written.
const ActionEntry kActions[kActionCount] = {
    {0, 0x01039202},  {1, 0x01041203},  {2, 0x01014A04},  {3, 0x01008A01},  {4, 0xFF014201},
    {5, 0xFF044201},  {6, 0xFF044202},  {13, 0x0103D4E0}, {13, 0x810004C8}, {14, 0x01004C04},
    {14, 0x810004D0}, {15, 0x0100CCE4}, {15, 0x810004CB}, {16, 0x0100CCEC}, {16, 0x810004CD},
    {17, 0x81000420}, {18, 0x8100042E}, {7, 0x01000C01},  {7, 0x8100041F},  {8, 0x01000C02},
    {8, 0x8100041E},  {9, 0x8100042D},  {10, 0x8100042C}, {11, 0x01001C03}, {11, 0x81000411},
    {12, 0xFF004400}, {12, 0x81000410}, {19, 0x810004CF}, {20, 0x81000401}, {21, 0x82000300},
    {22, 0x82000304},
};

const Guid kActionMapGuid = {0x436ED8F0u, 0x89CF, 0x472D, {0x8A, 0x07, 0x78, 0x0C, 0x47, 0x95, 0x11, 0x79}};

}  // namespace ActionFormat

namespace {
ActionFormatRecord g_format;
}  // namespace

const ActionFormatRecord& ActionFormat::Get() { return g_format; }

namespace Controls {

void InitActionFormat() {
    using namespace ActionFormat;
    // Starting from a fresh record lets a repeated call give the same result, and leaves mapName
    // zero-filled so that the copy below, limited to one byte less than the array, stays
    // terminated.
    g_format = ActionFormatRecord();
    g_format.size = 328;
    g_format.actionSize = 40;
    g_format.dataSize = 4 * kActionCount;
    g_format.actionCount = kActionCount;
    g_format.actions = kActions;
    g_format.actionMap = kActionMapGuid;
    g_format.genre = 0x01000000;
    g_format.bufferSize = 100;
    g_format.axisMin = -127;
    g_format.axisMax = 127;
    std::strncpy(g_format.mapName, "Velkor2", sizeof(g_format.mapName) - 1);
}

}  // namespace Controls

namespace Controller {

namespace {


}  // namespace

Guid GuidFromPortions(const i32 portions[4]) {
    Guid g;
    g.data1 = u32(portions[0]);
    // portion1 carries two 16-bit fields: 0x11CFD5A0 gives data2 = 0xD5A0 and data3 = 0x11CF.
    g.data2 = u16(u32(portions[1]) & 0xFFFF);
    g.data3 = u16(u32(portions[1]) >> 16);
    LeBytes::StoreU32(g.data4, u32(portions[2]));
    LeBytes::StoreU32(g.data4 + 4, u32(portions[3]));
    return g;
}

void PortionsFromGuid(const Guid& guid, i32 portions[4]) {
    portions[0] = i32(guid.data1);
    portions[1] = i32(u32(guid.data2) | u32(guid.data3) << 16);
    portions[2] = i32(LeBytes::LoadU32(guid.data4));
    portions[3] = i32(LeBytes::LoadU32(guid.data4 + 4));
}

bool SameGuid(const Guid& a, const Guid& b) {
    i32 pa[4], pb[4];
    PortionsFromGuid(a, pa);
    PortionsFromGuid(b, pb);
    return pa[0] == pb[0] && pa[1] == pb[1] && pa[2] == pb[2] && pa[3] == pb[3];
}

std::string CountKey(int player) { return "PCcontrol/" + std::to_string(player) + "/count"; }

std::string PortionKey(int player, int controller, int portion) {
    return "PCcontrol/" + std::to_string(player) + "/controller" + std::to_string(controller) + "/portion" +
           std::to_string(portion);
}

std::string EncounteredKey(const Guid& guid) {
    i32 p[4];
    PortionsFromGuid(guid, p);
    char text[64];
    std::snprintf(text, sizeof text, "GUID-0x%x%x%x%x-encountered", unsigned(u32(p[0])), unsigned(u32(p[1])),
                  unsigned(u32(p[2])), unsigned(u32(p[3])));
    return text;
}

std::string UserName(int player) { return "PLAYER " + std::to_string(player + 1); }

}  // namespace Controller
