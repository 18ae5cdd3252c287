#include "app/AppOptions.h"
#include "app/Game.h"

int main(int argc, char** argv)
{
    app::AppOptions options;
    if (auto exitCode = app::ParseOptions(argc, argv, options))
        return *exitCode;
    app::Game game(std::move(options));
    return game.Run();
}
