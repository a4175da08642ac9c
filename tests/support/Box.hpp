#pragma once

#include <limits>
#include <ostream>

namespace OmbrixTest {

/// A rectangle of whole pixels, its edges included. The default one holds no pixel and grows
/// to hold each pixel `add`ed.
struct Box {
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = -1;
    int bottom = -1;

    void add(int x, int y);
    bool operator==(const Box& other) const;
};

std::ostream& operator<<(std::ostream& out, const Box& box);

} // namespace OmbrixTest
