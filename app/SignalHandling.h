#pragma once

namespace app
{

// Interrupt, terminate and hang-up end the run the way closing the window does (focus loss, quit, saves,
// exit code 0): the handler only raises a flag that the main loop reads between frames. A second such signal
// takes its default action, so a run that does not end can still be stopped. A signal the launching process
// set to be ignored (nohup) stays ignored.
void InstallQuitSignalHandlers();
// Whether one of those signals arrived.
bool QuitSignalReceived();

} // namespace app
