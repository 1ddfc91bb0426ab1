// Display names of MIDI endpoints, made stable across restarts and re-plugging.
#pragma once

#include "midi/midiservice.h"

#include <string>

namespace portnames {

// model ":" name, then ":" device when there is a connected device.
std::string displayName(const MidiEndpointInfo& info);

// The volatile numbers a service appends to its port names.
enum class Suffix {
    None,          // JACK, CoreMIDI: the name is stable as it stands
    ClientPortIds, // ALSA: " 20:0"
    Index,         // WinMM: " 1"
};

// Splits a port name as a service lists it ("client:port", ALSA's "client:port 20:0",
// WinMM's "name 1") into the texts of an endpoint, without the volatile numbers the service
// appends. A name without a client part takes apiName as its model.
MidiEndpointInfo fromServiceName(const std::string& serviceName, const std::string& apiName,
                                 Suffix suffix);

// True for a port the panel itself created: its client is clientName (or a copy of it that
// the service renamed "clientName-NN") and its port is one of the panel's two port names.
bool isOwnPort(const MidiEndpointInfo& info, const std::string& clientName,
               const std::string& inPortName, const std::string& outPortName);

} // namespace portnames
