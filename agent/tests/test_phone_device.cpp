// The agent's phone side on a simulated phone: the caller's name from the contacts or the
// SIM, the SIM phonebook cache, the keypad tones through wave output, and, end to end with
// Vigil2.exe and the phone application, an incoming call taken over for the lock screen
// (a probe stands in for tovi.exe and records what it gets).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "agent_globals.h"
#include "agent_test_support.h"
#include "caller_names.h"
#include "device_fixture.h"
#include "phone_line.h"
#include "tovi_protocol.h"

namespace {

using testsupport::Device;
using testsupport::DeviceTest;
using testsupport::Eventually;

std::u16string TovValue(const WCHAR* name) {
  WCHAR text[MAX_PATH] = {0};
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, name, text, MAX_PATH))) return u"<none>";
  return text;
}

// These tests call the caller name code in the test's own process, where the SIM cache is held in
// globals such as SimCount and SimNames. The reset on both sides of a test keeps one test's
// entries out of the next, and the one in TearDown runs while the simulated device still exists.
class CallerNameTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ResetCallerNames();
  }
  void TearDown() override {
    ResetCallerNames();
    DeviceTest::TearDown();
  }
};

// The contact is stored as 555-1234 and the call comes from 5551234, so the contact match has to
// get past the hyphen. The SIM cache is stricter and compares the digits as they stand.
TEST_F(CallerNameTest, ContactsFirstThenTheSimThenNothing) {
  ASSERT_EQ(dev().Ctl({"contact", "add", "Ann", "555-1234"}).status, 0);
  ASSERT_EQ(dev().Ctl({"sim", "add", "2", "Ann on SIM", "5551234"}).status, 0);
  ASSERT_EQ(dev().Ctl({"sim", "add", "9", "Bob", "5559999"}).status, 0);
  LoadSimPhonebook();
  // Places 2 and 9 are filled and the count is 2: it counts the entries found, not the highest
  // place.
  ASSERT_EQ(SimCount, 2u);
  struct {
    const char16_t* number;
    const char16_t* name;
  } kCases[] = {
      {u"5551234", u"Ann"},  // a contact and a SIM entry: the contact
      {u"5559999", u"Bob"},  // only on the SIM
      {u"5550000", u""},     // nobody: the name stays empty, the lock screen shows the number
  };
  for (auto& c : kCases) {
    // Emptied before each lookup so the value read back is this lookup's own. Otherwise "Bob" from
    // the second case would still be there when the third finds nobody.
    SetIncomingName(u"");
    LookupCallerName(nullptr, c.number);
    EXPECT_EQ(TovValue(RegValue::IncomingName), c.name) << Utf16ToUtf8(c.number);
  }
}

TEST_F(CallerNameTest, SparseSimPhonebookIsWalkedByIndexAndReloadedOnChange) {
  // Places 5 and 120 leave wide gaps. A walk over only as many places as are used, here 2, would
  // find neither entry. The cache itself has no gaps: slot 0 holds place 5 and slot 1 holds place
  // 120.
  ASSERT_EQ(dev().Ctl({"sim", "add", "5", "Eve", "5550005"}).status, 0);
  ASSERT_EQ(dev().Ctl({"sim", "add", "120", "Frank With A Very Long Name Indeed", "5550120"}).status, 0);
  LoadSimPhonebook();
  ASSERT_EQ(SimCount, 2u) << "entries 5 and 120 of a SIM with 2 used places";
  EXPECT_EQ(std::u16string(SimNames[0]), u"Eve");
  // The name has 34 characters, so the last four are dropped. The cut does not touch the number,
  // which the next lookup still finds.
  EXPECT_EQ(std::u16string(SimNames[1]).size(), (size_t)kSimTextChars) << "cut to 30 characters";
  EXPECT_TRUE(SimNameLookup(u"5550120"));
  EXPECT_FALSE(SimNameLookup(u"555012")) << "numbers compare exactly";
  // A new entry reaches the cache through the SIM callback.
  ASSERT_EQ(dev().Ctl({"sim", "add", "7", "Gina", "5550007"}).status, 0);
  // The reload runs some time after the ctl command has returned, so the count is polled rather
  // than read once.
  EXPECT_TRUE(Eventually([] { return SimCount == 3; }));
  ASSERT_EQ(dev().Ctl({"sim", "del", "5"}).status, 0);
  EXPECT_TRUE(Eventually([] { return SimCount == 2; }));
  // The count alone could be right with the wrong entry removed; this lookup shows that it was
  // Eve's.
  EXPECT_FALSE(SimNameLookup(u"5550005"));
}

