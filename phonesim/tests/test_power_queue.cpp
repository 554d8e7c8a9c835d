// Power notifications on a running device: each `ctl power` verb, the power key and the
// programs' power calls produce the records a phone's power manager sends, in order, in
// a queue a thread waits on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"

using testsupport::Device;

namespace {

// The tests drive a simulated phone with control commands and program calls, then compare the
// power records that reach a message queue in the test process with an expected list. PowerQueue
// owns the queue and the notification request, decodes each raw message into a Record, and Text
// turns that into one line such as "0x200000 suspend". Drain collects lines until the queue falls
// quiet, so an expected list also proves that nothing extra came. Because the device keeps its
// power state between steps, the order of the steps in a test matters.
struct Record {
  DWORD message = 0, flags = 0;
  std::string name;
  BYTE ac = 0, percent = 0;
};

std::string Text(const Record& r) {
  char buf[96];
  // Flags print in hex without leading zeros, so resuming reads "0x0 resuming". Every message
  // other than a transition takes the info form.
  if (r.message == PBT_TRANSITION) snprintf(buf, sizeof buf, "0x%X %s", r.flags, r.name.c_str());
  else snprintf(buf, sizeof buf, "info ac=%u battery=%u", r.ac, r.percent);
  return buf;
}

// The agent's power thread, reduced: a 44-byte queue asking for transitions and power
// information.
class PowerQueue {
 public:
  PowerQueue() {
    // The zero sets no limit on the number of messages, 44 is the largest message in bytes, and
    // TRUE opens the reading end. The longest name expected here, backlightoff with its
    // terminator, needs 12 + 26 = 38 bytes.
    MSGQUEUEOPTIONS o{sizeof(MSGQUEUEOPTIONS), 0, 0, 44, TRUE};
    queue_ = CreateMsgQueue(nullptr, &o);
    if (queue_) notify_ = RequestPowerNotifications(queue_, PBT_TRANSITION | PBT_POWERINFOCHANGE);
  }
  // The request is ended before the queue it delivers to is closed.
  ~PowerQueue() {
    if (notify_) StopPowerNotifications(notify_);
    if (queue_) CloseMsgQueue(queue_);
  }
  // False when either step of the constructor failed; the request is not tried without a queue.
  bool ok() const { return queue_ && notify_; }
  // Lent for waiting only; this object still closes it.
  HANDLE queue() const { return queue_; }

  // The next record, waiting up to `ms` of device time; "" when none came.
  std::string Next(DWORD ms = 3000) {
    HANDLE h[1] = {queue_};
    // A time-out and a failed wait both give "", which Drain takes as the end.
    if (WaitForMultipleObjects(1, h, FALSE, ms) != WAIT_OBJECT_0) return "";
    BYTE buf[44];
    DWORD n = 0, flags = 0;
    // The wait has already reported a message, so the read need not wait itself. Failures from
    // here on come back as text, and the mismatch then shows them in the compared list.
    if (!ReadMsgQueue(queue_, buf, sizeof buf, &n, 0, &flags)) return "read failed";
    Record r;
    memcpy(&r.message, buf, 4);
    memcpy(&r.flags, buf + 4, 4);
    DWORD length;
    memcpy(&length, buf + 8, 4);
    // The size the queue delivered must agree with the length inside the message. For "suspend"
    // and its terminator that is 12 + 16 = 28 bytes.
    if (n != POWER_BROADCAST_HEADER_SIZE + length) return "bad length";
    if (r.message == PBT_TRANSITION) {
      const POWER_BROADCAST* pb = reinterpret_cast<const POWER_BROADCAST*>(buf);
      // The length counts bytes and a character takes two, hence the halving. Names are plain
      // ASCII, so narrowing each character loses nothing.
      for (DWORD i = 0; i < length / 2 && pb->SystemPowerState[i]; i++) r.name += (char)pb->SystemPowerState[i];
      if (pb->SystemPowerState[length / 2 - 1] != 0) return "name not terminated";
    } else if (r.message == PBT_POWERINFOCHANGE) {
      if (length != sizeof(POWER_BROADCAST_POWER_INFO)) return "bad info size";
      POWER_BROADCAST_POWER_INFO info;
      memcpy(&info, buf + POWER_BROADCAST_HEADER_SIZE, sizeof info);
      r.ac = info.bACLineStatus;
      r.percent = info.bBatteryLifePercent;
    }
    return Text(r);
  }
  // Every record until the queue stays empty for a short while.
  std::vector<std::string> Drain() {
    std::vector<std::string> out;
    // Every record starts a new 200 ms wait, so two records sent close together, as on resume,
    // land in one list. An error text is not empty and does not end the loop.
    for (std::string s; !(s = Next(200)).empty();) out.push_back(s);
    return out;
  }

