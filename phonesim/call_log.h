// The phone's call log ("clog.db" in the PIM volume "pim.vol"), kept by the daemon.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// A record's flags: a call that neither went out nor connected is a missed call.
constexpr uint32_t kCallLogOutgoing = 0x1;
constexpr uint32_t kCallLogConnected = 0x2;

// Records a call that ended now. An empty number is a withheld one. A contact's number
// gets the label "Mobile", and the contact's name when no name is given.
uint32_t CallLogAdd(const std::u16string& number, const std::u16string& name, uint32_t flags);

}  // namespace sim
