// Card settings files: which headers match an adapter, and the settings of
// the matching files applied through the file system.
#include <gtest/gtest.h>

#include <string>

#include "graphics/adapters.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/temp_mounts.h"

namespace {

const CardConfig::Identity kAdapter{0x10DE, 0x0322, 0x1234, 0xA1, 0x0001000E, 0x00060004};

bool Matches(const std::string& text, size_t* start = nullptr) {
    size_t s = 0;
    const bool m = CardConfig::MatchHeader(text.data(), text.size(), kAdapter, &s);
    if (start) *start = s;
    return m;
}

TEST(CardHeader, MatchesByTable) {
    struct Case {
        const char* header;
        bool match;
    };
    const Case cases[] = {
        {"VendorId=0x10DE\n-\n", true},
        {"VendorId = 0x10de\nDeviceId = 0x0300-0x033F\n-\n", true},           // device in a range
        {"VendorId=0x1002\nDeviceId=0x0300-0x033F\n-\n", false},              // another vendor
        {"DeviceId=0x0300,0x033F\n-\n", true},                                 // device alone, comma range
        {"DeviceId=0x0300 - 0x0310\n-\n", false},                              // blanks around the dash
        {"DeviceId=0x0100\nDeviceId=0x0322\n-\n", true},                       // either line may match
        {"DeviceId=0x0322\nDeviceId=0x0100\n-\n", true},                       // a miss never undoes a match
        {"DriverVersionLow=0x0001000E\nDriverVersionHigh=0x00060004\n-\n", false},  // driver lines alone
        {"VendorId=0x10DE\nDriverVersionLow=0-5\n-\n", false},                 // driver outside its range
        {"vendorid=4318\nREVISION=0241\n-\n", true},                           // any case; decimal and octal
        {"VendorId=0x10DE # nVidia-like\n-\n", true},                          // comment cut first
        {"VendorId=0x10DE\n", false},                                          // no separator: nothing loads
        {"VendorId=0x10DE\n -\n", false},                                      // a blank first is no separator
        {"VendorId=0x10DE\n-x\n", false},                                      // "-x" is no separator
        {"VendorId=0x10DE\n- comment\n", true},
        {"Colour=7\nVendorId=0x10DE\n-\n", true},                              // unknown keys are ignored
        {"no equals sign here\nSubSysId=0x1234\n-\n", true},
        {"VendorId=0x10DE\r\nDeviceId=0x0322\r\n-\r\n", true},                 // CR LF line ends
    };
    for (const Case& c : cases) EXPECT_EQ(Matches(c.header), c.match) << c.header;
}

TEST(CardHeader, SettingsStartAfterTheSeparator) {
    size_t start = 0;
    const std::string text = "VendorId=0x10DE\n-\ndx/max_vmem = 32\n";
    ASSERT_TRUE(Matches(text, &start));
    EXPECT_EQ(text.substr(start), "dx/max_vmem = 32\n");
}

TEST(CardHeader, OverlongLinesGoOnAsTheNextLine) {
    // 255 characters end a line; the rest is read as a line of its own.
    const std::string pad(255, 'x');
    EXPECT_TRUE(Matches(pad + "VendorId=0x10DE\n-\n"));
}

class CardFiles : public GfxTest::GraphicsTest {};

TEST_F(CardFiles, MatchingFilesAreAppliedAndOthersAreNot) {
    TempMounts mounts("cards");
    mounts.Put("pcdata/cards/ours.cfg", "VendorId=0x1D0F\nDeviceId=0x0100-0x01FF\n-\ndx/max_vmem = 64\n");
    mounts.Put("pcdata/cards/theirs.cfg", "VendorId=0x1002\n-\ndx/multitexture = 1\n");
    mounts.Put("pcdata/cards/broken.cfg", "VendorId=0x1D0F\nFrobnicate=3\n");
    mounts.Put("pcdata/cards/notes.txt", "VendorId=0x1D0F\n-\ndx/videos = off\n");
    Start();
    EXPECT_EQ(Dx::maxVmem.value, 64);
    EXPECT_EQ(Dx::multitexture.value, 4);
    EXPECT_TRUE(Dx::videos.Get());
    EXPECT_TRUE(LogHas("Reading config files for device #0:\n"));
    EXPECT_TRUE(LogHas("\tChecking ours.cfg\n\t\tLoading this config\n"));
    EXPECT_TRUE(LogHas("\t\tUnknown driver identifier 'Frobnicate'\n"));
    EXPECT_FALSE(Dx::maxVmem.IsModified());  // card settings are not the user's
}

TEST_F(CardFiles, ACardFileCannotSwitchOnWhatTheCardLacks) {
    TempMounts mounts("cards_caps");
    mounts.Put("pcdata/cards/ours.cfg", "VendorId=0x1D0F\n-\ndx/pixel_shader = on\n");
    Start(Gfx::CapsProfile::Full().WithoutPixelShaders());
    EXPECT_FALSE(Dx::pixelShader.Get());
}

}  // namespace
