#pragma once

#include <Ombrix/log/Logger.hpp>

#include <string>
#include <vector>

namespace OmbrixTest {

/// Keeps every line in memory instead of writing a file.
class MemoryLogger : public Ombrix::Logger {
public:
    std::vector<std::string> lines;

protected:
    void write(const std::string& line) override { lines.push_back(line); }
};

} // namespace OmbrixTest
