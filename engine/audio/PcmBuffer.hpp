#pragma once

#include "engine/audio/PcmDecoder.hpp"

#include <vector>

namespace Ombrix::detail {

/// Samples already decoded, read as a decoder's: WAV and AIFF music, which their readers decode
/// whole.
class PcmBuffer final : public PcmDecoder {
public:
    PcmBuffer(std::vector<std::int16_t> samples, int channels, int rate);

    [[nodiscard]] std::size_t read(std::int16_t* out, std::size_t count) override;
    [[nodiscard]] bool seek(std::uint64_t frame) override;

private:
    std::vector<std::int16_t> samples;
    std::size_t next = 0; // frame
};

} // namespace Ombrix::detail
