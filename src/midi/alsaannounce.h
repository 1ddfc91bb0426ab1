// ALSA's sequencer announces every client and port that comes or goes on its System:Announce
// port. A quiet client of the link's own subscribes to it and calls the service's notice for
// each batch of such announcements, on a thread of its own.
#pragma once

#include "midi/midiservice.h"

#include <memory>
#include <thread>

class AlsaAnnounce {
public:
    AlsaAnnounce() = default;
    AlsaAnnounce(const AlsaAnnounce&) = delete;
    AlsaAnnounce& operator=(const AlsaAnnounce&) = delete;
    // Stops the thread and closes the client.
    ~AlsaAnnounce();

    // False when the sequencer cannot be opened or refuses the subscription.
    bool open(std::shared_ptr<MidiService::NoticeSlot> notices);

private:
    void run();

    void* seq = nullptr; // snd_seq_t, kept out of this header
    int stopPipe[2] = {-1, -1};
    std::shared_ptr<MidiService::NoticeSlot> noticeTo;
    std::thread thread;
};