TEST_F(CallerNameTest, OnlyTheFirst255SimEntriesAreCached) {
  // 260 places filled: the cache keeps 255 and stops reading.
  std::string script = "set -e\n";
  // All the adds go into one shell script. With "set -e" the first failing add ends it with a
  // non-zero status, which the assertion below catches. Entry i is named N<i> and has the number
  // 5550000 + i, so entry 255 is N255 with 5550255.
  for (int i = 1; i <= 260; i++)
    script += "'" + testsupport::BinDir() + "/phonesim' ctl --root '" + dev().root() + "' sim add " +
              std::to_string(i) + " N" + std::to_string(i) + " " + std::to_string(5550000 + i) + "\n";
  ASSERT_EQ(system(script.c_str()), 0);
  LoadSimPhonebook();
  EXPECT_EQ(SimCount, 255u);
  // Slot 254 is the last of 255 when counted from zero. The number tried next, 5550256, belongs to
  // the first entry past the limit.
  EXPECT_EQ(std::u16string(SimNames[254]), u"N255");
  EXPECT_FALSE(SimNameLookup(u"5550256"));
}

TEST_F(CallerNameTest, PhoneTitleIsTheDefaultTextBeforeItsColon) {
  // The three cases are a text with a colon, one without, which is taken whole, and an empty one,
  // which gives an empty title.
  struct {
    const char16_t* text;
    const char16_t* title;
  } kCases[] = {{u"Phone: Incoming Call", u"Phone"}, {u"Telefon", u"Telefon"}, {u"", u""}};
  for (auto& c : kCases) {
    RegistrySetString(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\Phone", u"Default", c.text);
    // Cleared so that the result comes from this call. When the empty text is tried, "Telefon"
    // from the case before would otherwise still be in the buffer.
    PhoneTitle[0] = 0;
    GetPhoneTitle();
    EXPECT_EQ(std::u16string(PhoneTitle), c.title);
  }
}

// ---- keypad tones ----

class ToneTest : public ::testing::Test {
 protected:
  // Each test picks how the simulated wave output behaves, and that is fixed when the device is
  // made, so this is a call in the test body and not part of SetUp. It must come before any tone,
  // because it also creates the event for the end of playing: manual reset, not signalled at
  // first.
  void Start(const char* wave) {
    dev_ = std::make_unique<Device>(std::vector<std::string>{"--shell", "0", "--wave", wave});
    ASSERT_TRUE(dev_->ok());
    WaveDoneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  void TearDown() override {
    // The event is null if the test stopped before Start created it. The global is set back to
    // null after the close so that no later test meets a dead handle.
    if (WaveDoneEvent) CloseHandle(WaveDoneEvent);
    WaveDoneEvent = nullptr;
    dev_.reset();
  }
  std::unique_ptr<Device> dev_;
};

TEST_F(ToneTest, KeyPlaysItsPairAndWaitsForTheEnd) {
  Start("ok");
  // 770 and 1336 Hz are the pair for key 5. The result 0 means that the tone was played to its
  // end.
  EXPECT_EQ(PlayDtmf(770, 1336), 0);
  EXPECT_TRUE(dev_->WaitForEvent("tones=770+1336Hz ms=50 volume=0x7FFF7FFF")) << "half the phone's volume, on its own";
  EXPECT_TRUE(dev_->WaitForEvent("wave close id="));
  PlayDtmfKey('A');  // plays nothing
  PlayDtmfKey(VK_TPOUND);
  EXPECT_TRUE(dev_->WaitForEvent("tones=941+1477Hz"));
  // The search begins inside the pound key's own line, after its "tones=", so a hit could only be
  // a further tone.
  EXPECT_EQ(dev_->EventsLog().find("tones=", dev_->EventsLog().find("941+1477") + 1), std::string::npos);
}

TEST_F(ToneTest, AHungOutputTimesOutAndIsStillClosed) {
  Start("nodone");
  // The output opens but never reports the end of the tone, so the wait has to give up. -2 stands
  // for an output that opened and did not finish, as with the failed write below; -1 is the result
  // when there is no output at all.
  EXPECT_EQ(PlayDtmf(697, 1209), -2);
  EXPECT_TRUE(dev_->WaitForEvent("wave close id="));
}

TEST_F(ToneTest, AFailedWriteIsReportedAndTheOutputClosed) {
  Start("failwrite");
  EXPECT_EQ(PlayDtmf(697, 1209), -2);
  EXPECT_TRUE(dev_->WaitForEvent("wave write failed"));
  EXPECT_TRUE(dev_->WaitForEvent("wave close id="));
}

TEST_F(ToneTest, NoOutputPlaysNothing) {
  Start("none");
  EXPECT_EQ(PlayDtmf(697, 1209), -1);
}

// ---- end to end with the agent ----

using agenttest::Hex;
using agenttest::InstallProbeAs;
using agenttest::kAgentPath;
using agenttest::kToviPath;
using agenttest::SetFlag;

// The lParam of the first line for `msg` at or after `from` in the stand-in's log
// ("Tovi<TAB>0xMSG<TAB>wParam<TAB>lParam"), "" when there is none.
std::string LParamOf(const std::string& log, UINT msg, size_t from = 0) {
  // The tab after the message number is part of the search, so a number that merely begins with
  // the same digits does not match. The last line may lack its newline and is then taken to the
  // end of the log. As lParam is the last field, the text after the last tab is the result: wParam
  // 5 and lParam 2 give "2".
  size_t at = log.find("Tovi\t" + Hex(msg) + "\t", from);
  if (at == std::string::npos) return "";
  size_t end = log.find('\n', at);
  std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
  return line.substr(line.rfind('\t') + 1);
}

class AgentCallTest : public agenttest::AgentProbeTest {
 protected:
  void SetUp() override {
    AgentProbeTest::SetUp();
    // A skip in SetUp keeps the test body from running, so a build without these two programs
    // reports the tests as skipped and not as failed.
    struct stat st;
    if (stat((testsupport::BinDir() + "/Vigil2.exe").c_str(), &st) != 0 ||
        stat((testsupport::BinDir() + "/phone.exe").c_str(), &st) != 0)
      GTEST_SKIP() << "Vigil2.exe or phone.exe is not built";
    ASSERT_TRUE(dev().Install());
    InstallProbeAs(dev(), kToviPath, "-window Tovi Tovi -log tovi.msgs");
    SetFlag(u"DebugOn", 1);
    SetFlag(u"CallerID", 1);
    ASSERT_EQ(dev().Ctl({"run", kAgentPath}).status, 0);
    ASSERT_TRUE(dev().WaitForWindow("Vigil2", "Vigil2"));
    ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi"));
    // Setup ends only when the line is open. A call made earlier could go by without the agent
    // seeing it.
    ASSERT_TRUE(AgentLogged("TAPI: 0 Handle")) << "the line monitor opened the cellular line";
  }
};

TEST_F(AgentCallTest, IncomingCallIsNamedTakenOverAndAnsweredFromTheLockScreen) {
  ASSERT_EQ(dev().Ctl({"contact", "add", "Ann", "5551234"}).status, 0);
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5551234"}).status, 0);
  EXPECT_TRUE(Eventually([] { return TovValue(RegValue::IncomingName) == u"Ann"; }));
  EXPECT_EQ(TovValue(RegValue::IncomingNumber), u"5551234");
  // The caller screen of an unlocked phone: WM_RunCaller with the agent's window, kind 2.
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_RunCaller) + "\t"));
  EXPECT_EQ(LParamOf(ToviMessages(), WM_RunCaller), "2") << ToviMessages();
  // The phone's own incoming window is taken away.
  EXPECT_TRUE(AgentLogged("hidden incoming"));
  // The takeover hides the phone's window and does not destroy it, so it can still be found by its
  // title, and only its visibility changes.
  HWND incoming = FindWindowW(u"Dialog", u"Phone - Incoming...");
  ASSERT_TRUE(incoming);
  EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(incoming); }));
  // The lock screen's answer slide: the agent presses the phone's first soft key.
  PostMessageW(Agent(), WM_PhoneKey, VK_TSOFT1, 0);
  EXPECT_TRUE(dev().WaitForEvent("call connected id="));
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_IsTalking) + "\t1\t"));
  // wParam 0 says that the phone was not locked when the call came; a call that came over the lock
  // ends with 1.
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_EndCaller) + "\t0\t"));
  ASSERT_EQ(dev().Ctl({"call", "end"}).status, 0);
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_CallDisconnected) + "\t"));
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_IsTalking) + "\t0\t"));
}

