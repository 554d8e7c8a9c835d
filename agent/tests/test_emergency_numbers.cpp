// The agent's reading of the shell's emergency list: the entries of the buffer the shell
// fills, and the list the simulated phone keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "emergency_numbers.h"

namespace {

using List = std::vector<std::u16string>;

TEST(EmergencyList, EntriesUpToTheEmptyOneOrTheBufferEnd) {
  const WCHAR full[] = u"112\0" u"911\0" u"08\0";
  EXPECT_EQ(SplitEmergencyList(full, sizeof full / sizeof full[0]), (List{u"112", u"911", u"08"}));
  const WCHAR cut[] = {u'1', u'1', u'2', 0, u'9', u'1'};
  EXPECT_EQ(SplitEmergencyList(cut, 6), (List{u"112"}));
  const WCHAR none[] = {0, u'1', 0};
  EXPECT_EQ(SplitEmergencyList(none, 3), List{});
}

class EmergencyListDevice : public testsupport::DeviceTest {};

TEST_F(EmergencyListDevice, DefaultListAndAChangedOne) {
  EXPECT_EQ(EmergencyNumbers(), (List{u"112", u"911", u"08"}));
  ASSERT_EQ(dev().Ctl({"emergency", "set", "999", "*112#"}).status, 0);
  EXPECT_EQ(EmergencyNumbers(), (List{u"999", u"*112#"}));
  EXPECT_NE(dev().Ctl({"emergency", "set", "12;rm"}).status, 0);  // only dialable entries
  EXPECT_EQ(EmergencyNumbers(), (List{u"999", u"*112#"}));
  // A buffer too small for the whole list holds an empty list, never a cut entry.
  WCHAR small[6];
  EXPECT_EQ(SHGetEmergencyNumbers(small, 6), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(small[0], 0);
  WCHAR exact[11];
  EXPECT_EQ(SHGetEmergencyNumbers(exact, 11), 0u);  // "999\0*112#\0\0"
  EXPECT_EQ(SplitEmergencyList(exact, 11), (List{u"999", u"*112#"}));
}

}  // namespace
