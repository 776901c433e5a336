// Fuzz target of the movie reader: any bytes are opened as a movie, and
// when they open, every frame is decoded and copied out as 5-6-5 pixels
// (into a buffer of exactly the picture's size) and the movie is wrapped
// round once, so that a damaged file can neither make the decoder read or
// write outside its buffers nor claim a picture the texture cannot hold. The
// corpus in corpus/movie (written by our movie encoder: velkor_video
// --corpus) is replayed by the test below; built with -DVELKOR_FUZZ_MOVIE and
// -fsanitize=fuzzer it is a libFuzzer target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video/movie_decoder.h"
#include "tests/support/fuzz_corpus.h"

namespace movie_fuzz {

// Returns the frames decoded with a picture, or -1 when the bytes did not open.
int FuzzOne(const u8* data, size_t size) {
    std::string error;
    Plat::Movie* movie = Plat::OpenMovieBytes(data, size, &error);
    if (!movie) return -1;
    const Plat::MovieInfo info = Plat::Info(movie);
    std::vector<u8> pixels(size_t(info.width) * 2 * info.height);
    int pictures = 0;
    for (u32 n = 0; n <= info.frameCount; ++n) {
        if (Plat::DecodeFrame(movie)) {
            Plat::CopyFrameRgb565(movie, pixels.data(), info.width * 2, info.height);
            ++pictures;
        }
        Plat::NextFrame(movie, n + 1 == info.frameCount);
    }
    Plat::CloseMovie(movie);
    return pictures;
}

TEST(MovieFuzz, TheCorpusOpensOrIsRefusedWithoutReadingOutsideIt) {
    int files = 0, opened = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("movie")) {
        const int pictures = FuzzOne(bytes.data(), bytes.size());
        if (name == "good.vid" || name == "garbage_after.vid") {
            EXPECT_EQ(pictures, 7) << name;  // six frames and the first again
        }
        if (name == "not_ogg.vid" || name == "empty.vid") {
            EXPECT_EQ(pictures, -1) << name;
        }
        opened += pictures >= 0;
        ++files;
    }
    EXPECT_GE(files, 9);
    EXPECT_GE(opened, 4);
}

}  // namespace movie_fuzz

#ifdef VELKOR_FUZZ_MOVIE
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    movie_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