TEST_F(AgentCallTest, IgnoredCallEndsTheCallerScreenAsAMissedCall) {
  ASSERT_EQ(dev().Ctl({"sim", "add", "4", "Sim Sam", "5554321"}).status, 0);
  // The entry is added while the agent is running, so the call has to wait until the agent has
  // read the SIM again. Otherwise the name lookup could run on the old cache.
  ASSERT_TRUE(AgentLogged("SIM phonebook 1 of 1"));
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5554321"}).status, 0);
  EXPECT_TRUE(Eventually([] { return TovValue(RegValue::IncomingName) == u"Sim Sam"; }));
  ASSERT_TRUE(ToviGot("Tovi\t" + Hex(WM_RunCaller) + "\t"));
  ASSERT_TRUE(AgentLogged("hidden incoming"));
  PostMessageW(Agent(), WM_PhoneKey, VK_TSOFT2, 0);
  EXPECT_TRUE(dev().WaitForEvent("reason=rejected missed"));
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_EndCaller) + "\t0\t"));
  // Starts at 0 so that a failed read shows up as a wrong count.
  DWORD missed = 0;
  RegistryGetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count", &missed);
  EXPECT_EQ(missed, 1u);
}

TEST_F(AgentCallTest, DataCallNeverBecomesAnIncomingCall) {
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5550000", "--data"}).status, 0);
  ASSERT_TRUE(AgentLogged("IsVoiceCall=0x0"));
  ASSERT_EQ(dev().Ctl({"call", "end"}).status, 0);
  // The monitor restarts after a data call, and a voice call afterwards still works.
  EXPECT_TRUE(AgentLogged("TAPI_ReInitialize"));
  // This has to come before the voice call below, which does post WM_RunCaller. By now the agent
  // has logged its restart, so it is done with the data call.
  EXPECT_EQ(ToviMessages().find(Hex(WM_RunCaller)), std::string::npos);
  ASSERT_TRUE(Eventually([&] {
    std::string log = AgentLog();
    // SetUp already waited for one "TAPI: 0 Handle" line. Only one that follows the restart shows
    // that the line is open again, so the search begins at the restart's own line.
    size_t re = log.find("TAPI_ReInitialize");
    return re != std::string::npos && log.find("TAPI: 0 Handle", re) != std::string::npos;
  }));
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5551111"}).status, 0);
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_RunCaller) + "\t"));
}

