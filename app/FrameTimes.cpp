/*
 * Collects one processor time per Start and Stop pair and sums them up on request. Time spent
 * waiting, as for the display, hardly counts.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace app
{

namespace
{

double ProcessorSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The value below which the fraction `rank` (0 to 1) of the sorted times lies (nearest rank).
double AtRank(const std::vector<double>& sorted, double rank)
{
    const auto count = static_cast<double>(sorted.size());
    // Nearest rank, from 0: of 10 times, rank 0.5 gives index 4 and 0.99 gives index 9. `sorted`
    // must not be empty, or size() - 1 wraps around.
    const auto index = static_cast<size_t>(std::max(std::ceil(rank * count) - 1, 0.0));
    return sorted[std::min(index, sorted.size() - 1)];
}

} // namespace

void FrameTimes::Start()
{
    m_Started = ProcessorSeconds();
}

void FrameTimes::Stop()
{
    m_Seconds.push_back(ProcessorSeconds() - m_Started);
}

nlohmann::ordered_json FrameTimes::Report() const
{
    std::vector<double> sorted = m_Seconds;
    std::sort(sorted.begin(), sorted.end());
    // Guards AtRank against a run without frames.
    const auto ms = [&](double rank) { return sorted.empty() ? 0.0 : AtRank(sorted, rank) * 1000; };
    nlohmann::ordered_json report;
    report["frames"] = sorted.size();
    double total = 0;
    for (double seconds : sorted)
        total += seconds;
    report["totalSeconds"] = total;
    report["medianMs"] = ms(0.5);
    report["p99Ms"] = ms(0.99);
    report["maxMs"] = ms(1);
    return report;
}

} // namespace app
