// The subscription to ALSA's announcements of ports that come and go.
#include "midi/alsaannounce.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include <vector>

namespace {

// Turns the untyped pointer kept in seq back into the ALSA handle that open stored there.
snd_seq_t* handle(void* p) {
    return static_cast<snd_seq_t*>(p);
}

// True for the six client and port start, exit and change events; any other event read from the
// announce subscription does not count as a change.
bool portsChanged(const snd_seq_event_t& ev) {
    switch (ev.type) {
    case SND_SEQ_EVENT_CLIENT_START:
    case SND_SEQ_EVENT_CLIENT_EXIT:
    case SND_SEQ_EVENT_CLIENT_CHANGE:
    case SND_SEQ_EVENT_PORT_START:
    case SND_SEQ_EVENT_PORT_EXIT:
    case SND_SEQ_EVENT_PORT_CHANGE:
        return true;
    default:
        return false;
    }
}

} // namespace

// Opens a non-blocking, input-only client, gives it a port, subscribes that port to
// System:Announce and creates the stop pipe. The reader thread starts only when all of these
// succeed. noticeTo is stored even when opening fails.
bool AlsaAnnounce::open(std::shared_ptr<MidiService::NoticeSlot> notices) {
    noticeTo = std::move(notices);
    snd_seq_t* s = nullptr;
    if (snd_seq_open(&s, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) return false;
    seq = s;
    snd_seq_set_client_name(s, "rx9watch");
    // Writable by its own subscription only: no other program lists or connects it.
    const int port = snd_seq_create_simple_port(s, "announce",
                                                SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                SND_SEQ_PORT_TYPE_APPLICATION);
    // After a failure here the client is closed and seq is reset, so the destructor does not close
    // it a second time.
    if (port < 0 ||
        snd_seq_connect_from(s, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0 ||
        pipe(stopPipe) != 0) {
        snd_seq_close(s);
        seq = nullptr;
        return false;
    }
    // The thread starts last because run reads both seq and stopPipe, which must already be set.
    thread = std::thread([this] { run(); });
    return true;
}

void AlsaAnnounce::run() {
    snd_seq_t* s = handle(seq);
    const int count = snd_seq_poll_descriptors_count(s, POLLIN);
    // Slot 0 holds the read end of the stop pipe and the rest hold the sequencer's descriptors, so
    // a single poll wakes for either announcements or a stop.
    std::vector<pollfd> fds(static_cast<std::size_t>(count) + 1);
    fds[0] = {stopPipe[0], POLLIN, 0};
    snd_seq_poll_descriptors(s, fds.data() + 1, static_cast<unsigned>(count), POLLIN);
    for (;;) {
        // A timeout of -1 waits without limit, and a failed poll (an interrupted call, for
        // instance) simply polls again.
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        // Any activity on the stop pipe ends the thread before further input is read.
        if (fds[0].revents) return;
        bool changed = false;
        snd_seq_event_t* ev = nullptr;
        int got = 0;
        // Drains every queued event in one pass, so a burst of announcements leads to at most one
        // notice. The loop ends when the queue is empty and a negative code comes back.
        while ((got = snd_seq_event_input(s, &ev)) >= 0 && ev)
            changed |= portsChanged(*ev);
        // Announcements were lost: something may have changed.
        if (got == -ENOSPC) changed = true;
        // The notice runs on this reader thread, not on the caller's.
        if (changed) noticeTo->call();
    }
}

AlsaAnnounce::~AlsaAnnounce() {
    if (thread.joinable()) {
        // The single byte wakes the poll. join then waits for run to return before the client that
        // run reads from is closed.
        const char stop = 1;
        (void)!write(stopPipe[1], &stop, 1);
        thread.join();
    }
    if (seq) snd_seq_close(handle(seq));
    for (int fd : stopPipe)
        if (fd >= 0) ::close(fd);
}