TEST_F(AgentCallTest, WithheldCallerShowsUnknownAfterTheDelay) {
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5550000", "--no-id"}).status, 0);
  ASSERT_TRUE(AgentLogged("hidden incoming"));
  // Moves the device's clock past the delay in place of a real wait. The agent must already be
  // handling the call, hence the wait for its log line first.
  ASSERT_EQ(dev().Ctl({"clock", "advance", "4500"}).status, 0);
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_RunCaller) + "\t"));
  EXPECT_EQ(TovValue(RegValue::IncomingNumber), u"unknown");
}

}  // namespace

namespace {

TEST_F(AgentCallTest, MissedCallWhileLockedReturnsToTheLock) {
  PostMessageW(Agent(), WM_Locked, 0, 0);
  // A posted message returns before the agent has acted on it. The call must not come until the
  // lock is in force, or it would be reported as kind 2.
  ASSERT_TRUE(ToviGot("Tovi\t" + Hex(WM_LockStateChanged) + "\t1\t"));
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5557777"}).status, 0);
  ASSERT_TRUE(ToviGot("Tovi\t" + Hex(WM_RunCaller) + "\t"));
  EXPECT_EQ(LParamOf(ToviMessages(), WM_RunCaller), "1") << "a caller that came while locked";
  ASSERT_TRUE(AgentLogged("hidden incoming"));
  ASSERT_EQ(dev().Ctl({"call", "end"}).status, 0);
  // Kind 1 (came while locked): the caller screen ends with wParam 1 and the agent is locked.
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_EndCaller) + "\t1\t"));
  EXPECT_TRUE(AgentLogged("EndCaller: lk=1"));
}

