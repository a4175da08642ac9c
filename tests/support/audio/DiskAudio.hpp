#pragma once

#include "support/TempDir.hpp"
#include "support/files/WavFile.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OmbrixTest {

/// The engine's audio output on SDL's disk driver, which writes what plays to a raw file
/// (16-bit stereo frames at 48,000 Hz) at the pace of a real device. Opens the output as
/// Application::run does and closes it when it goes. Waits are on bytes in the file, with a
/// bound far beyond a normal run's need that only ends a broken run.
class DiskAudio {
public:
    DiskAudio();
    ~DiskAudio();
    DiskAudio(const DiskAudio&) = delete;
    DiskAudio& operator=(const DiskAudio&) = delete;

    /// Frames in the file now.
    [[nodiscard]] std::uint64_t framesWritten() const;
    /// Frames the mixer has produced so far (counted after each buffer is mixed, under SDL's
    /// audio lock); the file holds them once the driver has written them.
    [[nodiscard]] std::uint64_t framesMixed() const;
    /// Waits until the file holds `frames` frames; false when the bound passed first.
    [[nodiscard]] bool waitForFrames(std::uint64_t frames) const;
    /// Frames [first, first + count) of the file, interleaved left, right; waits for them
    /// first, and gives fewer only when the bound passed.
    [[nodiscard]] std::vector<std::int16_t> read(std::uint64_t first, std::uint64_t count) const;
    /// The first frame at or after `from` that is not silent, within `within` frames; -1 when
    /// there is none.
    [[nodiscard]] std::int64_t firstSound(std::uint64_t from, std::uint64_t within) const;
    /// Frames from the first sound within `settle` frames after `from` to the last sound within
    /// `within` frames after it; 0 when nothing sounds.
    [[nodiscard]] std::uint64_t soundingFrames(std::uint64_t from, std::uint64_t settle,
                                               std::uint64_t within) const;

    /// `pcm` written as a WAV file in the fixture's folder; its path.
    [[nodiscard]] std::string writeWav(const std::string& name, const Pcm& pcm) const;

    [[nodiscard]] const TempDir& folder() const { return dir; }

private:
    TempDir dir;
    std::string output;
};

} // namespace OmbrixTest
