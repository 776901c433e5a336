// Filters copy a rectangle of one image into a rectangle of another,
// converting pixel layouts and, when the sizes differ, resampling. All pixel
// access goes through the image interface, so every filter works between
// any two layouts. The source position steps by an error accumulator: per
// destination column the accumulator grows by the source width and, while it
// is at least the destination width, the source column moves on by one.
#pragma once

#include "core/types.h"

class Image;

class Filter {
public:
    virtual ~Filter() = default;
    // Fills the destination rectangle (dx, dy, dw, dh) from the source
    // rectangle (sx, sy, sw, sh).
    virtual void Apply(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw, i32 sh) = 0;
};

// Nearest-pixel sampling; with equal sizes a pixel-by-pixel conversion.
class Filter_None : public Filter {
public:
    void Apply(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw, i32 sh) override;
};

// A kernel over a support of radius source pixels, scaled by the ratio of
// the sizes; each destination pixel is the weighted mean of the source
// pixels around its source centre.
class Filter_Continuous : public Filter {
public:
    Filter_Continuous(f32 parameter, i32 radius) : parameter_(parameter), radius_(radius) {}
    void Apply(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw, i32 sh) override;
    // The weight of a source pixel at offset (ox, oy) within the support
    // (rx, ry); 256 at the centre.
    virtual i32 Weight(i32 ox, i32 oy, i32 rx, i32 ry) const = 0;

protected:
    f32 parameter_;
    i32 radius_;
};

// A tent over the support.
class Filter_Box : public Filter_Continuous {
public:
    explicit Filter_Box(i32 radius) : Filter_Continuous(0.0f, radius) {}
    i32 Weight(i32 ox, i32 oy, i32 rx, i32 ry) const override;
};

// A Gaussian over the support: 256 e^(-k (ox²/rx² + oy²/ry²)), k the
// parameter.
class Filter_Gauss : public Filter_Continuous {
public:
    Filter_Gauss(f32 parameter, i32 radius) : Filter_Continuous(parameter, radius) {}
    i32 Weight(i32 ox, i32 oy, i32 rx, i32 ry) const override;
};

// Kernels over whole source pixels.
class Filter_Discrete : public Filter {};

// Reduction by repeated 2:1 passes: each output pixel from the three source
// pixels around its source position along an axis, weighted 1, c, 1 (c the
// centre weight rounded), or from the 3 x 3 neighbourhood when both axes
// halve at once (corners 1, edge centres c, centre c² rounded). Equal sizes
// are a plain conversion.
class Filter_Bartlett : public Filter_Discrete {
public:
    explicit Filter_Bartlett(f32 centre) : centre_(centre) {}
    void Apply(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw, i32 sh) override;

private:
    f32 centre_;
};

// Resamples the whole rectangle, then draws each uniform edge column or row
// of a non-wrapping source again from the source's edge, so that a uniform
// border keeps its exact colour. Scale 0 resamples by 2:1 passes (the kept
// Filter_Bartlett), any other scale by the kept Filter_Box.
class Filter_Clamped : public Filter {
public:
    explicit Filter_Clamped(f32 scale) : scale_(scale) {}
    void Apply(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw, i32 sh) override;

private:
    f32 scale_;
};

// Block-level copy between DXT images: DXT1 blocks copied as they stand or
// turned into DXT5 blocks. Falls back to Filter_None when the source's blocks
// no longer match its canvas.
class Filter_DXTn : public Filter {
public:
    void Apply(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw, i32 sh) override;
};

namespace Filters {

// The program's kept instances: the box of radius 1, the Gaussian of
// parameter 5 and radius 2, the 2:1 passes of centre weight 2 ([1, 2, 1] / 4),
// the clamped filter of scale 0, the plain conversion and the block copy.
Filter_Box& Box();
Filter_Gauss& Gauss();
Filter_Bartlett& Bartlett();
Filter_Clamped& Clamped();
Filter_None& None();
Filter_DXTn& Dxtn();

}  // namespace Filters
