/*
 * Grows a box of pixels one point at a time, and compares and prints boxes for the tests' failure
 * messages.
 */
#include "support/Box.hpp"

#include <algorithm>

namespace OmbrixTest {

void Box::add(int x, int y) {
    // The default's int-maximum and -1 edges give way, so the first add sets all four edges.
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
}

bool Box::operator==(const Box& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "x " << box.left << "-" << box.right << ", y " << box.top << "-" << box.bottom;
}

} // namespace OmbrixTest
