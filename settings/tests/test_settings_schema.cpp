// The settings schema on its own: every value's width, initial value, Default value and
// read clamp, and the write and export orders, without a device.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "schema_expectations.h"
#include "settings_store.h"

namespace {

// Failure messages use UTF-8 because the narrow streams that carry them do not print char16_t text
// as characters.
std::string Narrow(const char16_t* s) { return Utf16ToUtf8(s); }

// Folds one UTF-16 unit at a time, so names can be compared and put in sets without regard to
// case. The pointer is read at once and must not be null.
std::u16string Lower(const char16_t* s) {
  std::u16string out;
  for (; *s; s++) out += WcharToLower(*s);
  return out;
}

// The schema also holds values that are read on demand, so its index and the expectation table's
// index drift apart. k moves on just for entries with SettingReadAtStart, which pairs the n-th
// such entry with the n-th expected option and so checks the order as well.
TEST(SettingsSchema, EveryOptionHasItsTypeAndSizeInTableOrder) {
  size_t read = 0;
  for (size_t i = 0; i < SettingsSchemaCount; i++)
    if (SettingsSchema[i].flags & SettingReadAtStart) read++;
  // This has to stop the test on a mismatch: the second loop takes kOptions[k++] for each entry
  // read at start, and a longer schema would run past the end of the table.
  ASSERT_EQ(read, std::size(expect::kOptions));

  size_t k = 0;
  for (size_t i = 0; i < SettingsSchemaCount; i++) {
    const SettingDef& d = SettingsSchema[i];
    if (!(d.flags & SettingReadAtStart)) continue;
    const expect::Value& e = expect::kOptions[k++];
    SCOPED_TRACE(Narrow(e.name));
    EXPECT_EQ(std::u16string(d.name), std::u16string(e.name));
    EXPECT_EQ(d.size, e.size);
    // Indexed by e.kind, so the order here must follow the numbering of the kinds in the
    // expectation table. Reordering either one alone makes the types disagree.
    const SettingType types[] = {SettingByte, SettingDword, SettingText, SettingBinary};
    EXPECT_EQ(d.type, types[e.kind]);
  }
}

// insert().second is false when the lower-cased name is already in the set, so two names that
// differ just in case are reported as a clash.
TEST(SettingsSchema, NamesAreUniqueIgnoringCaseAndFoundInAnyCase) {
  std::set<std::u16string> names;
  for (size_t i = 0; i < SettingsSchemaCount; i++)
    EXPECT_TRUE(names.insert(Lower(SettingsSchema[i].name)).second) << Narrow(SettingsSchema[i].name);
  // The agent's spellings address the same values.
  EXPECT_EQ(FindSetting(u"AutoStart"), FindSetting(u"Autostart"));
  // Pointers are compared, so both spellings must give the same table entry. Two failed lookups
  // would compare equal too, which is why the next check makes sure that the entry exists.
  EXPECT_EQ(FindSetting(u"WakeUpDelayMS"), FindSetting(u"WakeupDelayMS"));
  EXPECT_NE(FindSetting(u"WakeupDelayMS"), nullptr);
  EXPECT_EQ(FindSetting(u"DelayUnknownCallerMS"), nullptr);  // the agent's own value
}

// These four have to be findable by name, yet lie outside the read at start and outside the
// Default button: DefaultKept means that SetDefaultValues leaves them as they are.
TEST(SettingsSchema, ValuesReadOnDemandAreInTheSchemaButNotReadAtStart) {
  struct Case {
    const char16_t* name;
    SettingType type;
    WORD size;
  } cases[] = {
      {u"SavedPassword", SettingBinary, PIN_RECORD_SIZE},
      {u"SleepTimer", SettingBinary, 8},
      {u"UnlockRunEXE", SettingText, 260},
      {u"LoadTheme", SettingText, 520},
  };
  for (const Case& c : cases) {
    const SettingDef* d = FindSetting(c.name);
    ASSERT_NE(d, nullptr) << Narrow(c.name);
    EXPECT_EQ(d->type, c.type) << Narrow(c.name);
    EXPECT_EQ(d->size, c.size) << Narrow(c.name);
    EXPECT_FALSE(d->flags & SettingReadAtStart) << Narrow(c.name);
    EXPECT_EQ(d->defaultKind, DefaultKept) << Narrow(c.name);
  }
}

TEST(SettingsSchema, InitialValues) {
  SettingsRecord r;
  // The filler makes a forgotten field visible. With a zeroed record, a field that
  // SetInitialSettings skips would pass wherever the expected value is 0.
  memset(&r, 0x5A, sizeof r);
  SetInitialSettings(r);
  for (const expect::Value& e : expect::kOptions) {
    SCOPED_TRACE(Narrow(e.name));
    const SettingDef* d = FindSetting(e.name);
    ASSERT_NE(d, nullptr);
    // The accessor has to match the kind, since its result is dereferenced without a null check.
    if (e.kind == expect::B) {
      EXPECT_EQ(*SettingByteIn(r, *d), e.initial);
    }
    if (e.kind == expect::D) {
      EXPECT_EQ(*SettingDwordIn(r, *d), e.initial);
    }
    if (e.kind == expect::S) {
      EXPECT_EQ(std::u16string(SettingTextIn(r, *d)), std::u16string(e.initialText));
    }
  }
  // The PIN record and the sleep timer are not read at start and so are not in kOptions; they need
  // checks of their own.
  EXPECT_EQ(ClassifyPinRecord(r.SavedPassword), PinRecordNone);
  const BYTE zeros[8] = {};
  EXPECT_EQ(memcmp(r.SleepTimer, zeros, 8), 0);
}

// Looks at the globals without setting them first, so it relies on the tests that change Settings
// putting the initial values back at their end. SavedCallerID holds 99 until a save replaces it
// with the CallerID written.
TEST(SettingsSchema, GlobalsStartWithTheInitialValues) {
  EXPECT_EQ(Settings.OffLCD, 17);
  EXPECT_EQ(Settings.WakeupDelayMS, 500u);
  EXPECT_EQ(std::u16string(Settings.ClockPath), u"clock\\");
  EXPECT_EQ(SavedCallerID, 99);
}

// Marks the values with numbers and texts that are neither initial nor default, runs
// SetDefaultValues, then tells from each value whether it was set or kept.
TEST(SettingsSchema, DefaultSetsTheDefaultColumnAndKeepsTheRest) {
  SetInitialSettings(Settings);
  // Every value away from both its initial and its default.
  for (size_t i = 0; i < SettingsSchemaCount; i++) {
    const SettingDef& d = SettingsSchema[i];
    // The three accessors are tried in turn on each entry, and a null result means that the entry
    // has another type. Binary values get no mark here; the PIN and the sleep timer get theirs
    // below.
    if (BYTE* b = SettingByteIn(Settings, d)) *b = 0xAB;
    if (DWORD* dw = SettingDwordIn(Settings, d)) *dw = 12345;
    if (WCHAR* t = SettingTextIn(Settings, d)) wcscpy_s(t, SettingTextCap(d), u"x");
  }
  PinRecord pin;
  ASSERT_TRUE(MakePinRecord(reinterpret_cast<const BYTE*>("1234"), &pin));
  Settings.SavedPassword = pin;
  Settings.SleepTimer[0] = 7;

  // The argument is the LED number that the Led rows expect to find afterwards.
  SetDefaultValues(3);

  for (const expect::Value& e : expect::kOptions) {
    SCOPED_TRACE(Narrow(e.name));
    const SettingDef* d = FindSetting(e.name);
    ASSERT_NE(d, nullptr);
    if (e.kind == expect::S) {
      // Texts are left to their choosers; the preset is the schema's.
      EXPECT_EQ(std::u16string(SettingTextIn(Settings, *d)), u"x");
      EXPECT_EQ(d->defaultKind, e.def == expect::Preset ? DefaultPreset : DefaultKept);
      if (e.def == expect::Preset) {
        EXPECT_EQ(d->defaultValue, e.defValue);
      }
      continue;
    }
    // Bytes are widened to DWORD so that one switch can judge both kinds; a kept byte then reads
    // 0xAB and a kept number 12345.
    DWORD now = e.kind == expect::B ? *SettingByteIn(Settings, *d) : *SettingDwordIn(Settings, *d);
    switch (e.def) {
      case expect::Num: EXPECT_EQ(now, e.defValue); break;
      case expect::Kept: EXPECT_EQ(now, e.kind == expect::B ? 0xABu : 12345u); break;
      case expect::Led: EXPECT_EQ(now, 3u); break;
      case expect::PwTime: EXPECT_EQ(now, 3600u); break;  // 12345 s rounds down to one hour
      // A numeric option with any other rule, such as Preset, has no expected result here and must
      // fail rather than slip through.
      default: ADD_FAILURE();
    }
  }
  // Neither value is in kOptions, so the loop above would not notice if Default wiped the PIN or
  // the sleep timer.
  EXPECT_EQ(memcmp(&Settings.SavedPassword, &pin, sizeof pin), 0);
  EXPECT_EQ(Settings.SleepTimer[0], 7);
  SetInitialSettings(Settings);
}

// Default does not reset the password time but moves it down to the nearest choice: 299 lies below
// 300 and becomes 60, 14399 lies below 14400 and becomes 3600, and anything above the last choice
// becomes 43200.
TEST(SettingsSchema, DefaultRoundsPasswordTimeDownToAChoice) {
  struct Case {
    DWORD before, after;
  } cases[] = {{0, 0}, {59, 0}, {60, 60}, {299, 60}, {900, 900}, {14399, 3600}, {43200, 43200}, {100000, 43200}};
  for (const Case& c : cases) {
    SetInitialSettings(Settings);
    Settings.PasswordTime = c.before;
    SetDefaultValues(0);
    EXPECT_EQ(Settings.PasswordTime, c.after) << c.before;
  }
  SetInitialSettings(Settings);
}

// The choice is the index of the largest step that does not exceed the seconds: 43199 is still
// under 43200, so it falls to 14400, index 5. The largest DWORD must give 6; compared as a signed
// number it would be -1 and give 0.
TEST(SettingsSchema, PasswordChoices) {
  struct Case {
    DWORD seconds;
    int choice;
  } cases[] = {{0, 0}, {59, 0}, {60, 1}, {299, 1}, {300, 2}, {900, 3}, {3600, 4}, {43199, 5}, {100000, 6},
               {0xFFFFFFFFu, 6}};
  for (const Case& c : cases) EXPECT_EQ(PasswordSecondsToChoice(c.seconds), c.choice) << c.seconds;
  const DWORD seconds[] = {0, 60, 300, 900, 3600, 14400, 43200};
  for (int i = 0; i < 7; i++) EXPECT_EQ(PasswordChoiceToSeconds(i), seconds[i]);
  // An index outside 0 to 6 on either side gives 0 seconds, the same as the first choice.
  EXPECT_EQ(PasswordChoiceToSeconds(7), 0u);
  EXPECT_EQ(PasswordChoiceToSeconds(-1), 0u);
}

// Runs the clamp function alone, without the registry. The store tests send the same table through
// ReadAllSettings.
TEST(SettingsSchema, ReadClamps) {
  for (const expect::Clamp& c : expect::kClamps) {
    const SettingDef* d = FindSetting(c.name);
    ASSERT_NE(d, nullptr) << Narrow(c.name);
    EXPECT_EQ(ClampSetting(*d, c.stored), c.reads) << Narrow(c.name) << " " << c.stored;
  }
  // Values without a clamp keep whatever was stored.
  for (const char16_t* name : {u"Autostart", u"CanonicalPrefix", u"WakeupDelayMS", u"TextShadow"})
    EXPECT_EQ(ClampSetting(*FindSetting(name), 250), 250u) << Narrow(name);
}

// Whole sets are compared, so a missing gate and an extra one both fail. The sixth notification
// value, AutoDismissNotification, is left out on purpose: it stays on when LockNotification is
// off.
TEST(SettingsSchema, ExactlyTheFiveNotificationValuesNeedLockNotification) {
  std::set<std::u16string> gated;
  for (size_t i = 0; i < SettingsSchemaCount; i++)
    if (SettingsSchema[i].clamp == ClampNeedsLockNotification) gated.insert(SettingsSchema[i].name);
  std::set<std::u16string> want = {u"ShowSMSPreview", u"ShowMMSPreview", u"ShowEmailPreview", u"AutoMarkReadSMS",
                                   u"AutoMarkReadEmail"};
  EXPECT_EQ(gated, want);
}

// The result is a plain 0 or 1 whatever the setting's number: setting 2 with a hairline of 2 gives
// 1, while setting 1 with a hairline of 1 gives 0.
TEST(SettingsSchema, TextShadowNeedsAWideHairline) {
  EXPECT_EQ(ComputeTextShadowFlag(0, 2), 0);
  EXPECT_EQ(ComputeTextShadowFlag(1, 1), 0);
  EXPECT_EQ(ComputeTextShadowFlag(1, 2), 1);
  EXPECT_EQ(ComputeTextShadowFlag(2, 2), 1);
}

// Names that differ just in case fall together, so a set smaller than n tells the callers that the
// list holds a duplicate.
std::set<std::u16string> NameSet(const WCHAR* const* names, size_t n) {
  std::set<std::u16string> out;
  for (size_t i = 0; i < n; i++) out.insert(Lower(names[i]));
  return out;
}

TEST(SettingsSchema, SaveWritesEightyFiveValuesButNeverThePathsOrRuntimeValues) {
  ASSERT_EQ(SaveOrderCount, 85u);
  std::set<std::u16string> saved = NameSet(SaveOrder, SaveOrderCount);
  EXPECT_EQ(saved.size(), SaveOrderCount) << "a value is written twice";
  // The orders are lists of names, not of entries, so a misspelt name would show up just here, as
  // a failed lookup.
  for (size_t i = 0; i < SaveOrderCount; i++) EXPECT_NE(FindSetting(SaveOrder[i]), nullptr);
  for (const char16_t* never : {u"Wallpaper", u"WallpaperL", u"LockSound", u"UnlockSound", u"DebugOn", u"DialedID",
                                u"UnlockRunEXE", u"SleepTimer", u"LoadTheme"})
    EXPECT_EQ(saved.count(Lower(never)), 0u) << Narrow(never);
  // SavedPassword is not one of the options, so the loop over kOptions below cannot cover it.
  EXPECT_EQ(saved.count(u"savedpassword"), 1u);
  // Every other option value is written.
  for (const expect::Value& e : expect::kOptions) {
    std::u16string n = Lower(e.name);
    bool never = n == u"wallpaper" || n == u"wallpaperl" || n == u"locksound" || n == u"unlocksound" ||
                 n == u"debugon" || n == u"dialedid";
    EXPECT_EQ(saved.count(n), never ? 0u : 1u) << Narrow(e.name);
  }
  // The texts go first, then the PIN record.
  for (int i = 0; i < 7; i++) EXPECT_EQ(FindSetting(SaveOrder[i])->type, SettingText) << i;
  EXPECT_EQ(std::u16string(SaveOrder[7]), u"SavedPassword");
}

// Export takes in more than Save does: the wallpapers and sounds are exported although Save leaves
// them alone. Of the options, DebugOn and DialedID are the two held back.
TEST(SettingsSchema, ExportHasEveryOptionButNoSecretOrRuntimeValue) {
  std::set<std::u16string> exported = NameSet(ExportOrder, ExportOrderCount);
  EXPECT_EQ(exported.size(), ExportOrderCount);
  for (const expect::Value& e : expect::kOptions) {
    std::u16string n = Lower(e.name);
    bool never = n == u"debugon" || n == u"dialedid";
    EXPECT_EQ(exported.count(n), never ? 0u : 1u) << Narrow(e.name);
  }
  for (const char16_t* never : {u"SavedPassword", u"SleepTimer", u"LoadTheme", u"UnlockRunEXE"})
    EXPECT_EQ(exported.count(Lower(never)), 0u) << Narrow(never);
  // With no duplicates and all options but two present, an equal count leaves no room for an
  // additional name in the export.
  EXPECT_EQ(ExportOrderCount, std::size(expect::kOptions) - 2);
}

// The target holds 10 units. Nine units plus a terminator fit; ten without one would need eleven
// and are refused. What counts is the text up to the first NUL: twelve stored units with a NUL at
// index 2 are accepted and read as "ab".
TEST(SettingsSchema, RegistryTextsAreTerminatedAndOverlongOnesRefused) {
  struct Case {
    const char* what;
    std::u16string stored;  // the raw units as stored (may lack a terminator)
    DWORD extraByte;        // an odd trailing byte
    bool ok;
    std::u16string reads;
  } cases[] = {
      {"fits without terminator", u"abcd", 0, true, u"abcd"},
      {"fits with terminator", std::u16string(u"abcd\0", 5), 0, true, u"abcd"},
      {"capacity minus one", u"abcdefghi", 0, true, u"abcdefghi"},
      {"capacity, no room for the terminator", u"abcdefghij", 0, false, u"keep"},
      {"capacity minus one and terminator", std::u16string(u"abcdefghi\0", 10), 0, true, u"abcdefghi"},
      {"stops at an inner NUL", std::u16string(u"ab\0cdefghijk", 12), 0, true, u"ab"},
      {"odd byte count", u"abc", 1, true, u"abc"},
      {"empty", u"", 0, true, u""},
  };
  for (const Case& c : cases) {
    WCHAR dst[10];
    // The marker shows that a refused text leaves the target as it was instead of cutting the text
    // short.
    wcscpy_s(dst, u"keep");
    std::string raw(reinterpret_cast<const char*>(c.stored.data()), c.stored.size() * 2);
    // Three units and one stray byte make 7 bytes; the half unit at the end is dropped and "abc"
    // remains.
    if (c.extraByte) raw += 'Z';
    // The capacity is counted in UTF-16 units, the stored size in bytes. Mixing the two would let
    // twice the text in.
    EXPECT_EQ(TakeRegistryText(dst, 10, reinterpret_cast<const BYTE*>(raw.data()), (DWORD)raw.size()), c.ok)
        << c.what;
    EXPECT_EQ(std::u16string(dst), c.reads) << c.what;
  }
}

}  // namespace
