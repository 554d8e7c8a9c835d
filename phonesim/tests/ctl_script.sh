#!/usr/bin/env bash
# The `phonesim ctl` verbs as a person would use them from a shell: start a device, run
# two probes that find each other and exchange messages, fire a timer by moving the
# clock, answer a message box, look at windows, programs and events, stop.
# Usage: ctl_script.sh BIN_DIR
set -euo pipefail
bin=$1
ps="$bin/phonesim"
root=$(mktemp -d /tmp/tovi-ctl-XXXXXX)
trap '"$ps" stop --root "$root" >/dev/null 2>&1 || true; rm -rf "$root"' EXIT
fail() { echo "ctl_script: $*" >&2; exit 1; }

"$ps" start --root "$root"
"$ps" start --root "$root" | grep -q "already running" || fail "second start did not say so"
"$ps" install --root "$root" || true
ctl() { "$ps" ctl --root "$root" "$@"; }

pa=$(ctl run '\Windows\probe.exe' -window ProbeA "Probe A" -log a.log)
pb=$(ctl run '\Windows\probe.exe' -window ProbeB "Probe B" -log b.log)
for i in $(seq 100); do
  ctl windows | grep -q $'\tProbeB\tProbe B\t' && break
  sleep 0.05
done
ctl windows | grep -q $'\tProbeA\tProbe A\t1\t' || fail "ProbeA not listed: $(ctl windows)"
ctl wait-foreground ProbeB 10 || fail "ProbeB not in front"
[ "$(ctl foreground)" = ProbeB ] || fail "foreground is not ProbeB"
ctl ps | grep -q "^$pa"$'\tprobe.exe\t' || fail "ps lacks $pa"
ctl ps | grep -q "^$pb"$'\tprobe.exe\t' || fail "ps lacks $pb"

# A third probe run sends PROBE_ECHO (0x401) to A and prints the answer; B posts to A.
[ "$(ctl run '\Windows\probe.exe' -send ProbeA 0x401 40 2 >/dev/null; sleep 0.3; grep -c PROBE_ECHO "$root/a.log")" = 1 ] \
  || fail "A did not get the sent message"
# A sets a one-hour timer (PROBE_SETTIMER 0x403); moving the clock fires it.
ctl run '\Windows\probe.exe' -send ProbeA 0x403 9 3600000 >/dev/null
sleep 0.3
ctl clock advance 3600000
for i in $(seq 100); do grep -q $'WM_TIMER\t9' "$root/a.log" && break; sleep 0.05; done
grep -q $'WM_TIMER\t9' "$root/a.log" || fail "timer did not fire"

# A message box answered in advance (PROBE_MSGBOX 0x40A, MB_YESNO).
[ "$(ctl msgbox-answer YES)" = queued ] || fail "answer not queued"
ctl run '\Windows\probe.exe' -post ProbeA 0x40A 4 0 >/dev/null
for i in $(seq 100); do grep -q $'msgbox answer\t6' "$root/a.log" && break; sleep 0.05; done
grep -q $'msgbox answer\t6' "$root/a.log" || fail "box not answered YES"
ctl events | grep -q 'msgbox title="Probe Message" text="probe box" buttons=YESNO' || fail "box not in events"

# A value that probe C watches (RegistryNotifyWindow): its change reaches C's window.
ctl reg set 'HKCU\Software\ProbeTest' Level dword 1
pc=$(ctl run '\Windows\probe.exe' -window ProbeC "Probe C" -log c.log -watch 'Software\ProbeTest' Level 0x464)
for i in $(seq 100); do grep -q "watch ok" "$root/c.log" 2>/dev/null && break; sleep 0.05; done
grep -q "watch ok" "$root/c.log" || fail "probe C could not watch: $(cat "$root/c.log" 2>/dev/null)"
ctl reg set 'HKCU\Software\ProbeTest' Level dword 5
for i in $(seq 100); do grep -q $'0x0464\t5\t' "$root/c.log" && break; sleep 0.05; done
grep -q $'0x0464\t5\t' "$root/c.log" || fail "no notification of the change"

ctl clock set 2027-01-02T03:04:05
ctl events | grep -q "clock set 2027-01-02T03:04:05" || fail "clock set not logged"
ctl events | grep -q "run \"\\\\\\\\Windows\\\\\\\\probe.exe\"" || fail "run not logged"
if ctl no-such-verb 2>/dev/null; then fail "unknown verb accepted"; fi

"$ps" stop --root "$root"
[ ! -e "$root/phonesim.sock" ] || fail "socket left behind"
kill -0 "$pa" 2>/dev/null && fail "probe A still running after stop"
kill -0 "$pc" 2>/dev/null && fail "probe C still running after stop"
"$ps" stop --root "$root" | grep -q "not running" || fail "second stop"

# A daemon killed outright leaves its socket; the next start replaces it.
"$ps" start --root "$root"
progs=$(ctl ps | cut -f1)
dpid=$(pgrep -f -x -- ".*phonesim start --root $root" | head -1)
[ -n "$dpid" ] || fail "daemon not found"
kill -9 "$dpid"
for p in $progs; do kill -9 "$p" 2>/dev/null || true; done
for i in $(seq 100); do kill -0 "$dpid" 2>/dev/null || break; sleep 0.02; done
[ -e "$root/phonesim.sock" ] || fail "no stale socket to test with"
"$ps" start --root "$root" || fail "start over a stale socket"
ctl windows >/dev/null || fail "restarted daemon does not answer"
"$ps" stop --root "$root"
echo "ctl_script: ok"