TEST_F(AgentCallTest, EndDuringCallWaitingEndsTheFirstAndAnswersTheSecond) {
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5551000"}).status, 0);
  ASSERT_TRUE(AgentLogged("hidden incoming"));
  PostMessageW(Agent(), WM_PhoneKey, VK_TSOFT1, 0);
  ASSERT_TRUE(dev().WaitForEvent("call connected id="));
  // The first call's own change message has to be in the log before the marks below are taken, or
  // it could arrive late and be counted against the second call.
  ASSERT_TRUE(ToviGot("Tovi\t" + Hex(WM_CallChanged) + "\t"));
  // The log only grows, so its length now serves as the offset from which the second call is
  // searched. The first call's WM_RunCaller lies before it.
  std::string before = ToviMessages();
  ASSERT_EQ(dev().Ctl({"call", "waiting", "5552000"}).status, 0);
  // A waiting call: kind 3.
  ASSERT_TRUE(Eventually([&] {
    std::string now = ToviMessages();
    return now.size() > before.size() && now.find(Hex(WM_RunCaller), before.size()) != std::string::npos;
  }));
  EXPECT_EQ(LParamOf(ToviMessages(), WM_RunCaller, before.size()), "3") << ToviMessages();
  size_t mark = ToviMessages().size();
  PostMessageW(Agent(), WM_PhoneKey, VK_TEND, 0);
  // The device numbers its calls from 65537, so this is the first call and 65538 the waiting one.
  // A single press of the end key has to do both steps.
  EXPECT_TRUE(dev().WaitForEvent("call disconnected id=65537"));
  EXPECT_TRUE(dev().WaitForEvent("call connected id=65538"));
  EXPECT_TRUE(AgentLogged("End Call & Answer"));
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_IsTalking) + "\t1\t"));
  // Neither the end of the first call nor the answer of the second is a call change.
  EXPECT_TRUE(Eventually([&] {
    std::string log = ToviMessages();
    return log.find(Hex(WM_IsTalking) + "\t1\t", mark) != std::string::npos;
  }));
  // Checked only once the talking message for the second call has arrived past the mark. An
  // earlier check could pass simply because the agent had not posted anything yet.
  EXPECT_EQ(ToviMessages().find(Hex(WM_CallChanged), mark), std::string::npos) << ToviMessages().substr(mark);
}

TEST_F(AgentCallTest, ARingingPhoneIsNotLockedOverTheCall) {
  PostMessageW(Agent(), WM_Locked, 0, 0);
  ASSERT_TRUE(ToviGot("Tovi\t" + Hex(WM_LockStateChanged) + "\t1\t"));
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5553030"}).status, 0);
  ASSERT_TRUE(AgentLogged("hidden incoming"));
  // Locking and the start of the call may already have written the lines that must not appear
  // below, so only what follows these two offsets counts.
  size_t mark = ToviMessages().size(), logMark = AgentLog().size();
  // The display goes off while it rings: no new lock over the caller screen.
  ASSERT_EQ(dev().Ctl({"power", "display-off"}).status, 0);
  ASSERT_TRUE(AgentLogged("Power State: 0x100000"));
  ASSERT_EQ(dev().Ctl({"power", "display-on"}).status, 0);
  ASSERT_TRUE(AgentLogged("Power State: 0x10000 on"));
  // Both power changes were seen in the agent's log before this point, so the absences below are
  // judged after the agent was told of them.
  EXPECT_EQ(AgentLog().find("Awaking Tovi", logMark), std::string::npos) << AgentLog().substr(logMark);
  EXPECT_EQ(ToviMessages().find(Hex(WM_StopAllTimer), mark), std::string::npos) << ToviMessages().substr(mark);
  EXPECT_EQ(ToviMessages().find(Hex(WM_RunCaller), mark), std::string::npos) << "posted once per call";
}