 private:
  HANDLE queue_ = nullptr;
  // Set only when queue_ is, since the request needs a queue to deliver to.
  HANDLE notify_ = nullptr;
};

using Lines = std::vector<std::string>;

class PowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dev_ = std::make_unique<Device>(std::vector<std::string>{"--shell", "0"});
    ASSERT_TRUE(dev_->ok());
    queue_ = std::make_unique<PowerQueue>();
    ASSERT_TRUE(queue_->ok());
  }
  // The queue goes first, so that its stop and close calls are made while the device is still
  // there.
  void TearDown() override {
    queue_.reset();
    dev_.reset();
  }
  // Returns all the records one verb caused. The status check does not end the test, so the
  // records are compared even after a refused verb.
  Lines Power(const std::string& verb) {
    EXPECT_EQ(dev_->Ctl({"power", verb}).status, 0) << verb;
    return queue_->Drain();
  }
  std::unique_ptr<Device> dev_;
  // Declared after dev_, so it is also destroyed before it.
  std::unique_ptr<PowerQueue> queue_;
};

TEST_F(PowerTest, EachVerbProducesTheDevicesTransitions) {
  // Each row starts from the state the row above left. The repeated backlight-off changes nothing
  // and sends nothing; resume sends "resuming" only after a real suspend, while from screenoff it
  // goes straight to "on".
  struct {
    const char* verb;
    Lines expected;
  } steps[] = {
      {"backlight-off", {"0x10010000 backlightoff"}},
      {"backlight-off", {}},
      {"backlight-on", {"0x10000 on"}},
      {"display-off", {"0x100000 screenoff"}},
      {"display-on", {"0x10000 on"}},
      {"suspend", {"0x200000 suspend"}},
      {"resume", {"0x0 resuming", "0x10000 on"}},
      {"backlight-off", {"0x10010000 backlightoff"}},
      {"display-off", {"0x100000 screenoff"}},
      {"resume", {"0x10000 on"}},
  };
  for (auto& s : steps) EXPECT_EQ(Power(s.verb), s.expected) << s.verb;
  // The same transitions must also appear in the device's event log.
  EXPECT_TRUE(dev_->WaitForEvent("power 0x10010000 backlightoff"));
  EXPECT_TRUE(dev_->WaitForEvent("power 0x0 resuming"));
}

TEST_F(PowerTest, UnattendedModeTurnsSuspendIntoUnattended) {
  // While a program holds unattended mode, a suspend request stops at unattended, and the way back
  // is a plain "on" because the device never slept.
  ASSERT_TRUE(PowerPolicyNotify(PPN_UNATTENDEDMODE, TRUE));
  EXPECT_EQ(Power("suspend"), Lines{"0x400000 unattended"});
  EXPECT_EQ(Power("resume"), Lines{"0x10000 on"});
  // The power key does the same as the suspend request.
  EXPECT_EQ(dev_->Ctl({"key", "POWER"}).status, 0);
  EXPECT_EQ(queue_->Drain(), Lines{"0x400000 unattended"});
  // The key toggles: the first press went to unattended, this one returns to on.
  EXPECT_EQ(dev_->Ctl({"key", "POWER"}).status, 0);
  EXPECT_EQ(queue_->Drain(), Lines{"0x10000 on"});
  ASSERT_TRUE(PowerPolicyNotify(PPN_UNATTENDEDMODE, FALSE));
  // With the mode released, the same verb suspends fully again.
  EXPECT_EQ(Power("suspend"), Lines{"0x200000 suspend"});
  EXPECT_TRUE(dev_->WaitForEvent("power unattended mode held"));
}

