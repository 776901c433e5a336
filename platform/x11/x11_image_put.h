// Puts frames made in memory into an SDL window on X, through a server
// connection of its own (shared memory where the server has it and sees
// ours, plain requests otherwise), beside whatever SDL and GL do on theirs.
//
// A software rasteriser's swap waits until everything queued by any of its
// contexts is rasterised, the next frame's draws included; a frame read
// into memory as soon as its own draws are done and put from there waits
// for nothing else.
#pragma once

struct SDL_Window;

namespace Plat::X11 {

class WindowImage {
public:
    WindowImage() = default;
    ~WindowImage() { Close(); }
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    // Connects to the window's server; false when the window is not on X or
    // its pixels are not 32 bits of blue, green, red and one unused byte.
    bool Open(SDL_Window* window);
    void Close();
    bool IsOpen() const { return display_ != nullptr; }

    // Makes the images `width` x `height` (nothing when they are already);
    // false when their memory cannot be had.
    bool Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Pitch() const { return pitch_; }
    // The pixels of the image to fill next, rows from the top, `Pitch()`
    // bytes apart, each pixel blue, green, red and a byte the window does
    // not show. Waits, if need be, until the server has read what was put
    // from them last (there are two images, put in turn).
    unsigned char* NextPixels();
    // Sends the image just filled into the window's top left corner; the
    // server copies it while the next one is filled.
    bool Put();

private:
    struct Image {
        void* image = nullptr;  // ::XImage*
        void* shm = nullptr;    // XShmSegmentInfo*, when the memory is shared
        bool inFlight = false;  // put, and the server has not said it has read it
    };
    bool MakeImage(Image* image, int width, int height);
    void FreeImage(Image* image);
    void FreeImages();
    void TakeCompletions(bool wait);

    void* display_ = nullptr;  // ::Display*, Xlib's types stay in the source
    unsigned long window_ = 0;
    void* visual_ = nullptr;
    int depth_ = 0;
    void* gc_ = nullptr;
    bool canShare_ = false;
    int completionEvent_ = 0;
    Image images_[2];
    int next_ = 0;
    int width_ = 0, height_ = 0, pitch_ = 0;
};

}  // namespace Plat::X11
