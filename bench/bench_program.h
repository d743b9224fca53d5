// The program started on a given host and card, on its control screen, in a scratch folder that
// holds the shipped pictures and backgrounds; all undone when it goes.
#pragma once
#include <filesystem>
#include <string>

#include "platform/card.h"
#include "platform/host.h"

namespace armpanel {

class BenchProgram {
public:
    // `tag` tells the scratch folders of several benchmarks apart.
    BenchProgram(Host& host, CardWindow& card, const std::string& tag);
    ~BenchProgram();
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;

private:
    std::filesystem::path work_;
};

}  // namespace armpanel
