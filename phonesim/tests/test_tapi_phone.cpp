// The phone device of the simulated phone and the ring profile: what a program opens,
// reads and sets, what events.log records, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ce.h"
#include "device_fixture.h"

namespace {

// Calls the phone and sound APIs as a program would and compares the answers with what the device
// itself reports. Init's app handle goes into Open, whose phone handle serves the volume, gain and
// status calls. dev().Ctl changes the device from outside the program, and WaitForEvent looks for
// the recorded line. SoundProfile sets a ring mode and reads it back through the sound API, the
// registry and the ctl verb.
class PhoneDevice : public testsupport::DeviceTest {
 protected:
  // Uses EXPECT because gtest's ASSERT macros cannot stand in a function that returns a value;
  // after a failed check app is still returned and may be 0.
  HPHONEAPP Init() {
    HPHONEAPP app = 0;
    DWORD devices = 0, version = 0x20000;
    PHONEINITIALIZEEXPARAMS params = {};
    params.dwTotalSize = PHONEINITIALIZEEXPARAMS_DEVICE_SIZE;
    params.dwOptions = PHONEINITIALIZEEXOPTION_USEEVENT;
    EXPECT_EQ(phoneInitializeEx(&app, nullptr, nullptr, nullptr, &devices, &version, &params), 0);
    EXPECT_EQ(devices, 1u);
    EXPECT_EQ(version, 0x20000u);
    return app;
  }
  // Negotiates first, since phoneOpen is given the version that call settles on. Device 0 is the
  // one Init counted.
  HPHONE Open(HPHONEAPP app, DWORD privilege = PHONEPRIVILEGE_OWNER) {
    DWORD version = 0;
    EXPECT_EQ(phoneNegotiateAPIVersion(app, 0, 0x20000, 0x20000, &version, nullptr), 0);
    HPHONE phone = 0;
    EXPECT_EQ(phoneOpen(app, 0, &phone, version, 0, 0, privilege), 0);
    return phone;
  }
};

TEST_F(PhoneDevice, VolumeAndGainPerHookSwitchDeviceAreKeptAndRecorded) {
  HPHONEAPP app = Init();
  HPHONE phone = Open(app);
  ASSERT_NE(phone, 0u);
  ASSERT_EQ(phoneSetVolume(phone, PHONEHOOKSWITCHDEV_SPEAKER, 0x3333), 0);
  ASSERT_EQ(phoneSetGain(phone, PHONEHOOKSWITCHDEV_SPEAKER, 0x2222), 0);
  ASSERT_EQ(phoneSetVolume(phone, PHONEHOOKSWITCHDEV_HEADSET, 0x1FFFF), 0);  // capped
  DWORD v = 0;
  ASSERT_EQ(phoneGetVolume(phone, PHONEHOOKSWITCHDEV_SPEAKER, &v), 0);
  EXPECT_EQ(v, 0x3333u);
  ASSERT_EQ(phoneGetGain(phone, PHONEHOOKSWITCHDEV_SPEAKER, &v), 0);
  EXPECT_EQ(v, 0x2222u);
  // The handset was never set, so its starting level shows that the speaker and headset calls did
  // not spill over.
  ASSERT_EQ(phoneGetVolume(phone, PHONEHOOKSWITCHDEV_HANDSET, &v), 0);
  EXPECT_EQ(v, 0x8000u);  // untouched
  EXPECT_TRUE(dev().WaitForEvent("phonedev speaker volume 0x3333"));
  EXPECT_TRUE(dev().WaitForEvent("phonedev speaker gain 0x2222"));
  EXPECT_TRUE(dev().WaitForEvent("phonedev headset volume 0xFFFF"));

  // The status carries each device's mode and levels; a call's audio moved to the headset.
  ASSERT_EQ(dev().Ctl({"phonedev", "hook", "headset"}).status, 0);
  BYTE record[359] = {};
  PHONESTATUS* status = reinterpret_cast<PHONESTATUS*>(record);
  // The caller states the buffer's room before the call; the check afterwards shows that
  // phoneGetStatus leaves that figure alone.
  status->dwTotalSize = sizeof record;
  ASSERT_EQ(phoneGetStatus(phone, status), 0);
  EXPECT_EQ(status->dwTotalSize, sizeof record);
  EXPECT_EQ(status->dwHeadsetHookSwitchMode, (DWORD)PHONEHOOKSWITCHMODE_MICSPEAKER);
  EXPECT_EQ(status->dwHandsetHookSwitchMode, (DWORD)PHONEHOOKSWITCHMODE_ONHOOK);
  EXPECT_EQ(status->dwSpeakerHookSwitchMode, (DWORD)PHONEHOOKSWITCHMODE_ONHOOK);
  EXPECT_EQ(status->dwSpeakerVolume, 0x3333u);
  EXPECT_EQ(status->dwNumOwners, 1u);

  EXPECT_EQ(phoneClose(phone), 0);
  // A closed phone handle is refused while its app is still initialized; the app handle goes bad
  // in turn after the first shutdown.
  EXPECT_EQ(phoneGetVolume(phone, PHONEHOOKSWITCHDEV_SPEAKER, &v), PHONEERR_INVALPHONEHANDLE);
  EXPECT_EQ(phoneShutdown(app), 0);
  EXPECT_EQ(phoneShutdown(app), PHONEERR_INVALAPPHANDLE);
}

TEST_F(PhoneDevice, Refusals) {
  HPHONEAPP app = Init();
  HPHONE phone = 0;
  EXPECT_EQ(phoneOpen(app + 1, 0, &phone, 0x20000, 0, 0, PHONEPRIVILEGE_OWNER), PHONEERR_INVALAPPHANDLE);
  EXPECT_EQ(phoneOpen(app, 1, &phone, 0x20000, 0, 0, PHONEPRIVILEGE_OWNER), PHONEERR_BADDEVICEID);
  DWORD version = 0;
  // Both bounds are 0x30000, so the range excludes the 0x20000 that Init and Open obtain.
  EXPECT_EQ(phoneNegotiateAPIVersion(app, 0, 0x30000, 0x30000, &version, nullptr), PHONEERR_INCOMPATIBLEAPIVERSION);
  // A monitor reads but never sets; a device of two bits is no one device.
  HPHONE monitor = Open(app, PHONEPRIVILEGE_MONITOR);
  DWORD v = 0;
  EXPECT_EQ(phoneGetVolume(monitor, PHONEHOOKSWITCHDEV_HANDSET, &v), 0);
  EXPECT_EQ(phoneSetVolume(monitor, PHONEHOOKSWITCHDEV_HANDSET, 1), PHONEERR_INVALPRIVILEGE);
  EXPECT_EQ(phoneGetVolume(monitor, PHONEHOOKSWITCHDEV_HANDSET | PHONEHOOKSWITCHDEV_SPEAKER, &v),
            PHONEERR_INVALHOOKSWITCHDEV);
  BYTE small[40] = {};
  reinterpret_cast<PHONESTATUS*>(small)->dwTotalSize = sizeof small;
  EXPECT_EQ(phoneGetStatus(monitor, reinterpret_cast<PHONESTATUS*>(small)), PHONEERR_STRUCTURETOOSMALL);
  // A device that refuses to open.
  ASSERT_EQ(dev().Ctl({"phonedev", "fail", "on"}).status, 0);
  EXPECT_EQ(phoneOpen(app, 0, &phone, 0x20000, 0, 0, PHONEPRIVILEGE_OWNER), PHONEERR_RESOURCEUNAVAIL);
  EXPECT_TRUE(dev().WaitForEvent("phonedev open refused"));
  PHONEINITIALIZEEXPARAMS params = {};
  params.dwTotalSize = PHONEINITIALIZEEXPARAMS_DEVICE_SIZE;
  // Apart from this option the call matches the one in Init that succeeds, so the option, with a
  // null callback, draws the refusal.
  params.dwOptions = PHONEINITIALIZEEXOPTION_USEHIDDENWINDOW;
  HPHONEAPP other = 0;
  DWORD devices = 0, apiVersion = 0x20000;
  EXPECT_EQ(phoneInitializeEx(&other, nullptr, nullptr, nullptr, &devices, &apiVersion, &params), PHONEERR_INVALPARAM);
}

class SoundProfile : public testsupport::DeviceTest {
 protected:
  // 99 lies outside the modes 0 to 2 expected below, so a failed read cannot pass for a real mode.
  DWORD Mode() {
    DWORD mode = 99;
    if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode", &mode)))
      mode = 99;
    return mode;
  }
};

TEST_F(SoundProfile, SetTypeIsTheShellsRingerModeAndShows) {
  SNDFILEINFO info = {};
  ASSERT_EQ(SndGetSound(SND_EVENT_ALL, &info), S_OK);
  EXPECT_EQ(info.sstType, SND_SOUNDTYPE_ON);
  EXPECT_EQ(dev().Ctl({"sound", "profile"}).out, "on\n");
  // A file sound is stored as mode 0 and reads back as SND_SOUNDTYPE_ON, so the type set and the
  // type read differ in the last case; the other two survive the round trip.
  struct Case {
    SND_SOUNDTYPE set, read;
    DWORD mode;
    const char* shown;
  } cases[] = {{SND_SOUNDTYPE_VIBRATE, SND_SOUNDTYPE_VIBRATE, 1, "vibrate\n"},
               {SND_SOUNDTYPE_NONE, SND_SOUNDTYPE_NONE, 2, "none\n"},
               {SND_SOUNDTYPE_FILE, SND_SOUNDTYPE_ON, 0, "on\n"}};
  for (const Case& c : cases) {
    info.sstType = c.set;
    ASSERT_EQ(SndSetSound(SND_EVENT_ALL, &info, TRUE), S_OK) << c.set;
    EXPECT_EQ(Mode(), c.mode) << c.set;
    EXPECT_EQ(dev().Ctl({"sound", "profile"}).out, c.shown) << c.set;
    SNDFILEINFO back = {};
    ASSERT_EQ(SndGetSound(SND_EVENT_ALL, &back), S_OK);
    EXPECT_EQ(back.sstType, c.read) << c.set;
  }
  EXPECT_TRUE(dev().WaitForEvent("sound profile vibrate"));
  // Another way in: the ctl verb, as a person at the phone would switch it.
  ASSERT_EQ(dev().Ctl({"sound", "profile", "set", "vibrate"}).status, 0);
  EXPECT_EQ(Mode(), 1u);
  EXPECT_NE(dev().Ctl({"sound", "profile", "set", "loud"}).status, 0);
  // info still holds SND_SOUNDTYPE_FILE from the last case, a type SND_EVENT_ALL accepted, so the
  // event is what gets refused.
  EXPECT_EQ(SndSetSound(SND_EVENT_CALL, &info, TRUE), E_INVALIDARG);
  const uint32_t seven = 7;  // a number no sound type has
  memcpy(&info.sstType, &seven, sizeof seven);
  EXPECT_EQ(SndSetSound(SND_EVENT_ALL, &info, TRUE), E_INVALIDARG);
  // Still vibrate from the ctl verb: the refused calls left the stored mode alone.
  EXPECT_EQ(Mode(), 1u);
}

}  // namespace
