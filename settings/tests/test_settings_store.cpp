// The settings store on a simulated phone: ReadAllSettings, the Save button's writes and
// the PIN record's life in the registry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "log_file.h"
#include "schema_expectations.h"
#include "store_fixture.h"

using namespace storetest;

namespace {

// The PIN functions take bytes without a length, so the string must hold all four digits, as
// characters and not as numbers 0 to 9.
const BYTE* Digits(const char* s) { return reinterpret_cast<const BYTE*>(s); }

// For options of kind B or D alone: anything that is not B goes to the DWORD accessor, and its
// result is dereferenced unchecked.
DWORD Number(const expect::Value& e) {
  const SettingDef* d = FindSetting(e.name);
  return e.kind == expect::B ? *SettingByteIn(Settings, *d) : *SettingDwordIn(Settings, *d);
}
// Returns a copy, so a text fetched before a later read keeps its content. The name must be in the
// schema, because the lookup is not checked.
std::u16string Text(const char16_t* name) { return SettingTextIn(Settings, *FindSetting(name)); }

// A value in the option's range that differs from its initial value and survives the
// read clamps and gates.
DWORD OtherValue(const expect::Value& e) {
  const SettingDef* d = FindSetting(e.name);
  // The upper limit is taken unless the option already starts there; then the lower one is. Either
  // way the round trip can tell a stored value from an untouched initial one.
  DWORD v = e.initial == d->high ? d->low : d->high;
  if (std::u16string(e.name) == u"OffLCD" || std::u16string(e.name) == u"ACOffLCD") v = 30;
  return v;
}

using SettingsStoreTest = StoreTest;

TEST_F(SettingsStoreTest, AbsentValuesKeepTheirInitialValues) {
  RegCloseKey(OpenStore());  // the key exists: not the first run
  ReadAllSettings();
  for (const expect::Value& e : expect::kOptions) {
    SCOPED_TRACE(Narrow(e.name));
    if (e.kind == expect::S)
      EXPECT_EQ(Text(e.name), std::u16string(e.initialText));
    else
      EXPECT_EQ(Number(e), e.initial);
  }
  EXPECT_EQ(Settings.PasswordLock, 0);
  EXPECT_EQ(ClassifyPinRecord(Settings.SavedPassword), PinRecordNone);
  // A missing notice shows that the existing key, not the presence of values in it, decides
  // whether this counts as a first run.
  EXPECT_EQ(dev().EventsLog().find("Disclaimer"), std::string::npos) << "not a first run";
}

// Without the key, ReadAllSettings takes the first-run path: it fills in the text fallbacks and
// raises the notice, but does not apply the rules that depend on other values.
TEST_F(SettingsStoreTest, FirstRunShowsTheNoticeAndSetsTheTextFallbacks) {
  DeleteKey(RegKey::Tovi);
  // The marks show that the fallbacks replace what was in memory. Time2Format has an empty
  // fallback, so without a mark it could not be told from a text nobody touched.
  wcscpy_s(Settings.TimeFormat, u"x");
  wcscpy_s(Settings.Time2Format, u"x");
  // On an ordinary read NoSoftKey set to 1 turns Slide2Answer off. Here the 2 has to survive.
  Settings.NoSoftKey = 1;
  Settings.Slide2Answer = 2;
  ReadAllSettings();
  EXPECT_EQ(Text(u"TimeFormat"), u"H':'mm");
  EXPECT_EQ(Text(u"Time2Format"), u"");
  EXPECT_EQ(Text(u"DateFormat"), u"dddd', 'd MMMM");
  EXPECT_EQ(Text(u"ClockPath"), u"clock\\");
  EXPECT_EQ(Settings.Slide2Answer, 2) << "no NoSoftKey rule on a first run";
  // The wait comes before the search for the notice's text, since the event may reach the log some
  // time after ReadAllSettings returns.
  EXPECT_TRUE(dev().WaitForEvent("Disclaimer", 5)) << dev().EventsLog();
  EXPECT_NE(dev().EventsLog().find("Tovi v2.04 by Kelo"), std::string::npos);
  EXPECT_FALSE(Get(u"Autostart").present) << "the first run writes nothing";
}

TEST_F(SettingsStoreTest, StoredValuesAreReadWithTheirClamps) {
  for (const expect::Clamp& c : expect::kClamps) {
    // Starts each row from the initial record, so that a value left by the row before cannot pass
    // for the result of this one.
    SetInitialSettings(Settings);
    const SettingDef* d = FindSetting(c.name);
    if (d->type == SettingByte)
      SetByte(c.name, (BYTE)c.stored);
    else
      SetDword(c.name, c.stored);
    ReadAllSettings();
    EXPECT_EQ(*SettingByteIn(Settings, *d), c.reads) << Narrow(c.name) << " stored " << c.stored;
  }
}

// A value whose size does not fit its field is dropped and the field keeps its initial value: four
// bytes are too many for a flag, one byte is too few for a number.
TEST_F(SettingsStoreTest, WrongSizesAndTypesStoredByAnotherProgramReadAsAbsent) {
  RegCloseKey(OpenStore());
  for (const expect::Value& e : expect::kOptions) {
    // Texts have their own rule, a fallback when too long, and are tested separately.
    if (e.kind == expect::S) continue;
    if (e.kind == expect::B) {
      DWORD four = 1;
      SetRaw(e.name, REG_DWORD, &four, 4);  // a number where a flag belongs
    } else {
      BYTE one = 1;
      SetRaw(e.name, REG_BINARY, &one, 1);  // a single byte where a number belongs
    }
  }
  ReadAllSettings();
  for (const expect::Value& e : expect::kOptions)
    if (e.kind != expect::S) {
      EXPECT_EQ(Number(e), e.initial) << Narrow(e.name);
    }

  // Other shapes of the same mistake.
  struct Case {
    const char16_t* name;
    DWORD type;
    std::string bytes;
  } cases[] = {
      {u"OffLCD", REG_SZ, Utf16Bytes(u"9")},
      {u"OffLCD", REG_BINARY, ""},
      {u"CanonicalPrefix", REG_BINARY, std::string("\x2c\0\0\0\0\0\0\0", 8)},
      {u"CanonicalPrefix", REG_SZ, Utf16Bytes(u"444")},  // six bytes: not a number
      {u"SleepTimer", REG_BINARY, "1234"},
  };
  // All rows fail on size: "9" as text is two bytes for a one-byte value, eight bytes are too many
  // for a number, "444" is six, and four bytes are too few for the eight of the sleep timer. All
  // three fields are checked each time, so a misfit may not spill into another one either.
  for (const Case& c : cases) {
    SetInitialSettings(Settings);
    SetRaw(c.name, c.type, c.bytes.data(), (DWORD)c.bytes.size());
    ReadAllSettings();
    SettingsRecord initial;
    SetInitialSettings(initial);
    EXPECT_EQ(Settings.OffLCD, initial.OffLCD) << Narrow(c.name);
    EXPECT_EQ(Settings.CanonicalPrefix, initial.CanonicalPrefix) << Narrow(c.name);
    EXPECT_EQ(memcmp(Settings.SleepTimer, initial.SleepTimer, 8), 0) << Narrow(c.name);
    // SetInitialSettings resets memory, not the registry. The bad value has to be deleted, or the
    // following rows would read it again.
    HKEY key = OpenStore();
    RegDeleteValueW(key, c.name);
    RegCloseKey(key);
  }
}

// Just the size decides, not the registry type: a number stored as binary is taken when it has
// four bytes, and a flag stored as REG_DWORD when it has one.
TEST_F(SettingsStoreTest, ValuesAreReadWithoutATypeCheck) {
  const DWORD prefix = 44;
  SetRaw(u"CanonicalPrefix", REG_BINARY, &prefix, 4);
  BYTE alpha = 20;
  SetRaw(u"CurtainAlpha", REG_DWORD, &alpha, 1);
  std::u16string fmt = u"HH:mm";
  // Five units are stored as 10 bytes without a terminator, so the read has to add the terminator
  // itself.
  SetRaw(u"TimeFormat", REG_BINARY, fmt.data(), (DWORD)fmt.size() * 2);
  ReadAllSettings();
  EXPECT_EQ(Settings.CanonicalPrefix, 44u);
  EXPECT_EQ(Settings.CurtainAlpha, 20);
  EXPECT_EQ(Text(u"TimeFormat"), u"HH:mm");
}

// A text is usable when it and its terminator fit the field: 19 characters for TimeFormat, 259 for
// Wallpaper. One more and the text is dropped whole, not shortened. TimeFormat and DateFormat then
// take their fallback, while the last two values end up empty.
TEST_F(SettingsStoreTest, TextsAreTerminatedAndTooLongOnesTakeTheirFallback) {
  struct Case {
    const char16_t* name;
    std::u16string stored;
    // Texts may be stored with or without a terminator. The first two rows hold the same 19
    // characters both ways and must read alike.
    bool withNul;
    std::u16string reads;
  } cases[] = {
      // 19 characters and a terminator fill the 40-byte read exactly.
      {u"TimeFormat", std::u16string(19, u'H'), true, std::u16string(19, u'H')},
      {u"TimeFormat", std::u16string(19, u'H'), false, std::u16string(19, u'H')},
      // 20 characters leave no room for the terminator: too large, the fallback applies.
      {u"TimeFormat", std::u16string(20, u'H'), false, u"H':'mm"},
      {u"TimeFormat", std::u16string(30, u'H'), false, u"H':'mm"},
      {u"DateFormat", std::u16string(50, u'd'), false, u"dddd', 'd MMMM"},
      {u"Clock2Path", std::u16string(60, u'c'), true, u""},
      {u"Wallpaper", u"\\" + std::u16string(199, u'w'), false, u"\\" + std::u16string(199, u'w')},
      {u"Wallpaper", std::u16string(259, u'w'), false, std::u16string(259, u'w')},
      // Too long and without fallback: stays empty.
      {u"Wallpaper", std::u16string(260, u'w'), false, u""},
      {u"LockSound", std::u16string(300, u's'), true, u""},
  };
  for (const Case& c : cases) {
    // Needed for the rows that expect an empty text: the 260-character Wallpaper follows one of
    // 259 characters, which would otherwise still be in memory.
    SetInitialSettings(Settings);
    SetText(c.name, c.stored, c.withNul);
    ReadAllSettings();
    EXPECT_EQ(Text(c.name), c.reads) << Narrow(c.name) << " of " << c.stored.size();
  }
}

// Bad values fall back quietly on the phone, so the log is the one place where this test can see
// that they were noticed. ShowTask is stored as a four-byte number, and the Wallpaper text is
// longer than the 259 characters that fit.
TEST_F(SettingsStoreTest, UnusableValuesAreLogged) {
  LogFile log(u"tovi Settings.log");
  SetDword(u"ShowTask", 1);
  SetText(u"Wallpaper", std::u16string(300, u'w'));
  ReadAllSettings();
  // The log is closed before its file is read back from the host, so that the lines written so far
  // are in it.
  LogClose(&log);
  // The log is UTF-16, so the byte count is halved to get units. The string returned by the first
  // ReadHostFile lives until the end of this statement, which keeps the pointer into it valid
  // during the conversion.
  std::string text = Utf16ToUtf8(reinterpret_cast<const char16_t*>(ReadHostFile(LogPath()).data()),
                                 ReadHostFile(LogPath()).size() / 2);
  EXPECT_NE(text.find("ShowTask"), std::string::npos) << text;
  EXPECT_NE(text.find("Wallpaper"), std::string::npos) << text;
}

// LockNotification works as a gate at reading time: when it is off, five values are cleared in
// memory, whatever is stored for them.
TEST_F(SettingsStoreTest, LockNotificationOffClearsThePreviewsButNotDismiss) {
  SetByte(u"LockNotification", 0);
  for (const char16_t* n :
       {u"ShowSMSPreview", u"ShowMMSPreview", u"ShowEmailPreview", u"AutoMarkReadSMS", u"AutoMarkReadEmail",
        u"AutoDismissNotification"})
    SetByte(n, 1);
  ReadAllSettings();
  EXPECT_EQ(Settings.ShowSMSPreview, 0);
  EXPECT_EQ(Settings.ShowMMSPreview, 0);
  EXPECT_EQ(Settings.ShowEmailPreview, 0);
  EXPECT_EQ(Settings.AutoMarkReadSMS, 0);
  EXPECT_EQ(Settings.AutoMarkReadEmail, 0);
  EXPECT_EQ(Settings.AutoDismissNotification, 1);

  // Just the gate is changed before the second read. The previews come back as 1, so the first
  // read cleared them in memory and left the registry alone.
  SetByte(u"LockNotification", 1);
  ReadAllSettings();
  EXPECT_EQ(Settings.ShowSMSPreview, 1);
  EXPECT_EQ(Settings.AutoMarkReadEmail, 1);
}

// NoSoftKey overrides three other values after they are read. A save then writes the overridden
// values, so the stored Slide2Answer goes from 2 to 0 and the earlier choice is gone from the
// registry.
TEST_F(SettingsStoreTest, NoSoftKeyTurnsTheDpadOnAndTheSlidesOffAndSaveKeepsThat) {
  SetByte(u"NoSoftKey", 1);
  SetByte(u"Slide2Answer", 2);
  SetByte(u"Slide2End", 1);
  ReadAllSettings();
  EXPECT_EQ(Settings.Slide2Answer, 0);
  EXPECT_EQ(Settings.Slide2End, 0);
  EXPECT_EQ(Settings.DpadOn, 1);
  ASSERT_TRUE(WriteAllSettings());
  EXPECT_EQ(Get(u"Slide2Answer").bytes, std::string(1, '\0'));
  EXPECT_EQ(Get(u"DpadOn").bytes, std::string(1, '\1'));
}

// CallerIdAtStart is set by the read and left alone by the save; SavedCallerID changes just with
// the save. The soft-reset notice at exit compares the two, so neither may follow
// Settings.CallerID directly.
TEST_F(SettingsStoreTest, CallerIdAndTextShadowFlagsFollowTheRead) {
  SetByte(u"CallerID", 2);
  SetByte(u"TextShadow", 1);
  SizeHairline1 = 2;
  ReadAllSettings();
  EXPECT_EQ(CallerIdAtStart, 2);
  EXPECT_EQ(TextShadowFlags[0], 1);
  EXPECT_EQ(TextShadowFlags[1], 1);
  // The stored TextShadow is still 1. The flag drops to 0 because each read works it out again
  // from the current hairline width, which now is too thin.
  SizeHairline1 = 1;
  ReadAllSettings();
  EXPECT_EQ(TextShadowFlags[0], 0);
  Settings.CallerID = 3;
  EXPECT_EQ(SavedCallerID, 99);
  ASSERT_TRUE(WriteAllSettings());
  EXPECT_EQ(SavedCallerID, 3);
  EXPECT_EQ(CallerIdAtStart, 2);
}

TEST_F(SettingsStoreTest, SaveWritesEveryValueWithItsTypeAndSize) {
  // With the key gone, the save has to create it, and whatever is found afterwards was written by
  // this save.
  DeleteKey(RegKey::Tovi);
  wcscpy_s(Settings.TimeFormat, u"HH:mm");
  ASSERT_TRUE(WriteAllSettings());
  for (size_t i = 0; i < SaveOrderCount; i++) {
    const SettingDef* d = FindSetting(SaveOrder[i]);
    Stored s = Get(SaveOrder[i]);
    SCOPED_TRACE(Narrow(SaveOrder[i]));
    ASSERT_TRUE(s.present);
    // Flags are stored as one byte of REG_BINARY, not as REG_DWORD, the same shape that the read
    // expects. Texts vary in length, so just their type is checked here.
    switch (d->type) {
      case SettingByte: EXPECT_EQ(s.type, (DWORD)REG_BINARY); EXPECT_EQ(s.bytes.size(), 1u); break;
      case SettingDword: EXPECT_EQ(s.type, (DWORD)REG_DWORD); EXPECT_EQ(s.bytes.size(), 4u); break;
      case SettingText: EXPECT_EQ(s.type, (DWORD)REG_SZ); break;
      case SettingBinary: EXPECT_EQ(s.type, (DWORD)REG_BINARY); break;
    }
  }
  // Texts go without their terminator.
  EXPECT_EQ(Get(u"TimeFormat").bytes, Utf16Bytes(u"HH:mm"));
  // An empty text is still written, as a value of zero bytes. The loop above has already made sure
  // that it is present.
  EXPECT_EQ(Get(u"Time2Format").bytes, "");
  for (const char16_t* never : {u"Wallpaper", u"WallpaperL", u"LockSound", u"UnlockSound", u"DebugOn", u"DialedID",
                                u"UnlockRunEXE", u"SleepTimer", u"LoadTheme"})
    EXPECT_FALSE(Get(never).present) << Narrow(never);
}

// Saves a record in which the options differ from their initial values, wipes the memory and reads
// it back. Each difference left at the end is a value lost, cut or changed on the way.
TEST_F(SettingsStoreTest, SaveThenReadRoundTripsEveryOption) {
  SettingsRecord want;
  SetInitialSettings(want);
  for (const expect::Value& e : expect::kOptions) {
    const SettingDef* d = FindSetting(e.name);
    if (e.def == expect::Kept && e.kind != expect::D) continue;  // not written by Save
    if (std::u16string(e.name) == u"NoSoftKey") continue;        // would rewrite three others
    if (e.kind == expect::B) *SettingByteIn(want, *d) = (BYTE)OtherValue(e);
    if (e.kind == expect::D) *SettingDwordIn(want, *d) = OtherValue(e);
    if (e.kind == expect::S) {
      // The option's name is part of its text, so two texts written under each other's names would
      // be noticed. resize pads with z or cuts, to one less than the capacity, which leaves room
      // for the terminator.
      std::u16string t = std::u16string(u"t") + e.name;
      t.resize(SettingTextCap(*d) - 1, u'z');  // the longest text that fits
      wcscpy_s(SettingTextIn(want, *d), SettingTextCap(*d), t.c_str());
    }
  }
  want.LockNotification = 1;  // else the previews read as 0
  Settings = want;
  ASSERT_TRUE(WriteAllSettings());
  // Clears the saved values from memory, so that whatever matches below can have come just from
  // the registry.
  SetInitialSettings(Settings);
  ReadAllSettings();
  for (const expect::Value& e : expect::kOptions) {
    SCOPED_TRACE(Narrow(e.name));
    const SettingDef* d = FindSetting(e.name);
    if (e.kind == expect::S)
      EXPECT_EQ(Text(e.name), std::u16string(SettingTextIn(want, *d)));
    else if (e.kind == expect::B)
      EXPECT_EQ(Number(e), *SettingByteIn(want, *d));
    else
      EXPECT_EQ(Number(e), *SettingDwordIn(want, *d));
  }
}

// Goes through the whole sequence of the dialog: read, Default, Save. CurtainAlpha moves from the
// stored 3 to 15, and VibrationLED takes the 5 passed to SetDefaultValues.
TEST_F(SettingsStoreTest, DefaultThenSaveWritesTheDefaults) {
  SetByte(u"AnsaEndKey", 0);
  SetByte(u"ShowBattery", 0);
  SetByte(u"CurtainAlpha", 3);
  SetDword(u"PasswordTime", 900);
  SetText(u"Wallpaper", u"\\My Documents\\w.jpg");
  ReadAllSettings();
  SetDefaultValues(5);
  ASSERT_TRUE(WriteAllSettings());
  EXPECT_EQ(Get(u"AnsaEndKey").bytes, std::string(1, '\1'));
  EXPECT_EQ(Get(u"ShowBattery").bytes, std::string(1, '\1'));
  EXPECT_EQ(Get(u"CurtainAlpha").bytes, std::string(1, '\x0f'));
  EXPECT_EQ(Get(u"VibrationLED").bytes, std::string(1, '\5'));
  DWORD pt = 0;
  // The bytes are copied because string data need not be aligned for a DWORD. 900 seconds is one
  // of the choices, so rounding down leaves it as it was.
  memcpy(&pt, Get(u"PasswordTime").bytes.data(), 4);
  EXPECT_EQ(pt, 900u);
  // Default keeps the wallpaper in memory and Save does not write it, so the stored path must be
  // unchanged.
  EXPECT_EQ(Get(u"Wallpaper").bytes, Utf16Bytes(u"\\My Documents\\w.jpg"));
}

// The PIN record in the store.

PinRecord StoredRecord() {
  // Copies no more than the record can hold, but keeps the full stored length in size, so that an
  // overlong value is not mistaken for a whole record.
  Stored s = Get(u"SavedPassword");
  PinRecord r{};
  memcpy(r.bytes, s.bytes.data(), s.bytes.size() < PIN_RECORD_SIZE ? s.bytes.size() : PIN_RECORD_SIZE);
  r.size = (DWORD)s.bytes.size();
  return r;
}

// The stored lock flag is 1 in each row and just the PIN differs, so the result shows what counts
// as a PIN: a salted record or exactly four digits. For the rest the lock reads as off, since no
// entry could open it.
TEST_F(SettingsStoreTest, PasswordLockNeedsAPinRecord) {
  PinRecord salted;
  ASSERT_TRUE(MakePinRecord(Digits("1234"), &salted));
  struct Case {
    const char* what;
    std::string stored;  // "" with present false: absent
    bool present;
    BYTE lock;
  } cases[] = {
      {"salted record", std::string(reinterpret_cast<const char*>(salted.bytes), salted.size), true, 1},
      {"four digits", "1234", true, 1},
      {"absent", "", false, 0},
      {"three bytes", "123", true, 0},
      {"a letter among four bytes", "123a", true, 0},
      {"four zero bytes", std::string(4, '\0'), true, 0},
      {"a record too long", std::string(60, '\1'), true, 0},
  };
  for (const Case& c : cases) {
    SetInitialSettings(Settings);
    HKEY key = OpenStore();
    // The registry outlives a row, so the PIN of the row before is removed first. Otherwise the
    // absent case would find an old one.
    RegDeleteValueW(key, u"SavedPassword");
    RegCloseKey(key);
    SetByte(u"PasswordLock", 1);
    if (c.present) SetRaw(u"SavedPassword", REG_BINARY, c.stored.data(), (DWORD)c.stored.size());
    ReadAllSettings();
    EXPECT_EQ(Settings.PasswordLock, c.lock) << c.what;
    // Both usable forms, salted and plain digits, must accept the same PIN. A refused value may
    // not stay in memory either: the record has to be empty, not merely ignored.
    if (c.lock) {
      EXPECT_TRUE(PinMatchesRecord(Digits("1234"), Settings.SavedPassword)) << c.what;
    } else {
      EXPECT_EQ(ClassifyPinRecord(Settings.SavedPassword), PinRecordNone) << c.what;
    }
  }
}

// The stored PIN is four valid digits, so the empty record can be due just to the lock flag being
// 0.
TEST_F(SettingsStoreTest, PinIsNotReadWhileTheLockIsOff) {
  SetByte(u"PasswordLock", 0);
  SetRaw(u"SavedPassword", REG_BINARY, "1234", 4);
  ReadAllSettings();
  EXPECT_EQ(ClassifyPinRecord(Settings.SavedPassword), PinRecordNone);
}

// Covers two ways in which the lock can go off: the record cleared together with the flag, and the
// flag alone. In both, the save has to overwrite the stored PIN.
TEST_F(SettingsStoreTest, SaveWithTheLockOffClearsAnOldPin) {
  PinRecord old;
  ASSERT_TRUE(MakePinRecord(Digits("4321"), &old));
  SetByte(u"PasswordLock", 1);
  SetRaw(u"SavedPassword", REG_BINARY, old.bytes, old.size);
  ReadAllSettings();
  ASSERT_EQ(Settings.PasswordLock, 1);
  // The pad turned the lock off.
  Settings.PasswordLock = 0;
  ClearPinRecord(&Settings.SavedPassword);
  ASSERT_TRUE(WriteAllSettings());
  EXPECT_EQ(Get(u"PasswordLock").bytes, std::string(1, '\0'));
  // No PIN is written as four zero bytes instead of the value being deleted. Such a value reads
  // back as no PIN, since zero bytes are not digits.
  EXPECT_EQ(Get(u"SavedPassword").bytes, std::string(4, '\0'));

  // Also when only the lock flag went off.
  SetRaw(u"SavedPassword", REG_BINARY, old.bytes, old.size);
  Settings.PasswordLock = 0;
  // The full record is back in the registry and in memory, so the four zeros below can come just
  // from the save looking at the lock flag.
  Settings.SavedPassword = old;
  ASSERT_TRUE(WriteAllSettings());
  EXPECT_EQ(Get(u"SavedPassword").bytes, std::string(4, '\0'));
}

TEST_F(SettingsStoreTest, SaveWritesANewPinAsASaltedRecord) {
  ASSERT_TRUE(MakePinRecord(Digits("8642"), &Settings.SavedPassword));
  Settings.PasswordLock = 1;
  ASSERT_TRUE(WriteAllSettings());
  PinRecord stored = StoredRecord();
  // The stored value is the whole record at its full size, not the four bytes of an older PIN.
  EXPECT_EQ(stored.size, (DWORD)PIN_RECORD_SIZE);
  EXPECT_EQ(ClassifyPinRecord(stored), PinRecordSalted);
  EXPECT_TRUE(PinMatchesRecord(Digits("8642"), stored));
  EXPECT_EQ(Get(u"PasswordLock").bytes, std::string(1, '\1'));
}

// A PIN stored as four plain digits is accepted by the read and stays in that form in memory. The
// next save is what turns it into a salted record, without the user entering it again.
TEST_F(SettingsStoreTest, LegacyPinIsRewrittenSaltedOnTheNextSave) {
  SetByte(u"PasswordLock", 1);
  SetRaw(u"SavedPassword", REG_BINARY, "2580", 4);
  ReadAllSettings();
  ASSERT_EQ(Settings.PasswordLock, 1);
  EXPECT_EQ(ClassifyPinRecord(Settings.SavedPassword), PinRecordLegacy);
  ASSERT_TRUE(WriteAllSettings());
  PinRecord stored = StoredRecord();
  EXPECT_EQ(ClassifyPinRecord(stored), PinRecordSalted);
  EXPECT_TRUE(PinMatchesRecord(Digits("2580"), stored));
  EXPECT_FALSE(PinMatchesRecord(Digits("2581"), stored));
  // The match above would also hold if the digits were kept beside the salted data, so the raw
  // bytes are searched too.
  EXPECT_EQ(Get(u"SavedPassword").bytes.find("2580"), std::string::npos);
  // And it reads back as a PIN.
  SetInitialSettings(Settings);
  // Closes the circle: the record just written, not the old digits, must switch the lock on and
  // accept the same PIN.
  ReadAllSettings();
  EXPECT_EQ(Settings.PasswordLock, 1);
  EXPECT_TRUE(PinMatchesRecord(Digits("2580"), Settings.SavedPassword));
}

// The flag and the PIN have to agree in the registry. With no PIN in memory, the save writes the
// lock as 0 although Settings asks for 1.
TEST_F(SettingsStoreTest, TheLockCannotBeSavedOnWithoutAPin) {
  Settings.PasswordLock = 1;
  ClearPinRecord(&Settings.SavedPassword);
  ASSERT_TRUE(WriteAllSettings());
  EXPECT_EQ(Get(u"PasswordLock").bytes, std::string(1, '\0'));
  EXPECT_EQ(Get(u"SavedPassword").bytes, std::string(4, '\0'));
}

TEST_F(SettingsStoreTest, PinDigitsNeverReachTheLogOrTheExport) {
  LogFile log(u"tovi Settings.log");
  // A legacy PIN read, saved (and so salted and exported), then a broken one.
  SetByte(u"PasswordLock", 1);
  SetRaw(u"SavedPassword", REG_BINARY, "7391", 4);
  Settings.DebugOn = 1;
  // The read takes DebugOn from the registry, so it is stored as well as set in memory; otherwise
  // logging could go off halfway through.
  SetByte(u"DebugOn", 1);
  ReadAllSettings();
  ASSERT_TRUE(WriteAllSettings());
  SetByte(u"PasswordLock", 1);
  // A letter among the digits makes the read refuse this value, the moment when a log line about
  // it is likeliest. It shares its first three digits with the PIN above, so one search for 739
  // covers both.
  SetRaw(u"SavedPassword", REG_BINARY, "739x", 4);
  ReadAllSettings();
  LogClose(&log);

  std::string logText = ReadHostFile(LogPath());
  std::string exportText = ReadHostFile(ExportPath());
  // An empty export would pass the searches below without proving anything.
  ASSERT_FALSE(exportText.empty());
  for (const std::string* text : {&logText, &exportText}) {
    // Both files are searched for the digits as UTF-16 and as single bytes, since a PIN could be
    // printed as text or as raw data.
    EXPECT_EQ(text->find(Utf16Bytes(u"739")), std::string::npos);
    EXPECT_EQ(text->find("739"), std::string::npos);
    EXPECT_EQ(text->find(Utf16Bytes(u"SavedPassword\"=")), std::string::npos);
  }
}

}  // namespace