TEST_F(AgentCallTest, ACallAfterTheDeviceClosedTheLinesIsSeenAndNamed) {
  ASSERT_EQ(dev().Ctl({"contact", "add", "Ann", "5551234"}).status, 0);
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5550001"}).status, 0);  // starts the phone application
  ASSERT_TRUE(AgentLogged("hidden incoming"));
  ASSERT_EQ(dev().Ctl({"call", "end"}).status, 0);
  ASSERT_TRUE(ToviGot("Tovi\t" + Hex(WM_EndCaller) + "\t"));
  // The first call and the start-up left the same lines in both logs that the second call has to
  // produce. The offsets keep the two apart.
  size_t mark = ToviMessages().size(), logMark = AgentLog().size();
  ASSERT_EQ(dev().Ctl({"call", "line-close"}).status, 0);
  // Both the agent and the phone application open their lines again.
  ASSERT_TRUE(Eventually([&] { return AgentLog().find("TAPI: 0 Handle", logMark) != std::string::npos; }))
      << AgentLog().substr(logMark);
  // The next call waits for both programs. If only the agent had its line open, the phone would
  // show no window for it to take over.
  ASSERT_TRUE(dev().WaitForEvent("phone line reopened"));
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5551234"}).status, 0);
  EXPECT_TRUE(Eventually([&] { return TovValue(RegValue::IncomingName) == u"Ann"; }));
  EXPECT_EQ(TovValue(RegValue::IncomingNumber), u"5551234");
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_RunCaller) + "\t"));
  // The first call also posted WM_RunCaller, so only one past the mark belongs to the second call.
  EXPECT_TRUE(Eventually([&] { return ToviMessages().find(Hex(WM_RunCaller), mark) != std::string::npos; }));
  // The phone application saw the call too: its window is found and taken over.
  EXPECT_TRUE(Eventually([&] { return AgentLog().find("hidden incoming", logMark) != std::string::npos; }, 15))
      << AgentLog().substr(logMark);
  EXPECT_EQ(AgentLog().find("Incoming Window not show up!", logMark), std::string::npos);
}

TEST_F(AgentCallTest, ThePhonesIncomingWindowFoundAtStartIsKept) {
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5550001"}).status, 0);  // starts the phone application
  ASSERT_TRUE(AgentLogged("hidden incoming"));
  ASSERT_EQ(dev().Ctl({"call", "end"}).status, 0);
  ASSERT_TRUE(ToviGot("Tovi\t" + Hex(WM_EndCaller) + "\t"));
  // The agent starts again with the phone application already up.
  ASSERT_EQ(dev().Ctl({"run", kAgentPath, "-nomsg"}).status, 0);
  // The run with -nomsg makes the running agent end. Its window must be gone before the log is
  // deleted and the agent is started again.
  ASSERT_TRUE(Eventually([&] { return !Agent(); }, 15));
  // With the old log gone, the searches below see the second run alone, which is why their offset
  // is 0.
  unlink(dev().HostPath("\\Program Files\\Tovi\\Vigil2.log").c_str());
  size_t logMark = 0;
  ASSERT_EQ(dev().Ctl({"run", kAgentPath}).status, 0);
  char want[32];
  // Builds the text the agent logs for this window, its handle in upper case hex. The prefix is 13
  // characters, so with eight digits and the terminator it takes 22 of the 32. The same digits are
  // used again after "IWnd=" to show that the next call uses this very window.
  snprintf(want, sizeof want, "Incoming Wnd %X", (unsigned)(uintptr_t)FindWindowW(u"Dialog", u"Phone - Incoming..."));
  ASSERT_TRUE(Eventually([&] { return AgentLog().find(want, logMark) != std::string::npos; }, 15))
      << want << "\n" << AgentLog().substr(logMark);
  EXPECT_NE(AgentLog().find("found skin", logMark), std::string::npos) << "the start-up skin search ran";
  ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi"));
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5550002"}).status, 0);
  // The next call starts from the window found at start.
  std::string iwnd = std::string("IWnd=") + (want + strlen("Incoming Wnd "));
  EXPECT_TRUE(Eventually([&] { return AgentLog().find(iwnd, logMark) != std::string::npos; }))
      << iwnd << "\n" << AgentLog().substr(logMark);
}

