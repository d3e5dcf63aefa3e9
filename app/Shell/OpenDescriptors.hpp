#pragma once

/// The process's own descriptors as it ends. A thread waiting for a volume that never answers
/// keeps the process, and with it every descriptor still open, in being until its request
/// returns; what a later copy of the program needs (the instance lock and socket) and what others
/// wait on (the X connection, pipes) must be let go before that. Both calls allocate nothing and
/// take no lock, so that a thread may make them while the others are stuck anywhere; standard
/// input, output and error stay open.
namespace grubin::OpenDescriptors {

/// Closes every descriptor that is no file (sockets, pipes, event and timer descriptors) and
/// every file that holds a lock. None of these waits for a disk as it closes.
void closeHolding();

/// Closes every descriptor. A file on a volume that does not answer may keep this waiting as it
/// closes (FUSE asks its daemon on every close), so `closeHolding` comes first where that matters.
void closeAll();

} // namespace grubin::OpenDescriptors
