#pragma once

// POSIX sockets need no start-up; the mark only keeps start and stop paired.
bool StartSocketLayer();
void StopSocketLayer();
