#include "app/AppOptions.h"
#include "app/Game.h"
#include "app/SignalHandling.h"

int main(int argc, char** argv)
{
    app::AppOptions options;
    if (auto exitCode = app::ParseOptions(argc, argv, options))
        return *exitCode;
    app::InstallQuitSignalHandlers();
    app::Game game(std::move(options));
    return game.Run();
}
