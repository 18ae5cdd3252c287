/*
 * Turns quit signals into one lock-free flag that Game::IsOver polls between frames.
 */
#include "app/SignalHandling.h"

#include <atomic>
#include <csignal>

namespace app
{
namespace
{
std::atomic<bool> g_QuitSignalReceived = false;
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

void OnQuitSignal(int signal)
{
    g_QuitSignalReceived.store(true, std::memory_order_relaxed);
    std::signal(signal, SIG_DFL);
}
} // namespace

void InstallQuitSignalHandlers()
{
    // std::signal tells the previous setting only by replacing it, so an ignored signal is put
    // back afterwards.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        if (std::signal(signal, OnQuitSignal) == SIG_IGN)
            std::signal(signal, SIG_IGN);
}

bool QuitSignalReceived()
{
    return g_QuitSignalReceived.load(std::memory_order_relaxed);
}

} // namespace app
