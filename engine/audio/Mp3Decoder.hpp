#pragma once

#include "engine/audio/PcmDecoder.hpp"

#include <mpg123.h>

namespace Ombrix::detail {

/// MPEG audio layers 1 to 3 through mpg123, gapless: the encoder's delay and padding that a
/// LAME or Xing header declares are cut, so that the file lasts what was encoded.
class Mp3Decoder final : public PcmDecoder {
public:
    ~Mp3Decoder() override;

    /// The decoder once the whole file is scanned for its exact length, or null with `failure`
    /// set.
    [[nodiscard]] static std::unique_ptr<Mp3Decoder> open(RwOpsPtr file, std::string& failure);

    [[nodiscard]] std::size_t read(std::int16_t* out, std::size_t count) override;
    [[nodiscard]] bool seek(std::uint64_t frame) override;

private:
    explicit Mp3Decoder(RwOpsPtr file);

    static mpg123_ssize_t onRead(void* self, void* buffer, std::size_t bytes);
    static off_t onSeek(void* self, off_t offset, int whence);

    RwOpsPtr file;
    mpg123_handle* handle = nullptr;
    bool atEnd = false;
};

} // namespace Ombrix::detail
