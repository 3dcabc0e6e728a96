// Small POSIX helpers for the loopback peers of the tests: listening and
// bound sockets on 127.0.0.1 and a free port to start a peer on.
#pragma once

namespace LoopbackSockets {

// A TCP socket bound to 127.0.0.1 on a port the system chose (close-on-exec);
// -1 on failure. port receives the port.
int BindAnyPort(int* port);
// A free 127.0.0.1 port at the moment of asking, for peers that must be
// told their port (another program may take it before they bind).
int FreePort();
// Closes fd when it is open and sets it to -1.
void CloseFd(int& fd);

}  // namespace LoopbackSockets
