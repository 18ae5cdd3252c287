// Forced into every file above engine/ (cmake/Modules.cmake). The game, the SDK bridge and the foundation kit
// reach the window, GL, EGL, physics and video only through engine/: each name below is declared by one of
// those libraries' headers, so including such a header from game code stops the build here.
#pragma once
#pragma GCC poison SDL_Init btRigidBody glDrawArrays glClear eglGetDisplay avformat_open_input avcodec_open2 \
    sws_scale
