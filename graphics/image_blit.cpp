// The general copy between images, through the program's default filter.
#include "graphics/image.h"
#include "graphics/image_filter.h"

bool Image::Blit(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw, i32 sh) {
    // The source size is settled first because a zero destination size takes it over: with sx 16
    // in a source 64 wide, sw becomes 48 and then so does dw.
    if (sw == 0) sw = src.Width() - sx;
    if (sh == 0) sh = src.Height() - sy;
    if (dw == 0) dw = sw;
    if (dh == 0) dh = sh;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return false;
    if ((dst.Width() <= 0 || dst.Height() <= 0) && !dst.Create(dx + dw, dy + dh, 0, nullptr)) return false;
    Filters::Gauss().Apply(dst, dx, dy, dw, dh, src, sx, sy, sw, sh);
    return true;
}
