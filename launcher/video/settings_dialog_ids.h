// The control ids of the three settings dialogs: game settings (109) and
// its two advanced dialogs, video mode (107) and graphics detail (108).
// Each dialog has OK (kIdOk) and Cancel (kIdCancel) besides.
#pragma once

namespace Launcher {

namespace GameSettingsId {
constexpr int kResource = 109;
constexpr int kAdapter = 1005;
constexpr int kResolution = 1010;
constexpr int kAdapterLabel = 1013;
constexpr int kResolutionLabel = 1019;
constexpr int kBikesLabel = 1052;
constexpr int kBikes = 1053;       // slider 8..20
constexpr int kBikesValue = 1054;  // the count as a number
constexpr int kNetworkLabel = 1055;
constexpr int kFirstNetwork = 1058;  // 1058..1062: the five network types
constexpr int kDetailLabel = 1066;
constexpr int kDetail = 1067;  // slider 0..100
constexpr int kResetDefaults = 1070;
constexpr int kAdvancedVideo = 1072;
constexpr int kAdvancedDetail = 1073;
}  // namespace GameSettingsId

namespace VideoModeId {
constexpr int kResource = 107;
constexpr int kAdapter = 1005;
constexpr int kResolution = 1010;
constexpr int kRefreshRate = 1011;
constexpr int kAdapterLabel = 1013;
constexpr int kAntialiasing = 1014;
constexpr int kColourDepth = 1015;
constexpr int kZDepth = 1016;
constexpr int kHardwareTnl = 1017;
constexpr int kVertexShaders = 1018;
constexpr int kResolutionLabel = 1019;
constexpr int kPixelShaders = 1020;
constexpr int kRefreshRateLabel = 1021;
constexpr int kAntialiasingLabel = 1022;
constexpr int kColourDepthLabel = 1023;
constexpr int kZDepthLabel = 1024;
constexpr int kRetraceSync = 1025;
constexpr int kTripleBuffer = 1026;
constexpr int kResetDefaults = 1070;
}  // namespace VideoModeId

namespace DetailId {
constexpr int kResource = 108;
constexpr int kLayersLabel = 1014;
constexpr int kTrilinear = 1019;
constexpr int kSharpnessLabel = 1021;
constexpr int kBikeDetailLabel = 1025;
constexpr int kRiderDetailLabel = 1026;
constexpr int kSun = 1027;
constexpr int kLayers = 1028;  // slider 1..4
constexpr int kShadowDetailLabel = 1029;
constexpr int kShrink = 1030;  // slider -3..3
constexpr int kDrawDistance = 1031;
constexpr int kTrackDetail = 1032;
constexpr int kBikeDetail = 1033;
constexpr int kSharpness = 1036;  // slider -2..2
constexpr int kRiderDetail = 1037;
constexpr int kShadowDetail = 1038;
constexpr int kShrinkLabel = 1039;
constexpr int kAnisotropic = 1040;
constexpr int kDrawDistanceLabel = 1041;
constexpr int kTrackDetailLabel = 1042;
constexpr int kParticles = 1044;
constexpr int kSkidsLabel = 1045;
constexpr int kSkids = 1046;
constexpr int kReflections = 1047;
constexpr int kWaterTrails = 1048;
constexpr int kDroplets = 1049;
constexpr int kRoadBlur = 1050;
constexpr int kVideos = 1051;
constexpr int kParticlesLabel = 1054;
// The captions over the sliders' ends and middle: fastest, average, prettiest.
constexpr int kFastestLabel = 1060;
constexpr int kAverageLabel = 1061;
constexpr int kPrettiestLabel = 1062;
constexpr int kResetDefaults = 1070;
}  // namespace DetailId

}  // namespace Launcher
