/*
 * Checks that Screenshot::take reads the frame the player sees, top row first, and that saveToFile
 * writes it as an opaque PNG. The fixture paints a 48 x 32 blue frame with a red 16 x 8 block in
 * its top-left corner. Each test reads that frame back through take(), at() or a PNG reloaded by
 * CpuImage, and checks every error line through LogCapture. Tests that change process-wide state,
 * such as the file size limit, or that need no GL context run in a child process through
 * OMBRIX_EXPECT_IN_OWN_PROCESS and report through ChildChecks.
 */
#include "support/ChildChecks.hpp"
#include "support/CpuImage.hpp"
#include "support/GlContext.hpp"
#include "support/GlWindow.hpp"
#include "support/LogCapture.hpp"
#include "support/TempDir.hpp"
#include "support/TestTextures.hpp"

#include <Ombrix/render/RenderTexture.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Screenshot.hpp>
#include <Ombrix/render/Sprite.hpp>

#include <GL/glew.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Ombrix::Screenshot;
using OmbrixTest::GlContext;
using Pixel = std::array<std::uint8_t, 4>;
using Lines = std::vector<std::string>;

// RGBA bytes, compared whole with what at() returns.
const Pixel red{255, 0, 0, 255};
const Pixel blue{0, 0, 255, 255};

// A blue frame with a red 16 × 8 block in its top-left corner, as the player sees it.
class ScreenshotTest : public ::testing::Test {
protected:
    // The order matters: the full blue clear comes first, and then a clear limited by the scissor
    // box paints only the block over it.
    void SetUp() override {
        gl.resize(width, height);
        gl.clear(0.0f, 0.0f, 1.0f);
        // glClear honours the scissor test, so while it is on the next clear touches only the
        // scissor box.
        glEnable(GL_SCISSOR_TEST);
        // GL counts rows from the bottom.
        glScissor(0, height - 8, 16, 8);
        // With a height of 32 the box starts at GL row 24 and covers GL rows 24 to 31, which are
        // rows 0 to 7 counted from the top.
        gl.clear(1.0f, 0.0f, 0.0f);
        // Turned off again so that later clears in the tests cover the whole frame.
        glDisable(GL_SCISSOR_TEST);
    }

    static constexpr int width = 48;
    static constexpr int height = 32;
    // Every test in the fixture draws into the context that GlContext::get() returns.
    GlContext& gl = GlContext::get();
};

// A point in top-down pixel coordinates and the colour a correct read must show there.
struct Probe {
    int x;
    int y;
    Pixel expected;
};

// The block's two extreme corners (0,0) and (15,7), the first pixels past its right edge (16,0)
// and below it (0,8), and the frame's bottom corners. A read flipped upside down would show red at
// rows 24 to 31 and fail the (0,31) probe.
const Probe probes[] = {
    {0, 0, red}, {15, 7, red}, {16, 0, blue}, {0, 8, blue}, {0, 31, blue}, {47, 31, blue},
};

TEST_F(ScreenshotTest, RowZeroIsTheTopRowAsThePlayerSeesIt) {
    const Screenshot shot = Screenshot::take(width, height);
    ASSERT_EQ(shot.getWidth(), width);
    ASSERT_EQ(shot.getHeight(), height);
    // Four bytes per pixel: 48 * 32 * 4 = 6144.
    ASSERT_EQ(shot.getPixels().size(), std::size_t{width * height * 4});
    for (const Probe& probe : probes) {
        EXPECT_EQ(shot.at(probe.x, probe.y), probe.expected) << probe.x << ", " << probe.y;
    }
}

TEST_F(ScreenshotTest, PixelsOutsideItAreTransparentBlack) {
    const Screenshot shot = Screenshot::take(width, height);
    // A zero size is refused, as the size test below shows, so this screenshot holds no pixels at
    // all.
    const Screenshot empty = Screenshot::take(0, 0);
    const Pixel none{0, 0, 0, 0};
    // One step past each edge, both negative sides, and a point far outside: every one must give
    // the all-zero pixel rather than fail.
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{width, 0},
                               std::pair{0, height}, std::pair{100000, 100000}}) {
        EXPECT_EQ(shot.at(x, y), none) << x << ", " << y;
    }
    EXPECT_EQ(empty.at(0, 0), none);
}