TEST_F(PowerTest, BatteryAndAcGivePowerInfoChanges) {
  SYSTEM_POWER_STATUS_EX s{};
  ASSERT_TRUE(GetSystemPowerStatusEx(&s, TRUE));
  EXPECT_EQ(s.ACLineStatus, AC_LINE_OFFLINE);
  EXPECT_EQ(s.BatteryLifePercent, 100);
  EXPECT_EQ(Power("ac-on"), Lines{"info ac=1 battery=100"});
  // Power that is already connected is no change, so no record is sent.
  EXPECT_EQ(Power("ac-on"), Lines{});
  ASSERT_EQ(dev_->Ctl({"battery", "42"}).status, 0);
  EXPECT_EQ(queue_->Drain(), Lines{"info ac=1 battery=42"});
  ASSERT_TRUE(GetSystemPowerStatusEx(&s, TRUE));
  EXPECT_EQ(s.ACLineStatus, AC_LINE_ONLINE);
  EXPECT_EQ(s.BatteryLifePercent, 42);
  EXPECT_TRUE(s.BatteryFlag & BATTERY_FLAG_CHARGING);
  EXPECT_EQ(Power("ac-off"), Lines{"info ac=0 battery=42"});
  // A percentage above 100 and a word that is no number are both refused with status 2, and the
  // drain below shows that neither sent a record.
  EXPECT_EQ(dev_->Ctl({"battery", "101"}).status, 2);
  EXPECT_EQ(dev_->Ctl({"battery", "x"}).status, 2);
  EXPECT_EQ(queue_->Drain(), Lines{});
}

