// The call-state machine as a table of line-callback sequences, the caller kinds, the
// keypad tones and the search for the phone's incoming window by its title.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "caller_names.h"
#include "phone_line.h"
#include "tovi_protocol.h"

namespace {

// A message that is not in the map comes out as its decimal number, so an unexpected post still
// appears in the failed comparison instead of vanishing. A row that should expect a further
// message needs that message added here to be readable.
std::string Name(UINT msg) {
  static const std::map<UINT, std::string> kNames = {
      {WM_PhoneIncoming, "PhoneIncoming"}, {WM_CallChanged, "CallChanged"},
      {WM_Dialing, "Dialing"},             {WM_IsTalking, "IsTalking"},
      {WM_IsDialing, "IsDialing"},         {WM_CallDisconnected, "CallDisconnected"},
      {WM_LineBusy, "LineBusy"},
  };
  auto it = kNames.find(msg);
  return it == kNames.end() ? std::to_string(msg) : it->second;
}

// "S:IsTalking:1" is a post to the lock screen, "A:CallChanged" one to the agent itself.
std::string Text(const CallPost& p) {
  // The text for the agent leaves out wParam, so the table pins only which message the agent gets.
  // For the lock screen the value counts: "S:IsTalking:1" and "S:IsTalking:0" are different posts.
  if (p.to == PostTarget::Agent) return "A:" + Name(p.msg);
  return "S:" + Name(p.msg) + ":" + std::to_string(p.wParam);
}

// One step of a row's sequence. voice defaults to true, so only the data-call rows spell out a
// third value.
struct Event {
  HCALL call;
  DWORD state;  // 0: the user pressed End during call waiting (EndAndAnswer := 1)
  bool voice = true;
};

// The rows fill this by position, so the order of the fields must not change. A tail of "0, 0, 1,
// 1, 0, 0, 0, 1" reads as talking and callWaiting set, the other three flags clear, no line close,
// no reinitialize and one hookLater.
struct Case {
  const char* name;
  // This handle goes into the context of each event in the row. In the rows with 5, the end of
  // call 6 or a busy call 7 requests no close, while the end or busy state of call 5 itself
  // requests one.
  HCALL currentCall;
  std::vector<Event> events;
  // The posts of all events joined into one list. The comparison is exact, so a missing, extra or
  // swapped post fails the row.
  std::vector<std::string> posts;
  // flags after the sequence: incoming dialing talking callWaiting endAndAnswer
  BYTE incoming, dialing, talking, callWaiting, endAndAnswer;
  int closeLines;      // CurrentLineClose requests
  int reinitializes;   // TAPI_ReInitialize timers
  int hookLater;       // TurnOnHookLater
};

constexpr DWORD OFF = LINECALLSTATE_OFFERING, CON = LINECALLSTATE_CONNECTED, DIS = LINECALLSTATE_DISCONNECTED,
                DIAL = LINECALLSTATE_DIALING, BUSY = LINECALLSTATE_BUSY, SPEC = LINECALLSTATE_SPECIALINFO;

// In the End and answer row, calls 1 and 2 overlap and {0, 0} then sets endAndAnswer. Because of
// it the end of call 1 posts no "A:CallChanged", unlike a plain hang-up, and neither does the
// connection of call 2. By then endAndAnswer is back at 0, while talking and callWaiting remain 1.
const Case kCases[] = {
    {"incoming answered and hung up", 0,
     {{1, OFF}, {1, CON}, {1, DIS}},
     {"A:PhoneIncoming", "S:IsTalking:1", "A:PhoneIncoming", "A:CallChanged", "S:CallChanged:0",
      "S:CallDisconnected:0", "S:IsTalking:0", "A:CallChanged"},
     0, 0, 0, 0, 0, 0, 0, 1},
    {"missed call", 0,
     {{1, OFF}, {1, DIS}},
     {"A:PhoneIncoming", "S:CallDisconnected:0", "A:PhoneIncoming"},
     0, 0, 0, 0, 0, 0, 0, 1},
    {"data call never counts as incoming", 0,
     {{1, OFF, false}, {1, DIS, false}},
     {},
     0, 0, 0, 0, 0, 0, 1, 0},
    {"data call while talking leaves the voice call alone", 0,
     {{1, OFF}, {1, CON}, {2, OFF, false}, {2, DIS, false}},
     {"A:PhoneIncoming", "S:IsTalking:1", "A:PhoneIncoming", "A:CallChanged", "S:CallChanged:0"},
     0, 0, 1, 0, 0, 0, 0, 0},
    {"call waiting: End and answer posts no call change", 0,
     {{1, OFF}, {1, CON}, {2, OFF}, {0, 0}, {1, DIS}, {2, CON}},
     {"A:PhoneIncoming", "S:IsTalking:1", "A:PhoneIncoming", "A:CallChanged", "S:CallChanged:0",
      "A:PhoneIncoming",                          // the waiting call
      "S:CallDisconnected:0", "S:IsTalking:0",    // the first call ends
      "S:IsTalking:1", "A:PhoneIncoming"},        // the waiting call is answered
     0, 0, 1, 1, 0, 0, 0, 1},
    {"call waiting: the second call is missed", 0,
     {{1, OFF}, {1, CON}, {2, OFF}, {2, DIS}},
     {"A:PhoneIncoming", "S:IsTalking:1", "A:PhoneIncoming", "A:CallChanged", "S:CallChanged:0",
      "A:PhoneIncoming", "S:CallDisconnected:0", "A:PhoneIncoming"},
     0, 0, 1, 1, 0, 0, 0, 1},
    {"outgoing call", 0,
     {{1, DIAL}, {1, CON}, {1, DIS}},
     {"S:IsDialing:1", "S:IsTalking:0", "A:Dialing", "S:Dialing:0", "S:IsTalking:1", "S:IsDialing:0", "A:Dialing",
      "A:CallChanged", "S:CallChanged:0", "S:CallDisconnected:0", "S:IsTalking:0", "A:CallChanged"},
     0, 0, 0, 0, 0, 0, 0, 1},
    {"outgoing call that never connects", 0,
     {{1, DIAL}, {1, DIS}},
     {"S:IsDialing:1", "S:IsTalking:0", "A:Dialing", "S:Dialing:0", "S:CallDisconnected:0", "S:IsDialing:0",
      "A:Dialing"},
     0, 0, 0, 0, 0, 0, 0, 1},
    {"emergency call outlives a missed call", 5,
     {{5, DIAL}, {5, CON}, {6, OFF}, {6, DIS}},
     {"S:IsDialing:1", "S:IsTalking:0", "A:Dialing", "S:Dialing:0", "S:IsTalking:1", "S:IsDialing:0", "A:Dialing",
      "A:CallChanged", "S:CallChanged:0", "A:PhoneIncoming", "S:CallDisconnected:0", "A:PhoneIncoming"},
     0, 0, 1, 1, 0, 0, 0, 1},
    {"emergency call's own end closes the line", 5,
     {{5, DIAL}, {5, CON}, {5, DIS}},
     {"S:IsDialing:1", "S:IsTalking:0", "A:Dialing", "S:Dialing:0", "S:IsTalking:1", "S:IsDialing:0", "A:Dialing",
      "A:CallChanged", "S:CallChanged:0", "S:CallDisconnected:0", "S:IsTalking:0", "A:CallChanged"},
     0, 0, 0, 0, 0, 1, 0, 1},
    {"busy emergency call closes the line", 5,
     {{5, DIAL}, {5, BUSY}},
     {"S:IsDialing:1", "S:IsTalking:0", "A:Dialing", "S:Dialing:0", "S:LineBusy:0"},
     0, 1, 0, 0, 0, 1, 0, 0},
    {"another call's busy or special info leaves the emergency call", 5,
     {{7, BUSY}, {7, SPEC}},
     {"S:LineBusy:0"},
     0, 0, 0, 0, 0, 0, 0, 0},
};

TEST(CallStateMachine, Table) {
  for (const Case& c : kCases) {
    // EXPECT failures do not stop the loop, so the trace is what ties a failure to its row.
    SCOPED_TRACE(c.name);
    // Fresh flags for each row, but the same object for all events of that row. CallStateStep
    // changes it in place, and this is how a later event knows what the earlier ones did.
    CallFlags f;
    std::vector<std::string> posts;
    int closes = 0, reinits = 0, hooks = 0;
    for (const Event& e : c.events) {
      // State 0 is not handed to the state machine. It plays the user's key press by setting the
      // flag directly, and the handle in such an event is ignored.
      if (e.state == 0) {
        f.endAndAnswer = 1;
        continue;
      }
      // The context is built anew for each event, with everything but voice and currentCall at its
      // default. What has to last from one event to the next can therefore only live in the flags.
      CallContext ctx;
      ctx.voice = e.voice;
      ctx.currentCall = c.currentCall;
      CallStep s = CallStateStep(f, e.call, e.state, ctx);
      for (const CallPost& p : s.posts) posts.push_back(Text(p));
      // Adding up the results counts requests over the whole sequence, so a request raised by two
      // events gives 2 and fails a row that expects 1.
      closes += s.closeLine;
      reinits += s.reinitialize;
      hooks += s.turnOnHookLater;
    }
    EXPECT_EQ(posts, c.posts);
    // The flags are compared only after the last event. What happens to them in between shows up
    // only through the posts and the counts.
    EXPECT_EQ(f.incoming, c.incoming);
    EXPECT_EQ(f.dialing, c.dialing);
    EXPECT_EQ(f.talking, c.talking);
    EXPECT_EQ(f.callWaiting, c.callWaiting);
    EXPECT_EQ(f.endAndAnswer, c.endAndAnswer);
    EXPECT_EQ(closes, c.closeLines);
    EXPECT_EQ(reinits, c.reinitializes);
    EXPECT_EQ(hooks, c.hookLater);
  }
}

TEST(CallStateMachine, OfferedCallStartsTheUnknownCallerTimerAndWakesThePhone) {
  CallFlags f;
  // Starts at 1 so that the 0 expected below proves that the offered call cleared it, which a
  // default value could not show.
  f.callerPosted = 1;
  CallContext ctx;
  ctx.deviceLock = true;
  CallStep s = CallStateStep(f, 9, LINECALLSTATE_OFFERING, ctx);
  EXPECT_TRUE(s.killUnknownTimer);
  EXPECT_TRUE(s.armUnknownTimer);
  EXPECT_TRUE(s.powerOn);
  EXPECT_TRUE(s.hideSlide);
  EXPECT_EQ(f.callerPosted, 0) << "a new call may post its caller screen again";
  // The flags keep the handle of the offered call itself, here 9, and not just the fact that there
  // is one.
  EXPECT_EQ(f.offeredCall, 9u);
}

// The slots fill from index 1 down to index 0. Call 1 goes to activeCalls[1] and call 2 to
// activeCalls[0], and connecting call 1 again must not overwrite or duplicate either entry.
TEST(CallStateMachine, ConnectedCallsFillSlotBThenSlotA) {
  CallFlags f;
  CallContext ctx;
  CallStateStep(f, 1, LINECALLSTATE_CONNECTED, ctx);
  EXPECT_EQ(f.activeCalls[1], 1u);
  CallStateStep(f, 2, LINECALLSTATE_CONNECTED, ctx);
  EXPECT_EQ(f.activeCalls[0], 2u);
  // A held call connected again takes no new slot.
  CallStateStep(f, 1, LINECALLSTATE_CONNECTED, ctx);
  EXPECT_EQ(f.activeCalls[0], 2u);
  EXPECT_EQ(f.activeCalls[1], 1u);
  // One of two ends: still talking.
  CallStep s = CallStateStep(f, 2, LINECALLSTATE_DISCONNECTED, ctx);
  // Call 1 still holds its slot after call 2 ends, so talking stays 1 and the hook is not
  // requested yet. In the table, the end of a sole call does request it.
  EXPECT_EQ(f.talking, 1);
  EXPECT_FALSE(s.turnOnHookLater);
}

TEST(CallStateMachine, DialingTurnsTheKeyHookOffUnlessInCallVolumeControl) {
  CallFlags f;
  CallContext ctx;
  EXPECT_TRUE(CallStateStep(f, 1, LINECALLSTATE_DIALING, ctx).keyHookOff);
  // The second dialling runs on the flags that the first one left. The context is the only input
  // changed here, and it alone must turn keyHookOff from true to false.
  ctx.inCallVolumeControl = true;
  EXPECT_FALSE(CallStateStep(f, 1, LINECALLSTATE_DIALING, ctx).keyHookOff);
}

// Dialling out of a waiting call (answered or not) leaves no waiting call behind.
TEST(CallStateMachine, DialingClearsCallWaitingAndEndAndAnswer) {
  CallFlags f;
  CallContext ctx;
  CallStateStep(f, 1, LINECALLSTATE_OFFERING, ctx);
  CallStateStep(f, 1, LINECALLSTATE_CONNECTED, ctx);
  CallStateStep(f, 2, LINECALLSTATE_OFFERING, ctx);
  // The setup has to reach call waiting first. Without this stop, the check for 0 after dialling
  // could pass without anything having been cleared.
  ASSERT_EQ(f.callWaiting, 1);
  f.endAndAnswer = 1;
  CallStateStep(f, 3, LINECALLSTATE_DIALING, ctx);
  EXPECT_EQ(f.callWaiting, 0);
  EXPECT_EQ(f.endAndAnswer, 0);
  EXPECT_EQ(f.dialing, 1);
  // Call 1 was connected and never reported as disconnected, yet dialling call 3 takes talking
  // back to 0. Connecting the dialled call is what sets it again, as the outgoing rows of the
  // table show.
  EXPECT_EQ(f.talking, 0);
  // A data call's dialling changes nothing.
  CallFlags g;
  // Both flags are set by hand to a state that a voice call's dialling would clear, so finding
  // them still at 1 shows that voice = false skips the clearing.
  g.callWaiting = 1, g.endAndAnswer = 1;
  ctx.voice = false;
  CallStateStep(g, 4, LINECALLSTATE_DIALING, ctx);
  EXPECT_EQ(g.callWaiting, 1);
  EXPECT_EQ(g.endAndAnswer, 1);
}

// Three conditions must hold together: the two request numbers are equal, the number is not 0, and
// the result is an error. The last case matters because 0 equals 0, so comparing the numbers alone
// would close the line when no request was made.
TEST(CallStateMachine, OnlyAFailedReplyToTheOwnRequestClosesTheLine) {
  EXPECT_TRUE(ReplyClosesLine(7, 7, (DWORD)LINEERR_INVALADDRESS));
  EXPECT_FALSE(ReplyClosesLine(7, 7, 0));
  EXPECT_FALSE(ReplyClosesLine(7, 8, (DWORD)LINEERR_INVALADDRESS));
  EXPECT_FALSE(ReplyClosesLine(0, 0, (DWORD)LINEERR_INVALADDRESS)) << "no request made";
}

// callWaiting is decided before locked: with a waiting call both values of locked give
// CallerWaiting, and locked only chooses between the other two kinds.
TEST(CallStateMachine, CallerKinds) {
  EXPECT_EQ(CallerKind({.callWaiting = true, .locked = true}), CallerWaiting);
  EXPECT_EQ(CallerKind({.callWaiting = true, .locked = false}), CallerWaiting);
  EXPECT_EQ(CallerKind({.callWaiting = false, .locked = true}), CallerLocked);
  EXPECT_EQ(CallerKind({.callWaiting = false, .locked = false}), CallerUnlocked);
}

// A TAPI record's text field: its offset and size come from the telephony service, so a
// field that ends past the record, or whose offset plus size wraps the 32-bit range, is
// read as empty and never outside the buffer.
TEST(CallInfoText, FieldsOutsideTheRecordReadAsEmpty) {
  // The record is 32 bytes long, so the last valid field end is 32. The rows below are built
  // around that number.
  std::vector<uint8_t> buf(32, 0);
  const char16_t text[] = u"Anna";
  std::memcpy(buf.data() + 20, text, sizeof text);  // 10 bytes at 20
  // size and offset count bytes, while max counts UTF-16 units. A size of 10 thus holds "Anna" and
  // its NUL, and a size of 8 holds just the four letters.
  struct Case {
    DWORD size, offset;
    size_t max;
    std::u16string want;
  } cases[] = {
      {10, 20, 260, u"Anna"},
      {8, 20, 260, u"Anna"},         // no NUL inside the field: its end is the end
      {10, 20, 2, u"An"},            // at most `max` units
      {12, 20, 260, u"Anna"},        // ends exactly at the record's end
      {14, 20, 260, u""},            // two bytes past it
      {1, 20, 260, u""},             // shorter than one unit
      {0x20, 0xFFFFFFF0u, 260, u""}, // offset + size wraps to 0x10
      {0xFFFFFFFFu, 2, 260, u""},
      {2, 32, 260, u""},
      {2, 33, 260, u""},
  };
  // For size 14 at offset 20 the end is 34, past 32, so nothing is read. Size 0xFFFFFFFF at offset
  // 2 adds up to 1 in 32 bits, which would look like a valid end, so the check must not rely on
  // the wrapped sum.
  for (const Case& c : cases)
    EXPECT_EQ(InfoText(buf, c.size, c.offset, c.max), c.want) << c.size << " at " << c.offset;
  // A field may fill the record completely, since 0 plus 32 ends exactly at 32.
  EXPECT_TRUE(InsideRecord(32, 32, 0));
  EXPECT_FALSE(InsideRecord(32, 0xFFFFFFFFu, 2));
}

// A key's low tone belongs to its keypad row and its high tone to its column: 1, 2 and 3 share
// 697, while 2, 5 and 0 share 1336.
TEST(Dtmf, KeypadPairsAndKeysThatPlayNothing) {
  struct {
    WPARAM key;
    DWORD low, high;
  } kPairs[] = {{'1', 697, 1209}, {'2', 697, 1336}, {'3', 697, 1477}, {'5', 770, 1336}, {'9', 852, 1477},
                {'0', 941, 1336}, {VK_TSTAR, 941, 1209}, {VK_TPOUND, 941, 1477}};
  for (auto& p : kPairs) {
    // Set to 0 for each key, so a call that returns true without writing the tones fails the
    // comparisons and cannot pass on the previous key's values.
    DWORD low = 0, high = 0;
    ASSERT_TRUE(DtmfFrequencies(p.key, &low, &high)) << p.key;
    EXPECT_EQ(low, p.low) << p.key;
    EXPECT_EQ(high, p.high) << p.key;
  }
  DWORD low, high;
  // The star key is known by VK_TSTAR and not by the character '*', which is refused like a
  // letter. The tones are not looked at after a false result.
  for (WPARAM key : {(WPARAM)'A', (WPARAM)'*', (WPARAM)VK_TEND, (WPARAM)0})
    EXPECT_FALSE(DtmfFrequencies(key, &low, &high)) << key;
}

TEST(CallerNames, CheckNumericRefusesCharactersAbove126) {
  EXPECT_TRUE(CheckNumeric(u"+1 555 123"));
  EXPECT_TRUE(CheckNumeric(u"5551ABC")) << "letters are looked up";
  EXPECT_TRUE(CheckNumeric(u""));
  // The limit applies to the character code: U+00E9 is 233, so one such character refuses the
  // whole text although the rest is digits.
  EXPECT_FALSE(CheckNumeric(u"555\u00E9"));
  EXPECT_FALSE(CheckNumeric(u"\u7535\u8BDD"));
}

// ---- the incoming window's title ----

std::vector<std::u16string> g_open;  // titles of the "Dialog" windows that exist
// Titles in the order the search asked for them. FakeFind only appends, so a test that counts
// lookups must clear this list first.
std::vector<std::u16string> g_asked;

// Stands in for the window lookup and matches whole titles only. The handle is 0x100 plus the
// index, so that even the first window, at index 0, gets a handle that is not null.
HWND FakeFind(const WCHAR* title) {
  g_asked.push_back(title);
  for (size_t i = 0; i < g_open.size(); i++)
    if (g_open[i] == title) return (HWND)(uintptr_t)(0x100 + i);
  return nullptr;
}

TEST(IncomingTitle, TheTextThenItsDottedFormThenTheListInOrder) {
  struct {
    const char* name;
    std::u16string incomingText;
    std::vector<std::u16string> open;
    bool found;
    std::u16string textAfter;
  } kCases[] = {
      {"exact text", u"Phone - Incoming...", {u"Phone - Incoming..."}, true, u"Phone - Incoming..."},
      {"the text with dots", u"Phone - Incoming", {u"Phone - Incoming..."}, true, u"Phone - Incoming..."},
      {"a German phone from the list", u"Nothing", {u"Telefon - Eingehender Anruf"}, true,
       u"Telefon - Eingehender Anruf"},
      {"the first list entry that exists wins", u"Nothing", {u"Telefon - Eingehend...", u"Phone - Incoming"}, true,
       u"Phone - Incoming"},
      {"nothing matches", u"Nothing", {u"Phone"}, false, u"Nothing"},
      {"an empty text goes straight to the list", u"", {u"電話 - 着信中"}, true, u"電話 - 着信中"},
  };
  // In the row where two windows are open, the German title is first in g_open but "Phone -
  // Incoming" is found. The order of the title list decides, not the order of the windows.
  for (auto& c : kCases) {
    SCOPED_TRACE(c.name);
    g_open = c.open;
    // The buffer is both input and output. A match replaces the text with the title found, which
    // may be longer than what was passed in, so it needs room for more than the original; without
    // a match it stays as it was.
    WCHAR text[MAX_PATH];
    wcscpy_s(text, MAX_PATH, c.incomingText.c_str());
    HWND h = FindIncomingWndWith(FakeFind, text);
    EXPECT_EQ(h != nullptr, c.found);
    EXPECT_EQ(std::u16string(text), c.textAfter);
  }
}

TEST(IncomingTitle, RememberedTitleIsFoundFirstNextTime) {
  g_open = {u"Telefon - Eingehender Anruf"};
  WCHAR text[MAX_PATH];
  wcscpy_s(text, MAX_PATH, u"Nothing");
  ASSERT_TRUE(FindIncomingWndWith(FakeFind, text));
  // Drops the lookups of the first search, which went through several titles before the match.
  // Only then does a size of 1 show that the second search began with the title stored in text.
  g_asked.clear();
  ASSERT_TRUE(FindIncomingWndWith(FakeFind, text));
  ASSERT_FALSE(g_asked.empty());
  EXPECT_EQ(g_asked.size(), 1u) << "found at the first try";
  EXPECT_EQ(g_asked[0], u"Telefon - Eingehender Anruf");
}

TEST(IncomingTitle, TheListHas46DistinctTitles) {
  std::vector<std::u16string> seen;
  for (const WCHAR* t : IncomingTitles) {
    // This has to stop the test, because building a std::u16string from a null pointer in the next
    // line is undefined.
    ASSERT_TRUE(t && t[0]);
    // Compares each title with those before it, so each pair is checked once.
    for (auto& s : seen) EXPECT_NE(s, std::u16string(t));
    seen.push_back(t);
  }
  // Adding or removing a title means changing this number too. The first and last entries are
  // pinned as well, because the position in the list decides which title wins.
  EXPECT_EQ(seen.size(), 46u);
  EXPECT_EQ(seen.front(), u"Phone - Incoming...");
  EXPECT_EQ(seen.back(), u"Teléfono: llamada entrante");
}

}  // namespace