TEST_F(ScreenshotTest, SavedPngHoldsWhatThePlayerSawOpaque) {
    // Alpha left at zero by the drawing is nothing the player sees.
    glEnable(GL_SCISSOR_TEST);
    // GL rows 24 to 31 and columns 40 to 47: the top-right 8 x 8 corner, seen from the top.
    glScissor(width - 8, height - 8, 8, 8);
    // Green with an alpha of zero: the saved file must still show it at full alpha.
    gl.clear(0.0f, 1.0f, 0.0f, 0.0f);
    glDisable(GL_SCISSOR_TEST);
    const OmbrixTest::TempDir dir;
    ASSERT_TRUE(Screenshot::take(width, height).saveToFile(dir.file("shot.png")));

    const auto saved = OmbrixTest::CpuImage::load(dir.file("shot.png"));
    ASSERT_EQ(saved.getWidth(), width);
    ASSERT_EQ(saved.getHeight(), height);
    for (const Probe& probe : probes) {
        EXPECT_EQ(saved.at(probe.x, probe.y), probe.expected) << probe.x << ", " << probe.y;
    }
    // (47, 0) lies inside that green corner, so this checks that the saved alpha is forced to 255.
    EXPECT_EQ(saved.at(width - 1, 0), (Pixel{0, 255, 0, 255}));
}

TEST_F(ScreenshotTest, SavingWhereNoFileCanBeMadeLogsAndFails) {
    const OmbrixTest::TempDir dir;
    // The "missing" folder is never created, so no file can be opened at this path.
    const std::string path = dir.file("missing/shot.png");
    OmbrixTest::LogCapture log;
    EXPECT_FALSE(Screenshot::take(width, height).saveToFile(path));
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind from position 0 matches only at the start, so this checks the prefix and lets the
    // system's reason text vary.
    EXPECT_EQ(log.lines()[0].rfind("[ERROR] Unable to save screenshot: " + path + ". Reason: ", 0),
              0u)
        << log.lines()[0];
}

// GlContext draws the window into a framebuffer of its own of maxWidth x maxHeight: what the
// window's reads can take.
TEST_F(ScreenshotTest, SizesBeyondWhatTheTargetHoldsAreRefusedAndLogged) {
    // The suffix of every refusal below, built from the same maxWidth and maxHeight that the
    // context exposes.
    const std::string holds = " is outside the " + std::to_string(GlContext::maxWidth) + " x " +
                              std::to_string(GlContext::maxHeight) +
                              " pixels the current target holds";
    // One past the limit on each axis, a huge size, zero, and negative sizes: each must give an
    // empty screenshot and exactly one error line.
    const struct {
        int width;
        int height;
    } cases[] = {{100000, 100000},
                 {GlContext::maxWidth + 1, 1},
                 {1, GlContext::maxHeight + 1},
                 {0, 0},
                 {-50, 100},
                 {100, -1}};
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        SCOPED_TRACE(size);
        OmbrixTest::LogCapture log;
        const Screenshot shot = Screenshot::take(c.width, c.height);
        EXPECT_EQ(shot.getWidth(), 0);
        EXPECT_EQ(shot.getHeight(), 0);
        EXPECT_TRUE(shot.getPixels().empty());
        EXPECT_EQ(log.lines(), Lines{"[ERROR] Screenshot::take: " + size + holds});
    }
    // Exactly the limit is accepted, so the bound is inclusive.
    EXPECT_EQ(Screenshot::take(GlContext::maxWidth, GlContext::maxHeight).getWidth(),
              GlContext::maxWidth);
}

