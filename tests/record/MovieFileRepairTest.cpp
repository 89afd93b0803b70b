#include "MovieFileRepair.h"
#include "Record.h"

#include "MovieReader.h"
#include "RecordFixture.h"

#include <filesystem>

#include <unistd.h>

namespace {

class MovieFileRepairTest : public RecordFixture {
protected:
    // 60 frames at 10 fps: six one-second fragments.
    std::string RecordSixFragments()
    {
        Record record;
        std::string path = PathOf("whole.mp4");
        EXPECT_EQ(record.StartRecord(path.data(), 96, 64, 10.0f), 0);
        EXPECT_TRUE(RecordNoiseFrames(record, 96, 64, 60));
        EXPECT_EQ(record.StopRecord(), 0);
        return path;
    }
};

TEST_F(MovieFileRepairTest, CompleteMovieStaysAsItIs)
{
    const std::string path = RecordSixFragments();
    const auto size = std::filesystem::file_size(path);
    ASSERT_TRUE(CutToCompleteFragments(path));
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_EQ(ReadMovie(path).packetCount, 60);
}

TEST_F(MovieFileRepairTest, TruncatedMovieIsCutToWholeFragments)
{
    const std::string whole = RecordSixFragments();
    const auto size = std::filesystem::file_size(whole);
    for (double fraction : {0.2, 0.37, 0.5, 0.63, 0.81, 0.99}) {
        const std::string cut = PathOf("cut.mp4");
        std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(::truncate(cut.c_str(), static_cast<off_t>(size * fraction)), 0);

        ASSERT_TRUE(CutToCompleteFragments(cut)) << fraction;
        const MovieInfo movie = ReadMovie(cut);
        ASSERT_TRUE(movie.opened) << fraction;
        EXPECT_EQ(movie.packetCount % 10, 0) << fraction;
        EXPECT_LE(movie.packetCount, 60) << fraction;
        EXPECT_EQ(movie.decodedFrames, movie.packetCount) << fraction;
        EXPECT_EQ(movie.decodeErrors, 0) << fraction;
    }
}

TEST_F(MovieFileRepairTest, MissingFileIsReported)
{
    EXPECT_FALSE(CutToCompleteFragments(PathOf("none.mp4")));
}

}  // namespace
