#include "app/AppOptions.h"
#include "app/Game.h"
#include "app/SignalHandling.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    app::AppOptions options;
    if (auto exitCode = app::ParseOptions(argc, argv, options))
        return *exitCode;
    app::InstallQuitSignalHandlers();
    // Outside values are checked where they are read; an exception that still gets here is our fault, and
    // ends the run with one line rather than an abort.
    try
    {
        app::Game game(std::move(options));
        return game.Run();
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "chiselrun: unexpected error: %s\n", error.what());
        return app::kExitRunFailed;
    }
}