// A render texture keeps its top row first; what take() reads of it is the picture the game
// drew, the right way up, at the texture's size.
TEST_F(ScreenshotTest, InsideABegunRenderTextureItReadsThatTextureUpright) {
    const OmbrixTest::TempDir dir;
    const auto block = OmbrixTest::solidTexture(dir, "block", 16, 8, red);
    // The texture is 30 rows high, two fewer than the window, so the size that take() picks up can
    // only come from the texture.
    const auto target = Ombrix::RenderTexture::create(width, height - 2);
    ASSERT_TRUE(block && target);
    target->begin();
    Ombrix::Renderer::clear({0.0f, 0.0f, 1.0f, 1.0f});
    Ombrix::Sprite::draw(block, 0.0f, 0.0f);
    // Without arguments, take() reads the whole current target: here 48 x 30.
    const Screenshot whole = Screenshot::take();
    const Screenshot part = Screenshot::take(20, 10);
    // Both reads happen while the texture is still begun; ending it returns drawing to the window.
    target->end();

    ASSERT_EQ(whole.getWidth(), width);
    ASSERT_EQ(whole.getHeight(), height - 2);
    for (const Probe& probe : probes) {
        // The bottom-row probes at row 31 would lie outside a 30-row texture, so they move to row
        // 29, its last row.
        const int y = probe.y == height - 1 ? height - 3 : probe.y;
        EXPECT_EQ(whole.at(probe.x, y), probe.expected) << probe.x << ", " << y;
    }
    ASSERT_EQ(part.getWidth(), 20);
    // The block keeps its place in the smaller 20 x 10 read, so that read is the texture's
    // top-left corner, upright.
    EXPECT_EQ(part.at(15, 7), red);
    EXPECT_EQ(part.at(16, 7), blue);
    EXPECT_EQ(part.at(0, 9), blue);
}

TEST_F(ScreenshotTest, SavingOverAnExistingFileReplacesIt) {
    const OmbrixTest::TempDir dir;
    const std::string path = dir.file("shot.png");
    // A 100000-byte file of 'x' that the save must replace.
    std::ofstream(path) << std::string(100000, 'x');
    ASSERT_TRUE(Screenshot::take(width, height).saveToFile(path));
    const auto saved = OmbrixTest::CpuImage::load(path);
    EXPECT_EQ(saved.getWidth(), width);
    EXPECT_EQ(saved.at(0, 0), red);
    // A PNG of 48 x 32 is far smaller than the old content, so a size under 100000 shows the old
    // bytes were truncated rather than partly overwritten.
    EXPECT_LT(std::filesystem::file_size(path), 100000u);
}

#ifndef _WIN32
// Opens `pipe` for reading once the test has waited long enough for a save that should have
// refused it, so that a writer blocked in its open goes on and the test fails rather than hangs.
class PipeReader {
public:
    // The thread waits up to 20 seconds for done. If the destructor sets done first, the thread
    // returns without ever opening the pipe.
    explicit PipeReader(std::string pipe)
        : thread([this, pipe = std::move(pipe)] {
              std::unique_lock<std::mutex> lock(mutex);
              if (wake.wait_for(lock, std::chrono::seconds(20), [this] { return done; })) {
                  return;
              }
              // O_NONBLOCK makes opening a FIFO for reading return at once, even when there is no
              // writer yet.
              const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
              ::fcntl(reader, F_SETFL, 0);
              std::array<char, 4096> buffer{};
              // read returns 0 once every writer has closed, which ends the drain.
              while (::read(reader, buffer.data(), buffer.size()) > 0) {
              }
              ::close(reader);
          }) {}
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;
    // Sets done under the lock and then notifies, so the waiting thread wakes at once instead of
    // sitting out its 20 seconds; the join makes the destructor wait until the thread has
    // finished.
    ~PipeReader() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        wake.notify_one();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by mutex; read by the wait predicate.
    bool done = false;
    std::thread thread;
};

