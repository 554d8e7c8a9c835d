// The agent's services beyond its window, power and lock core, one header each, gathered
// here for the hub, the timers and the start-up.
#pragma once

#include "ce.h"

// Phone line, calls and SIM; the PIM session and the appointment and task exports.
#include "apt_export.h"
#include "caller_names.h"
#include "phone_line.h"
// The shell's emergency numbers.
#include "emergency_numbers.h"
// State-store watchers.
#include "state_watch.h"
// Message export and actions.
#include "msg_export.h"
// Shell windows and keyboard hook; sleep timer, wallpaper, reminders, music player,
// Bluetooth.
#include "key_hook.h"
#include "muzo_control.h"
#include "radio_switch.h"
#include "reminder_options.h"
#include "shell_windows.h"
#include "sleep_timer.h"
#include "wallpaper_cycle.h"