TEST_F(AgentCallTest, ALockScreenThatCannotStartLeavesThePhonesOwnWindow) {
  ASSERT_TRUE(AgentLogged("Message: 0x113 0x401"));  // the start-up launch is settled
  // The program is deleted before its window is closed, so that nothing can start it again in
  // between.
  ASSERT_EQ(unlink(dev().HostPath(kToviPath).c_str()), 0);
  PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_CLOSE, 0, 0);
  ASSERT_TRUE(Eventually([] { return FindWindowW(kToviClass, kToviTitle) == nullptr; }));
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5550777"}).status, 0);
  ASSERT_TRUE(AgentLogged("Incoming left to the phone")) << AgentLog();
  HWND incoming = FindWindowW(u"Dialog", u"Phone - Incoming...");
  ASSERT_TRUE(incoming);
  EXPECT_TRUE(IsWindowVisible(incoming));
  HWND keys = FindWindowW(u"menu_worker", nullptr);
  RECT r{};
  // The width is tested as well, since a window can count as visible and still have no area on the
  // screen.
  EXPECT_TRUE(keys && IsWindowVisible(keys) && GetWindowRect(keys, &r) && r.right - r.left > 0)
      << "the phone's soft keys stay where they were";
  EXPECT_EQ(AgentLog().find("hidden incoming"), std::string::npos);
}

TEST_F(AgentCallTest, KeypadTonesLeaveThePhoneVolumeAsItWas) {
  // The low word is the left channel and the high word the right, each 0x7FFF of at most 0xFFFF. A
  // tone at half of that is 0x3FFF per channel, the value counted below.
  ASSERT_EQ(waveOutSetVolume(nullptr, 0x7FFF7FFF), (MMRESULT)MMSYSERR_NOERROR);
  ASSERT_TRUE(dev().WaitForEvent("sound volume 0x7FFF7FFF"));
  for (WPARAM key : {(WPARAM)'1', (WPARAM)'5', (WPARAM)'9', (WPARAM)VK_TSTAR, (WPARAM)VK_TPOUND})
    PostMessageW(Agent(), WM_DTMFTone, key, 0);
  // Counts the lines that contain the text, so a line counts once even if the text occurs in it
  // twice.
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (const std::string& line : dev().EventLines()) n += line.find(what) != std::string::npos;
    return n;
  };
  // Five keys make five outputs. Once the fifth is closed all the tones are over, and the counts
  // below are final.
  ASSERT_TRUE(Eventually([&] { return count("wave close id=") == 5; }));
  // Each tone at half the phone's volume, on its own output; the phone's volume unchanged.
  EXPECT_EQ(count("volume=0x3FFF3FFF"), 5u) << dev().EventsLog();
  // The one change of the phone's volume is the test's own, made above.
  EXPECT_EQ(count("sound volume"), 1u) << dev().EventsLog();
  DWORD volume = 0;
  ASSERT_EQ(waveOutGetVolume(nullptr, &volume), (MMRESULT)MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0x7FFF7FFFu);
}

