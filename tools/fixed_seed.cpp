// Preloaded into ombrix-demo by tools/faults.sh: every value the platform's random device
// gives is OMBRIX_SEED, so that a run's mini-game can be replayed by ombrix-hidden-targets.

#include <cstdlib>
#include <random>

std::random_device::result_type std::random_device::_M_getval() {
    const char* seed = std::getenv("OMBRIX_SEED");
    return seed != nullptr ? static_cast<result_type>(std::strtoul(seed, nullptr, 10)) : 0;
}