// Linux only: Windows has neither named pipes in its file system nor /dev/full. A pipe nobody
// reads would block the save for ever; /dev/full takes nothing; links are followed, as the
// loaders follow them.
TEST_F(ScreenshotTest, SavingOntoWhatIsNoRegularFileIsRefused) {
    const OmbrixTest::TempDir dir;
    // The FIFO that the save must refuse instead of blocking on.
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.file("pipe"), dir.file("link-to-pipe"));
    std::filesystem::create_directory(dir.file("folder"));
    const Screenshot shot = Screenshot::take(width, height);
    // A FIFO, a link to it, a directory, and a device that accepts no data: each must fail with
    // the same reason text.
    for (const std::string& path : {dir.file("pipe"), dir.file("link-to-pipe"), dir.file("folder"),
                                    std::string("/dev/full")}) {
        SCOPED_TRACE(path);
        OmbrixTest::LogCapture log;
        {
            // Scoped so that its destructor, and with it the join, runs before the log is checked.
            const PipeReader unblock(dir.file("pipe"));
            EXPECT_FALSE(shot.saveToFile(path));
        }
        EXPECT_EQ(log.lines(), Lines{"[ERROR] Unable to save screenshot: " + path +
                                     ". Reason: not a regular file"});
    }
    // A refused save must not remove or replace the directory.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));

    std::ofstream(dir.file("file")) << "old";
    std::filesystem::create_symlink(dir.file("file"), dir.file("link-to-file"));
    // A link to a regular file is followed: the link stays in place and the PNG lands in the file
    // it points to.
    ASSERT_TRUE(shot.saveToFile(dir.file("link-to-file")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link-to-file")));
    EXPECT_EQ(OmbrixTest::CpuImage::load(dir.file("file")).at(0, 0), red);
}

// Runs in a child process, because both the ignored signal and the file size limit would stay in
// force for every later test.
int savingPastTheFileSizeLimit() {
    OmbrixTest::ChildChecks checks;
    GlContext& gl = GlContext::get();
    gl.resize(48, 32);
    gl.clear(0.0f, 0.0f, 1.0f);
    const Screenshot shot = Screenshot::take(48, 32);
    const OmbrixTest::TempDir dir;
    // Writes past 20 bytes fail (EFBIG) as on a full disk, instead of raising SIGXFSZ.
    signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits of 20 bytes, far fewer than a 48 x 32 PNG needs.
    const rlimit limit{20, 20};
    checks.expect(setrlimit(RLIMIT_FSIZE, &limit) == 0, "file size limited");
    OmbrixTest::LogCapture log;
    const std::string path = dir.file("shot.png");
    checks.expect(!shot.saveToFile(path), "a file cut short is no success");
    const Lines lines = log.lines();
    checks.expect(
        lines.size() == 1 &&
            lines[0].rfind("[ERROR] Unable to save screenshot: " + path + ". Reason: ", 0) == 0,
        "one Error line: " + ::testing::PrintToString(lines));
    // A failed write must not leave a truncated file at the path.
    checks.expect(!std::filesystem::exists(path), "no cut-short file left behind");
    return checks.result();
}

// Linux only: the file size limit is POSIX's.
TEST(ScreenshotDeathTest, AWriteThatFailsIsAFailure) {
    // Runs the function in its own process and fails the test if its ChildChecks fail.
    OMBRIX_EXPECT_IN_OWN_PROCESS(savingPastTheFileSizeLimit);
}
#endif

int screenshotWithoutARenderContext() {
    OmbrixTest::ChildChecks checks;
    // A hidden 64 x 64 window that, as the expected log shows, does not give take() an OpenGL
    // context.
    OmbrixTest::GlWindow window("no render context", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    OmbrixTest::LogCapture log;
    const Screenshot shot = Screenshot::take(64, 64);
    checks.expectEqual(shot.getWidth(), 0, "width");
    checks.expect(shot.getPixels().empty(), "no pixels");
    // The empty screenshot from the failed take must itself be refused, with its own reason.
    checks.expect(!shot.saveToFile("never.png"), "an empty screenshot is not saved");
    checks.expectEqual(
        log.lines(),
        std::vector<std::string>{
            "[ERROR] Screenshot::take: no OpenGL context yet: call it in loadContent() or later",
            "[ERROR] Unable to save screenshot: never.png. Reason: it is empty"},
        "log");
    return checks.result();
}

// Before Application::run opens the render context, or after it has released it.
TEST(ScreenshotDeathTest, WithoutARenderContextItLogsAndIsEmpty) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(screenshotWithoutARenderContext);
}

} // namespace
