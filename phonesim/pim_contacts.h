// The device's contacts (the PIM store), kept by the daemon.
#pragma once

#include <string>

namespace sim {

// The name of the contact with that phone number (compared as FindMatchingContact does).
bool ContactNameForNumber(const std::u16string& number, std::u16string& name);
// Phone numbers compared by their digits: formatting and a leading country prefix do not
// count (the shorter number, of at least seven digits, ends the longer).
bool SamePhoneNumber(const std::u16string& a, const std::u16string& b);

}  // namespace sim