// The agent's own emergency call, driven in this process: a line monitor on a thread with
// a message loop, as the agent's main thread is.
class EmergencyCallTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ResetPhoneLineState();
    ResetAgentState();
    // The window is created on the thread that starts the line monitor, and a window's messages
    // are handled on the thread that created it. Calls and the shutdown therefore run on the
    // monitor's own thread, whichever thread sends the request.
    thread_ = std::thread([this] {
      TAPI_Initialize();
      WNDCLASSW wc{};
      wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_APP) {
          // The number travels as a bare pointer, so the text must outlive the call. The tests
          // pass static arrays and use SendMessageW, which returns only after this has run.
          MakePhoneCall(reinterpret_cast<const WCHAR*>(l));
          return 0;
        }
        if (m == WM_CLOSE) {
          // The monitor is shut down while its thread still handles messages. Destroying the
          // window then posts the quit message, which ends the loop and lets TearDown join the
          // thread.
          TAPI_Shutdown();
          DestroyWindow(h);
          return 0;
        }
        if (m == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcW(h, m, w, l);
      };
      wc.lpszClassName = u"EmergencyTest";
      RegisterClassW(&wc);
      wnd_ = CreateWindowExW(0, u"EmergencyTest", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
      // Set after wnd_ is written: the test thread reads the plain handle only once it has seen
      // this atomic flag, so it gets the finished value.
      ready_ = true;
      // GetMessageW gives 0 for the quit message and -1 on an error, so the loop below runs only
      // while the result is above 0.
      MSG m;
      while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    });
    ASSERT_TRUE(Eventually([&] { return ready_.load(); }));
  }
  void TearDown() override {
    if (wnd_) PostMessageW(wnd_, WM_CLOSE, 0, 0);
    // The thread has to end before the phone state is reset, because it still uses that state. A
    // std::thread destroyed while joinable would also end the whole test program.
    if (thread_.joinable()) thread_.join();
    ResetPhoneLineState();
    DeviceTest::TearDown();
  }
  std::thread thread_;
  std::atomic<bool> ready_{false};
  HWND wnd_ = nullptr;
};

TEST_F(EmergencyCallTest, AnotherCallsEndLeavesTheEmergencyCallUp) {
  static const WCHAR kNumber[] = u"112";
  ASSERT_TRUE(LineApp);
  SendMessageW(wnd_, WM_APP, 0, (LPARAM)kNumber);
  ASSERT_TRUE(dev().WaitForEvent("call outgoing id=65537 number=\"112\""));
  // A positive id means that the request was accepted and its outcome follows in a later reply.
  EXPECT_GT(CallRequestId, 0);
  EXPECT_NE(CurrentCall, 0u);
  ASSERT_EQ(dev().Ctl({"call", "answer"}).status, 0);  // the emergency service answers
  ASSERT_TRUE(Eventually([] { return Talking == 1; }));
  // A second call comes and is missed: the emergency call and its line stay.
  ASSERT_EQ(dev().Ctl({"call", "waiting", "5550001"}).status, 0);
  ASSERT_TRUE(Eventually([] { return Incoming == 1; }));
  // With two calls up, the id names the one to end: 65538 is the second, 65537 the emergency call.
  ASSERT_EQ(dev().Ctl({"call", "end", "65538"}).status, 0);
  // Only when the second call's end has been handled do the checks below mean anything, since that
  // is when the first call could be dropped by mistake.
  ASSERT_TRUE(Eventually([] { return Incoming == 0; }));
  EXPECT_NE(CurrentCall, 0u);
  EXPECT_NE(CurrentLine.line, 0u);
  EXPECT_EQ(dev().EventsLog().find("call dropped id=65537"), std::string::npos);
  // The emergency call itself ends: its line is closed.
  ASSERT_EQ(dev().Ctl({"call", "end", "65537"}).status, 0);
  ASSERT_TRUE(Eventually([] { return Talking == 0; }));
  // The line is given up some time after the call has ended, so the device's clock is moved on
  // instead of waiting.
  ASSERT_EQ(dev().Ctl({"clock", "advance", "3500"}).status, 0);
  EXPECT_TRUE(Eventually([] { return CurrentCall == 0 && CurrentLine.line == 0; }));
}

TEST_F(EmergencyCallTest, ARefusedNumberClosesTheLineOnTheReply) {
  static const WCHAR kNumber[] = u"not a number";
  SendMessageW(wnd_, WM_APP, 0, (LPARAM)kNumber);
  ASSERT_TRUE(dev().WaitForEvent("call refused"));
  // No clock step is needed here: the refusal's reply closes the line at once, unlike the end of a
  // call that was up.
  EXPECT_TRUE(Eventually([] { return CurrentLine.line == 0; }));
}

}  // namespace