TEST_F(PowerTest, ProgramsSetThePowerState) {
  // With no name the flag picks the state; further down a name picks it, in any case, and is
  // reported back in lower case.
  EXPECT_EQ(SetSystemPowerState(nullptr, POWER_STATE_IDLE, 0), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(queue_->Drain(), Lines{"0x100000 screenoff"});
  EXPECT_EQ(SetSystemPowerState(nullptr, POWER_STATE_ON, 0), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(queue_->Drain(), Lines{"0x10000 on"});
  EXPECT_EQ(SetSystemPowerState(u"BacklightOff", 0, 0), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(queue_->Drain(), Lines{"0x10010000 backlightoff"});
  WCHAR name[32];
  DWORD flags = 0;
  ASSERT_EQ(GetSystemPowerState(name, 32, &flags), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"backlightoff");
  EXPECT_EQ(flags, 0x10010000u);
  EXPECT_EQ(SetSystemPowerState(u"nonsense", 0, 0), (DWORD)ERROR_FILE_NOT_FOUND);
  // Switching the phone off or rebooting it is not for a program.
  EXPECT_EQ(SetSystemPowerState(nullptr, POWER_STATE_RESET, 0), (DWORD)ERROR_NOT_SUPPORTED);
  // Neither refused call may have left a transition behind.
  EXPECT_EQ(queue_->Drain(), Lines{});
}

TEST_F(PowerTest, PowerKeyFromAProgramSuspends) {
  keybd_event(VK_OFF, 0, KEYEVENTF_SILENT, 0);
  keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
  // Press and release together count as one suspend, not two.
  EXPECT_EQ(queue_->Drain(), Lines{"0x200000 suspend"});
  WCHAR name[32];
  DWORD flags = 0;
  ASSERT_EQ(GetSystemPowerState(name, 32, &flags), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"suspend");
  EXPECT_FALSE(dev_->EventsLog().find("sound key click") != std::string::npos);
}

TEST_F(PowerTest, TheQueueIsWaitableBesideAnEvent) {
  HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE both[2] = {queue_->queue(), quit};
  // Nothing is signalled yet, so this wait must run out.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 50), WAIT_TIMEOUT);
  ASSERT_EQ(dev_->Ctl({"power", "backlight-off"}).status, 0);
  // Waiting does not take the record out. Next has to read it, or the queue would stay signalled
  // and win the last wait over the event through its lower index.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 3000), WAIT_OBJECT_0);
  EXPECT_EQ(queue_->Next(), "0x10010000 backlightoff");
  SetEvent(quit);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 3000), WAIT_OBJECT_0 + 1);
  CloseHandle(quit);
}

TEST_F(PowerTest, QueueRules) {
  // Room for two messages of at most eight bytes each.
  MSGQUEUEOPTIONS o{sizeof(MSGQUEUEOPTIONS), 0, 2, 8, TRUE};
  HANDLE q = CreateMsgQueue(nullptr, &o);
  ASSERT_NE(q, nullptr);
  DWORD a = 1, b = 2, c = 3;
  BYTE big[9] = {};
  EXPECT_TRUE(WriteMsgQueue(q, &a, 4, 0, 0));
  EXPECT_TRUE(WriteMsgQueue(q, &b, 4, 0, 0));
  EXPECT_FALSE(WriteMsgQueue(q, &c, 4, 0, 0));  // two at most
  // The queue is full as well at this point, yet the error names the size, so nine bytes against
  // eight is what gets reported.
  EXPECT_FALSE(WriteMsgQueue(q, big, sizeof big, 0, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  DWORD out = 0, n = 0, flags = 0;
  BYTE tiny[2];
  // Two bytes cannot hold the four-byte message; the read fails and must leave it queued.
  EXPECT_FALSE(ReadMsgQueue(q, tiny, sizeof tiny, &n, 0, &flags));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  ASSERT_TRUE(ReadMsgQueue(q, &out, sizeof out, &n, 0, &flags));  // still there, in order
  EXPECT_EQ(out, 1u);
  ASSERT_TRUE(ReadMsgQueue(q, &out, sizeof out, &n, 0, &flags));
  EXPECT_EQ(out, 2u);
  // Empty with a zero wait reads as a time-out, not as an empty message.
  EXPECT_FALSE(ReadMsgQueue(q, &out, sizeof out, &n, 0, &flags));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_TIMEOUT);
  EXPECT_TRUE(CloseMsgQueue(q));
  EXPECT_FALSE(CloseMsgQueue(q));
  // A closed handle cannot be used to ask for notifications.
  EXPECT_EQ(RequestPowerNotifications(q, PBT_TRANSITION), nullptr);
  MSGQUEUEOPTIONS named{sizeof(MSGQUEUEOPTIONS), 0, 0, 44, TRUE};
  // Only the name differs from options that work elsewhere, so it is the name that is refused.
  EXPECT_EQ(CreateMsgQueue(u"named", &named), nullptr);
}

TEST_F(PowerTest, StoppedNotificationsStopComing) {
  MSGQUEUEOPTIONS o{sizeof(MSGQUEUEOPTIONS), 0, 0, 44, TRUE};
  HANDLE q = CreateMsgQueue(nullptr, &o);
  HANDLE n = RequestPowerNotifications(q, PBT_POWERINFOCHANGE);
  ASSERT_NE(n, nullptr);
  ASSERT_EQ(dev_->Ctl({"power", "backlight-off"}).status, 0);  // a transition: not asked for
  ASSERT_EQ(dev_->Ctl({"battery", "50"}).status, 0);
  // The fixture's queue asked for both kinds, so its list shows that both changes were sent before
  // the second queue is read without waiting.
  EXPECT_EQ(queue_->Drain(), (Lines{"0x10010000 backlightoff", "info ac=0 battery=50"}));
  DWORD got = 0, flags = 0;
  BYTE buf[44];
  ASSERT_TRUE(ReadMsgQueue(q, buf, sizeof buf, &got, 0, &flags));
  DWORD message;
  memcpy(&message, buf, 4);
  // The first message in the second queue is the battery's, so the earlier transition was filtered
  // out.
  EXPECT_EQ(message, (DWORD)PBT_POWERINFOCHANGE);
  EXPECT_TRUE(StopPowerNotifications(n));
  ASSERT_EQ(dev_->Ctl({"battery", "60"}).status, 0);
  // Gives the new battery record time to be sent; without this the empty read below would prove
  // little.
  queue_->Drain();
  EXPECT_FALSE(ReadMsgQueue(q, buf, sizeof buf, &got, 0, &flags));
  CloseMsgQueue(q);
}

TEST(PowerIdle, BacklightGoesOffAfterTheIdleTime) {
  Device dev({"--idle-ms", "5000", "--shell", "0"});
  ASSERT_TRUE(dev.ok());
  PowerQueue q;
  ASSERT_TRUE(q.ok());
  // 3000 of 5000 ms pass, then the reset. The next 3000 make 6000 since the start but only 3000
  // since the reset, so the light stays on; the last 3000 make 6000 since the reset and it goes
  // off.
  ASSERT_EQ(dev.Ctl({"clock", "advance", "3000"}).status, 0);
  EXPECT_EQ(q.Drain(), Lines{});
  SystemIdleTimerReset();  // the time-out starts again
  ASSERT_EQ(dev.Ctl({"clock", "advance", "3000"}).status, 0);
  EXPECT_EQ(q.Drain(), Lines{});
  ASSERT_EQ(dev.Ctl({"clock", "advance", "3000"}).status, 0);
  EXPECT_EQ(q.Drain(), Lines{"0x10010000 backlightoff"});
  // A tap lights it again.
  ASSERT_EQ(dev.Ctl({"tap", "10", "10"}).status, 0);
  EXPECT_EQ(q.Drain(), Lines{"0x10000 on"});
}

TEST(PowerIdle, OffByDefault) {
  Device dev({"--shell", "0"});
  ASSERT_TRUE(dev.ok());
  PowerQueue q;
  // Ten minutes without an idle option must change nothing.
  ASSERT_EQ(dev.Ctl({"clock", "advance", "600000"}).status, 0);
  EXPECT_EQ(q.Drain(), Lines{});
}

}  // namespace
