#pragma once

#include <nlohmann/json.hpp>

#include <vector>

namespace app
{

// The processor time each frame of a launch took (the process's, all threads), for the report: how many
// frames, their total in seconds, their median, 99th percentile and longest in milliseconds.
class FrameTimes
{
public:
    // Starts timing a frame; Stop ends it and keeps its time.
    void Start();
    void Stop();

    // {"frames", "totalSeconds", "medianMs", "p99Ms", "maxMs"}; the times are 0 without frames.
    nlohmann::ordered_json Report() const;

private:
    double m_Started = 0;
    std::vector<double> m_Seconds;
};

} // namespace app
